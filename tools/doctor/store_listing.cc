// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/store_listing.h"

#include "firebase_app/inspection.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

using firebase::heartbeat::kStoreFilePrefix;

// The words used as "state" in the JSON output, where scripts may compare them, so rewording one
// changes the output format. StateNote holds the wording for people.
const char* StateName(StoreState state) {
  switch (state) {
    case StoreState::kValid:
      return "valid";
    case StoreState::kEmpty:
      return "empty";
    case StoreState::kDamaged:
      return "damaged";
    case StoreState::kTooLarge:
      return "too-large";
    case StoreState::kUnreadable:
      return "unreadable";
  }
  return "";
}

// What the state means for the program, for a person.
const char* StateNote(StoreState state) {
  switch (state) {
    case StoreState::kValid:
      return "valid";
    case StoreState::kEmpty:
      return "empty (no heartbeat written yet)";
    case StoreState::kDamaged:
      return "DAMAGED (the program reads it as empty and replaces it at its next heartbeat)";
    case StoreState::kTooLarge:
      return "TOO LARGE (above 512,000 bytes: the program never reads or updates it; delete "
             "it to start afresh)";
    case StoreState::kUnreadable:
      return "UNREADABLE (could not be opened or read; check its permissions)";
  }
  return "";
}

// A day as it stands when it has the program's form (2024-03-07); anything
// else that a foreign or damaged writer left is quoted.
std::string DayText(const std::string& day) {
  static const char kForm[] = "0000-00-00";
  // sizeof counts the closing null, so the form is 10 characters long. Testing the length first
  // keeps the loop inside kForm.
  bool plain = day.size() == sizeof(kForm) - 1;
  for (size_t i = 0; plain && i < day.size(); ++i) {
    // Only the form is tested, not the calendar: "2024-13-99" is shown plain, while "2024-3-07",
    // with 9 characters, is quoted.
    plain = kForm[i] == '-' ? day[i] == '-' : day[i] >= '0' && day[i] <= '9';
  }
  return plain ? day : Quote(day);
}

// The range takes the first and last entries in the order given, without sorting. Two days,
// 2024-03-01 and 2024-03-05, give "2 days, 2024-03-01 to 2024-03-05"; an agent without days gets
// the count alone.
std::string AgentSummary(const std::string& agent, const std::vector<std::string>& days) {
  std::string out =
      Quote(agent) + ": " + std::to_string(days.size()) + (days.size() == 1 ? " day" : " days");
  if (!days.empty()) out += ", " + DayText(days.front()) + " to " + DayText(days.back());
  return out;
}

// Days go out as stored, without the form check that DayText makes for people.
Json DaysJson(const std::vector<std::string>& days) {
  Json values = Json::array();
  for (const std::string& day : days) values.push_back(JsonText(day));
  return values;
}

// Shared by the list and the single record, so a store has the same fields in both.
Json FileJson(const StoreFile& file) {
  Json agents = Json::array();
  for (const auto& [agent, days] : file.record.days_by_agent) {
    Json entry = Json::object();
    entry["agent"] = JsonText(agent);
    entry["count"] = days.size();
    // Null marks an agent without days; front and back must not be called on an empty list.
    entry["first"] = days.empty() ? Json(nullptr) : JsonText(days.front());
    entry["last"] = days.empty() ? Json(nullptr) : JsonText(days.back());
    entry["days"] = DaysJson(days);
    agents.push_back(std::move(entry));
  }
  const bool valid = file.state == StoreState::kValid;
  Json object = Json::object();
  object["name"] = JsonText(file.name);
  object["state"] = StateName(file.state);
  object["size"] = file.size;
  // Null means there is no readable record, which differs from a valid record whose latest day is
  // the empty text.
  object["latest_day"] = valid ? JsonText(file.record.latest_day) : Json(nullptr);
  object["agents"] = std::move(agents);
  return object;
}

}  // namespace

bool IsStoreFileName(const std::string& name) {
  // The name must go on after the prefix, and a dot anywhere rules it out, so a name such as the
  // prefix followed by "app.tmp" is not taken for a store.
  return name.size() > sizeof(kStoreFilePrefix) - 1 && name.rfind(kStoreFilePrefix, 0) == 0 &&
         name.find('.') == std::string::npos;
}

