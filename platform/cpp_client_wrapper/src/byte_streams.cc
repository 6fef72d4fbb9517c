// Memory buffer streams.
#include "flutter/byte_streams.h"

#include <cstring>

#include "flutter/encodable_value.h"

namespace flutter {

namespace {
constexpr char kTruncated[] = "message ends too early";
}  // namespace

uint8_t ByteBufferStreamReader::ReadByte() {
  if (offset_ >= size_) throw CodecError(kTruncated);
  return bytes_[offset_++];
}

void ByteBufferStreamReader::ReadBytes(uint8_t* buffer, size_t length) {
  if (length > size_ - offset_) throw CodecError(kTruncated);
  if (length == 0) return;
  std::memcpy(buffer, bytes_ + offset_, length);
  offset_ += length;
}

void ByteBufferStreamReader::ReadAlignment(uint8_t alignment) {
  if (alignment < 2) return;
  size_t padding = (alignment - offset_ % alignment) % alignment;
  if (padding > size_ - offset_) throw CodecError(kTruncated);
  offset_ += padding;
}

void ByteCountingStreamWriter::WriteAlignment(uint8_t alignment) {
  if (alignment < 2) return;
  size_ += (alignment - size_ % alignment) % alignment;
}

void ByteBufferStreamWriter::WriteBytes(const uint8_t* bytes, size_t length) {
  if (length == 0) return;
  buffer_->insert(buffer_->end(), bytes, bytes + length);
}

void ByteBufferStreamWriter::WriteAlignment(uint8_t alignment) {
  if (alignment < 2) return;
  size_t padding = (alignment - buffer_->size() % alignment) % alignment;
  buffer_->insert(buffer_->end(), padding, 0);
}

}  // namespace flutter
