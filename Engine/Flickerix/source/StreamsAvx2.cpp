// The eight-lane build of the passes over the particle streams. This file alone is compiled with AVX2 (see
// the library's CMakeLists.txt): everything in it that could be emitted as code sits in an unnamed namespace
// or is one of the entry points below, so no function compiled for AVX2 can stand in for one of the plain
// build, and the check whether to call them lives in the plain build. The operations are the IEEE
// single-precision ones of each lane, without fused multiply-adds, so the results are those of the plain
// build bit for bit.
#include "StreamsAvx2.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "flickerix/Modifiers.h"
#include "flickerix/Particle.h"

#if defined(FLICKERIX_AVX2_BUILD) && defined(__AVX2__)
#include <immintrin.h>
#include <math.h>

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
[[gnu::always_inline]] inline bool SameBits(F a, F b) {
  const __m256i x = _mm256_xor_si256(_mm256_castps_si256(a.v), _mm256_castps_si256(b.v));
  return _mm256_testz_si256(x, x) != 0;
}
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
#include "Emitters/QuadRuns.inc"
#include "Modifiers/ModifierSteps.inc"

// --- quads ---------------------------------------------------------------------------------------------

// Rows r[0..7] become columns: afterwards r[j] holds what lane j of every row held.
[[gnu::always_inline]] inline void Transpose8(__m256 r[8]) {
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
  r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
  r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
  r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
  r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
  r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
  r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
  r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
  r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// A colour channel or opacity as a byte in each lane: the emitter's rounding (x * 255 + 0.5, clamped to 0..255,
// NaN to 0, truncated).
[[gnu::always_inline]] inline __m256i ColorBytes(__m256 x) {
  const __m256 r = _mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(r, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// kCompress[given]: the lanes of `given` side by side from lane 0 (the others after them), as the indices of a
// lane permutation.
struct SCompress {
  alignas(32) int32_t lanes[256][8];
};
constexpr SCompress MakeCompress() {
  SCompress t{};
  for (int given = 0; given < 256; ++given) {
    int k = 0;
    for (int j = 0; j < 8; ++j)
      if (given >> j & 1) t.lanes[given][k++] = j;
    for (int j = 0; j < 8; ++j)
      if (!(given >> j & 1)) t.lanes[given][k++] = j;
  }
  return t;
}
constexpr SCompress kCompress = MakeCompress();

// The quads of the eight slots from a group's start or middle whose lanes hold in `given` (live and given a quad): the
// k-th of them takes quad firstQuad + k, at depth depth[lane]. kCompressed: every field is first taken through
// the lane permutation `pick`, and the eight lanes so made are written as eight quads in a row (`given` is all
// eight; the quads past the live ones are written over by the next ones or lie past the frame's last).
template <bool kCompressed>
[[gnu::always_inline]] inline void WriteEightQuads(const SQuadBatch& q, const SGroupFields& g, const int32_t* c,
                                                   const int32_t* cOffset, std::size_t firstQuad, const float* depth,
                                                   int given, __m256i pick) {
  using S = SParticleStreams;
  auto field = [&](S::EField f) {
    const __m256 x = _mm256_loadu_ps(g.Of(f));
    if constexpr (kCompressed) return _mm256_permutevar8x32_ps(x, pick);
    return x;
  };
  const __m256 sign = _mm256_set1_ps(-0.0f);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  // The quad's axes: the normalised direction of motion, or the rotation (exactly 1 and 0 for none).
  __m256 ux, uy, uz, wx, wy, wz;
  if (q.speedDirection) {
    ux = field(S::kDirectionX);
    uy = field(S::kDirectionY);
    uz = field(S::kDirectionZ);
    const __m256 len = _mm256_sqrt_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ux, ux), _mm256_mul_ps(uy, uy)), _mm256_mul_ps(uz, uz)));
    const __m256 some = _mm256_cmp_ps(len, zero, _CMP_GT_OQ);
    ux = _mm256_blendv_ps(ux, _mm256_div_ps(ux, len), some);
    uy = _mm256_blendv_ps(uy, _mm256_div_ps(uy, len), some);
    uz = _mm256_blendv_ps(uz, _mm256_div_ps(uz, len), some);
    wx = _mm256_xor_ps(uz, sign);
    wy = zero;
    wz = ux;
  } else {
    const __m256 rotation = field(S::kRotation);
    const __m256 still = _mm256_cmp_ps(rotation, zero, _CMP_EQ_OQ);
    if (_mm256_movemask_ps(still) == 0xFF) {
      ux = one, uz = zero, wx = _mm256_set1_ps(-0.0f), wz = one;
    } else {
      alignas(32) float r[8], cu[8], su[8], cw[8], sw[8];
      _mm256_store_ps(r, rotation);
      for (int j = 0; j < 8; ++j) {
        if (r[j] == 0) {
          cu[j] = 1, su[j] = 0, sw[j] = -0.0f, cw[j] = 1;
        } else {
          const float cs = cosf(r[j]), sn = sinf(r[j]);
          cu[j] = cs, su[j] = sn, sw[j] = -sn, cw[j] = cs;
        }
      }
      ux = _mm256_load_ps(cu), uz = _mm256_load_ps(su), wx = _mm256_load_ps(sw), wz = _mm256_load_ps(cw);
    }
    uy = zero;
    wy = zero;
  }
  // The strip frame's texture coordinates.
  __m256 u0 = zero, u1 = one;
  if (q.frames > 1) {
    __m256i cadr = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cOffset)));
    if constexpr (kCompressed) cadr = _mm256_permutevar8x32_epi32(cadr, pick);
    const __m256i frame =
        _mm256_min_epi32(_mm256_max_epi32(cadr, _mm256_setzero_si256()), _mm256_set1_epi32(q.frames - 1));
    const __m256 nf = _mm256_set1_ps(static_cast<float>(q.frames));
    u0 = _mm256_div_ps(_mm256_cvtepi32_ps(frame), nf);
    u1 = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(frame, _mm256_set1_epi32(1))), nf);
  }
  if (q.flip) {
    const __m256 t = u0;
    u0 = u1;
    u1 = t;
  }
  // Corner offsets along the axes: +w, +w, -w, -w and +h, -h, -h, +h, less the pivot.
  const __m256 halfW = _mm256_mul_ps(_mm256_set1_ps(q.halfWidth), field(S::kScaleX));
  const __m256 halfH = _mm256_mul_ps(_mm256_set1_ps(q.halfHeight), field(S::kScaleZ));
  const __m256 pivotX = _mm256_set1_ps(q.pivotX), pivotY = _mm256_set1_ps(q.pivotY);
  const __m256 woP = _mm256_sub_ps(halfW, pivotX), woM = _mm256_sub_ps(_mm256_xor_ps(halfW, sign), pivotX);
  const __m256 hoP = _mm256_sub_ps(halfH, pivotY), hoM = _mm256_sub_ps(_mm256_xor_ps(halfH, sign), pivotY);
  const __m256 px = field(S::kPositionX), pz = field(S::kPositionZ);
  const __m256 py = _mm256_add_ps(field(S::kPositionY), _mm256_loadu_ps(depth));
  auto axis = [](__m256 base, __m256 wo, __m256 wk, __m256 ho, __m256 uk) {
    return _mm256_add_ps(_mm256_add_ps(base, _mm256_mul_ps(wo, wk)), _mm256_mul_ps(ho, uk));
  };
  const __m256 ax = axis(px, woP, wx, hoP, ux), ay = axis(py, woP, wy, hoP, uy), az = axis(pz, woP, wz, hoP, uz);
  const __m256 bx = axis(px, woP, wx, hoM, ux), by = axis(py, woP, wy, hoM, uy), bz = axis(pz, woP, wz, hoM, uz);
  const __m256 cx = axis(px, woM, wx, hoM, ux), cy = axis(py, woM, wy, hoM, uy), cz = axis(pz, woM, wz, hoM, uz);
  const __m256 dx = axis(px, woM, wx, hoP, ux), dy = axis(py, woM, wy, hoP, uy), dz = axis(pz, woM, wz, hoP, uz);
  // The colours: blue, green, red, alpha bytes of the normal one; the overlay's alpha over white.
  const __m256i color = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi32(ColorBytes(field(S::kOpacityNormal)), 24),
                      _mm256_slli_epi32(ColorBytes(field(S::kColorR)), 16)),
      _mm256_or_si256(_mm256_slli_epi32(ColorBytes(field(S::kColorG)), 8), ColorBytes(field(S::kColorB))));
  const __m256i overlay = _mm256_or_si256(_mm256_slli_epi32(ColorBytes(field(S::kOpacityOverlay)), 24),
                                          _mm256_set1_epi32(0x00FFFFFF));
  float* const vertices = q.vertices + firstQuad * 30;  // held here: the stores below could otherwise alias q
  uint32_t* const colorStream = q.colors + firstQuad * 6;
  uint32_t* const overlayStream = q.overlay ? q.overlay + firstQuad * 6 : nullptr;  // none while it is not drawn
  // Where each lane's quad starts, in quads from the first.
  int place[8];
  for (int j = 0, k = 0; j < 8; ++j) {
    place[j] = k;
    k += given >> j & 1;
  }
  // The 30 floats of vertices a, b, c, c, d, a as four blocks of eight rows (the last one six), each turned
  // into the lanes' pieces and stored before the next is made.
  // Both inlined, so that the blocks stay in registers and `at` is known.
  auto store = [](float* v, __m256 r, int at) __attribute__((always_inline)) {
    if (at < 24) {
      _mm256_storeu_ps(v, r);
    } else {
      _mm_storeu_ps(v, _mm256_castps256_ps128(r));
      _mm_storel_pi(reinterpret_cast<__m64*>(v + 4), _mm256_extractf128_ps(r, 1));
    }
  };
  auto put = [&](__m256 (&&r)[8], int at) __attribute__((always_inline)) {
    Transpose8(r);
    if (given == 0xFF) {  // eight quads in a row, straight from the registers
      store(vertices + at, r[0], at);
      store(vertices + 30 + at, r[1], at);
      store(vertices + 60 + at, r[2], at);
      store(vertices + 90 + at, r[3], at);
      store(vertices + 120 + at, r[4], at);
      store(vertices + 150 + at, r[5], at);
      store(vertices + 180 + at, r[6], at);
      store(vertices + 210 + at, r[7], at);
      return;
    }
    for (int j = 0; j < 8; ++j)
      if (given >> j & 1) store(vertices + place[j] * 30 + at, r[j], at);
  };
  put({ax, ay, az, u0, zero, bx, by, bz}, 0);
  put({u0, one, cx, cy, cz, u1, one, cx}, 8);
  put({cy, cz, u1, one, dx, dy, dz, u1}, 16);
  put({zero, ax, ay, az, u0, zero, zero, zero}, 24);
  if (given == 0xFF) {
    // Eight quads in a row: their 48 colours of each stream are six runs of eight, lane (8k + i) / 6.
    alignas(32) static constexpr int32_t kSpread[6][8] = {{0, 0, 0, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 2, 2, 2, 2},
                                                          {2, 2, 3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4, 5, 5},
                                                          {5, 5, 5, 5, 6, 6, 6, 6}, {6, 6, 7, 7, 7, 7, 7, 7}};
    for (int k = 0; k < 6; ++k) {
      const __m256i spread = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread[k]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(colorStream + 8 * k), _mm256_permutevar8x32_epi32(color, spread));
      if (overlayStream)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(overlayStream + 8 * k),
                            _mm256_permutevar8x32_epi32(overlay, spread));
    }
    return;
  }
  alignas(32) uint32_t colors[8], overlays[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(colors), color);
  _mm256_store_si256(reinterpret_cast<__m256i*>(overlays), overlay);
  for (int j = 0; j < 8; ++j) {
    if (!(given >> j & 1)) continue;
    const auto at = static_cast<std::size_t>(place[j]) * 6;
    const __m128i six = _mm_set1_epi32(static_cast<int>(colors[j]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colorStream + at), six);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(colorStream + at + 4), six);
    if (!overlayStream) continue;
    const __m128i sixOverlay = _mm_set1_epi32(static_cast<int>(overlays[j]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(overlayStream + at), sixOverlay);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(overlayStream + at + 4), sixOverlay);
  }
}

}  // namespace wide
}  // namespace

