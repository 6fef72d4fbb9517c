// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The debugger's output channel (one string per call, no line end added).
#ifndef PLATFORM_FIREBASE_SDK_SRC_DEBUG_OUTPUT_H_
#define PLATFORM_FIREBASE_SDK_SRC_DEBUG_OUTPUT_H_

namespace firebase {

void WriteDebuggerOutput(const char* text);

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_SRC_DEBUG_OUTPUT_H_
