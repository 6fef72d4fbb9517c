// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace keldan {
namespace {

// Checks the quoted display style and the masking of secrets against tables of inputs and exact
// results. Each loop names its case through SCOPED_TRACE, so a failure shows which row it came
// from. The malformed UTF-8 rows expect one escape per bad byte, not one per broken sequence.
TEST(Quote, ShowsPrintableTextAndEscapesTheRest) {
  const struct {
    const char* label;
    // A std::string, not a char pointer, so that the control character row can carry a NUL; its
    // explicit length of 4 keeps the bytes from the NUL on.
    std::string text;
    const char* shown;
  } kCases[] = {
      {"plain", "shop.eu", "\"shop.eu\""},
      {"empty", "", "\"\""},
      {"blank and quote", "a \"b\"\\", "\"a \\\"b\\\"\\\\\""},
      {"two-byte character", "\xC3\xBC", "\"\xC3\xBC\""},
      {"four-byte character", "\xF0\x9D\x84\x9E", "\"\xF0\x9D\x84\x9E\""},
      {"control characters", std::string("\n\t\0\x7F", 4), "\"\\x0A\\x09\\x00\\x7F\""},
      {"stray continuation byte", "\x80x", "\"\\x80x\""},
      {"cut sequence", "\xE2\x82", "\"\\xE2\\x82\""},
      {"encoded surrogate", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"overlong form", "\xC0\xAF", "\"\\xC0\\xAF\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Quote(c.text), c.shown);
  }
}

// The last row is the counterpart of the split one: its cut falls on C3, the first byte of the
// character, so the character stays visible whole.
TEST(MaskSecret, KeepsOnlyTheLastFourBytesWithoutSplittingACharacter) {
  const struct {
    const char* key;
    const char* masked;
  } kCases[] = {
      {"", ""},
      {"abc", "***"},
      {"abcd", "****"},
      {"abcde", "*bcde"},
      {"AIzaSyD-made-up-key-1234", "********************1234"},
      // "é" is two bytes; the last four bytes start inside it.
      {"xyz\xC3\xA9"
       "abc",
       "*****abc"},
      {"xy\xC3\xA9"
       "ab",
       "**\xC3\xA9"
       "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MaskSecret(c.key), c.masked);
  }
}

}  // namespace
}  // namespace keldan
