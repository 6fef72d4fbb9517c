#include "firebase/log.h"

#include <cstring>
#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "log_format.h"
#include "support/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using keldan::test::LogCapture;

TEST(Log, MessagesBelowInfoAreDroppedAndTheRestKeepTheirLevel) {
  LogCapture capture;
  LogMessage(kLogLevelVerbose, "verbose");
  LogDebug("debug %d", 1);
  LogInfo("info %d", 2);
  LogWarning("warning %s", "three");
  LogError("error");
  Logger().LogError("from %s", "a logger");
  Logger().LogDebug("dropped");
  EXPECT_THAT(capture.lines(),
              ElementsAre(Pair(kLogLevelInfo, "info 2"), Pair(kLogLevelWarning, "warning three"),
                          Pair(kLogLevelError, "error"), Pair(kLogLevelError, "from a logger")));
}

TEST(Log, AllLevelsCaptureSeesDebugMessages) {
  LogCapture capture(/*all_levels=*/true);
  LogDebug("debug");
  LogMessage(kLogLevelVerbose, "verbose");
  EXPECT_THAT(capture.lines(),
              ElementsAre(Pair(kLogLevelDebug, "debug"), Pair(kLogLevelVerbose, "verbose")));
}

TEST(Log, LongMessagesAreCutTo510Characters) {
  const struct {
    size_t length;
    size_t kept;
  } kCases[] = {{509, 509}, {510, 510}, {511, 510}, {2000, 510}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'x');
    LogCapture capture;
    LogError("%s", text.c_str());
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], text.substr(0, c.kept));
  }
}

TEST(Log, DebuggerLineIsPrefixAndTextCutTo1022Characters) {
  const struct {
    LogLevel level;
    size_t text_length;
    std::string expected_start;
    size_t expected_length;
  } kCases[] = {
      {kLogLevelVerbose, 1, "VERBOSE: x", 10}, {kLogLevelDebug, 1, "DEBUG: x", 8},
      {kLogLevelInfo, 1, "INFO: x", 7},        {kLogLevelWarning, 1, "WARNING: x", 10},
      {kLogLevelError, 1, "ERROR: x", 8},      {kLogLevelAssert, 1, "ASSERT: x", 9},
      {kLogLevelError, 1015, "ERROR: x", 1022}, {kLogLevelError, 1014, "ERROR: x", 1021},
      {kLogLevelError, 1016, "ERROR: x", 1022},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected_start + " " + std::to_string(c.text_length));
    char buffer[kDebuggerBufferSize];
    FormatDebuggerLine(buffer, c.level, std::string(c.text_length, 'x').c_str());
    EXPECT_EQ(std::strlen(buffer), c.expected_length);
    EXPECT_EQ(std::string(buffer).substr(0, c.expected_start.size()), c.expected_start);
  }
}

TEST(Log, DefaultSinkWritesPrefixTextAndLineFeedToStandardOutput) {
  ::testing::internal::CaptureStdout();
  DefaultLogSink(kLogLevelWarning, "careful");
  DefaultLogSink(kLogLevelError, "50% done %s");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING: careful\nERROR: 50% done %s\n");
}

TEST(Log, OutsideTextGivenAsArgumentIsNeverReadAsAFormat) {
  LogCapture capture;
  LogError("App %s already created, options will not be applied.", "%s%n%x");
  EXPECT_THAT(capture.texts(),
              ElementsAre("App %s%n%x already created, options will not be applied."));
}

TEST(LogDeathTest, AssertLevelEndsTheProcessAfterWriting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message goes to standard output, which the death test does not see.
  EXPECT_DEATH(LogAssert("broken %d", 7), "");
}

}  // namespace
}  // namespace firebase
