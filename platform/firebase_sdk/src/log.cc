// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/firebase_sdk/src/debug_output.h"
#include "platform/firebase_sdk/src/log_format.h"

namespace firebase {
namespace {

constexpr LogLevel kThreshold = kLogLevelInfo;

// Both locks are created on first use and never destroyed, so that worker
// threads may still log while the process exits.
std::recursive_mutex& LogMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

std::mutex& DebugOutputMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Guarded by LogMutex().
LogCallback g_callback = nullptr;
void* g_callback_data = nullptr;
bool g_callback_all_levels = false;

}  // namespace

void SetLogCallback(LogCallback callback, void* user_data, bool all_levels) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  g_callback = callback;
  g_callback_data = user_data;
  g_callback_all_levels = callback != nullptr && all_levels;
}

void DefaultLogSink(LogLevel level, const char* text) {
  std::printf("%s%s\n", LogLevelPrefix(level), text);
  // The log has no other place to tell that its own output failed.
  std::fflush(stdout);  // NOLINT(cert-err33-c)
  {
    std::lock_guard<std::mutex> lock(DebugOutputMutex());
    char buffer[kDebuggerBufferSize];
    FormatDebuggerLine(buffer, level, text);
    WriteDebuggerOutput(buffer);
  }
  if (level == kLogLevelAssert) std::abort();
}

void LogMessageV(LogLevel level, const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  if (level < kThreshold && !g_callback_all_levels) return;
  char buffer[kLogBufferSize];
  FormatLogText(buffer, format, args);
  if (g_callback != nullptr) {
    g_callback(level, buffer, g_callback_data);
  } else {
    DefaultLogSink(level, buffer);
  }
}

// The log's interface takes printf-style arguments (log.h), as the SDK's
// callers expect; each of these hands them to LogMessageV at once.
// NOLINTBEGIN(cert-dcl50-cpp): printf-style variadic functions by design.
void LogMessage(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessageV(level, format, args);
  va_end(args);
}

#define KELDAN_DEFINE_LOG_FUNCTION(name, level)      \
  void name(const char* format, ...) {               \
    va_list args;                                    \
    va_start(args, format);                          \
    LogMessageV(level, format, args);                \
    va_end(args);                                    \
  }                                                  \
  void Logger::name(const char* format, ...) const { \
    va_list args;                                    \
    va_start(args, format);                          \
    LogMessageV(level, format, args);                \
    va_end(args);                                    \
  }

KELDAN_DEFINE_LOG_FUNCTION(LogDebug, kLogLevelDebug)
KELDAN_DEFINE_LOG_FUNCTION(LogInfo, kLogLevelInfo)
KELDAN_DEFINE_LOG_FUNCTION(LogWarning, kLogLevelWarning)
KELDAN_DEFINE_LOG_FUNCTION(LogError, kLogLevelError)

#undef KELDAN_DEFINE_LOG_FUNCTION

void LogAssert(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessageV(kLogLevelAssert, format, args);
  va_end(args);
}
// NOLINTEND(cert-dcl50-cpp)

}  // namespace firebase
