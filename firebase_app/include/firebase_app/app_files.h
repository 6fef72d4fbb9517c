// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The one header of firebase_app/ that code outside it includes: what the app
// module (platform/firebase_sdk) needs from the app's two files. It completes
// an app's missing required options from the options file, and gives each app
// a heartbeat that records, on a worker thread of its own, on which UTC days
// the app was started. Everything else in firebase_app/ is private to it.
#ifndef FIREBASE_APP_INCLUDE_FIREBASE_APP_APP_FILES_H_
#define FIREBASE_APP_INCLUDE_FIREBASE_APP_APP_FILES_H_

#include <memory>
#include <string>

#include "firebase/app_options.h"
#include "firebase/log.h"

namespace firebase {

// Fills the empty ones of app_id, api_key and project_id from the options file
// (read only when one of them is empty; no other field is taken from it). True
// when all three are set afterwards; every failure is logged.
bool FillMissingRequiredOptions(AppOptionSet* options);

namespace heartbeat {

// Today's date as a UTC day string ("%Y-%m-%d"). Tests replace the clock with
// a provider of their own that gives a fixed day.
class DateProvider {
 public:
  virtual ~DateProvider() = default;
  // Today's day string, for example "2024-03-07". May be called from any thread.
  virtual std::string CurrentDay() const = 0;
};

// Reads the system clock and gives the UTC date (not local time). Gives the
// empty string when the clock cannot be turned into a calendar date.
class DateProviderImpl : public DateProvider {
 public:
  std::string CurrentDay() const override;
};

// One app's heartbeat (heartbeat_controller.h); outside firebase_app/ only
// held and compared.
class HeartbeatController;

// Makes the heartbeat of the store named store_name (the app's client package,
// ".", and the app's name), which finds the store file and creates it when
// missing on the calling thread, and submits today's update to its worker. The
// logger and the date provider must outlive it. Throws only std::bad_alloc.
std::shared_ptr<HeartbeatController> StartHeartbeat(const std::string& store_name,
                                                    const Logger& logger,
                                                    const DateProvider& date_provider);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_INCLUDE_FIREBASE_APP_APP_FILES_H_
