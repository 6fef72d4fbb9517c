// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The counting and recording allocator behind AllocationMeter and
// HeapRecorder. Every form of the global operator new and delete is
// replaced, so that no form of the library's own (or of a sanitizer's) is
// linked beside these. A block is as the C library allocates it, with no
// header of ours in front: what a free gives back is the size the library
// tells for the block.
#include "tests/support/allocation_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace keldan {
namespace test {
namespace {

// A meter or a recorder lives: allocations and frees take the longer path.
std::atomic<bool> g_watching{false};

// A meter lives: blocks are counted. The bytes in use are counted while it
// lives only, so they may go below the level at its start (blocks of before
// freed); signed, so that they never wrap.
std::atomic<bool> g_metering{false};
std::atomic<int64_t> g_in_use{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_start{0};
std::atomic<size_t> g_allocations{0};
std::atomic<int64_t> g_ceiling{std::numeric_limits<int64_t>::max()};

// A recorder lives. The steps are kept in fixed arrays: the recorder runs
// inside operator new.
std::atomic<bool> g_recording{false};
HeapEvent g_events[HeapRecorder::kMaxEvents];
void* g_event_blocks[HeapRecorder::kMaxEvents];
size_t g_event_count = 0;
bool g_events_overflowed = false;

// The size of a block as the C library holds it (under the sanitizers and on
// Windows the size asked for).
size_t BlockSize(void* block) {
#ifdef _WIN32
  return _msize(block);
#else
  return malloc_usable_size(block);
#endif
}

int64_t Signed(size_t size) {
  return size > static_cast<size_t>(std::numeric_limits<int64_t>::max())
             ? std::numeric_limits<int64_t>::max()
             : static_cast<int64_t>(size);
}

// Counts a request of size bytes; false when the ceiling refuses it.
bool Take(size_t size) {
  const int64_t bytes = Signed(size);
  const int64_t now = g_in_use.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  if (now - g_start.load(std::memory_order_relaxed) > g_ceiling.load(std::memory_order_relaxed)) {
    g_in_use.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  return true;
}

void Give(size_t size) { g_in_use.fetch_sub(Signed(size), std::memory_order_relaxed); }

void RecordAllocation(void* block, size_t size) {
  if (g_event_count == HeapRecorder::kMaxEvents) {
    g_events_overflowed = true;
    return;
  }
  g_event_blocks[g_event_count] = block;
  g_events[g_event_count++] = {-1, size};
}

void RecordFree(void* block) {
  for (size_t i = g_event_count; i-- > 0;) {
    if (g_events[i].block < 0 && g_event_blocks[i] == block) {
      if (g_event_count == HeapRecorder::kMaxEvents) {
        g_events_overflowed = true;
        return;
      }
      g_event_blocks[i] = nullptr;  // a later block may get the same address
      g_events[g_event_count++] = {static_cast<std::ptrdiff_t>(i), 0};
      return;
    }
  }
}

// The meter's and the recorder's work on an allocation and a free, apart
// from the path taken while neither lives.
[[gnu::noinline]] void* AllocateWatched(size_t size) {
  const bool metering = g_metering.load(std::memory_order_relaxed);
  // The ceiling refuses a request before the machine has to supply it.
  if (metering && !Take(size)) return nullptr;
  void* block = std::malloc(size);
  if (block == nullptr) {
    if (metering) Give(size);
    return nullptr;
  }
  if (metering) {
    // The block as the library holds it, which its free gives back.
    const size_t held = BlockSize(block);
    if (held > size) g_in_use.fetch_add(Signed(held - size), std::memory_order_relaxed);
  }
  if (g_recording.load(std::memory_order_relaxed)) RecordAllocation(block, size);
  return block;
}

[[gnu::noinline]] void FreeWatched(void* block) {
  if (block == nullptr) return;
  if (g_metering.load(std::memory_order_relaxed)) Give(BlockSize(block));
  if (g_recording.load(std::memory_order_relaxed)) RecordFree(block);
  std::free(block);
}

void* Allocate(size_t size) {
  if (size == 0) size = 1;
  if (!g_watching.load(std::memory_order_relaxed)) return std::malloc(size);
  return AllocateWatched(size);
}

void Free(void* block) {
  if (!g_watching.load(std::memory_order_relaxed)) {
    std::free(block);
    return;
  }
  FreeWatched(block);
}

// Over-aligned blocks: a header right before the aligned block holds the
// size and malloc's own pointer.
struct AlignedHeader {
  void* raw;
  size_t size;
};

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  size_t align = static_cast<size_t>(alignment);
  if (align < alignof(AlignedHeader)) align = alignof(AlignedHeader);
  const size_t extra = align + sizeof(AlignedHeader);
  if (size > std::numeric_limits<size_t>::max() - extra) return nullptr;
  const bool metering = g_metering.load(std::memory_order_relaxed);
  if (metering && !Take(size)) return nullptr;
  void* raw = std::malloc(size + extra);
  if (raw == nullptr) {
    if (metering) Give(size);
    return nullptr;
  }
  uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(AlignedHeader);
  uintptr_t block = (first + align - 1) / align * align;
  auto* header = reinterpret_cast<AlignedHeader*>(block - sizeof(AlignedHeader));
  header->raw = raw;
  header->size = size;
  return reinterpret_cast<void*>(block);
}

void FreeAligned(void* block) {
  if (block == nullptr) return;
  auto* header =
      reinterpret_cast<AlignedHeader*>(static_cast<unsigned char*>(block) - sizeof(AlignedHeader));
  if (g_metering.load(std::memory_order_relaxed)) Give(header->size);
  std::free(header->raw);
}

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* AllocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
  void* block = AllocateAligned(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

AllocationMeter::AllocationMeter() {
  const int64_t now = g_in_use.load(std::memory_order_relaxed);
  g_start.store(now, std::memory_order_relaxed);
  g_peak.store(now, std::memory_order_relaxed);
  g_allocations.store(0, std::memory_order_relaxed);
  g_ceiling.store(std::numeric_limits<int64_t>::max(), std::memory_order_relaxed);
  g_metering.store(true, std::memory_order_relaxed);
  g_watching.store(true, std::memory_order_relaxed);
}

AllocationMeter::~AllocationMeter() {
  g_metering.store(false, std::memory_order_relaxed);
  g_watching.store(g_recording.load(std::memory_order_relaxed), std::memory_order_relaxed);
  g_ceiling.store(std::numeric_limits<int64_t>::max(), std::memory_order_relaxed);
}

size_t AllocationMeter::allocations() const {
  return g_allocations.load(std::memory_order_relaxed);
}

size_t AllocationMeter::peak_bytes() const {
  return static_cast<size_t>(g_peak.load(std::memory_order_relaxed) -
                             g_start.load(std::memory_order_relaxed));
}

void AllocationMeter::set_ceiling(size_t ceiling) {
  g_ceiling.store(Signed(ceiling), std::memory_order_relaxed);
}

HeapRecorder::HeapRecorder() {
  g_event_count = 0;
  g_events_overflowed = false;
  g_recording.store(true, std::memory_order_relaxed);
  g_watching.store(true, std::memory_order_relaxed);
}

HeapRecorder::~HeapRecorder() {
  g_recording.store(false, std::memory_order_relaxed);
  g_watching.store(g_metering.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::vector<HeapEvent> HeapRecorder::Stop() {
  g_recording.store(false, std::memory_order_relaxed);
  g_watching.store(g_metering.load(std::memory_order_relaxed), std::memory_order_relaxed);
  if (g_events_overflowed) return {};
  return std::vector<HeapEvent>(g_events, g_events + g_event_count);
}

}  // namespace test
}  // namespace keldan

using keldan::test::AllocateAlignedOrThrow;
using keldan::test::AllocateOrThrow;

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return keldan::test::Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return keldan::test::Allocate(size);
}
void operator delete(void* block) noexcept { keldan::test::Free(block); }
void operator delete[](void* block) noexcept { keldan::test::Free(block); }
void operator delete(void* block, size_t) noexcept { keldan::test::Free(block); }
void operator delete[](void* block, size_t) noexcept { keldan::test::Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { keldan::test::Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { keldan::test::Free(block); }

void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return keldan::test::AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return keldan::test::AllocateAligned(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { keldan::test::FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { keldan::test::FreeAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  keldan::test::FreeAligned(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  keldan::test::FreeAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  keldan::test::FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  keldan::test::FreeAligned(block);
}
