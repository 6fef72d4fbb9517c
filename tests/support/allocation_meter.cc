// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The counting allocator behind AllocationMeter. Every form of the global
// operator new and delete is replaced, so that no form of the library's own
// (or of a sanitizer's) is linked beside these: each block carries its
// requested size in a header in front of it, which is how delete knows how
// many bytes it gives back.
#include "tests/support/allocation_meter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace keldan {
namespace test {
namespace {

// The header keeps the block aligned as malloc's own result is.
constexpr size_t kHeader = 16;
static_assert(kHeader >= sizeof(size_t) && kHeader % alignof(std::max_align_t) == 0,
              "the header must keep malloc's alignment");

std::atomic<size_t> g_in_use{0};
std::atomic<size_t> g_peak{0};
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_start{0};
std::atomic<size_t> g_ceiling{std::numeric_limits<size_t>::max()};

// Counts a request of size bytes; false when the ceiling refuses it.
bool Take(size_t size) {
  size_t now = g_in_use.fetch_add(size, std::memory_order_relaxed) + size;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  size_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  size_t start = g_start.load(std::memory_order_relaxed);
  if (now > start && now - start > g_ceiling.load(std::memory_order_relaxed)) {
    g_in_use.fetch_sub(size, std::memory_order_relaxed);
    return false;
  }
  return true;
}

void Give(size_t size) { g_in_use.fetch_sub(size, std::memory_order_relaxed); }

void* Allocate(size_t size) {
  if (size > std::numeric_limits<size_t>::max() - kHeader || !Take(size)) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (raw == nullptr) {
    Give(size);
    return nullptr;
  }
  *reinterpret_cast<size_t*>(raw) = size;
  return raw + kHeader;
}

void Free(void* block) {
  if (block == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  Give(*reinterpret_cast<size_t*>(raw));
  std::free(raw);
}

// Over-aligned blocks: the header sits right before the aligned block and
// holds the size and malloc's own pointer.
struct AlignedHeader {
  void* raw;
  size_t size;
};

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  size_t align = static_cast<size_t>(alignment);
  if (align < alignof(AlignedHeader)) align = alignof(AlignedHeader);
  size_t extra = align + sizeof(AlignedHeader);
  if (size > std::numeric_limits<size_t>::max() - extra || !Take(size)) return nullptr;
  void* raw = std::malloc(size + extra);
  if (raw == nullptr) {
    Give(size);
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
  Give(header->size);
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
  size_t now = g_in_use.load(std::memory_order_relaxed);
  g_start.store(now, std::memory_order_relaxed);
  g_peak.store(now, std::memory_order_relaxed);
  g_allocations.store(0, std::memory_order_relaxed);
  g_ceiling.store(std::numeric_limits<size_t>::max(), std::memory_order_relaxed);
}

AllocationMeter::~AllocationMeter() {
  g_ceiling.store(std::numeric_limits<size_t>::max(), std::memory_order_relaxed);
}

size_t AllocationMeter::allocations() const {
  return g_allocations.load(std::memory_order_relaxed);
}

size_t AllocationMeter::peak_bytes() const {
  return g_peak.load(std::memory_order_relaxed) - g_start.load(std::memory_order_relaxed);
}

void AllocationMeter::set_ceiling(size_t ceiling) {
  g_ceiling.store(ceiling, std::memory_order_relaxed);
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
