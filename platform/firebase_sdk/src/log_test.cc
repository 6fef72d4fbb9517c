// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/firebase_sdk/src/debug_output.h"
#include "platform/firebase_sdk/src/log_format.h"
#include "tests/support/log_capture.h"

namespace firebase {
namespace {

using keldan::test::LogCapture;
using ::testing::ElementsAre;
using ::testing::Pair;

// Checks logging from the level filter through the formatting to what reaches each output. Some
// tests read messages through a LogCapture, others capture standard output and read DebuggerLines,
// which this file's WriteDebuggerOutput fills. Those lines live in one vector for the whole
// process and pile up from test to test, so a test that compares them has to clear them first.
// Formatted and Reference share one signature, so that the same call can be run through the
// library and through the C library and the results compared.
std::vector<std::string>& DebuggerLines() {
  static auto* lines = new std::vector<std::string>;
  return *lines;
}

// FormatLogText through a va_list, and the C library's formatting of the same.
using Printer = std::string (*)(const char* format, ...);

// Returning the buffer builds the string up to the first NUL, so this relies on FormatLogText
// ending its text with one.
std::string Formatted(const char* format, ...) {
  char buffer[kLogBufferSize];
  va_list args;
  va_start(args, format);
  FormatLogText(buffer, format, args);
  va_end(args);
  return buffer;
}

// Uses the same buffer size as Formatted, so that both sides have equal room for a result.
std::string Reference(const char* format, ...) {
  char buffer[kLogBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

}  // namespace

// This test's own debugger output channel: it keeps the lines, so that the
// test sees what the sink hands to the debugger. Being defined here, it stands
// in for the system's one, which the log library keeps in a file of its own.
void WriteDebuggerOutput(const char* text) { DebuggerLines().push_back(text); }

namespace {

// Seven calls give four lines: the verbose message and both debug messages must leave nothing
// behind, and ElementsAre fails on an extra line as well as on a changed order.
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

// Needed because std::string's own fill constructor repeats one character, while an escaped line
// feed is two.
std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// 300 line feeds are shown as 600 characters, and the first 510 of them are 255 whole escapes. In
// the last case 507 letters and a four-character escape make 511, so the cut falls inside the
// escape and leaves only its first three characters.
TEST(Log, LongMessagesAreCutTo510Characters) {
  const struct {
    const char* label;
    std::string argument;
    std::string kept;
  } kCases[] = {
      {"509", std::string(509, 'x'), std::string(509, 'x')},
      {"510", std::string(510, 'x'), std::string(510, 'x')},
      {"511", std::string(511, 'x'), std::string(510, 'x')},
      {"2000", std::string(2000, 'x'), std::string(510, 'x')},
      // The cut applies to the text as shown, escapes included.
      {"300 line feeds", std::string(300, '\n'), Repeat("\\n", 255)},
      {"escape across the cut", std::string(507, 'x') + "\x1b", std::string(507, 'x') + "\\x1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    LogCapture capture;
    LogError("%s", c.argument.c_str());
    // Stops this test before the next line would index an empty list.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], c.kept);
  }
}

// "ERROR: " takes 7 characters, so 1014 letters give 1021 and 1015 give exactly 1022. With 1016
// the line would be 1023 long and loses its last character.
TEST(Log, DebuggerLineIsPrefixAndTextCutTo1022Characters) {
  const struct {
    LogLevel level;
    size_t text_length;
    std::string expected_start;
    size_t expected_length;
  } kCases[] = {
      {kLogLevelVerbose, 1, "VERBOSE: x", 10},  {kLogLevelDebug, 1, "DEBUG: x", 8},
      {kLogLevelInfo, 1, "INFO: x", 7},         {kLogLevelWarning, 1, "WARNING: x", 10},
      {kLogLevelError, 1, "ERROR: x", 8},       {kLogLevelAssert, 1, "ASSERT: x", 9},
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
  // The sink gets finished text, so the percent signs must come out as they are and not be
  // formatted a second time.
  DefaultLogSink(kLogLevelError, "50% done %s");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WARNING: careful\nERROR: 50% done %s\n");
}

TEST(Log, MessageOnStandardOutputIsCutTo510Characters) {
  const struct {
    size_t length;
    size_t kept;
  } kCases[] = {{510, 510}, {511, 510}, {600, 510}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    // Drops the lines of earlier cases and tests, since ElementsAre below expects exactly one.
    DebuggerLines().clear();
    ::testing::internal::CaptureStdout();
    // No LogCapture is alive here, so the message takes the normal way to both outputs.
    LogError("%s", std::string(c.length, 'y').c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: " + std::string(c.kept, 'y') + "\n");
    // The debugger gets the same cut text but no line feed. With the prefix it is at most 517
    // characters, so the 510 limit decides here and not the larger one for debugger lines.
    EXPECT_THAT(DebuggerLines(), ElementsAre("ERROR: " + std::string(c.kept, 'y')));
  }
}

// Outside text goes into a message as an argument; its control characters are
// shown escaped, so that it can neither end the line nor write one that looks
// like the program's own. The program's own format text is kept as written.
TEST(Log, ControlCharactersOfOutsideTextAreEscapedOnBothOutputs) {
  // In UTF-8 the C1 controls are the byte 0xC2 followed by 0x80 to 0x9F. The pair 0xC2 0xA0 is a
  // no-break space just past that range and stays, as does a 0x80 or 0xC2 without its partner.
  const struct {
    const char* label;
    std::string name;
    std::string shown;
  } kCases[] = {
      {"line feed", "a\nINFO: forged", "a\\nINFO: forged"},
      {"carriage return", "a\rERROR: b", "a\\rERROR: b"},
      {"tab", "a\tb", "a\\tb"},
      {"terminal escape", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"other C0 controls", std::string("\x01\x08\x0b\x0c\x1f", 5), "\\x01\\x08\\x0b\\x0c\\x1f"},
      {"delete", "a\x7f", "a\\x7f"},
      {"C1 controls in UTF-8", "\xc2\x80-\xc2\x85-\xc2\x9b-\xc2\x9f",
       "\\u0080-\\u0085-\\u009b-\\u009f"},
      {"UTF-8 text kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
      {"stray bytes kept", "\xff\x80 \xc2", "\xff\x80 \xc2"},
      {"space, tilde and backslashes kept", " ~C:\\dir\\n", " ~C:\\dir\\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string line =
        "ERROR: App " + c.shown + " already created, options will not be applied.";
    DebuggerLines().clear();
    ::testing::internal::CaptureStdout();
    LogError("App %s already created, options will not be applied.", c.name.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), line + "\n");
    EXPECT_THAT(DebuggerLines(), ElementsAre(line));
  }
}

// Every conversion gives what the C library's formatting gives, except that
// outside text (%s, %c) has its control characters escaped.
TEST(Log, ConversionsFormatAsTheCLibraryDoes) {
  // Has no NUL on purpose: a formatter that looked for the end of the text before applying the
  // precision would read past the array.
  const char kUnterminated[3] = {'a', 'b', 'c'};
  const struct {
    const char* label;
    // Takes the printer as a parameter, so that one lambda sends identical arguments to both
    // formatters.
    std::string (*format)(Printer);
  } kCases[] = {
      {"integers",
       [](Printer f) { return f("%d %i %5d|%-5d|%05d %+d % d", -5, 7, 42, 42, 42, 3, 3); }},
      {"lengths",
       [](Printer f) {
         // The short lengths must narrow their arguments: with a 16-bit short and an 8-bit char,
         // 70000 prints as 4464 and 300 as 44.
         return f("%ld %lu %lld %llu %zu %hd %hhu", -70000L, 4000000000UL, -(1LL << 40), ~0ULL,
                  static_cast<size_t>(12345), 70000, 300);
       }},
      {"unsigned forms", [](Printer f) { return f("%08x %X %o %#x", 0xbeefu, 0xabcu, 8u, 255u); }},
      {"floating point", [](Printer f) { return f("%5.1f %e %g %.0f", 2.25, 1e10, 0.5, 2.5); }},
      {"star width and precision",
       [](Printer f) {
         // A negative star width means left-aligned, so -4 with "ab" gives "ab" and two spaces. A
         // negative star precision counts as none, so "all" is printed whole.
         return f("[%*d] [%-*d] [%*s] [%.*s] [%.*s]", 6, 1, 6, 2, -4, "ab", 2, "xyz", -1, "all");
       }},
      {"texts with width and precision",
       [](Printer f) {
         return f("[%8s] [%-8s] [%.2s] [%5.1s] [%s]", "ab", "ab", "abcdef", "abc", "plain");
       }},
      {"percent and characters", [](Printer f) { return f("100%% %c%c [%3c]", 'o', 'k', '!'); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.format(&Formatted), c.format(&Reference));
  }
  // These results differ from the C library's or have no defined result there, so they are spelled
  // out. Precision is applied to the raw bytes, width to the escaped text: a line feed in "%5s"
  // becomes two characters and gets three spaces. A control character is also found when its two
  // bytes come from separate arguments.
  const struct {
    const char* label;
    std::string formatted;
    std::string expected;
  } kEscaped[] = {
      {"precision bounds a text without a NUL", Formatted("%.3s|", kUnterminated), "abc|"},
      {"precision counts bytes before escaping", Formatted("%.2s|", "\n\nX"), "\\n\\n|"},
      {"width counts the escaped text", Formatted("[%5s] [%-5s]", "\n", "\t"), "[   \\n] [\\t   ]"},
      {"character argument", Formatted("%c|%c", '\n', '\x1b'), "\\n|\\x1b"},
      {"C1 control made of two texts", Formatted("%s%s|", "a\xc2", "\x85z"), "a\\u0085z|"},
      {"C1 control made of two characters", Formatted("%c%c|", '\xc2', '\x9b'), "\\u009b|"},
      {"null text", Formatted("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"own line feed kept", Formatted("a\n%s", "b\nc"), "a\nb\\nc"},
      {"conversion cut short ends the text", Formatted("ab%"), "ab"},
  };
  for (const auto& c : kEscaped) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.formatted, c.expected);
  }
}

TEST(Log, OutsideTextGivenAsArgumentIsNeverReadAsAFormat) {
  LogCapture capture;
  // If the argument were read as a format, its %s and %n would use pointers that were never
  // passed.
  LogError("App %s already created, options will not be applied.", "%s%n%x");
  EXPECT_THAT(capture.texts(),
              ElementsAre("App %s%n%x already created, options will not be applied."));
}

TEST(LogDeathTest, AssertLevelEndsTheProcessAfterWriting) {
  // In this style the child process runs the test binary anew instead of going on from a fork,
  // which matters once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message goes to standard output, which the death test does not see.
  EXPECT_DEATH(LogAssert("broken %d", 7), "");
}

}  // namespace
}  // namespace firebase
