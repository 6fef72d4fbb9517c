// Field lists of the bridge's records, the codec extension that carries them,
// and the reply envelopes.
#include "messages.h"

#include <tuple>

namespace firebase_core_windows {

namespace {

using flutter::CodecError;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

constexpr uint8_t kCoreFirebaseOptionsType = 129;
constexpr uint8_t kCoreInitializeResponseType = 130;

constexpr size_t kOptionsFieldCount = 14;
constexpr size_t kResponseFieldCount = 4;

constexpr char kInvalidSubscript[] = "invalid vector subscript";

// Element index of list; never reads beyond its end.
const EncodableValue& At(const EncodableList& list, size_t index) {
  if (index >= list.size()) throw CodecError(kInvalidSubscript);
  return list[index];
}

EncodableValue TextOrNull(const std::optional<std::string>& text) {
  return text ? EncodableValue(*text) : EncodableValue();
}

// Null leaves the field absent, a string sets it; anything else rejects the list.
std::optional<std::string> OptionalText(const EncodableValue& value) {
  if (value.IsNull()) return std::nullopt;
  return flutter::GetAs<std::string>(value);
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
  // The four required texts are all checked, last first, before any is taken.
  for (size_t index : {3, 2, 1, 0}) {
    flutter::GetAs<std::string>(At(list, index));
  }
  CoreFirebaseOptions options;
  options.api_key = std::get<std::string>(list[0]);
  options.app_id = std::get<std::string>(list[1]);
  options.messaging_sender_id = std::get<std::string>(list[2]);
  options.project_id = std::get<std::string>(list[3]);
  std::optional<std::string>* optional_fields[] = {
      &options.option_4,  &options.database_url, &options.storage_bucket, &options.option_7,
      &options.tracking_id, &options.option_9,   &options.option_10,      &options.option_11,
      &options.option_12, &options.option_13};
  size_t index = 4;
  for (std::optional<std::string>* field : optional_fields) {
    *field = OptionalText(At(list, index++));
  }
  return options;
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
  // The map and the options record are checked first, then the name, then the flag.
  const EncodableMap& extras = flutter::GetAs<EncodableMap>(At(list, 3));
  const CoreFirebaseOptions& options =
      flutter::GetAs<CustomEncodableValue>(At(list, 1)).Get<CoreFirebaseOptions>();
  CoreInitializeResponse response;
  response.name = flutter::GetAs<std::string>(At(list, 0));
  const EncodableValue& flag = At(list, 2);
  if (!flag.IsNull()) response.app_flag = flutter::GetAs<bool>(flag);
  response.options = options;
  response.extras = extras;
  return response;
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
    if (const auto* options = custom->TryGet<CoreFirebaseOptions>()) {
      stream->WriteByte(kCoreFirebaseOptionsType);
      WriteValue(EncodableValue(options->ToFieldList()), stream);
      return;
    }
    if (const auto* response = custom->TryGet<CoreInitializeResponse>()) {
      stream->WriteByte(kCoreInitializeResponseType);
      WriteValue(EncodableValue(response->ToFieldList()), stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  switch (type) {
    case kCoreFirebaseOptionsType: {
      // ReadValue goes through this serializer again, so records nested in the
      // body are read too, and it counts the nesting.
      EncodableValue body = ReadValue(stream);
      return EncodableValue(
          CustomEncodableValue(CoreFirebaseOptions::FromFieldList(flutter::GetAs<EncodableList>(body))));
    }
    case kCoreInitializeResponseType: {
      EncodableValue body = ReadValue(stream);
      return EncodableValue(CustomEncodableValue(
          CoreInitializeResponse::FromFieldList(flutter::GetAs<EncodableList>(body))));
    }
    default:
      return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  }
}

const flutter::StandardMessageCodec& BridgeCodec() {
  return flutter::StandardMessageCodec::GetInstance(&PigeonInternalCodecSerializer::GetInstance());
}

EncodableValue WrapResult(EncodableValue result) {
  EncodableList envelope;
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
