// Scaling arithmetic and theme decision of the top-level window.
#include "window_policy.h"

#include <cmath>
#include <limits>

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

std::optional<bool> DarkTitleBarForThemeSetting(long read_status, uint32_t apps_use_light_theme) {
  if (read_status != 0) {
    return std::nullopt;
  }
  return apps_use_light_theme == 0;
}
