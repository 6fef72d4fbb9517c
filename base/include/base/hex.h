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

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_HEX_H_
