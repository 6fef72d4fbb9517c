// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/testing/probe_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace keldan::embedding {
namespace {

// Blank-only text must give an empty command and no arguments, and mixed runs of tabs and spaces
// must not leave empty words between arguments.
TEST(ProbeRequest, SplitsCommandAndArgumentsAtBlankRuns) {
  struct Case {
    const char* text;
    const char* command;
    std::vector<std::string> arguments;
  } cases[] = {
      {"", "", {}},
      {" \r\n", "", {}},
      {"visible", "visible", {}},
      {"memory\r\n", "memory", {}},
      {"  send\t16  0x10 -1\r\n", "send", {"16", "0x10", "-1"}},
  };
  for (const Case& c : cases) {
    // The rows share the same expectations, so the trace tells which text failed.
    SCOPED_TRACE(c.text);
    ProbeRequest request = ParseProbeRequest(c.text);
    EXPECT_EQ(request.command, c.command);
    EXPECT_EQ(request.arguments, c.arguments);
  }
}

TEST(ProbeNumber, ReadsDecimalHexAndSignAndRejectsTheRest) {
  // The long decimals sit on both sides of the signed range: the minimum's magnitude is accepted
  // only with its minus sign. Sixteen F digits fit 64 unsigned bits but must be refused, not
  // wrapped to -1.
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", true, 0},
      {"16", true, 16},
      {"0x1D", true, 29},
      {"-0x10", true, -16},
      {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
      {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", false, 0},
      {"0xFFFFFFFFFFFFFFFF", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"0x", false, 0},
      {"12a", false, 0},
      {"0x1g", false, 0},
      {"+1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 0;
    EXPECT_EQ(ParseProbeNumber(c.text, &value), c.ok);
    // A refused text yields no number, so the value column of those rows is only a filler.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The last row's current value, 5 * 2^30 = 5368709120, lies above 2^32, so a cut to 32 bits would
// show.
TEST(ProbeMemory, FormatsCurrentAndPeakBytesBeyond32Bits) {
  struct Case {
    uint64_t current;
    uint64_t peak;
    const char* text;
  } cases[] = {
      {0, 0, "0 0"},
      {4096, 1 << 20, "4096 1048576"},
      {uint64_t{5} << 30, std::numeric_limits<uint64_t>::max(), "5368709120 18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatProbeMemory(c.current, c.peak), c.text);
  }
}

}  // namespace
}  // namespace keldan::embedding
