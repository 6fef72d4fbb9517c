// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// flutter::BinaryMessenger over the engine's C messenger.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_IMPL_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_IMPL_H_

#include <flutter_messenger.h>

#include <map>
#include <memory>
#include <string>

#include "base/scoped_resource.h"
#include "flutter/binary_messenger.h"

namespace flutter {

// One reference to the engine's messenger (FlutterDesktopMessengerAddRef),
// released when its owner goes.
struct MessengerReferenceTraits {
  using Type = FlutterDesktopMessengerRef;
  static FlutterDesktopMessengerRef Invalid() { return nullptr; }
  static bool IsValid(FlutterDesktopMessengerRef messenger) { return messenger != nullptr; }
  static void Close(FlutterDesktopMessengerRef messenger) {
    FlutterDesktopMessengerRelease(messenger);
  }
};
using MessengerReference = keldan::ScopedResource<MessengerReferenceTraits>;

// Holds a reference to the engine messenger, so it may outlive the engine:
// it then sends nothing. Handlers run on the engine's platform thread; each
// gets a reply function that may be called from any thread, and that sends
// only the first reply.
class BinaryMessengerImpl : public BinaryMessenger {
 public:
  explicit BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger);
  ~BinaryMessengerImpl() override;
  BinaryMessengerImpl(const BinaryMessengerImpl&) = delete;
  BinaryMessengerImpl& operator=(const BinaryMessengerImpl&) = delete;

  void Send(const std::string& channel, const uint8_t* message, size_t message_size,
            BinaryReply reply = nullptr) const override;
  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

 private:
  MessengerReference messenger_;
  // The handlers the engine holds pointers to, by channel.
  std::map<std::string, std::unique_ptr<BinaryMessageHandler>> handlers_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_IMPL_H_
