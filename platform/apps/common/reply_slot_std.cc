// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <chrono>
#include <utility>

#include "platform/apps/common/reply_slot.h"

namespace keldan::apps {

// Deliver stores the reply and sets delivered_ under the lock, then wakes the waiter. Wait tests
// delivered_ before it sleeps and after each wake, so a reply that came first is not missed, even
// with a timeout of 0.
ReplySlot::ReplySlot() = default;

void ReplySlot::Deliver(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (delivered_) return;
    CopyReply(data, size);
    delivered_ = true;
  }
  delivered_signal_.notify_all();
}

bool ReplySlot::Wait(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(lock_);
  return delivered_signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                    [this] { return delivered_; });
}

std::vector<uint8_t> ReplySlot::TakeReply() {
  std::lock_guard<std::mutex> lock(lock_);
  return std::move(reply_);
}

}  // namespace keldan::apps
