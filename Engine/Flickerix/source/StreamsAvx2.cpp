// The eight-lane build of the passes over the particle streams. This file alone is compiled with AVX2 (see
// the library's CMakeLists.txt): everything in it that could be emitted as code sits in an unnamed namespace
// or is one of the entry points below, so no function compiled for AVX2 can stand in for one of the plain
// build, and the check whether to call them lives in the plain build. The operations are the IEEE
// single-precision ones of each lane, without fused multiply-adds, so the results are those of the plain
// build bit for bit.
#include "StreamsAvx2.h"

#include "flickerix/Modifiers.h"
#include "flickerix/Particle.h"

#if defined(FLICKERIX_AVX2_BUILD) && defined(__AVX2__)
#include <immintrin.h>

namespace Flickerix {
namespace {
namespace wide {

constexpr std::size_t kWidth = 8;

struct F {
  __m256 v;
};
struct M {
  __m256 v;
};

[[gnu::always_inline]] inline F Load(const float* p) { return {_mm256_loadu_ps(p)}; }
[[gnu::always_inline]] inline void Store(float* p, F a) { _mm256_storeu_ps(p, a.v); }
[[gnu::always_inline]] inline F Splat(float x) { return {_mm256_set1_ps(x)}; }
[[gnu::always_inline]] inline F operator+(F a, F b) { return {_mm256_add_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator-(F a, F b) { return {_mm256_sub_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator*(F a, F b) { return {_mm256_mul_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator/(F a, F b) { return {_mm256_div_ps(a.v, b.v)}; }
// std::min(a, b) is b < a ? b : a; std::max(a, b) is a < b ? b : a (as in Lanes.h).
[[gnu::always_inline]] inline F Min(F a, F b) { return {_mm256_min_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline F Max(F a, F b) { return {_mm256_max_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline F operator-(F a) { return {_mm256_xor_ps(a.v, _mm256_set1_ps(-0.0f))}; }
[[gnu::always_inline]] inline F Sqrt(F a) { return {_mm256_sqrt_ps(a.v)}; }
[[gnu::always_inline]] inline M operator<(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
[[gnu::always_inline]] inline M operator<=(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
[[gnu::always_inline]] inline M operator>(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
[[gnu::always_inline]] inline M operator==(F a, F b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
[[gnu::always_inline]] inline M operator&(M a, M b) { return {_mm256_and_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator|(M a, M b) { return {_mm256_or_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M AndNot(M a, M b) { return {_mm256_andnot_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline M AllLanes(bool on) { return {_mm256_castsi256_ps(_mm256_set1_epi32(on ? -1 : 0))}; }
[[gnu::always_inline]] inline F Select(M m, F a, F b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
[[gnu::always_inline]] inline bool Any(M m) { return _mm256_movemask_ps(m.v) != 0; }
[[gnu::always_inline]] inline bool All(M m) { return _mm256_movemask_ps(m.v) == 0xFF; }
[[gnu::always_inline]] inline std::size_t Count(M m) {
  return static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(m.v))));
}
[[gnu::always_inline]] inline M Equal(const int32_t* p, int32_t value) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return {_mm256_castsi256_ps(_mm256_cmpeq_epi32(x, _mm256_set1_epi32(value)))};
}
[[gnu::always_inline]] inline void StoreInts(int32_t* p, M m, int32_t a, const int32_t* b) {
  const __m256 old = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
  const __m256 x = _mm256_blendv_ps(old, _mm256_castsi256_ps(_mm256_set1_epi32(a)), m.v);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_castps_si256(x));
}

#include "Emitters/AdvanceKernel.inc"
#include "Modifiers/ModifierSteps.inc"

}  // namespace wide
}  // namespace

SAdvanced AdvanceStreamsAvx2(bool retire, bool step, float* floats, int32_t* state, std::size_t slots, float dt,
                             float alpha) {
  if (retire && step) return wide::AdvanceStreams<true, true>(floats, state, slots, dt, alpha);
  if (retire) return wide::AdvanceStreams<true, false>(floats, state, slots, dt, alpha);
  return wide::AdvanceStreams<false, true>(floats, state, slots, dt, alpha);
}

void ColorStreamsAvx2(const CColorModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots) {
  wide::ColorStreams(m, dt, floats, state, slots);
}
void OpacityStreamsAvx2(const COpacityModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots) {
  wide::OpacityStreams(m, dt, floats, state, slots);
}
void ScaleStreamsAvx2(const CScaleModifier& m, float dt, float* floats, const int32_t* state, std::size_t slots) {
  wide::ScaleStreams(m, dt, floats, state, slots);
}
void LinearGravityStreamsAvx2(const CLinearGravityModifier& m, float dt, float* floats, const int32_t* state,
                              std::size_t slots) {
  wide::LinearGravityStreams(m, dt, floats, state, slots);
}

}  // namespace Flickerix

#else

// Without AVX2 code in the build WideStreams() is false and these are never called.
namespace Flickerix {
SAdvanced AdvanceStreamsAvx2(bool, bool, float*, int32_t*, std::size_t, float, float) { return {}; }
void ColorStreamsAvx2(const CColorModifier&, float, float*, const int32_t*, std::size_t) {}
void OpacityStreamsAvx2(const COpacityModifier&, float, float*, const int32_t*, std::size_t) {}
void ScaleStreamsAvx2(const CScaleModifier&, float, float*, const int32_t*, std::size_t) {}
void LinearGravityStreamsAvx2(const CLinearGravityModifier&, float, float*, const int32_t*, std::size_t) {}
}  // namespace Flickerix

#endif
