// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/doctor_text.h"

#include "base/utf_conversion.h"

namespace keldan::doctor {

Json JsonText(std::string_view text) { return Json(keldan::ToUtf8Replacing(text)); }

std::string JsonLine(const Json& document) {
  // Every string went through JsonText, so nothing is left to replace.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

}  // namespace keldan::doctor
