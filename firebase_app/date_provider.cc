// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/date_provider.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "firebase_app/date_provider_clock.h"

namespace firebase {
namespace heartbeat {

std::string FormatDay(const std::tm& utc) {
  // The classic locale keeps the digits ASCII whatever the process locale is.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::put_time(&utc, "%Y-%m-%d");
  return out.str();
}

std::string DateProviderImpl::CurrentDay() const {
  std::tm utc = {};
  if (!CurrentUtcTime(&utc)) return std::string();
  return FormatDay(utc);
}

}  // namespace heartbeat
}  // namespace firebase
