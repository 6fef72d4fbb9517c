// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Reading a whole file into memory: the one reader behind the options file,
// the heartbeat store, the scenario application's script and the doctor's
// files. On Windows the file is opened by its UTF-16 path, sharing read, write
// and delete access with every other opener (whole_file_win.cc); elsewhere by
// its UTF-8 path (whole_file_posix.cc).
#ifndef BASE_INCLUDE_BASE_WHOLE_FILE_H_
#define BASE_INCLUDE_BASE_WHOLE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/status.h"

namespace keldan {

// The bytes of the file at utf8_path when it holds at most max_size bytes.
// Fails when the path is not UTF-8 (Windows; kFailed), the file cannot be
// opened (kUnavailable, or kInUse when another opener refuses readers), its
// size cannot be told (kSizeUnknown), it is larger than max_size (kTooLarge),
// or fewer bytes than its size can be read (kCut: a read error, or a file cut
// while it was read): a cut file is never given as if it were whole.
StatusOr<std::string> ReadWholeFile(std::string_view utf8_path, size_t max_size);

#ifdef _WIN32
// The same for a UTF-16 path.
StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size);
#endif

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_WHOLE_FILE_H_
