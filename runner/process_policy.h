// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The entry point's decisions, kept free of operating-system calls: whether
// the process opens a console of its own, and which messages that come out of
// the thread's message queue the main loop dispatches.
#ifndef RUNNER_PROCESS_POLICY_H_
#define RUNNER_PROCESS_POLICY_H_

#include <cstdint>

namespace keldan::runner {

// WM_DPICHANGED.
inline constexpr uint32_t kDpiChangedMessage = 0x02E0;

// A process that found no parent console to attach to opens one of its own
// only under a debugger; attached to a parent console it keeps that one.
inline bool NeedsDebugConsole(bool attached_to_parent_console, bool debugger_present) {
  return !attached_to_parent_console && debugger_present;
}

// Whether the main loop dispatches a message taken from the queue. The system
// sends WM_DPICHANGED, with a pointer to its suggested rectangle, and never
// posts it: one found in the queue was posted by another program, and its
// pointer means nothing in this process, so it is dropped.
inline bool ShouldDispatchQueuedMessage(uint32_t message) { return message != kDpiChangedMessage; }

}  // namespace keldan::runner

#endif  // RUNNER_PROCESS_POLICY_H_
