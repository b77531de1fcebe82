// The engine's random generator: the classic 15-bit linear congruential generator (214013, 2531011), so that
// Rand()/32767 is a fraction in [0, 1] exactly as the game expects, on every platform.
#pragma once
#include <cstdint>

namespace qivcore {

inline constexpr int kRandMax = 32767;

void SRand(uint32_t seed);
int Rand();  // 0..32767

}  // namespace qivcore
