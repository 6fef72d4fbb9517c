// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The tests' wait for a heartbeat's store work (firebase_heartbeat_testing).
#include "firebase_app/heartbeat_testing.h"

#include <future>
#include <memory>

#include "firebase_app/heartbeat_controller.h"

namespace firebase {
namespace heartbeat {

void WaitUntilIdle(HeartbeatController& controller) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // Tasks run in submission order, so this one runs after every earlier one.
  auto status = controller.work_queue_.Schedule([done] { done->set_value(); });
  if (status->cancelled()) return;
  finished.wait();
}

}  // namespace heartbeat
}  // namespace firebase
