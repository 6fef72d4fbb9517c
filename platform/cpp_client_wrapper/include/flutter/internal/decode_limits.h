// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What one decode may hold at once. The standard reader and the readers of
// custom types that read their own bodies share these guards, so that every
// reader counts nesting the same way and checks every size against the same
// free bytes before it allocates anything for it.

#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_DECODE_LIMITS_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_DECODE_LIMITS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "flutter/byte_streams.h"
#include "flutter/encodable_value.h"
#include "flutter/internal/standard_codec_format.h"
#include "flutter/standard_codec_serializer.h"

namespace flutter {

// The text of the CodecError for a size that the free bytes cannot hold.
inline constexpr char kSizeTooLarge[] = "size larger than the bytes that remain";

// The remaining bytes that no value still owed by an enclosing list or map has
// a claim on. Every size is checked against it before anything is allocated
// for it, so that what one decode holds at once stays within a constant times
// the message size, even when the message turns out to be damaged. Reader is
// ByteStreamReader or a final class derived from it, whose count is then read
// without a virtual call.
template <typename Reader>
size_t FreeBytes(const Reader* stream) {
  size_t remaining = stream->BytesRemaining();
  size_t pending = stream->pending_values();
  return remaining > pending ? remaining - pending : 0;
}

// True for a reader that hands out the next bytes of a buffer in memory to be
// read in place (const uint8_t* Take(size_t length)), as the message's buffer
// does.
template <typename Reader, typename = void>
struct TakesInPlace : std::false_type {};
template <typename Reader>
struct TakesInPlace<Reader, std::void_t<decltype(std::declval<Reader&>().Take(size_t{}))>>
    : std::true_type {};

// Reads the size of a string whose type byte was read, checked against
// FreeBytes before anything is allocated for it. Throws CodecError as
// codec_format::ReadSize does or with kSizeTooLarge.
template <typename Reader>
[[gnu::always_inline]] inline size_t ReadTextSize(Reader* stream) {
  size_t length = codec_format::ReadSize(stream);
  if (length > FreeBytes(stream)) throw CodecError(kSizeTooLarge);
  return length;
}

// Reads the payload of a string whose type byte was read into text, which is
// empty: the size, checked as ReadTextSize does, then the bytes, taken in
// place from a buffer in memory.
template <typename Reader>
[[gnu::always_inline]] inline void ReadTextPayload(Reader* stream, std::string* text) {
  size_t length = ReadTextSize(stream);
  if constexpr (TakesInPlace<Reader>::value) {
    // Constructed at its size and moved in: assign() takes a general path
    // that also allows for the source lying inside the text.
    *text = std::string(reinterpret_cast<const char*>(stream->Take(length)), length);
  } else {
    text->resize(length);
    stream->ReadBytes(reinterpret_cast<uint8_t*>(text->data()), length);
  }
}

// Marks the values that a list or map still owes as pending on the stream for
// as long as it lives; Next() takes the one about to be read off the count.
// Reader is as for FreeBytes.
template <typename Reader>
class PendingValues {
 public:
  PendingValues(Reader* stream, size_t count) : stream_(stream), left_(count) {
    stream_->set_pending_values(stream_->pending_values() + count);
  }
  ~PendingValues() { stream_->set_pending_values(stream_->pending_values() - left_); }

  void Next() {
    --left_;
    stream_->set_pending_values(stream_->pending_values() - 1);
  }

  PendingValues(const PendingValues&) = delete;
  PendingValues& operator=(const PendingValues&) = delete;

 private:
  Reader* stream_;
  size_t left_;
};

// Counts one more level of nesting on the stream for as long as it lives;
// throws CodecError beyond StandardCodecSerializer::kMaxNestingDepth. Reader
// is as for FreeBytes.
template <typename Reader>
class NestingLevel {
 public:
  explicit NestingLevel(Reader* stream) : stream_(stream) {
    size_t depth = stream_->nesting_depth();
    if (depth >= StandardCodecSerializer::kMaxNestingDepth) TooDeep();
    stream_->set_nesting_depth(depth + 1);
  }
  ~NestingLevel() { stream_->set_nesting_depth(stream_->nesting_depth() - 1); }

  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  // Out of line, so that the level itself inlines.
  [[noreturn, gnu::noinline]] static void TooDeep() { throw CodecError("values nest too deep"); }

  Reader* stream_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_INTERNAL_DECODE_LIMITS_H_
