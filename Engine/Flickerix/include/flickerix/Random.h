// The library's own random generator, apart from the game program's: the classic 15-bit linear congruential
// generator (state * 214013 + 2531011, output bits 16..30), one state per thread.
#pragma once
#include <cstdint>

#include "flickerix/Export.h"

namespace Flickerix {

// Seeds with the current time in whole seconds on the engine clock (every emitter constructor does this).
FLICKERIX_API void SeedRandom();
// Seeds with a fixed value (tests and benchmarks).
FLICKERIX_API void SeedRandom(uint32_t seed);
// The next raw output, 0..32767.
FLICKERIX_API int RandomNext();
// Output / 32767: 0 to 1 inclusive.
FLICKERIX_API float RandomUnit();
// a + (b - a) * RandomUnit(); 0 without drawing when both bounds are 0.
FLICKERIX_API float RandomRange(float a, float b);
// a + output % (b - a) (truncating remainder), so a..b-1 for b above a; 0 without drawing when both are 0.
FLICKERIX_API int RandomInt(int a, int b);
// True when the next output is odd.
FLICKERIX_API bool RandomBool();

FLICKERIX_API float SinF(float x);
FLICKERIX_API float CosF(float x);
FLICKERIX_API float SqrtF(float x);
FLICKERIX_API float Atan2F(float y, float x);

}  // namespace Flickerix
