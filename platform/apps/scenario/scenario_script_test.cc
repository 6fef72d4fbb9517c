#include "scenario_script.h"

#include <gtest/gtest.h>

namespace scenario_app {
namespace {

using StepKind = ScenarioStep::Kind;

TEST(ScenarioParse, ReadsRequestsAndDirectivesInFileOrder) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(ParseScenario("# comment\r\n"
                            "\n"
                            "keldan/probe 7669 7369626c65\r\n"
                            "empty.channel \n"
                            "bare.channel\n"
                            "@wait 250\n"
                            "   \t\n"
                            "@render two\\nlines \\\\ here\n"
                            "@wait-file Z:\\tmp\\go on\n"
                            "upper 0A0b\n",
                            &scenario, &error))
      << error;
  ASSERT_EQ(scenario.steps.size(), 7u);
  EXPECT_EQ(scenario.RequestCount(), 4u);
  EXPECT_EQ(scenario.steps[0].kind, StepKind::kRequest);
  EXPECT_EQ(scenario.steps[0].channel, "keldan/probe");
  EXPECT_EQ(scenario.steps[0].message, (std::vector<uint8_t>{'v', 'i', 's', 'i', 'b', 'l', 'e'}));
  EXPECT_EQ(scenario.steps[1].channel, "empty.channel");
  EXPECT_TRUE(scenario.steps[1].message.empty());
  EXPECT_EQ(scenario.steps[2].channel, "bare.channel");
  EXPECT_TRUE(scenario.steps[2].message.empty());
  EXPECT_EQ(scenario.steps[3].kind, StepKind::kWait);
  EXPECT_EQ(scenario.steps[3].wait_ms, 250u);
  EXPECT_EQ(scenario.steps[4].kind, StepKind::kRender);
  EXPECT_EQ(scenario.steps[4].text, "two\nlines \\ here");
  EXPECT_EQ(scenario.steps[5].kind, StepKind::kWaitFile);
  EXPECT_EQ(scenario.steps[5].text, "Z:\\tmp\\go on");
  EXPECT_EQ(scenario.steps[6].message, (std::vector<uint8_t>{0x0A, 0x0B}));
  EXPECT_TRUE(scenario.render_first_frame);
  EXPECT_TRUE(scenario.close_when_done);
  EXPECT_FALSE(scenario.timing);
}

TEST(ScenarioParse, FlagDirectivesApplyWhereverTheyStand) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(ParseScenario("\xEF\xBB\xBF@keep-open\na 00\n@no-frame\n@timing", &scenario, &error))
      << error;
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
      {"wait without number", "@wait", "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait not a number", "@wait 1s", "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait too long", "@wait 600001", "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait huge", "@wait 99999999999999999999", "line 1: @wait needs a number of milliseconds from 0 to 600000"},
      {"wait-file without path", "@wait-file  ", "line 1: @wait-file needs a path"},
      {"flag with operand", "@no-frame yes", "line 1: @no-frame takes no operand"},
      {"timing with operand", "@timing on", "line 1: @timing takes no operand"},
      {"unknown directive", "\n\n@sleep 1", "line 3: unknown directive @sleep"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Scenario scenario;
    scenario.steps.resize(3);
    std::string error;
    EXPECT_FALSE(ParseScenario(c.text, &scenario, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(scenario.steps.size(), 3u) << "a failed parse leaves the scenario alone";
  }
}

TEST(ScenarioArguments, TakesTheTwoPathsAndIgnoresTheRest) {
  const char* argv[] = {"--scenario=Z:\\a b\\s.txt", "plain", "--replies=", "--replies=C:\\r.txt",
                        "--scenario", nullptr};
  ScenarioArguments arguments = ParseScenarioArguments(6, argv);
  EXPECT_EQ(arguments.scenario_path, "Z:\\a b\\s.txt");
  EXPECT_EQ(arguments.replies_path, "C:\\r.txt");
  EXPECT_TRUE(ParseScenarioArguments(0, nullptr).scenario_path.empty());
}

TEST(ScenarioReplies, LinesHaveTheirFixedForms) {
  const uint8_t reply[] = {0x0C, 0x01, 0x00};
  EXPECT_EQ(ArgumentLine("a b"), "ARG 612062");
  EXPECT_EQ(ArgumentLine(""), "ARG ");
  EXPECT_EQ(ArgumentLine(std::string_view("\xC3\xBC\0", 3)), "ARG c3bc00");
  EXPECT_EQ(ReplyLine("ch", reply, 3), "ch 0c0100");
  EXPECT_EQ(ReplyLine("ch", nullptr, 0), "ch EMPTY");
  EXPECT_EQ(TimeoutLine("ch"), "ch TIMEOUT");
  EXPECT_EQ(ErrorLine("two\r\nlines"), "ERROR two  lines");
  EXPECT_EQ(TimeLine("ch", 0), "TIME ch 0");
  EXPECT_EQ(TimeLine("ch", 18446744073709551615u), "TIME ch 18446744073709551615");
  EXPECT_EQ(SpanLine(0, 0), "SPAN 0 0");
  EXPECT_EQ(SpanLine(10002, 18446744073709551615u), "SPAN 10002 18446744073709551615");
}

TEST(ScenarioReplies, LinesReadBackAsTheyWereWritten) {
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
    uint64_t requests = 0;
  } kCases[] = {
      {"argument", ArgumentLine("a b"), Kind::kArgument, "", {'a', ' ', 'b'}, "", 0},
      {"empty argument", ArgumentLine(""), Kind::kArgument, "", {}, "", 0},
      {"empty argument, blank dropped", "ARG", Kind::kArgument, "", {}, "", 0},
      {"reply", ReplyLine("a.b/c", reply, 3), Kind::kReply, "a.b/c", {0x0C, 0x01, 0x00}, "", 0},
      {"reply with line end", ReplyLine("ch", reply, 3) + "\r", Kind::kReply, "ch",
       {0x0C, 0x01, 0x00}, "", 0},
      {"empty reply", ReplyLine("ch", nullptr, 0), Kind::kReply, "ch", {}, "", 0},
      {"timeout", TimeoutLine("ch"), Kind::kTimeout, "ch", {}, "", 0},
      {"error", ErrorLine("no way"), Kind::kError, "", {}, "no way", 0},
      {"time", TimeLine("ch", 18446744073709551615u), Kind::kTime, "ch", {}, "",
       18446744073709551615u},
      {"span", SpanLine(10002, 18446744073709551615u), Kind::kSpan, "", {}, "",
       18446744073709551615u, 10002},
      {"span of nothing", SpanLine(0, 0), Kind::kSpan, "", {}, "", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    RepliesLine line;
    ASSERT_TRUE(ParseRepliesLine(c.line, &line));
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.channel, c.channel);
    EXPECT_EQ(line.bytes, c.bytes);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.microseconds, c.microseconds);
    EXPECT_EQ(line.requests, c.requests);
  }
}

TEST(ScenarioReplies, LinesOfNoKnownFormAreRefused) {
  for (const char* text : {"", "ch", " 0c00", "ch 0c0", "ch zz", "ch ", "ARG 0", "TIME ch",
                           "TIME ch 1x", "TIME  5", "TIME ch 18446744073709551616",
                           "TIME ch 99999999999999999999", "SPAN 2", "SPAN 2 ", "SPAN  5",
                           "SPAN x 5", "SPAN 2 5 7", "SPAN 18446744073709551616 1"}) {
    SCOPED_TRACE(text);
    RepliesLine line;
    line.text = "unchanged";
    EXPECT_FALSE(ParseRepliesLine(text, &line));
    EXPECT_EQ(line.text, "unchanged");
  }
}

}  // namespace
}  // namespace scenario_app
