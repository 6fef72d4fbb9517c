// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The one way our own code reports a failure where no outside contract fixes
// the result: a Status is success or a failure with a message, and a
// StatusOr<T> is a value or such a failure. The message says what went wrong
// in words that a caller may show as they are. A failure that callers act on
// by its kind also carries a code (and, when the system reported it, the
// system's error number). Pure.
#ifndef BASE_INCLUDE_BASE_STATUS_H_
#define BASE_INCLUDE_BASE_STATUS_H_

#include <optional>
#include <string>
#include <utility>

namespace keldan {

// The kind of a failure, for the callers that branch on it. Most failures have
// nothing more to say than their message and are kFailed.
enum class StatusCode {
  kOk,
  kFailed,
  // A file cannot be opened or made: missing, access denied, read-only, a name
  // the folder does not take.
  kUnavailable,
  // Another opener holds the file in a way that refuses the operation.
  kInUse,
  // The file is larger than the limit the caller gave.
  kTooLarge,
  // The file's size cannot be told.
  kSizeUnknown,
  // Fewer bytes than the file's size could be read: a read error, or a file
  // cut while it was read.
  kCut,
  // The file was opened, but the data could not be written (a full disk, an
  // I/O error).
  kWriteFailed,
};

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  // A failure of the kind code (never kOk); message says what went wrong, and
  // system_error is the system's own error number behind it (0: none).
  static Status Failure(StatusCode code, std::string message, unsigned long system_error = 0) {
    return Status(code == StatusCode::kOk ? StatusCode::kFailed : code, std::move(message),
                  system_error);
  }
  // A failure with nothing to branch on (kFailed).
  static Status Failure(std::string message) {
    return Failure(StatusCode::kFailed, std::move(message));
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  // Empty on success.
  const std::string& message() const { return message_; }
  // The system's error number (GetLastError, errno) behind the failure; 0 on
  // success and when there is none.
  unsigned long system_error() const { return system_error_; }

 private:
  Status(StatusCode code, std::string message, unsigned long system_error)
      : code_(code), message_(std::move(message)), system_error_(system_error) {}

  StatusCode code_ = StatusCode::kOk;
  std::string message_;
  unsigned long system_error_ = 0;
};

// Shorthands for Status::Failure.
inline Status Failure(std::string message) { return Status::Failure(std::move(message)); }
inline Status Failure(StatusCode code, std::string message, unsigned long system_error = 0) {
  return Status::Failure(code, std::move(message), system_error);
}

template <typename T>
class [[nodiscard]] StatusOr {
 public:
  // A value.
  StatusOr(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  // A failure. A successful status holds no value, so it is kept as a failure
  // that says so.
  StatusOr(Status status)  // NOLINT: implicit on purpose
      : status_(status.ok() ? Failure("no value") : std::move(status)) {}

  bool ok() const { return value_.has_value(); }
  // Success when there is a value.
  const Status& status() const { return status_; }

  // The value; only when ok().
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }

  // The value, or fallback on failure.
  T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
  T value_or(T fallback) && { return ok() ? std::move(*value_) : std::move(fallback); }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_STATUS_H_