StoreFile DescribeStoreFile(const std::string& name, uint64_t size,
                            const std::vector<uint8_t>& bytes) {
  StoreFile file;
  file.name = name;
  file.size = size;
  // The order of the tests matters. Size comes first because ReadStoreFile passes no bytes for a
  // file above the cap, which would otherwise look like a failed read. Past the length test, no
  // bytes means a size of 0, so the file is really empty.
  if (size > firebase::heartbeat::kMaxStoreFileSize) {
    file.state = StoreState::kTooLarge;
  } else if (bytes.size() != size) {
    file.state = StoreState::kUnreadable;
  } else if (bytes.empty()) {
    file.state = StoreState::kEmpty;
  } else if (!firebase::heartbeat::IsValidHeartbeatFile(bytes.data(), bytes.size())) {
    file.state = StoreState::kDamaged;
  } else {
    file.state = StoreState::kValid;
    // Decoded only after validation. In the other states the record stays as it was constructed.
    file.record = firebase::heartbeat::DecodeHeartbeatRecord(bytes.data(), bytes.size());
  }
  return file;
}

// The state is left at the value StoreFile starts with, so this function depends on that default.
// The size is for the caller to fill in, as ReadStoreFile does.
StoreFile UnreadableStoreFile(const std::string& name) {
  StoreFile file;
  file.name = name;
  return file;
}

// An empty store is an ordinary state and passes, and so does an empty list. The stores command
// turns this into its exit code.
bool StoresHealthy(const std::vector<StoreFile>& files) {
  for (const StoreFile& file : files) {
    if (file.state != StoreState::kValid && file.state != StoreState::kEmpty) return false;
  }
  return true;
}

std::string StoreListText(const std::string& folder, const std::vector<StoreFile>& files,
                          bool all_days) {
  std::string out = "Heartbeat stores in " + folder + "\n";
  if (files.empty()) out += "  (none: no app has been created for this user yet)\n";
  for (const StoreFile& file : files) {
    out += "  " + file.name + "  " + StateNote(file.state);
    if (file.state == StoreState::kValid) {
      out += ", latest day " + (file.record.latest_day.empty() ? std::string("(none)")
                                                               : DayText(file.record.latest_day));
    }
    out += "\n";
    for (const auto& entry : file.record.days_by_agent) {
      out += "    " + AgentSummary(entry.first, entry.second) + "\n";
      // The summary line is printed regardless; --days adds the single days beneath it. The JSON
      // form has no such switch and includes the days in full.
      if (!all_days) continue;
      for (const std::string& day : entry.second) out += "      " + DayText(day) + "\n";
    }
  }
  return out;
}

std::string StoreListJson(const std::string& folder, const std::vector<StoreFile>& files) {
  Json stores = Json::array();
  for (const StoreFile& file : files) stores.push_back(FileJson(file));
  Json document = Json::object();
  document["folder"] = JsonText(folder);
  document["stores"] = std::move(stores);
  return JsonLine(document);
}

std::string StoreRecordText(const std::string& path, const StoreFile& file) {
  std::string out = "Heartbeat store " + path + "\n";
  out += "  state: " + std::string(StateNote(file.state)) + ", " + std::to_string(file.size) +
         " bytes\n";
  // Without a valid record there is nothing more to print than the state and the size.
  if (file.state != StoreState::kValid) return out;
  out +=
      "  latest_day: " +
      (file.record.latest_day.empty() ? std::string("(empty)") : DayText(file.record.latest_day)) +
      "\n";
  out += "  agents: " + std::to_string(file.record.days_by_agent.size()) + "\n";
  for (const auto& entry : file.record.days_by_agent) {
    out += "    " + AgentSummary(entry.first, entry.second) + "\n";
    // A single store is printed whole, so there is no switch for the days as in StoreListText.
    for (const std::string& day : entry.second) out += "      " + DayText(day) + "\n";
  }
  return out;
}

std::string StoreRecordJson(const std::string& path, const StoreFile& file) {
  Json document = Json::object();
  document["path"] = JsonText(path);
  document["store"] = FileJson(file);
  return JsonLine(document);
}

}  // namespace keldan::doctor
