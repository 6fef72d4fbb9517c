// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Per-app heartbeat: records, once per UTC day, that the app was started, in a
// store file under the user's local application data folder. The file work runs
// on the controller's own worker thread.
#ifndef FIREBASE_APP_HEARTBEAT_CONTROLLER_H_
#define FIREBASE_APP_HEARTBEAT_CONTROLLER_H_

#include <string>

#include "firebase/log.h"
#include "firebase/scheduler/work_queue.h"
#include "firebase_app/app_files.h"
#include "firebase_app/date_provider.h"
#include "firebase_app/heartbeat_file_store.h"

namespace firebase {
namespace heartbeat {

class HeartbeatController {
 public:
  // store_name is the app's client package, ".", and the app's name. Finds the
  // store file and creates it when missing, on the calling thread. The logger
  // and the date provider must outlive the controller.
  HeartbeatController(const std::string& store_name, const Logger& logger,
                      const DateProvider& date_provider);
  // Lets a running update finish and drops the ones not started. Apps never
  // destroy their controllers, so in the program this runs only in tests.
  ~HeartbeatController();
  HeartbeatController(const HeartbeatController&) = delete;
  HeartbeatController& operator=(const HeartbeatController&) = delete;

  // Submits the daily update to the worker and returns at once; its outcome
  // shows only in the store file and the log.
  void RecordHeartbeat();

 private:
  // The tests' wait (heartbeat_testing.h), in a library of its own that
  // nothing which ships links.
  friend void WaitUntilIdle(HeartbeatController& controller);

  // The daily update; runs only on the worker.
  void UpdateStore();

  HeartbeatFileStore store_;
  scheduler::WorkQueue work_queue_;
  const DateProvider& day_source_;
  // Newest day known to be stored; touched only on the worker.
  std::string cached_latest_day_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_CONTROLLER_H_
