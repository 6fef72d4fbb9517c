// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What one decode may hold on the heap: a table of crafted messages, well
// formed and damaged, each decoded under a counting allocator whose peak must
// stay within DecodeHeapBound of the message's size. This program replaces the
// global allocator (allocation_meter.cc), so it holds only these tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "firebase_core/messages.h"
#include "tests/support/allocation_meter.h"
#include "tests/support/hex_bytes.h"

namespace firebase_core_windows {
namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using keldan::test::AllocationMeter;
using keldan::test::DecodeHeapBound;
using keldan::test::Hex;
using Bytes = std::vector<uint8_t>;

void Append(Bytes* bytes, const Bytes& more) {
  bytes->insert(bytes->end(), more.begin(), more.end());
}

template <typename... More>
Bytes Join(Bytes first, const More&... more) {
  (Append(&first, more), ...);
  return first;
}

// A size in its 5-byte form, whatever its value.
Bytes LongSize(uint32_t size) {
  return {0xFF, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
          static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
}

// levels headers of type code type, each claiming the bytes that remain after
// it (minus shrink per level), then filler zero bytes up to size bytes in all.
Bytes OverClaiming(uint8_t type, size_t levels, size_t size, uint32_t shrink = 0) {
  Bytes bytes;
  for (size_t level = 0; level < levels; ++level) {
    bytes.push_back(type);
    size_t after = size - bytes.size() - 5;
    Append(&bytes, LongSize(static_cast<uint32_t>(after) - shrink * static_cast<uint32_t>(level)));
  }
  bytes.resize(size, 0x00);
  return bytes;
}

// A list claiming count elements, followed by copies of element cut to size
// bytes in all.
Bytes ListOf(uint32_t count, const Bytes& element, size_t size) {
  Bytes bytes = {0x0C};
  Append(&bytes, LongSize(count));
  while (bytes.size() < size) Append(&bytes, element);
  bytes.resize(size);
  return bytes;
}

// A list claiming an eighth of size elements whose first element, a typed
// list or string of the given type code, claims size elements or bytes.
Bytes ListOfOverClaimingTyped(uint8_t type, size_t size) {
  Bytes bytes = {0x0C};
  Append(&bytes, LongSize(static_cast<uint32_t>(size / 8)));
  bytes.push_back(type);
  Append(&bytes, LongSize(static_cast<uint32_t>(size)));
  bytes.resize(size, 0x00);
  return bytes;
}

CoreFirebaseOptions SomeOptions(int index) {
  CoreFirebaseOptions options;
  options.api_key = "AIzaSyD-memory-test-api-key-" + std::to_string(index);
  options.app_id = "1:123456789012:android:" + std::to_string(index);
  options.messaging_sender_id = "123456789012";
  options.project_id = "keldan-memory-test-project";
  options.database_url = "https://keldan-memory-test-project.example/db";
  return options;
}

Bytes Encoded(const EncodableValue& value) { return *BridgeCodec().EncodeMessage(value); }

Bytes AppsReply(int apps) {
  EncodableList list;
  for (int i = 0; i < apps; ++i) {
    CoreInitializeResponse response;
    response.name = "app-" + std::to_string(i);
    response.options = SomeOptions(i);
    list.emplace_back(CustomEncodableValue(std::move(response)));
  }
  return Encoded(WrapResult(EncodableValue(std::move(list))));
}

// A map of count entries with distinct one-character keys and null values.
Bytes MapOfShortKeys(size_t count) {
  Bytes bytes = {0x0D};
  Append(&bytes, LongSize(static_cast<uint32_t>(count)));
  for (size_t i = 0; i < count; ++i)
    Append(&bytes, {0x07, 0x02, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x00});
  return bytes;
}

// The least an options record takes: four empty texts and ten nulls.
const char kMinimalOptions[] = "81 0C 0E 07 00 07 00 07 00 07 00 00 00 00 00 00 00 00 00 00 00";

// Responses nested through their options position, depth deep, never closed.
Bytes NestedResponses(size_t depth) {
  Bytes bytes;
  for (size_t i = 0; i < depth; ++i) Append(&bytes, Hex("82 0C 04 07 00"));
  bytes.resize(bytes.size() + 2 * depth, 0x00);
  return bytes;
}

Bytes Repeated(const Bytes& part, size_t times) {
  Bytes bytes;
  for (size_t i = 0; i < times; ++i) Append(&bytes, part);
  return bytes;
}

// A typed list of 8-byte elements claiming one element for every two bytes
// that remain after its head: more elements than the bytes hold, though fewer
// than the bytes.
Bytes EightByteListOverClaiming(uint8_t type, size_t size) {
  Bytes bytes = Join(Bytes{type}, LongSize(static_cast<uint32_t>((size - 8) / 2)));
  bytes.resize(size, 0x00);
  return bytes;
}

struct MemoryCase {
  const char* label;
  Bytes bytes;
  bool decodes;
  // When not zero, a tighter bound than DecodeHeapBound: a claim that the
  // bytes cannot hold must be refused before anything of its size is held.
  size_t most = 0;
};

TEST(BridgeCodecMemory, PeakHeapOfOneDecodeStaysWithinTheBound) {
  constexpr size_t kSize = 64 * 1024;
  Bytes minimal_options = Hex(kMinimalOptions);
  const MemoryCase cases[] = {
      {"nested lists each claiming every byte that remains", OverClaiming(0x0C, 250, kSize), false},
      {"nested lists each claiming a little less", OverClaiming(0x0C, 250, kSize, 7), false},
      {"nested maps each claiming every byte that remains", OverClaiming(0x0D, 250, kSize), false},
      {"nested maps claiming half the bytes that remain",
       [&] {
         Bytes bytes;
         for (int level = 0; level < 250; ++level) {
           bytes.push_back(0x0D);
           Append(&bytes, LongSize(static_cast<uint32_t>((kSize - bytes.size()) / 2 - 4)));
           bytes.push_back(0x00);  // the key of the entry whose value is the next map
         }
         bytes.resize(kSize, 0x00);
         return bytes;
       }(),
       false},
      {"list holding a byte list that claims every byte", ListOfOverClaimingTyped(0x08, kSize),
       false},
      {"list holding an int32 list that claims every byte", ListOfOverClaimingTyped(0x09, kSize),
       false},
      {"list holding a float64 list that claims every byte", ListOfOverClaimingTyped(0x0B, kSize),
       false},
      {"list holding a string that claims every byte", ListOfOverClaimingTyped(0x07, kSize), false},
      {"string claiming 4 GiB", Join(Hex("07"), LongSize(0xFFFFFFFF), Bytes(64, 'x')), false},
      {"int64 list claiming 4 GiB elements", Join(Hex("0A"), LongSize(0xFFFFFFFF), Bytes(64, 0)),
       false},
      {"int64 list claiming an element per two bytes", EightByteListOverClaiming(0x0A, kSize),
       false, kSize},
      {"float64 list claiming an element per two bytes", EightByteListOverClaiming(0x0B, kSize),
       false, kSize},
      {"list of nulls cut short", ListOf(kSize, Hex("00"), kSize), false},
      {"list of nulls", ListOf(kSize - 6, Hex("00"), kSize), true},
      {"list of one-element lists", ListOf((kSize - 6) / 3, Hex("0C 01 00"), kSize), true},
      {"list of empty maps", ListOf((kSize - 6) / 2, Hex("0D 00"), kSize), true},
      {"list of 20-character strings",
       ListOf((kSize - 6) / 22, Join(Hex("07 14"), Bytes(20, 'a')), 6 + (kSize - 6) / 22 * 22),
       true},
      {"map with distinct short keys", MapOfShortKeys(10000), true},
      {"list of minimal options records",
       ListOf((kSize - 6) / 21, minimal_options, 6 + (kSize - 6) / 21 * 21), true},
      {"list of options records cut short", ListOf(kSize, minimal_options, kSize), false},
      {"records each the body of the one before", Join(Bytes(10000, 0x81), Hex("0C 00")), false},
      {"responses nested through their options", NestedResponses(250), false},
      {"deepest allowed nesting", Join(Repeated(Hex("0C 01"), 255), Hex("00")), true},
      {"reply listing 200 apps", AppsReply(200), true},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.label);
    size_t bound = c.most != 0 ? c.most : DecodeHeapBound(c.bytes.size());
    size_t peak = 0;
    bool decoded = false;
    {
      AllocationMeter meter;
      // Past the bound the allocation is refused rather than supplied, so a
      // failure here costs a bounded amount of memory too.
      meter.set_ceiling(bound);
      std::unique_ptr<EncodableValue> value = BridgeCodec().DecodeMessage(c.bytes);
      decoded = value != nullptr;
      peak = meter.peak_bytes();
    }
    EXPECT_EQ(decoded, c.decodes);
    EXPECT_LE(peak, bound) << c.bytes.size() << "-byte message";
  }
}

// A decode whose heap runs out partway, wherever in a record's texts and
// blocks that happens, gives no value and keeps nothing (the native build's
// sanitizers see a block lost or freed twice); with enough heap it gives the
// record.
TEST(BridgeCodecMemory, AllocationRefusedInsideARecordGivesNoValue) {
  CoreInitializeResponse response;
  // A name larger than every later block together, so that a refused name
  // is the one refusal a decode could otherwise pass over.
  response.name = std::string(2000, 'n');
  response.options = SomeOptions(7);
  const EncodableValue value{CustomEncodableValue(response)};
  const Bytes bytes = Encoded(value);
  bool decoded_whole = false;
  for (size_t ceiling = 0; !decoded_whole && ceiling < 64 * 1024; ceiling += 8) {
    AllocationMeter meter;
    meter.set_ceiling(ceiling);
    std::unique_ptr<EncodableValue> decoded = BridgeCodec().DecodeMessage(bytes);
    if (decoded != nullptr) {
      EXPECT_EQ(*decoded, value) << "ceiling " << ceiling;
      decoded_whole = true;
    }
  }
  EXPECT_TRUE(decoded_whole);
}

// The encoder measures a message before it writes it, so the result and its
// one buffer, allocated at the message's size, are all it allocates, whatever
// records the message holds.
TEST(BridgeCodecMemory, EncodingAllocatesOneBufferOfTheMessageSize) {
  CoreFirebaseOptions long_texts = SomeOptions(1);
  long_texts.api_key = std::string(254, 'k');
  long_texts.app_id = std::string(600, 'a');  // longer than the writer's stage
  long_texts.tracking_id = std::string(70000, 't');
  CoreInitializeResponse with_extras;
  with_extras.name = "with-extras";
  with_extras.options = SomeOptions(2);
  with_extras.extras = {{EncodableValue("d"), EncodableValue(1.5)},
                        {EncodableValue("o"), EncodableValue(CustomEncodableValue(long_texts))}};
  EncodableList apps;
  for (int i = 0; i < 300; ++i) {
    CoreInitializeResponse response;
    response.name = "app-" + std::to_string(i);
    response.options = SomeOptions(i);
    apps.emplace_back(CustomEncodableValue(std::move(response)));
  }
  struct EncodeCase {
    const char* label;
    EncodableValue value;
  } cases[] = {
      {"options record", EncodableValue(CustomEncodableValue(SomeOptions(0)))},
      {"options with long texts", EncodableValue(CustomEncodableValue(long_texts))},
      {"response with extras", WrapResult(EncodableValue(CustomEncodableValue(with_extras)))},
      {"300 responses", WrapResult(EncodableValue(apps))},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    AllocationMeter meter;
    std::unique_ptr<std::vector<uint8_t>> bytes = BridgeCodec().EncodeMessage(c.value);
    size_t allocations = meter.allocations();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(allocations, 2u);
    EXPECT_EQ(bytes->capacity(), bytes->size());
  }
}

}  // namespace
}  // namespace firebase_core_windows
