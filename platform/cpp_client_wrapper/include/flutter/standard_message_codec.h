// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The standard message codec: a message is exactly one encodable value,
// written and read by a StandardCodecSerializer or an extension of it.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_

#include <memory>
#include <vector>

#include "flutter/encodable_value.h"
#include "flutter/message_codec.h"
#include "flutter/standard_codec_serializer.h"

namespace flutter {

class StandardMessageCodec : public MessageCodec<EncodableValue> {
 public:
  // The codec over serializer (the standard one when null): one codec per
  // serializer for the whole process, created on first request; thread-safe.
  // The serializer must outlive every use of the codec.
  static const StandardMessageCodec& GetInstance(
      const StandardCodecSerializer* serializer = nullptr);

  ~StandardMessageCodec() override = default;

 protected:
  // An empty message holds null (a peer sends no bytes for a null message).
  // Otherwise the message's one value; bytes after it are ignored. nullptr when
  // the value is truncated, a size is larger than the bytes that remain, values
  // nest deeper than StandardCodecSerializer::kMaxNestingDepth, or the
  // serializer rejects a body. Never throws.
  std::unique_ptr<EncodableValue> DecodeMessageInternal(const uint8_t* binary_message,
                                                        size_t message_size) const override;

  // nullptr only when the serializer throws (a size the format cannot carry)
  // or writes more than it measured.
  std::unique_ptr<std::vector<uint8_t>> EncodeMessageInternal(
      const EncodableValue& message) const override;

 private:
  explicit StandardMessageCodec(const StandardCodecSerializer* serializer)
      : serializer_(serializer) {}

  const StandardCodecSerializer* serializer_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_
