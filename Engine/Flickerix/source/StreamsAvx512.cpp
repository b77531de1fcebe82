// The sixteen-lane build of the passes over the particle streams, for processors with AVX-512 (F, BW, DQ and
// VL). Like the eight-lane file (StreamsAvx2.cpp, whose rules this file follows) it alone is compiled for
// them, keeps everything but its entry points in an unnamed namespace, and uses the IEEE single-precision
// operation of each lane without fused multiply-adds, so its results are those of the plain build bit for bit.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "StreamsAvx2.h"
#include "flickerix/Modifiers.h"
#include "flickerix/Particle.h"

#if defined(FLICKERIX_AVX512_BUILD) && defined(__AVX512F__) && defined(__AVX512DQ__)
#include <immintrin.h>
#include <math.h>

namespace Flickerix {
namespace {
namespace wide16 {

constexpr std::size_t kWidth = 16;

struct F {
  __m512 v;
};
// A comparison result: bit k set where lane k holds.
struct M {
  __mmask16 v;
};

[[gnu::always_inline]] inline F Load(const float* p) { return {_mm512_loadu_ps(p)}; }
[[gnu::always_inline]] inline void Store(float* p, F a) { _mm512_storeu_ps(p, a.v); }
[[gnu::always_inline]] inline F Splat(float x) { return {_mm512_set1_ps(x)}; }
[[gnu::always_inline]] inline F operator+(F a, F b) { return {_mm512_add_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator-(F a, F b) { return {_mm512_sub_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator*(F a, F b) { return {_mm512_mul_ps(a.v, b.v)}; }
[[gnu::always_inline]] inline F operator/(F a, F b) { return {_mm512_div_ps(a.v, b.v)}; }
// std::min(a, b) is b < a ? b : a; std::max(a, b) is a < b ? b : a (as in Lanes.h).
[[gnu::always_inline]] inline F Min(F a, F b) { return {_mm512_min_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline F Max(F a, F b) { return {_mm512_max_ps(b.v, a.v)}; }
[[gnu::always_inline]] inline F operator-(F a) { return {_mm512_xor_ps(a.v, _mm512_set1_ps(-0.0f))}; }
[[gnu::always_inline]] inline F Sqrt(F a) { return {_mm512_sqrt_ps(a.v)}; }
[[gnu::always_inline]] inline M operator<(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)}; }
[[gnu::always_inline]] inline M operator<=(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)}; }
[[gnu::always_inline]] inline M operator>(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)}; }
[[gnu::always_inline]] inline M operator==(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ)}; }
[[gnu::always_inline]] inline M operator&(M a, M b) { return {static_cast<__mmask16>(a.v & b.v)}; }
[[gnu::always_inline]] inline M operator|(M a, M b) { return {static_cast<__mmask16>(a.v | b.v)}; }
[[gnu::always_inline]] inline M AndNot(M a, M b) { return {static_cast<__mmask16>(a.v & ~b.v)}; }
[[gnu::always_inline]] inline M AllLanes(bool on) { return {static_cast<__mmask16>(on ? 0xFFFF : 0)}; }
[[gnu::always_inline]] inline F Select(M m, F a, F b) { return {_mm512_mask_blend_ps(m.v, b.v, a.v)}; }
[[gnu::always_inline]] inline bool Any(M m) { return m.v != 0; }
[[gnu::always_inline]] inline bool SameBits(F a, F b) {
  return _mm512_cmpneq_epi32_mask(_mm512_castps_si512(a.v), _mm512_castps_si512(b.v)) == 0;
}
[[gnu::always_inline]] inline bool All(M m) { return m.v == 0xFFFF; }
[[gnu::always_inline]] inline std::size_t Count(M m) {
  return static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(m.v)));
}
[[gnu::always_inline]] inline M Equal(const int32_t* p, int32_t value) {
  return {_mm512_cmpeq_epi32_mask(_mm512_loadu_si512(p), _mm512_set1_epi32(value))};
}
[[gnu::always_inline]] inline void StoreInts(int32_t* p, M m, int32_t a, const int32_t* b) {
  _mm512_storeu_si512(p, _mm512_mask_blend_epi32(m.v, _mm512_loadu_si512(b), _mm512_set1_epi32(a)));
}

