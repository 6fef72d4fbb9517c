// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Reading and writing a message through streams that a serializer can use only
// by ByteStreamReader's and ByteStreamWriter's virtual calls, as it uses any
// stream other than the message codec's own. The codec's streams are written
// and read through inline calls instead; tests check that both ways give the
// same bytes and the same values.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_PLAIN_STREAMS_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_PLAIN_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_codec_serializer.h"

namespace keldan::test {

// Reads a buffer without offering it to the serializer.
class PlainReader final : public flutter::ByteStreamReader {
 public:
  explicit PlainReader(const std::vector<uint8_t>& bytes) : buffer_(bytes.data(), bytes.size()) {}

  uint8_t ReadByte() override { return buffer_.ReadByte(); }
  void ReadBytes(uint8_t* bytes, size_t length) override { buffer_.ReadBytes(bytes, length); }
  void ReadAlignment(uint8_t alignment) override { buffer_.ReadAlignment(alignment); }
  size_t BytesRemaining() const override { return buffer_.BytesRemaining(); }

 private:
  flutter::ByteBufferStreamReader buffer_;
};

// The value that serializer reads from bytes (not empty) through a
// PlainReader, as the codec reads a message; nullptr when reading throws.
inline std::unique_ptr<flutter::EncodableValue> DecodePlain(
    const flutter::StandardCodecSerializer& serializer, const std::vector<uint8_t>& bytes) {
  PlainReader reader(bytes);
  try {
    return std::make_unique<flutter::EncodableValue>(serializer.ReadValue(&reader));
  } catch (const flutter::CodecError&) {
    return nullptr;
  }
}

// The bytes that serializer writes for value to a ByteBufferStreamWriter,
// which it uses only through virtual calls.
inline std::vector<uint8_t> EncodePlain(const flutter::StandardCodecSerializer& serializer,
                                        const flutter::EncodableValue& value) {
  std::vector<uint8_t> bytes;
  flutter::ByteBufferStreamWriter writer(&bytes);
  serializer.WriteValue(value, &writer);
  return bytes;
}

}  // namespace keldan::test

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_PLAIN_STREAMS_H_
