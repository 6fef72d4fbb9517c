// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test and benchmark helper: a replacement of the global operator new and
// delete that counts heap blocks and the bytes in use, and a meter that reads
// the counts over a stretch of code. Link allocation_meter.cc into a program
// only to measure: it replaces the allocator of the whole program.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_ALLOCATION_METER_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_ALLOCATION_METER_H_

#include <cstddef>

namespace keldan {
namespace test {

// Counts what operator new hands out from its construction on, on every
// thread. Only one meter may be alive at a time.
class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();

  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // Blocks allocated since the meter started.
  size_t allocations() const;
  // The most bytes in use at once since the meter started, counted above the
  // bytes in use when it started (requested sizes, without the allocator's
  // own overhead). A request refused by the ceiling counts too.
  size_t peak_bytes() const;

  // From now on, a request that would bring the bytes in use more than
  // ceiling above the start level is counted and then refused with
  // std::bad_alloc, so that a runaway allocation is measured without the
  // machine having to supply it.
  void set_ceiling(size_t ceiling);
};

// What decoding one message of message_size bytes may hold on the heap at
// once, result included: a decoded list element takes one encodable value (56
// bytes with the usual 64-bit library) for at least one byte of the message, a
// map entry a tree node of two values for at least two, a record its fields
// for at least twenty; reading a record's body holds the body's list beside
// the record for a moment. The decoder checks every size against the bytes
// that no enclosing list still needs, so no byte is counted twice, and a
// damaged message holds no more than a well-formed one of its length.
constexpr size_t kDecodeHeapPerMessageByte = 128;
constexpr size_t kDecodeHeapFixed = 4096;

constexpr size_t DecodeHeapBound(size_t message_size) {
  return kDecodeHeapPerMessageByte * message_size + kDecodeHeapFixed;
}

}  // namespace test
}  // namespace keldan

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_ALLOCATION_METER_H_
