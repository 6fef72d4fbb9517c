// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Reading a whole file on systems other than Windows (the native build): the
// UTF-8 path is the file's name.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/whole_file.h"

namespace keldan {
namespace {

struct FileCloser {
  // The file was only read: a failed close loses nothing.
  void operator()(std::FILE* file) const { std::fclose(file); }  // NOLINT(cert-err33-c)
};

}  // namespace

StatusOr<std::string> ReadWholeFile(std::string_view utf8_path, size_t max_size) {
  const std::string path(utf8_path);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    const int error = errno;
    return Failure(StatusCode::kUnavailable, "cannot be opened", static_cast<unsigned long>(error));
  }
  // A folder opens too, but has no size of its own to read.
  struct stat status;
  if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    return Failure(StatusCode::kSizeUnknown, "is not a file whose size can be told");
  }
  if (static_cast<unsigned long long>(status.st_size) > max_size) {
    return Failure(StatusCode::kTooLarge, "is larger than " + std::to_string(max_size) + " bytes");
  }
  std::string contents(static_cast<size_t>(status.st_size), '\0');
  if (!contents.empty() &&
      std::fread(contents.data(), 1, contents.size(), file.get()) != contents.size()) {
    return Failure(StatusCode::kCut, "cannot be read whole");
  }
  return contents;
}

}  // namespace keldan
