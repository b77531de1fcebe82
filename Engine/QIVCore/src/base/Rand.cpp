// The 15-bit generator. One state for the process; the game runs on one thread.
#include "qivcore/Rand.h"

#include <atomic>

namespace qivcore {

namespace {
std::atomic<uint32_t> gRandState{1};
}

void SRand(uint32_t seed) { gRandState.store(seed, std::memory_order_relaxed); }

int Rand() {
  const uint32_t next = gRandState.load(std::memory_order_relaxed) * 214013u + 2531011u;
  gRandState.store(next, std::memory_order_relaxed);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace qivcore
