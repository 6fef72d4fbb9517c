// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test helper: records every log message emitted while it lives, instead of
// sending it to the default sink. With all_levels it also records the messages
// below the threshold (DEBUG and VERBOSE).
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_LOG_CAPTURE_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_LOG_CAPTURE_H_

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "firebase/log.h"

namespace keldan {
namespace test {

class LogCapture {
 public:
  typedef std::pair<firebase::LogLevel, std::string> Line;

  explicit LogCapture(bool all_levels = false) {
    firebase::SetLogCallback(&LogCapture::Record, this, all_levels);
  }
  ~LogCapture() { firebase::SetLogCallback(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

  // Only the texts, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const Line& line : lines()) result.push_back(line.second);
    return result;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  static void Record(firebase::LogLevel level, const char* text, void* self) {
    auto* capture = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> lock(capture->mutex_);
    capture->lines_.emplace_back(level, text);
  }

  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace test
}  // namespace keldan

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_LOG_CAPTURE_H_
