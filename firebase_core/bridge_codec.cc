// The records on the wire: written straight from the record's fields and read
// straight into them, in the order of RecordFields, with no list of values in
// between. Reading and writing are templates over the stream's class, as in
// the standard serializer: the codec's own streams (a counter, the message's
// memory, a buffer to read) through their inline calls, any other stream
// through ByteStreamWriter and ByteStreamReader.
//
// A body is read exactly as the standard reader reads a list (the same
// nesting count and size checks, every element read, unknown codes reported)
// and is refused, once read to its end, when an element is not of its field's
// kind or the list is shorter than the record.
#include "firebase_core/bridge_codec.h"

#include <any>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "flutter/internal/decode_limits.h"
#include "flutter/internal/standard_codec_format.h"

namespace firebase_core_windows {
namespace {

namespace format = flutter::codec_format;

using flutter::ByteStreamReader;
using flutter::ByteStreamWriter;
using flutter::CodecError;
using flutter::CustomEncodableValue;
using flutter::EncodableMap;
using flutter::EncodableValue;
using flutter::NestingLevel;
using flutter::PendingValues;
using Serializer = PigeonInternalCodecSerializer;

constexpr char kInvalidSubscript[] = "invalid vector subscript";

template <typename Record>
constexpr uint8_t kRecordType = 0;
template <>
constexpr uint8_t kRecordType<CoreFirebaseOptions> = kCoreFirebaseOptionsType;
template <>
constexpr uint8_t kRecordType<CoreInitializeResponse> = kCoreInitializeResponseType;

// ---- Writing ----

// Counts the bytes of a record whose extras are empty.
class RecordLength {
 public:
  void WriteByte(uint8_t) { ++size_; }
  void WriteBytes(const uint8_t*, size_t length) { size_ += length; }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

// Writes a record whose extras are empty into memory claimed for exactly its
// measured length, with a position of its own that stays in a register: the
// memory writer keeps its position in memory that every byte written might
// alias, so that each write would load and store it again.
class ClaimedMemory {
 public:
  explicit ClaimedMemory(uint8_t* memory) : next_(memory) {}
  void WriteByte(uint8_t byte) { *next_++ = byte; }
  void WriteBytes(const uint8_t* bytes, size_t length) {
    if (length != 0) std::memcpy(next_, bytes, length);
    next_ += length;
  }
  uint8_t* Claim(size_t length) {
    uint8_t* claimed = next_;
    next_ += length;
    return claimed;
  }

