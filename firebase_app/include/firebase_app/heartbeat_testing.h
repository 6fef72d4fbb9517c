// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// For tests only, from the library firebase_heartbeat_testing, which nothing
// that ships links: waiting for a heartbeat's store work, so that a test can
// look at the store file afterwards.
#ifndef FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_TESTING_H_
#define FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_TESTING_H_

#include "firebase_app/app_files.h"

namespace firebase {
namespace heartbeat {

// Blocks until every update submitted to the heartbeat so far has finished.
// Must not be called from its worker.
void WaitUntilIdle(HeartbeatController& controller);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_TESTING_H_
