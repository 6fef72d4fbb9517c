// Reading a record body straight into the record. The body is read exactly as
// the standard reader reads a list (the same nesting count and size checks,
// every element read, unknown codes reported) and is then checked as
// FromFieldList checks the list, with the same outcome for every input; but no
// list of values is built in between, and a response's options record is read
// into the response rather than into a custom value of its own. The readers
// are templates over the stream's class: a buffer in memory is read through
// its inline calls, any other stream through ByteStreamReader.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "flutter/decode_limits.h"
#include "record_codec.h"

namespace firebase_core_windows {
namespace record_codec {
namespace {

using flutter::CodecError;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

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
EncodableValue ReadOptionsValueFrom(const PigeonInternalCodecSerializer& serializer, Reader* stream) {
  NestingLevel body_level(stream);
  size_t count = ReadBodyHead(serializer, stream);
  CoreFirebaseOptions options;
  ReadOptionsElements(serializer, stream, count, &options);
  return EncodableValue(CustomEncodableValue(std::move(options)));
}

// The value of 130, built as the options' above.
template <typename Reader>
EncodableValue ReadResponseValueFrom(const PigeonInternalCodecSerializer& serializer,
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

}  // namespace

EncodableValue ReadOptionsValue(const PigeonInternalCodecSerializer& serializer,
                                flutter::ByteStreamReader* stream) {
  if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
    return ReadOptionsValueFrom(serializer, buffer);
  }
  return ReadOptionsValueFrom(serializer, stream);
}

EncodableValue ReadResponseValue(const PigeonInternalCodecSerializer& serializer,
                                 flutter::ByteStreamReader* stream) {
  if (flutter::ByteBufferStreamReader* buffer = stream->buffer_reader()) {
    return ReadResponseValueFrom(serializer, buffer);
  }
  return ReadResponseValueFrom(serializer, stream);
}

}  // namespace record_codec
}  // namespace firebase_core_windows
