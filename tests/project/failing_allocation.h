#pragma once
// Memory that runs out, for tests of what a reader or writer does when the
// system will not lend it more: while an instance lives, every allocation
// through operator new of `bytes` or more throws std::bad_alloc (the
// nothrow forms give null). Smaller ones go on working, so that a test can
// let a file's bytes pass and fail the records built from them, and the
// failure can still be told. The size is a plain setting that every
// allocation reads: no other thread may run while it changes.
//
// The allocation functions are replaced in failing_allocation.cpp, which is
// built into this folder's test program alone: in a library every program
// would take it, as each of them calls operator new.
#include <cstddef>

#include "platform/scoped_install.h"

namespace tesmiro::testing {

class ScopedFailingAllocation : private ScopedValue<size_t> {
 public:
  explicit ScopedFailingAllocation(size_t bytes);
};

}  // namespace tesmiro::testing
