// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The pure conversions, decoded by hand so that they behave the same in both
// builds and can run under the sanitizers and the fuzzer.
#include "base/utf_conversion.h"

namespace keldan {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Appends code point `code` (valid, not a surrogate) in UTF-8.
void AppendUtf8(char32_t code, std::string* utf8) {
  if (code < 0x80) {
    utf8->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    utf8->push_back(static_cast<char>(0xC0 | (code >> 6)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    utf8->push_back(static_cast<char>(0xE0 | (code >> 12)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    utf8->push_back(static_cast<char>(0xF0 | (code >> 18)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    utf8->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Decodes the well-formed sequence at the start of text into *code and gives
// its length, or gives 0 (see Utf8SequenceLength).
size_t DecodeUtf8Sequence(std::string_view text, char32_t* code) {
  if (text.empty()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t length;
  char32_t minimum;
  // Leads C0, C1 and F5 to FF never start a well-formed sequence.
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, *code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, *code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, *code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (next & 0x3F);
  }
  if (*code < minimum || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// The code point of the UTF-16 unit at i, and of the next one when the two
// form a pair; *units gets how many units that took (1 or 2). An unpaired
// surrogate is given as it is.
char32_t DecodeUtf16At(std::u16string_view utf16, size_t i, size_t* units) {
  const char32_t code = utf16[i];
  if (IsHighSurrogate(code) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
    *units = 2;
    return 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
  }
  *units = 1;
  return code;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text) {
  char32_t code;
  return DecodeUtf8Sequence(text, &code);
}

StatusOr<std::u16string> ToUtf16Strict(std::string_view utf8) {
  std::u16string utf16;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t code;
    const size_t length = DecodeUtf8Sequence(utf8.substr(i), &code);
    if (length == 0) return Failure("invalid UTF-8 sequence at byte " + std::to_string(i));
    if (code >= 0x10000) {
      code -= 0x10000;
      utf16.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      utf16.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return utf16;
}

StatusOr<std::string> ToUtf8Strict(std::u16string_view utf16) {
  std::string utf8;
  for (size_t i = 0; i < utf16.size();) {
    size_t units;
    const char32_t code = DecodeUtf16At(utf16, i, &units);
    if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      return Failure("invalid UTF-16 sequence at unit " + std::to_string(i));
    }
    AppendUtf8(code, &utf8);
    i += units;
  }
  return utf8;
}

std::string ToUtf8Replacing(std::u16string_view utf16) {
  std::string utf8;
  for (size_t i = 0; i < utf16.size();) {
    size_t units;
    const char32_t code = DecodeUtf16At(utf16, i, &units);
    AppendUtf8(IsHighSurrogate(code) || IsLowSurrogate(code) ? 0xFFFD : code, &utf8);
    i += units;
  }
  return utf8;
}

std::string ToUtf8Replacing(std::string_view utf8) {
  std::string valid;
  valid.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t length = Utf8SequenceLength(utf8.substr(i));
    if (length == 0) {
      valid += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
      continue;
    }
    valid.append(utf8.substr(i, length));
    i += length;
  }
  return valid;
}

}  // namespace keldan
