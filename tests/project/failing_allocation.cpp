#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace tesmiro::testing {
namespace {

// The smallest allocation that fails; none while it is the largest size.
size_t gFailFrom = static_cast<size_t>(-1);

// Every block comes from malloc or aligned_alloc and goes back to free, so
// that the address sanitizer, whose own operator new aborts rather than
// throwing, still sees each block and pairs its allocation and release.
void* Allocate(size_t bytes, size_t alignment) {
  if (bytes >= gFailFrom) return nullptr;
  if (bytes == 0) bytes = 1;  // a distinct block even for nothing
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  for (;;) {
    if (void* block = Allocate(bytes, alignment)) return block;
    // Only what the system would refuse anyway is worth a handler's try.
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr || bytes >= gFailFrom) throw std::bad_alloc();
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

ScopedFailingAllocation::ScopedFailingAllocation(size_t bytes) : ScopedValue(gFailFrom, bytes) {}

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
