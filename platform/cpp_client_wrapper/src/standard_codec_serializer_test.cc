// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The standard codec's wire format: fixed byte strings for every type, the
// size forms, alignment, and what damaged or unknown input decodes to.
#include "flutter/standard_codec_serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flutter/standard_message_codec.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/plain_streams.h"

namespace flutter {
namespace {

using keldan::test::DecodePlain;
using keldan::test::EncodePlain;
using keldan::test::Hex;

// Takes a by value, so the bytes are appended to a copy and the caller's vector stays as it was.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Standard error as written, without the carriage returns of Windows text mode.
std::string TakeStderr() {
  // Ends the capture as well as returning its text, so each call needs a CaptureStderr before it.
  std::string text = testing::internal::GetCapturedStderr();
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain += c;
  }
  return plain;
}

const StandardMessageCodec& Codec() { return StandardMessageCodec::GetInstance(); }
const StandardCodecSerializer& Serializer() { return StandardCodecSerializer::GetInstance(); }

std::vector<uint8_t> Encode(const EncodableValue& value) {
  auto bytes = Codec().EncodeMessage(value);
  // Not an ASSERT, which can't be used in a function that returns a value; a failed encoding is
  // reported here and goes on as an empty vector.
  EXPECT_NE(bytes, nullptr);
  return bytes ? *bytes : std::vector<uint8_t>();
}

struct WireCase {
  const char* label;
  EncodableValue value;
  const char* hex;
};

// Each case is checked in both directions and through two kinds of stream, since the serializer's
// templates are instantiated separately for the codec's own streams and for others.
TEST(StandardCodec, EveryTypeEncodesToItsPublishedBytesAndBack) {
  // Padding is counted from the message start, not from the value. A lone double has its type byte
  // at offset 0 and 7 bytes of padding, while in the list [1.5] the bytes 0C 01 06 come first and
  // leave only 5. An empty int32 list is still padded, from offset 2 to 4.
  const WireCase cases[] = {
      {"null", EncodableValue(), "00"},
      {"true", EncodableValue(true), "01"},
      {"false", EncodableValue(false), "02"},
      {"int32", EncodableValue(int32_t{-2}), "03 FE FF FF FF"},
      {"int64", EncodableValue(int64_t{1} << 40), "04 00 00 00 00 00 01 00 00"},
      {"double pads to 8", EncodableValue(1.5), "06 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F"},
      {"string", EncodableValue("ab"), "07 02 61 62"},
      {"empty string", EncodableValue(""), "07 00"},
      {"uint8 list", EncodableValue(std::vector<uint8_t>{1, 2}), "08 02 01 02"},
      {"int32 list pads to 4", EncodableValue(std::vector<int32_t>{1}), "09 01 00 00 01 00 00 00"},
      {"empty int32 list pads too", EncodableValue(std::vector<int32_t>{}), "09 00 00 00"},
      {"int64 list pads to 8", EncodableValue(std::vector<int64_t>{-1}),
       "0A 01 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"},
      {"float64 list pads to 8", EncodableValue(std::vector<double>{1.5}),
       "0B 01 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F"},
      {"float32 list pads to 4", EncodableValue(std::vector<float>{1.5f}),
       "0E 01 00 00 00 00 C0 3F"},
      {"list [1.5] pads from the message start", EncodableValue(EncodableList{EncodableValue(1.5)}),
       "0C 01 06 00 00 00 00 00 00 00 00 00 00 00 F8 3F"},
      {"list of string and double",
       EncodableValue(EncodableList{EncodableValue("a"), EncodableValue(1.5)}),
       "0C 02 07 01 61 06 00 00 00 00 00 00 00 00 F8 3F"},
      {"empty list", EncodableValue(EncodableList{}), "0C 00"},
      {"map", EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue(int32_t{1})}}),
       "0D 01 07 01 61 03 01 00 00 00"},
      {"empty map", EncodableValue(EncodableMap{}), "0D 00"},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Encode(c.value), Hex(c.hex));
    auto decoded = Codec().DecodeMessage(Hex(c.hex));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, c.value);
    // Pins the alternative held as well as the value, so an int32 that came back as an int64 would
    // fail here.
    EXPECT_EQ(decoded->index(), c.value.index());
    // The same through streams of another kind.
    EXPECT_EQ(EncodePlain(Serializer(), c.value), Hex(c.hex));
    auto plain = DecodePlain(Serializer(), Hex(c.hex));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(*plain, c.value);
    EXPECT_EQ(plain->index(), c.value.index());
  }
}

