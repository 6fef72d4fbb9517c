// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test helper: a binary messenger that keeps the handlers set on it and lets a
// test deliver bytes to a channel and read back every reply sent for them.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_FAKE_MESSENGER_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_FAKE_MESSENGER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flutter/binary_messenger.h"

namespace keldan {
namespace test {

class FakeMessenger : public flutter::BinaryMessenger {
 public:
  void Send(const std::string&, const uint8_t*, size_t, flutter::BinaryReply) const override {}

  void SetMessageHandler(const std::string& channel,
                         flutter::BinaryMessageHandler handler) override {
    bound_.push_back(channel);
    if (handler) {
      handlers_[channel] = std::move(handler);
    } else {
      handlers_.erase(channel);
    }
  }

  bool HasHandler(const std::string& channel) const { return handlers_.count(channel) != 0; }
  // Every channel name whose handler was set or removed, in order.
  const std::vector<std::string>& bound() const { return bound_; }

  // Delivers message on channel; gives every reply sent for it, in order.
  std::vector<std::vector<uint8_t>> Deliver(const std::string& channel,
                                            const std::vector<uint8_t>& message) {
    std::vector<std::vector<uint8_t>> replies;
    auto handler = handlers_.find(channel);
    if (handler == handlers_.end()) return replies;
    handler->second(message.data(), message.size(), [&replies](const uint8_t* reply, size_t size) {
      replies.emplace_back(reply, reply + size);
    });
    return replies;
  }

 private:
  std::map<std::string, flutter::BinaryMessageHandler> handlers_;
  std::vector<std::string> bound_;
};

}  // namespace test
}  // namespace keldan

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_FAKE_MESSENGER_H_
