// The bridge's records, their codec extension (type codes 129 and 130) and the
// reply envelopes that every bridge call answers with. Pure code: no system calls.
#ifndef FIREBASE_CORE_MESSAGES_H_
#define FIREBASE_CORE_MESSAGES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_codec_serializer.h"
#include "flutter/standard_message_codec.h"

namespace firebase_core_windows {

// The Firebase options of one app. The first four fields are required; an
// absent optional field is distinct from an empty text.
struct CoreFirebaseOptions {
  std::string api_key;
  std::string app_id;
  std::string messaging_sender_id;
  std::string project_id;
  std::optional<std::string> option_4;  // accepted and not used
  std::optional<std::string> database_url;
  std::optional<std::string> storage_bucket;
  std::optional<std::string> option_7;  // accepted and not used
  std::optional<std::string> tracking_id;
  std::optional<std::string> option_9;  // options 9 to 13: accepted and not used
  std::optional<std::string> option_10;
  std::optional<std::string> option_11;
  std::optional<std::string> option_12;
  std::optional<std::string> option_13;

  // The 14-element field list; an absent field gives null.
  flutter::EncodableList ToFieldList() const;

  // The record held by a field list. Throws flutter::CodecError with "bad
  // variant access" when an element has the wrong kind, or "invalid vector
  // subscript" when the list is too short. Elements after the 14th are ignored.
  static CoreFirebaseOptions FromFieldList(const flutter::EncodableList& list);
  // The same checks; the texts are moved out of list instead of copied.
  static CoreFirebaseOptions FromFieldList(flutter::EncodableList&& list);

  friend bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b);
  friend bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b);
  friend bool operator!=(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
    return !(a == b);
  }
};

// The description of one live Firebase app. It holds its options record by
// value: a copy of the response copies the record.
struct CoreInitializeResponse {
  std::string name;
  CoreFirebaseOptions options;
  std::optional<bool> app_flag;  // the native side always sends it absent
  flutter::EncodableMap extras;  // the native side always sends it empty

  // The 4-element field list; the options travel as a custom value.
  flutter::EncodableList ToFieldList() const;

  // The record held by a field list. Throws flutter::CodecError with "bad
  // variant access" when an element has the wrong kind, "Bad any_cast" when
  // element 1 holds a custom value other than CoreFirebaseOptions, or "invalid
  // vector subscript" when the list is too short. Elements after the 4th are
  // ignored.
  static CoreInitializeResponse FromFieldList(const flutter::EncodableList& list);
  // The same checks; the name, options and extras are moved out of list
  // instead of copied.
  static CoreInitializeResponse FromFieldList(flutter::EncodableList&& list);

  friend bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b);
  friend bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b);
  friend bool operator!=(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
    return !(a == b);
  }
};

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

// The standard serializer extended by the bridge's two records: a custom value
// holding CoreFirebaseOptions is written as 129 and its field list, one holding
// CoreInitializeResponse as 130 and its field list. The fields are written
// straight from the record, giving the bytes that its ToFieldList() list gives
// without building that list. Holds no state.
class PigeonInternalCodecSerializer : public flutter::StandardCodecSerializer {
 public:
  PigeonInternalCodecSerializer() = default;
  ~PigeonInternalCodecSerializer() override = default;

  // The process-wide instance, created on first use (thread-safe).
  static const PigeonInternalCodecSerializer& GetInstance();

  void WriteValue(const flutter::EncodableValue& value,
                  flutter::ByteStreamWriter* stream) const override;

  // For 129 and 130 reads one whole value, which must be a list, and builds the
  // record from it; throws flutter::CodecError when the body cannot be read,
  // which makes the whole message undecodable. The elements go straight into
  // the record, accepted and refused exactly as FromFieldList() would accept
  // and refuse the list, without building that list.
  flutter::EncodableValue ReadValueOfType(uint8_t type,
                                          flutter::ByteStreamReader* stream) const override;
};

// The one codec shared by all the bridge's channels, over the instance above.
const flutter::StandardMessageCodec& BridgeCodec();

// Reply envelopes. Success: the one-element list holding the result (null for
// calls without one).
flutter::EncodableValue WrapResult(flutter::EncodableValue result);
// Error: the list code, message, details.
flutter::EncodableValue WrapError(const FlutterError& error);
// Error from a failure's text: the list text, "Error", null.
flutter::EncodableValue WrapError(std::string_view text);

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_MESSAGES_H_
