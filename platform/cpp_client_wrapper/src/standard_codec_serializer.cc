// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The standard message codec's binary format: one type byte, then the payload.
// Numbers are little-endian; sizes take 1, 3 or 5 bytes; the elements of typed
// lists and doubles are aligned to their size, counted from the message start.
//
// Writing and reading are templates over the stream's class: the message
// codec's own streams (a counter, memory of the message's size, a buffer to
// read) are final classes whose calls inline, so a message costs no virtual
// call per byte; any other stream is used through ByteStreamWriter and
// ByteStreamReader. Inside lists and maps the standard values are written and
// read here directly, and only custom values and type codes outside the
// standard ones go through the virtual WriteValue and ReadValueOfType, which is
// all that an extension handles.
#include "flutter/standard_codec_serializer.h"

#include <cstring>
#include <iostream>
#include <string>

#include "flutter/internal/decode_limits.h"
#include "flutter/internal/standard_codec_format.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "numbers are copied as they lie in memory, which must be little-endian"
#endif

namespace flutter {

namespace {

using codec_format::kFalse;
using codec_format::kFloat32List;
using codec_format::kFloat64;
using codec_format::kFloat64List;
using codec_format::kInt32;
using codec_format::kInt32List;
using codec_format::kInt64;
using codec_format::kInt64List;
using codec_format::kLargeInt;
using codec_format::kList;
using codec_format::kMap;
using codec_format::kNull;
using codec_format::kString;
using codec_format::kTrue;
using codec_format::kUInt8List;
using codec_format::ReadSize;
using codec_format::WriteNumber;
using codec_format::WriteSize;
using codec_format::WriteString;

// The index of each alternative in EncodableValueVariant.
enum ValueIndex : size_t {
  kNullIndex = 0,
  kBoolIndex,
  kInt32Index,
  kInt64Index,
  kDoubleIndex,
  kStringIndex,
  kUInt8ListIndex,
  kInt32ListIndex,
  kInt64ListIndex,
  kFloat64ListIndex,
  kListIndex,
  kMapIndex,
  kCustomIndex,
  kFloat32ListIndex,
};
static_assert(std::is_same_v<std::variant_alternative_t<kCustomIndex, EncodableValueVariant>,
                             CustomEncodableValue>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat32ListIndex, EncodableValueVariant>,
                             std::vector<float>>);

// The alternative that value is known to hold.
template <size_t kIndex>
const auto& Held(const EncodableValue& value) {
  return *std::get_if<kIndex>(&value);
}

// Typed list payload: size, padding to the element size, the elements.
template <typename T, typename Writer>
void WriteTypedList(const std::vector<T>& list, Writer* stream) {
  WriteSize(list.size(), stream);
  if (sizeof(T) > 1) stream->WriteAlignment(sizeof(T));
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(list.data()), list.size() * sizeof(T));
}

template <typename Writer>
void WriteElement(const StandardCodecSerializer& serializer, const EncodableValue& value,
                  Writer* stream);

// Writes a value of a standard type; a custom value that reaches it is one no
// extension wrote.
template <typename Writer>
void WriteStandardValue(const StandardCodecSerializer& serializer, const EncodableValue& value,
                        Writer* stream) {
  switch (value.index()) {
    case kBoolIndex:
      stream->WriteByte(Held<kBoolIndex>(value) ? kTrue : kFalse);
      return;
    case kInt32Index:
      stream->WriteByte(kInt32);
      WriteNumber(Held<kInt32Index>(value), stream);
      return;
    case kInt64Index:
      stream->WriteByte(kInt64);
      WriteNumber(Held<kInt64Index>(value), stream);
      return;
    case kDoubleIndex:
      stream->WriteByte(kFloat64);
      stream->WriteAlignment(8);
      WriteNumber(Held<kDoubleIndex>(value), stream);
      return;
    case kStringIndex:
      WriteString(Held<kStringIndex>(value), stream);
      return;
    case kUInt8ListIndex:
      stream->WriteByte(kUInt8List);
      WriteTypedList(Held<kUInt8ListIndex>(value), stream);
      return;
    case kInt32ListIndex:
      stream->WriteByte(kInt32List);
      WriteTypedList(Held<kInt32ListIndex>(value), stream);
      return;
    case kInt64ListIndex:
      stream->WriteByte(kInt64List);
      WriteTypedList(Held<kInt64ListIndex>(value), stream);
      return;
    case kFloat64ListIndex:
      stream->WriteByte(kFloat64List);
      WriteTypedList(Held<kFloat64ListIndex>(value), stream);
      return;
    case kFloat32ListIndex:
      stream->WriteByte(kFloat32List);
      WriteTypedList(Held<kFloat32ListIndex>(value), stream);
      return;
    case kListIndex: {
      const EncodableList& list = Held<kListIndex>(value);
      stream->WriteByte(kList);
      WriteSize(list.size(), stream);
      for (const EncodableValue& element : list) WriteElement(serializer, element, stream);
      return;
    }
    case kMapIndex: {
      const EncodableMap& map = Held<kMapIndex>(value);
      stream->WriteByte(kMap);
      WriteSize(map.size(), stream);
      for (const auto& [key, entry] : map) {
        WriteElement(serializer, key, stream);
        WriteElement(serializer, entry, stream);
      }
      return;
    }
    case kCustomIndex:
      if (!stream->measuring()) {
        std::cerr << "Unhandled custom type in StandardCodecSerializer::WriteValue. "
                     "Custom types require codec extensions."
                  << std::endl;
      }
      stream->WriteByte(kNull);
      return;
    default:  // null, or valueless after a failed assignment
      stream->WriteByte(kNull);
      return;
  }
}

// An element of a list or map: a custom value goes to the serializer's
// WriteValue, which an extension overrides to write its own.
template <typename Writer>
void WriteElement(const StandardCodecSerializer& serializer, const EncodableValue& value,
                  Writer* stream) {
  if (value.index() == kCustomIndex) {
    serializer.WriteValue(value, stream);
  } else {
    WriteStandardValue(serializer, value, stream);
  }
}

// Reader is ByteStreamReader or ByteBufferStreamReader.
template <typename T, typename Reader>
T ReadNumber(Reader* stream) {
  uint8_t bytes[sizeof(T)];
  stream->ReadBytes(bytes, sizeof bytes);
  T number;
  std::memcpy(&number, bytes, sizeof number);
  return number;
}

template <typename T, typename Reader>
void ReadTypedList(Reader* stream, std::vector<T>* list) {
  size_t count = ReadSize(stream);
  if (sizeof(T) > 1) stream->ReadAlignment(sizeof(T));
  if (count > FreeBytes(stream) / sizeof(T)) throw CodecError(kSizeTooLarge);
  list->resize(count);
  stream->ReadBytes(reinterpret_cast<uint8_t*>(list->data()), count * sizeof(T));
}

template <typename Reader>
void ReadElement(const StandardCodecSerializer& serializer, Reader* stream, EncodableValue* value);

// Reads the payload of a value whose type byte was read into value, which is
// null. Standard codes only get here from an element; every code does from
// ReadValueOfType.
template <typename Reader>
void ReadStandardValue(const StandardCodecSerializer& serializer, uint8_t type, Reader* stream,
                       EncodableValue* value) {
  switch (type) {
    case kNull:
      return;
    case kTrue:
      value->emplace<bool>(true);
      return;
    case kFalse:
      value->emplace<bool>(false);
      return;
    case kInt32:
      value->emplace<int32_t>(ReadNumber<int32_t>(stream));
      return;
    case kInt64:
      value->emplace<int64_t>(ReadNumber<int64_t>(stream));
      return;
    case kFloat64:
      stream->ReadAlignment(8);
      value->emplace<double>(ReadNumber<double>(stream));
      return;
    case kLargeInt:  // hex digits, kept as text
    case kString:
      ReadTextPayload(stream, &value->emplace<std::string>());
      return;
    case kUInt8List:
      ReadTypedList(stream, &value->emplace<std::vector<uint8_t>>());
      return;
    case kInt32List:
      ReadTypedList(stream, &value->emplace<std::vector<int32_t>>());
      return;
    case kInt64List:
      ReadTypedList(stream, &value->emplace<std::vector<int64_t>>());
      return;
    case kFloat64List:
      ReadTypedList(stream, &value->emplace<std::vector<double>>());
      return;
    case kFloat32List:
      ReadTypedList(stream, &value->emplace<std::vector<float>>());
      return;
    case kList: {
      size_t count = ReadSize(stream);
      // Every element takes at least its type byte.
      if (count > FreeBytes(stream)) throw CodecError(kSizeTooLarge);
      PendingValues pending(stream, count);
      EncodableList& list = value->emplace<EncodableList>();
      list.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        pending.Next();
        ReadElement(serializer, stream, &list.emplace_back());
      }
      return;
    }
    case kMap: {
      size_t count = ReadSize(stream);
      // Every entry takes at least two type bytes.
      if (count > FreeBytes(stream) / 2) throw CodecError(kSizeTooLarge);
      PendingValues pending(stream, 2 * count);
      EncodableMap& map = value->emplace<EncodableMap>();
      for (size_t i = 0; i < count; ++i) {
        pending.Next();
        EncodableValue key;
        ReadElement(serializer, stream, &key);
        pending.Next();
        EncodableValue entry;
        ReadElement(serializer, stream, &entry);
        // A repeated key keeps its last value. Keys written by a map come in
        // order, so the end is the place to look first.
        map.insert_or_assign(map.end(), std::move(key), std::move(entry));
      }
      return;
    }
    default:
      std::cerr << "Unknown type in StandardCodecSerializer::ReadValueOfType: "
                << static_cast<int>(type) << std::endl;
      return;
  }
}

