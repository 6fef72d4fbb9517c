// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The one way our own code reports a failure where no outside contract fixes
// the result: a Status is success or a failure with a message, and a
// StatusOr<T> is a value or such a failure. The message says what went wrong
// in words that a caller may show as they are. Pure.
#ifndef BASE_INCLUDE_BASE_STATUS_H_
#define BASE_INCLUDE_BASE_STATUS_H_

#include <optional>
#include <string>
#include <utility>

namespace keldan {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  // A failure; message says what went wrong.
  static Status Failure(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  // Empty on success.
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

// Shorthand for Status::Failure.
inline Status Failure(std::string message) { return Status::Failure(std::move(message)); }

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