SAdvanced AdvanceStreamsAvx2(bool retire, bool step, const SStreamsView& v, float dt, float alpha) {
  if (retire && step) return wide::AdvanceStreams<true, true>(v, dt, alpha);
  if (retire) return wide::AdvanceStreams<true, false>(v, dt, alpha);
  return wide::AdvanceStreams<false, true>(v, dt, alpha);
}

std::size_t WriteQuadsAvx2(const SQuadBatch& q, const SStreamsView& v, std::size_t firstQuad, std::size_t capacity,
                           float& depth) {
  auto live = [](const int32_t* state) {
    const __m256i x = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state)),
                                         _mm256_set1_epi32(SParticleStreams::kSlotLive));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(x)));
  };
  // Inlined into the walk, which takes it once a group: its call and stack realignment showed in the frame.
  auto write = [&q, capacity](const SGroupFields& g, const int32_t* c, const int32_t* cOffset, std::size_t first,
                              unsigned given) __attribute__((always_inline)) {
    const float* depths = q.depths + first;
    if (given == 0xFF) {
      wide::WriteEightQuads<false>(q, g, c, cOffset, first, depths, 0xFF, __m256i{});
    } else if (first + 8 <= capacity) {  // room for eight quads: the live lanes side by side, as eight
      const __m256i pick = _mm256_load_si256(reinterpret_cast<const __m256i*>(wide::kCompress.lanes[given]));
      wide::WriteEightQuads<true>(q, g, c, cOffset, first, depths, 0xFF, pick);
    } else {
      // Each given lane's depth, the others' any.
      alignas(32) float lanes[8] = {};
      for (unsigned j = 0, k = 0; j < 8; ++j)
        if (given >> j & 1) lanes[j] = depths[k++];
      wide::WriteEightQuads<false>(q, g, c, cOffset, first, lanes, static_cast<int>(given), __m256i{});
    }
  };
  const std::size_t quads = wide::QuadRuns<8>(v, firstQuad, capacity, live, write);
  depth = q.depths[firstQuad + quads];
  return quads;
}

#define FLICKERIX_DEFINE_STEP(Class, Step)                                                                  \
  void Step##Avx2(const Class& m, float dt, const SStreamsView& v) { wide::Step(m, dt, v); }
FLICKERIX_STREAMS_STEPS(FLICKERIX_DEFINE_STEP)
#undef FLICKERIX_DEFINE_STEP

}  // namespace Flickerix

#else

// Without AVX2 code in the build StreamsLanes() is never 8 and these are never called.
namespace Flickerix {
SAdvanced AdvanceStreamsAvx2(bool, bool, const SStreamsView&, float, float) { return {}; }
std::size_t WriteQuadsAvx2(const SQuadBatch&, const SStreamsView&, std::size_t, std::size_t, float&) { return 0; }
#define FLICKERIX_DEFINE_STEP(Class, Step) \
  void Step##Avx2(const Class&, float, const SStreamsView&) {}
FLICKERIX_STREAMS_STEPS(FLICKERIX_DEFINE_STEP)
#undef FLICKERIX_DEFINE_STEP
}  // namespace Flickerix

#endif
