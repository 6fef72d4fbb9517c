// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/common/replies_file.h"

#include <gtest/gtest.h>

namespace keldan::apps {
namespace {

// Checks the text form of the replies file from three sides. The first test pins the exact output
// of the writers, the second feeds such lines to ParseRepliesLine and compares every field, and
// the third gives it malformed lines. A change of format made in both writer and reader would pass
// the second test, but the first one catches it.
TEST(RepliesFile, LinesHaveTheirFixedForms) {
  const uint8_t reply[] = {0x0C, 0x01, 0x00};
  EXPECT_EQ(ArgumentLine("a b"), "ARG 612062");
  EXPECT_EQ(ArgumentLine(""), "ARG ");
  // The explicit length keeps the zero byte, which a plain C string would cut off.
  EXPECT_EQ(ArgumentLine(std::string_view("\xC3\xBC\0", 3)), "ARG c3bc00");
  EXPECT_EQ(ReplyLine("ch", reply, 3), "ch 0c0100");
  EXPECT_EQ(ReplyLine("ch", nullptr, 0), "ch EMPTY");
  EXPECT_EQ(TimeoutLine("ch"), "ch TIMEOUT");
  // Each of the two line-end characters becomes its own blank, hence two blanks.
  EXPECT_EQ(ErrorLine("two\r\nlines"), "ERROR two  lines");
  EXPECT_EQ(TimeLine("ch", 0), "TIME ch 0");
  EXPECT_EQ(TimeLine("ch", 18446744073709551615u), "TIME ch 18446744073709551615");
  EXPECT_EQ(SpanLine(0, 0), "SPAN 0 0");
  EXPECT_EQ(SpanLine(10002, 18446744073709551615u), "SPAN 10002 18446744073709551615");
}

// Nearly every row builds its line with the writer, so a format changed on one side alone fails
// here. Fields that a kind does not use are expected empty or 0.
TEST(RepliesFile, LinesReadBackAsTheyWereWritten) {
  using Kind = RepliesLine::Kind;
  const uint8_t reply[] = {0x0C, 0x01, 0x00};
  const struct {
    const char* label;
    std::string line;
    Kind kind;
    std::string channel;
    std::vector<uint8_t> bytes;
    std::string text;
    uint64_t microseconds;
    // Defaults to 0 so that rows other than spans can leave it out.
    uint64_t requests = 0;
  } kCases[] = {
      {"argument", ArgumentLine("a b"), Kind::kArgument, "", {'a', ' ', 'b'}, "", 0},
      {"empty argument", ArgumentLine(""), Kind::kArgument, "", {}, "", 0},
      {"empty argument, blank dropped", "ARG", Kind::kArgument, "", {}, "", 0},
      {"reply", ReplyLine("a.b/c", reply, 3), Kind::kReply, "a.b/c", {0x0C, 0x01, 0x00}, "", 0},
      {"reply with line end",
       ReplyLine("ch", reply, 3) + "\r",
       Kind::kReply,
       "ch",
       {0x0C, 0x01, 0x00},
       "",
       0},
      {"empty reply", ReplyLine("ch", nullptr, 0), Kind::kReply, "ch", {}, "", 0},
      {"timeout", TimeoutLine("ch"), Kind::kTimeout, "ch", {}, "", 0},
      {"error", ErrorLine("no way"), Kind::kError, "", {}, "no way", 0},
      {"time",
       TimeLine("ch", 18446744073709551615u),
       Kind::kTime,
       "ch",
       {},
       "",
       18446744073709551615u},
      {"span",
       SpanLine(10002, 18446744073709551615u),
       Kind::kSpan,
       "",
       {},
       "",
       18446744073709551615u,
       10002},
      {"span of nothing", SpanLine(0, 0), Kind::kSpan, "", {}, "", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    RepliesLine line;
    // Stops the test at a line that does not parse, as the fields below would then mean nothing.
    ASSERT_TRUE(ParseRepliesLine(c.line, &line));
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.channel, c.channel);
    EXPECT_EQ(line.bytes, c.bytes);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.microseconds, c.microseconds);
    EXPECT_EQ(line.requests, c.requests);
  }
}

TEST(RepliesFile, LinesOfNoKnownFormAreRefused) {
  // Covers missing channels and values, odd or non-hex digits, and extra parts.
  // 18446744073709551616 is one above the largest 64-bit value, so it probes the overflow test at
  // its edge.
  for (const char* text :
       {"", "ch", " 0c00", "ch 0c0", "ch zz", "ch ", "ARG 0", "TIME ch", "TIME ch 1x", "TIME  5",
        "TIME ch 18446744073709551616", "TIME ch 99999999999999999999", "SPAN 2", "SPAN 2 ",
        "SPAN  5", "SPAN x 5", "SPAN 2 5 7", "SPAN 18446744073709551616 1"}) {
    SCOPED_TRACE(text);
    RepliesLine line;
    // A marker to show that a refused line leaves the caller's record untouched.
    line.text = "unchanged";
    EXPECT_FALSE(ParseRepliesLine(text, &line));
    EXPECT_EQ(line.text, "unchanged");
  }
}

}  // namespace
}  // namespace keldan::apps
