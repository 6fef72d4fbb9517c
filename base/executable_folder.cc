// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/executable_folder.h"

namespace keldan {

// Cuts a file path after its last separator of either kind; FolderOfFile takes that result and
// drops the separator, which is its final character.
std::wstring FolderOfFile(const std::wstring& file_path) {
  std::wstring folder = FolderOfFileWithSeparator(file_path);
  if (!folder.empty()) folder.pop_back();
  return folder;
}

std::wstring FolderOfFileWithSeparator(const std::wstring& file_path) {
  const size_t last = file_path.find_last_of(L"\\/");
  if (last == std::wstring::npos) return std::wstring();
  // The index plus one is a length that includes the separator: "/keldan.exe" has last = 0 and
  // gives "/".
  return file_path.substr(0, last + 1);
}

}  // namespace keldan