// The sizes lie on both sides of each change of form. 253 is the last to fit in one byte; 254
// needs the marker FE and two bytes, giving FE FE 00; 65536 needs the marker FF and four bytes,
// lowest first, giving 00 00 01 00.
TEST(StandardCodec, SizesTakeOneThreeOrFiveBytes) {
  struct SizeCase {
    size_t size;
    const char* header;
  } cases[] = {
      {0, "07 00"},
      {253, "07 FD"},
      {254, "07 FE FE 00"},
      {65535, "07 FE FF FF"},
      {65536, "07 FF 00 00 01 00"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    EncodableValue text(std::string(c.size, 'x'));
    std::vector<uint8_t> bytes = Encode(text);
    std::vector<uint8_t> header = Hex(c.header);
    // Must stop the test on a mismatch: std::equal below reads as many bytes as the header has and
    // relies on the message being at least that long.
    ASSERT_EQ(bytes.size(), header.size() + c.size);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    auto decoded = Codec().DecodeMessage(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, text);
  }
}

TEST(StandardCodec, RoundTripsKeepEveryValueExactly) {
  EncodableList typed_after_odd_offsets;
  // The double that closes each round ends on a multiple of 8, so the next round's string alone
  // sets where its int32 list starts. With shift 1 the string takes 3 bytes and the list's type
  // and size 2 more, which leaves 3 bytes of padding; eight shifts go through every remainder.
  for (int shift = 0; shift < 8; ++shift) {
    // A string of growing length moves each following typed list to another offset.
    typed_after_odd_offsets.push_back(EncodableValue(std::string(shift, 's')));
    typed_after_odd_offsets.push_back(EncodableValue(std::vector<int32_t>{shift, -shift}));
    typed_after_odd_offsets.push_back(EncodableValue(std::vector<float>{0.5f, -0.0f}));
    typed_after_odd_offsets.push_back(EncodableValue(std::vector<int64_t>{INT64_MIN, INT64_MAX}));
    typed_after_odd_offsets.push_back(EncodableValue(std::vector<double>{-0.0, 1e300}));
    typed_after_odd_offsets.push_back(EncodableValue(static_cast<double>(shift) + 0.25));
  }
  // The string is given its length of 14 because it starts with a NUL, where a plain literal would
  // end. The 70000 bytes need the five-byte size and the 300 elements the three-byte one. The
  // int32 and int64 keys of value 1 must stay two separate entries.
  const EncodableValue values[] = {
      EncodableValue(std::numeric_limits<int32_t>::min()),
      EncodableValue(std::numeric_limits<int64_t>::max()),
      EncodableValue(-0.0),
      EncodableValue(std::numeric_limits<double>::infinity()),
      EncodableValue(std::numeric_limits<double>::quiet_NaN()),
      EncodableValue(std::string("\0nul inside\xE2\x82\xAC", 14)),
      EncodableValue(std::vector<uint8_t>(70000, 7)),
      EncodableValue(typed_after_odd_offsets),
      EncodableValue(EncodableMap{
          {EncodableValue(int32_t{1}),
           EncodableValue(EncodableList{EncodableValue(), EncodableValue(true)})},
          {EncodableValue(int64_t{1}), EncodableValue(EncodableMap{})},
          {EncodableValue(EncodableList{EncodableValue(2.5)}), EncodableValue("list key")},
      }),
      EncodableValue(EncodableList(300, EncodableValue(false))),
  };
  for (const EncodableValue& value : values) {
    // The buffer is allocated once, at the message's size.
    auto bytes = Codec().EncodeMessage(value);
    ASSERT_NE(bytes, nullptr);
    // Holds because the codec first runs the serializer over a counting stream and then makes the
    // vector at that size; a measurement larger than the bytes written would show here as spare
    // capacity.
    EXPECT_EQ(bytes->capacity(), bytes->size());
    auto decoded = Codec().DecodeMessage(Encode(value));
    ASSERT_NE(decoded, nullptr);
    // The NaN passes only if EncodableValue's equality takes a NaN as equal to itself, which the
    // built-in comparison of doubles does not.
    EXPECT_EQ(*decoded, value);
    // A list read is reserved at its element count.
    if (const auto* list = std::get_if<EncodableList>(decoded.get())) {
      // Growth by doubling would have ended at a capacity of 64 for the list of 48 elements and
      // 512 for the one of 300. Only a list at the top level is looked at, not those inside it.
      EXPECT_EQ(list->capacity(), list->size());
    }
    // The same through streams of another kind.
    EXPECT_EQ(EncodePlain(Serializer(), value), *bytes);
    auto plain = DecodePlain(Serializer(), *bytes);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(*plain, value);
  }
}

TEST(StandardCodec, ReaderSkipsPaddingWhateverItHolds) {
  // After the type byte come seven arbitrary bytes, AA to 11, up to offset 8, where the double 1.5
  // begins.
  auto decoded = Codec().DecodeMessage(Hex("06 AA BB CC DD EE FF 11 00 00 00 00 00 00 F8 3F"));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, EncodableValue(1.5));
}

