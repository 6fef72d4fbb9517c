// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Byte streams that a codec serializer reads a message from and writes one to,
// and the ones that work on memory.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BYTE_STREAMS_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BYTE_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace flutter {

class ByteBufferStreamReader;
class ByteCountingStreamWriter;
class ByteMemoryStreamWriter;

// The padding bytes that bring a position in a message to a multiple of
// alignment; none for an alignment below 2.
inline size_t AlignmentPadding(size_t position, uint8_t alignment) {
  return alignment < 2 ? 0 : (alignment - position % alignment) % alignment;
}

// Reads one message. Every read throws CodecError (encodable_value.h) rather
// than go past the end, and leaves the stream where it was.
class ByteStreamReader {
 public:
  virtual ~ByteStreamReader() = default;

  virtual uint8_t ReadByte() = 0;
  // Reads exactly length bytes into buffer.
  virtual void ReadBytes(uint8_t* buffer, size_t length) = 0;
  // Skips the padding that brings the offset from the start of the message to a
  // multiple of alignment, whatever the padding bytes hold.
  virtual void ReadAlignment(uint8_t alignment) = 0;
  // The bytes left to read; a reader checks sizes against it before it trusts them.
  virtual size_t BytesRemaining() const = 0;

  // The reader itself when it reads a buffer in memory, else nullptr. A
  // serializer asks once per value it reads and then reads the buffer through
  // that class's inline calls rather than a virtual call per read.
  inline ByteBufferStreamReader* buffer_reader();

  // How many values are being read inside each other right now. The serializer
  // keeps the count and refuses to go deeper than it allows.
  size_t nesting_depth() const { return nesting_depth_; }
  void set_nesting_depth(size_t depth) { nesting_depth_ = depth; }

  // How many values the lists and maps being read still owe after the value
  // being read now. Every value takes at least its type byte, so that many of
  // the remaining bytes are spoken for: a size read now must fit in the bytes
  // beyond them. The serializer keeps the count; it is what keeps lists nested
  // inside each other from each reserving room for the same remaining bytes.
  size_t pending_values() const { return pending_values_; }
  void set_pending_values(size_t count) { pending_values_ = count; }

 protected:
  ByteStreamReader() = default;

 private:
  // ByteBufferStreamReader says what it is without a virtual call.
  friend class ByteBufferStreamReader;
  struct BufferReader {};
  explicit ByteStreamReader(BufferReader) : buffer_(true) {}

  size_t nesting_depth_ = 0;
  size_t pending_values_ = 0;
  bool buffer_ = false;
};

// Writes one message.
class ByteStreamWriter {
 public:
  virtual ~ByteStreamWriter() = default;

  virtual void WriteByte(uint8_t byte) = 0;
  virtual void WriteBytes(const uint8_t* bytes, size_t length) = 0;
  // Writes zero bytes until the offset from the start of the message is a
  // multiple of alignment.
  virtual void WriteAlignment(uint8_t alignment) = 0;

  // True for a writer that only measures what would be written: a serializer
  // writes to it exactly as to any other, but leaves out its diagnostics,
  // which the real write of the same value gives.
  virtual bool measuring() const { return false; }

  // The writer itself when it is one of the two that the message codec
  // encodes with (it measures a message, then writes it into memory of that
  // size), else nullptr. A serializer asks once per value it writes and then
  // writes through that class's inline calls rather than a virtual call per
  // write; what it writes must not depend on which writer it got.
  inline ByteCountingStreamWriter* counting_writer();
  inline ByteMemoryStreamWriter* memory_writer();

 protected:
  ByteStreamWriter() = default;

 private:
  // The codec's own writers say what they are without a virtual call; any
  // other writer is kOther.
  friend class ByteCountingStreamWriter;
  friend class ByteMemoryStreamWriter;
  enum class Kind : uint8_t { kOther, kCounting, kMemory };
  explicit ByteStreamWriter(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::kOther;
};

// Reads from a buffer that the caller keeps alive while the reader is used.
class ByteBufferStreamReader final : public ByteStreamReader {
 public:
  ByteBufferStreamReader(const uint8_t* bytes, size_t size)
      : ByteStreamReader(BufferReader()), bytes_(bytes), size_(size) {}

