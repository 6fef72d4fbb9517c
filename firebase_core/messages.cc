// Field lists of the bridge's records, the codec extension that carries them,
// and the reply envelopes.
#include "messages.h"

#include <any>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "flutter/decode_limits.h"

namespace firebase_core_windows {

namespace {

using flutter::CodecError;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

constexpr uint8_t kCoreFirebaseOptionsType = 129;
constexpr uint8_t kCoreInitializeResponseType = 130;

// Standard type codes that the record writer writes itself.
constexpr uint8_t kNullType = 0;
constexpr uint8_t kTrueType = 1;
constexpr uint8_t kFalseType = 2;
constexpr uint8_t kStringType = 7;
constexpr uint8_t kListType = 12;
constexpr uint8_t kMapType = 13;

constexpr size_t kOptionsFieldCount = 14;
constexpr size_t kResponseFieldCount = 4;

constexpr char kInvalidSubscript[] = "invalid vector subscript";

// Element index of list; never reads beyond its end.
const EncodableValue& At(const EncodableList& list, size_t index) {
  if (index >= list.size()) throw CodecError(kInvalidSubscript);
  return list[index];
}

EncodableValue TextOrNull(const std::optional<std::string>& text) {
  return text ? EncodableValue(*text) : EncodableValue();
}

// A copy of a field of a list the caller keeps, or the field itself moved out
// of a list the caller gives up.
template <typename T>
T CopyOrMove(const T& field) {
  return field;
}
template <typename T>
T CopyOrMove(T& field) {
  return std::move(field);
}

// Null leaves the field absent, a string sets it; anything else rejects the list.
template <typename Value>
std::optional<std::string> OptionalText(Value& value) {
  if (value.IsNull()) return std::nullopt;
  flutter::GetAs<std::string>(value);
  return CopyOrMove(std::get<std::string>(value));
}

// FromFieldList over a const list (fields copied) or a list given up (moved).
template <typename List>
CoreFirebaseOptions OptionsFromList(List& list) {
  // The four required texts are all checked, last first, before any is taken.
  for (size_t index : {3, 2, 1, 0}) {
    flutter::GetAs<std::string>(At(list, index));
  }
  CoreFirebaseOptions options;
  options.api_key = CopyOrMove(std::get<std::string>(list[0]));
  options.app_id = CopyOrMove(std::get<std::string>(list[1]));
  options.messaging_sender_id = CopyOrMove(std::get<std::string>(list[2]));
  options.project_id = CopyOrMove(std::get<std::string>(list[3]));
  std::optional<std::string>* optional_fields[] = {
      &options.option_4,  &options.database_url, &options.storage_bucket, &options.option_7,
      &options.tracking_id, &options.option_9,   &options.option_10,      &options.option_11,
      &options.option_12, &options.option_13};
  size_t index = 4;
  for (std::optional<std::string>* field : optional_fields) {
    At(list, index);  // throws for a list too short
    *field = OptionalText(list[index]);
    ++index;
  }
  return options;
}

template <typename List>
CoreInitializeResponse ResponseFromList(List& list) {
  // The map and the options record are checked first, then the name, then the flag.
  flutter::GetAs<EncodableMap>(At(list, 3));
  flutter::GetAs<CustomEncodableValue>(At(list, 1)).template Get<CoreFirebaseOptions>();
  CoreInitializeResponse response;
  flutter::GetAs<std::string>(At(list, 0));
  response.name = CopyOrMove(std::get<std::string>(list[0]));
  const EncodableValue& flag = At(list, 2);
  if (!flag.IsNull()) response.app_flag = flutter::GetAs<bool>(flag);
  auto& custom = std::get<CustomEncodableValue>(list[1]);
  response.options = CopyOrMove(*custom.template TryGet<CoreFirebaseOptions>());
  response.extras = CopyOrMove(std::get<EncodableMap>(list[3]));
  return response;
}

// Reading a record body straight into the record. The body is read exactly as
// the standard reader reads a list (the same nesting count and size checks,
// every element read, unknown codes reported) and is then checked as
// FromFieldList checks the list, with the same outcome for every input; but no
// list of values is built in between, and a response's options record is read
// into the response rather than into a custom value of its own. The readers
// are templates over the stream's class: a buffer in memory is read through
// its inline calls, any other stream through ByteStreamReader.

using flutter::FreeBytes;
using flutter::kSizeTooLarge;
using flutter::NestingLevel;
using flutter::PendingValues;
using flutter::ReadSizeFrom;
using flutter::ReadTextPayload;

// The first failure found in a body; the body is read to its end before it is
// refused, as the list was read whole before FromFieldList looked at it.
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
size_t ReadBodyHead(const PigeonInternalCodecSerializer& serializer, Reader* stream) {
  uint8_t type = stream->ReadByte();
  if (type != kListType) {
    serializer.ReadValueOfType(type, stream);
    throw CodecError(flutter::kBadVariantAccess);
  }
  size_t count = ReadSizeFrom(stream);
  // Every element takes at least its type byte.
  if (count > FreeBytes(stream)) throw CodecError(kSizeTooLarge);
  return count;
}

// Reads the count elements of a body, handing each element to
// read_element(index, type, failure) once its type byte is read; that reads
// the element's payload and keeps what the record needs.
template <typename Reader, typename ReadElement>
void ReadBodyElements(const PigeonInternalCodecSerializer& serializer, Reader* stream,
                      size_t count, size_t field_count, ReadElement&& read_element) {
  PendingValues pending(stream, count);
  BodyFailure failure;
  for (size_t index = 0; index < count; ++index) {
    pending.Next();
    NestingLevel element_level(stream);
    uint8_t element_type = stream->ReadByte();
    if (index >= field_count) {
      serializer.ReadValueOfType(element_type, stream);  // ignored
    } else {
      read_element(index, element_type, failure);
    }
  }
  failure.ThrowIfAny(count, field_count);
}

// What the element of a text field turned out to be.
enum class TextElement { kNull, kText, kOther };

// Reads the payload of a text field's element; a string (type 7, or a large
// integer's digits, which read as one) goes to text, which is empty.
template <typename Reader>
TextElement ReadTextElement(const PigeonInternalCodecSerializer& serializer, uint8_t type,
                            Reader* stream, std::string* text) {
  if (type == kStringType) {
    ReadTextPayload(stream, text);
    return TextElement::kText;
  }
  if (type == kNullType) return TextElement::kNull;
  EncodableValue value = serializer.ReadValueOfType(type, stream);
  if (auto* held = std::get_if<std::string>(&value)) {
    *text = std::move(*held);
    return TextElement::kText;
  }
  return value.IsNull() ? TextElement::kNull : TextElement::kOther;
}

// The options' fields in the order of their field list.
constexpr std::string CoreFirebaseOptions::*kRequiredFields[] = {
    &CoreFirebaseOptions::api_key, &CoreFirebaseOptions::app_id,
    &CoreFirebaseOptions::messaging_sender_id, &CoreFirebaseOptions::project_id};
constexpr std::optional<std::string> CoreFirebaseOptions::*kOptionalFields[] = {
    &CoreFirebaseOptions::option_4,  &CoreFirebaseOptions::database_url,
    &CoreFirebaseOptions::storage_bucket, &CoreFirebaseOptions::option_7,
    &CoreFirebaseOptions::tracking_id, &CoreFirebaseOptions::option_9,
    &CoreFirebaseOptions::option_10, &CoreFirebaseOptions::option_11,
    &CoreFirebaseOptions::option_12, &CoreFirebaseOptions::option_13};
constexpr size_t kRequiredFieldCount = std::size(kRequiredFields);
static_assert(kRequiredFieldCount + std::size(kOptionalFields) == kOptionsFieldCount);

template <typename Options, typename Visit, size_t... kRequired, size_t... kOptional>
void VisitFields(Options& options, Visit& visit, std::index_sequence<kRequired...>,
                 std::index_sequence<kOptional...>) {
  (visit(options.*kRequiredFields[kRequired]), ...);
  (visit(options.*kOptionalFields[kOptional]), ...);
}

// Calls visit on each of the options' fields in the order of their field
// list, unrolled: a loop over the tables above costs a load per field.
template <typename Options, typename Visit>
void ForEachField(Options& options, Visit&& visit) {
  VisitFields(options, visit, std::make_index_sequence<std::size(kRequiredFields)>(),
              std::make_index_sequence<std::size(kOptionalFields)>());
}

// The elements of a body of 129 whose head gave count, read into options,
// which is empty.
template <typename Reader>
void ReadOptionsElements(const PigeonInternalCodecSerializer& serializer, Reader* stream,
                         size_t count, CoreFirebaseOptions* options) {
  ReadBodyElements(
      serializer, stream, count, kOptionsFieldCount,
      [&](size_t index, uint8_t type, BodyFailure& failure) {
        if (index < kRequiredFieldCount) {
          if (ReadTextElement(serializer, type, stream, &(options->*kRequiredFields[index])) !=
              TextElement::kText) {
            failure.Note(flutter::kBadVariantAccess);
          }
          return;
        }
        std::optional<std::string>& field = options->*kOptionalFields[index - kRequiredFieldCount];
        if (type == kNullType) return;  // absent
        field.emplace();
        TextElement kind = ReadTextElement(serializer, type, stream, &*field);
        if (kind == TextElement::kText) return;
        field.reset();
        if (kind == TextElement::kOther) failure.Note(flutter::kBadVariantAccess);
      });
}

// The body of 129 into options, which is empty.
template <typename Reader>
void ReadOptionsBody(const PigeonInternalCodecSerializer& serializer, Reader* stream,
                     CoreFirebaseOptions* options) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  ReadOptionsElements(serializer, stream, count, options);
}

// The value of 129. The record exists only once the body is known to be a
// list, so that a chain of records that are not lists holds none on the stack.
template <typename Reader>
EncodableValue ReadOptionsValue(const PigeonInternalCodecSerializer& serializer, Reader* stream) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  CoreFirebaseOptions options;
  ReadOptionsElements(serializer, stream, count, &options);
  return EncodableValue(CustomEncodableValue(std::move(options)));
}

