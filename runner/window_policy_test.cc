#include "window_policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

TEST(DpiScaling, ScalesEachComponentByTheMonitorDpiAndTruncates) {
  struct Case {
    uint32_t dpi;
    int32_t x, y, width, height;
  };
  // Origin (10, 10) and size (1280, 800) as the host opens its window.
  const Case cases[] = {
      {96, 10, 10, 1280, 800},
      {120, 12, 12, 1600, 1000},
      {144, 15, 15, 1920, 1200},
      {168, 17, 17, 2240, 1400},  // 17.5 truncates to 17
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
    const double scale = ScaleFactorForDpi(c.dpi);
    EXPECT_EQ(ScaleLogicalValue(10, scale), c.x);
    EXPECT_EQ(ScaleLogicalValue(10, scale), c.y);
    EXPECT_EQ(ScaleLogicalValue(1280, scale), c.width);
    EXPECT_EQ(ScaleLogicalValue(800, scale), c.height);
  }
}

TEST(DpiScaling, TruncatesTowardZeroAndStaysInRange) {
  struct Case {
    const char* label;
    int32_t value;
    uint32_t dpi;
    int32_t expected;
  };
  const Case cases[] = {
      {"negative origin", -10, 168, -17},
      {"beyond the top of the range", std::numeric_limits<int32_t>::max(), 192,
       std::numeric_limits<int32_t>::max()},
      {"beyond the bottom of the range", std::numeric_limits<int32_t>::min(), 192,
       std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ScaleLogicalValue(c.value, ScaleFactorForDpi(c.dpi)), c.expected);
  }
}

TEST(ThemeDecision, DarkOnlyForAppsUseLightThemeZero) {
  struct Case {
    const char* label;
    long read_status;
    uint32_t value;
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {"value missing", 2 /* ERROR_FILE_NOT_FOUND */, 0, std::nullopt},
      {"value of another type", 1630 /* ERROR_UNSUPPORTED_TYPE */, 0, std::nullopt},
      {"0 is dark", 0, 0, true},
      {"1 is light", 0, 1, false},
      {"any other value is light", 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DarkTitleBarForThemeSetting(c.read_status, c.value), c.expected);
  }
}

}  // namespace
