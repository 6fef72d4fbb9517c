// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/scheduler/work_queue.h"

#include <algorithm>
#include <system_error>

namespace firebase {
namespace scheduler {
namespace {

// Longer delays are cut to this, so that a due time never overflows the clock.
constexpr int64_t kMaxDelayMs = int64_t{100} * 365 * 24 * 60 * 60 * 1000;
// The worker never sleeps longer than this in one wait; it then looks again.
// Short waits keep the clock arithmetic of the wait itself well in range.
constexpr std::chrono::minutes kLongestWait(10);

}  // namespace

bool RequestStatusBlock::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::kPending) return false;
  state_ = State::kCancelled;
  return true;
}

bool RequestStatusBlock::cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::kCancelled;
}

bool RequestStatusBlock::has_run() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::kDone;
}

bool RequestStatusBlock::MarkRunning() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ != State::kPending) return false;
  state_ = State::kRunning;
  return true;
}

void RequestStatusBlock::MarkDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = State::kDone;
}

WorkQueue::~WorkQueue() { Shutdown(); }

std::shared_ptr<RequestStatusBlock> WorkQueue::Schedule(Task task, int64_t delay_ms) {
  auto status = std::make_shared<RequestStatusBlock>();
  const int64_t delay = std::min(std::max<int64_t>(delay_ms, 0), kMaxDelayMs);
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delay);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      status->Cancel();
      return status;
    }
    pending_.emplace(Key(due, next_number_++), Entry{std::move(task), status});
    if (!worker_.joinable()) {
      try {
        worker_ = std::thread(&WorkQueue::RunWorker, this);
      } catch (const std::system_error&) {
        // No thread to be had now: the task stays queued and the next
        // submission tries again.
      }
    }
  }
  wake_.notify_one();
  return status;
}

void WorkQueue::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& item : pending_) item.second.status->Cancel();
  pending_.clear();
}

void WorkQueue::RunWorker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (pending_.empty()) {
      if (stopping_) return;
      wake_.wait(lock);
      continue;
    }
    auto first = pending_.begin();
    const Clock::time_point now = Clock::now();
    if (first->first.first > now) {
      if (stopping_) return;
      wake_.wait_for(lock, std::min<Clock::duration>(first->first.first - now, kLongestWait));
      continue;
    }
    Entry entry = std::move(first->second);
    pending_.erase(first);
    lock.unlock();
    if (entry.status->MarkRunning()) {
      try {
        entry.task();
      } catch (...) {
        // A task's failure is its own; the queue goes on with the next one.
      }
      entry.status->MarkDone();
    }
    entry.task = nullptr;  // release what the task holds outside the lock
    lock.lock();
  }
}

}  // namespace scheduler
}  // namespace firebase
