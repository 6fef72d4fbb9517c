// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/scheduler/work_queue.h"

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace firebase {
namespace scheduler {
namespace {

using ::testing::ElementsAre;

// Collects labels from tasks, in the order the tasks ran.
class RunLog {
 public:
  // The task holds a plain pointer to this log, so the log must outlive the queue. The tests
  // declare it before the queue, whose destructor joins the worker first.
  WorkQueue::Task Add(std::string label) {
    return [this, label] {
      // Tasks append on the worker thread while labels() is called from the test's thread.
      std::lock_guard<std::mutex> lock(mutex_);
      labels_.push_back(label);
    };
  }
  std::vector<std::string> labels() {
    std::lock_guard<std::mutex> lock(mutex_);
    return labels_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> labels_;
};

TEST(WorkQueue, RunsTasksInOrderTheyBecomeDue) {
  RunLog log;
  // Declared outside the queue's scope: the worker may still be inside set_value when the wait
  // below returns, and leaving the scope joins it before the promise goes away.
  std::promise<void> last_ran;
  {
    WorkQueue queue;
    // The gate holds the worker until everything is queued.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The shared future is copied into the task, so the task does not refer to the test's local
    // variable.
    queue.Schedule([opened] { opened.wait(); });
    // Queued before "first" but due 300 ms later, so it shows that the due time counts before the
    // order of submission.
    queue.Schedule(log.Add("delayed"), 300);
    queue.Schedule(log.Add("first"));
    queue.Schedule(log.Add("second"), -5);  // a negative delay is none
    queue.Schedule([&] { last_ran.set_value(); }, 400);
    gate.set_value();
    // Without this wait the queue's destructor would cancel the delayed tasks instead of running
    // them.
    last_ran.get_future().wait();
  }
  EXPECT_THAT(log.labels(), ElementsAre("first", "second", "delayed"));
}

TEST(WorkQueue, RunsEveryTaskOnOneWorkerThreadOfItsOwn) {
  WorkQueue queue;
  // Each task writes its own element and the vector never grows, so the references stay valid.
  // Shutdown joins the worker before the elements are read, so no lock is needed.
  std::vector<std::thread::id> ids(3);
  std::vector<std::shared_ptr<RequestStatusBlock>> statuses;
  for (auto& id : ids) {
    statuses.push_back(queue.Schedule([&id] { id = std::this_thread::get_id(); }));
  }
  queue.Shutdown();
  for (const auto& status : statuses) {
    // Also gives the comparisons below their meaning, since ids that were never written would all
    // be equal.
    EXPECT_TRUE(status->has_run());
    EXPECT_FALSE(status->cancelled());
  }
  EXPECT_NE(ids[0], std::this_thread::get_id());
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_EQ(ids[0], ids[2]);
}

TEST(WorkQueue, CancelKeepsAPendingTaskFromRunning) {
  RunLog log;
  WorkQueue queue;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  auto blocker = queue.Schedule([opened] { opened.wait(); });
  auto cancelled = queue.Schedule(log.Add("cancelled"));
  auto kept = queue.Schedule(log.Add("kept"));
  // Certain to come in time, because the worker cannot get past the blocker to this task while the
  // gate is closed. The second call finds the state no longer pending and gives false.
  EXPECT_TRUE(cancelled->Cancel());
  EXPECT_FALSE(cancelled->Cancel());
  // Must come before Shutdown, which would otherwise wait forever for the blocked worker.
  gate.set_value();
  queue.Shutdown();

  EXPECT_THAT(log.labels(), ElementsAre("kept"));
  EXPECT_TRUE(cancelled->cancelled());
  EXPECT_FALSE(cancelled->has_run());
  EXPECT_TRUE(kept->has_run());
  EXPECT_FALSE(kept->Cancel());  // too late: it has run
  EXPECT_FALSE(kept->cancelled());
}

TEST(WorkQueue, ShutdownRunsDueTasksAndDropsWaitingOnes) {
  RunLog log;
  WorkQueue queue;
  auto due = queue.Schedule(log.Add("due"));
  auto waiting = queue.Schedule(log.Add("waiting"), 60 * 60 * 1000);
  queue.Shutdown();
  // Never enters the queue: it comes back already cancelled. The second Shutdown then finds no
  // worker to join and nothing pending.
  auto late = queue.Schedule(log.Add("after shutdown"));
  queue.Shutdown();

  EXPECT_THAT(log.labels(), ElementsAre("due"));
  EXPECT_TRUE(due->has_run());
  EXPECT_TRUE(waiting->cancelled());
  EXPECT_TRUE(late->cancelled());
}

TEST(WorkQueue, ATaskThatThrowsDoesNotStopTheQueue) {
  RunLog log;
  WorkQueue queue;
  auto thrower = queue.Schedule([] { throw std::runtime_error("task failed"); });
  queue.Schedule(log.Add("next"));
  queue.Shutdown();
  // has_run means that the task was started and has ended, even by an exception.
  EXPECT_TRUE(thrower->has_run());
  EXPECT_THAT(log.labels(), ElementsAre("next"));
}

TEST(WorkQueue, HugeDelaysAreAccepted) {
  WorkQueue queue;
  // The delay is cut to 100 years of 365 days, 3153600000000 ms. That is about 3.2e18 ns, which
  // still fits in 64 bits, so the due time lies far ahead instead of wrapping into the past.
  auto far = queue.Schedule([] {}, INT64_MAX);
  EXPECT_FALSE(far->has_run());
  queue.Shutdown();
  EXPECT_TRUE(far->cancelled());
}

}  // namespace
}  // namespace scheduler
}  // namespace firebase
