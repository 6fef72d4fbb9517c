// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The reply envelopes that every bridge call answers with, the error that
// travels in one, and the outcome of a call that becomes one. Pure code.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_ENVELOPES_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_ENVELOPES_H_

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// An error for the peer; it travels only inside an error envelope.
struct FlutterError {
  explicit FlutterError(std::string code_text, std::string message_text = std::string(),
                        flutter::EncodableValue details_value = flutter::EncodableValue())
      : code(std::move(code_text)),
        message(std::move(message_text)),
        details(std::move(details_value)) {}

  std::string code;
  std::string message;
  flutter::EncodableValue details;  // null when there are none
};

// The outcome of one call: a T or a FlutterError.
template <typename T>
class ErrorOr {
 public:
  ErrorOr(const T& value) : outcome_(value) {}
  ErrorOr(T&& value) : outcome_(std::move(value)) {}
  ErrorOr(const FlutterError& error) : outcome_(error) {}
  ErrorOr(FlutterError&& error) : outcome_(std::move(error)) {}

  bool has_error() const noexcept { return std::holds_alternative<FlutterError>(outcome_); }

  // The value; throws flutter::CodecError("bad variant access") on an error.
  const T& value() const& { return *Get<T>(); }
  // The value of an outcome the caller gives up, to be moved from rather than
  // copied (std::move(outcome).value()); throws as above.
  T&& value() && { return std::move(*Get<T>()); }
  // The error; throws flutter::CodecError("bad variant access") on a value.
  const FlutterError& error() const { return *Get<FlutterError>(); }

 private:
  template <typename U>
  const U* Get() const {
    const U* held = std::get_if<U>(&outcome_);
    if (held == nullptr) throw flutter::CodecError(flutter::kBadVariantAccess);
    return held;
  }
  template <typename U>
  U* Get() {
    U* held = std::get_if<U>(&outcome_);
    if (held == nullptr) throw flutter::CodecError(flutter::kBadVariantAccess);
    return held;
  }

  std::variant<T, FlutterError> outcome_;
};

// Success: the one-element list holding the result (null for calls without one).
flutter::EncodableValue WrapResult(flutter::EncodableValue result);
// Error: the list code, message, details.
flutter::EncodableValue WrapError(const FlutterError& error);
// Error from a failure's text: the list text, "Error", null.
flutter::EncodableValue WrapError(std::string_view text);

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_ENVELOPES_H_
