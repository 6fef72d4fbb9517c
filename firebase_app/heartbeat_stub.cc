// Placeholder until the heartbeat store lands: records nothing.
#include "heartbeat_controller.h"

namespace firebase {
namespace heartbeat {

std::string DateProviderImpl::CurrentDay() const { return std::string(); }

HeartbeatController::HeartbeatController(const std::string&, const Logger&,
                                         const DateProvider&)
    : state_(nullptr) {}
HeartbeatController::~HeartbeatController() = default;
void HeartbeatController::RecordHeartbeat() {}

}  // namespace heartbeat
}  // namespace firebase
