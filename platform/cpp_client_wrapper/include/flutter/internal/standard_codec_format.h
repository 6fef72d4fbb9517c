// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The standard codec's wire format as the serializers write and read it: the
// type codes and the 1-, 3- or 5-byte size form, and a string value. Internal
// to the codec and to the extensions that write and read their own bodies
// (the bridge's records); channel users never need it.
//
// Writer and Reader are ByteStreamWriter and ByteStreamReader, or one of the
// codec's own final streams derived from them, whose calls then inline.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_STANDARD_CODEC_FORMAT_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_STANDARD_CODEC_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"

namespace flutter {
namespace codec_format {

// The type byte of each standard value; 15 to 255 are left to extensions.
enum TypeCode : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,  // hex digits, read as a string and never written
  kFloat64 = 6,
  kString = 7,
  kUInt8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// Sizes below this take one byte.
inline constexpr size_t kOneByteSizeLimit = 254;

// Out of line, so that the writes that may throw it stay small enough to inline.
[[noreturn, gnu::noinline]] inline void ThrowSizeTooLargeForFormat() {
  throw CodecError("size too large for the format");
}

template <typename T, typename Writer>
void WriteNumber(T number, Writer* stream) {
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(&number), sizeof number);
}

// Writes a size in its shortest form: one byte below 254, else 254 and 16
// bits, else 255 and 32 bits. Throws CodecError for a size above 2^32 - 1.
template <typename Writer>
void WriteSize(size_t size, Writer* stream) {
  if (size < kOneByteSizeLimit) {
    stream->WriteByte(static_cast<uint8_t>(size));
  } else if (size <= std::numeric_limits<uint16_t>::max()) {
    stream->WriteByte(254);
    WriteNumber(static_cast<uint16_t>(size), stream);
  } else if (size <= std::numeric_limits<uint32_t>::max()) {
    stream->WriteByte(255);
    WriteNumber(static_cast<uint32_t>(size), stream);
  } else {
    ThrowSizeTooLargeForFormat();
  }
}

// Reads a size in its 1-, 3- or 5-byte form. Throws CodecError when the bytes
// run out.
template <typename Reader>
size_t ReadSize(Reader* stream) {
  uint8_t first = stream->ReadByte();
  if (first < kOneByteSizeLimit) return first;
  uint8_t bytes[4] = {0, 0, 0, 0};
  stream->ReadBytes(bytes, first == 254 ? 2 : 4);
  return static_cast<size_t>(bytes[0]) | static_cast<size_t>(bytes[1]) << 8 |
         static_cast<size_t>(bytes[2]) << 16 | static_cast<size_t>(bytes[3]) << 24;
}

// Copies the bytes of a text shorter than kOneByteSizeLimit without a call:
// texts in messages are mostly a few dozen bytes, for which the call to memcpy
// costs more than the copy. Two overlapping moves of a fixed size each.
inline void CopyShortText(uint8_t* to, const char* from, size_t length) {
  if (length >= 16) {
    if (length > 64) {
      std::memcpy(to, from, length);
    } else if (length > 32) {
      uint8_t head[32], tail[32];
      std::memcpy(head, from, 32);
      std::memcpy(tail, from + length - 32, 32);
      std::memcpy(to, head, 32);
      std::memcpy(to + length - 32, tail, 32);
    } else {
      uint8_t head[16], tail[16];
      std::memcpy(head, from, 16);
      std::memcpy(tail, from + length - 16, 16);
      std::memcpy(to, head, 16);
      std::memcpy(to + length - 16, tail, 16);
    }
  } else if (length >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + length - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + length - 8, &tail, 8);
  } else if (length >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + length - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + length - 4, &tail, 4);
  } else if (length != 0) {
    to[0] = static_cast<uint8_t>(from[0]);
    to[length / 2] = static_cast<uint8_t>(from[length / 2]);
    to[length - 1] = static_cast<uint8_t>(from[length - 1]);
  }
}

// True for a writer that hands out room in memory to be filled in place
// (uint8_t* Claim(size_t length)), as the message's memory does.
template <typename Writer, typename = void>
struct ClaimsMemory : std::false_type {};
template <typename Writer>
struct ClaimsMemory<Writer, std::void_t<decltype(std::declval<Writer&>().Claim(size_t{}))>>
    : std::true_type {};

// Writes a string value: its type byte, its size, its bytes. A short one goes
// into claimed memory in one claim.
template <typename Writer>
void WriteString(std::string_view text, Writer* stream) {
  size_t length = text.size();
  if constexpr (ClaimsMemory<Writer>::value) {
    if (length < kOneByteSizeLimit) {
      uint8_t* out = stream->Claim(2 + length);
      out[0] = kString;
      out[1] = static_cast<uint8_t>(length);
      CopyShortText(out + 2, text.data(), length);
      return;
    }
  }
  stream->WriteByte(kString);
  WriteSize(length, stream);
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
}

}  // namespace codec_format
}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_STANDARD_CODEC_FORMAT_H_
