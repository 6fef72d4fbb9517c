// One heartbeat store file: a HeartbeatRecord kept as a FlatBuffers buffer in
// "heartbeats-<sanitised store name>" under local application data. Windows
// keeps real files (heartbeat_file_store_win.cc); the native Linux build,
// which serves the tests of the pure parts, keeps none
// (heartbeat_file_store_posix.cc: every load and save gives false).
//
// Nothing locks the file: every open shares reading, writing and deleting (so
// that, where the system allows it, a save may rename over a file that another
// worker is reading). A save writes a temporary file beside the store and swaps
// it in with one rename, so a reader never sees half a record and a failed or
// interrupted save loses nothing.
#ifndef FIREBASE_APP_HEARTBEAT_FILE_STORE_H_
#define FIREBASE_APP_HEARTBEAT_FILE_STORE_H_

#include <string>

#include "firebase/log.h"
#include "heartbeat_record.h"
#include "heartbeat_update.h"

namespace firebase {
namespace heartbeat {

class HeartbeatFileStore : public RecordStore {
 public:
  // Finds the path (making the store folder) and creates the file, empty, when
  // it is missing; failures are logged and leave later loads failing. Runs on
  // the app-creating thread. logger must outlive the store.
  HeartbeatFileStore(const std::string& store_name, const Logger& logger);
  HeartbeatFileStore(const HeartbeatFileStore&) = delete;
  HeartbeatFileStore& operator=(const HeartbeatFileStore&) = delete;

  // True when the file was opened and read, whatever its content: content that
  // is not a valid store buffer reads as a fresh record. False (logged) when the
  // file cannot be opened, its size cannot be told or it is larger than
  // kMaxStoreFileSize.
  bool LoadRecord(HeartbeatRecord* record) override;

  // Replaces the file's content with the record's encoding in one step. False
  // when that failed; the file then keeps its old content.
  bool SaveRecord(const HeartbeatRecord& record) override;

  // The full path (UTF-8) as the store's messages show it; empty when no path
  // could be found.
  const std::string& path_utf8() const { return path_utf8_; }

 private:
  std::wstring path_;
  std::string path_utf8_;
  const Logger* logger_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_FILE_STORE_H_