// One whole element of a list or map into value, which is null. Codes other
// than the standard ones go to the serializer's ReadValueOfType, which an
// extension overrides to read its own.
template <typename Reader>
void ReadElement(const StandardCodecSerializer& serializer, Reader* stream, EncodableValue* value) {
  NestingLevel level(stream);
  uint8_t type = stream->ReadByte();
  if (type <= kFloat32List) {
    ReadStandardValue(serializer, type, stream, value);
  } else {
    *value = serializer.ReadValueOfType(type, stream);
  }
}

}  // namespace

const StandardCodecSerializer& StandardCodecSerializer::GetInstance() {
  static const StandardCodecSerializer instance;
  return instance;
}

EncodableValue StandardCodecSerializer::ReadValue(ByteStreamReader* stream) const {
  NestingLevel level(stream);
  uint8_t type = stream->ReadByte();
  return ReadValueOfType(type, stream);
}

void StandardCodecSerializer::WriteValue(const EncodableValue& value,
                                         ByteStreamWriter* stream) const {
  if (ByteMemoryStreamWriter* memory = stream->memory_writer()) {
    WriteStandardValue(*this, value, memory);
  } else if (ByteCountingStreamWriter* counting = stream->counting_writer()) {
    WriteStandardValue(*this, value, counting);
  } else {
    WriteStandardValue(*this, value, stream);
  }
}

EncodableValue StandardCodecSerializer::ReadValueOfType(uint8_t type,
                                                        ByteStreamReader* stream) const {
  EncodableValue value;
  if (ByteBufferStreamReader* buffer = stream->buffer_reader()) {
    ReadStandardValue(*this, type, buffer, &value);
  } else {
    ReadStandardValue(*this, type, stream, &value);
  }
  return value;
}

size_t StandardCodecSerializer::ReadSize(ByteStreamReader* stream) const {
  return codec_format::ReadSize(stream);
}

void StandardCodecSerializer::WriteSize(size_t size, ByteStreamWriter* stream) const {
  codec_format::WriteSize(size, stream);
}

}  // namespace flutter
