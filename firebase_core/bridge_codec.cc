// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The records on the wire: written straight from the record's fields and read
// straight into them, in the order of RecordFields, with no list of values in
// between. There is one reader and one writer per record, templates over the
// stream's class, as in the standard serializer: the codec's own streams (a
// counter, the message's memory, a buffer to read) through their inline calls,
// any other stream through ByteStreamWriter and ByteStreamReader. Two ways of
// using the codec's own streams are kept because they pay (docs/figures.md):
// a record without extras is measured and then written into memory claimed
// once, and a record is read from the buffer through a cursor that keeps the
// read's position and counts in registers.
//
// A body is read exactly as the standard reader reads a list (the same
// nesting count and size checks, every element read, unknown codes reported)
// and is refused, once read to its end, when an element is not of its field's
// kind or the list is shorter than the record.
#include "firebase_core/bridge_codec.h"

#include <any>
#include <cstring>
#include <new>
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

// Reads from the message's buffer with the position and the counts of the
// read in locals, which stay in registers while a record is read: the buffer
// reader keeps them in members that every byte stored into a text might
// alias, so that each read would load and store them again. Before the
// serializer reads a value of another kind, the stream gets them back
// (Handover) and afterwards gives them again (Resume); it also gets them back
// when the cursor ends, on a failure too.
class BufferCursor {
 public:
  explicit BufferCursor(flutter::ByteBufferStreamReader* stream) : stream_(stream) { Resume(); }
  [[gnu::always_inline]] ~BufferCursor() { Handover(); }

  BufferCursor(const BufferCursor&) = delete;
  BufferCursor& operator=(const BufferCursor&) = delete;

  uint8_t ReadByte() {
    if (next_ == end_) flutter::ByteBufferStreamReader::Truncated();
    return *next_++;
  }
  void ReadBytes(uint8_t* buffer, size_t length) {
    if (length != 0) std::memcpy(buffer, Take(length), length);
  }
  const uint8_t* Take(size_t length) {
    if (length > BytesRemaining()) flutter::ByteBufferStreamReader::Truncated();
    const uint8_t* taken = next_;
    next_ += length;
    return taken;
  }
  // The next byte, not read; only when one remains.
  uint8_t Peek() const { return *next_; }
  size_t BytesRemaining() const { return static_cast<size_t>(end_ - next_); }

  size_t nesting_depth() const { return depth_; }
  void set_nesting_depth(size_t depth) { depth_ = depth; }
  size_t pending_values() const { return pending_; }
  void set_pending_values(size_t count) { pending_ = count; }

  // The stream, at the cursor's position and with its counts.
  [[gnu::always_inline]] ByteStreamReader* Handover() {
    stream_->Take(static_cast<size_t>(next_ - handed_));
    handed_ = next_;
    stream_->set_pending_values(pending_);
    stream_->set_nesting_depth(depth_);
    return stream_;
  }
  // Takes the position and the counts from the stream again.
  [[gnu::always_inline]] void Resume() {
    next_ = handed_ = stream_->Take(0);
    end_ = next_ + stream_->BytesRemaining();
    pending_ = stream_->pending_values();
    depth_ = stream_->nesting_depth();
  }

 private:
  flutter::ByteBufferStreamReader* stream_;
  const uint8_t* handed_ = nullptr;  // the stream's position
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  size_t pending_ = 0;
  size_t depth_ = 0;
};

// Reads the payload of a value whose type byte is read, through the
// serializer, which reads values of every kind (records nested in them too).
template <typename Reader>
[[gnu::always_inline]] inline EncodableValue ReadOther(const Serializer& serializer, uint8_t type,
                                                       Reader* stream) {
  if constexpr (std::is_same_v<Reader, BufferCursor>) {
    EncodableValue value = serializer.ReadValueOfType(type, stream->Handover());
    stream->Resume();
    return value;
  } else {
    return serializer.ReadValueOfType(type, stream);
  }
}

// The rank of the element at position among a record's checks: a body with
// several wrong elements is refused with the text of the one checked first.
// The options' required texts are checked before their optional ones (wire
// order gives the same texts); a response's extras and options come before
// its name and flag.
template <typename Record>
constexpr int CheckRank(size_t position) {
  return static_cast<int>(position);
}
template <>
constexpr int CheckRank<CoreInitializeResponse>(size_t position) {
  constexpr int kRanks[] = {2, 1, 3, 0};
  return kRanks[position];
}

