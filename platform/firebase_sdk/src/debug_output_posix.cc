// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/firebase_sdk/src/debug_output.h"

namespace firebase {

// Linux builds have no debugger output channel.
void WriteDebuggerOutput(const char*) {}

}  // namespace firebase
