// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "flutter/binary_messenger_impl.h"

#include <atomic>
#include <iostream>
#include <utility>

namespace flutter {
namespace {

// Holds the messenger's lock for a scope: while it is held, the engine cannot
// go away under the holder.
class MessengerLock {
 public:
  explicit MessengerLock(FlutterDesktopMessengerRef messenger) : messenger_(messenger) {
    FlutterDesktopMessengerLock(messenger_);
  }
  ~MessengerLock() { FlutterDesktopMessengerUnlock(messenger_); }
  MessengerLock(const MessengerLock&) = delete;
  MessengerLock& operator=(const MessengerLock&) = delete;

 private:
  FlutterDesktopMessengerRef messenger_;
};

// One incoming message's right to answer. Shared by every copy of its reply
// function; keeps the messenger alive while a copy exists.
class PendingResponse {
 public:
  PendingResponse(FlutterDesktopMessengerRef messenger,
                  const FlutterDesktopMessageResponseHandle* handle)
      : messenger_(FlutterDesktopMessengerAddRef(messenger)), handle_(handle) {}
  PendingResponse(const PendingResponse&) = delete;
  PendingResponse& operator=(const PendingResponse&) = delete;

  void Send(const uint8_t* reply, size_t reply_size) {
    if (sent_.exchange(true)) {
      std::cerr << "Error: Response can be set only once. Ignoring duplicate response."
                << std::endl;
      return;
    }
    // Under the lock the engine cannot go away between the check and the send.
    const MessengerLock lock(messenger_.get());
    if (FlutterDesktopMessengerIsAvailable(messenger_.get())) {
      FlutterDesktopMessengerSendResponse(messenger_.get(), handle_, reply, reply_size);
    }
  }

 private:
  MessengerReference messenger_;
  const FlutterDesktopMessageResponseHandle* handle_;
  std::atomic<bool> sent_{false};
};

void ForwardMessage(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                    void* user_data) {
  // A copy: the handler may replace itself while it runs.
  BinaryMessageHandler handler = *static_cast<BinaryMessageHandler*>(user_data);
  auto response = std::make_shared<PendingResponse>(messenger, message->response_handle);
  BinaryReply reply = [response](const uint8_t* data, size_t size) { response->Send(data, size); };
  handler(message->message, message->message_size, std::move(reply));
}

void ForwardReply(const uint8_t* data, size_t data_size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, data_size);
}

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger)
    : messenger_(FlutterDesktopMessengerAddRef(core_messenger)) {}

BinaryMessengerImpl::~BinaryMessengerImpl() = default;

void BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t message_size, BinaryReply reply) const {
  if (!reply) {
    FlutterDesktopMessengerSend(messenger_.get(), channel.c_str(), message, message_size);
    return;
  }
  auto owned = std::make_unique<BinaryReply>(std::move(reply));
  if (FlutterDesktopMessengerSendWithReply(messenger_.get(), channel.c_str(), message, message_size,
                                           &ForwardReply, owned.get())) {
    owned.release();  // ForwardReply frees it
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
  if (!handler) {
    FlutterDesktopMessengerSetCallback(messenger_.get(), channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  auto owned = std::make_unique<BinaryMessageHandler>(std::move(handler));
  FlutterDesktopMessengerSetCallback(messenger_.get(), channel.c_str(), &ForwardMessage,
                                     owned.get());
  handlers_[channel] = std::move(owned);
}

}  // namespace flutter
