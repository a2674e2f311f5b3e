// Replaces the program's global allocation functions: every allocation is counted and takes its memory
// from std::malloc (or fails with std::bad_alloc when a test asked for it), every release goes to
// std::free; the nothrow forms answer null where the others throw.
#include "ReplacedAllocation.h"

#include <cstdlib>
#include <new>

namespace allocation_test {

long allocations = 0;
bool failNextAllocation = false;

}  // namespace allocation_test

namespace {

/// The allocation behind every replaced form.
void* replacedAllocation(std::size_t size) {
  ++allocation_test::allocations;
  if (allocation_test::failNextAllocation) {
    allocation_test::failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return replacedAllocation(size);
}
void* operator new[](std::size_t size) {
  return replacedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return replacedAllocation(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