 private:
  uint8_t* next_;
};

template <typename Record, typename Writer>
void WriteRecord(const Serializer& serializer, const Record& record, Writer* stream);

template <typename Writer>
void WriteField(const Serializer&, const std::string& text, Writer* stream) {
  format::WriteString(text, stream);
}

template <typename Writer>
void WriteField(const Serializer&, const std::optional<std::string>& text, Writer* stream) {
  if (text) {
    format::WriteString(*text, stream);
  } else {
    stream->WriteByte(format::kNull);
  }
}

template <typename Writer>
void WriteField(const Serializer&, const std::optional<bool>& flag, Writer* stream) {
  stream->WriteByte(!flag ? format::kNull : *flag ? format::kTrue : format::kFalse);
}

template <typename Writer>
void WriteField(const Serializer& serializer, const CoreFirebaseOptions& options, Writer* stream) {
  WriteRecord(serializer, options, stream);
}

// The entries go through the serializer, which writes values of any kind; only
// streams of the codec have them (RecordLength and ClaimedMemory get records
// whose extras are empty).
template <typename Writer>
void WriteField(const Serializer& serializer, const EncodableMap& map, Writer* stream) {
  stream->WriteByte(format::kMap);
  format::WriteSize(map.size(), stream);
  if constexpr (std::is_base_of_v<ByteStreamWriter, Writer>) {
    for (const auto& [key, value] : map) {
      serializer.WriteValue(key, stream);
      serializer.WriteValue(value, stream);
    }
  }
}

// The record's type byte, then its fields as one list value.
template <typename Record, typename Writer>
void WriteRecord(const Serializer& serializer, const Record& record, Writer* stream) {
  stream->WriteByte(kRecordType<Record>);
  stream->WriteByte(format::kList);
  format::WriteSize(kFieldCount<Record>, stream);
  ForEachField<Record>(
      [&](const auto& field) { WriteField(serializer, field.Of(record), stream); });
}

bool HasExtras(const CoreFirebaseOptions&) { return false; }
bool HasExtras(const CoreInitializeResponse& response) { return !response.extras.empty(); }

// A record whose extras are empty, measured and then written in place. Every
// call inside is inlined, so that the position stays in a register.
template <typename Record>
[[gnu::flatten]] void WriteInPlace(const Serializer& serializer, const Record& record,
                                   flutter::ByteMemoryStreamWriter* memory) {
  RecordLength length;
  WriteRecord(serializer, record, &length);
  ClaimedMemory claimed(memory->Claim(length.size()));
  WriteRecord(serializer, record, &claimed);
}

template <typename Record>
void WriteRecordTo(const Serializer& serializer, const Record& record, ByteStreamWriter* stream) {
  if (flutter::ByteMemoryStreamWriter* memory = stream->memory_writer()) {
    if (HasExtras(record)) {
      WriteRecord(serializer, record, memory);
    } else {
      WriteInPlace(serializer, record, memory);
    }
  } else if (flutter::ByteCountingStreamWriter* counting = stream->counting_writer()) {
    WriteRecord(serializer, record, counting);
  } else {
    WriteRecord(serializer, record, stream);
  }
}

// ---- Reading ----

// The first failure found in a body. The body is read to its end before it is
// refused, so that a refused body reports what the standard reader reports for
// the same bytes (unknown codes inside it, bytes that run out).
class BodyFailure {
 public:
  void Note(const char* text) {
    if (text_ == nullptr) text_ = text;
  }
  void ThrowIfAny(size_t count, size_t field_count) const {
    if (text_ != nullptr) throw CodecError(text_);
    if (count < field_count) throw CodecError(kInvalidSubscript);
  }

