// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// UTF-8 and UTF-16 for the embedding's Windows calls and messages: the strict
// conversion, with invalid input giving the empty string.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_TEXT_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_TEXT_H_

#include <string>

#include "base/utf_conversion.h"

namespace keldan::embedding {

inline std::wstring Utf8ToWide(const std::string& text) {
  return keldan::ToWideStrict(text).value_or(std::wstring());
}

inline std::string WideToUtf8(const std::wstring& text) {
  return keldan::ToUtf8Strict(text).value_or(std::string());
}

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_TEXT_H_
