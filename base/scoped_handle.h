// The one owner of a Win32 handle (files, processes), with the read and write
// loops that every file user shares. Windows build only.
#ifndef BASE_SCOPED_HANDLE_H_
#define BASE_SCOPED_HANDLE_H_

#include <windows.h>

#include <cstddef>

namespace keldan {

// Owns a handle and closes it when it goes out of scope or at Close(). Both
// failure values count as no handle: INVALID_HANDLE_VALUE (CreateFileW) and
// null (OpenProcess).
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

  void Close() {
    if (valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  // Reads until `size` bytes are in `buffer`, the file ends, or a read fails,
  // and gives the number of bytes read. A result below `size` is a short read;
  // what it means is the caller's to decide (a file that shrank after its size
  // was taken, or a read error: both look the same here).
  size_t ReadUpTo(void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
      DWORD got = 0;
      const DWORD chunk = static_cast<DWORD>(
          size - done > kMaxChunk ? kMaxChunk : size - done);
      if (!ReadFile(handle_, static_cast<char*>(buffer) + done, chunk, &got, nullptr) ||
          got == 0) {
        break;
      }
      done += got;
    }
    return done;
  }

  // Writes all `size` bytes at the handle's position. Gives 0 on success,
  // else the error code: GetLastError() of the failed write, or
  // ERROR_WRITE_FAULT when a write wrote nothing.
  DWORD WriteAll(const void* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(
          size - done > kMaxChunk ? kMaxChunk : size - done);
      if (!WriteFile(handle_, static_cast<const char*>(data) + done, chunk, &written, nullptr)) {
        return GetLastError();
      }
      if (written == 0) return ERROR_WRITE_FAULT;
      done += written;
    }
    return 0;
  }

 private:
  // One call moves at most this many bytes: the count is a 32-bit DWORD.
  static constexpr size_t kMaxChunk = 0x40000000;

  HANDLE handle_;
};

}  // namespace keldan

#endif  // BASE_SCOPED_HANDLE_H_
