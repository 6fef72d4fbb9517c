// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The executable's folder, from the path Windows gives for the process's
// main module.
#include <windows.h>

#include "base/executable_folder.h"

namespace keldan {

StatusOr<std::wstring> ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD written = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (written == 0) {
      return Failure("GetModuleFileNameW failed with code " + std::to_string(GetLastError()));
    }
    if (written < path.size()) {
      path.resize(written);
      return FolderOfFile(path);
    }
    // Cut short: try again with more room, up to the longest path there is.
    if (path.size() >= 32768) return Failure("the executable's path is too long");
    path.resize(path.size() * 2);
  }
}

}  // namespace keldan