// The failure found in a body that ranks first among the record's checks. The
// body is read to its end before it is refused, so that a refused body reports
// what the standard reader reports for the same bytes (unknown codes inside
// it, bytes that run out).
class BodyFailure {
 public:
  // The rank of the element read next.
  void set_rank(int rank) { rank_now_ = rank; }
  void Note(const char* text) {
    if (text_ == nullptr || rank_now_ < rank_) {
      text_ = text;
      rank_ = rank_now_;
    }
  }
  void ThrowIfAny(size_t count, size_t field_count) const {
    if (text_ != nullptr || count < field_count) Throw();
  }

 private:
  [[noreturn, gnu::noinline]] void Throw() const {
    if (text_ != nullptr) throw CodecError(text_);
    throw CodecError(flutter::kInvalidSubscript);
  }

  const char* text_ = nullptr;
  int rank_ = 0;
  int rank_now_ = 0;
};

// Reads the start of a body, which must be a list, and gives its element
// count, checked as the standard reader checks it. A value other than a list
// is read whole and then refused. The caller counts the body's nesting level.
template <typename Reader>
[[gnu::always_inline]] inline size_t ReadBodyHead(const Serializer& serializer, Reader* stream) {
  uint8_t type = stream->ReadByte();
  if (type != format::kList) {
    ReadOther(serializer, type, stream);
    throw CodecError(flutter::kBadVariantAccess);
  }
  size_t count = format::ReadSize(stream);
  // Every element takes at least its type byte.
  if (count > flutter::FreeBytes(stream)) throw CodecError(flutter::kSizeTooLarge);
  return count;
}

// True for the type bytes whose payload reads as a string: a string, and a
// large integer's digits.
bool IsText(uint8_t type) { return type == format::kString || type == format::kLargeInt; }

template <typename Record, typename Reader>
void ReadRecordBody(const Serializer& serializer, Reader* stream, Record* record);

// Each ReadField reads the payload of an element whose type byte is read into
// the field, which is as a new record holds it, and notes a failure when the
// element is not of the field's kind. A value that no field kind takes is
// read whole through the serializer first.

template <typename Reader>
[[gnu::always_inline]] inline void ReadField(const Serializer& serializer, uint8_t type,
                                             Reader* stream, std::string* text,
                                             BodyFailure* failure) {
  if (IsText(type)) {
    if constexpr (flutter::TakesInPlace<Reader>::value) {
      // The field of a new record is an empty text, which holds nothing to
      // free: the text is constructed in its place rather than in a
      // temporary that is then moved in. Should the construction fail, the
      // field is an empty text again.
      size_t length = flutter::ReadTextSize(stream);
      const char* bytes = reinterpret_cast<const char*>(stream->Take(length));
      text->~basic_string();
      try {
        new (text) std::string(bytes, length);
      } catch (...) {
        new (text) std::string();
        throw;
      }
    } else {
      flutter::ReadTextPayload(stream, text);
    }
    return;
  }
  if (type != format::kNull) {
    EncodableValue value = ReadOther(serializer, type, stream);
    if (auto* held = std::get_if<std::string>(&value)) {
      *text = std::move(*held);
      return;
    }
  }
  failure->Note(flutter::kBadVariantAccess);
}

// Null leaves the text absent, and so does an unknown code, which reads as null.
template <typename Reader>
[[gnu::always_inline]] inline void ReadField(const Serializer& serializer, uint8_t type,
                                             Reader* stream, std::optional<std::string>* text,
                                             BodyFailure* failure) {
  if (type == format::kNull) return;
  if (IsText(type)) {
    if constexpr (flutter::TakesInPlace<Reader>::value) {
      size_t length = flutter::ReadTextSize(stream);
      text->emplace(reinterpret_cast<const char*>(stream->Take(length)), length);
    } else {
      flutter::ReadTextPayload(stream, &text->emplace());
    }
    return;
  }
  EncodableValue value = ReadOther(serializer, type, stream);
  if (auto* held = std::get_if<std::string>(&value)) {
    text->emplace(std::move(*held));
  } else if (!value.IsNull()) {
    failure->Note(flutter::kBadVariantAccess);
  }
}

template <typename Reader>
[[gnu::always_inline]] inline void ReadField(const Serializer& serializer, uint8_t type,
                                             Reader* stream, std::optional<bool>* flag,
                                             BodyFailure* failure) {
  if (type == format::kNull) return;
  if (type == format::kTrue || type == format::kFalse) {
    *flag = type == format::kTrue;
    return;
  }
  // An unknown code reads as null: the flag stays absent.
  if (!ReadOther(serializer, type, stream).IsNull()) failure->Note(flutter::kBadVariantAccess);
}

