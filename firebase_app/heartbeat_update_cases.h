// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Cases of the daily update over a store file's bytes, shared by the test of
// the rule over bytes in memory and the test of the real store files.
#ifndef FIREBASE_APP_HEARTBEAT_UPDATE_CASES_H_
#define FIREBASE_APP_HEARTBEAT_UPDATE_CASES_H_

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "firebase_app/heartbeat_record.h"

namespace firebase {
namespace heartbeat {
namespace test {

// The agent string of every heartbeat of the program.
constexpr char kProgramAgent[] =
    "fire-cpp/12.7.0 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
    "fire-cpp-os/windows fire-cpp-stl/MD flutter-fire-core/3.15.2";

constexpr char kToday[] = "2024-03-07";

struct UpdateCase {
  std::string label;
  std::vector<uint8_t> before;  // the file's bytes before the update
  bool rewritten;               // false: the file must keep its bytes
  HeartbeatRecord after;        // the file's record after, when rewritten
};

inline HeartbeatRecord Record(const std::string& latest_day,
                              std::map<std::string, std::vector<std::string>> days_by_agent) {
  HeartbeatRecord record;
  record.latest_day = latest_day;
  record.days_by_agent = std::move(days_by_agent);
  return record;
}

// count consecutive days ending with last (all in 2024; last is "2024-03-07"
// or "2024-03-06").
inline std::vector<std::string> DaysUpTo(const std::string& last, int count) {
  static const int kMonthDays[] = {31, 29, 31};
  int month = 3;
  int day = std::stoi(last.substr(8));
  std::vector<std::string> days(count);
  for (int i = count - 1; i >= 0; --i) {
    char text[11];
    std::snprintf(text, sizeof(text), "2024-%02d-%02d", month, day);
    days[i] = text;
    if (--day == 0) day = kMonthDays[--month - 1];
  }
  return days;
}

inline std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

inline std::vector<UpdateCase> UpdateCases() {
  const std::string agent = kProgramAgent;
  const HeartbeatRecord only_today = Record(kToday, {{agent, {kToday}}});
  const HeartbeatRecord yesterday = Record("2024-03-06", {{agent, {"2024-03-06"}}});
  const HeartbeatRecord yesterday_and_today = Record(kToday, {{agent, {"2024-03-06", kToday}}});
  std::vector<uint8_t> random(200);
  std::mt19937 generator(11);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(generator());
  // A root table whose vtable lists only latest_day ("2024-03-05").
  const std::vector<uint8_t> no_agents_field = {
      0x0C, 0x00, 0x00, 0x00, 0x06, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00,
      0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,
      '2',  '0',  '2',  '4',  '-',  '0',  '3',  '-',  '0',  '5',  0x00, 0x00};

  std::vector<UpdateCase> cases = {
      {"empty file", {}, true, only_today},
      {"1 byte", {0x04}, true, only_today},
      {"2 bytes", {0x04, 0x00}, true, only_today},
      {"3 bytes", {0x04, 0x00, 0x00}, true, only_today},
      {"4 bytes", {0x04, 0x00, 0x00, 0x00}, true, only_today},
      {"random bytes", random, true, only_today},
      {"same day", EncodeHeartbeatRecord(only_today), false, {}},
      {"next day", EncodeHeartbeatRecord(yesterday), true, yesterday_and_today},
      {"29 days plus one: 30 stay",
       EncodeHeartbeatRecord(Record("2024-03-06", {{agent, DaysUpTo("2024-03-06", 29)}})), true,
       Record(kToday, {{agent, DaysUpTo(kToday, 30)}})},
      {"30 days plus one",
       EncodeHeartbeatRecord(Record("2024-03-06", {{agent, DaysUpTo("2024-03-06", 30)}})), true,
       Record(kToday, {{agent, DaysUpTo(kToday, 30)}})},
      {"40 days plus one",
       EncodeHeartbeatRecord(Record("2024-03-06", {{agent, DaysUpTo("2024-03-06", 40)}})), true,
       Record(kToday, {{agent, DaysUpTo(kToday, 40)}})},
      {"stored day later than today",
       EncodeHeartbeatRecord(Record("2024-03-09", {{agent, {"2024-03-09"}}})),
       false,
       {}},
      {"another agent has today",
       EncodeHeartbeatRecord(Record(kToday, {{"other/1", {kToday}}})),
       false,
       {}},
      {"other agents kept in order",
       EncodeHeartbeatRecord(
           Record("2024-03-06",
                  {{"a/1", {"2024-03-01"}}, {agent, {"2024-03-06"}}, {"z/1", {"2024-03-02"}}})),
       true,
       Record(kToday,
              {{"a/1", {"2024-03-01"}}, {agent, {"2024-03-06", kToday}}, {"z/1", {"2024-03-02"}}})},
      {"root table missing a field", no_agents_field, true, only_today},
      {"exactly 512,000 bytes", Padded(EncodeHeartbeatRecord(yesterday), kMaxStoreFileSize), true,
       yesterday_and_today},
      {"512,001 bytes", Padded(EncodeHeartbeatRecord(yesterday), kMaxStoreFileSize + 1), false, {}},
  };
  return cases;
}

}  // namespace test
}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_HEARTBEAT_UPDATE_CASES_H_
