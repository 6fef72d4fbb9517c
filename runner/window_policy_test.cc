// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "runner/window_policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace keldan::runner {
namespace {

TEST(DpiScaling, ScalesEachComponentByTheMonitorDpiAndTruncates) {
  struct Case {
    const char* label;
    uint32_t dpi;
    LogicalPoint origin;
    LogicalSize size;
    PhysicalPlacement expected;
  };
  const Case cases[] = {
      // Origin (10, 10) and size (1280, 800) as the host opens its window.
      {"host window at 96 DPI", 96, {10, 10}, {1280, 800}, {10, 10, 1280, 800}},
      {"host window at 120 DPI", 120, {10, 10}, {1280, 800}, {12, 12, 1600, 1000}},
      {"host window at 144 DPI", 144, {10, 10}, {1280, 800}, {15, 15, 1920, 1200}},
      // 17.5 truncates to 17, where rounding would give 18.
      {"host window at 168 DPI", 168, {10, 10}, {1280, 800}, {17, 17, 2240, 1400}},
      // Four different inputs, so that each output is checked on its own
      // value; every product has a fraction of .5 or .75, where truncation
      // and rounding part.
      {"distinct values at 168 DPI", 168, {10, 30}, {9, 5}, {17, 52, 15, 8}},
      {"distinct values at 120 DPI", 120, {2, 6}, {10, 14}, {2, 7, 12, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PhysicalPlacement placement = ScalePlacement(c.origin, c.size, ScaleFactorForDpi(c.dpi));
    EXPECT_EQ(placement.x, c.expected.x);
    EXPECT_EQ(placement.y, c.expected.y);
    EXPECT_EQ(placement.width, c.expected.width);
    EXPECT_EQ(placement.height, c.expected.height);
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
    uint32_t size;
    uint32_t value;
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {"value missing", 2 /* ERROR_FILE_NOT_FOUND */, 4, 0, std::nullopt},
      {"value of another type", 1630 /* ERROR_UNSUPPORTED_TYPE */, 4, 0, std::nullopt},
      {"0 is dark", 0, 4, 0, true},
      {"1 is light", 0, 4, 1, false},
      {"any other value is light", 0, 4, 2, false},
      // A REG_DWORD shorter than 4 bytes reads as a success that leaves the
      // DWORD (partly) as it was: such a value counts as missing.
      {"zero-length value", 0, 0, 0, std::nullopt},
      {"2-byte value", 0, 2, 0, std::nullopt},
      {"3-byte value", 0, 3, 0, std::nullopt},
      {"8-byte value", 0, 8, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DarkTitleBarForThemeSetting(c.read_status, c.size, c.value), c.expected);
  }
}

}  // namespace
}  // namespace keldan::runner
