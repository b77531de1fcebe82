// A replaced global operator new that counts every heap allocation of the program, for the tests and
// benchmarks that show a frame allocates nothing. Include it in exactly one file of a program; that program
// is then built with -Wno-mismatched-new-delete (the replacement pairs malloc with free on purpose).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::size_t gAllocations = 0;
}

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
