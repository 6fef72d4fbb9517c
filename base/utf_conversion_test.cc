// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/utf_conversion.h"

#include <gtest/gtest.h>

namespace keldan {
namespace {

// An empty error marks a row that must convert, so one table covers both outcomes. Several failing
// rows have valid lead and continuation bytes and are caught only by the range check on the
// decoded value: F0 8F BF BF decodes to FFFF, below the 10000 minimum for four bytes, and F4 90 80
// 80 decodes to 110000, just above 10FFFF.
TEST(ToUtf16Strict, AcceptsOnlyWellFormedUtf8) {
  const struct {
    const char* label;
    std::string utf8;
    std::u16string utf16;  // empty when the conversion fails
    const char* error;
  } kCases[] = {
      {"empty", "", u"", ""},
      {"ascii", "google-services.json", u"google-services.json", ""},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       u"\u00E9\u20AC\U0001F600", ""},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", ""},
      {"noncharacter U+FFFF", "\xEF\xBF\xBF", u"\uFFFF", ""},
      {"NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3), ""},
      {"lone continuation byte", "a\x80", u"", "invalid UTF-8 sequence at byte 1"},
      {"overlong two bytes", "\xC0\xAF", u"", "invalid UTF-8 sequence at byte 0"},
      {"lead C1", "\xC1\xBF", u"", "invalid UTF-8 sequence at byte 0"},
      {"overlong three bytes", "\xE0\x80\xAF", u"", "invalid UTF-8 sequence at byte 0"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", u"", "invalid UTF-8 sequence at byte 0"},
      {"surrogate", "ab\xED\xA0\x80", u"", "invalid UTF-8 sequence at byte 2"},
      {"last surrogate", "\xED\xBF\xBF", u"", "invalid UTF-8 sequence at byte 0"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"", "invalid UTF-8 sequence at byte 0"},
      {"lead F5", "\xF5\x80\x80\x80", u"", "invalid UTF-8 sequence at byte 0"},
      {"cut short", "x\xE2\x82", u"", "invalid UTF-8 sequence at byte 1"},
      {"continuation replaced by ASCII", "\xE2\x41\x82", u"", "invalid UTF-8 sequence at byte 0"},
      {"lead where a continuation belongs", "\xC3\xC3\xA9", u"",
       "invalid UTF-8 sequence at byte 0"},
      {"byte FF", "bad\xFF", u"", "invalid UTF-8 sequence at byte 3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const StatusOr<std::u16string> utf16 = ToUtf16Strict(c.utf8);
    // Success is checked on its own because the value alone cannot show it: the "empty" row and
    // each failing row both compare equal to an empty string below.
    EXPECT_EQ(utf16.ok(), *c.error == '\0');
    EXPECT_TRUE(utf16.value_or(u"") == c.utf16);
    // Rows that convert also pass through here, so a success must carry an empty message.
    EXPECT_EQ(utf16.status().message(), c.error);
  }
}

// The input is a view: a sequence cut short at the view's end fails even when
// the bytes after the view would complete it.
TEST(StrictConversion, NeverReadsPastTheEndOfTheView) {
  // Five bytes before the terminating NUL: "ok", then the three bytes of U+20AC. The view of 4
  // ends after E2 82, so the lead at offset 2 asks for three bytes where two remain, and the
  // failure names byte 2.
  const char text[] = "ok\xE2\x82\xAC";
  const StatusOr<std::u16string> cut = ToUtf16Strict(std::string_view(text, 4));
  EXPECT_FALSE(cut.ok());
  EXPECT_EQ(cut.status().message(), "invalid UTF-8 sequence at byte 2");
  // The fallback "-" differs from the expected text, so a failed conversion cannot pass as a good
  // one. Views of 2 and 5 bytes end exactly on sequence boundaries.
  EXPECT_TRUE(ToUtf16Strict(std::string_view(text, 2)).value_or(u"-") == u"ok");
  EXPECT_TRUE(ToUtf16Strict(std::string_view(text, 5)).value_or(u"-") == u"ok\u20AC");

  // The view of 2 units leaves DE00 outside, so D83D at unit 1 counts as unpaired although its
  // partner follows in memory.
  const char16_t units[] = {u'a', 0xD83D, 0xDE00};
  const StatusOr<std::string> utf8 = ToUtf8Strict(std::u16string_view(units, 2));
  EXPECT_FALSE(utf8.ok());
  EXPECT_EQ(utf8.status().message(), "invalid UTF-16 sequence at unit 1");
}

// The rows for valid text sit where the UTF-8 length changes: U+07FF is the last two-byte code
// point and U+0800 the first with three. With two high surrogates the failure is at unit 0, even
// though units 1 and 2 would form a pair: the decoder stops at the first bad unit and does not
// look for a later start.
TEST(ToUtf8Strict, AcceptsOnlyWellFormedUtf16) {
  const struct {
    const char* label;
    std::u16string utf16;
    std::string utf8;  // empty when the conversion fails
    const char* error;
  } kCases[] = {
      {"empty", u"", "", ""},
      {"ascii", u"plain", "plain", ""},
      {"U+00FC", u"\u00FC", "\xC3\xBC", ""},
      {"U+07FF and U+0800", u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80", ""},
      {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF", ""},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80", ""},
      {"highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", ""},
      {"NUL inside", std::u16string(u"a\0b", 3), std::string("a\0b", 3), ""},
      {"unpaired high surrogate", std::u16string{u'a', 0xD800, u'b'}, "",
       "invalid UTF-16 sequence at unit 1"},
      {"unpaired low surrogate", std::u16string{0xDC00}, "", "invalid UTF-16 sequence at unit 0"},
      {"high surrogate at the end", std::u16string{u'a', u'b', 0xD83D}, "",
       "invalid UTF-16 sequence at unit 2"},
      {"pair in the wrong order", std::u16string{0xDE00, 0xD83D}, "",
       "invalid UTF-16 sequence at unit 0"},
      {"two high surrogates", std::u16string{0xD83D, 0xD83D, 0xDE00}, "",
       "invalid UTF-16 sequence at unit 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const StatusOr<std::string> utf8 = ToUtf8Strict(c.utf16);
    EXPECT_EQ(utf8.ok(), *c.error == '\0');
    EXPECT_EQ(utf8.value_or(""), c.utf8);
    EXPECT_EQ(utf8.status().message(), c.error);
  }
}

TEST(StrictConversion, RoundTripsEveryCodePointBoundary) {
  // The values lie on both sides of each change in UTF-8 length (7F/80, 7FF/800, FFFF/10000) and
  // of the surrogate range (D7FF/E000). Surrogates themselves are left out, as the strict
  // conversion rejects them.
  for (char32_t code : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                        0x10000u, 0x10FFFFu}) {
    SCOPED_TRACE(static_cast<uint32_t>(code));
    std::u16string utf16;
    if (code >= 0x10000) {
      // The pair is worked out here rather than by the code under test: 10000 gives D800 DC00, and
      // 10FFFF gives DBFF DFFF.
      utf16 = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
               static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
    } else {
      // For code 0 this is a string of one NUL unit, not an empty string, so the round trip must
      // keep it.
      utf16 = {static_cast<char16_t>(code)};
    }
    const StatusOr<std::string> utf8 = ToUtf8Strict(utf16);
    // ASSERT rather than EXPECT, because the next step reads the value, which exists only on
    // success.
    ASSERT_TRUE(utf8.ok());
    const StatusOr<std::u16string> back = ToUtf16Strict(*utf8);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(*back == utf16);
  }
}

#ifdef _WIN32
// On Windows \U0001F600 in a wide literal takes two wchar_t units, so both directions also cover
// surrogate pairs. The last case checks that the byte offset in the message survives the wide
// wrapper.
TEST(StrictConversion, WideStringsAreUtf16) {
  EXPECT_EQ(ToUtf8Strict(std::wstring_view(L"caf\u00E9 \U0001F600")).value_or("-"),
            "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(ToWideStrict("caf\xC3\xA9 \xF0\x9F\x98\x80").value_or(L"-"), L"caf\u00E9 \U0001F600");
  const StatusOr<std::wstring> wide = ToWideStrict("a\xFF");
  EXPECT_FALSE(wide.ok());
  EXPECT_EQ(wide.status().message(), "invalid UTF-8 sequence at byte 1");
}

// Windows' own conversion replaces what is not well-formed instead of failing.
TEST(LenientConversion, ConvertsBothWaysAndReplacesInvalidInput) {
  const struct {
    const char* label;
    std::wstring utf16;
    std::string utf8;
  } kCases[] = {
      {"empty", L"", ""},
      {"path", L"C:\\Users\\u/a", "C:\\Users\\u/a"},
      {"non-ASCII", L"caf\u00E9 \u65E5 \U0001F600", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const StatusOr<std::string> utf8 = ToUtf8Lenient(c.utf16);
    EXPECT_TRUE(utf8.ok());
    // The fallback "-" keeps a failure apart from the "empty" row, whose correct result is an
    // empty string.
    EXPECT_EQ(utf8.value_or("-"), c.utf8);
    EXPECT_EQ(utf8.status().message(), "");
    EXPECT_EQ(ToWideLenient(c.utf8).value_or(L"-"), c.utf16);
  }
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // \xD800 escape. The lone surrogate becomes the three bytes of U+FFFD, and its neighbours stay.
  EXPECT_EQ(ToUtf8Lenient(std::wstring_view(L"a\xD800"
                                            L"b"))
                .value_or("-"),
            "a\xEF\xBF\xBD"
            "b");
  // Split for the same reason. The single byte FF becomes one U+FFFD unit.
  EXPECT_EQ(ToWideLenient("a\xFF"
                          "b")
                .value_or(L"-"),
            L"a\uFFFD"
            L"b");
}
#endif

}  // namespace
}  // namespace keldan
