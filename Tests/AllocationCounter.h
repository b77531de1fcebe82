// A replaced global operator new that counts the heap allocations of a test or benchmark program, for its
// allocations-per-frame checks and figures. Include it in exactly one file of that program.
#pragma once
#include <cstdlib>
#include <new>

namespace {
std::size_t gAllocations = 0;
// Called on every counted allocation when set (a benchmark's look at where they come from).
void (*gAllocationHook)(std::size_t size) = nullptr;
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (gAllocationHook) gAllocationHook(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
