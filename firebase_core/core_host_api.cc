// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_core/core_host_api.h"

#include <exception>
#include <string_view>
#include <utility>

#include "firebase_core/operations.h"
#include "flutter/basic_message_channel.h"

namespace firebase_core_windows {

namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;

constexpr char kAppNameNull[] = "app_name_arg unexpectedly null.";
constexpr char kEnabledNull[] = "enabled_arg unexpectedly null.";
constexpr char kRequestNull[] = "initialize_app_request_arg unexpectedly null.";
constexpr char kUnknownFailure[] = "Unknown failure while handling the request.";

using Reply = flutter::MessageReply<EncodableValue>;
using RequestHandler = std::function<void(const EncodableValue& message, const Reply& reply)>;

// A failed argument check; its text becomes the error envelope.
class RequestError : public std::exception {
 public:
  explicit RequestError(const char* text) : text_(text) {}
  const char* what() const noexcept override { return text_; }

 private:
  const char* text_;
};

// The checks of the request handler, each in the order the arguments are read.
const EncodableList& ArgumentList(const EncodableValue& message) {
  const auto* list = std::get_if<EncodableList>(&message);
  if (list == nullptr) throw RequestError(flutter::kBadVariantAccess);
  return *list;
}

const EncodableValue& Argument(const EncodableList& arguments, size_t index) {
  if (index >= arguments.size()) throw RequestError(flutter::kInvalidSubscript);
  return arguments[index];
}

const std::string& AppNameArgument(const EncodableList& arguments) {
  const EncodableValue& value = Argument(arguments, 0);
  if (value.IsNull()) throw RequestError(kAppNameNull);
  const auto* name = std::get_if<std::string>(&value);
  if (name == nullptr) throw RequestError(flutter::kBadVariantAccess);
  return *name;
}

bool EnabledArgument(const EncodableList& arguments) {
  const EncodableValue& value = Argument(arguments, 1);
  if (value.IsNull()) throw RequestError(kEnabledNull);
  const auto* enabled = std::get_if<bool>(&value);
  if (enabled == nullptr) throw RequestError(flutter::kBadVariantAccess);
  return *enabled;
}

const CoreFirebaseOptions& InitializeAppRequestArgument(const EncodableList& arguments) {
  const EncodableValue& value = Argument(arguments, 1);
  if (value.IsNull()) throw RequestError(kRequestNull);
  const auto* custom = std::get_if<CustomEncodableValue>(&value);
  if (custom == nullptr) throw RequestError(flutter::kBadVariantAccess);
  const auto* options = custom->TryGet<CoreFirebaseOptions>();
  if (options == nullptr) throw RequestError(flutter::kBadAnyCast);
  return *options;
}

// Binds one channel. Every request runs inside a guard: a failure raised by the
// checks or by the operation is answered with the error envelope of its text.
void Bind(flutter::BinaryMessenger* messenger, const std::string& name, RequestHandler handler) {
  flutter::BasicMessageChannel<EncodableValue> channel(messenger, name, &BridgeCodec());
  if (!handler) {
    channel.SetMessageHandler(nullptr);
    return;
  }
  channel.SetMessageHandler(
      [handler = std::move(handler)](const EncodableValue& message, const Reply& reply) {
        try {
          handler(message, reply);
        } catch (const std::exception& failure) {
          reply(WrapError(std::string_view(failure.what())));
        } catch (...) {
          reply(WrapError(std::string_view(kUnknownFailure)));
        }
      });
}

// The result callback of a call without a result value.
std::function<void(std::optional<FlutterError>)> VoidResult(const Reply& reply) {
  return [reply](std::optional<FlutterError> error) {
    reply(error ? WrapError(*error) : WrapResult(EncodableValue()));
  };
}

// The result callback of a call with a result value of type T. The callback
// owns its outcome, so the result is moved into the reply rather than copied.
template <typename T>
std::function<void(ErrorOr<T>)> ValueResult(const Reply& reply, EncodableValue (*to_value)(T&&)) {
  return [reply, to_value](ErrorOr<T> outcome) {
    if (outcome.has_error()) {
      reply(WrapError(outcome.error()));
    } else {
      reply(WrapResult(to_value(std::move(outcome).value())));
    }
  };
}

template <typename Record>
EncodableValue RecordValue(Record&& record) {
  return EncodableValue(CustomEncodableValue(std::move(record)));
}

EncodableValue ListValue(EncodableList&& list) { return EncodableValue(std::move(list)); }

}  // namespace

std::string ChannelName(const std::string& base, const std::string& channel_suffix) {
  return channel_suffix.empty() ? base : base + "." + channel_suffix;
}

void FirebaseCoreHostApi::BindChannels(flutter::BinaryMessenger* messenger,
                                       FirebaseCoreHostApi* api,
                                       const std::string& channel_suffix) {
  RequestHandler initialize_app, initialize_core, options_from_resource;
  if (api != nullptr) {
    initialize_app = [api](const EncodableValue& message, const Reply& reply) {
      const EncodableList& arguments = ArgumentList(message);
      const std::string& app_name = AppNameArgument(arguments);
      const CoreFirebaseOptions& request = InitializeAppRequestArgument(arguments);
      api->initializeApp(app_name, request,
                         ValueResult<CoreInitializeResponse>(reply, &RecordValue));
    };
    initialize_core = [api](const EncodableValue&, const Reply& reply) {
      api->initializeCore(ValueResult<EncodableList>(reply, &ListValue));
    };
    options_from_resource = [api](const EncodableValue&, const Reply& reply) {
      api->optionsFromResource(ValueResult<CoreFirebaseOptions>(reply, &RecordValue));
    };
  }
  Bind(messenger, ChannelName(kInitializeApp.Channel(), channel_suffix), std::move(initialize_app));
  Bind(messenger, ChannelName(kInitializeCore.Channel(), channel_suffix),
       std::move(initialize_core));
  Bind(messenger, ChannelName(kOptionsFromResource.Channel(), channel_suffix),
       std::move(options_from_resource));
}

void FirebaseAppHostApi::BindChannels(flutter::BinaryMessenger* messenger, FirebaseAppHostApi* api,
                                      const std::string& channel_suffix) {
  RequestHandler data_collection, resource_management, delete_app;
  if (api != nullptr) {
    data_collection = [api](const EncodableValue& message, const Reply& reply) {
      const EncodableList& arguments = ArgumentList(message);
      const std::string& app_name = AppNameArgument(arguments);
      bool enabled = EnabledArgument(arguments);
      api->setAutomaticDataCollectionEnabled(app_name, enabled, VoidResult(reply));
    };
    resource_management = [api](const EncodableValue& message, const Reply& reply) {
      const EncodableList& arguments = ArgumentList(message);
      const std::string& app_name = AppNameArgument(arguments);
      bool enabled = EnabledArgument(arguments);
      api->setAutomaticResourceManagementEnabled(app_name, enabled, VoidResult(reply));
    };
    delete_app = [api](const EncodableValue& message, const Reply& reply) {
      const EncodableList& arguments = ArgumentList(message);
      api->Delete(AppNameArgument(arguments), VoidResult(reply));
    };
  }
  Bind(messenger, ChannelName(kSetAutomaticDataCollectionEnabled.Channel(), channel_suffix),
       std::move(data_collection));
  Bind(messenger, ChannelName(kSetAutomaticResourceManagementEnabled.Channel(), channel_suffix),
       std::move(resource_management));
  Bind(messenger, ChannelName(kDeleteApp.Channel(), channel_suffix), std::move(delete_app));
}

}  // namespace firebase_core_windows
