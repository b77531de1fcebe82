// The library's own draws from its random generator, inline for the emitters' release code; the exported
// functions of Random.h are these.
#pragma once
#include <cstdint>

namespace Flickerix {

// The generator's state, one per thread (the library is loaded with the program, so it sits in the static
// thread block: a plain load, no lookup).
extern __attribute__((tls_model("initial-exec"))) thread_local uint32_t gRandomState;

namespace draw {

inline int Next() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<int>((gRandomState >> 16) & 0x7FFF);
}

// Output / 32767 in double precision, rounded to float. The product with the reciprocal rounds to the same
// float as the quotient for every one of the 32768 outputs (checked exhaustively), without a division.
inline float Unit() { return static_cast<float>(static_cast<double>(Next()) * (1.0 / 32767.0)); }

inline float Range(float a, float b) {
  if (a == 0 && b == 0) return 0;
  return static_cast<float>(a + (b - a) * Unit());
}

inline int Int(int a, int b) {
  if (a == 0 && b == 0) return 0;
  const int range = b - a;
  if (range == 0) return a;  // never passed by the library; avoids a division by zero
  return a + Next() % range;
}

inline bool Bool() { return (Next() & 1) != 0; }

}  // namespace draw
}  // namespace Flickerix