// An options record inside a response is read into the response in place.
template <typename Reader>
[[gnu::always_inline]] inline void ReadField(const Serializer& serializer, uint8_t type,
                                             Reader* stream, CoreFirebaseOptions* options,
                                             BodyFailure* failure) {
  if (type == kCoreFirebaseOptionsType) {
    ReadRecordBody(serializer, stream, options);
    return;
  }
  // Only 129 gives a custom value holding the options.
  EncodableValue value = ReadOther(serializer, type, stream);
  failure->Note(std::holds_alternative<CustomEncodableValue>(value) ? flutter::kBadAnyCast
                                                                    : flutter::kBadVariantAccess);
}

template <typename Reader>
[[gnu::always_inline]] inline void ReadField(const Serializer& serializer, uint8_t type,
                                             Reader* stream, EncodableMap* map,
                                             BodyFailure* failure) {
  if constexpr (std::is_same_v<Reader, BufferCursor>) {
    // An empty map, as the native side always sends, leaves the field as it is.
    if (type == format::kMap && stream->BytesRemaining() != 0 && stream->Peek() == 0) {
      stream->ReadByte();
      return;
    }
  }
  EncodableValue value = ReadOther(serializer, type, stream);
  if (auto* held = std::get_if<EncodableMap>(&value)) {
    *map = std::move(*held);
  } else {
    failure->Note(flutter::kBadVariantAccess);
  }
}

// Reads the element at kPosition into its field when the body has it, and
// tells whether it had.
template <size_t kPosition, typename Record, typename Reader>
[[gnu::always_inline]] inline bool ReadFieldAt(const Serializer& serializer, Reader* stream,
                                               size_t count, Record* record,
                                               PendingValues<Reader>* pending,
                                               BodyFailure* failure) {
  if (kPosition >= count) return false;
  pending->Next();
  uint8_t type = stream->ReadByte();
  failure->set_rank(CheckRank<Record>(kPosition));
  ReadField(serializer, type, stream, &FieldAt<Record, kPosition>().Of(*record), failure);
  return true;
}

template <typename Record, typename Reader, size_t... kPositions>
[[gnu::always_inline]] inline void ReadFields(const Serializer& serializer, Reader* stream,
                                              size_t count, Record* record,
                                              PendingValues<Reader>* pending, BodyFailure* failure,
                                              std::index_sequence<kPositions...>) {
  (ReadFieldAt<kPositions>(serializer, stream, count, record, pending, failure) && ...);
}

// Reads the count elements of a body whose head is read into record, which is
// as a new record holds it: each field's element with code of its own, in
// wire order, then the elements beyond the record's fields, which are read
// and ignored.
template <typename Record, typename Reader>
[[gnu::always_inline]] inline void ReadElements(const Serializer& serializer, Reader* stream,
                                                size_t count, Record* record) {
  constexpr size_t kFields = kFieldCount<Record>;
  BodyFailure failure;
  if (count != 0) {
    PendingValues pending(stream, count);
    // The elements are values one level inside the body.
    NestingLevel element_level(stream);
    ReadFields(serializer, stream, count, record, &pending, &failure,
               std::make_index_sequence<kFields>());
    for (size_t position = kFields; position < count; ++position) {
      pending.Next();
      ReadOther(serializer, stream->ReadByte(), stream);
    }
  }
  failure.ThrowIfAny(count, kFields);
}

template <typename Record, typename Reader>
[[gnu::always_inline]] inline void ReadRecordBody(const Serializer& serializer, Reader* stream,
                                                  Record* record) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  ReadElements(serializer, stream, count, record);
}

// The value of a record whose type byte is read. The record exists only once
// the body is known to be a list, so that a chain of records that are not
// lists holds none on the stack.
template <typename Record, typename Reader>
[[gnu::always_inline]] inline EncodableValue ReadRecordValue(const Serializer& serializer,
                                                             Reader* stream) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  Record record;
  ReadElements(serializer, stream, count, &record);
  return EncodableValue(CustomEncodableValue(std::move(record)));
}

// A record read from the message's buffer. The reading code is inlined here
// (always_inline above), so that the cursor stays in registers.
template <typename Record>
EncodableValue ReadRecordFromBuffer(const Serializer& serializer,
                                    flutter::ByteBufferStreamReader* buffer) {
  BufferCursor cursor(buffer);
  return ReadRecordValue<Record>(serializer, &cursor);
}

template <typename Record>
EncodableValue ReadRecordFrom(const Serializer& serializer, ByteStreamReader* stream) {
  if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
    return ReadRecordFromBuffer<Record>(serializer, buffer);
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
