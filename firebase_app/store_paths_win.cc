// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/store_paths.h"

#include "firebase_app/inspection.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "base/status.h"
#include "base/utf_conversion.h"
#include "firebase_app/store_name.h"

namespace firebase {
namespace heartbeat {

namespace {

// The path as messages show it: UTF-8, empty when it cannot be converted.
std::string Shown(const std::wstring& path) { return keldan::ToUtf8LenientOrEmpty(path); }

// Makes sure that path names a directory, making it when missing.
keldan::Status EnsureDirectory(const std::wstring& path) {
  // Makes only the last component of path, so the parent must already exist; AppDataDir therefore
  // calls this once for each component, from the left.
  if (CreateDirectoryW(path.c_str(), nullptr)) return keldan::Status();
  DWORD error = GetLastError();
  // The name is taken, either by a directory from an earlier run or another process, which is
  // fine, or by a plain file, which is a failure; only the attributes tell them apart.
  if (error == ERROR_ALREADY_EXISTS) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return keldan::Failure("Could not create directory " + Shown(path));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return keldan::Status();
    return keldan::Failure("Could not create directory " + Shown(path) +
                           ": non-directory already exists");
  }
  return keldan::Failure("Could not create directory " + Shown(path));
}

}  // namespace

keldan::StatusOr<std::string> NativeToUtf8(const std::wstring& text) {
  keldan::StatusOr<std::string> utf8 = keldan::ToUtf8Lenient(text);
  if (!utf8.ok()) return keldan::Failure("NativeToUtf8 " + utf8.status().message());
  return utf8;
}

keldan::StatusOr<std::string> AppDataDir(const char* app_name, bool create) {
  if (app_name == nullptr || app_name[0] == '\0') {
    return keldan::Failure("AppDataDir failed: no app_name provided");
  }
  const std::string name(app_name);
  // Windows takes a backslash as a separator too, but the loop below splits at "/" only, so "a\b"
  // would pass as one component and its parent would not be made.
  if (name.find('\\') != std::string::npos) {
    return keldan::Failure("AppDataDir failed: app_name should not contain backward slashes");
  }

  PWSTR known_folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known_folder);
  // Copies the text, since the buffer is freed before path is used.
  std::wstring path = SUCCEEDED(result) && known_folder != nullptr ? known_folder : L"";
  // The buffer is ours to free whether the call succeeded or not.
  CoTaskMemFree(known_folder);
  if (FAILED(result)) {
    return keldan::Failure("Failed to find the local application data directory (error code: " +
                           std::to_string(static_cast<long>(result)) + ")");
  }
  // Success with an empty path, so callers must test for empty as well as for ok().
  if (path.empty()) return std::string();

  size_t start = 0;
  // For "a/b" path grows by "/a" and then "/b", and each stage is made before the next. A failure
  // returns at once and leaves the directories already made.
  while (true) {
    const size_t slash = name.find('/', start);
    path += L'/';
    // For the last component the count is npos, which takes the rest of name.
    path += keldan::ToWideLenientOrEmpty(
        name.substr(start, slash == std::string::npos ? slash : slash - start));
    if (create) {
      keldan::Status made = EnsureDirectory(path);
      if (!made.ok()) return made;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return NativeToUtf8(path);
}

// Makes no directory. The empty path becomes a failure here, so an ok result is never empty.
keldan::StatusOr<std::string> StoreFolder() {
  keldan::StatusOr<std::string> folder = AppDataDir(kStoreFolderName, /*create=*/false);
  if (folder.ok() && folder->empty()) {
    return keldan::Failure("the local application data folder is not known.");
  }
  return folder;
}

std::wstring StoreFilePath(const std::string& store_name, const Logger& logger) {
  const keldan::StatusOr<std::string> folder = AppDataDir(kStoreFolderName, true);
  if (!folder.ok()) {
    logger.LogError("%s", folder.status().message().c_str());
    return std::wstring();
  }
  if (folder->empty()) return std::wstring();
  // The name is joined in UTF-8 and converted back: ".shop.eu" gives a path ending in
  // "/heartbeats-shopeu". A failed conversion gives the empty path.
  return keldan::ToWideLenientOrEmpty(StoreFileUtf8Path(*folder, store_name));
}

}  // namespace heartbeat
}  // namespace firebase