// The value of 130, built as the options' above.
template <typename Reader>
EncodableValue ReadResponseValue(const PigeonInternalCodecSerializer& serializer,
                                 Reader* stream) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  CoreInitializeResponse response;
  ReadBodyElements(
      serializer, stream, count, kResponseFieldCount,
      [&](size_t index, uint8_t type, BodyFailure& failure) {
        switch (index) {
          case 0:
            if (ReadTextElement(serializer, type, stream, &response.name) != TextElement::kText) {
              failure.Note(flutter::kBadVariantAccess);
            }
            return;
          case 1: {
            if (type == kCoreFirebaseOptionsType) {
              ReadOptionsBody(serializer, stream, &response.options);
              return;
            }
            // Only 129 gives a custom value holding the options.
            EncodableValue value = serializer.ReadValueOfType(type, stream);
            failure.Note(std::holds_alternative<CustomEncodableValue>(value)
                             ? flutter::kBadAnyCast
                             : flutter::kBadVariantAccess);
            return;
          }
          case 2:
            if (type == kNullType) return;
            if (type == kTrueType || type == kFalseType) {
              response.app_flag = type == kTrueType;
              return;
            }
            // An unknown code reads as null: the flag stays absent.
            if (!serializer.ReadValueOfType(type, stream).IsNull()) {
              failure.Note(flutter::kBadVariantAccess);
            }
            return;
          default: {
            EncodableValue value = serializer.ReadValueOfType(type, stream);
            if (auto* extras = std::get_if<EncodableMap>(&value)) {
              response.extras = std::move(*extras);
            } else {
              failure.Note(flutter::kBadVariantAccess);
            }
            return;
          }
        }
      });
  return EncodableValue(CustomEncodableValue(std::move(response)));
}

