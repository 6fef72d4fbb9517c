// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <time.h>

#include "firebase_app/date_provider_clock.h"

namespace firebase {
namespace heartbeat {

bool CurrentUtcTime(std::tm* utc) {
  time_t now = time(nullptr);
  if (now == static_cast<time_t>(-1)) return false;
  return gmtime_r(&now, utc) != nullptr;
}

}  // namespace heartbeat
}  // namespace firebase
