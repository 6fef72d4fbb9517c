#include "demo_report.h"

#include <gtest/gtest.h>

namespace demo_app {
namespace {

TEST(DemoReportQuote, ShowsPrintableTextAndEscapesTheRest) {
  const struct {
    const char* label;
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
    EXPECT_EQ(QuoteText(c.text), c.shown);
  }
}

TEST(DemoReportMask, ShowsOnlyTheLastFourCharacters) {
  const struct {
    const char* key;
    const char* shown;
  } kCases[] = {
      {"", "(empty)"},
      {"abc", "****"},
      {"abcd", "****"},
      {"abcde", "****bcde"},
      {"AIzaSyExampleKey1234", "****1234"},
      {"x\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", "****\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MaskApiKey(c.key), c.shown);
  }
}

TEST(DemoReportText, ListsTitleArgumentsAndBlocks) {
  DemoReport report({"shop.eu", "--flag"});
  report.AddBlock("Apps (0):", {"(none)"});
  EXPECT_EQ(report.Text(),
            "Keldan demo\n\n"
            "Arguments (2):\n  1. \"shop.eu\"\n  2. \"--flag\"\n\n"
            "Apps (0):\n  (none)");
  EXPECT_EQ(DemoReport({}).Text(), "Keldan demo\n\nArguments (0):\n  (none)");
}

}  // namespace
}  // namespace demo_app
