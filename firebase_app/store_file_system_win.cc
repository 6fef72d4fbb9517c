// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The heartbeat store's file operations on Windows files.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/scoped_handle.h"
#include "base/whole_file.h"
#include "firebase_app/store_file_system.h"

namespace firebase {
namespace heartbeat {
namespace {

// Opens share reading and writing, so that two workers or processes never
// block each other, and deleting, so that where the system allows it a save
// may rename over a file that someone reads.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using keldan::ScopedHandle;
using keldan::Status;
using keldan::StatusCode;

// What a failed open or rename means for the store.
Status OpenFailure(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return keldan::Failure(StatusCode::kInUse, "held by another opener", error);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return keldan::Failure(StatusCode::kWriteFailed, "the disk is full", error);
    default:
      return keldan::Failure(StatusCode::kUnavailable, "cannot be opened", error);
  }
}

Status WriteFailure(DWORD error) {
  return keldan::Failure(StatusCode::kWriteFailed, "cannot be written", error);
}

// Makes the file hold exactly bytes, from the start; the error code, 0 on
// success.
DWORD WriteWhole(ScopedHandle& file, const std::vector<uint8_t>& bytes) {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return GetLastError();
  if (DWORD error = file.WriteAll(bytes.data(), bytes.size())) return error;
  if (!SetEndOfFile(file.get()) || !FlushFileBuffers(file.get())) return GetLastError();
  return 0;
}

// When the process started (a FILETIME); 0 when that cannot be told.
uint64_t StartTime(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  return static_cast<uint64_t>(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

class WindowsStoreFileSystem : public StoreFileSystem {
 public:
  bool CreateIfMissing(const std::wstring& path) override {
    ScopedHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
  }

  keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) override {
    return keldan::ReadWholeFile(path, max_size);
  }

  Status CheckWritable(const std::wstring& path) override {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return OpenFailure(GetLastError());
    return Status();
  }

  Status WriteNewFile(const std::wstring& path, const std::vector<uint8_t>& bytes) override {
    // No sharing while it is written: a save cleaning up leftovers cannot
    // remove it, and nobody reads half of it.
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return OpenFailure(GetLastError());
    DWORD error = file.WriteAll(bytes.data(), bytes.size());
    if (error == 0 && !FlushFileBuffers(file.get())) error = GetLastError();
    file.Close();
    if (error != 0) {
      DeleteFileW(path.c_str());
      return WriteFailure(error);
    }
    return Status();
  }

  Status ReplaceFile(const std::wstring& source, const std::wstring& target) override {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return Status();
    }
    const DWORD error = GetLastError();
    // A target that another handle holds open is refused with access denied.
    if (error == ERROR_ACCESS_DENIED) {
      return keldan::Failure(StatusCode::kInUse, "held by another opener", error);
    }
    return OpenFailure(error);
  }

  Status OverwriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) override {
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return OpenFailure(GetLastError());
    // The old content is kept aside and written back when the new one does
    // not fit: it fits where it was, even on a full disk.
    std::vector<uint8_t> old;
    bool kept = false;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart >= 0 &&
        static_cast<uint64_t>(size.QuadPart) <= kMaxKeptBackSize) {
      old.resize(static_cast<size_t>(size.QuadPart));
      kept = file.ReadUpTo(old.data(), old.size()) == old.size();
    }
    const DWORD error = WriteWhole(file, bytes);
    if (error == 0) return Status();
    if (kept) WriteWhole(file, old);
    return WriteFailure(error);
  }

  bool RemoveFile(const std::wstring& path) override { return DeleteFileW(path.c_str()) != 0; }

  std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                      const std::wstring& prefix) override {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const keldan::ScopedFindHandle search(FindFirstFileW((folder + prefix + L"*").c_str(), &found));
    if (!search.valid()) return names;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        names.push_back(found.cFileName);
      }
    } while (FindNextFileW(search.get(), &found));
    return names;
  }

  uint32_t CurrentProcessId() override { return GetCurrentProcessId(); }

  uint64_t CurrentProcessStartTime() override {
    static const uint64_t start_time = StartTime(GetCurrentProcess());
    return start_time;
  }

  uint32_t CurrentThreadId() override { return GetCurrentThreadId(); }

  bool IsProcessRunning(uint32_t process_id, uint64_t start_time) override {
    ScopedHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process_id));
    if (!process.valid()) {
      // No such process; any other refusal (another user's process) counts as
      // running.
      return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    // A process that has ended can still be opened while handles to it exist.
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) return false;
    const uint64_t started = StartTime(process.get());
    return started == 0 || started == start_time;
  }

 private:
  // Larger files (never the store's own) are not kept aside.
  static constexpr uint64_t kMaxKeptBackSize = 16u << 20;
};

}  // namespace

StoreFileSystem* SystemStoreFileSystem() {
  static WindowsStoreFileSystem* const system = new WindowsStoreFileSystem();
  return system;
}

}  // namespace heartbeat
}  // namespace firebase