// Writing a record's fields straight from the record. The message codec's
// two writers (the counter and the message's memory) are written through their
// inline calls; any other stream gets the record's bytes through a staged
// writer, in a few large writes rather than two or three calls per field.

// Collects the bytes of a record in a buffer on the stack and hands them to the
// stream in a few large writes; the stream's calls cost more than the bytes of
// a short text. A measuring stream only counts, so for it (kMeasuring) the
// bytes are counted and not collected. Holds no alignment: record bodies have
// no aligned data, and anything that may (the extras map's entries) goes to
// the stream after everything before it.
template <bool kMeasuring>
class StagedWriter final : public flutter::ByteStreamWriter {
 public:
  explicit StagedWriter(flutter::ByteStreamWriter* stream) : stream_(stream) {}
  ~StagedWriter() override = default;

  StagedWriter(const StagedWriter&) = delete;
  StagedWriter& operator=(const StagedWriter&) = delete;

  void WriteByte(uint8_t byte) override {
    if constexpr (kMeasuring) {
      ++used_;
    } else {
      if (used_ == kCapacity) Flush();
      buffer_[used_++] = byte;
    }
  }
  void WriteBytes(const uint8_t* bytes, size_t length) override {
    if constexpr (kMeasuring) {
      used_ += length;
    } else {
      if (length > kCapacity - used_) {
        Flush();
        if (length > kCapacity) {
          stream_->WriteBytes(bytes, length);
          return;
        }
      }
      if (length != 0) std::memcpy(buffer_ + used_, bytes, length);
      used_ += length;
    }
  }
  void WriteAlignment(uint8_t alignment) override {
    Flush();
    stream_->WriteAlignment(alignment);
  }
  bool measuring() const override { return kMeasuring; }

