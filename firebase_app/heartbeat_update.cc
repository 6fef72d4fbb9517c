// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/heartbeat_update.h"

#include <vector>

namespace firebase {
namespace heartbeat {

void AddHeartbeat(const std::string& agent, const std::string& today, HeartbeatRecord* record) {
  record->latest_day = today;
  std::vector<std::string>& days = record->days_by_agent[agent];
  days.push_back(today);
  // One day out for the one day in: lists that another writer made longer
  // stay as long as they were.
  if (days.size() > kMaxDaysPerAgent) days.erase(days.begin());
}

void RunDailyUpdate(const std::string& agent, const std::string& today, RecordStore* store,
                    std::string* cached_latest_day) {
  if (today.empty()) return;
  // Day strings have one fixed form, so byte order is calendar order.
  if (!cached_latest_day->empty() && *cached_latest_day >= today) return;

  HeartbeatRecord record;
  if (!store->LoadRecord(&record)) return;
  if (!record.latest_day.empty() && record.latest_day >= today) {
    *cached_latest_day = record.latest_day;
    return;
  }
  AddHeartbeat(agent, today, &record);
  if (store->SaveRecord(record)) *cached_latest_day = today;
}

}  // namespace heartbeat
}  // namespace firebase
