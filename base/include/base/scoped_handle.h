// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The owners of Win32 resources, all built on ScopedResource: kernel handles
// (files, processes, threads, file mappings) with the read and write loops
// that every file user shares, directory searches, windows and loaded
// libraries. Windows build only.
#ifndef BASE_INCLUDE_BASE_SCOPED_HANDLE_H_
#define BASE_INCLUDE_BASE_SCOPED_HANDLE_H_

#include <windows.h>

#include <cstddef>

#include "base/scoped_resource.h"

namespace keldan {

// A kernel handle, closed with CloseHandle. Both failure values count as no
// handle: INVALID_HANDLE_VALUE (CreateFileW) and null (OpenProcess,
// CreateThread).
struct KernelHandleTraits {
  using Type = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};

// A window, destroyed with DestroyWindow (on the thread that made it).
struct WindowTraits {
  using Type = HWND;
  static HWND Invalid() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  static void Close(HWND window) { DestroyWindow(window); }
};

// A library loaded with LoadLibrary, freed with FreeLibrary.
struct ModuleTraits {
  using Type = HMODULE;
  static HMODULE Invalid() { return nullptr; }
  static bool IsValid(HMODULE module) { return module != nullptr; }
  static void Close(HMODULE module) { FreeLibrary(module); }
};

// A directory search begun with FindFirstFileW, ended with FindClose.
struct FindHandleTraits {
  using Type = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(HANDLE search) { return search != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};

using ScopedWindow = ScopedResource<WindowTraits>;
using ScopedModule = ScopedResource<ModuleTraits>;
using ScopedFindHandle = ScopedResource<FindHandleTraits>;

// Owns a kernel handle and closes it when it goes out of scope or at Close().
class ScopedHandle : public ScopedResource<KernelHandleTraits> {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE handle) : ScopedResource(handle) {}

  void Close() { reset(); }

  // Reads until `size` bytes are in `buffer`, the file ends, or a read fails,
  // and gives the number of bytes read. A result below `size` is a short read;
  // what it means is the caller's to decide (a file that shrank after its size
  // was taken, or a read error: both look the same here).
  size_t ReadUpTo(void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
      DWORD got = 0;
      const DWORD chunk = static_cast<DWORD>(size - done > kMaxChunk ? kMaxChunk : size - done);
      if (!ReadFile(get(), static_cast<char*>(buffer) + done, chunk, &got, nullptr) || got == 0) {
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
      const DWORD chunk = static_cast<DWORD>(size - done > kMaxChunk ? kMaxChunk : size - done);
      if (!WriteFile(get(), static_cast<const char*>(data) + done, chunk, &written, nullptr)) {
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
};

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_SCOPED_HANDLE_H_
