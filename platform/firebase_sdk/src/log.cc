#include "firebase/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "debug_output.h"

namespace firebase {
namespace {

constexpr LogLevel kThreshold = kLogLevelInfo;

const char* const kPrefixes[] = {"VERBOSE: ", "DEBUG: ", "INFO: ",
                                 "WARNING: ", "ERROR: ", "ASSERT: "};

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

LogCallback g_callback = nullptr;
void* g_callback_data = nullptr;

const char* Prefix(LogLevel level) {
  return level >= kLogLevelVerbose && level <= kLogLevelAssert ? kPrefixes[level] : "";
}

}  // namespace

void SetLogCallback(LogCallback callback, void* user_data) {
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  g_callback = callback;
  g_callback_data = user_data;
}

void DefaultLogSink(LogLevel level, const char* text) {
  std::printf("%s%s\n", Prefix(level), text);
  std::fflush(stdout);
  {
    std::lock_guard<std::mutex> lock(DebugOutputMutex());
    char buffer[1024];
    // One byte short of the buffer, so at most 1,022 characters are kept.
    std::snprintf(buffer, sizeof(buffer) - 1, "%s%s", Prefix(level), text);
    WriteDebuggerOutput(buffer);
  }
  if (level == kLogLevelAssert) std::abort();
}

void LogMessageV(LogLevel level, const char* format, va_list args) {
  if (level < kThreshold) return;
  std::lock_guard<std::recursive_mutex> lock(LogMutex());
  char buffer[512];
  // One byte short of the buffer, so longer messages keep 510 characters.
  std::vsnprintf(buffer, sizeof(buffer) - 1, format, args);
  if (g_callback != nullptr) {
    g_callback(level, buffer, g_callback_data);
  } else {
    DefaultLogSink(level, buffer);
  }
}

void LogMessage(LogLevel level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessageV(level, format, args);
  va_end(args);
}

#define KELDAN_DEFINE_LOG_FUNCTION(name, level) \
  void name(const char* format, ...) {          \
    va_list args;                               \
    va_start(args, format);                     \
    LogMessageV(level, format, args);           \
    va_end(args);                               \
  }                                             \
  void Logger::name(const char* format, ...) const { \
    va_list args;                               \
    va_start(args, format);                     \
    LogMessageV(level, format, args);           \
    va_end(args);                               \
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

}  // namespace firebase
