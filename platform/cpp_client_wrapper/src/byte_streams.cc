// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Memory buffer streams.
#include "flutter/byte_streams.h"

#include "flutter/encodable_value.h"

namespace flutter {

// Holds the out-of-line parts of the byte streams: running past either end of fixed memory throws
// a CodecError, while the growing writer appends to its vector and pads with zeros, counted from
// the vector's current size.
void ByteBufferStreamReader::Truncated() { throw CodecError("message ends too early"); }

void ByteMemoryStreamWriter::Overflow() {
  throw CodecError("message longer than the memory written to");
}

void ByteBufferStreamWriter::WriteBytes(const uint8_t* bytes, size_t length) {
  if (length == 0) return;
  buffer_->insert(buffer_->end(), bytes, bytes + length);
}

void ByteBufferStreamWriter::WriteAlignment(uint8_t alignment) {
  buffer_->insert(buffer_->end(), AlignmentPadding(buffer_->size(), alignment), 0);
}

}  // namespace flutter
