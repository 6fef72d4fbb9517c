// Strict conversion, decoded by hand so that it behaves the same in both
// builds and can run under the sanitizers and the fuzzer.
#include "utf_conversion.h"

namespace keldan {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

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

}  // namespace

bool ConvertStrict(std::string_view utf8, std::u16string* utf16, std::string* error) {
  utf16->clear();
  const size_t size = utf8.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length;
    char32_t code;
    char32_t minimum;
    // Leads C0, C1 and F5 to FF never start a well-formed sequence.
    if (lead < 0x80) {
      length = 1, code = lead, minimum = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      length = 0, code = 0, minimum = 0;
    }
    bool valid = length != 0 && size - i >= length;
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
      utf16->clear();
      SetError(error, "invalid UTF-8 sequence at byte " + std::to_string(i));
      return false;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      utf16->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      utf16->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      utf16->push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return true;
}

bool ConvertStrict(std::u16string_view utf16, std::string* utf8, std::string* error) {
  utf8->clear();
  const size_t size = utf16.size();
  for (size_t i = 0; i < size; ++i) {
    char32_t code = utf16[i];
    if (IsHighSurrogate(code) && i + 1 < size && IsLowSurrogate(utf16[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      AppendUtf8(code, utf8);
      ++i;
      continue;
    }
    if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      utf8->clear();
      SetError(error, "invalid UTF-16 sequence at unit " + std::to_string(i));
      return false;
    }
    AppendUtf8(code, utf8);
  }
  return true;
}

}  // namespace keldan
