// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test and benchmark helper: the one replacement of the global operator new
// and delete, for the programs that measure the heap. A meter counts heap
// blocks and the bytes in use over a stretch of code; a recorder keeps the
// heap traffic of a stretch, in order, to be replayed alone. Link
// allocation_meter.cc into a program only to measure: it replaces the
// allocator of the whole program. While neither a meter nor a recorder lives,
// each allocation and each free costs a load and a branch or two beyond
// malloc and free, so that a program's timed runs pay the allocator as the
// program itself would.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_ALLOCATION_METER_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_ALLOCATION_METER_H_

#include <cstddef>
#include <vector>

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
  // bytes in use when it started: the sizes of the blocks as the C library
  // gives them (the requested sizes under the sanitizers and on Windows),
  // without its own overhead. A request refused by the ceiling counts too.
  size_t peak_bytes() const;

  // From now on, a request that would bring the bytes in use more than
  // ceiling above the start level is counted and then refused with
  // std::bad_alloc, so that a runaway allocation is measured without the
  // machine having to supply it.
  void set_ceiling(size_t ceiling);
};

// One step of the heap traffic: the allocation of a block of size bytes
// (block < 0), or the free of the block that step number block allocated.
struct HeapEvent {
  std::ptrdiff_t block;
  size_t size;
};

// Records the heap traffic while it lives. Only one recorder may be alive at
// a time, and no meter beside it.
class HeapRecorder {
 public:
  // The steps it keeps at the most.
  static constexpr size_t kMaxEvents = 40000;

  HeapRecorder();
  ~HeapRecorder();

  HeapRecorder(const HeapRecorder&) = delete;
  HeapRecorder& operator=(const HeapRecorder&) = delete;

  // Stops recording and gives the steps, in order; empty when there were more
  // than kMaxEvents.
  std::vector<HeapEvent> Stop();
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
