// The standard message codec's binary format: one type byte, then the payload.
// Numbers are little-endian; sizes take 1, 3 or 5 bytes; the elements of typed
// lists and doubles are aligned to their size, counted from the message start.
#include "flutter/standard_codec_serializer.h"

#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include "flutter/decode_limits.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "numbers are copied as they lie in memory, which must be little-endian"
#endif

namespace flutter {

namespace {

enum TypeCode : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,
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


template <typename T>
void WriteNumber(T number, ByteStreamWriter* stream) {
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(&number), sizeof number);
}

template <typename T>
T ReadNumber(ByteStreamReader* stream) {
  uint8_t bytes[sizeof(T)];
  stream->ReadBytes(bytes, sizeof bytes);
  T number;
  std::memcpy(&number, bytes, sizeof number);
  return number;
}

// Typed list payload: size, padding to the element size, the elements.
template <typename T>
void WriteTypedList(const StandardCodecSerializer& serializer, const std::vector<T>& list,
                    ByteStreamWriter* stream) {
  serializer.WriteSize(list.size(), stream);
  if (sizeof(T) > 1) stream->WriteAlignment(sizeof(T));
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(list.data()), list.size() * sizeof(T));
}

template <typename T>
std::vector<T> ReadTypedList(const StandardCodecSerializer& serializer, ByteStreamReader* stream) {
  size_t count = serializer.ReadSize(stream);
  if (sizeof(T) > 1) stream->ReadAlignment(sizeof(T));
  if (count > FreeBytes(stream) / sizeof(T)) throw CodecError(kSizeTooLarge);
  std::vector<T> list(count);
  stream->ReadBytes(reinterpret_cast<uint8_t*>(list.data()), count * sizeof(T));
  return list;
}

std::string ReadText(const StandardCodecSerializer& serializer, ByteStreamReader* stream) {
  size_t length = serializer.ReadSize(stream);
  if (length > FreeBytes(stream)) throw CodecError(kSizeTooLarge);
  std::string text(length, '\0');
  stream->ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
  return text;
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
  if (const auto* flag = std::get_if<bool>(&value)) {
    stream->WriteByte(*flag ? kTrue : kFalse);
  } else if (const auto* small = std::get_if<int32_t>(&value)) {
    stream->WriteByte(kInt32);
    WriteNumber(*small, stream);
  } else if (const auto* large = std::get_if<int64_t>(&value)) {
    stream->WriteByte(kInt64);
    WriteNumber(*large, stream);
  } else if (const auto* number = std::get_if<double>(&value)) {
    stream->WriteByte(kFloat64);
    stream->WriteAlignment(8);
    WriteNumber(*number, stream);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    stream->WriteByte(kString);
    WriteSize(text->size(), stream);
    stream->WriteBytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
    stream->WriteByte(kUInt8List);
    WriteTypedList(*this, *bytes, stream);
  } else if (const auto* int32s = std::get_if<std::vector<int32_t>>(&value)) {
    stream->WriteByte(kInt32List);
    WriteTypedList(*this, *int32s, stream);
  } else if (const auto* int64s = std::get_if<std::vector<int64_t>>(&value)) {
    stream->WriteByte(kInt64List);
    WriteTypedList(*this, *int64s, stream);
  } else if (const auto* doubles = std::get_if<std::vector<double>>(&value)) {
    stream->WriteByte(kFloat64List);
    WriteTypedList(*this, *doubles, stream);
  } else if (const auto* floats = std::get_if<std::vector<float>>(&value)) {
    stream->WriteByte(kFloat32List);
    WriteTypedList(*this, *floats, stream);
  } else if (const auto* list = std::get_if<EncodableList>(&value)) {
    stream->WriteByte(kList);
    WriteSize(list->size(), stream);
    for (const EncodableValue& element : *list) WriteValue(element, stream);
  } else if (const auto* map = std::get_if<EncodableMap>(&value)) {
    stream->WriteByte(kMap);
    WriteSize(map->size(), stream);
    for (const auto& [key, entry] : *map) {
      WriteValue(key, stream);
      WriteValue(entry, stream);
    }
  } else if (std::holds_alternative<CustomEncodableValue>(value)) {
    if (!stream->measuring()) {
      std::cerr << "Unhandled custom type in StandardCodecSerializer::WriteValue. "
                   "Custom types require codec extensions."
                << std::endl;
    }
    stream->WriteByte(kNull);
  } else {
    stream->WriteByte(kNull);
  }
}

