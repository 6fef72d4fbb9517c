// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The native Linux build keeps no store files: heartbeats are a Windows
// feature of the program, and this build exists to test the pure parts
// (which reach files through a StoreFileSystem of the test's own).
#include "firebase_app/heartbeat_file_store.h"

namespace firebase {
namespace heartbeat {

StoreFileSystem* SystemStoreFileSystem() { return nullptr; }

HeartbeatFileStore::HeartbeatFileStore(const std::string&, const Logger& logger)
    : HeartbeatFileStore(std::wstring(), std::string(), logger, nullptr) {}

}  // namespace heartbeat
}  // namespace firebase
