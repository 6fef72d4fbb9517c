// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The app module's log: printf-style messages with a level. Messages below the
// threshold (INFO) are dropped; the rest go, one at a time, to the log sink. The
// default sink writes "<PREFIX>: <text>\n" to standard output and the same
// without the line feed to the debugger output, and ends the process after an
// ASSERT-level message.
#ifndef PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LOG_H_
#define PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LOG_H_

#include <cstdarg>

namespace firebase {

enum LogLevel {
  kLogLevelVerbose = 0,
  kLogLevelDebug = 1,
  kLogLevelInfo = 2,
  kLogLevelWarning = 3,
  kLogLevelError = 4,
  kLogLevelAssert = 5,
};

// "VERBOSE: " ... "ASSERT: ": what the default sink writes before a message of
// that level; the empty text for a level outside the range.
const char* LogLevelPrefix(LogLevel level);

// Replaces the default sink; a null callback restores it. Meant for tests.
// The callback runs under the log lock with the formatted text. With
// all_levels, messages below the threshold reach the callback as well, so that
// a test can see the DEBUG-level texts; the threshold itself never changes.
typedef void (*LogCallback)(LogLevel level, const char* text, void* user_data);
void SetLogCallback(LogCallback callback, void* user_data, bool all_levels = false);

// The default sink, callable directly (for example by a test that checks it).
void DefaultLogSink(LogLevel level, const char* text);

// Formats and emits one message. The format must be a literal of our own;
// outside text goes in as an argument (%s, %c), where its control characters
// are shown escaped ("\n", "\r", "\t", "\x1b", "\u009b"), so that it can
// neither break a log line nor forge one.
void LogMessageV(LogLevel level, const char* format, va_list args);
void LogMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The logger an app owns. It writes to the same log as the functions above.
class Logger {
 public:
  void LogDebug(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void LogInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void LogWarning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void LogError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LOG_H_