#include "Emitters/AdvanceKernel.inc"
#include "Emitters/QuadRuns.inc"
#include "Modifiers/ModifierSteps.inc"

// --- quads ---------------------------------------------------------------------------------------------

// Rows r[0..15] become columns: afterwards r[j] holds what lane j of every row held.
[[gnu::always_inline]] inline void Transpose16(__m512 r[16]) {
  __m512 t[16];
#pragma GCC unroll 8
  for (int k = 0; k < 16; k += 2) {
    t[k] = _mm512_unpacklo_ps(r[k], r[k + 1]);
    t[k + 1] = _mm512_unpackhi_ps(r[k], r[k + 1]);
  }
#pragma GCC unroll 4
  for (int k = 0; k < 16; k += 4) {
    r[k] = _mm512_castpd_ps(_mm512_unpacklo_pd(_mm512_castps_pd(t[k]), _mm512_castps_pd(t[k + 2])));
    r[k + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(_mm512_castps_pd(t[k]), _mm512_castps_pd(t[k + 2])));
    r[k + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(_mm512_castps_pd(t[k + 1]), _mm512_castps_pd(t[k + 3])));
    r[k + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(_mm512_castps_pd(t[k + 1]), _mm512_castps_pd(t[k + 3])));
  }
  // Now r[4b + c] holds, in each 128-bit block, element c of rows 4b..4b+3 of that block's four lanes.
#pragma GCC unroll 2
  for (int k = 0; k < 16; k += 8) {
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) {
      t[k + c] = _mm512_shuffle_f32x4(r[k + c], r[k + 4 + c], 0x88);
      t[k + 4 + c] = _mm512_shuffle_f32x4(r[k + c], r[k + 4 + c], 0xDD);
    }
  }
#pragma GCC unroll 8
  for (int c = 0; c < 8; ++c) {
    r[c] = _mm512_shuffle_f32x4(t[c], t[8 + c], 0x88);
    r[8 + c] = _mm512_shuffle_f32x4(t[c], t[8 + c], 0xDD);
  }
}

