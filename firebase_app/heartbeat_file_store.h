// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// One heartbeat store file: a HeartbeatRecord kept as a FlatBuffers buffer in
// "heartbeats-<sanitised store name>" under local application data. The rules
// of loading and saving are pure code (heartbeat_file_store.cc) over the file
// operations of a StoreFileSystem; the constructor that finds the path is per
// platform (heartbeat_file_store_win.cc; the native Linux build keeps no
// files, heartbeat_file_store_posix.cc, and every load and save gives false
// unless a test chooses a file system of its own).
//
// Nothing locks the file: every open shares reading and writing. A save writes
// the whole record to a temporary file beside the store and puts it in the
// store's place with one rename, so a process that ends mid-save leaves the
// old record or the new one. When another program holds the store open so
// that the rename is refused, the record is written in place instead, as a
// plain write would.
#ifndef FIREBASE_APP_HEARTBEAT_FILE_STORE_H_
#define FIREBASE_APP_HEARTBEAT_FILE_STORE_H_

#include <string>
#include <utility>

#include "firebase/log.h"
#include "firebase_app/heartbeat_record.h"
#include "firebase_app/heartbeat_update.h"
#include "firebase_app/store_file_system.h"

namespace firebase {
namespace heartbeat {

class HeartbeatFileStore : public RecordStore {
 public:
  // Finds the path (making the store folder) and creates the file, empty, when
  // it is missing; failures are logged and leave later loads failing. Runs on
  // the app-creating thread; uses ProcessStoreFileSystem(). logger must
  // outlive the store.
  HeartbeatFileStore(const std::string& store_name, const Logger& logger);
  // The store of the file at path (path_utf8 is the same path as messages show
  // it; both empty when no path could be found), through files. A null files
  // keeps nothing: every load and save gives false without a message. logger
  // and files must outlive the store.
  HeartbeatFileStore(std::wstring path, std::string path_utf8, const Logger& logger,
                     StoreFileSystem* files);
  HeartbeatFileStore(const HeartbeatFileStore&) = delete;
  HeartbeatFileStore& operator=(const HeartbeatFileStore&) = delete;

  // True when the file was opened and read, whatever its content: content that
  // is not a valid store buffer (a file cut short, also while it was read)
  // reads as a fresh record. False (logged) when the file cannot be opened,
  // its size cannot be told or it is larger than kMaxStoreFileSize.
  bool LoadRecord(HeartbeatRecord* record) override;

  // Replaces the file's content with the record's encoding. False, with one
  // error line naming the file, when that failed; the file then keeps its old
  // content and no temporary file stays behind. Also removes the temporary
  // files that processes which no longer run left behind in the store's
  // folder, whichever store they were written for.
  bool SaveRecord(const HeartbeatRecord& record) override;

  // The full path (UTF-8) as the store's messages show it; empty when no path
  // could be found.
  const std::string& path_utf8() const { return path_utf8_; }

  // The temporary file that this thread of this process writes for the store:
  // "heartbeats.<hash of the store's path>.<process id>.<process start
  // time>.<thread id>.tmp" in the store's folder (lower-case hexadecimal
  // numbers). Short whatever the store's name, and never the name of a store
  // file (those start with "heartbeats-").
  std::wstring TemporaryPath() const;

 private:
  // The store of location's path (UTF-16, then UTF-8).
  HeartbeatFileStore(std::pair<std::wstring, std::string> location, const Logger& logger,
                     StoreFileSystem* files)
      : HeartbeatFileStore(std::move(location.first), std::move(location.second), logger, files) {}

  // Removes the temporary files in the store's folder whose writer no longer
  // runs.
  void RemoveLeftovers();

  // Logs that the data could not be written, with the system's error code.
  void LogWriteFailure(const keldan::Status& failure) const;

  std::wstring path_;
  std::string path_utf8_;
  const Logger* logger_;
  StoreFileSystem* files_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_FILE_STORE_H_
