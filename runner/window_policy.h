// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The decisions the top-level window takes from system settings, kept free of
// operating-system calls: scaling its logical placement to a monitor's DPI and
// choosing the title-bar theme from the user's app theme setting.
#ifndef RUNNER_WINDOW_POLICY_H_
#define RUNNER_WINDOW_POLICY_H_

#include <cstdint>
#include <optional>

// A position in logical pixels (96 DPI).
struct LogicalPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A size in logical pixels (96 DPI).
struct LogicalSize {
  int32_t width = 0;
  int32_t height = 0;
};

namespace keldan::runner {

// A window's origin and outer size in physical pixels.
struct PhysicalPlacement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The DPI at which one logical pixel is one physical pixel.
inline constexpr uint32_t kDefaultDpi = 96;

// The scale factor of a monitor: its DPI divided by 96, in double precision.
double ScaleFactorForDpi(uint32_t dpi);

// One logical coordinate or extent scaled to physical pixels: the value times
// the factor, truncated toward zero. Results beyond the 32-bit range are
// clamped to it.
int32_t ScaleLogicalValue(int32_t value, double scale_factor);

// The origin and size scaled each on its own by ScaleLogicalValue.
PhysicalPlacement ScalePlacement(const LogicalPoint& origin, const LogicalSize& size,
                                 double scale_factor);

// The dark-title-bar decision from reading "AppsUseLightTheme" (a REG_DWORD):
// nothing to change when the read did not succeed (read_status is not 0, for
// instance when the value is missing or of another type) or when the value
// read is not exactly 4 bytes long (a damaged value counts as a missing one);
// otherwise dark (true) for 0 and light (false) for any other value.
std::optional<bool> DarkTitleBarForThemeSetting(long read_status, uint32_t value_size,
                                                uint32_t apps_use_light_theme);

}  // namespace keldan::runner

#endif  // RUNNER_WINDOW_POLICY_H_