// A colour channel or opacity as a byte in each lane: the emitter's rounding (x * 255 + 0.5, clamped to 0..255,
// NaN to 0, truncated).
[[gnu::always_inline]] inline __m512i ColorBytes(__m512 x) {
  const __m512 r = _mm512_add_ps(_mm512_mul_ps(x, _mm512_set1_ps(255.0f)), _mm512_set1_ps(0.5f));
  return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(r, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

// A quad's sixteen values after the transpose: corners a, b, c, d (x, y, z each), u0, u1, 0 and 1. The 30
// floats of its six vertices a, b, c, c, d, a (x, y, z, u, v) are these values in the order of kVertexValue.
constexpr int kVertexValue[30] = {0, 1, 2, 12, 14, 3, 4, 5, 12, 15, 6, 7, 8, 13, 15,
                                  6, 7, 8, 13, 15, 9, 10, 11, 13, 14, 0, 1, 2, 12, 14};

// The vertex floats of up to sixteen quads in a row, written from a cache line's start less kShift floats,
// are up to 31 lines of sixteen floats; line j takes its floats from quads (16j - kShift) / 30 and the one
// after it (the first from quad 0). Line j + 15 takes them as line j does, eight quads on (j from 1).
template <std::size_t kShift>
struct SVertexPicks {
  alignas(64) int32_t pick[16][16];
};
template <std::size_t kShift>
constexpr SVertexPicks<kShift> MakeVertexPicks() {
  SVertexPicks<kShift> p{};
  for (int j = 0; j < 16; ++j) {
    const int low = 16 * j - static_cast<int>(kShift), first = low < 0 ? 0 : low / 30;
    for (int e = 0; e < 16; ++e) {
      const int at = low + e;
      p.pick[j][e] = at < 0 ? 0 : (at / 30 - first) * 16 + kVertexValue[at % 30];
    }
  }
  return p;
}
template <std::size_t kShift>
inline constexpr SVertexPicks<kShift> kVertexPicks = MakeVertexPicks<kShift>();

// The same for the six colours of each quad (one lane of the colour vector): up to seven lines, for each start
// within a line.
struct SColorPicks {
  alignas(64) int32_t pick[16][7][16];
};
constexpr SColorPicks MakeColorPicks() {
  SColorPicks p{};
  for (int shift = 0; shift < 16; ++shift)
    for (int j = 0; j < 7; ++j)
      for (int e = 0; e < 16; ++e) {
        const int at = 16 * j - shift + e;
        p.pick[shift][j][e] = at < 0 ? 0 : std::min(at / 6, 15);
      }
  return p;
}
constexpr SColorPicks kColorPicks = MakeColorPicks();

// The lanes below `count` of a vector.
[[gnu::always_inline]] inline __mmask16 Lanes(std::size_t count) {
  return static_cast<__mmask16>(count >= 16 ? 0xFFFF : (1u << count) - 1);
}

// Stores lanes `from` to `to` (below 16) of v at line, a cache line's start: a whole line with one store.
[[gnu::always_inline]] inline void PutLine(float* line, __m512 v, std::size_t from, std::size_t to) {
  if (from == 0 && to >= 16) {
    _mm512_store_ps(line, v);
  } else {
    _mm512_mask_storeu_ps(line, static_cast<__mmask16>(Lanes(to) & ~Lanes(from)), v);
  }
}

// The `floats` vertex floats of the transposed quads r[0..15] (r[16] any), from line + kShift on. Unrolled, so
// that every line's quads are known while compiling and the rows stay in registers.
template <std::size_t kShift>
[[gnu::always_inline]] inline void PutVertices(float* line, const __m512 (&r)[17], std::size_t floats) {
  const std::size_t end = floats + kShift;
#pragma GCC unroll 31
  for (std::size_t j = 0; j < 31; ++j) {
    const std::size_t at = 16 * j;
    if (at >= end) break;
    const std::size_t first = at < kShift ? 0 : (at - kShift) / 30;
    const __m512i pick = _mm512_load_si512(kVertexPicks<kShift>.pick[j < 16 ? j : j - 15]);
    PutLine(line + at, _mm512_permutex2var_ps(r[first], pick, r[first + 1]), j == 0 ? kShift : std::size_t{0}, end - at);
  }
}
template <std::size_t... kShifts>
[[gnu::always_inline]] inline void PutVerticesFor(std::size_t shift, float* line, const __m512 (&r)[17],
                                                  std::size_t floats, std::index_sequence<kShifts...>) {
  ((shift == kShifts ? PutVertices<kShifts>(line, r, floats) : void()), ...);
}

// The `count` colours of the quads of lanes 0, 1, ... of c (six each) to `to`.
[[gnu::always_inline]] inline void PutColors(uint32_t* to, __m512i c, std::size_t count) {
  const std::size_t shift = reinterpret_cast<uintptr_t>(to) / sizeof(uint32_t) % 16;
  auto* const line = reinterpret_cast<float*>(to - shift);
  const std::size_t end = count + shift;
  const auto& picks = kColorPicks.pick[shift];
#pragma GCC unroll 7
  for (std::size_t j = 0; j < 7; ++j) {
    const std::size_t at = 16 * j;
    if (at >= end) break;
    const __m512i v = _mm512_permutexvar_epi32(_mm512_load_si512(picks[j]), c);
    PutLine(line + at, _mm512_castsi512_ps(v), j == 0 ? shift : std::size_t{0}, end - at);
  }
}

// The quads of the sixteen slots of a group whose lanes hold in `given` (live and given a quad): the k-th of
// them takes quad firstQuad + k, at the depth of its lane.
[[gnu::always_inline]] inline void WriteSixteenQuads(const SQuadBatch& q, const SGroupFields& g, const int32_t* c,
                                                     const int32_t* cOffset, std::size_t firstQuad,
                                                     __m512 depth, __mmask16 given) {
  using S = SParticleStreams;
  auto field = [&](S::EField f) { return _mm512_loadu_ps(g.Of(f)); };
  const __m512 sign = _mm512_set1_ps(-0.0f);
  const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
  // The quad's axes: the normalised direction of motion, or the rotation (exactly 1 and 0 for none).
  __m512 ux, uy, uz, wx, wy, wz;
  if (q.speedDirection) {
    ux = field(S::kDirectionX);
    uy = field(S::kDirectionY);
    uz = field(S::kDirectionZ);
    const __m512 len = _mm512_sqrt_ps(
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(ux, ux), _mm512_mul_ps(uy, uy)), _mm512_mul_ps(uz, uz)));
    const __mmask16 some = _mm512_cmp_ps_mask(len, zero, _CMP_GT_OQ);
    ux = _mm512_mask_div_ps(ux, some, ux, len);
    uy = _mm512_mask_div_ps(uy, some, uy, len);
    uz = _mm512_mask_div_ps(uz, some, uz, len);
    wx = _mm512_xor_ps(uz, sign);
    wy = zero;
    wz = ux;
  } else {
    const __m512 rotation = field(S::kRotation);
    const __mmask16 still = _mm512_cmp_ps_mask(rotation, zero, _CMP_EQ_OQ);
    if (still == 0xFFFF) {
      ux = one, uz = zero, wx = sign, wz = one;
    } else {
      alignas(64) float r[16], cu[16], su[16], sw[16];
      _mm512_store_ps(r, rotation);
      for (int j = 0; j < 16; ++j) {
        if (r[j] == 0) {
          cu[j] = 1, su[j] = 0, sw[j] = -0.0f;
        } else {
          const float cs = cosf(r[j]), sn = sinf(r[j]);
          cu[j] = cs, su[j] = sn, sw[j] = -sn;
        }
      }
      ux = _mm512_load_ps(cu), uz = _mm512_load_ps(su), wx = _mm512_load_ps(sw), wz = ux;
    }
    uy = zero;
    wy = zero;
  }
  // The strip frame's texture coordinates.
  __m512 u0 = zero, u1 = one;
  if (q.frames > 1) {
    const __m512i cadr = _mm512_add_epi32(_mm512_loadu_si512(c), _mm512_loadu_si512(cOffset));
    const __m512i frame =
        _mm512_min_epi32(_mm512_max_epi32(cadr, _mm512_setzero_si512()), _mm512_set1_epi32(q.frames - 1));
    const __m512 nf = _mm512_set1_ps(static_cast<float>(q.frames));
    u0 = _mm512_div_ps(_mm512_cvtepi32_ps(frame), nf);
    u1 = _mm512_div_ps(_mm512_cvtepi32_ps(_mm512_add_epi32(frame, _mm512_set1_epi32(1))), nf);
  }
  if (q.flip) std::swap(u0, u1);
  // Corner offsets along the axes: +w, +w, -w, -w and +h, -h, -h, +h, less the pivot.
  const __m512 halfW = _mm512_mul_ps(_mm512_set1_ps(q.halfWidth), field(S::kScaleX));
  const __m512 halfH = _mm512_mul_ps(_mm512_set1_ps(q.halfHeight), field(S::kScaleZ));
  const __m512 pivotX = _mm512_set1_ps(q.pivotX), pivotY = _mm512_set1_ps(q.pivotY);
  const __m512 woP = _mm512_sub_ps(halfW, pivotX), woM = _mm512_sub_ps(_mm512_xor_ps(halfW, sign), pivotX);
  const __m512 hoP = _mm512_sub_ps(halfH, pivotY), hoM = _mm512_sub_ps(_mm512_xor_ps(halfH, sign), pivotY);
  const __m512 px = field(S::kPositionX), pz = field(S::kPositionZ);
  const __m512 py = _mm512_add_ps(field(S::kPositionY), depth);
  auto axis = [](__m512 base, __m512 wo, __m512 wk, __m512 ho, __m512 uk) {
    return _mm512_add_ps(_mm512_add_ps(base, _mm512_mul_ps(wo, wk)), _mm512_mul_ps(ho, uk));
  };
  __m512 r[17] = {axis(px, woP, wx, hoP, ux), axis(py, woP, wy, hoP, uy), axis(pz, woP, wz, hoP, uz),
                  axis(px, woP, wx, hoM, ux), axis(py, woP, wy, hoM, uy), axis(pz, woP, wz, hoM, uz),
                  axis(px, woM, wx, hoM, ux), axis(py, woM, wy, hoM, uy), axis(pz, woM, wz, hoM, uz),
                  axis(px, woM, wx, hoP, ux), axis(py, woM, wy, hoP, uy), axis(pz, woM, wz, hoP, uz),
                  u0, u1, zero, one, zero};
  // The colours: blue, green, red, alpha bytes of the normal one; the overlay's alpha over white.
  __m512i color = _mm512_or_si512(
      _mm512_or_si512(_mm512_slli_epi32(ColorBytes(field(S::kOpacityNormal)), 24),
                      _mm512_slli_epi32(ColorBytes(field(S::kColorR)), 16)),
      _mm512_or_si512(_mm512_slli_epi32(ColorBytes(field(S::kColorG)), 8), ColorBytes(field(S::kColorB))));
  __m512i overlay = _mm512_or_si512(_mm512_slli_epi32(ColorBytes(field(S::kOpacityOverlay)), 24),
                                    _mm512_set1_epi32(0x00FFFFFF));
  // The given lanes side by side from lane 0: quad firstQuad + k is lane k.
  std::size_t quads = 16;
  if (given != 0xFFFF) {
    quads = static_cast<std::size_t>(__builtin_popcount(given));
#pragma GCC unroll 14
    for (int k = 0; k < 14; ++k) r[k] = _mm512_maskz_compress_ps(given, r[k]);
    color = _mm512_maskz_compress_epi32(given, color);
    if (q.overlay) overlay = _mm512_maskz_compress_epi32(given, overlay);
  }
  Transpose16(r);
  r[16] = zero;
  // Written line by line: every whole cache line with one aligned store, the partial lines at either end under
  // a mask.
  float* const vertices = q.vertices + firstQuad * 30;  // held here: the stores below could otherwise alias q
  const std::size_t shift = reinterpret_cast<uintptr_t>(vertices) / sizeof(float) % 16;
  PutVerticesFor(shift, vertices - shift, r, quads * 30, std::make_index_sequence<16>());
  PutColors(q.colors + firstQuad * 6, color, quads * 6);
  if (q.overlay) PutColors(q.overlay + firstQuad * 6, overlay, quads * 6);
}

}  // namespace wide16
}  // namespace