// The reader's own bounds, checked where the memory beyond the message holds
// readable bytes: a reader that went past its end would read them without any
// sanitizer noticing, so only these assertions catch it.
TEST(ByteBufferStreamReader, ReadsPastTheEndThrowAndLeaveTheStreamWhereItWas) {
  // In each case the read wants more than is left. With 7 bytes and 1 consumed, padding to 8 needs
  // 7 bytes but 6 remain; with 6 bytes and 2 consumed, a read of 5 finds only 4.
  struct ReadCase {
    const char* label;
    size_t size;      // the message's size; the memory behind it is 16 bytes
    size_t consumed;  // bytes read before the read under test
    std::function<void(ByteBufferStreamReader*)> read;
  } cases[] = {
      {"padding to 8 one byte short", 7, 1, [](ByteBufferStreamReader* r) { r->ReadAlignment(8); }},
      {"padding to 8 runs far past the end", 3, 1,
       [](ByteBufferStreamReader* r) { r->ReadAlignment(8); }},
      {"padding to 4 runs past the end", 2, 1,
       [](ByteBufferStreamReader* r) { r->ReadAlignment(4); }},
      {"padding to 8 from the very end", 5, 5,
       [](ByteBufferStreamReader* r) { r->ReadAlignment(8); }},
      {"bytes one short of the end", 6, 2,
       [](ByteBufferStreamReader* r) {
         uint8_t buffer[5];
         r->ReadBytes(buffer, sizeof buffer);
       }},
      {"byte at the end", 4, 4, [](ByteBufferStreamReader* r) { r->ReadByte(); }},
  };
  // Larger than every message below, so even a reader that ignored its end would stay inside this
  // array: the furthest any case reaches is offset 8.
  uint8_t memory[16] = {};
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    ByteBufferStreamReader reader(memory, c.size);
    for (size_t i = 0; i < c.consumed; ++i) reader.ReadByte();
    EXPECT_THROW(c.read(&reader), CodecError);
    // A bounds check made after moving the offset would still throw, but would fail here.
    EXPECT_EQ(reader.offset(), c.consumed);
    EXPECT_EQ(reader.BytesRemaining(), c.size - c.consumed);
  }
  // Padding that ends exactly at the end is skipped.
  ByteBufferStreamReader reader(memory, 8);
  // One byte read and 7 of padding reach offset 8, the message's size, so a check that refused to
  // land on the end itself would throw here.
  reader.ReadByte();
  reader.ReadAlignment(8);
  EXPECT_EQ(reader.BytesRemaining(), 0u);
}

