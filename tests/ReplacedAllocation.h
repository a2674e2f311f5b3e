// Replaces a test program's global allocation functions. Include it in exactly one file of the program,
// which defines replacedAllocation: every allocation goes through it (memory from std::malloc, or
// std::bad_alloc) and every release to std::free; the nothrow forms answer null where it throws.
#ifndef TESTS_REPLACEDALLOCATION_H
#define TESTS_REPLACEDALLOCATION_H

#include <cstdlib>
#include <new>

/// The allocation behind every replaced form; defined by the file that includes this header.
void* replacedAllocation(std::size_t size);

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

#endif