 private:
  const char* text_ = nullptr;
};

// Reads the start of a body, which must be a list, and gives its element
// count, checked as the standard reader checks it. A value other than a list
// is read whole and then refused. The caller counts the body's nesting level.
template <typename Reader>
size_t ReadBodyHead(const Serializer& serializer, Reader* stream) {
  uint8_t type = stream->ReadByte();
  if (type != format::kList) {
    serializer.ReadValueOfType(type, stream);
    throw CodecError(flutter::kBadVariantAccess);
  }
  size_t count = format::ReadSize(stream);
  // Every element takes at least its type byte.
  if (count > flutter::FreeBytes(stream)) throw CodecError(flutter::kSizeTooLarge);
  return count;
}

// What the element of a text field turned out to be.
enum class TextElement { kNull, kText, kOther };

// Reads the payload of a text field's element; a string (type 7, or a large
// integer's digits, which read as one) goes to text, which is empty.
template <typename Reader>
TextElement ReadText(const Serializer& serializer, uint8_t type, Reader* stream,
                     std::string* text) {
  if (type == format::kString) {
    flutter::ReadTextPayload(stream, text);
    return TextElement::kText;
  }
  if (type == format::kNull) return TextElement::kNull;
  EncodableValue value = serializer.ReadValueOfType(type, stream);
  if (auto* held = std::get_if<std::string>(&value)) {
    *text = std::move(*held);
    return TextElement::kText;
  }
  return value.IsNull() ? TextElement::kNull : TextElement::kOther;
}

template <typename Record, typename Reader>
void ReadRecordBody(const Serializer& serializer, Reader* stream, Record* record);

// Each ReadField reads the payload of an element whose type byte is read into
// the field, which is as a new record holds it, and notes a failure when the
// element is not of the field's kind.

template <typename Reader>
void ReadField(const Serializer& serializer, uint8_t type, Reader* stream, std::string* text,
               BodyFailure* failure) {
  if (ReadText(serializer, type, stream, text) != TextElement::kText) {
    failure->Note(flutter::kBadVariantAccess);
  }
}

// Null leaves the text absent, and so does an unknown code, which reads as null.
template <typename Reader>
void ReadField(const Serializer& serializer, uint8_t type, Reader* stream,
               std::optional<std::string>* text, BodyFailure* failure) {
  if (type == format::kNull) return;
  text->emplace();
  TextElement kind = ReadText(serializer, type, stream, &**text);
  if (kind == TextElement::kText) return;
  text->reset();
  if (kind == TextElement::kOther) failure->Note(flutter::kBadVariantAccess);
}

template <typename Reader>
void ReadField(const Serializer& serializer, uint8_t type, Reader* stream,
               std::optional<bool>* flag, BodyFailure* failure) {
  if (type == format::kNull) return;
  if (type == format::kTrue || type == format::kFalse) {
    *flag = type == format::kTrue;
    return;
  }
  // An unknown code reads as null: the flag stays absent.
  if (!serializer.ReadValueOfType(type, stream).IsNull()) {
    failure->Note(flutter::kBadVariantAccess);
  }
}

// An options record inside a response is read into the response in place.
template <typename Reader>
void ReadField(const Serializer& serializer, uint8_t type, Reader* stream,
               CoreFirebaseOptions* options, BodyFailure* failure) {
  if (type == kCoreFirebaseOptionsType) {
    ReadRecordBody(serializer, stream, options);
    return;
  }
  // Only 129 gives a custom value holding the options.
  EncodableValue value = serializer.ReadValueOfType(type, stream);
  failure->Note(std::holds_alternative<CustomEncodableValue>(value) ? flutter::kBadAnyCast
                                                                    : flutter::kBadVariantAccess);
}

template <typename Reader>
void ReadField(const Serializer& serializer, uint8_t type, Reader* stream, EncodableMap* map,
               BodyFailure* failure) {
  EncodableValue value = serializer.ReadValueOfType(type, stream);
  if (auto* held = std::get_if<EncodableMap>(&value)) {
    *map = std::move(*held);
  } else {
    failure->Note(flutter::kBadVariantAccess);
  }
}

// The reader has one piece of code per kind of field, and finds a position's
// kind and member in tables made from RecordFields: as fast as code written
// for each record, where a piece of code per position would be several times
// larger and slower.

// The kinds of field that records have; a kind is its place here.
using FieldKinds = std::tuple<std::string, std::optional<std::string>, std::optional<bool>,
                              CoreFirebaseOptions, EncodableMap>;

template <typename Value, size_t kKind = 0>
constexpr uint8_t KindOf() {
  if constexpr (std::is_same_v<std::tuple_element_t<kKind, FieldKinds>, Value>) {
    return kKind;
  } else {
    return KindOf<Value, kKind + 1>();
  }
}

// For each position of the record's field list, the kind of its field.
template <typename Record>
constexpr std::array<uint8_t, kFieldCount<Record>> KindsOf() {
  std::array<uint8_t, kFieldCount<Record>> kinds{};
  size_t position = 0;
  ForEachField<Record>([&](const auto& field) {
    kinds[position++] = KindOf<typename std::decay_t<decltype(field)>::Value>();
  });
  return kinds;
}

template <typename Record, size_t kKind>
constexpr bool HasKind() {
  for (uint8_t kind : KindsOf<Record>()) {
    if (kind == kKind) return true;
  }
  return false;
}

// For each position of the record's field list, its member when the field is
// of kind kKind, else null.
template <typename Record, size_t kKind>
constexpr auto MembersOfKind() {
  using Value = std::tuple_element_t<kKind, FieldKinds>;
  std::array<Value Record::*, kFieldCount<Record>> members{};
  size_t position = 0;
  ForEachField<Record>([&](const auto& field) {
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<typename Field::Value, Value>) {
      members[position] = Field::kMemberPointer;
    }
    ++position;
  });
  return members;
}

// Reads the element at position, whose field is of kind kKind, into its field.
template <size_t kKind, typename Record, typename Reader>
void ReadFieldOfKind(const Serializer& serializer, size_t position, uint8_t type, Reader* stream,
                     Record* record, BodyFailure* failure) {
  if constexpr (HasKind<Record, kKind>()) {
    static constexpr auto kMembers = MembersOfKind<Record, kKind>();
    ReadField(serializer, type, stream, &(record->*kMembers[position]), failure);
  }
}

// Reads the count elements of a body whose head is read into record, which is
// as a new record holds it. The elements beyond the record's fields are read
// and ignored.
template <typename Record, typename Reader>
void ReadElements(const Serializer& serializer, Reader* stream, size_t count, Record* record) {
  constexpr size_t kFields = kFieldCount<Record>;
  static constexpr auto kKinds = KindsOf<Record>();
  static_assert(std::tuple_size_v<FieldKinds> == 5, "one case below per kind");
  PendingValues pending(stream, count);
  BodyFailure failure;
  for (size_t position = 0; position < count; ++position) {
    pending.Next();
    NestingLevel element_level(stream);
    uint8_t type = stream->ReadByte();
    if (position >= kFields) {
      serializer.ReadValueOfType(type, stream);
      continue;
    }
    switch (kKinds[position]) {
      case 0:
        ReadFieldOfKind<0>(serializer, position, type, stream, record, &failure);
        break;
      case 1:
        ReadFieldOfKind<1>(serializer, position, type, stream, record, &failure);
        break;
      case 2:
        ReadFieldOfKind<2>(serializer, position, type, stream, record, &failure);
        break;
      case 3:
        ReadFieldOfKind<3>(serializer, position, type, stream, record, &failure);
        break;
      default:
        ReadFieldOfKind<4>(serializer, position, type, stream, record, &failure);
        break;
    }
  }
  failure.ThrowIfAny(count, kFields);
}

template <typename Record, typename Reader>
void ReadRecordBody(const Serializer& serializer, Reader* stream, Record* record) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  ReadElements(serializer, stream, count, record);
}

// The value of a record whose type byte is read. The record exists only once
// the body is known to be a list, so that a chain of records that are not
// lists holds none on the stack.
template <typename Record, typename Reader>
EncodableValue ReadRecordValue(const Serializer& serializer, Reader* stream) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  Record record;
  ReadElements(serializer, stream, count, &record);
  return EncodableValue(CustomEncodableValue(std::move(record)));
}

