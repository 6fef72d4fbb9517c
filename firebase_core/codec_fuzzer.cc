// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Decodes arbitrary bytes with the bridge codec. The decode may hold no more
// heap at once than DecodeHeapBound of the input's size; whatever decodes must
// encode, and decoding that encoding must give back the same value and the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "firebase_core/messages.h"
#include "tests/support/allocation_meter.h"

namespace {

// The diagnostics of unknown codes would flood the fuzzer's output.
bool SilenceDiagnostics() {
  std::cerr.setstate(std::ios::badbit);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = SilenceDiagnostics();
  (void)silenced;
  const flutter::StandardMessageCodec& codec = firebase_core_windows::BridgeCodec();
  std::unique_ptr<flutter::EncodableValue> value;
  {
    keldan::test::AllocationMeter meter;
    // Past the bound an allocation is refused, so the abort below comes
    // without the fuzzer first running out of memory.
    size_t bound = keldan::test::DecodeHeapBound(size);
    meter.set_ceiling(bound);
    value = codec.DecodeMessage(data, size);
    if (meter.peak_bytes() > bound) {
      std::fprintf(stderr, "decoding %zu bytes held %zu bytes of heap at once, above %zu\n", size,
                   meter.peak_bytes(), bound);
      std::abort();
    }
  }
  if (value == nullptr) return 0;
  std::unique_ptr<std::vector<uint8_t>> bytes = codec.EncodeMessage(*value);
  if (bytes == nullptr) std::abort();
  std::unique_ptr<flutter::EncodableValue> again = codec.DecodeMessage(*bytes);
  if (again == nullptr || !(*again == *value)) std::abort();
  std::unique_ptr<std::vector<uint8_t>> bytes_again = codec.EncodeMessage(*again);
  if (bytes_again == nullptr || *bytes_again != *bytes) std::abort();
  return 0;
}
