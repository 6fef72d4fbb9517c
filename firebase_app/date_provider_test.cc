// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/date_provider.h"

#include <cstdlib>
#include <ctime>
#include <locale>
#include <string>

#include <time.h>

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

// Sets the process's time zone (TZ) for the test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    Set(zone);
  }
  ~TimeZone() { Set(had_old_ ? old_.c_str() : nullptr); }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  static void Set(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone != nullptr ? zone : "");
    _tzset();
#else
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }

  bool had_old_ = false;
  std::string old_;
};

std::string DayOf(const std::tm* calendar) {
  char text[16];
  std::strftime(text, sizeof(text), "%Y-%m-%d", calendar);
  return text;
}

// The day is the UTC date, not the local one. In a zone 14 hours ahead of UTC
// the local date differs from the UTC date from 10:00 UTC on, in one 12 hours
// behind until 12:00 UTC, so at any time of day one of the rows tells them
// apart (the test checks that it does).
TEST(DateProvider, GivesTodayInUtcWhateverTheTimeZone) {
  const struct {
    const char* label;
    const char* zone;
  } kCases[] = {
      {"UTC", "UTC0"},
      {"14 hours ahead of UTC", "XXX-14"},
      {"12 hours behind UTC", "XXX+12"},
  };
  int zones_with_another_date = 0;
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    TimeZone zone(test_case.zone);
    const std::time_t before = std::time(nullptr);
    const std::string today = DateProviderImpl().CurrentDay();
    const std::time_t after = std::time(nullptr);
    // Around midnight UTC the clock may move on between the readings.
    const std::string expected[2] = {DayOf(std::gmtime(&before)), DayOf(std::gmtime(&after))};
    EXPECT_TRUE(today == expected[0] || today == expected[1]) << today;
    if (DayOf(std::localtime(&before)) != expected[0]) ++zones_with_another_date;
  }
  EXPECT_GE(zones_with_another_date, 1) << "no zone had a local date other than the UTC date";
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
