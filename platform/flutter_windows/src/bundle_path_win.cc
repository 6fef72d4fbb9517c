// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The system half of the bundle paths: full paths and what exists on disk.
#include <windows.h>

#include "base/executable_folder.h"
#include "platform/flutter_windows/src/bundle_path.h"

namespace keldan::embedding {
namespace {

// The path with "." and ".." folded and made absolute.
std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

}  // namespace

std::wstring BundlePath(const wchar_t* path) {
  if (path == nullptr) return std::wstring();
  static const std::wstring folder = keldan::ExecutableFolder().value_or(std::wstring());
  // Without the executable's folder a relative path stays unopened rather
  // than falling back to the working directory.
  if (folder.empty() && !IsAnchoredPath(path)) return std::wstring();
  return FullPath(ResolveInFolder(folder, path));
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace keldan::embedding