  // Hands what was collected to the stream: the bytes, or for a measuring
  // stream their count (given as writes of the buffer, whose content it does
  // not look at).
  void Flush() {
    while (used_ != 0) {
      size_t part = used_ < kCapacity ? used_ : kCapacity;
      stream_->WriteBytes(buffer_, part);
      used_ -= part;
    }
  }

 private:
  static constexpr size_t kCapacity = 512;

  flutter::ByteStreamWriter* stream_;
  size_t used_ = 0;
  uint8_t buffer_[kCapacity];
};

// Writer is one of the final writers: StagedWriter, or the codec's
// ByteCountingStreamWriter or ByteMemoryStreamWriter.

// A size in its shortest form; the common one-byte form without a call.
template <typename Writer>
void WriteSizeTo(const PigeonInternalCodecSerializer& serializer, size_t size, Writer* stream) {
  if (size < 254) {
    stream->WriteByte(static_cast<uint8_t>(size));
  } else {
    serializer.WriteSize(size, stream);
  }
}

template <typename Writer>
void WriteText(const PigeonInternalCodecSerializer& serializer, const std::string& text,
               Writer* stream) {
  if constexpr (std::is_same_v<Writer, flutter::ByteMemoryStreamWriter>) {
    // Type byte, one-byte size and the text in one claim of the memory.
    size_t length = text.size();
    if (length < 254) {
      uint8_t* out = stream->Claim(2 + length);
      out[0] = kStringType;
      out[1] = static_cast<uint8_t>(length);
      std::memcpy(out + 2, text.data(), length);
      return;
    }
  }
  stream->WriteByte(kStringType);
  WriteSizeTo(serializer, text.size(), stream);
  stream->WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

template <typename Writer>
void WriteField(const PigeonInternalCodecSerializer& serializer, const std::string& text,
                Writer* stream) {
  WriteText(serializer, text, stream);
}

template <typename Writer>
void WriteField(const PigeonInternalCodecSerializer& serializer,
                const std::optional<std::string>& text, Writer* stream) {
  if (text) {
    WriteText(serializer, *text, stream);
  } else {
    stream->WriteByte(kNullType);
  }
}

// 129 and the options' field list, in the order of ToFieldList().
template <typename Writer>
void WriteOptions(const PigeonInternalCodecSerializer& serializer,
                  const CoreFirebaseOptions& options, Writer* stream) {
  stream->WriteByte(kCoreFirebaseOptionsType);
  stream->WriteByte(kListType);
  WriteSizeTo(serializer, kOptionsFieldCount, stream);
  ForEachField(options, [&](const auto& field) { WriteField(serializer, field, stream); });
}

// 130 and the response's field list, in the order of ToFieldList().
template <typename Writer>
void WriteResponse(const PigeonInternalCodecSerializer& serializer,
                   const CoreInitializeResponse& response, Writer* stream) {
  stream->WriteByte(kCoreInitializeResponseType);
  stream->WriteByte(kListType);
  WriteSizeTo(serializer, kResponseFieldCount, stream);
  WriteText(serializer, response.name, stream);
  WriteOptions(serializer, response.options, stream);
  if (response.app_flag) {
    stream->WriteByte(*response.app_flag ? kTrueType : kFalseType);
  } else {
    stream->WriteByte(kNullType);
  }
  stream->WriteByte(kMapType);
  WriteSizeTo(serializer, response.extras.size(), stream);
  // Map entries go through the same writer too; a staged one hands its bytes
  // over before any alignment, which counts from the message start.
  for (const auto& [key, value] : response.extras) {
    serializer.WriteValue(key, stream);
    serializer.WriteValue(value, stream);
  }
}

template <typename Record, typename Writer>
void WriteRecordTo(const PigeonInternalCodecSerializer& serializer, const Record& record,
                   Writer* stream) {
  if constexpr (std::is_same_v<Record, CoreFirebaseOptions>) {
    WriteOptions(serializer, record, stream);
  } else {
    WriteResponse(serializer, record, stream);
  }
}

// A record without extras has no aligned data and no values of other kinds,
// so its length follows from its texts' lengths: the counter adds it at once,
// and the message's memory is claimed once for the whole record, which is then
// written with plain stores.

// The bytes of a text field (type byte, size, text) whose size has the
// one-byte form, besides the text itself.
constexpr size_t kShortTextOverhead = 2;

// The bytes beyond kShortTextOverhead that a text of this length takes for its
// longer size form; throws, as the serializer does, for a size the format
// cannot carry. Called only for texts of 254 bytes or more.
[[gnu::noinline]] size_t LongSizeExtra(const PigeonInternalCodecSerializer& serializer,
                                       size_t length) {
  flutter::ByteCountingStreamWriter counter;
  serializer.WriteSize(length, &counter);
  return counter.size() - 1;
}

// Sums a record's texts: their lengths and their field overheads, counted as if
// every size had the one-byte form, and notes whether any text is long enough
// for a longer form, so that those are added only when one is needed.
class TextSum {
 public:
  void Add(const std::string& text) {
    size_t length = text.size();
    bytes_ += kShortTextOverhead + length;
    // length + 2 reaches 256 exactly when length needs a longer size form,
    // and an OR of numbers below 256 stays below it.
    long_forms_ |= length + 2;
  }
  void Add(const std::optional<std::string>& text) {
    if (text) {
      Add(*text);
    } else {
      bytes_ += 1;  // null
    }
  }
  size_t bytes() const { return bytes_; }
  // Whether some text needs a size form longer than one byte.
  bool any_long() const { return long_forms_ >= 256; }

 private:
  size_t bytes_ = 0;
  size_t long_forms_ = 0;
};

void AddTexts(const CoreFirebaseOptions& options, TextSum* sum) {
  ForEachField(options, [&](const auto& field) { sum->Add(field); });
}

void AddTexts(const CoreInitializeResponse& response, TextSum* sum) {
  sum->Add(response.name);
  AddTexts(response.options, sum);
}

// The bytes that the texts' longer size forms add, text by text; out of line,
// as few records need it.
[[gnu::noinline]] size_t LongSizesExtra(const PigeonInternalCodecSerializer& serializer,
                                        const CoreFirebaseOptions& options) {
  size_t extra = 0;
  auto add = [&](const std::string& text) {
    if (text.size() >= 254) extra += LongSizeExtra(serializer, text.size());
  };
  ForEachField(options, [&](const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      add(field);
    } else if (field) {
      add(*field);
    }
  });
  return extra;
}
[[gnu::noinline]] size_t LongSizesExtra(const PigeonInternalCodecSerializer& serializer,
                                        const CoreInitializeResponse& response) {
  size_t extra = LongSizesExtra(serializer, response.options);
  if (response.name.size() >= 254) extra += LongSizeExtra(serializer, response.name.size());
  return extra;
}

