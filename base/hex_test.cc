// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/hex.h"

#include <gtest/gtest.h>

namespace keldan {
namespace {

// Checks the byte conversions, the single digit lookup and the number functions of the hex code.
// Byte decoding accepts either letter case and skips blanks between pairs, while number parsing
// takes lowercase only and no blanks. Where a parse must fail, the output is filled beforehand, so
// that a stray write would show.
TEST(Hex, RoundTripsEveryByteValue) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  std::string hex = EncodeHex(all.data(), all.size());
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  // The last two bytes, 254 and 255, cover the highest digit in both positions.
  EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(DecodeHex(hex, &decoded));
  EXPECT_EQ(decoded, all);
}

TEST(Hex, DecodesPairsBetweenBlanksAndRejectsEverythingElse) {
  const struct {
    const char* label;
    // A view carries its own length: the row cut to three characters must not see the fourth, and
    // the NUL row must meet the NUL as a character.
    std::string_view hex;
    bool ok;
    std::vector<uint8_t> bytes;  // when ok
  } kCases[] = {
      {"empty", "", true, {}},
      {"only blanks", " \t ", true, {}},
      {"either case", "0aFf", true, {0x0A, 0xFF}},
      {"blanks and tabs between pairs", " 0C\t01  00 ", true, {0x0C, 0x01, 0x00}},
      {"odd digit at the end", "0C0", false, {}},
      {"odd digit at the end of a view into longer text", std::string_view("0C0C", 3), false, {}},
      {"blank inside a pair", "0 C", false, {}},
      {"not a digit", "0G", false, {}},
      {"sign", "-1", false, {}},
      {"prefix 0x", "0x0C", false, {}},
      {"newline", "0C\n01", false, {}},
      {"byte above 0x7F",
       "\xB0"
       "0",
       false,
       {}},
      {"NUL", std::string_view("0\0", 2), false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Holds a byte beforehand so that success is seen to replace the content, not add to it: the
    // empty input must leave an empty vector.
    std::vector<uint8_t> bytes = {0x55};
    EXPECT_EQ(DecodeHex(c.hex, &bytes), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_EQ(bytes, std::vector<uint8_t>{0x55}) << "a failed decode leaves the bytes alone";
    }
  }
}

// The rejected characters include the direct neighbours of the digit ranges, such as '/' and ':'
// around 0 to 9. 0x10030 would pass as '0' if the value were cut to 16 bits.
TEST(Hex, DigitValues) {
  const struct {
    char32_t c;
    int value;
  } kCases[] = {{U'0', 0},  {U'9', 9},  {U'a', 10},   {U'f', 15},   {U'A', 10},
                {U'F', 15}, {U'/', -1}, {U':', -1},   {U'`', -1},   {U'g', -1},
                {U'@', -1}, {U'G', -1}, {0xFF10, -1}, {0x10030, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    EXPECT_EQ(HexDigitValue(c.c), c.value);
  }
}

TEST(Hex, NumbersWriteAndReadBackInLowercase) {
  EXPECT_EQ(HexNumber(0), "0");
  EXPECT_EQ(HexNumber(0xABC, 8), "00000abc");
  // min_digits only pads and never shortens: sixteen digits come out although four were asked for.
  EXPECT_EQ(HexNumber<wchar_t>(0xFFFFFFFFFFFFFFFFull, 4), L"ffffffffffffffff");
  const struct {
    const char* label;
    std::wstring_view digits;
    bool ok;
    uint64_t value;  // when ok
  } kCases[] = {
      {"one digit", L"0", true, 0},
      {"zeros in front", L"000000ab", true, 0xAB},
      {"sixteen digits", L"ffffffffffffffff", true, 0xFFFFFFFFFFFFFFFFull},
      {"above 64 bits", L"10000000000000000", false, 0},
      {"empty", L"", false, 0},
      {"uppercase", L"AB", false, 0},
      {"not a digit", L"1g", false, 0},
      {"separator", L"1.2", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // The "above 64 bits" row fails at its seventeenth digit: after sixteen the number is 1
    // shifted left by 60, so another digit would push its top bit out. The 7 must then still be
    // here.
    uint64_t value = 7;
    EXPECT_EQ(ParseHexNumber(c.digits, &value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 7);
  }
}

}  // namespace
}  // namespace keldan
