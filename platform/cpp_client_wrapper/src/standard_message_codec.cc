// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The standard message codec and its per-serializer instances.
#include "flutter/standard_message_codec.h"

#include <map>
#include <mutex>

namespace flutter {

const StandardMessageCodec& StandardMessageCodec::GetInstance(
    const StandardCodecSerializer* serializer) {
  if (serializer == nullptr) serializer = &StandardCodecSerializer::GetInstance();
  // Codecs are never destroyed: callers keep references for the whole run.
  static std::mutex* mutex = new std::mutex;
  static auto* codecs = new std::map<const StandardCodecSerializer*, StandardMessageCodec*>;
  std::lock_guard<std::mutex> lock(*mutex);
  StandardMessageCodec*& codec = (*codecs)[serializer];
  if (codec == nullptr) codec = new StandardMessageCodec(serializer);
  return *codec;
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessageInternal(
    const uint8_t* binary_message, size_t message_size) const {
  if (message_size == 0) return std::make_unique<EncodableValue>();
  if (binary_message == nullptr) return nullptr;
  try {
    ByteBufferStreamReader stream(binary_message, message_size);
    return std::make_unique<EncodableValue>(serializer_->ReadValue(&stream));
  } catch (...) {
    // Malformed bytes, a rejected record body, or memory running out: the
    // message cannot be read, and the caller answers that.
    return nullptr;
  }
}

std::unique_ptr<std::vector<uint8_t>> StandardMessageCodec::EncodeMessageInternal(
    const EncodableValue& message) const {
  try {
    // Measured first, so that the buffer is allocated once at its size rather
    // than copied and grown while the message is written.
    ByteCountingStreamWriter measure;
    serializer_->WriteValue(message, &measure);
    auto bytes = std::make_unique<std::vector<uint8_t>>(measure.size());
    ByteMemoryStreamWriter stream(bytes->data(), bytes->size());
    serializer_->WriteValue(message, &stream);
    // A serializer must write what it measured; one that wrote less leaves no
    // bytes it did not write (one that writes more fails above).
    bytes->resize(stream.size());
    return bytes;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace flutter