// The bytes of a record besides its texts' fields: type, list and element
// count of the options; of a response those, the flag and the empty map too.
constexpr size_t kOptionsFrame = 3;
constexpr size_t kResponseFrame = 3 + kOptionsFrame + 1 + 2;

// The bytes a record takes (a response only with its extras empty).
template <typename Record>
size_t RecordLength(const PigeonInternalCodecSerializer& serializer, const Record& record) {
  TextSum sum;
  AddTexts(record, &sum);
  size_t frame = std::is_same_v<Record, CoreFirebaseOptions> ? kOptionsFrame : kResponseFrame;
  size_t length = frame + sum.bytes();
  if (sum.any_long()) length += LongSizesExtra(serializer, record);
  return length;
}

// Copies length bytes; the short texts that records mostly hold go without a
// call, as two overlapping moves of a fixed size.
inline void CopyBytes(uint8_t* to, const char* from, size_t length) {
  if (length <= 16) {
    if (length >= 8) {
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
  } else if (length <= 32) {
    uint8_t head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + length - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + length - 16, tail, 16);
  } else if (length <= 64) {
    uint8_t head[32], tail[32];
    std::memcpy(head, from, 32);
    std::memcpy(tail, from + length - 32, 32);
    std::memcpy(to, head, 32);
    std::memcpy(to + length - 32, tail, 32);
  } else {
    std::memcpy(to, from, length);
  }
}

