// Writing a record's fields straight from the record. The message codec's
// two writers (the counter and the message's memory) are written through their
// inline calls; any other stream gets the record's bytes through a staged
// writer, in a few large writes rather than two or three calls per field.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "record_codec.h"

namespace firebase_core_windows {
namespace record_codec {
namespace {

using flutter::CodecError;
using flutter::EncodableMap;
using flutter::EncodableValue;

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
void WriteAnyRecord(const PigeonInternalCodecSerializer& serializer, const Record& record,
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

}  // namespace

void WriteRecord(const PigeonInternalCodecSerializer& serializer,
                 const CoreFirebaseOptions& options, flutter::ByteStreamWriter* stream) {
  WriteAnyRecord(serializer, options, stream);
}

void WriteRecord(const PigeonInternalCodecSerializer& serializer,
                 const CoreInitializeResponse& response, flutter::ByteStreamWriter* stream) {
  WriteAnyRecord(serializer, response, stream);
}

}  // namespace record_codec
}  // namespace firebase_core_windows
