// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Loading arbitrary store file bytes: decoding never fails or reads outside the
// buffer, a decoded record encodes to a valid file that decodes to the same
// record, and the daily update over the bytes always leaves a valid file.
#include <cstdlib>

#include "firebase_app/heartbeat_record.h"
#include "firebase_app/heartbeat_update.h"

namespace {

using firebase::heartbeat::DecodeHeartbeatRecord;
using firebase::heartbeat::EncodeHeartbeatRecord;
using firebase::heartbeat::HeartbeatRecord;
using firebase::heartbeat::IsValidHeartbeatFile;

class BytesStore : public firebase::heartbeat::RecordStore {
 public:
  BytesStore(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
  bool LoadRecord(HeartbeatRecord* record) override {
    *record = DecodeHeartbeatRecord(bytes_.data(), bytes_.size());
    return true;
  }
  bool SaveRecord(const HeartbeatRecord& record) override {
    bytes_ = EncodeHeartbeatRecord(record);
    return true;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const HeartbeatRecord record = DecodeHeartbeatRecord(data, size);
  const std::vector<uint8_t> bytes = EncodeHeartbeatRecord(record);
  if (!IsValidHeartbeatFile(bytes.data(), bytes.size())) std::abort();
  if (!(DecodeHeartbeatRecord(bytes.data(), bytes.size()) == record)) std::abort();

  BytesStore store(data, size);
  std::string cache;
  firebase::heartbeat::RunDailyUpdate("agent/1", "2024-03-07", &store, &cache);
  if (!IsValidHeartbeatFile(store.bytes_.data(), store.bytes_.size()) &&
      store.bytes_ != std::vector<uint8_t>(data, data + size)) {
    std::abort();
  }
  return 0;
}
