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

constexpr char kUnknownFailure[] = "Unknown failure while handling the request.";

using Reply = flutter::MessageReply<EncodableValue>;

// A failed argument check; its text becomes the error envelope.
class RequestError : public std::exception {
 public:
  explicit RequestError(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// The arguments of one request, by what they hold (an operation has at most
// one of each kind).
struct RequestArguments {
  const std::string* text = nullptr;
  bool flag = false;
  const CoreFirebaseOptions* options = nullptr;
};

// Reads the arguments that operation's request carries (operations.h) from
// message, checking each in order: the message must be a list, and each
// argument must be there, not null, and of its kind.
RequestArguments ReadArguments(const Operation& operation, const EncodableValue& message) {
  RequestArguments read;
  const ArgumentList arguments = ArgumentsOf(operation.arguments);
  if (arguments.count == 0) return read;  // the message is not looked at
  const auto* list = std::get_if<EncodableList>(&message);
  if (list == nullptr) throw RequestError(flutter::kBadVariantAccess);
  size_t index = 0;
  for (const OperationArgument& argument : arguments) {
    if (index >= list->size()) throw RequestError(flutter::kInvalidSubscript);
    const EncodableValue& value = (*list)[index++];
    if (value.IsNull()) throw RequestError(std::string(argument.name) + "_arg unexpectedly null.");
    switch (argument.kind) {
      case ArgumentKind::kText:
        read.text = std::get_if<std::string>(&value);
        if (read.text == nullptr) throw RequestError(flutter::kBadVariantAccess);
        break;
      case ArgumentKind::kFlag: {
        const auto* flag = std::get_if<bool>(&value);
        if (flag == nullptr) throw RequestError(flutter::kBadVariantAccess);
        read.flag = *flag;
        break;
      }
      case ArgumentKind::kOptions: {
        const auto* custom = std::get_if<CustomEncodableValue>(&value);
        if (custom == nullptr) throw RequestError(flutter::kBadVariantAccess);
        read.options = custom->TryGet<CoreFirebaseOptions>();
        if (read.options == nullptr) throw RequestError(flutter::kBadAnyCast);
        break;
      }
    }
  }
  return read;
}

// What serves one operation: its arguments read, and the reply function.
using OperationHandler = std::function<void(const RequestArguments& arguments, const Reply& reply)>;

// Binds the channel of operation (with the suffix). Every request runs inside
// a guard: a failure raised by the argument checks or by the operation is
// answered with the error envelope of its text. A null handler removes the
// channel's handler.
void Bind(flutter::BinaryMessenger* messenger, const Operation& operation,
          const std::string& channel_suffix, OperationHandler handler) {
  flutter::BasicMessageChannel<EncodableValue> channel(
      messenger, ChannelName(operation.Channel(), channel_suffix), &BridgeCodec());
  if (!handler) {
    channel.SetMessageHandler(nullptr);
    return;
  }
  channel.SetMessageHandler([&operation, handler = std::move(handler)](
                                const EncodableValue& message, const Reply& reply) {
    try {
      handler(ReadArguments(operation, message), reply);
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
  return EncodableValue(CustomEncodableValue(std::forward<Record>(record)));
}

EncodableValue ListValue(EncodableList&& list) { return EncodableValue(std::move(list)); }

}  // namespace

std::string ChannelName(const std::string& base, const std::string& channel_suffix) {
  return channel_suffix.empty() ? base : base + "." + channel_suffix;
}

void FirebaseCoreHostApi::BindChannels(flutter::BinaryMessenger* messenger,
                                       FirebaseCoreHostApi* api,
                                       const std::string& channel_suffix) {
  OperationHandler initialize_app, initialize_core, options_from_resource;
  if (api != nullptr) {
    initialize_app = [api](const RequestArguments& arguments, const Reply& reply) {
      api->initializeApp(*arguments.text, *arguments.options,
                         ValueResult<CoreInitializeResponse>(reply, &RecordValue));
    };
    initialize_core = [api](const RequestArguments&, const Reply& reply) {
      api->initializeCore(ValueResult<EncodableList>(reply, &ListValue));
    };
    options_from_resource = [api](const RequestArguments&, const Reply& reply) {
      api->optionsFromResource(ValueResult<CoreFirebaseOptions>(reply, &RecordValue));
    };
  }
  Bind(messenger, kInitializeApp, channel_suffix, std::move(initialize_app));
  Bind(messenger, kInitializeCore, channel_suffix, std::move(initialize_core));
  Bind(messenger, kOptionsFromResource, channel_suffix, std::move(options_from_resource));
}

void FirebaseAppHostApi::BindChannels(flutter::BinaryMessenger* messenger, FirebaseAppHostApi* api,
                                      const std::string& channel_suffix) {
  OperationHandler data_collection, resource_management, delete_app;
  if (api != nullptr) {
    data_collection = [api](const RequestArguments& arguments, const Reply& reply) {
      api->setAutomaticDataCollectionEnabled(*arguments.text, arguments.flag, VoidResult(reply));
    };
    resource_management = [api](const RequestArguments& arguments, const Reply& reply) {
      api->setAutomaticResourceManagementEnabled(*arguments.text, arguments.flag,
                                                 VoidResult(reply));
    };
    delete_app = [api](const RequestArguments& arguments, const Reply& reply) {
      api->Delete(*arguments.text, VoidResult(reply));
    };
  }
  Bind(messenger, kSetAutomaticDataCollectionEnabled, channel_suffix, std::move(data_collection));
  Bind(messenger, kSetAutomaticResourceManagementEnabled, channel_suffix,
       std::move(resource_management));
  Bind(messenger, kDeleteApp, channel_suffix, std::move(delete_app));
}

}  // namespace firebase_core_windows
