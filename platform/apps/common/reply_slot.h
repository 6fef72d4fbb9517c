// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// One reply, awaited by one thread and delivered by another.
//
// The Windows build first watches for the reply for a few tens of
// microseconds, about what the engine needs for a small request, and then
// sleeps on a slim reader/writer lock and a condition variable of the system:
// under Wine these sleep and wake without a round trip to the wine server,
// where the C++ library's condition variable (built on semaphores) takes
// several, a large share of a request's round trip. Other builds use the C++
// library's.
#ifndef PLATFORM_APPS_COMMON_REPLY_SLOT_H_
#define PLATFORM_APPS_COMMON_REPLY_SLOT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <condition_variable>
#include <mutex>
#endif

namespace keldan::apps {

class ReplySlot {
 public:
  ReplySlot();
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  // Stores a copy of the reply (nullptr or size 0: an empty reply) and wakes
  // the waiting thread. Later deliveries are ignored.
  void Deliver(const uint8_t* data, size_t size);

  // Waits up to timeout_ms for the delivery; true once it has come.
  bool Wait(uint32_t timeout_ms);

  // The delivered reply, moved out; call only after Wait returned true.
  std::vector<uint8_t> TakeReply();

 private:
  // A reply too large to copy is delivered empty rather than thrown through
  // the engine's reply callback.
  void CopyReply(const uint8_t* data, size_t size) {
    try {
      if (data != nullptr && size > 0) reply_.assign(data, data + size);
    } catch (...) {
      reply_.clear();
    }
  }

#ifdef _WIN32
  SRWLOCK lock_;
  CONDITION_VARIABLE delivered_signal_;
  std::atomic<bool> delivered_flag_{false};  // set after delivered_, for the watch
#else
  std::mutex lock_;
  std::condition_variable delivered_signal_;
#endif
  bool delivered_ = false;      // guarded by lock_
  std::vector<uint8_t> reply_;  // guarded by lock_
};

}  // namespace keldan::apps

#endif  // PLATFORM_APPS_COMMON_REPLY_SLOT_H_
