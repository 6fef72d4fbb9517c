// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/heartbeat_file_store.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/executable_folder.h"
#include "base/hex.h"

namespace firebase {
namespace heartbeat {
namespace {

// Every temporary file of the store folder starts with this; store files start
// with "heartbeats-", so the two never meet.
constexpr wchar_t kTemporaryPrefix[] = L"heartbeats.";
constexpr wchar_t kTemporarySuffix[] = L".tmp";

// FNV-1a over the path's UTF-16 units: tells the temporary files of one store
// from those of the others in the same folder.
uint32_t PathHash(const std::wstring& path) {
  uint32_t hash = 2166136261u;
  for (wchar_t unit : path) {
    // A UTF-16 unit: its 16 bits are kept as they are, no sign is involved.
    const uint16_t value = static_cast<uint16_t>(unit);  // NOLINT(bugprone-signed-char-misuse)
    for (uint8_t byte : {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)}) {
      hash ^= byte;
      hash *= 16777619u;
    }
  }
  return hash;
}

// Reads the hexadecimal number (lower-case digits) at text[*position], up to
// the next '.'; false when there is none or it does not fit 64 bits.
bool ReadHexField(const std::wstring& text, size_t* position, uint64_t* value) {
  const size_t end = std::min(text.find(L'.', *position), text.size());
  if (!keldan::ParseHexNumber(std::wstring_view(text).substr(*position, end - *position), value)) {
    return false;
  }
  *position = end;
  return true;
}

// The writer of a temporary file "heartbeats.<hash>.<pid>.<start time>.<tid>.tmp"
// (the form TemporaryPath gives, for any store); false for any other name.
bool WriterOfTemporary(const std::wstring& name, uint32_t* process_id, uint64_t* start_time) {
  const size_t prefix_length = std::char_traits<wchar_t>::length(kTemporaryPrefix);
  if (name.compare(0, prefix_length, kTemporaryPrefix) != 0) return false;
  size_t position = prefix_length;
  // The hash of the store's path, then the writer's process, its start time
  // and its thread.
  uint64_t fields[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (position >= name.size() || name[position] != L'.') return false;
      ++position;
    }
    const size_t start = position;
    if (!ReadHexField(name, &position, &fields[i])) return false;
    if (i == 0 && position - start != 8) return false;
  }
  if (fields[1] > 0xFFFFFFFFu || fields[3] > 0xFFFFFFFFu) return false;
  if (name.compare(position, std::wstring::npos, kTemporarySuffix) != 0) return false;
  *process_id = static_cast<uint32_t>(fields[1]);
  *start_time = fields[2];
  return true;
}

}  // namespace

HeartbeatFileStore::HeartbeatFileStore(std::wstring path, std::string path_utf8,
                                       const Logger& logger, StoreFileSystem* files)
    : path_(std::move(path)), path_utf8_(std::move(path_utf8)), logger_(&logger), files_(files) {
  if (files_ == nullptr) return;
  // Creates a missing file and leaves an existing one as it is.
  if (path_.empty() || !files_->CreateIfMissing(path_)) {
    logger_->LogError("Unable to open '%s'.", path_utf8_.c_str());
  }
}

