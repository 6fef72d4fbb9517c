#include <utility>

#include "reply_slot.h"

namespace keldan_apps {
namespace {

// How long Wait watches for the reply before it sleeps. Only with more than
// one processor, where the engine runs meanwhile.
constexpr LONGLONG kWatchMicros = 50;

LONGLONG WatchTicks() {
  static const LONGLONG ticks = [] {
    LARGE_INTEGER frequency;
    if (GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) < 2 ||
        !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
      return LONGLONG{0};
    }
    return frequency.QuadPart * kWatchMicros / 1000000;
  }();
  return ticks;
}

LONGLONG Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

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
    delivered_flag_.store(true, std::memory_order_release);
  }
  WakeAllConditionVariable(&delivered_signal_);
}

bool ReplySlot::Wait(uint32_t timeout_ms) {
  const LONGLONG watch = WatchTicks();
  if (watch > 0) {
    const LONGLONG start = Ticks();
    while (!delivered_flag_.load(std::memory_order_acquire) && Ticks() - start < watch) {
      SwitchToThread();
    }
  }
  ExclusiveLock lock(&lock_);
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (!delivered_) {
    const ULONGLONG now = GetTickCount64();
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

}  // namespace keldan_apps
