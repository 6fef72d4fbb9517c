// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The few file operations the doctor's commands share: how a path is shown,
// whether it is a folder, a file's size, its bytes and their SHA-256.
#ifndef TOOLS_DOCTOR_DOCTOR_FILES_H_
#define TOOLS_DOCTOR_DOCTOR_FILES_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/status.h"

namespace keldan::doctor {

// True when path is a folder (links followed).
bool IsFolder(const std::filesystem::path& path);

// The path as the doctor shows it: absolute and normalised, in UTF-8.
std::string ShownPath(const std::filesystem::path& path);

// The file's size as the system reports it; 0 when it cannot be told.
uint64_t FileSize(const std::filesystem::path& path);

// The bytes of a whole file of at most max_size bytes.
keldan::StatusOr<std::string> ReadFile(const std::filesystem::path& path, uint64_t max_size);

// The SHA-256 of a file's bytes, as 64 lower-case hex digits, read a piece at
// a time. Fails when the file cannot be opened or read to its end.
keldan::StatusOr<std::string> FileSha256(const std::filesystem::path& path);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DOCTOR_FILES_H_
