// Field lists of the bridge's records, the codec extension that carries them,
// and the reply envelopes.
#include "messages.h"

#include <any>
#include <cstdint>
#include <tuple>
#include <utility>

#include "record_codec.h"

namespace firebase_core_windows {

namespace {

using flutter::CodecError;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using record_codec::kCoreFirebaseOptionsType;
using record_codec::kCoreInitializeResponseType;
using record_codec::kInvalidSubscript;
using record_codec::kOptionsFieldCount;
using record_codec::kResponseFieldCount;

// Element index of list; never reads beyond its end.
const EncodableValue& At(const EncodableList& list, size_t index) {
  if (index >= list.size()) throw CodecError(kInvalidSubscript);
  return list[index];
}

EncodableValue TextOrNull(const std::optional<std::string>& text) {
  return text ? EncodableValue(*text) : EncodableValue();
}

// A copy of a field of a list the caller keeps, or the field itself moved out
// of a list the caller gives up.
template <typename T>
T CopyOrMove(const T& field) {
  return field;
}
template <typename T>
T CopyOrMove(T& field) {
  return std::move(field);
}

// Null leaves the field absent, a string sets it; anything else rejects the list.
template <typename Value>
std::optional<std::string> OptionalText(Value& value) {
  if (value.IsNull()) return std::nullopt;
  flutter::GetAs<std::string>(value);
  return CopyOrMove(std::get<std::string>(value));
}

// FromFieldList over a const list (fields copied) or a list given up (moved).
template <typename List>
CoreFirebaseOptions OptionsFromList(List& list) {
  // The four required texts are all checked, last first, before any is taken.
  for (size_t index : {3, 2, 1, 0}) {
    flutter::GetAs<std::string>(At(list, index));
  }
  CoreFirebaseOptions options;
  options.api_key = CopyOrMove(std::get<std::string>(list[0]));
  options.app_id = CopyOrMove(std::get<std::string>(list[1]));
  options.messaging_sender_id = CopyOrMove(std::get<std::string>(list[2]));
  options.project_id = CopyOrMove(std::get<std::string>(list[3]));
  std::optional<std::string>* optional_fields[] = {
      &options.option_4,  &options.database_url, &options.storage_bucket, &options.option_7,
      &options.tracking_id, &options.option_9,   &options.option_10,      &options.option_11,
      &options.option_12, &options.option_13};
  size_t index = 4;
  for (std::optional<std::string>* field : optional_fields) {
    At(list, index);  // throws for a list too short
    *field = OptionalText(list[index]);
    ++index;
  }
  return options;
}

template <typename List>
CoreInitializeResponse ResponseFromList(List& list) {
  // The map and the options record are checked first, then the name, then the flag.
  flutter::GetAs<EncodableMap>(At(list, 3));
  flutter::GetAs<CustomEncodableValue>(At(list, 1)).template Get<CoreFirebaseOptions>();
  CoreInitializeResponse response;
  flutter::GetAs<std::string>(At(list, 0));
  response.name = CopyOrMove(std::get<std::string>(list[0]));
  const EncodableValue& flag = At(list, 2);
  if (!flag.IsNull()) response.app_flag = flutter::GetAs<bool>(flag);
  auto& custom = std::get<CustomEncodableValue>(list[1]);
  response.options = CopyOrMove(*custom.template TryGet<CoreFirebaseOptions>());
  response.extras = CopyOrMove(std::get<EncodableMap>(list[3]));
  return response;
}

auto Fields(const CoreFirebaseOptions& o) {
  return std::tie(o.api_key, o.app_id, o.messaging_sender_id, o.project_id, o.option_4,
                  o.database_url, o.storage_bucket, o.option_7, o.tracking_id, o.option_9,
                  o.option_10, o.option_11, o.option_12, o.option_13);
}

auto Fields(const CoreInitializeResponse& r) {
  return std::tie(r.name, r.options, r.app_flag, r.extras);
}

}  // namespace

EncodableList CoreFirebaseOptions::ToFieldList() const {
  EncodableList list;
  list.reserve(kOptionsFieldCount);
  list.emplace_back(api_key);
  list.emplace_back(app_id);
  list.emplace_back(messaging_sender_id);
  list.emplace_back(project_id);
  for (const std::optional<std::string>* field :
       {&option_4, &database_url, &storage_bucket, &option_7, &tracking_id, &option_9,
        &option_10, &option_11, &option_12, &option_13}) {
    list.push_back(TextOrNull(*field));
  }
  return list;
}

CoreFirebaseOptions CoreFirebaseOptions::FromFieldList(const EncodableList& list) {
  return OptionsFromList(list);
}

CoreFirebaseOptions CoreFirebaseOptions::FromFieldList(EncodableList&& list) {
  return OptionsFromList(list);
}

bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return Fields(a) == Fields(b);
}

bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return Fields(a) < Fields(b);
}

EncodableList CoreInitializeResponse::ToFieldList() const {
  EncodableList list;
  list.reserve(kResponseFieldCount);
  list.emplace_back(name);
  list.emplace_back(CustomEncodableValue(options));
  list.push_back(app_flag ? EncodableValue(*app_flag) : EncodableValue());
  list.emplace_back(extras);
  return list;
}

CoreInitializeResponse CoreInitializeResponse::FromFieldList(const EncodableList& list) {
  return ResponseFromList(list);
}

CoreInitializeResponse CoreInitializeResponse::FromFieldList(EncodableList&& list) {
  return ResponseFromList(list);
}

bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return Fields(a) == Fields(b);
}

bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return Fields(a) < Fields(b);
}

const PigeonInternalCodecSerializer& PigeonInternalCodecSerializer::GetInstance() {
  static const PigeonInternalCodecSerializer instance;
  return instance;
}

void PigeonInternalCodecSerializer::WriteValue(const EncodableValue& value,
                                               flutter::ByteStreamWriter* stream) const {
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    // any_cast recognises its own type by the holder's handler without a
    // call; the response comes first, as the largest messages list responses.
    if (const auto* response = std::any_cast<CoreInitializeResponse>(&custom->value())) {
      record_codec::WriteRecord(*this, *response, stream);
      return;
    }
    if (const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value())) {
      record_codec::WriteRecord(*this, *options, stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  switch (type) {
    // The bodies are read through this serializer again, so records nested
    // in them are read too, and their nesting is counted.
    case kCoreFirebaseOptionsType:
      return record_codec::ReadOptionsValue(*this, stream);
    case kCoreInitializeResponseType:
      return record_codec::ReadResponseValue(*this, stream);
    default:
      return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  }
}

const flutter::StandardMessageCodec& BridgeCodec() {
  // Looked up once: GetInstance takes a lock and searches its table.
  static const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance(&PigeonInternalCodecSerializer::GetInstance());
  return codec;
}

EncodableValue WrapResult(EncodableValue result) {
  EncodableList envelope;
  envelope.reserve(1);
  envelope.push_back(std::move(result));
  return EncodableValue(std::move(envelope));
}

EncodableValue WrapError(const FlutterError& error) {
  return EncodableValue(
      EncodableList{EncodableValue(error.code), EncodableValue(error.message), error.details});
}

EncodableValue WrapError(std::string_view text) {
  return EncodableValue(
      EncodableList{EncodableValue(std::string(text)), EncodableValue("Error"), EncodableValue()});
}

}  // namespace firebase_core_windows
