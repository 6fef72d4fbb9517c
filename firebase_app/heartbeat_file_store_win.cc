// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The store's path on Windows: under local application data, made on first
// use (store_paths_win.cc).
#include "base/utf_conversion.h"
#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/store_paths.h"

namespace firebase {
namespace heartbeat {
namespace {

std::pair<std::wstring, std::string> StoreLocation(const std::string& store_name,
                                                   const Logger& logger) {
  std::wstring path = StoreFilePath(store_name, logger);
  std::string path_utf8 = keldan::ToUtf8LenientOrEmpty(path);
  return {std::move(path), std::move(path_utf8)};
}

}  // namespace

HeartbeatFileStore::HeartbeatFileStore(const std::string& store_name, const Logger& logger)
    : HeartbeatFileStore(StoreLocation(store_name, logger), logger, ProcessStoreFileSystem()) {}

}  // namespace heartbeat
}  // namespace firebase
