// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The heartbeat store listing: what each store file holds, read with the
// store's own decoder and verifier. Pure code: the caller reads the files.
#ifndef TOOLS_DOCTOR_STORE_LISTING_H_
#define TOOLS_DOCTOR_STORE_LISTING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "firebase_app/heartbeat_record.h"

namespace keldan::doctor {

enum class StoreState {
  kValid,       // a store buffer the program reads as it is
  kEmpty,       // no bytes: made at app creation, no heartbeat written yet
  kDamaged,     // not a valid store buffer: the program reads it as empty
  kTooLarge,    // above the size cap: the program never reads or updates it
  kUnreadable,  // could not be opened or read
};

struct StoreFile {
  std::string name;
  StoreState state = StoreState::kUnreadable;
  uint64_t size = 0;
  firebase::heartbeat::HeartbeatRecord record;  // empty unless valid
};

// True for the names the program gives store files: "heartbeats-" and a
// sanitised store name, which never holds a '.' (a save's temporary file does).
bool IsStoreFileName(const std::string& name);

// The state and record of one file from its bytes. size is the file's size as
// the system reports it; bytes are only looked at when it is within the cap.
StoreFile DescribeStoreFile(const std::string& name, uint64_t size,
                            const std::vector<uint8_t>& bytes);
StoreFile UnreadableStoreFile(const std::string& name);

// True when no file is damaged, too large or unreadable.
bool StoresHealthy(const std::vector<StoreFile>& files);

// The listing of a store folder: one line per store, or, with all_days, each
// agent's days too. files are listed in the order given.
std::string StoreListText(const std::string& folder, const std::vector<StoreFile>& files,
                          bool all_days);
std::string StoreListJson(const std::string& folder, const std::vector<StoreFile>& files);

// One file: its state and every field of its record.
std::string StoreRecordText(const std::string& path, const StoreFile& file);
std::string StoreRecordJson(const std::string& path, const StoreFile& file);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_STORE_LISTING_H_
