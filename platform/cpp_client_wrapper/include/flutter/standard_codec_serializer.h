// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Writes and reads encodable values in the standard message codec's binary
// format. An extension derives from it, handles its own type codes (128-255)
// and custom values, and passes everything else on to this class. Inside lists
// and maps this class writes and reads the standard values itself: it calls
// WriteValue again only for custom elements and ReadValueOfType only for
// elements whose code is not a standard one (15-255).
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_

#include <cstddef>
#include <cstdint>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"

namespace flutter {

// Holds no state: one instance may read and write any number of messages at
// once, each on its own stream.
class StandardCodecSerializer {
 public:
  // How many values may be nested inside each other in one message, the
  // message's own value counting as the first level. Deeper messages are
  // refused, which bounds the recursion of reading.
  static constexpr size_t kMaxNestingDepth = 256;

  StandardCodecSerializer() = default;
  virtual ~StandardCodecSerializer() = default;

  StandardCodecSerializer(const StandardCodecSerializer&) = delete;
  StandardCodecSerializer& operator=(const StandardCodecSerializer&) = delete;

  // The process-wide serializer of the standard types, created on first use.
  static const StandardCodecSerializer& GetInstance();

  // Writes value as its type byte and payload. A custom value is written as
  // null, after a diagnostic line on standard error; an extension writes the
  // custom values it knows before it gets here.
  virtual void WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const;

  // Reads the payload of a value whose type byte was already read. An unknown
  // code gives null, after a diagnostic line on standard error, and consumes
  // nothing more. Throws CodecError when the bytes run out, a size is larger
  // than the bytes that remain beyond one byte for each value that enclosing
  // lists and maps still owe, or values nest too deep; an extension may throw
  // CodecError for a body it rejects. Nothing is allocated for a size before
  // it is checked, so the heap a decode holds at once stays within a constant
  // times the message size.
  virtual EncodableValue ReadValueOfType(uint8_t type, ByteStreamReader* stream) const;

  // Reads one whole value (type byte and payload) through ReadValueOfType.
  // Extensions call it for the values inside their bodies so that nesting is
  // counted. Throws as ReadValueOfType does.
  EncodableValue ReadValue(ByteStreamReader* stream) const;

  // Reads a size in its 1-, 3- or 5-byte form. Throws CodecError when the bytes
  // run out.
  size_t ReadSize(ByteStreamReader* stream) const;

  // Writes a size in its shortest form. Throws CodecError for a size above
  // 2^32 - 1, which the format cannot carry.
  void WriteSize(size_t size, ByteStreamWriter* stream) const;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_
