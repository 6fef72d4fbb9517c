// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Reading a whole file on Windows: opened by its UTF-16 path, sharing read,
// write and delete access with every other opener, in binary.
#include <windows.h>

#include "base/scoped_handle.h"
#include "base/utf_conversion.h"
#include "base/whole_file.h"

namespace keldan {

StatusOr<std::string> ReadWholeFile(std::string_view utf8_path, size_t max_size) {
  const StatusOr<std::wstring> path = ToWideStrict(utf8_path);
  if (!path.ok()) return Failure("its path is not UTF-8: " + path.status().message());
  return ReadWholeFile(*path, max_size);
}

StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    const bool in_use = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    return Failure(in_use ? StatusCode::kInUse : StatusCode::kUnavailable, "cannot be opened",
                   error);
  }

  // The size is the offset of the end of the file.
  LARGE_INTEGER end;
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file.get(), zero, &end, FILE_END) || end.QuadPart < 0) {
    return Failure(StatusCode::kSizeUnknown, "its size cannot be told", GetLastError());
  }
  if (static_cast<unsigned long long>(end.QuadPart) > max_size) {
    return Failure(StatusCode::kTooLarge, "is larger than " + std::to_string(max_size) + " bytes");
  }
  if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN)) {
    return Failure(StatusCode::kSizeUnknown, "its size cannot be told", GetLastError());
  }
  std::string contents(static_cast<size_t>(end.QuadPart), '\0');
  // A short read (a read error, or a file that became shorter after its size
  // was taken) fails the file: a cut text must not be taken for the whole.
  if (file.ReadUpTo(contents.data(), contents.size()) != contents.size()) {
    return Failure(StatusCode::kCut, "cannot be read whole");
  }
  return contents;
}

}  // namespace keldan
