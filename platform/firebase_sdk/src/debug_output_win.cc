// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <windows.h>

#include "platform/firebase_sdk/src/debug_output.h"

namespace firebase {

void WriteDebuggerOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace firebase
