#include "failing_allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tesmiro::testing {
namespace {

// Read by every thread that allocates. The smallest allocation that fails;
// none while it is the largest size.
std::atomic<size_t> gFailFrom{SIZE_MAX};
// How many allocations pass before one fails; none fails while negative.
std::atomic<int64_t> gFailAfter{-1};

bool Refused(size_t bytes) {
  if (bytes >= gFailFrom.load(std::memory_order_relaxed)) return true;
  int64_t left = gFailAfter.load(std::memory_order_relaxed);
  while (left >= 0 && !gFailAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
  }
  return left == 0;
}

// Every block comes from malloc or aligned_alloc and goes back to free, so
// that the address sanitizer, whose own operator new aborts rather than
// throwing, still sees each block and pairs its allocation and release.
void* Allocate(size_t bytes, size_t alignment) {
  if (bytes == 0) bytes = 1;  // a distinct block even for nothing
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  // aligned_alloc takes whole multiples of the alignment.
  if (bytes > SIZE_MAX - (alignment - 1)) return nullptr;
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  // Only what the system refuses is worth a handler's try.
  if (Refused(bytes)) throw std::bad_alloc();
  for (;;) {
    if (void* block = Allocate(bytes, alignment)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(size_t bytes, size_t alignment) noexcept {
  try {
    return AllocateOrThrow(bytes, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

ScopedFailingAllocation::ScopedFailingAllocation(size_t bytes) : previous_(gFailFrom.exchange(bytes)) {}

ScopedFailingAllocation::~ScopedFailingAllocation() { gFailFrom = previous_; }

ScopedFailingAllocationAt::ScopedFailingAllocationAt(int64_t n) { gFailAfter = n; }

ScopedFailingAllocationAt::~ScopedFailingAllocationAt() { gFailAfter = -1; }

bool ScopedFailingAllocationAt::failed() const { return gFailAfter < 0; }

}  // namespace tesmiro::testing

using tesmiro::testing::AllocateOrNull;
using tesmiro::testing::AllocateOrThrow;

constexpr size_t kPlain = alignof(std::max_align_t);

void* operator new(size_t bytes) { return AllocateOrThrow(bytes, kPlain); }
void* operator new[](size_t bytes) { return AllocateOrThrow(bytes, kPlain); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kPlain); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kPlain); }
void* operator new(size_t bytes, std::align_val_t a) { return AllocateOrThrow(bytes, static_cast<size_t>(a)); }
void* operator new[](size_t bytes, std::align_val_t a) { return AllocateOrThrow(bytes, static_cast<size_t>(a)); }
void* operator new(size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes, static_cast<size_t>(a));
}
void* operator new[](size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(bytes, static_cast<size_t>(a));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
