// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Hexadecimal digits: the one decoder (with input checks) and encoder that
// the scenario and replies files, the end-to-end tool, the escapes of
// display_text.h and the byte tables of tests share. Pure.
#ifndef BASE_INCLUDE_BASE_HEX_H_
#define BASE_INCLUDE_BASE_HEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldan {

// The value of one hex digit (either case), or -1 for anything else.
int HexDigitValue(char32_t c);

enum class HexCase { kLower, kUpper };

// The digit of value, which is taken modulo 16.
char HexDigit(unsigned value, HexCase letter_case = HexCase::kLower);

// Hex digit pairs (either case) to bytes; blanks and tabs between the pairs
// are skipped. Gives false, leaving *bytes alone, on any other character or an
// odd digit at the end.
bool DecodeHex(std::string_view hex, std::vector<uint8_t>* bytes);

// Bytes to lowercase hex digits without separators.
std::string EncodeHex(const uint8_t* data, size_t size);
// The same digits added to the end of *text.
void AppendHex(const uint8_t* data, size_t size, std::string* text);
inline std::string EncodeHex(std::string_view bytes) {
  return EncodeHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A number in lowercase hex digits, at least min_digits of them (zeros in
// front), in text of any character type: HexNumber<wchar_t>(255, 4) is
// L"00ff".
template <typename Char = char>
std::basic_string<Char> HexNumber(uint64_t value, size_t min_digits = 1) {
  Char digits[16];
  size_t count = 0;
  do {
    digits[count++] = static_cast<Char>(HexDigit(static_cast<unsigned>(value & 0x0F)));
    value >>= 4;
  } while (value != 0);
  std::basic_string<Char> text(min_digits > count ? min_digits - count : 0, static_cast<Char>('0'));
  while (count > 0) text += digits[--count];
  return text;
}

// The number that digits write as HexNumber writes them: one or more
// lowercase hex digits and nothing else. Gives false, leaving *value alone,
// for anything else and for a number above 64 bits.
template <typename Char>
bool ParseHexNumber(std::basic_string_view<Char> digits, uint64_t* value) {
  if (digits.empty()) return false;
  uint64_t number = 0;
  for (const Char c : digits) {
    const char32_t code = static_cast<char32_t>(c);
    if (code >= U'A' && code <= U'F') return false;  // lowercase only
    const int digit = HexDigitValue(code);
    if (digit < 0 || number >> 60 != 0) return false;
    number = number * 16 + static_cast<uint64_t>(digit);
  }
  *value = number;
  return true;
}

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_HEX_H_
