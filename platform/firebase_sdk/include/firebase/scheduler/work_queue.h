// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A task queue with one worker thread of its own: tasks run one at a time, each
// to completion, in the order in which they become due. The app module gives
// each app's heartbeat controller one such queue.
#ifndef PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_SCHEDULER_WORK_QUEUE_H_
#define PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_SCHEDULER_WORK_QUEUE_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace firebase {
namespace scheduler {

// The shared state of one submitted task: whether it was cancelled and whether
// it has run. Every method may be called from any thread.
class RequestStatusBlock {
 public:
  RequestStatusBlock() = default;
  RequestStatusBlock(const RequestStatusBlock&) = delete;
  RequestStatusBlock& operator=(const RequestStatusBlock&) = delete;

  // Keeps the task from running. True when the task had not started yet (it
  // will then never run); false when it is running, has run or was already
  // cancelled.
  bool Cancel();

  bool cancelled() const;
  // True once the task has finished running.
  bool has_run() const;

 private:
  friend class WorkQueue;
  enum class State { kPending, kRunning, kDone, kCancelled };

  // Moves a pending task to running; false when it was cancelled meanwhile.
  bool MarkRunning();
  void MarkDone();

  mutable std::mutex mutex_;
  State state_ = State::kPending;
};

class WorkQueue {
 public:
  typedef std::function<void()> Task;

  WorkQueue() = default;
  // Stops the queue as Shutdown() does.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Queues the task to run once, delay_ms milliseconds from now (at once for 0
  // or less), and gives its status block. The first submission starts the
  // worker thread. Tasks due at the same moment run in submission order. An
  // exception thrown by a task is caught on the worker and goes no further.
  // After Shutdown() the task is not queued and its status reads cancelled.
  std::shared_ptr<RequestStatusBlock> Schedule(Task task, int64_t delay_ms = 0);

  // Stops taking tasks, lets the worker run every task already due (those
  // still waiting for their delay are dropped and read cancelled), and joins
  // the worker. Must not be called from a task. Safe to call more than once.
  // Apps never destroy their queues, so in the program this runs only in tests.
  void Shutdown();

 private:
  typedef std::chrono::steady_clock Clock;
  // Due time, then submission number: the order in which tasks run.
  typedef std::pair<Clock::time_point, uint64_t> Key;
  struct Entry {
    Task task;
    std::shared_ptr<RequestStatusBlock> status;
  };

  void RunWorker();

  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::map<Key, Entry> pending_;
  uint64_t next_number_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace scheduler
}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_SCHEDULER_WORK_QUEUE_H_
