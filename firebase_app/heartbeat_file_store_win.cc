#include "heartbeat_file_store.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "scoped_handle.h"
#include "store_paths.h"

namespace firebase {
namespace heartbeat {
namespace {

// Every open lets others read, write and delete (rename over) the file, so two
// workers or processes never block each other and a save can replace the file
// while someone reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using keldan::ScopedHandle;

// A name beside the store that no other writer uses at the same time: two apps
// of one process may share a store file, and other processes may write it too.
std::wstring TemporaryPath(const std::wstring& path) {
  wchar_t suffix[40];
  swprintf(suffix, sizeof(suffix) / sizeof(suffix[0]), L".tmp-%lx-%lx",
           static_cast<unsigned long>(GetCurrentProcessId()),
           static_cast<unsigned long>(GetCurrentThreadId()));
  return path + suffix;
}

}  // namespace

HeartbeatFileStore::HeartbeatFileStore(const std::string& store_name, const Logger& logger)
    : path_(StoreFilePath(store_name, logger)),
      path_utf8_(NativeToUtf8(path_, nullptr)),
      logger_(&logger) {
  // Opening for appending creates a missing file and leaves an existing one
  // as it is.
  ScopedHandle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) logger_->LogError("Unable to open '%s'.", path_utf8_.c_str());
}

bool HeartbeatFileStore::LoadRecord(HeartbeatRecord* record) {
  ScopedHandle file(CreateFileW(path_.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    logger_->LogError("Unable to open '%s' for reading.", path_utf8_.c_str());
    return false;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) {
    logger_->LogError("Failed to determine size of '%s'.", path_utf8_.c_str());
    return false;
  }
  if (static_cast<uint64_t>(size.QuadPart) > kMaxStoreFileSize) {
    logger_->LogError("'%s' is too large to read.", path_utf8_.c_str());
    return false;
  }

  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  // A short read is not a failure here: bytes that could not be read count as
  // missing, and a short buffer is not a valid record, so it reads as a fresh
  // one (which the next save replaces).
  bytes.resize(file.ReadUpTo(bytes.data(), bytes.size()));
  *record = DecodeHeartbeatRecord(bytes.data(), bytes.size());
  return true;
}

bool HeartbeatFileStore::SaveRecord(const HeartbeatRecord& record) {
#ifdef KELDAN_TEST_STORE_DELAY_MS
  // Benchmark builds only: every write stands for a slow disk, which shows that
  // app creation never waits for the store.
  Sleep(KELDAN_TEST_STORE_DELAY_MS);
#endif
  const std::vector<uint8_t> bytes = EncodeHeartbeatRecord(record);
  if (path_.empty()) {
    logger_->LogError("Unable to open '%s' for writing.", path_utf8_.c_str());
    return false;
  }

  // Writing in place would lose every stored day if the process ended
  // mid-write; the full new content goes to a file beside the store first.
  const std::wstring temporary = TemporaryPath(path_);
  ScopedHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    logger_->LogError("Unable to open '%s' for writing.", path_utf8_.c_str());
    return false;
  }
  const bool written = file.WriteAll(bytes.data(), bytes.size()) && FlushFileBuffers(file.get());
  file.Close();
  if (!written) {
    DeleteFileW(temporary.c_str());
    return false;
  }

  if (!MoveFileExW(temporary.c_str(), path_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    logger_->LogError("Unable to replace '%s' (error code: %lu).", path_utf8_.c_str(),
                      static_cast<unsigned long>(error));
    return false;
  }
  return true;
}

}  // namespace heartbeat
}  // namespace firebase
