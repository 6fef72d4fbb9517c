// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "runner/utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ConvertWideToUtf8, ConvertsValidTextAndGivesEmptyForInvalid) {
  struct Case {
    const char* label;
    const wchar_t* input;
    std::string expected;
  };
  // In the surrogate pair row, 0x10000 + (0x3D << 10) + 0x200 gives U+1F600, four bytes in UTF-8.
  // The literal after \xD800 is split because a hex escape takes in every hex digit that follows,
  // b included. One unpaired surrogate empties the whole result, the valid a and b too.
  const Case cases[] = {
      {"null pointer", nullptr, ""},
      {"empty string", L"", ""},
      {"ASCII", L"plain", "plain"},
      {"U+00FC", L"\x00FC", "\xC3\xBC"},
      {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"unpaired high surrogate",
       L"a\xD800"
       L"b",
       ""},
      {"unpaired low surrogate", L"\xDC00", ""},
      {"high surrogate at the end", L"ab\xD83D", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string converted = ConvertWideToUtf8(c.input);
    EXPECT_EQ(converted, c.expected);
    // The value never carries the terminator the system writes.
    EXPECT_EQ(converted.find('\0'), std::string::npos);
  }
}

// Splits given strings rather than the test process's own command line, so the results do not
// depend on how the test is started.
TEST(CollectArguments, SkipsProgramNameAndKeepsEveryPosition) {
  struct Case {
    const char* label;
    const wchar_t* command_line;
    std::vector<std::string> expected;
  };
  // The last row expects "a", "", "b": dropping the invalid argument would move b from index 2 to
  // 1. Empty quotes count as an argument as well.
  const Case cases[] = {
      {"no command line", nullptr, {}},
      {"program name only", L"keldan.exe", {}},
      {"quoted program name with a blank", L"\"C:\\Program Files\\keldan.exe\" x", {"x"}},
      {"word, quoted text, empty quotes",
       L"keldan.exe word \"two words\" \"\"",
       {"word", "two words", ""}},
      {"order is kept", L"keldan.exe c b a", {"c", "b", "a"}},
      {"non-ASCII", L"keldan.exe \x00FC", {"\xC3\xBC"}},
      {"outside the Basic Multilingual Plane", L"keldan.exe \xD83D\xDE00", {"\xF0\x9F\x98\x80"}},
      {"unpaired surrogate keeps its place", L"keldan.exe a \xD800 b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(keldan::runner::CollectArgumentsFromCommandLine(c.command_line), c.expected);
  }
}

}  // namespace