EncodableValue StandardCodecSerializer::ReadValueOfType(uint8_t type,
                                                        ByteStreamReader* stream) const {
  switch (type) {
    case kNull:
      return EncodableValue();
    case kTrue:
      return EncodableValue(true);
    case kFalse:
      return EncodableValue(false);
    case kInt32:
      return EncodableValue(ReadNumber<int32_t>(stream));
    case kInt64:
      return EncodableValue(ReadNumber<int64_t>(stream));
    case kFloat64:
      stream->ReadAlignment(8);
      return EncodableValue(ReadNumber<double>(stream));
    case kLargeInt:  // hex digits, kept as text
    case kString:
      return EncodableValue(ReadText(*this, stream));
    case kUInt8List:
      return EncodableValue(ReadTypedList<uint8_t>(*this, stream));
    case kInt32List:
      return EncodableValue(ReadTypedList<int32_t>(*this, stream));
    case kInt64List:
      return EncodableValue(ReadTypedList<int64_t>(*this, stream));
    case kFloat64List:
      return EncodableValue(ReadTypedList<double>(*this, stream));
    case kFloat32List:
      return EncodableValue(ReadTypedList<float>(*this, stream));
    case kList: {
      size_t count = ReadSize(stream);
      // Every element takes at least its type byte.
      if (count > FreeBytes(stream)) throw CodecError(kSizeTooLarge);
      PendingValues pending(stream, count);
      EncodableList list;
      list.reserve(count);
      for (size_t i = 0; i < count; ++i) {
        pending.Next();
        list.push_back(ReadValue(stream));
      }
      return EncodableValue(std::move(list));
    }
    case kMap: {
      size_t count = ReadSize(stream);
      // Every entry takes at least two type bytes.
      if (count > FreeBytes(stream) / 2) throw CodecError(kSizeTooLarge);
      PendingValues pending(stream, 2 * count);
      EncodableMap map;
      for (size_t i = 0; i < count; ++i) {
        pending.Next();
        EncodableValue key = ReadValue(stream);
        pending.Next();
        // A repeated key keeps its last value.
        map.insert_or_assign(std::move(key), ReadValue(stream));
      }
      return EncodableValue(std::move(map));
    }
    default:
      std::cerr << "Unknown type in StandardCodecSerializer::ReadValueOfType: "
                << static_cast<int>(type) << std::endl;
      return EncodableValue();
  }
}

size_t StandardCodecSerializer::ReadSize(ByteStreamReader* stream) const {
  uint8_t first = stream->ReadByte();
  if (first < 254) return first;
  if (first == 254) return ReadNumber<uint16_t>(stream);
  return ReadNumber<uint32_t>(stream);
}

void StandardCodecSerializer::WriteSize(size_t size, ByteStreamWriter* stream) const {
  if (size < 254) {
    stream->WriteByte(static_cast<uint8_t>(size));
  } else if (size <= std::numeric_limits<uint16_t>::max()) {
    stream->WriteByte(254);
    WriteNumber(static_cast<uint16_t>(size), stream);
  } else if (size <= std::numeric_limits<uint32_t>::max()) {
    stream->WriteByte(255);
    WriteNumber(static_cast<uint32_t>(size), stream);
  } else {
    throw CodecError("size too large for the format");
  }
}

}  // namespace flutter
