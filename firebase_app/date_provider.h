// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The UTC day string: DateProvider and the system clock's DateProviderImpl
// (declared in the public header), and the day format.
#ifndef FIREBASE_APP_DATE_PROVIDER_H_
#define FIREBASE_APP_DATE_PROVIDER_H_

#include <ctime>
#include <string>

#include "firebase_app/app_files.h"

namespace firebase {
namespace heartbeat {

// The calendar date of utc as "%Y-%m-%d" in the classic locale.
std::string FormatDay(const std::tm& utc);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_DATE_PROVIDER_H_
