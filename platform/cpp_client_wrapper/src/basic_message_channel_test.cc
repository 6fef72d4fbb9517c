// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A message channel over a messenger that records handlers and replies: values
// reach the handler decoded, and undecodable bytes get one empty reply.
#include "flutter/basic_message_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "flutter/standard_message_codec.h"

namespace flutter {
namespace {

// Stands in for the messenger beneath a BasicMessageChannel, so that its coding and reply paths
// run without an engine. The channel under test registers its handler here, Deliver plays the
// incoming side and gathers the replies, and Send keeps the outgoing bytes. The tests then compare
// raw bytes with the standard encoding and look into sent and handlers directly.
class RecordingMessenger : public BinaryMessenger {
 public:
  void Send(const std::string& channel, const uint8_t* message, size_t message_size,
            BinaryReply /*reply*/) const override {
    sent.push_back({channel, std::vector<uint8_t>(message, message + message_size)});
  }

  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
    // An empty handler removes the entry instead of being stored, so counting a channel in the map
    // tells whether it is still handled.
    if (handler) {
      handlers[channel] = std::move(handler);
    } else {
      handlers.erase(channel);
    }
  }

  // Delivers a message and returns every reply it got, each as its bytes.
  std::vector<std::vector<uint8_t>> Deliver(const std::string& channel,
                                            const std::vector<uint8_t>& message) {
    std::vector<std::vector<uint8_t>> replies;
    // at() throws for a channel without a handler. The reply function refers to the local vector,
    // so a handler must answer before Deliver returns.
    handlers.at(channel)(message.data(), message.size(), [&](const uint8_t* reply, size_t size) {
      replies.emplace_back(reply, reply + size);
    });
    return replies;
  }

  // Mutable because Send is const in the interface yet has to record.
  mutable std::vector<std::pair<std::string, std::vector<uint8_t>>> sent;
  std::map<std::string, BinaryMessageHandler> handlers;
};

using Replies = std::vector<std::vector<uint8_t>>;

TEST(BasicMessageChannel, HandlerGetsDecodedValueAndRepliesEncoded) {
  RecordingMessenger messenger;
  BasicMessageChannel<> channel(&messenger, "echo", &StandardMessageCodec::GetInstance());
  channel.SetMessageHandler(
      [](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
        reply(EncodableValue(EncodableList{message}));
      });
  // The message is a string of length 1, "a". The reply puts a list tag and the count 1 in front
  // of the same three bytes.
  EXPECT_EQ(messenger.Deliver("echo", {0x07, 0x01, 0x61}),
            (Replies{{0x0C, 0x01, 0x07, 0x01, 0x61}}));
  // An empty message is null.
  EXPECT_EQ(messenger.Deliver("echo", {}), (Replies{{0x0C, 0x01, 0x00}}));

  channel.Send(EncodableValue(true));
  ASSERT_EQ(messenger.sent.size(), 1u);
  EXPECT_EQ(messenger.sent[0].second, std::vector<uint8_t>{0x01});

  channel.SetMessageHandler(nullptr);
  EXPECT_EQ(messenger.handlers.count("echo"), 0u);
}

TEST(BasicMessageChannel, UndecodableMessageGetsOneEmptyReplyAndALine) {
  RecordingMessenger messenger;
  BasicMessageChannel<> channel(&messenger, "some.channel", &StandardMessageCodec::GetInstance());
  int calls = 0;
  channel.SetMessageHandler([&](const EncodableValue&, const MessageReply<EncodableValue>& reply) {
    ++calls;
    reply(EncodableValue());
  });
  testing::internal::CaptureStderr();
  // The string claims nine bytes but only one follows, so decoding fails before the handler can be
  // called.
  Replies replies = messenger.Deliver("some.channel", {0x07, 0x09, 0x61});
  std::string diagnostics = testing::internal::GetCapturedStderr();
  diagnostics.erase(std::remove(diagnostics.begin(), diagnostics.end(), '\r'), diagnostics.end());
  // One reply without bytes, which differs from no reply at all.
  EXPECT_EQ(replies, (Replies{{}}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(diagnostics, "Unable to decode message on channel some.channel\n");
}

}  // namespace
}  // namespace flutter
