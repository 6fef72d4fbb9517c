// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A named channel that carries values of type T, encoded by a message codec,
// over a binary messenger.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BASIC_MESSAGE_CHANNEL_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BASIC_MESSAGE_CHANNEL_H_

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flutter/binary_messenger.h"
#include "flutter/encodable_value.h"
#include "flutter/message_codec.h"

namespace flutter {

// Sends the reply to one message.
template <typename T>
using MessageReply = std::function<void(const T& reply)>;

// Handles one message; must call reply exactly once, now or later.
template <typename T>
using MessageHandler = std::function<void(const T& message, const MessageReply<T>& reply)>;

template <typename T = EncodableValue>
class BasicMessageChannel {
 public:
  // messenger and codec must outlive the channel and every handler it sets.
  BasicMessageChannel(BinaryMessenger* messenger, const std::string& name,
                      const MessageCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  ~BasicMessageChannel() = default;

  BasicMessageChannel(const BasicMessageChannel&) = delete;
  BasicMessageChannel& operator=(const BasicMessageChannel&) = delete;

  // Sends message; reply, when set, receives the peer's answer as bytes.
  void Send(const T& message, BinaryReply reply = nullptr) const {
    std::unique_ptr<std::vector<uint8_t>> bytes = codec_->EncodeMessage(message);
    if (bytes == nullptr) {
      messenger_->Send(name_, nullptr, 0, std::move(reply));
      return;
    }
    messenger_->Send(name_, bytes->data(), bytes->size(), std::move(reply));
  }

  // Sets the channel's handler, replacing any earlier one; a null handler
  // removes it. Each message is decoded first: when it cannot be, a line
  // "Unable to decode message on channel <name>" goes to standard error and the
  // message gets an empty reply without reaching the handler.
  void SetMessageHandler(const MessageHandler<T>& handler) const {
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    const MessageCodec<T>* codec = codec_;
    std::string name = name_;
    BinaryMessageHandler binary_handler =
        [handler, codec, name](const uint8_t* message, size_t message_size, BinaryReply reply) {
          std::unique_ptr<T> value = codec->DecodeMessage(message, message_size);
          if (value == nullptr) {
            std::cerr << "Unable to decode message on channel " << name << std::endl;
            reply(nullptr, 0);
            return;
          }
          MessageReply<T> send_reply = [codec, reply = std::move(reply)](const T& response) {
            std::unique_ptr<std::vector<uint8_t>> bytes = codec->EncodeMessage(response);
            if (bytes == nullptr) {
              reply(nullptr, 0);
              return;
            }
            reply(bytes->data(), bytes->size());
          };
          handler(*value, send_reply);
        };
    messenger_->SetMessageHandler(name_, std::move(binary_handler));
  }

 private:
  BinaryMessenger* messenger_;
  std::string name_;
  const MessageCodec<T>* codec_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BASIC_MESSAGE_CHANNEL_H_
