// The controls of this program's replaced global allocation functions (ReplacedAllocation.cpp). They
// are replaced here only: a replacement hides the sanitizer's checks of matching allocation and release
// forms, so the other test programs keep the standard ones.
#ifndef TESTS_ALLOCATION_REPLACEDALLOCATION_H
#define TESTS_ALLOCATION_REPLACEDALLOCATION_H

namespace allocation_test {

/// Allocations made so far through any replaced allocation function.
extern long allocations;

/// Set by a test: the next allocation fails with std::bad_alloc, once.
extern bool failNextAllocation;

}  // namespace allocation_test

#endif
