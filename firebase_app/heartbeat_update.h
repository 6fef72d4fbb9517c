// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The daily update rule of the heartbeat store: at most one heartbeat per store
// file and UTC day, each agent's list cut back to 30 days. Pure code: the file
// is reached through RecordStore.
#ifndef FIREBASE_APP_HEARTBEAT_UPDATE_H_
#define FIREBASE_APP_HEARTBEAT_UPDATE_H_

#include <cstddef>
#include <string>

#include "firebase_app/heartbeat_record.h"

namespace firebase {
namespace heartbeat {

// An agent's list is cut back to this many days when a day is added to it.
constexpr size_t kMaxDaysPerAgent = 30;

// Where a record is kept. Both operations report failure by false (and log it
// themselves); neither throws.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // Fills the fresh record from the store; false when nothing could be read.
  virtual bool LoadRecord(HeartbeatRecord* record) = 0;
  // Replaces the stored record; false when it could not be stored.
  virtual bool SaveRecord(const HeartbeatRecord& record) = 0;
};

// Sets latest_day to today and appends today to the agent's list (made when
// absent); a list that then holds more than kMaxDaysPerAgent days loses its
// first day, only that one.
void AddHeartbeat(const std::string& agent, const std::string& today, HeartbeatRecord* record);

// One daily update: skips the store when *cached_latest_day already reaches
// today; otherwise loads the record, adds today under the agent unless the
// stored latest_day reaches today, and saves it. *cached_latest_day follows the
// newest day known to be stored. An empty today (the clock could not be read)
// records nothing.
void RunDailyUpdate(const std::string& agent, const std::string& today, RecordStore* store,
                    std::string* cached_latest_day);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_UPDATE_H_
