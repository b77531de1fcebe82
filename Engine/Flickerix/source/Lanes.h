// Four float lanes processed at once, for the loops that run over the particle streams: SSE2 on x86-64 (part
// of every such processor), plain arrays elsewhere. Every operation is the IEEE single-precision operation of
// each lane, so a loop written with these gives, lane by lane, the bits of the same formula written for one
// particle. Min and Max keep the operand order of std::min and std::max (the second operand wins a tie and
// an unordered comparison exactly as there), which matters for NaN.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Flickerix::lanes {

inline constexpr std::size_t kWidth = 4;

#if defined(__SSE2__)

struct F {
  __m128 v;
};
// A comparison result: all bits set in the lanes where it holds.
struct M {
  __m128 v;
};

[[gnu::always_inline]] inline F Load(const float* p) { return {_mm_loadu_ps(p)}; }
[[gnu::always_inline]] inline void Store(float* p, F a) { _mm_storeu_ps(p, a.v); }
[[gnu::always_inline]] inline F Splat(float x) { return {_mm_set1_ps(x)}; }
[[gnu::always_inline]] inline F operator+(F a, F b) { return {_mm_add_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator-(F a, F b) { return {_mm_sub_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator*(F a, F b) { return {_mm_mul_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator/(F a, F b) { return {_mm_div_ps(a.v, b.v)}; }
// The sign flipped, as a unary minus does (also for zeros and NaN).
[[gnu::always_inline]] inline F operator-(F a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
[[gnu::always_inline]] inline F Sqrt(F a) { return {_mm_sqrt_ps(a.v)}; }
// std::min(a, b) is b < a ? b : a; std::max(a, b) is a < b ? b : a.
[[gnu::always_inline]] inline F Min(F a, F b) { return {_mm_min_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline F Max(F a, F b) { return {_mm_max_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline M operator<(F a, F b) { return {_mm_cmplt_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator<=(F a, F b) { return {_mm_cmple_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator>(F a, F b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator==(F a, F b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator&(M a, M b) { return {_mm_and_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline M operator|(M a, M b) { return {_mm_or_ps(a.v, b.v)}; }
// a and not b.
[[gnu::always_inline]] inline M AndNot(M a, M b) { return {_mm_andnot_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline M AllLanes(bool on) { return {_mm_castsi128_ps(_mm_set1_epi32(on ? -1 : 0))}; }
// m ? a : b, lane by lane.
[[gnu::always_inline]] inline F Select(M m, F a, F b) {
  return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))};
}
[[gnu::always_inline]] inline bool Any(M m) { return _mm_movemask_ps(m.v) != 0; }
// Whether every lane of a holds the bits of the same lane of b.
[[gnu::always_inline]] inline bool SameBits(F a, F b) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v))) == 0xFFFF;
}
// Bit k set where lane k holds.
[[gnu::always_inline]] inline int Bits(M m) { return _mm_movemask_ps(m.v); }
[[gnu::always_inline]] inline bool All(M m) { return _mm_movemask_ps(m.v) == 0xF; }
[[gnu::always_inline]] inline std::size_t Count(M m) {
  return static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_ps(m.v))));
}
// Lanes of four ints equal to a value.
[[gnu::always_inline]] inline M Equal(const int32_t* p, int32_t value) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return {_mm_castsi128_ps(_mm_cmpeq_epi32(x, _mm_set1_epi32(value)))};
}
// Stores a where m holds and b elsewhere into four ints.
[[gnu::always_inline]] inline void StoreInts(int32_t* p, M m, int32_t a, const int32_t* b) {
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i mask = _mm_castps_si128(m.v);
  const __m128i x = _mm_or_si128(_mm_and_si128(mask, _mm_set1_epi32(a)), _mm_andnot_si128(mask, old));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}

#else

struct F {
  float v[kWidth];
};
struct M {
  bool v[kWidth];
};

template <class Op>
inline F Map(F a, F b, Op op) {
  F r;
  for (std::size_t i = 0; i < kWidth; ++i) r.v[i] = op(a.v[i], b.v[i]);
  return r;
}
template <class Op>
inline M Compare(F a, F b, Op op) {
  M r;
  for (std::size_t i = 0; i < kWidth; ++i) r.v[i] = op(a.v[i], b.v[i]);
  return r;
}

inline F Load(const float* p) {
  F r;
  std::memcpy(r.v, p, sizeof r.v);
  return r;
}
inline void Store(float* p, F a) { std::memcpy(p, a.v, sizeof a.v); }
inline F Splat(float x) { return {{x, x, x, x}}; }
inline F operator+(F a, F b) { return Map(a, b, [](float x, float y) { return x + y; }); }
inline F operator-(F a, F b) { return Map(a, b, [](float x, float y) { return x - y; }); }
inline F operator*(F a, F b) { return Map(a, b, [](float x, float y) { return x * y; }); }
inline F operator/(F a, F b) { return Map(a, b, [](float x, float y) { return x / y; }); }
inline F operator-(F a) { return Map(a, a, [](float x, float) { return -x; }); }
inline F Sqrt(F a) { return Map(a, a, [](float x, float) { return std::sqrt(x); }); }
inline F Min(F a, F b) { return Map(a, b, [](float x, float y) { return y < x ? y : x; }); }
inline F Max(F a, F b) { return Map(a, b, [](float x, float y) { return x < y ? y : x; }); }
inline M operator<(F a, F b) { return Compare(a, b, [](float x, float y) { return x < y; }); }
inline M operator<=(F a, F b) { return Compare(a, b, [](float x, float y) { return x <= y; }); }
inline M operator>(F a, F b) { return Compare(a, b, [](float x, float y) { return x > y; }); }
inline M operator==(F a, F b) { return Compare(a, b, [](float x, float y) { return x == y; }); }
inline M operator&(M a, M b) {
  for (std::size_t i = 0; i < kWidth; ++i) a.v[i] = a.v[i] && b.v[i];
  return a;
}
inline M operator|(M a, M b) {
  for (std::size_t i = 0; i < kWidth; ++i) a.v[i] = a.v[i] || b.v[i];
  return a;
}
inline M AndNot(M a, M b) {
  for (std::size_t i = 0; i < kWidth; ++i) a.v[i] = a.v[i] && !b.v[i];
  return a;
}
inline M AllLanes(bool on) { return {{on, on, on, on}}; }
inline F Select(M m, F a, F b) {
  for (std::size_t i = 0; i < kWidth; ++i) b.v[i] = m.v[i] ? a.v[i] : b.v[i];
  return b;
}
inline bool Any(M m) { return m.v[0] || m.v[1] || m.v[2] || m.v[3]; }
inline bool SameBits(F a, F b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }
inline int Bits(M m) { return m.v[0] | m.v[1] << 1 | m.v[2] << 2 | m.v[3] << 3; }
inline bool All(M m) { return m.v[0] && m.v[1] && m.v[2] && m.v[3]; }
inline std::size_t Count(M m) { return std::size_t{m.v[0]} + m.v[1] + m.v[2] + m.v[3]; }
inline M Equal(const int32_t* p, int32_t value) {
  M r;
  for (std::size_t i = 0; i < kWidth; ++i) r.v[i] = p[i] == value;
  return r;
}
inline void StoreInts(int32_t* p, M m, int32_t a, const int32_t* b) {
  for (std::size_t i = 0; i < kWidth; ++i) p[i] = m.v[i] ? a : b[i];
}

#endif

}  // namespace Flickerix::lanes
