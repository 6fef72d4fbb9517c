#include "date_provider.h"

#include <ctime>
#include <locale>

#include "gtest/gtest.h"

namespace firebase {
namespace heartbeat {
namespace {

TEST(DateProvider, FormatsZeroPaddedDays) {
  const struct {
    int year, month, day;
    const char* text;
  } kCases[] = {
      {2024, 3, 7, "2024-03-07"},
      {1999, 12, 31, "1999-12-31"},
      {2000, 1, 1, "2000-01-01"},
  };
  for (const auto& test_case : kCases) {
    std::tm utc = {};
    utc.tm_year = test_case.year - 1900;
    utc.tm_mon = test_case.month - 1;
    utc.tm_mday = test_case.day;
    EXPECT_EQ(FormatDay(utc), test_case.text);
  }
}

TEST(DateProvider, GivesTodayInUtc) {
  const std::time_t before = std::time(nullptr);
  const std::string today = DateProviderImpl().CurrentDay();
  const std::time_t after = std::time(nullptr);
  // Around midnight the clock may move on between the readings.
  std::string expected[2];
  const std::time_t moments[2] = {before, after};
  for (int i = 0; i < 2; ++i) {
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", std::gmtime(&moments[i]));
    expected[i] = text;
  }
  EXPECT_TRUE(today == expected[0] || today == expected[1]) << today;
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
