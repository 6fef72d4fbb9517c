// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "runner/process_policy.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace keldan::runner {
namespace {

TEST(ConsoleRule, OwnConsoleOnlyUnderADebuggerWithoutAParentConsole) {
  struct Case {
    const char* label;
    bool attached;
    bool debugger;
    bool expected;
  };
  // The four combinations of the two flags; only the last, not attached but debugged, gives true.
  const Case cases[] = {
      {"parent console, no debugger", true, false, false},
      {"parent console, under a debugger", true, true, false},
      {"no parent console, no debugger", false, false, false},
      {"no parent console, under a debugger", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(NeedsDebugConsole(c.attached, c.debugger), c.expected);
  }
}

TEST(QueuedMessages, OnlyAPostedDpiChangeIsDropped) {
  struct Case {
    const char* label;
    uint32_t message;
    bool dispatched;
  };
  // The number is written out rather than taken from the header's constant, so a changed constant
  // fails the first row. 0x02E2 lies two above the dropped 0x02E0, so a rule that dropped a range
  // reaching that far would fail the second.
  const Case cases[] = {
      {"WM_DPICHANGED", 0x02E0, false},
      {"WM_DPICHANGED_BEFOREPARENT", 0x02E2, true},
      {"WM_DESTROY", 0x0002, true},
      {"WM_CLOSE", 0x0010, true},
      {"WM_DWMCOLORIZATIONCOLORCHANGED", 0x0320, true},
      {"WM_TIMER", 0x0113, true},
      {"WM_USER", 0x0400, true},
  };
  for (const Case& c : cases) {
    // The label is printed with a failure, and EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ShouldDispatchQueuedMessage(c.message), c.dispatched);
  }
}

}  // namespace
}  // namespace keldan::runner