// Type 05 with size 2 and the characters 1 and F. The value is held as an ordinary string, so
// nothing in it tells that it came as an integer, and encoding it again would write type 07.
TEST(StandardCodec, LegacyLargeIntegerReadsAsText) {
  auto decoded = Codec().DecodeMessage(Hex("05 02 31 46"));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, EncodableValue("1F"));
}

// A peer may send a map with a key twice; the reader keeps the value read last.
TEST(StandardCodec, RepeatedMapKeyKeepsItsLastValue) {
  // Three entries: k with 1, j with null, k with 2. Both later keys come out of order, so the
  // reader's hint to insert at the end of the map is wrong for them and must not affect the
  // result.
  std::vector<uint8_t> bytes =
      Hex("0D 03 07 01 6B 03 01 00 00 00 07 01 6A 00 07 01 6B 03 02 00 00 00");
  EncodableValue expected(EncodableMap{{EncodableValue("j"), EncodableValue()},
                                       {EncodableValue("k"), EncodableValue(int32_t{2})}});
  auto decoded = Codec().DecodeMessage(bytes);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, expected);
  auto plain = DecodePlain(Serializer(), bytes);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(*plain, expected);
}

TEST(StandardCodec, EmptyMessageIsNullAndTrailingBytesAreIgnored) {
  // The size is tested before the pointer, so a null pointer is a valid empty message here, while
  // with a size of 3 it is rejected at the end of this test.
  auto empty = Codec().DecodeMessage(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->IsNull());
  // One value is read and the rest is never looked at, so the two FF bytes cause no failure.
  auto trailing = Codec().DecodeMessage(Hex("01 FF FF"));
  ASSERT_NE(trailing, nullptr);
  EXPECT_EQ(*trailing, EncodableValue(true));
  EXPECT_EQ(Codec().DecodeMessage(nullptr, 3), nullptr);
}

TEST(StandardCodec, UnknownTypeCodeReadsAsNullWithOneLineAndConsumesNothing) {
  // 15 is the first code above the standard ones, which end with the float32 list at 14; 127 and
  // 128 lie on either side of a signed byte's limit.
  const uint8_t codes[] = {15, 100, 127, 128, 129, 130, 131, 255};
  for (uint8_t code : codes) {
    // The cast makes the trace show a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(code));
    testing::internal::CaptureStderr();
    // The unknown code is followed by a string that must still be read whole.
    std::vector<uint8_t> message = Concat(Hex("0C 02"), Concat({code}, Hex("07 01 61")));
    auto decoded = Codec().DecodeMessage(message);
    std::string diagnostics = TakeStderr();
    ASSERT_NE(decoded, nullptr);
    // Had the reader skipped even one byte after the unknown code, the string's type byte would be
    // lost and the second element would not be "a".
    EXPECT_EQ(*decoded, EncodableValue(EncodableList{EncodableValue(), EncodableValue("a")}));
    EXPECT_EQ(diagnostics, "Unknown type in StandardCodecSerializer::ReadValueOfType: " +
                               std::to_string(code) + "\n");
  }
  testing::internal::CaptureStderr();
  // At the top level the code reaches ReadValueOfType from ReadValue, not through the path for
  // list elements, so it is checked separately. 0x83 is 131.
  auto top = Codec().DecodeMessage(Hex("83"));
  EXPECT_EQ(TakeStderr(), "Unknown type in StandardCodecSerializer::ReadValueOfType: 131\n");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->IsNull());
}

TEST(StandardCodec, CustomValueWithoutExtensionWritesNullWithOneLine) {
  testing::internal::CaptureStderr();
  std::vector<uint8_t> bytes =
      Encode(EncodableValue(EncodableList{EncodableValue(CustomEncodableValue(std::string("x")))}));
  // Encoding runs the serializer twice, once to measure and once to write. The message is printed
  // only when the stream is not measuring, so a second line would mean that the measuring pass had
  // spoken too.
  EXPECT_EQ(TakeStderr(),
            "Unhandled custom type in StandardCodecSerializer::WriteValue. "
            "Custom types require codec extensions.\n");
  EXPECT_EQ(bytes, Hex("0C 01 00"));
}

