// Per-app heartbeat: records, once per UTC day, that the app was started, in a
// store file under the user's local application data folder. The file work runs
// on the controller's own worker thread.
#ifndef FIREBASE_APP_HEARTBEAT_CONTROLLER_H_
#define FIREBASE_APP_HEARTBEAT_CONTROLLER_H_

#include <string>

#include "date_provider.h"
#include "firebase/log.h"

namespace firebase {
namespace heartbeat {

class HeartbeatControllerState;

class HeartbeatController {
 public:
  // store_name is the app's client package, ".", and the app's name. The
  // logger and the date provider must outlive the controller.
  HeartbeatController(const std::string& store_name, const Logger& logger,
                      const DateProvider& date_provider);
  ~HeartbeatController();
  HeartbeatController(const HeartbeatController&) = delete;
  HeartbeatController& operator=(const HeartbeatController&) = delete;

  // Submits the daily update to the worker and returns at once.
  void RecordHeartbeat();

 private:
  HeartbeatControllerState* state_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_CONTROLLER_H_
