// The library's random generator. Its state is per thread; the game drives effects from its main thread.
#include "flickerix/Random.h"

#include <cmath>
#include <ctime>

namespace Flickerix {

namespace {
// The library is linked when the program starts, so its state can sit in the static thread block: a plain
// load instead of a call to find it on every draw.
__attribute__((tls_model("initial-exec"))) thread_local uint32_t gRandomState = 1;
}

void SeedRandom() { gRandomState = static_cast<uint32_t>(std::time(nullptr)); }
void SeedRandom(uint32_t seed) { gRandomState = seed; }

int RandomNext() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<int>((gRandomState >> 16) & 0x7FFF);
}

float RandomUnit() { return static_cast<float>(static_cast<double>(RandomNext()) / 32767.0); }

float RandomRange(float a, float b) {
  if (a == 0 && b == 0) return 0;
  return static_cast<float>(a + (b - a) * RandomUnit());
}

int RandomInt(int a, int b) {
  if (a == 0 && b == 0) return 0;
  const int range = b - a;
  if (range == 0) return a;  // never passed by the library; avoids a division by zero
  return a + RandomNext() % range;
}

bool RandomBool() { return (RandomNext() & 1) != 0; }

float SinF(float x) { return std::sin(x); }
float CosF(float x) { return std::cos(x); }
float SqrtF(float x) { return std::sqrt(x); }
float Atan2F(float y, float x) { return std::atan2(y, x); }

}  // namespace Flickerix