SAdvanced AdvanceStreamsAvx512(bool retire, bool step, const SStreamsView& v, float dt, float alpha) {
  if (retire && step) return wide16::AdvanceStreams<true, true>(v, dt, alpha);
  if (retire) return wide16::AdvanceStreams<true, false>(v, dt, alpha);
  return wide16::AdvanceStreams<false, true>(v, dt, alpha);
}

std::size_t WriteQuadsAvx512(const SQuadBatch& q, const SStreamsView& v, std::size_t firstQuad, std::size_t capacity,
                             float& depth) {
  static_assert(SParticleStreams::kGroup == 16);
  auto live = [](const int32_t* state) {
    return static_cast<unsigned>(
        _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(state), _mm512_set1_epi32(SParticleStreams::kSlotLive)));
  };
  auto write = [&q](const SGroupFields& g, const int32_t* c, const int32_t* cOffset, std::size_t first,
                    unsigned given) {
    // Each given lane's depth (the others' 0): the next ones of the table, lane after lane.
    const auto lanes = static_cast<__mmask16>(given);
    const __m512 depths = lanes == 0xFFFF ? _mm512_loadu_ps(q.depths + first)
                                          : _mm512_maskz_expandloadu_ps(lanes, q.depths + first);
    wide16::WriteSixteenQuads(q, g, c, cOffset, first, depths, lanes);
  };
  const std::size_t quads = wide16::QuadRuns<16>(v, firstQuad, capacity, live, write);
  depth = q.depths[firstQuad + quads];
  return quads;
}

#define FLICKERIX_DEFINE_STEP(Class, Step)                                                                  \
  void Step##Avx512(const Class& m, float dt, const SStreamsView& v) { wide16::Step(m, dt, v); }
FLICKERIX_STREAMS_STEPS(FLICKERIX_DEFINE_STEP)
#undef FLICKERIX_DEFINE_STEP

}  // namespace Flickerix

#else

// Without AVX-512 code in the build StreamsLanes() is never 16 and these are never called.
namespace Flickerix {
SAdvanced AdvanceStreamsAvx512(bool, bool, const SStreamsView&, float, float) { return {}; }
std::size_t WriteQuadsAvx512(const SQuadBatch&, const SStreamsView&, std::size_t, std::size_t, float&) { return 0; }
#define FLICKERIX_DEFINE_STEP(Class, Step) \
  void Step##Avx512(const Class&, float, const SStreamsView&) {}
FLICKERIX_STREAMS_STEPS(FLICKERIX_DEFINE_STEP)
#undef FLICKERIX_DEFINE_STEP
}  // namespace Flickerix

#endif
