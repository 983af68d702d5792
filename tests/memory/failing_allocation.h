#pragma once
// Memory that runs out, for tests of what a reader, a writer or the import
// does when the system will not lend it more. While a
// ScopedFailingAllocation lives, every allocation through operator new of
// `bytes` or more throws std::bad_alloc (the nothrow forms give null);
// smaller ones go on working, so that a test can let a file's bytes pass and
// fail the records built from them, and the failure can still be told.
// While a ScopedFailingAllocationAt lives, the allocation made `n` others
// after it started fails, and that one alone, so that a test can fail each
// step of an operation in turn.
//
// The allocation functions are replaced in failing_allocation.cpp, which is
// built into a test program of its own: whoever replaces them gives up the
// address sanitizer's check that each block goes back the way it came.
#include <cstddef>
#include <cstdint>

namespace tesmiro::testing {

class ScopedFailingAllocation {
 public:
  explicit ScopedFailingAllocation(size_t bytes);
  ~ScopedFailingAllocation();
  ScopedFailingAllocation(const ScopedFailingAllocation&) = delete;
  ScopedFailingAllocation& operator=(const ScopedFailingAllocation&) = delete;

 private:
  size_t previous_;
};

class ScopedFailingAllocationAt {
 public:
  explicit ScopedFailingAllocationAt(int64_t n);
  ~ScopedFailingAllocationAt();
  ScopedFailingAllocationAt(const ScopedFailingAllocationAt&) = delete;
  ScopedFailingAllocationAt& operator=(const ScopedFailingAllocationAt&) = delete;

  // Whether that allocation came, and failed.
  bool failed() const;
};

}  // namespace tesmiro::testing
