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

const char kStoreFolderName[] = "firebase-heartbeat";

namespace {

void SetError(std::string* error_text, const std::string& text) {
  if (error_text != nullptr) *error_text = text;
}

// Makes sure that path names a directory, making it when missing.
keldan::Status EnsureDirectory(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return keldan::Status();
  DWORD error = GetLastError();
  const std::string shown = NativeToUtf8(path, nullptr);
  if (error == ERROR_ALREADY_EXISTS) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return keldan::Failure("Could not create directory " + shown);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return keldan::Status();
    return keldan::Failure("Could not create directory " + shown +
                           ": non-directory already exists");
  }
  return keldan::Failure("Could not create directory " + shown);
}

}  // namespace

std::string NativeToUtf8(const std::wstring& text, std::string* error_text) {
  keldan::StatusOr<std::string> utf8 = keldan::ToUtf8Lenient(text);
  if (!utf8.ok()) SetError(error_text, "NativeToUtf8 " + utf8.status().message());
  return std::move(utf8).value_or(std::string());
}

std::wstring Utf8ToNative(const std::string& text) {
  return keldan::ToWideLenient(text).value_or(std::wstring());
}

std::string AppDataDir(const char* app_name, bool create, std::string* error_text) {
  if (app_name == nullptr || app_name[0] == '\0') {
    SetError(error_text, "AppDataDir failed: no app_name provided");
    return std::string();
  }
  const std::string name(app_name);
  if (name.find('\\') != std::string::npos) {
    SetError(error_text, "AppDataDir failed: app_name should not contain backward slashes");
    return std::string();
  }

  PWSTR known_folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known_folder);
  std::wstring path = SUCCEEDED(result) && known_folder != nullptr ? known_folder : L"";
  // The buffer is ours to free whether the call succeeded or not.
  CoTaskMemFree(known_folder);
  if (FAILED(result)) {
    SetError(error_text, "Failed to find the local application data directory (error code: " +
                             std::to_string(static_cast<long>(result)) + ")");
    return std::string();
  }
  if (path.empty()) return std::string();

  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    path += L'/';
    path += Utf8ToNative(name.substr(start, slash == std::string::npos ? slash : slash - start));
    if (create) {
      keldan::Status made = EnsureDirectory(path);
      if (!made.ok()) {
        SetError(error_text, made.message());
        return std::string();
      }
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return NativeToUtf8(path, error_text);
}

keldan::StatusOr<std::string> StoreFolder() {
  std::string error_text;
  std::string folder = AppDataDir(kStoreFolderName, /*create=*/false, &error_text);
  if (folder.empty()) {
    return keldan::Failure(error_text.empty() ? "the local application data folder is not known."
                                              : error_text);
  }
  return folder;
}

std::wstring StoreFilePath(const std::string& store_name, const Logger& logger) {
  std::string error_text;
  const std::string folder = AppDataDir(kStoreFolderName, true, &error_text);
  if (!error_text.empty()) {
    logger.LogError("%s", error_text.c_str());
    return std::wstring();
  }
  if (folder.empty()) return std::wstring();
  return Utf8ToNative(StoreFileUtf8Path(folder, store_name));
}

}  // namespace heartbeat
}  // namespace firebase
