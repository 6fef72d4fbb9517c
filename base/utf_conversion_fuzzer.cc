// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the strict conversion both ways: it must never
// crash, and whatever it accepts must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/utf_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const keldan::StatusOr<std::u16string> utf16 = keldan::ToUtf16Strict(bytes);
  if (utf16.ok()) {
    const keldan::StatusOr<std::string> back = keldan::ToUtf8Strict(*utf16);
    if (!back.ok() || *back != bytes) std::abort();
  } else if (utf16.status().message().empty()) {
    std::abort();
  }
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const keldan::StatusOr<std::string> utf8 = keldan::ToUtf8Strict(units);
  if (utf8.ok()) {
    const keldan::StatusOr<std::u16string> back = keldan::ToUtf16Strict(*utf8);
    if (!back.ok() || *back != units) std::abort();
  }
  return 0;
}
