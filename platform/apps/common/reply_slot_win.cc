// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <utility>

#include "base/brief_watch.h"
#include "platform/apps/common/reply_slot.h"

namespace keldan::apps {
namespace {

// How long Wait watches for the reply before it sleeps.
constexpr int64_t kWatchMicros = 50;

// Holds the lock for one scope, so the early returns in Deliver and Wait release it too.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK* lock) : lock_(lock) { AcquireSRWLockExclusive(lock_); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK* lock_;
};

}  // namespace

ReplySlot::ReplySlot() {
  InitializeSRWLock(&lock_);
  InitializeConditionVariable(&delivered_signal_);
}

void ReplySlot::Deliver(const uint8_t* data, size_t size) {
  {
    ExclusiveLock lock(&lock_);
    if (delivered_) return;
    CopyReply(data, size);
    delivered_ = true;
    // Lets the watch in Wait see the delivery without taking the lock.
    delivered_flag_.store(true, std::memory_order_release);
  }
  WakeAllConditionVariable(&delivered_signal_);
}

bool ReplySlot::Wait(uint32_t timeout_ms) {
  // The outcome of the watch is ignored: it just gives a quick reply time to arrive, and
  // delivered_, read under the lock, decides.
  keldan::WatchBriefly(kWatchMicros,
                       [this] { return delivered_flag_.load(std::memory_order_acquire); });
  ExclusiveLock lock(&lock_);
  // A fixed end time, so repeated wakes cannot stretch the wait; it is taken after the watch,
  // whose time comes on top.
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (!delivered_) {
    const ULONGLONG now = GetTickCount64();
    // Also keeps deadline - now from wrapping below zero.
    if (now >= deadline) return false;
    // Wakes may be spurious; the loop checks again against the deadline.
    SleepConditionVariableSRW(&delivered_signal_, &lock_, static_cast<DWORD>(deadline - now), 0);
  }
  return true;
}

std::vector<uint8_t> ReplySlot::TakeReply() {
  ExclusiveLock lock(&lock_);
  return std::move(reply_);
}

}  // namespace keldan::apps
