// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/heartbeat_controller.h"

#include <memory>

#include "firebase/library_registry.h"
#include "firebase_app/heartbeat_update.h"

namespace firebase {
namespace heartbeat {

HeartbeatController::HeartbeatController(const std::string& store_name, const Logger& logger,
                                         const DateProvider& date_provider)
    : store_(store_name, logger), day_source_(date_provider) {}

HeartbeatController::~HeartbeatController() {
  // The worker must stop before the members that its task uses go away.
  work_queue_.Shutdown();
}

std::shared_ptr<HeartbeatController> StartHeartbeat(const std::string& store_name,
                                                    const Logger& logger,
                                                    const DateProvider& date_provider) {
  auto controller = std::make_shared<HeartbeatController>(store_name, logger, date_provider);
  controller->RecordHeartbeat();
  return controller;
}

void HeartbeatController::RecordHeartbeat() {
  // The status handle is not needed: the update is never cancelled.
  work_queue_.Schedule([this] { UpdateStore(); });
}

void HeartbeatController::UpdateStore() {
  // AgentString copies the text under the registry's lock.
  const std::string agent = AgentString();
  const std::string today = day_source_.CurrentDay();
  RunDailyUpdate(agent, today, &store_, &cached_latest_day_);
}

}  // namespace heartbeat
}  // namespace firebase
