// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/heartbeat_record.h"

#include "firebase_app/heartbeat_file_generated.h"
#include "flatbuffers/flatbuffers.h"

namespace firebase {
namespace heartbeat {
namespace {

namespace fb = ::flatbuffers;
using schema::AgentDays;
using schema::HeartbeatFileRoot;

// The builder starts with this much room; it only affects speed, never bytes.
constexpr size_t kInitialBufferSize = 1024;

// The verifier takes buffers below 2 GiB only.
constexpr size_t kMaxVerifiableSize = FLATBUFFERS_MAX_BUFFER_SIZE;

// FlatBuffers reads scalars in place, so verification and reading work on a
// copy whose start is aligned like any heap block.
std::vector<uint8_t> AlignedCopy(const uint8_t* data, size_t size) {
  return std::vector<uint8_t>(data, data + size);
}

bool IsValidAligned(const uint8_t* data, size_t size) {
  if (size <= 4) return false;
  uint32_t root = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  if (root == 0 || root >= 0x80000000u || root > size - 1) return false;
  fb::Verifier verifier(data, size, /*max_depth=*/64, /*max_tables=*/1000000,
                        /*check_alignment=*/true);
  return verifier.VerifyBuffer<HeartbeatFileRoot>(nullptr);
}

}  // namespace

std::vector<uint8_t> EncodeHeartbeatRecord(const HeartbeatRecord& record) {
  // The order of the calls below fixes the bytes of the file: the builder
  // writes back to front, so every change of order moves data around.
  fb::FlatBufferBuilder builder(kInitialBufferSize);
  fb::Offset<fb::String> latest_day = builder.CreateString(record.latest_day);

  std::vector<fb::Offset<AgentDays>> agents;
  agents.reserve(record.days_by_agent.size());
  for (const auto& entry : record.days_by_agent) {
    fb::Offset<fb::String> agent = builder.CreateString(entry.first);
    std::vector<fb::Offset<fb::String>> day_strings;
    day_strings.reserve(entry.second.size());
    for (const std::string& day : entry.second) {
      day_strings.push_back(builder.CreateString(day));
    }
    fb::Offset<fb::Vector<fb::Offset<fb::String>>> days = builder.CreateVector(day_strings);
    schema::AgentDaysBuilder agent_days(builder);
    agent_days.add_days(days);
    agent_days.add_agent(agent);
    agents.push_back(agent_days.Finish());
  }
  fb::Offset<fb::Vector<fb::Offset<AgentDays>>> agent_vector = builder.CreateVector(agents);

  schema::HeartbeatFileRootBuilder root(builder);
  root.add_agents(agent_vector);
  root.add_latest_day(latest_day);
  builder.Finish(root.Finish());
  return std::vector<uint8_t>(builder.GetBufferPointer(),
                              builder.GetBufferPointer() + builder.GetSize());
}

bool IsValidHeartbeatFile(const uint8_t* data, size_t size) {
  if (data == nullptr || size <= 4 || size >= kMaxVerifiableSize) return false;
  std::vector<uint8_t> copy = AlignedCopy(data, size);
  return IsValidAligned(copy.data(), copy.size());
}

HeartbeatRecord DecodeHeartbeatRecord(const uint8_t* data, size_t size) {
  HeartbeatRecord record;
  if (data == nullptr || size <= 4 || size >= kMaxVerifiableSize) return record;
  std::vector<uint8_t> copy = AlignedCopy(data, size);
  if (!IsValidAligned(copy.data(), copy.size())) return record;

  const HeartbeatFileRoot* root = fb::GetRoot<HeartbeatFileRoot>(copy.data());
  if (root->latest_day() != nullptr) record.latest_day = root->latest_day()->str();
  if (root->agents() == nullptr) return record;
  for (const AgentDays* element : *root->agents()) {
    std::string agent = element->agent() != nullptr ? element->agent()->str() : std::string();
    std::vector<std::string>& days = record.days_by_agent[agent];
    if (element->days() == nullptr) continue;
    for (const fb::String* day : *element->days()) days.push_back(day->str());
  }
  return record;
}

}  // namespace heartbeat
}  // namespace firebase
