// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The pieces of a log line, kept apart from the output channels so that the
// cuts at 510 and 1,022 characters can be checked.
#ifndef PLATFORM_FIREBASE_SDK_SRC_LOG_FORMAT_H_
#define PLATFORM_FIREBASE_SDK_SRC_LOG_FORMAT_H_

#include <cstdarg>
#include <cstddef>

#include "firebase/log.h"

namespace firebase {

constexpr size_t kLogBufferSize = 512;
constexpr size_t kDebuggerBufferSize = 1024;

// Formats one message into buffer as printf would, except that the control
// characters of %s and %c arguments are shown escaped (also a C1 control that
// two of them make where they meet); the program's own format text is kept as
// written. A longer message keeps its first 510
// characters, escapes counted as shown. A conversion this log does not know
// (such as %ls) ends the message there.
void FormatLogText(char (&buffer)[kLogBufferSize], const char* format, va_list args);

// Prefix and text without a line end; a longer line keeps its first 1,022
// characters.
void FormatDebuggerLine(char (&buffer)[kDebuggerBufferSize], LogLevel level, const char* text);

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_SRC_LOG_FORMAT_H_