// A message nested depth levels deep: depth - 1 one-element lists around a null.
std::vector<uint8_t> Nested(size_t depth) {
  std::vector<uint8_t> bytes;
  // Starts at 1 because the null is itself a level: depth 3 gives 0C 01 0C 01 00, and depth 1 the
  // null alone.
  for (size_t i = 1; i < depth; ++i) {
    bytes.push_back(0x0C);
    bytes.push_back(0x01);
  }
  bytes.push_back(0x00);
  return bytes;
}

TEST(StandardCodec, DamagedMessagesDecodeToNothing) {
  // The huge typed lists with elements wider than a byte carry their full padding and exactly one
  // element, so it is the count that must be refused, before memory is taken for it. The int32
  // list claims 4294967295 elements with 4 bytes left; the check divides those bytes by the
  // element size, as multiplying the count could overflow. The far too deep message must be
  // stopped by the nesting limit before recursion uses up the stack.
  struct DamagedCase {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"int32 cut short", Hex("03 01 02")},
      {"int64 cut short", Hex("04 01 02 03 04 05 06 07")},
      {"double padding cut short", Hex("06 00 00")},
      {"double cut short", Hex("06 00 00 00 00 00 00 00 00 00")},
      {"size byte missing", Hex("07")},
      {"16-bit size cut short", Hex("07 FE 01")},
      {"32-bit size cut short", Hex("07 FF 01 00")},
      {"string shorter than its size", Hex("07 05 61 62")},
      {"huge string size", Hex("07 FF FF FF FF FF 61")},
      {"huge legacy integer size", Hex("05 FF FF FF FF FF 31")},
      {"huge byte list", Hex("08 FF FF FF FF FF 01")},
      {"huge int32 list", Hex("09 FF FF FF FF FF 00 00 01 00 00 00")},
      {"huge int64 list", Hex("0A FF FF FF FF FF 00 00 01 00 00 00 00 00 00 00")},
      {"huge float64 list", Hex("0B FF FF 3F 00 00 00 00 00 00 00 00 00 00 F8 3F")},
      {"huge float32 list", Hex("0E FE FF FF 00 00 00 00")},
      {"int32 list padding cut short", Hex("09 01 00")},
      {"huge list", Hex("0C FF FF FF FF FF 00 00")},
      {"huge map", Hex("0D FF FF FF FF FF 00 00")},
      {"list missing an element", Hex("0C 02 00")},
      {"map missing a value", Hex("0D 01 00")},
      {"too deep", Nested(StandardCodecSerializer::kMaxNestingDepth + 1)},
      {"far too deep", Nested(100000)},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Codec().DecodeMessage(c.bytes), nullptr);
    EXPECT_EQ(DecodePlain(Serializer(), c.bytes), nullptr);
  }
}

TEST(StandardCodec, DeepestAllowedNestingDecodes) {
  // The limit itself is still allowed; one level more is among the damaged messages above.
  // Encoding the result again shows that no level was lost on the way.
  auto decoded = Codec().DecodeMessage(Nested(StandardCodecSerializer::kMaxNestingDepth));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(Encode(*decoded), Nested(StandardCodecSerializer::kMaxNestingDepth));
}

TEST(StandardCodec, EveryProperPrefixOfAMessageIsRejected) {
  // Chosen so that cuts fall in many kinds of place: inside padding, numbers, typed elements and,
  // because 300 characters need it, a three-byte size.
  EncodableValue value(EncodableMap{
      {EncodableValue("k"),
       EncodableValue(EncodableList{EncodableValue(1.5), EncodableValue(int64_t{9}),
                                    EncodableValue(std::vector<int32_t>{1, 2})})},
      {EncodableValue(true), EncodableValue(std::string(300, 'v'))},
  });
  std::vector<uint8_t> bytes = Encode(value);
  // Starts at 1 because a length of 0 is a valid message that decodes to null, and stops short of
  // the whole message, which would decode.
  for (size_t length = 1; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Codec().DecodeMessage(bytes.data(), length), nullptr);
  }
}

}  // namespace
}  // namespace flutter
