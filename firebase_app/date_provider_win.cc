// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <time.h>

#include "firebase_app/date_provider_clock.h"

namespace firebase {
namespace heartbeat {

bool CurrentUtcTime(std::tm* utc) {
  __time64_t now = _time64(nullptr);
  if (now == -1) return false;
  // The C runtime keeps the result in a buffer of the calling thread.
  const struct tm* calendar = _gmtime64(&now);
  if (calendar == nullptr) return false;
  *utc = *calendar;
  return true;
}

}  // namespace heartbeat
}  // namespace firebase
