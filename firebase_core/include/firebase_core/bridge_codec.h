// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's codec: the standard serializer extended by its two records,
// which travel as type code 129 or 130 followed by their field list, and the
// one codec that all the bridge's channels share. Pure code.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_BRIDGE_CODEC_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_BRIDGE_CODEC_H_

#include <cstdint>

#include "firebase_core/records.h"
#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_codec_serializer.h"
#include "flutter/standard_message_codec.h"

namespace firebase_core_windows {

// The type codes that the bridge adds to the standard ones.
inline constexpr uint8_t kCoreFirebaseOptionsType = 129;
inline constexpr uint8_t kCoreInitializeResponseType = 130;

// The standard serializer extended by the bridge's two records: a custom value
// holding CoreFirebaseOptions is written as 129 and its field list, one holding
// CoreInitializeResponse as 130 and its field list (RecordFields gives the
// fields and their order). Holds no state.
class PigeonInternalCodecSerializer : public flutter::StandardCodecSerializer {
 public:
  PigeonInternalCodecSerializer() = default;
  ~PigeonInternalCodecSerializer() override = default;

  // The process-wide instance, created on first use (thread-safe).
  static const PigeonInternalCodecSerializer& GetInstance();

  void WriteValue(const flutter::EncodableValue& value,
                  flutter::ByteStreamWriter* stream) const override;

  // For 129 and 130 reads one whole value, which must be a list of at least the
  // record's fields, each of its field's kind, and builds the record from it;
  // elements after the record's fields are read and ignored. Throws
  // flutter::CodecError when the body cannot be read, which makes the whole
  // message undecodable.
  flutter::EncodableValue ReadValueOfType(uint8_t type,
                                          flutter::ByteStreamReader* stream) const override;
};

// The one codec shared by all the bridge's channels, over the instance above.
const flutter::StandardMessageCodec& BridgeCodec();

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_BRIDGE_CODEC_H_
