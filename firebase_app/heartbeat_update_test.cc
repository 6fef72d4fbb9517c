// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The daily update rule over a store kept in memory as file bytes.
#include "firebase_app/heartbeat_update.h"

#include "firebase_app/heartbeat_update_cases.h"
#include "gtest/gtest.h"

namespace firebase {
namespace heartbeat {
namespace {

using test::kProgramAgent;
using test::kToday;

// Holds one store file's bytes; reads them as the file store does.
class BytesStore : public RecordStore {
 public:
  explicit BytesStore(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // Counts the attempt before it can fail, so a failed load still shows in loads_.
  bool LoadRecord(HeartbeatRecord* record) override {
    ++loads_;
    // Bytes over the limit fail the load, so RunDailyUpdate returns without saving and the
    // 512,001-byte case keeps its bytes. Damaged bytes within the limit decode to an empty record
    // instead, and the update then replaces them.
    if (fail_load_ || bytes_.size() > kMaxStoreFileSize) return false;
    *record = DecodeHeartbeatRecord(bytes_.data(), bytes_.size());
    return true;
  }
  bool SaveRecord(const HeartbeatRecord& record) override {
    ++saves_;
    // A failed save leaves bytes_ as they were, but has already been counted in saves_.
    if (fail_save_) return false;
    bytes_ = EncodeHeartbeatRecord(record);
    return true;
  }

  std::vector<uint8_t> bytes_;
  bool fail_load_ = false;
  bool fail_save_ = false;
  int loads_ = 0;
  int saves_ = 0;
};

TEST(HeartbeatUpdate, UpdatesFileBytes) {
  for (const test::UpdateCase& test_case : test::UpdateCases()) {
    SCOPED_TRACE(test_case.label);
    BytesStore store(test_case.before);
    // An empty cache never stops the update early, so the bytes in the store alone decide each
    // case.
    std::string cache;
    RunDailyUpdate(kProgramAgent, kToday, &store, &cache);
    if (test_case.rewritten) {
      // Equal records encode to equal bytes, so whole files can be compared. This also shows that
      // the zero padding of the 512,000-byte case is gone after the rewrite.
      EXPECT_EQ(store.bytes_, EncodeHeartbeatRecord(test_case.after));
    } else {
      EXPECT_EQ(store.bytes_, test_case.before);
    }
  }
}

// How the cache follows the store and spares it reads.
TEST(HeartbeatUpdate, CacheFollowsTheStoredDay) {
  const std::vector<uint8_t> yesterday =
      EncodeHeartbeatRecord(test::Record("2024-03-06", {{kProgramAgent, {"2024-03-06"}}}));
  const std::vector<uint8_t> later =
      EncodeHeartbeatRecord(test::Record("2024-03-09", {{kProgramAgent, {"2024-03-09"}}}));
  // For "stored day later", the cache is empty, so the store is loaded once; its 2024-03-09
  // reaches 2024-03-07, so nothing is saved and the cache becomes 2024-03-09.
  const struct {
    const char* label;
    std::vector<uint8_t> bytes;
    std::string today;
    std::string cache_before;
    bool fail_load, fail_save;
    int loads, saves;
    std::string cache_after;
  } kCases[] = {
      {"recorded", yesterday, kToday, "", false, false, 1, 1, kToday},
      {"cache is today", yesterday, kToday, kToday, false, false, 0, 0, kToday},
      {"cache is later", yesterday, kToday, "2024-03-08", false, false, 0, 0, "2024-03-08"},
      {"cache is older", yesterday, kToday, "2024-03-01", false, false, 1, 1, kToday},
      {"stored day later", later, kToday, "", false, false, 1, 0, "2024-03-09"},
      {"load fails", yesterday, kToday, "2024-03-01", true, false, 1, 0, "2024-03-01"},
      {"save fails", yesterday, kToday, "2024-03-01", false, true, 1, 1, "2024-03-01"},
      {"no day from the clock", yesterday, "", "", false, false, 0, 0, ""},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    BytesStore store(test_case.bytes);
    store.fail_load_ = test_case.fail_load;
    store.fail_save_ = test_case.fail_save;
    std::string cache = test_case.cache_before;
    RunDailyUpdate(kProgramAgent, test_case.today, &store, &cache);
    // The counts tell apart runs that end with the same cache: "recorded" loads and saves once,
    // "cache is today" does neither.
    EXPECT_EQ(store.loads_, test_case.loads);
    EXPECT_EQ(store.saves_, test_case.saves);
    // After a failed load or save the cache keeps 2024-03-01, so a later call on the same day
    // would try the store again.
    EXPECT_EQ(cache, test_case.cache_after);
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
