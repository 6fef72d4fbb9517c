// The native Linux build keeps no store files: heartbeats are a Windows
// feature of the program, and this build exists to test the pure parts.
#include "heartbeat_file_store.h"

namespace firebase {
namespace heartbeat {

HeartbeatFileStore::HeartbeatFileStore(const std::string&, const Logger& logger)
    : logger_(&logger) {}

bool HeartbeatFileStore::LoadRecord(HeartbeatRecord*) { return false; }

bool HeartbeatFileStore::SaveRecord(const HeartbeatRecord&) { return false; }

}  // namespace heartbeat
}  // namespace firebase