  uint8_t ReadByte() override {
    if (offset_ >= size_) Truncated();
    return bytes_[offset_++];
  }
  void ReadBytes(uint8_t* buffer, size_t length) override {
    if (length == 0) return;
    std::memcpy(buffer, Take(length), length);
  }
  void ReadAlignment(uint8_t alignment) override {
    size_t padding = AlignmentPadding(offset_, alignment);
    if (padding > size_ - offset_) Truncated();
    offset_ += padding;
  }
  size_t BytesRemaining() const override { return size_ - offset_; }

  // The next length bytes, read in place: the stream moves past them. Throws
  // as the reads do.
  const uint8_t* Take(size_t length) {
    if (length > size_ - offset_) Truncated();
    const uint8_t* taken = bytes_ + offset_;
    offset_ += length;
    return taken;
  }

  // The offset of the next byte from the start of the message.
  size_t offset() const { return offset_; }

  // Throws CodecError for a read past the end.
  [[noreturn]] static void Truncated();

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t offset_ = 0;
};

// Counts the bytes of a message without keeping them, so that the buffer for
// the message can be allocated once at its size.
class ByteCountingStreamWriter final : public ByteStreamWriter {
 public:
  ByteCountingStreamWriter() : ByteStreamWriter(Kind::kCounting) {}

  void WriteByte(uint8_t) override { ++size_; }
  void WriteBytes(const uint8_t*, size_t length) override { size_ += length; }
  void WriteAlignment(uint8_t alignment) override { size_ += AlignmentPadding(size_, alignment); }
  bool measuring() const override { return true; }

  // The bytes written so far.
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

// Writes into memory that the caller sized for the whole message and keeps
// alive while the writer is used; the message starts at its first byte, so
// alignment counts from there. A write beyond the memory's end throws
// CodecError and writes nothing.
class ByteMemoryStreamWriter final : public ByteStreamWriter {
 public:
  ByteMemoryStreamWriter(uint8_t* memory, size_t size)
      : ByteStreamWriter(Kind::kMemory), begin_(memory), next_(memory), end_(memory + size) {}

  void WriteByte(uint8_t byte) override { *Claim(1) = byte; }
  void WriteBytes(const uint8_t* bytes, size_t length) override {
    if (length == 0) return;
    std::memcpy(Claim(length), bytes, length);
  }
  void WriteAlignment(uint8_t alignment) override {
    size_t padding = AlignmentPadding(size(), alignment);
    if (padding != 0) std::memset(Claim(padding), 0, padding);
  }

  // Room for the next length bytes, which the caller fills: the stream moves
  // past them. Throws CodecError when the memory has less room.
  uint8_t* Claim(size_t length) {
    if (length > static_cast<size_t>(end_ - next_)) Overflow();
    uint8_t* claimed = next_;
    next_ += length;
    return claimed;
  }

  // The bytes written so far.
  size_t size() const { return static_cast<size_t>(next_ - begin_); }

 private:
  // Throws CodecError for a write beyond the memory.
  [[noreturn]] static void Overflow();

  uint8_t* begin_;
  uint8_t* next_;
  uint8_t* end_;
};

// Appends to a vector that the caller owns; the message starts at the vector's
// first byte, so alignment counts from there.
class ByteBufferStreamWriter : public ByteStreamWriter {
 public:
  explicit ByteBufferStreamWriter(std::vector<uint8_t>* buffer) : buffer_(buffer) {}

  void WriteByte(uint8_t byte) override { buffer_->push_back(byte); }
  void WriteBytes(const uint8_t* bytes, size_t length) override;
  void WriteAlignment(uint8_t alignment) override;

 private:
  std::vector<uint8_t>* buffer_;
};

inline ByteBufferStreamReader* ByteStreamReader::buffer_reader() {
  return buffer_ ? static_cast<ByteBufferStreamReader*>(this) : nullptr;
}

inline ByteCountingStreamWriter* ByteStreamWriter::counting_writer() {
  return kind_ == Kind::kCounting ? static_cast<ByteCountingStreamWriter*>(this) : nullptr;
}

inline ByteMemoryStreamWriter* ByteStreamWriter::memory_writer() {
  return kind_ == Kind::kMemory ? static_cast<ByteMemoryStreamWriter*>(this) : nullptr;
}

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_BYTE_STREAMS_H_
