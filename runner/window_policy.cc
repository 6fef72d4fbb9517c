// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Scaling arithmetic and theme decision of the top-level window.
#include "runner/window_policy.h"

#include <cmath>
#include <limits>

namespace keldan::runner {

double ScaleFactorForDpi(uint32_t dpi) { return dpi / static_cast<double>(kDefaultDpi); }

int32_t ScaleLogicalValue(int32_t value, double scale_factor) {
  const double scaled = std::trunc(static_cast<double>(value) * scale_factor);
  // Converting an out-of-range double to int is undefined; a monitor reporting
  // an absurd DPI must not make it so.
  if (std::isnan(scaled)) {
    return 0;
  }
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(scaled);
}

PhysicalPlacement ScalePlacement(const LogicalPoint& origin, const LogicalSize& size,
                                 double scale_factor) {
  PhysicalPlacement placement;
  placement.x = ScaleLogicalValue(origin.x, scale_factor);
  placement.y = ScaleLogicalValue(origin.y, scale_factor);
  placement.width = ScaleLogicalValue(size.width, scale_factor);
  placement.height = ScaleLogicalValue(size.height, scale_factor);
  return placement;
}

std::optional<bool> DarkTitleBarForThemeSetting(long read_status, uint32_t value_size,
                                                uint32_t apps_use_light_theme) {
  // The registry does not hold a REG_DWORD to its length: a shorter value can
  // read as a success that filled none or only part of the DWORD.
  if (read_status != 0 || value_size != sizeof(uint32_t)) {
    return std::nullopt;
  }
  return apps_use_light_theme == 0;
}

}  // namespace keldan::runner
