// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/scenario/scenario_script.h"

#include <gtest/gtest.h>

namespace keldan::apps::scenario {
namespace {

using StepKind = ScenarioStep::Kind;

// Ten input lines give seven steps, because the comment, the empty line and the line of blanks
// yield none.
TEST(ScenarioParse, ReadsRequestsAndDirectivesInFileOrder) {
  const keldan::StatusOr<Scenario> parsed = ParseScenario(
      "# comment\r\n"
      "\n"
      "keldan/probe 7669 7369626c65\r\n"
      "empty.channel \n"
      "bare.channel\n"
      "@wait 250\n"
      "   \t\n"
      "@render two\\nlines \\\\ here\n"
      "@wait-file Z:\\tmp\\go on\n"
      "upper 0A0b\n");
  // An ASSERT, since the lines below dereference the result, which holds a scenario only on
  // success.
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const Scenario& scenario = *parsed;
  // Also stops the test on a wrong count, so that the indexing up to steps[6] stays in range.
  ASSERT_EQ(scenario.steps.size(), 7u);
  EXPECT_EQ(scenario.RequestCount(), 4u);
  EXPECT_EQ(scenario.steps[0].kind, StepKind::kRequest);
  EXPECT_EQ(scenario.steps[0].channel, "keldan/probe");
  // The blank between 7669 and 7369626c65 is dropped, as is the trailing '\r', which would
  // otherwise count as a bad digit.
  EXPECT_EQ(scenario.steps[0].message, (std::vector<uint8_t>{'v', 'i', 's', 'i', 'b', 'l', 'e'}));
  EXPECT_EQ(scenario.steps[1].channel, "empty.channel");
  EXPECT_TRUE(scenario.steps[1].message.empty());
  EXPECT_EQ(scenario.steps[2].channel, "bare.channel");
  EXPECT_TRUE(scenario.steps[2].message.empty());
  EXPECT_EQ(scenario.steps[3].kind, StepKind::kWait);
  EXPECT_EQ(scenario.steps[3].wait_ms, 250u);
  EXPECT_EQ(scenario.steps[4].kind, StepKind::kRender);
  // After C++ unescaping the parser sees a backslash and an n, which become a line break, and two
  // backslashes, which become one.
  EXPECT_EQ(scenario.steps[4].text, "two\nlines \\ here");
  EXPECT_EQ(scenario.steps[5].kind, StepKind::kWaitFile);
  // Unlike @render text, a path is not unescaped: the backslash and t of \tmp stay two characters,
  // and the inner space is kept.
  EXPECT_EQ(scenario.steps[5].text, "Z:\\tmp\\go on");
  EXPECT_EQ(scenario.steps[6].message, (std::vector<uint8_t>{0x0A, 0x0B}));
  EXPECT_TRUE(scenario.render_first_frame);
  EXPECT_TRUE(scenario.close_when_done);
  EXPECT_FALSE(scenario.timing);
}

// The text starts with a UTF-8 byte order mark, which must not hide the first directive, and its
// last line has no line break.
TEST(ScenarioParse, FlagDirectivesApplyWhereverTheyStand) {
  const keldan::StatusOr<Scenario> parsed =
      ParseScenario("\xEF\xBB\xBF@keep-open\na 00\n@no-frame\n@timing");
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const Scenario& scenario = *parsed;
  EXPECT_FALSE(scenario.render_first_frame);
  EXPECT_FALSE(scenario.close_when_done);
  EXPECT_TRUE(scenario.timing);
  EXPECT_EQ(scenario.steps.size(), 1u);
}

TEST(ScenarioParse, BadLinesAreRejectedWithTheirLineNumber) {
  const struct {
    const char* label;
    const char* text;
    const char* error;
  } kCases[] = {
      {"odd digit count", "ok 00\nch 0", "line 2: bad hexadecimal message on channel ch"},
      {"non-hex digit", "ch 0g", "line 1: bad hexadecimal message on channel ch"},
      {"split byte", "ch 0 0", "line 1: bad hexadecimal message on channel ch"},
      {"no channel", " 00", "line 1: a request needs a channel name before the space"},
      {"wait without number", "@wait",
       "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait not a number", "@wait 1s",
       "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait too long", "@wait 600001",
       "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait huge", "@wait 99999999999999999999",
       "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait-file without path", "@wait-file  ", "line 1: @wait-file needs a path"},
      {"flag with operand", "@no-frame yes", "line 1: @no-frame takes no operand"},
      {"timing with operand", "@timing on", "line 1: @timing takes no operand"},
      {"unknown directive", "\n\n@sleep 1", "line 3: unknown directive @sleep"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const keldan::StatusOr<Scenario> parsed = ParseScenario(c.text);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure; the trace names the
    // case.
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.status().message(), c.error);
  }
}

TEST(ScenarioArguments, TakesTheTwoPathsAndIgnoresTheRest) {
  const char* argv[] = {"--scenario=Z:\\a b\\s.txt", "plain",      "--replies=",
                        "--replies=C:\\r.txt",       "--scenario", nullptr};
  // The count of 6 includes the closing nullptr, so a null entry must be tolerated. Entry 0 is
  // parsed like the others, and "--scenario" without '=' leaves the earlier path alone.
  ScenarioArguments arguments = ParseScenarioArguments(6, argv);
  EXPECT_EQ(arguments.scenario_path, "Z:\\a b\\s.txt");
  EXPECT_EQ(arguments.replies_path, "C:\\r.txt");
  // With a count of zero, argv must not be read.
  EXPECT_TRUE(ParseScenarioArguments(0, nullptr).scenario_path.empty());
}

}  // namespace
}  // namespace keldan::apps::scenario
