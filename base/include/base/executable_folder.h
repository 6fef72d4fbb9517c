// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The folder of the running program, where it finds the files it ships with:
// the one lookup that the engine's bundle paths, the doctor's bundle check and
// the benchmark programs share, and the folder part of a file's path.
// FolderOfFile is pure; ExecutableFolder asks Windows
// (executable_folder_win.cc).
#ifndef BASE_INCLUDE_BASE_EXECUTABLE_FOLDER_H_
#define BASE_INCLUDE_BASE_EXECUTABLE_FOLDER_H_

#include <string>

#include "base/status.h"

namespace keldan {

// The folder part of a file's path: everything before its last "\" or "/".
// Empty when the path has no separator.
std::wstring FolderOfFile(const std::wstring& file_path);

// The same with the separator: everything up to and including the last "\"
// or "/". Empty when the path has no separator.
std::wstring FolderOfFileWithSeparator(const std::wstring& file_path);

#ifdef _WIN32
// The folder of the executable that started this process. Fails when the
// system cannot give the executable's path.
StatusOr<std::wstring> ExecutableFolder();
#endif

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_EXECUTABLE_FOLDER_H_
