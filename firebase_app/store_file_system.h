// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The file operations that the heartbeat store needs, behind one small
// interface: the store's save and load rules stay pure code, and a program or
// a test can put its own behaviour around the real files (a slow disk for the
// benchmarks, failing writes for the tests) by wrapping the system's file
// system in a StoreFileSystemWrapper (see ProcessStoreFileSystem).
#ifndef FIREBASE_APP_STORE_FILE_SYSTEM_H_
#define FIREBASE_APP_STORE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"

namespace firebase {
namespace heartbeat {

// Every operation shares reading and writing with other openers unless it says
// otherwise, and none throws. Paths are full paths; may be called from any
// thread. A failure's code (base/status.h) says what went wrong:
// kUnavailable (the file cannot be opened or made here), kInUse (another
// opener refuses the operation), kWriteFailed (opened, but the data could not
// be written; its system error is the system's code), and for ReadWholeFile
// kTooLarge, kSizeUnknown and kCut as base/whole_file.h gives them.
class StoreFileSystem {
 public:
  virtual ~StoreFileSystem() = default;

  // Creates the file, empty, when it is missing; an existing file stays as it
  // is. False when it can be neither opened nor created.
  virtual bool CreateIfMissing(const std::wstring& path) = 0;

  // The bytes of the whole file when it holds at most max_size bytes; a file
  // cut while it is read fails (kCut) rather than being given short.
  virtual keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path,
                                                      size_t max_size) = 0;

  // Opens the file for writing (creating it, empty, when missing) and closes
  // it again; an existing file keeps its content and attributes.
  virtual keldan::Status CheckWritable(const std::wstring& path) = 0;

  // Creates the file (replacing one of that name) with exactly bytes, flushed
  // to the disk. While it is written no other opener can remove it. On
  // kWriteFailed the file is removed again; kUnavailable means it could not be
  // created.
  virtual keldan::Status WriteNewFile(const std::wstring& path,
                                      const std::vector<uint8_t>& bytes) = 0;

  // Puts source in the place of target in one step. kInUse when another
  // opener of target refuses it; source is then still there.
  virtual keldan::Status ReplaceFile(const std::wstring& source, const std::wstring& target) = 0;

  // Replaces the content of the file (created when missing) with bytes in
  // place. On kWriteFailed the old content has been put back as far as the
  // disk allowed.
  virtual keldan::Status OverwriteFile(const std::wstring& path,
                                       const std::vector<uint8_t>& bytes) = 0;

  // Removes the file; false when it could not (for example because a writer
  // still holds it).
  virtual bool RemoveFile(const std::wstring& path) = 0;

  // Names (not paths) of the files in folder (which ends with its separator)
  // whose names start with prefix.
  virtual std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                              const std::wstring& prefix) = 0;

  // This process's id and start time, and this thread's id.
  virtual uint32_t CurrentProcessId() = 0;
  virtual uint64_t CurrentProcessStartTime() = 0;
  virtual uint32_t CurrentThreadId() = 0;

  // Whether the process of that id that started at start_time still runs;
  // true when that cannot be told. (Ids are reused: another process of the
  // same id that started at another time does not count.)
  virtual bool IsProcessRunning(uint32_t process_id, uint64_t start_time) = 0;
};

// Forwards every operation to another file system; derive from it to change
// a few of them.
class StoreFileSystemWrapper : public StoreFileSystem {
 public:
  // target must outlive the wrapper.
  explicit StoreFileSystemWrapper(StoreFileSystem* target) : target_(target) {}

  bool CreateIfMissing(const std::wstring& path) override { return target_->CreateIfMissing(path); }
  keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) override {
    return target_->ReadWholeFile(path, max_size);
  }
  keldan::Status CheckWritable(const std::wstring& path) override {
    return target_->CheckWritable(path);
  }
  keldan::Status WriteNewFile(const std::wstring& path,
                              const std::vector<uint8_t>& bytes) override {
    return target_->WriteNewFile(path, bytes);
  }
  keldan::Status ReplaceFile(const std::wstring& source, const std::wstring& target) override {
    return target_->ReplaceFile(source, target);
  }
  keldan::Status OverwriteFile(const std::wstring& path,
                               const std::vector<uint8_t>& bytes) override {
    return target_->OverwriteFile(path, bytes);
  }
  bool RemoveFile(const std::wstring& path) override { return target_->RemoveFile(path); }
  std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                      const std::wstring& prefix) override {
    return target_->ListFiles(folder, prefix);
  }
  uint32_t CurrentProcessId() override { return target_->CurrentProcessId(); }
  uint64_t CurrentProcessStartTime() override { return target_->CurrentProcessStartTime(); }
  uint32_t CurrentThreadId() override { return target_->CurrentThreadId(); }
  bool IsProcessRunning(uint32_t process_id, uint64_t start_time) override {
    return target_->IsProcessRunning(process_id, start_time);
  }

  StoreFileSystem* target() const { return target_; }

 private:
  StoreFileSystem* target_;
};

// The system's files; null in the native Linux build, which keeps no store
// files. Lives until the process ends.
StoreFileSystem* SystemStoreFileSystem();

// The file system of every store that the process makes: the system's
// (process_store_file_system.cc). A program that wants other file behaviour
// (the benchmarks' slow disk) defines this function in an object file of its
// own, which the linker then takes instead of the library's; the program that
// ships has no way to swap it.
StoreFileSystem* ProcessStoreFileSystem();

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_STORE_FILE_SYSTEM_H_
