#include "heartbeat_file_store.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "store_paths.h"

namespace firebase {
namespace heartbeat {
namespace {

// Every open lets others read, write and delete (rename over) the file, so two
// workers or processes never block each other and a save can replace the file
// while someone reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes the handle when it goes out of scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void Close() {
    if (valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// A name beside the store that no other writer uses at the same time: two apps
// of one process may share a store file, and other processes may write it too.
std::wstring TemporaryPath(const std::wstring& path) {
  wchar_t suffix[40];
  swprintf(suffix, sizeof(suffix) / sizeof(suffix[0]), L".tmp-%lx-%lx",
           static_cast<unsigned long>(GetCurrentProcessId()),
           static_cast<unsigned long>(GetCurrentThreadId()));
  return path + suffix;
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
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
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) break;
    done += read;
  }
  // Bytes that could not be read count as missing: a short buffer is not a
  // valid record and reads as a fresh one.
  bytes.resize(done);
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
  const bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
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
