// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/hex.h"

namespace keldan {
namespace {

// Converts between bytes and hex digit text. Decoding reads the text pair by pair through
// HexDigitValue into a local vector, which reaches the caller only once the whole text has passed.
// Encoding writes two lowercase digits per byte into space made beforehand, and EncodeHex is
// AppendHex on an empty string.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

}  // namespace

int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

char HexDigit(unsigned value, HexCase letter_case) {
  return (letter_case == HexCase::kUpper ? kUpperDigits : kLowerDigits)[value & 0x0F];
}

bool DecodeHex(std::string_view hex, std::vector<uint8_t>* bytes) {
  std::vector<uint8_t> result;
  result.reserve(hex.size() / 2);
  size_t i = 0;
  while (i < hex.size()) {
    if (IsBlank(hex[i])) {
      ++i;
      continue;
    }
    // A digit without a partner fails here, before hex[i + 1] could read past the view.
    if (i + 1 >= hex.size()) return false;
    // Through unsigned char: a byte above 0x7F must not turn into a large
    // negative value that could compare as a digit.
    const int high = HexDigitValue(static_cast<unsigned char>(hex[i]));
    const int low = HexDigitValue(static_cast<unsigned char>(hex[i + 1]));
    if (high < 0 || low < 0) return false;
    // For "fE" this is 15 * 16 + 14 = 254; two valid digits cannot exceed 255, so the cast loses
    // nothing.
    result.push_back(static_cast<uint8_t>(high * 16 + low));
    i += 2;
  }
  *bytes = std::move(result);
  return true;
}

std::string EncodeHex(const uint8_t* data, size_t size) {
  std::string result;
  AppendHex(data, size, &result);
  return result;
}

void AppendHex(const uint8_t* data, size_t size, std::string* text) {
  const size_t start = text->size();
  text->resize(start + size * 2);
  // Taken after the resize, which may move the characters to new storage.
  char* out = text->data() + start;
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = kLowerDigits[data[i] >> 4];
    out[2 * i + 1] = kLowerDigits[data[i] & 0x0F];
  }
}

}  // namespace keldan
