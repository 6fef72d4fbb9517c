// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Blocking request/reply for the stand-in applications.
#include "platform/apps/common/app_messenger.h"

#include <memory>

#include "platform/apps/common/reply_slot.h"

namespace keldan::apps {
namespace {

// The reply of one request is shared by the waiting thread and the reply
// callback; whichever lets go last frees it.
void OnReply(const uint8_t* data, size_t size, void* user_data) {
  std::unique_ptr<std::shared_ptr<ReplySlot>> holder(
      static_cast<std::shared_ptr<ReplySlot>*>(user_data));
  (*holder)->Deliver(data, size);
}

}  // namespace

AppMessenger::Outcome AppMessenger::Request(const std::string& channel,
                                            const std::vector<uint8_t>& message,
                                            uint32_t timeout_ms,
                                            std::vector<uint8_t>* reply) const {
  reply->clear();
  auto pending = std::make_shared<ReplySlot>();
  auto holder = std::make_unique<std::shared_ptr<ReplySlot>>(pending);
  if (!host_->send_message(host_->engine, channel.c_str(), message.data(), message.size(), &OnReply,
                           holder.get())) {
    return Outcome::kRefused;  // the callback will never run: holder frees the state
  }
  holder.release();  // NOLINT(bugprone-unused-return-value): now owned by the callback
  if (!pending->Wait(timeout_ms)) return Outcome::kTimedOut;
  *reply = pending->TakeReply();
  return Outcome::kReplied;
}

void AppMessenger::Render(const std::string& utf8_text) const {
  host_->render_text(host_->engine, utf8_text.c_str());
}

void AppMessenger::RequestClose() const { host_->request_close(host_->engine); }

bool AppMessenger::ShuttingDown(uint32_t wait_ms) const {
  return host_->wait_for_shutdown(host_->engine, wait_ms);
}

void AppMessenger::WaitForShutdown() const {
  while (!ShuttingDown(1000)) {
  }
}

}  // namespace keldan::apps
