// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Store file encoding: fixed bytes written out by hand from the file layout,
// round trips, and the bytes that must read as a fresh record.
#include "firebase_app/heartbeat_record.h"

#include <cstring>
#include <map>
#include <random>

#include "firebase_app/heartbeat_file_generated.h"
#include "flatbuffers/flatbuffers.h"
#include "gtest/gtest.h"

namespace firebase {
namespace heartbeat {
namespace {

typedef std::vector<uint8_t> Bytes;

// latest_day "2024-03-07"; agent "x/1" with the days 2024-03-06, 2024-03-07.
// Laid out back to front in the order the writer creates things: latest_day,
// the agent string, the two days, the days vector, the AgentDays table (with
// its vtable), the agents vector, the root table (sharing that vtable).
const Bytes kKnownRecord = {
    0x04, 0x00, 0x00, 0x00,  // 0: root table at 4
    0xEC, 0xFF, 0xFF, 0xFF,  // 4: root table; its vtable at 4 - (-20) = 24
    0x58, 0x00, 0x00, 0x00,  // 8: latest_day -> 8 + 88 = 96
    0x04, 0x00, 0x00, 0x00,  // 12: agents -> 12 + 4 = 16
    0x01, 0x00, 0x00, 0x00,  // 16: agents vector, one element
    0x0C, 0x00, 0x00, 0x00,  // 20: element 0 -> 20 + 12 = 32
    0x08, 0x00, 0x0C, 0x00,  // 24: vtable: 8 bytes long, tables of 12 bytes,
    0x04, 0x00, 0x08, 0x00,  //     field 0 at +4, field 1 at +8
    0x08, 0x00, 0x00, 0x00,  // 32: AgentDays table; vtable at 32 - 8 = 24
    0x34, 0x00, 0x00, 0x00,  // 36: agent -> 36 + 52 = 88
    0x04, 0x00, 0x00, 0x00,  // 40: days -> 40 + 4 = 44
    0x02, 0x00, 0x00, 0x00,  // 44: days vector, two elements
    0x18, 0x00, 0x00, 0x00,  // 48: element 0 -> 48 + 24 = 72
    0x04, 0x00, 0x00, 0x00,  // 52: element 1 -> 52 + 4 = 56
    0x0A, 0x00, 0x00, 0x00,  // 56: "2024-03-07", terminator, padding
    '2',  '0',  '2',  '4',  '-',  '0',  '3',  '-',  '0', '7', 0x00, 0x00,
    0x0A, 0x00, 0x00, 0x00,  // 72: "2024-03-06", terminator, padding
    '2',  '0',  '2',  '4',  '-',  '0',  '3',  '-',  '0', '6', 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00,                          // 88: "x/1", terminator
    'x',  '/',  '1',  0x00, 0x0A, 0x00, 0x00, 0x00,  // 96: "2024-03-07", terminator, padding
    '2',  '0',  '2',  '4',  '-',  '0',  '3',  '-',  '0', '7', 0x00, 0x00,
};

// A fresh record: both fields are still written, as "" and an empty vector.
const Bytes kFreshRecord = {
    0x0C, 0x00, 0x00, 0x00,  // 0: root table at 12
    0x08, 0x00, 0x0C, 0x00,  // 4: vtable: 8 bytes, table of 12 bytes,
    0x04, 0x00, 0x08, 0x00,  //    field 0 at +4, field 1 at +8
    0x08, 0x00, 0x00, 0x00,  // 12: root table; vtable at 12 - 8 = 4
    0x0C, 0x00, 0x00, 0x00,  // 16: latest_day -> 28
    0x04, 0x00, 0x00, 0x00,  // 20: agents -> 24
    0x00, 0x00, 0x00, 0x00,  // 24: empty agents vector
    0x00, 0x00, 0x00, 0x00,  // 28: empty string, terminator, padding
    0x00, 0x00, 0x00, 0x00,
};

// A root table whose vtable lists only field 0: agents is absent.
const Bytes kNoAgentsField = {
    0x0C, 0x00, 0x00, 0x00,              // 0: root table at 12
    0x06, 0x00, 0x08, 0x00, 0x04, 0x00,  // 4: vtable: 6 bytes, table of 8, field 0 at +4
    0x00, 0x00,                          // 10: padding
    0x08, 0x00, 0x00, 0x00,              // 12: root table; vtable at 4
    0x04, 0x00, 0x00, 0x00,              // 16: latest_day -> 20
    0x0A, 0x00, 0x00, 0x00,              // 20: "2024-03-05"
    '2',  '0',  '2',  '4',  '-',  '0',  '3', '-', '0', '5', 0x00, 0x00,
};

HeartbeatRecord KnownRecord() {
  HeartbeatRecord record;
  record.latest_day = "2024-03-07";
  record.days_by_agent["x/1"] = {"2024-03-06", "2024-03-07"};
  return record;
}

// One AgentDays element of a file as another writer might make it.
struct AgentEntry {
  std::string agent;
  bool has_days;  // false: the element has no days field
  std::vector<std::string> days;
};

// Builds a file whose AgentDays elements are given in file order, which may
// repeat an agent, break byte order or leave out the days field.
Bytes FileWithAgents(const std::vector<AgentEntry>& agents) {
  flatbuffers::FlatBufferBuilder builder;
  auto latest = builder.CreateString("2024-03-07");
  std::vector<flatbuffers::Offset<schema::AgentDays>> tables;
  for (const AgentEntry& entry : agents) {
    auto agent = builder.CreateString(entry.agent);
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>> days;
    if (entry.has_days) days = builder.CreateVectorOfStrings(entry.days);
    tables.push_back(schema::CreateAgentDays(builder, agent, days));
  }
  builder.Finish(schema::CreateHeartbeatFileRoot(builder, latest, builder.CreateVector(tables)));
  return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

TEST(HeartbeatRecordEncode, WritesTheKnownBytes) {
  EXPECT_EQ(EncodeHeartbeatRecord(KnownRecord()), kKnownRecord);
  EXPECT_EQ(EncodeHeartbeatRecord(HeartbeatRecord()), kFreshRecord);
}

TEST(HeartbeatRecordDecode, ReadsTheKnownBytes) {
  EXPECT_EQ(DecodeHeartbeatRecord(kKnownRecord.data(), kKnownRecord.size()), KnownRecord());
  EXPECT_EQ(DecodeHeartbeatRecord(kFreshRecord.data(), kFreshRecord.size()), HeartbeatRecord());
}

TEST(HeartbeatRecordDecode, RoundTripsRecords) {
  HeartbeatRecord many;
  many.latest_day = "2024-12-31";
  for (int agent = 0; agent < 3; ++agent) {
    for (int day = 1; day <= 30; ++day) {
      many.days_by_agent["agent-" + std::to_string(agent)].push_back("2024-12-" +
                                                                     std::to_string(day));
    }
  }
  HeartbeatRecord unusual;  // no latest_day, an empty agent and a list without days
  unusual.days_by_agent[""] = {"2024-01-01"};
  unusual.days_by_agent["b \xC3\xA9"] = {};
  for (const HeartbeatRecord& record : {many, unusual}) {
    const Bytes bytes = EncodeHeartbeatRecord(record);
    EXPECT_TRUE(IsValidHeartbeatFile(bytes.data(), bytes.size()));
    EXPECT_EQ(DecodeHeartbeatRecord(bytes.data(), bytes.size()), record);
  }
}

TEST(HeartbeatRecordDecode, AbsentFieldReadsAsEmpty) {
  HeartbeatRecord expected;
  expected.latest_day = "2024-03-05";
  EXPECT_EQ(DecodeHeartbeatRecord(kNoAgentsField.data(), kNoAgentsField.size()), expected);
}

TEST(HeartbeatRecordDecode, ReadsAgentEntriesInFileOrder) {
  typedef std::map<std::string, std::vector<std::string>> DaysByAgent;
  const struct {
    const char* label;
    std::vector<AgentEntry> entries;
    DaysByAgent days_by_agent;
  } kCases[] = {
      {"repeated agent lists are joined in file order",
       {{"b", true, {"2024-03-01"}},
        {"a", true, {"2024-03-02"}},
        {"b", true, {"2024-03-03", "2024-03-04"}}},
       {{"a", {"2024-03-02"}}, {"b", {"2024-03-01", "2024-03-03", "2024-03-04"}}}},
      {"an entry without a days field is kept with an empty list",
       {{"a", false, {}}, {"b", true, {"2024-03-01"}}},
       {{"a", {}}, {"b", {"2024-03-01"}}}},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    const Bytes bytes = FileWithAgents(test_case.entries);
    EXPECT_EQ(DecodeHeartbeatRecord(bytes.data(), bytes.size()).days_by_agent,
              test_case.days_by_agent);
  }
}

TEST(HeartbeatRecordDecode, ReadsFromAnyAlignment) {
  Bytes shifted(kKnownRecord.size() + 1);
  std::memcpy(shifted.data() + 1, kKnownRecord.data(), kKnownRecord.size());
  EXPECT_EQ(DecodeHeartbeatRecord(shifted.data() + 1, kKnownRecord.size()), KnownRecord());
}

TEST(HeartbeatRecordDecode, InvalidBytesReadAsFreshRecord) {
  auto with_root = [](uint32_t root) {
    Bytes bytes = kKnownRecord;
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(root >> (8 * i));
    return bytes;
  };
  auto cut = [](size_t size) { return Bytes(kKnownRecord.begin(), kKnownRecord.begin() + size); };
  Bytes unterminated = kKnownRecord;
  unterminated[110] = '!';  // the last string's terminator
  // Every offset agrees, but the whole buffer after the root offset sits one
  // byte later, so the tables are misaligned.
  Bytes misaligned_table = {0x05, 0x00, 0x00, 0x00, 0x00};
  misaligned_table.insert(misaligned_table.end(), kKnownRecord.begin() + 4, kKnownRecord.end());
  Bytes random(300);
  std::mt19937 generator(7);
  for (uint8_t& byte : random) byte = static_cast<uint8_t>(generator());

  const struct {
    const char* label;
    Bytes bytes;
  } kCases[] = {
      {"empty", {}},
      {"1 byte", {0x04}},
      {"4 bytes", {0x04, 0x00, 0x00, 0x00}},
      {"root offset 0", with_root(0)},
      {"root offset 2^31", with_root(0x80000000u)},
      {"root offset past the end", with_root(static_cast<uint32_t>(kKnownRecord.size()))},
      {"root offset misaligned", with_root(5)},
      {"table misaligned, offsets agree", misaligned_table},
      {"cut in the middle", cut(60)},
      {"cut before the last terminator", cut(110)},
      {"string without terminator", unterminated},
      {"random bytes", random},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    EXPECT_FALSE(IsValidHeartbeatFile(test_case.bytes.data(), test_case.bytes.size()));
    EXPECT_EQ(DecodeHeartbeatRecord(test_case.bytes.data(), test_case.bytes.size()),
              HeartbeatRecord());
  }
  EXPECT_FALSE(IsValidHeartbeatFile(nullptr, 0));
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