// The writes below fill memory claimed for the record's measured length; each
// gives the position after what it wrote.
uint8_t* PutSize(uint8_t* out, size_t size) {
  if (size < 254) {
    *out = static_cast<uint8_t>(size);
    return out + 1;
  }
  if (size <= 0xFFFF) {
    out[0] = 254;
    uint16_t value = static_cast<uint16_t>(size);
    std::memcpy(out + 1, &value, sizeof value);
    return out + 3;
  }
  out[0] = 255;
  uint32_t value = static_cast<uint32_t>(size);  // RecordLength refused larger sizes
  std::memcpy(out + 1, &value, sizeof value);
  return out + 5;
}

uint8_t* PutText(uint8_t* out, const std::string& text) {
  *out++ = kStringType;
  out = PutSize(out, text.size());
  CopyBytes(out, text.data(), text.size());
  return out + text.size();
}

uint8_t* PutField(uint8_t* out, const std::string& text) { return PutText(out, text); }

uint8_t* PutField(uint8_t* out, const std::optional<std::string>& text) {
  if (text) return PutText(out, *text);
  *out = kNullType;
  return out + 1;
}

uint8_t* PutRecord(uint8_t* out, const CoreFirebaseOptions& options) {
  *out++ = kCoreFirebaseOptionsType;
  *out++ = kListType;
  *out++ = static_cast<uint8_t>(kOptionsFieldCount);
  ForEachField(options, [&](const auto& field) { out = PutField(out, field); });
  return out;
}

// A response whose extras are empty.
uint8_t* PutRecord(uint8_t* out, const CoreInitializeResponse& response) {
  *out++ = kCoreInitializeResponseType;
  *out++ = kListType;
  *out++ = static_cast<uint8_t>(kResponseFieldCount);
  out = PutText(out, response.name);
  out = PutRecord(out, response.options);
  if (response.app_flag) {
    *out++ = *response.app_flag ? kTrueType : kFalseType;
  } else {
    *out++ = kNullType;
  }
  *out++ = kMapType;
  *out++ = 0;
  return out;
}

bool HasExtras(const CoreFirebaseOptions&) { return false; }
bool HasExtras(const CoreInitializeResponse& response) { return !response.extras.empty(); }

// Writes a record through the writer of the right kind for stream.
template <typename Record>
void WriteRecord(const PigeonInternalCodecSerializer& serializer, const Record& record,
                 flutter::ByteStreamWriter* stream) {
  if (flutter::ByteMemoryStreamWriter* memory = stream->memory_writer()) {
    if (HasExtras(record)) {
      WriteRecordTo(serializer, record, memory);
    } else {
      PutRecord(memory->Claim(RecordLength(serializer, record)), record);
    }
  } else if (flutter::ByteCountingStreamWriter* counting = stream->counting_writer()) {
    if (HasExtras(record)) {
      WriteRecordTo(serializer, record, counting);
    } else {
      counting->WriteBytes(nullptr, RecordLength(serializer, record));  // counted, not read
    }
  } else if (stream->measuring()) {
    StagedWriter<true> staged(stream);
    WriteRecordTo(serializer, record, &staged);
    staged.Flush();
  } else {
    StagedWriter<false> staged(stream);
    WriteRecordTo(serializer, record, &staged);
    staged.Flush();
  }
}

