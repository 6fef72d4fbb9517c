// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The native Linux build keeps no store files of its own: heartbeats are a
// Windows feature of the program, and this build exists to test the pure
// parts. Its system file system is none (every load and save gives false
// without a message); a test that brings a file system of its own (one in
// memory, by defining ProcessStoreFileSystem) finds the store of an app
// there, at "firebase-heartbeat/heartbeats-<sanitised store name>", each byte
// of that UTF-8 path one wide unit.
#include <string>
#include <utility>

#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/inspection.h"
#include "firebase_app/store_name.h"

namespace firebase {
namespace heartbeat {
namespace {

std::pair<std::wstring, std::string> StoreLocation(const std::string& store_name) {
  std::string path_utf8 = StoreFileUtf8Path(kStoreFolderName, store_name);
  std::wstring path;
  path.reserve(path_utf8.size());
  for (const char byte : path_utf8) path.push_back(static_cast<unsigned char>(byte));
  return {std::move(path), std::move(path_utf8)};
}

}  // namespace

StoreFileSystem* SystemStoreFileSystem() { return nullptr; }

HeartbeatFileStore::HeartbeatFileStore(const std::string& store_name, const Logger& logger)
    : HeartbeatFileStore(StoreLocation(store_name), logger, ProcessStoreFileSystem()) {}

}  // namespace heartbeat
}  // namespace firebase
