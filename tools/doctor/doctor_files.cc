// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/doctor_files.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "base/whole_file.h"
#include "tools/doctor/sha256.h"

namespace keldan::doctor {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::string ShownPath(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  // When no absolute path can be made, the path is shown as given; normalising works on the text
  // and follows no links.
  return (error ? path : absolute).lexically_normal().u8string();
}

uint64_t FileSize(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  // On failure size holds the largest uintmax_t, which must not pass for a size.
  return error ? 0 : static_cast<uint64_t>(size);
}

keldan::StatusOr<std::string> ReadFile(const fs::path& path, uint64_t max_size) {
  return keldan::ReadWholeFile(path.u8string(), static_cast<size_t>(max_size));
}

keldan::StatusOr<std::string> FileSha256(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return keldan::Failure("cannot open " + ShownPath(path));
  Sha256 hash;
  std::vector<char> piece(1u << 16);
  while (file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    // The last read is short and ends the loop, so its gcount() bytes must be hashed before the
    // stream is tested again.
    hash.Update(piece.data(), static_cast<size_t>(file.gcount()));
  }
  // A read error ends the loop too; only eof means the hash covers the whole file.
  if (!file.eof()) return keldan::Failure("cannot read " + ShownPath(path));
  return hash.HexDigest();
}

}  // namespace keldan::doctor