auto Fields(const CoreFirebaseOptions& o) {
  return std::tie(o.api_key, o.app_id, o.messaging_sender_id, o.project_id, o.option_4,
                  o.database_url, o.storage_bucket, o.option_7, o.tracking_id, o.option_9,
                  o.option_10, o.option_11, o.option_12, o.option_13);
}

auto Fields(const CoreInitializeResponse& r) {
  return std::tie(r.name, r.options, r.app_flag, r.extras);
}

}  // namespace

EncodableList CoreFirebaseOptions::ToFieldList() const {
  EncodableList list;
  list.reserve(kOptionsFieldCount);
  list.emplace_back(api_key);
  list.emplace_back(app_id);
  list.emplace_back(messaging_sender_id);
  list.emplace_back(project_id);
  for (const std::optional<std::string>* field :
       {&option_4, &database_url, &storage_bucket, &option_7, &tracking_id, &option_9,
        &option_10, &option_11, &option_12, &option_13}) {
    list.push_back(TextOrNull(*field));
  }
  return list;
}

CoreFirebaseOptions CoreFirebaseOptions::FromFieldList(const EncodableList& list) {
  return OptionsFromList(list);
}

CoreFirebaseOptions CoreFirebaseOptions::FromFieldList(EncodableList&& list) {
  return OptionsFromList(list);
}

bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return Fields(a) == Fields(b);
}

bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return Fields(a) < Fields(b);
}

EncodableList CoreInitializeResponse::ToFieldList() const {
  EncodableList list;
  list.reserve(kResponseFieldCount);
  list.emplace_back(name);
  list.emplace_back(CustomEncodableValue(options));
  list.push_back(app_flag ? EncodableValue(*app_flag) : EncodableValue());
  list.emplace_back(extras);
  return list;
}

CoreInitializeResponse CoreInitializeResponse::FromFieldList(const EncodableList& list) {
  return ResponseFromList(list);
}

CoreInitializeResponse CoreInitializeResponse::FromFieldList(EncodableList&& list) {
  return ResponseFromList(list);
}

bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return Fields(a) == Fields(b);
}

bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return Fields(a) < Fields(b);
}

const PigeonInternalCodecSerializer& PigeonInternalCodecSerializer::GetInstance() {
  static const PigeonInternalCodecSerializer instance;
  return instance;
}

void PigeonInternalCodecSerializer::WriteValue(const EncodableValue& value,
                                               flutter::ByteStreamWriter* stream) const {
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    // any_cast recognises its own type by the holder's handler without a
    // call; the response comes first, as the largest messages list responses.
    if (const auto* response = std::any_cast<CoreInitializeResponse>(&custom->value())) {
      WriteRecord(*this, *response, stream);
      return;
    }
    if (const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value())) {
      WriteRecord(*this, *options, stream);
      return;
    }
  }
  flutter::StandardCodecSerializer::WriteValue(value, stream);
}

EncodableValue PigeonInternalCodecSerializer::ReadValueOfType(
    uint8_t type, flutter::ByteStreamReader* stream) const {
  switch (type) {
    // The bodies are read through this serializer again, so records nested
    // in them are read too, and their nesting is counted.
    case kCoreFirebaseOptionsType:
      if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
        return ReadOptionsValue(*this, buffer);
      }
      return ReadOptionsValue(*this, stream);
    case kCoreInitializeResponseType:
      if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
        return ReadResponseValue(*this, buffer);
      }
      return ReadResponseValue(*this, stream);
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

EncodableValue WrapResult(EncodableValue result) {
  EncodableList envelope;
  envelope.reserve(1);
  envelope.push_back(std::move(result));
  return EncodableValue(std::move(envelope));
}

EncodableValue WrapError(const FlutterError& error) {
  return EncodableValue(
      EncodableList{EncodableValue(error.code), EncodableValue(error.message), error.details});
}

EncodableValue WrapError(std::string_view text) {
  return EncodableValue(
      EncodableList{EncodableValue(std::string(text)), EncodableValue("Error"), EncodableValue()});
}

}  // namespace firebase_core_windows
