// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The content of one heartbeat store file and its FlatBuffers encoding: what
// the store reads and writes, and what tools that look at store files (the
// doctor, the end-to-end tests' store tool) read them with. Pure code: no file
// or system calls.
#ifndef FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_RECORD_H_
#define FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace firebase {
namespace heartbeat {

// A store file larger than this is never read (this size itself is read).
constexpr size_t kMaxStoreFileSize = 512000;

struct HeartbeatRecord {
  // Newest day ("%Y-%m-%d", UTC) stored in the file; empty when none.
  std::string latest_day;
  // Days recorded per agent string, oldest first; ordered by byte order of the
  // agent strings.
  std::map<std::string, std::vector<std::string>> days_by_agent;

  bool operator==(const HeartbeatRecord& other) const {
    return latest_day == other.latest_day && days_by_agent == other.days_by_agent;
  }
};

// The file bytes for the record. Always writes all four fields, also empty
// ones; the same record always gives the same bytes.
std::vector<uint8_t> EncodeHeartbeatRecord(const HeartbeatRecord& record);

// True when the bytes hold a well-formed store buffer: more than 4 bytes, a
// root offset that is nonzero, below 2^31 and inside the buffer, and a root
// table that the FlatBuffers verifier accepts. data needs no particular
// alignment.
bool IsValidHeartbeatFile(const uint8_t* data, size_t size);

// The record held by the bytes. Bytes that are not valid (empty, cut short,
// damaged) give a fresh, empty record; absent fields read as empty. Agent
// entries that occur twice are joined in file order; an agent entry without
// days is kept with an empty list. Never fails; data needs no particular
// alignment.
HeartbeatRecord DecodeHeartbeatRecord(const uint8_t* data, size_t size);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_INCLUDE_FIREBASE_APP_HEARTBEAT_RECORD_H_
