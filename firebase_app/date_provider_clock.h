// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The system clock for DateProviderImpl; one implementation per platform
// (date_provider_win.cc, date_provider_posix.cc).
#ifndef FIREBASE_APP_DATE_PROVIDER_CLOCK_H_
#define FIREBASE_APP_DATE_PROVIDER_CLOCK_H_

#include <ctime>

namespace firebase {
namespace heartbeat {

// Fills *utc with the current time as UTC calendar time; false when the clock
// or the conversion fails.
bool CurrentUtcTime(std::tm* utc);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_DATE_PROVIDER_CLOCK_H_