template <typename Record>
EncodableValue ReadRecordFrom(const Serializer& serializer, ByteStreamReader* stream) {
  if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
    return ReadRecordValue<Record>(serializer, buffer);
  }
  return ReadRecordValue<Record>(serializer, stream);
}

}  // namespace

const PigeonInternalCodecSerializer& PigeonInternalCodecSerializer::GetInstance() {
  static const PigeonInternalCodecSerializer instance;
  return instance;
}

void PigeonInternalCodecSerializer::WriteValue(const EncodableValue& value,
                                               ByteStreamWriter* stream) const {
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    // any_cast recognises its own type by the holder's handler without a
    // call; the response comes first, as the largest messages list responses.
    if (const auto* response = std::any_cast<CoreInitializeResponse>(&custom->value())) {
      WriteRecordTo(*this, *response, stream);
      return;
    }
    if (const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value())) {
      WriteRecordTo(*this, *options, stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(uint8_t type,
                                                              ByteStreamReader* stream) const {
  // The bodies are read through this serializer again, so records nested in
  // them are read too, and their nesting is counted.
  switch (type) {
    case kCoreFirebaseOptionsType:
      return ReadRecordFrom<CoreFirebaseOptions>(*this, stream);
    case kCoreInitializeResponseType:
      return ReadRecordFrom<CoreInitializeResponse>(*this, stream);
    default:
      return flutter::StandardCodecSerializer::ReadValueOfType(type, stream);
  }
}

const flutter::StandardMessageCodec& BridgeCodec() {
  // Looked up once: GetInstance takes a lock and searches its table.
  static const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance(&PigeonInternalCodecSerializer::GetInstance());
  return codec;
}

}  // namespace firebase_core_windows