bool HeartbeatFileStore::LoadRecord(HeartbeatRecord* record) {
  if (files_ == nullptr) return false;
  keldan::StatusOr<std::string> bytes = path_.empty()
                                            ? keldan::StatusOr<std::string>(keldan::Failure(
                                                  keldan::StatusCode::kUnavailable, "no path"))
                                            : files_->ReadWholeFile(path_, kMaxStoreFileSize);
  if (!bytes.ok()) {
    switch (bytes.status().code()) {
      case keldan::StatusCode::kCut:
        // A file cut while it was read is a file cut short: not a valid
        // record, it reads as a fresh one.
        *record = HeartbeatRecord();
        return true;
      case keldan::StatusCode::kTooLarge:
        logger_->LogError("'%s' is too large to read.", path_utf8_.c_str());
        return false;
      case keldan::StatusCode::kSizeUnknown:
        logger_->LogError("Failed to determine size of '%s'.", path_utf8_.c_str());
        return false;
      default:
        logger_->LogError("Unable to open '%s' for reading.", path_utf8_.c_str());
        return false;
    }
  }
  *record = DecodeHeartbeatRecord(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  return true;
}

bool HeartbeatFileStore::SaveRecord(const HeartbeatRecord& record) {
  if (files_ == nullptr) return false;
  // A store that may not be written (read-only, denied, held by a reader that
  // refuses writers) keeps its content and attributes: checking first keeps
  // the rename below from replacing what a write could not change.
  if (path_.empty() || !files_->CheckWritable(path_).ok()) {
    logger_->LogError("Unable to open '%s' for writing.", path_utf8_.c_str());
    return false;
  }
  RemoveLeftovers();

  // Writing in place would lose every stored day if the process ended
  // mid-write; the full new content goes to a file beside the store first.
  const std::vector<uint8_t> bytes = EncodeHeartbeatRecord(record);
  const std::wstring temporary = TemporaryPath();
  keldan::Status written = files_->WriteNewFile(temporary, bytes);
  if (written.code() == keldan::StatusCode::kWriteFailed) {
    LogWriteFailure(written);
    return false;
  }
  if (written.ok()) {
    if (files_->ReplaceFile(temporary, path_).ok()) return true;
    files_->RemoveFile(temporary);
  }

  // The temporary file could not be made in the folder, or the store cannot
  // be replaced (another program holds it open, which the rename refuses even
  // when it shares deleting): write in place, as a plain write would.
  written = files_->OverwriteFile(path_, bytes);
  if (written.ok()) return true;
  if (written.code() == keldan::StatusCode::kWriteFailed) {
    LogWriteFailure(written);
  } else {
    logger_->LogError("Unable to open '%s' for writing.", path_utf8_.c_str());
  }
  return false;
}

void HeartbeatFileStore::LogWriteFailure(const keldan::Status& failure) const {
  logger_->LogError("Unable to write '%s' (error code: %lu); the file keeps its old content.",
                    path_utf8_.c_str(), failure.system_error());
}

std::wstring HeartbeatFileStore::TemporaryPath() const {
  if (files_ == nullptr) return std::wstring();
  return keldan::FolderOfFileWithSeparator(path_) + kTemporaryPrefix +
         keldan::HexNumber<wchar_t>(PathHash(path_), 8) + L"." +
         keldan::HexNumber<wchar_t>(files_->CurrentProcessId()) + L"." +
         keldan::HexNumber<wchar_t>(files_->CurrentProcessStartTime()) + L"." +
         keldan::HexNumber<wchar_t>(files_->CurrentThreadId()) + kTemporarySuffix;
}

void HeartbeatFileStore::RemoveLeftovers() {
  // A writer killed between writing its temporary file and the rename leaves
  // the file behind, and only a save in the same folder can clean it up: an
  // app that never runs again never saves its own store, so every save takes
  // the leftovers of all the stores of the folder. One whose process still
  // runs may be about to rename it (and holds it without delete sharing while
  // writing), so only files of processes that no longer run go; the start
  // time tells a process from a later one that reuses its id. Files of any
  // other name are never touched.
  const std::wstring folder = keldan::FolderOfFileWithSeparator(path_);
  for (const std::wstring& name : files_->ListFiles(folder, kTemporaryPrefix)) {
    uint32_t process_id;
    uint64_t start_time;
    if (!WriterOfTemporary(name, &process_id, &start_time)) continue;
    if (files_->IsProcessRunning(process_id, start_time)) continue;
    files_->RemoveFile(folder + name);
  }
}

}  // namespace heartbeat
}  // namespace firebase
