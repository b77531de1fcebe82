// The library's random generator. Its state is per thread; the game drives effects from its main thread.
#include "flickerix/Random.h"

#include "RandomDraw.h"

#include <cmath>

#include "qivcore/Clock.h"

namespace Flickerix {

__attribute__((tls_model("initial-exec"))) thread_local uint32_t gRandomState = 1;

// The time is the engine clock's: the time of day on a real run, and on the headless device the virtual clock
// that QIV_SEED starts, so that a scripted run draws the same particles every time.
void SeedRandom() { gRandomState = static_cast<uint32_t>(qivcore::WallClockSeconds()); }
void SeedRandom(uint32_t seed) { gRandomState = seed; }
int RandomNext() { return draw::Next(); }
float RandomUnit() { return draw::Unit(); }
float RandomRange(float a, float b) { return draw::Range(a, b); }
int RandomInt(int a, int b) { return draw::Int(a, b); }
bool RandomBool() { return draw::Bool(); }

float SinF(float x) { return std::sin(x); }
float CosF(float x) { return std::cos(x); }
float SqrtF(float x) { return std::sqrt(x); }
float Atan2F(float y, float x) { return std::atan2(y, x); }

}  // namespace Flickerix
