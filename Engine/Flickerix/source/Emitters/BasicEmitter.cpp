// The point emitter: emission timing, particle release, the per-frame update of its live particles, its
// resources (pool, texture or model, vertex streams) and its drawing in at most two draw calls.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "../XmlRead.h"
#include "flickerix/Emitters.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/Random.h"
#include "../RandomDraw.h"
#include "../Lanes.h"
#include "../StreamsAvx2.h"
#include "qivcore/Log.h"
#include "qivcore/Result.h"

namespace Flickerix {

namespace {

// A colour channel or opacity as a byte: clamped, rounded to nearest, a NaN to 0 (as the wide writers give it).
inline uint32_t ColorByte(float x) {
  if (x >= 1) return 255;
  if (!(x > 0)) return 0;
  return static_cast<uint32_t>(x * 255 + 0.5f);
}

// The overlay's colour of an overlay opacity: its byte over white.
inline uint32_t OverlayColorOf(float opacity) { return ColorByte(opacity) << 24 | 0x00FFFFFFu; }

// Corner table of a quad: width side, height side, which u (0: u0, 1: u1), v.
struct SCorner {
  float w, h;
  int u;
  float v;
};
constexpr SCorner kCorners[kVerticesPerQuad] = {{+1, +1, 0, 0}, {+1, -1, 0, 1}, {-1, -1, 1, 1},
                                                {-1, -1, 1, 1}, {-1, +1, 1, 0}, {+1, +1, 0, 0}};

constexpr uint32_t kNormalInitColor = 0x88888888u;  // 136 in all four bytes
constexpr uint32_t kOverlayInitColor = 0xFFFFFFFFu;

// Strips of up to this many frames take their texture coordinates from a table built once per frame.
constexpr int kFrameTableSize = 64;

// What the quads of one frame share: the locked streams and the emitter's drawing settings.
struct SQuadSetup {
  SParticleVertex* vertices = nullptr;
  uint32_t* colors = nullptr;
  uint32_t* overlay = nullptr;
  float halfWidth = 0, halfHeight = 0;  // the frame size times 0.5
  float pivotX = 0, pivotY = 0;
  int frames = 1;
  const float* frameU = nullptr;  // k / frames for k = 0..frames, or null: divide per particle
  bool speedDirection = false;
  bool flip = false;
};

SQuadSetup QuadSetupOf(const CBasicEmitter& e, SParticleVertex* vertices, uint32_t* colors, uint32_t* overlay) {
  SQuadSetup q;
  q.vertices = vertices;
  q.colors = colors;
  q.overlay = overlay;
  q.halfWidth = e.mCadrWidth * 0.5f;
  q.halfHeight = e.mCadrHeight * 0.5f;
  q.pivotX = e.mOpornPoint.mX;
  q.pivotY = e.mOpornPoint.mY;
  q.frames = e.mTextureCadr;
  q.speedDirection = e.mSpeedDirection;
  q.flip = e.mFlipTexture;
  return q;
}

// The quad of one particle: four corners, written as the six vertices of two triangles, and its two colours.
// P is a particle record or the fields of one slot of the streams (SSlotLook).
template <class P>
[[gnu::always_inline]] inline void PutQuad(const SQuadSetup& q, const P& p, std::size_t quad, float depth) {
  const float halfW = q.halfWidth * p.mScale.x;
  const float halfH = q.halfHeight * p.mScale.z;
  qivmath::Vec3 u, w;
  if (q.speedDirection) {
    u = p.mDirection;
    const float len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (len > 0) u = u / len;
    w = {-u.z, 0, u.x};
  } else if (p.mRotation == 0) {
    u = {1, 0, 0};
    w = {-0.0f, 0, 1};
  } else {
    const float c = std::cos(p.mRotation), s = std::sin(p.mRotation);
    u = {c, 0, s};
    w = {-s, 0, c};
  }
  const int frames = q.frames;
  float u0 = 0, u1 = 1;
  if (frames > 1) {
    const int cadr = p.mCadr + p.mCadrOffset;
    if (q.frameU) {
      // The table holds k / frames, so clamping the frame gives the same ends as the branches below.
      const int c = cadr < 0 ? 0 : cadr >= frames ? frames - 1 : cadr;
      u0 = q.frameU[c];
      u1 = q.frameU[c + 1];
    } else {
      const float nf = static_cast<float>(frames);
      if (cadr < 0) {
        u1 = 1 / nf;
      } else if (cadr >= frames) {
        u0 = static_cast<float>(frames - 1) / nf;
      } else {
        u0 = static_cast<float>(cadr) / nf;
        u1 = static_cast<float>(cadr + 1) / nf;
      }
    }
  }
  if (q.flip) std::swap(u0, u1);
  const std::size_t first = quad * kVerticesPerQuad;
  const float px = p.mPosition.x, py = p.mPosition.y + depth, pz = p.mPosition.z;
#if defined(__x86_64__)
  // The same arithmetic as the plain version below, four lanes at a time (SSE2 is part of every x86-64):
  // lane k is corner a, b, c, d of the x, y and z sums; a transpose gives each corner's x, y, z, u.
  // The width offsets of corners a, b, c, d are +w, +w, -w, -w minus the pivot, the height offsets +h, -h,
  // -h, +h minus the pivot (the signs flipped exactly, as a negation does).
  const __m128 minusW = _mm_castsi128_ps(_mm_setr_epi32(0, 0, INT32_MIN, INT32_MIN));
  const __m128 minusH = _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, INT32_MIN, 0));
  const __m128 wo = _mm_sub_ps(_mm_xor_ps(_mm_set1_ps(halfW), minusW), _mm_set1_ps(q.pivotX));
  const __m128 ho = _mm_sub_ps(_mm_xor_ps(_mm_set1_ps(halfH), minusH), _mm_set1_ps(q.pivotY));
  auto axis = [&](float base, float wk, float uk) {
    return _mm_add_ps(_mm_add_ps(_mm_set1_ps(base), _mm_mul_ps(wo, _mm_set1_ps(wk))), _mm_mul_ps(ho, _mm_set1_ps(uk)));
  };
  if (q.vertices) {
    const __m128 uu = _mm_unpacklo_ps(_mm_set_ss(u0), _mm_set_ss(u1));  // u0 u1 0 0
    __m128 a = axis(px, w.x, u.x), b = axis(py, w.y, u.y), c = axis(pz, w.z, u.z);
    __m128 d = _mm_shuffle_ps(uu, uu, _MM_SHUFFLE(1, 1, 0, 0));          // u0 u0 u1 u1
    _MM_TRANSPOSE4_PS(a, b, c, d);  // now the corners a, b, c, d as x, y, z, u
    const __m128 k = _mm_unpacklo_ps(uu, _mm_set1_ps(1));               // u0 1 u1 1
    const __m128 zero = _mm_setzero_ps();
    float* v = &q.vertices[first].x;
    // The 30 floats of vertices a, b, c, c, d, a (v is 0 for a and d, 1 for b and c), in seven and a half
    // unaligned stores.
    _mm_storeu_ps(v + 0, a);                                                           // ax ay az u0
    _mm_storeu_ps(v + 4, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(b), 4)));    // 0 bx by bz
    _mm_storeu_ps(v + 8, _mm_movelh_ps(k, c));                                         // u0 1 cx cy
    _mm_storeu_ps(v + 12, _mm_shuffle_ps(c, _mm_unpacklo_ps(_mm_set1_ps(1), c), _MM_SHUFFLE(1, 0, 3, 2)));  // cz u1 1 cx
    _mm_storeu_ps(v + 16, _mm_shuffle_ps(c, k, _MM_SHUFFLE(3, 2, 2, 1)));              // cy cz u1 1
    _mm_storeu_ps(v + 20, d);                                                          // dx dy dz u1
    _mm_storeu_ps(v + 24, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(a), 4)));   // 0 ax ay az
    _mm_storeh_pi(reinterpret_cast<__m64*>(v + 28), _mm_unpackhi_ps(a, zero));         // u0 0
  }
  {
    // Colour bytes of the normal colour (blue, green, red, alpha) and of the overlay alpha at once: clamped to
    // 0..255 after the rounding offset, which gives the same bytes as ColorByte (a NaN becomes 0 there too).
    auto rounded = [](__m128 x) {
      const __m128 r = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
      return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(r, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
    };
    const __m128i normal = rounded(_mm_setr_ps(p.mColor.mBlue, p.mColor.mGreen, p.mColor.mRed, p.mOpacityNormal));
    const __m128i both = rounded(_mm_set_ss(p.mOpacityOverlay));
    const __m128i words = _mm_packs_epi32(normal, both);  // b g r a, o 0 0 0
    const uint64_t packed = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(words, words)));
    const uint32_t color = static_cast<uint32_t>(packed);
    const uint32_t overlay = static_cast<uint32_t>(packed >> 32) << 24 | 0x00FFFFFFu;
    if (q.colors) {
      const __m128i six = _mm_set1_epi32(static_cast<int>(color));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q.colors + first), six);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(q.colors + first + 4), six);
    }
    if (q.overlay) {
      const __m128i six = _mm_set1_epi32(static_cast<int>(overlay));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(q.overlay + first), six);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(q.overlay + first + 4), six);
    }
  }
#else
  const float wp = halfW - q.pivotX, wm = -halfW - q.pivotX;
  const float hp = halfH - q.pivotY, hm = -halfH - q.pivotY;
  const uint32_t color = ColorByte(p.mOpacityNormal) << 24 | ColorByte(p.mColor.mRed) << 16 |
                         ColorByte(p.mColor.mGreen) << 8 | ColorByte(p.mColor.mBlue);
  const uint32_t overlay = OverlayColorOf(p.mOpacityOverlay);
  if (q.vertices) {
    auto corner = [&](float wo, float ho, float uu, float vv) {
      return SParticleVertex{px + wo * w.x + ho * u.x, py + wo * w.y + ho * u.y, pz + wo * w.z + ho * u.z, uu, vv};
    };
    const SParticleVertex a = corner(wp, hp, u0, 0), b = corner(wp, hm, u0, 1), c = corner(wm, hm, u1, 1),
                          d = corner(wm, hp, u1, 0);
    SParticleVertex* v = q.vertices + first;
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = c;
    v[4] = d;
    v[5] = a;
  }
  if (q.colors) {
    uint32_t* c = q.colors + first;
    for (int k = 0; k < kVerticesPerQuad; ++k) c[k] = color;
  }
  if (q.overlay) {
    uint32_t* o = q.overlay + first;
    for (int k = 0; k < kVerticesPerQuad; ++k) o[k] = overlay;
  }
#endif
}

// What a slot's quad is made of, read from the streams under the names of the particle record.
struct SSlotLook {
  qivmath::Vec3 mPosition, mScale, mDirection;
  float mRotation;
  int mCadr, mCadrOffset;
  CColorFloat3 mColor;
  float mOpacityNormal, mOpacityOverlay;
};

[[gnu::always_inline]] inline SSlotLook LookOf(const SParticleStreams& s, std::size_t slot) {
  using S = SParticleStreams;
  auto at = [&](S::EField f) { return s.At(f, slot); };
  return {{at(S::kPositionX), at(S::kPositionY), at(S::kPositionZ)},
          {at(S::kScaleX), at(S::kScaleY), at(S::kScaleZ)},
          {at(S::kDirectionX), at(S::kDirectionY), at(S::kDirectionZ)},
          at(S::kRotation),
          s.mCadr[slot],
          s.mCadrOffset[slot],
          {at(S::kColorR), at(S::kColorG), at(S::kColorB)},
          at(S::kOpacityNormal),
          at(S::kOpacityOverlay)};
}

// The widest lanes the passes may use (tests compare every width).
std::size_t gMaxStreamsLanes = 16;

namespace plain {
using namespace lanes;
#include "AdvanceKernel.inc"
}  // namespace plain

// The frame's pass over the streams (AdvanceKernel.inc), as many lanes at a time as the processor runs.
template <bool kRetire, bool kStep>
SAdvanced Advance(const SStreamsView& v, float dt, float alpha) {
  const std::size_t lanes = StreamsLanes();
  if (lanes == 16) return AdvanceStreamsAvx512(kRetire, kStep, v, dt, alpha);
  if (lanes == 8) return AdvanceStreamsAvx2(kRetire, kStep, v, dt, alpha);
  return plain::AdvanceStreams<kRetire, kStep>(v, dt, alpha);
}

// Slots a block of the frame's passes covers when every modifier has a streams step: the passes and the
// modifiers run block after block while the block's fields stay in the nearest cache.
constexpr std::size_t kPassBlock = 128;

// The passes over a large pool ask for the fields of the block this many slots ahead while they work on one, so
// that the pool streams from memory at its full rate (the passes jump between the fields of a group, which the
// processor's own prefetching follows poorly). A pool whose fields the last-level cache keeps from frame to frame
// (up to kCachedFieldBytes) is not worth the asking: there the asking costs more than it brings.
constexpr std::size_t kPrefetchAhead = 2 * kPassBlock;
constexpr std::size_t kCachedFieldBytes = std::size_t{4} << 20;

// The bytes of float fields a group of the view brings in: its hot part and the parts not held once.
std::size_t GroupBytes(const SStreamsView& v) {
  return (SParticleStreams::kGroup * SParticleStreams::kHotFields + v.lookStride + v.constantsStride) * sizeof(float);
}

// Asks for the cache lines of the float fields of the view's groups, for writing.
[[gnu::always_inline]] inline void PrefetchFields(const SStreamsView& v) {
  auto lines = [](const float* from, std::size_t floats) {
    const auto* bytes = reinterpret_cast<const char*>(from);
    for (std::size_t k = 0; k < floats * sizeof(float); k += 64) __builtin_prefetch(bytes + k, 1, 3);
  };
  const std::size_t groups = v.slots / SParticleStreams::kGroup;
  lines(v.hot, groups * SParticleStreams::kGroup * SParticleStreams::kHotFields);
  if (v.lookStride) lines(v.look, groups * v.lookStride);
  if (v.constantsStride) lines(v.constants, groups * v.constantsStride);
}

// The running state of one frame's walk over the live list.
struct SFrame {
  float depth = 0;
  const float* depths = nullptr;  // with the wide quad writers: quad k's depth
  std::size_t capacity = 0;
  std::size_t quad = 0;
  SQuadSetup quads;
};

// The walk over the live list in release order. With kRetire: the particles marked kSlotDied go back to the
// pool (in list order, so the last to die is released first) and leave the list, which keeps its order. With
// kQuads: every live particle takes the next quad and depth (its quad is written when kWrite). Returns the
// number kept. `died` is the number marked kSlotDied: without quads the walk ends once it has met them all.
template <bool kRetire, bool kQuads, bool kWrite>
std::size_t Walk(int32_t* slots, std::size_t n, std::size_t died, SParticleStreams& s, SFrame& f,
                 ParticleCollection& pool) {
  if constexpr (kRetire && !kQuads) {
    if (died == 0) return n;
  }
  const SQuadSetup q = f.quads;
  const std::size_t capacity = f.capacity;
  float depth = f.depth;
  std::size_t quad = f.quad;
  std::size_t kept = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int32_t slot = slots[k];
    const int32_t state = s.mState[slot];
    if constexpr (kRetire) {
      if (state == SParticleStreams::kSlotDied) {
        s.mState[slot] = SParticleStreams::kSlotFree;
        const int32_t record = s.mRecord[slot];
        pool[static_cast<std::size_t>(record)]->mIsLive = false;
        pool.PushFreeIndex(record);
        if constexpr (!kQuads) {
          if (--died == 0) {
            std::memmove(slots + kept, slots + k + 1, (n - k - 1) * sizeof *slots);
            return kept + (n - k - 1);
          }
        }
        continue;
      }
    }
    if constexpr (kQuads) {
      if (state == SParticleStreams::kSlotLive && quad < capacity) {
        if constexpr (kWrite) PutQuad(q, LookOf(s, static_cast<std::size_t>(slot)), quad, depth);
        depth += 0.01f;
        ++quad;
      }
    }
    if constexpr (kRetire) slots[kept++] = slot;
  }
  f.depth = depth;
  f.quad = quad;
  return kRetire ? kept : n;
}

// The quads of the whole live list eight or sixteen at a time (every listed particle is live): the list is in slot
// order, so the quads are written in slot order over the listed slots in `range`, which reads the streams and
// writes the quads as they lie.
void WriteQuadsWide(SFrame& f, const SStreamsView& range) {
  const SQuadSetup& q = f.quads;
  SQuadBatch b;
  b.vertices = &q.vertices[0].x;
  b.colors = q.colors;
  b.overlay = q.overlay;
  b.halfWidth = q.halfWidth;
  b.halfHeight = q.halfHeight;
  b.pivotX = q.pivotX;
  b.pivotY = q.pivotY;
  b.frames = q.frames;
  b.speedDirection = q.speedDirection;
  b.flip = q.flip;
  b.depths = f.depths;
  if (StreamsLanes() == 16) f.quad += WriteQuadsAvx512(b, range, f.quad, f.capacity, f.depth);
  else f.quad += WriteQuadsAvx2(b, range, f.quad, f.capacity, f.depth);
}

std::size_t PoolSizeOf(int poolSize) { return poolSize > 0 ? static_cast<std::size_t>(poolSize) : 0; }

}  // namespace

void UseStreamsLanes(int lanes) { gMaxStreamsLanes = lanes >= 16 ? 16 : lanes >= 8 ? 8 : 4; }

std::size_t StreamsLanes() {
  static const std::size_t widest = [] {
#if defined(FLICKERIX_AVX512_BUILD)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
      return std::size_t{16};
#endif
#if defined(FLICKERIX_AVX2_BUILD)
    if (__builtin_cpu_supports("avx2")) return std::size_t{8};
#endif
    return std::size_t{4};
  }();
  return std::min(widest, gMaxStreamsLanes);
}

CBasicEmitter::CBasicEmitter(qivgame::CGameCore* core, int poolSize)
    : qivgame::CBaseGeometryObject(core, nullptr),
      mParticles(std::make_unique<ParticleCollection>(core, PoolSizeOf(poolSize))),
      mModifiers(std::make_unique<ModifierCollection>()),
      mGameCore(core) {
  SeedRandom();
}

CBasicEmitter::~CBasicEmitter() {
  ReleaseBuffers();
  if (mTexture >= 0) GetParticleDevice(mGameCore).ReleaseTexture(mTexture);
}

// --- timing and release -------------------------------------------------------------------------------

qivgame::HRESULT CBasicEmitter::Update(float, qivgame::CMouseCursor*) { return qivcore::E_FAIL; }

qivgame::HRESULT CBasicEmitter::Update(float dt, float& depth, qivgame::CMouseCursor*) {
  SyncStreams();
  mIsEmitNow = false;
  if (mIsEffectEmit && mEnabled && !mIsWorkEnd) {
    const float s = mEmitStartTime, l = mEmitLiveTime, t = mEmitterTime;
    bool emitting = true;
    bool finished = false;
    if (s > 0 && l > 0) {
      emitting = s <= t && t < s + l;
      finished = t >= s + l;
    } else if (s > 0) {
      emitting = t >= s;
    } else if (l > 0) {
      emitting = t < s + l;
      finished = t >= s + l;
    }
    if (finished) mIsWorkEnd = true;
    mIsEmitNow = emitting && !finished;
  }

  mTickTime -= dt;
  if (mIsEmitNow && !(mTicksPerSecond > 0)) {
    // A rate of zero or less has no tick interval: nothing is released (and the loop below could not end).
    if (!mWarnedTicks) {
      QIV_ERROR(L"BasicEmitter->Update(), TicksPerSecond must be above 0, emitter %s releases nothing", mName);
      mWarnedTicks = true;
    }
    mIsEmitNow = false;
  }
  if (mIsEmitNow) {
    const float interval = 1.0f / mTicksPerSecond;
    while (mTickTime < 0) {
      TickEmitter(-mTickTime - dt);
      const float next = mTickTime + interval;
      if (next == mTickTime) {  // an interval below the clock's precision would never end the frame
        mTickTime = 0;
        break;
      }
      mTickTime = next;
    }
  } else {
    mTickTime = 0;  // not emitting, or the window was not even looked at (gate closed, disabled, finished)
  }

  mSpeedSampleTime += dt;
  if (mSpeedSampleTime > 0.1f) {
    const qivmath::Vec3 p = EmissionPoint();
    mEmitterSpeed = (p - mPrevPosition) / mSpeedSampleTime;
    mSpeedSampleTime = 0;
    mPrevPosition = p;
  }

  if (mLiveSlots.empty()) return 0;

  IParticleDevice& device = GetParticleDevice(mGameCore);
  if (mParticleType == TextureParticleType) {
    void* data = nullptr;
    mLockedVertices = mVertexBuffer >= 0 && device.Lock(mVertexBuffer, &data) >= 0 ? static_cast<SParticleVertex*>(data) : nullptr;
    mLockedColors = mColorBuffer >= 0 && device.Lock(mColorBuffer, &data) >= 0 ? static_cast<uint32_t*>(data) : nullptr;
    mLockedOverlay = mOverlayColorBuffer >= 0 && device.Lock(mOverlayColorBuffer, &data) >= 0 ? static_cast<uint32_t*>(data) : nullptr;
  }
  const float depthOnEntry = depth;

  // The particles advance in passes over the streams (retiring and resetting, each modifier over all live
  // slots, the physics step), then the live list gives each live particle its quad and depth in release
  // order. A particle's result does not depend on the others, so this equals advancing them one by one.
  // Without modifiers the retiring, the reset and the physics step share one pass. Dying particles are
  // retired before the modifiers run, so the modifiers see only the survivors.
  SFrame f;
  f.depth = depth;
  f.capacity = mParticles->Capacity();
  float frameU[kFrameTableSize + 1];
  const bool texture = mParticleType == TextureParticleType;
  const bool write = texture && mLockedVertices && mLockedColors && mLockedOverlay;
  const bool overlayWithQuads = write && mOverlayDrawn;
  if (write) {
    f.quads = QuadSetupOf(*this, mLockedVertices, mLockedColors, overlayWithQuads ? mLockedOverlay : nullptr);
    SQuadSetup& q = f.quads;
    if (q.frames > 1 && q.frames <= kFrameTableSize) {
      const float nf = static_cast<float>(q.frames);
      for (int k = 0; k <= q.frames; ++k) frameU[k] = static_cast<float>(k) / nf;
      q.frameU = frameU;
    }
  }
  SParticleStreams& streams = mParticles->Streams();
  int32_t* slots = mLiveSlots.data();
  std::size_t n = mLiveSlots.size();
  bool overlay = false;
  mRecordsCurrent = false;
  // Eight or sixteen quads at a time need every listed particle live (each takes the next quad).
  const bool wideQuads = write && !mIdleListed && StreamsLanes() > 4;
  // The listed slots lie between the first one's group and the end of the group of the last one given out.
  constexpr std::size_t kGroup = SParticleStreams::kGroup;
  const std::size_t from = n > 0 ? static_cast<std::size_t>(slots[0]) / kGroup * kGroup : 0;
  const std::size_t to = std::min(streams.Slots(), (mTail + kGroup - 1) / kGroup * kGroup);
  // A step that changes the scale needs each particle's own.
  if (streams.Shared(SParticleStreams::kLook) && mModifiers->AnyStreamsStepChangesScale())
    streams.Unshare(SParticleStreams::kLook);
  if (wideQuads) f.depths = QuadDepths(depth, std::min(n, f.capacity));
  const SStreamsView all = streams.View(from, to - from);
  const bool prefetch = (to - from) / kGroup * GroupBytes(all) > kCachedFieldBytes;
  // Many quads at a time, a block's quads are written while its fields are at hand: a slot's state is final
  // once the block's passes are done, and the quads follow slot order.
  if (mModifiers->Count() == 0 && wideQuads) {
    std::size_t died = 0;
    for (std::size_t first = from; first < to; first += kPassBlock) {
      const SStreamsView block = streams.View(first, std::min(kPassBlock, to - first));
      if (prefetch && first + kPrefetchAhead < to)
        PrefetchFields(streams.View(first + kPrefetchAhead, std::min(kPassBlock, to - first - kPrefetchAhead)));
      const SAdvanced a = Advance<true, true>(block, dt, mEffectAlpha);
      died += a.died;
      overlay |= a.overlay;
      WriteQuadsWide(f, block);
    }
    n = Walk<true, false, false>(slots, n, died, streams, f, *mParticles);
    mLiveSlots.resize(n);
  } else if (mModifiers->Count() == 0) {
    const SAdvanced a = Advance<true, true>(all, dt, mEffectAlpha);
    overlay = a.overlay;
    if (write) {
      n = Walk<true, true, true>(slots, n, a.died, streams, f, *mParticles);
    } else if (texture) {
      n = Walk<true, true, false>(slots, n, a.died, streams, f, *mParticles);
    } else {
      n = Walk<true, false, false>(slots, n, a.died, streams, f, *mParticles);
    }
    mLiveSlots.resize(n);
  } else if (mModifiers->AllHaveStreamsSteps()) {
    std::size_t died = 0;
    for (std::size_t first = from; first < to; first += kPassBlock) {
      const SStreamsView block = streams.View(first, std::min(kPassBlock, to - first));
      if (prefetch && first + kPrefetchAhead < to)
        PrefetchFields(streams.View(first + kPrefetchAhead, std::min(kPassBlock, to - first - kPrefetchAhead)));
      died += Advance<true, false>(block, dt, mEffectAlpha).died;
      for (CModifier* m : mModifiers->mModifiers) m->ProcessStreams(dt, block);
      overlay |= Advance<false, true>(block, dt, mEffectAlpha).overlay;
      if (wideQuads) WriteQuadsWide(f, block);
    }
    // The dying were marked in the first pass and skipped by the others; they leave the list now.
    n = Walk<true, false, false>(slots, n, died, streams, f, *mParticles);
    mLiveSlots.resize(n);
    if (write && !wideQuads) Walk<false, true, true>(slots, n, 0, streams, f, *mParticles);
    else if (texture && !write) Walk<false, true, false>(slots, n, 0, streams, f, *mParticles);
  } else {
    n = Walk<true, false, false>(slots, n, Advance<true, false>(all, dt, mEffectAlpha).died, streams, f, *mParticles);
    mLiveSlots.resize(n);
    if (mIdleListed) RestoreIdleListed();
    // Modifiers without a streams step work on the records: list them with the slots.
    ListRecords();
    mModifiers->RunProcessorsStreams(dt, streams, *mParticles, mLiveParticles.data(), n);
    const SStreamsView loaded = streams.View(from, to - from);  // the records may have unshared a part
    overlay = Advance<false, true>(loaded, dt, mEffectAlpha).overlay;
    if (wideQuads) WriteQuadsWide(f, loaded);
    else if (write) Walk<false, true, true>(slots, n, 0, streams, f, *mParticles);
    else if (texture) Walk<false, true, false>(slots, n, 0, streams, f, *mParticles);
  }
  if (mIdleListed) RestoreIdleListed();
  if (write) {
    if (overlay && !overlayWithQuads) WriteOverlayColors(mLockedOverlay);
    mOverlayDrawn = overlay;
  }
  if (mLiveSlots.empty()) {  // every slot is free again
    mTail = 0;
    streams.Share();
  }
  depth = f.depth;
  if (overlay) depth += 2 * (depth - depthOnEntry);

  if (mParticleType == TextureParticleType) {
    if (mLockedVertices) device.Unlock(mVertexBuffer);
    if (mLockedColors) device.Unlock(mColorBuffer);
    if (mLockedOverlay) device.Unlock(mOverlayColorBuffer);
    mLockedVertices = nullptr;
    mLockedColors = nullptr;
    mLockedOverlay = nullptr;
  }
  return 0;
}

void CBasicEmitter::TickEmitter(float ageOffset) {
  const int n = mParticlesPerTick.mValue + draw::Int(-mParticlesPerTick.mVariation, mParticlesPerTick.mVariation);
  for (int i = 0; i < n; ++i) {
    CParticle* p = mParticles->PopFreeParticle();
    if (!p) return;
    ReleaseParticle(p, ageOffset);
  }
}

void CBasicEmitter::ReleaseParticle(CParticle* p, float ageOffset) {
  const float r = mReleaseRotation.mSteps != 0 ? mReleaseRotation.GetStepsValue()
                                               : draw::Range(-mReleaseRotation.mVariation, mReleaseRotation.mVariation);
  p->mRotation = GetAngleAxisY() + r + mReleaseRotation.mValue;

  float rate = draw::Range(-mRotationVector.mVariation, mRotationVector.mVariation) + mRotationVector.mValue;
  if (mIsRotationBilateral) rate *= draw::Bool() ? -1.0f : 1.0f;
  p->mRotationRate = rate;

  float dx, dz;
  if (mReleaseScale.mVariationX == mReleaseScale.mVariationZ) {
    dx = dz = draw::Range(-mReleaseScale.mVariationX, mReleaseScale.mVariationX);
  } else {
    dx = draw::Range(-mReleaseScale.mVariationX, mReleaseScale.mVariationX);
    dz = draw::Range(-mReleaseScale.mVariationZ, mReleaseScale.mVariationZ);
  }
  p->mScale = {mReleaseScale.mX + dx, 1, mReleaseScale.mZ + dz};
  p->mBaseScale = p->mScale;

  const float inheritX = mEmitterSpeed.x * mParticleInertionPercent / 100;
  const float inheritZ = mEmitterSpeed.z * mParticleInertionPercent / 100;
  auto releaseVector = [](const CVariableFloat3Extend& s, float extraX, float extraZ) {
    float len = s.mLen;
    if (s.mVariationLen != 0) len += draw::Range(-s.mVariationLen, s.mVariationLen);
    float angle = s.mAngle;
    if (s.mVariationAngle != 0) angle += draw::Range(-s.mVariationAngle, s.mVariationAngle);
    // The sine and cosine of a zero angle (of either sign) are the angle itself and 1.
    qivmath::Vec3 v = angle == 0 ? qivmath::Vec3{len * angle, 0, len * 1.0f}
                                 : qivmath::Vec3{len * std::sin(angle), 0, len * std::cos(angle)};
    v.x += draw::Range(-s.mX, s.mX) + extraX;
    v.z += draw::Range(-s.mZ, s.mZ) + extraZ;
    return v;
  };
  p->mSpeed = releaseVector(mReleaseSpeed, inheritX, inheritZ);
  p->mImpulse = releaseVector(mReleaseImpulse, 0, 0);

  p->mResistance = mReleaseResistance.mValue + draw::Range(-mReleaseResistance.mVariation, mReleaseResistance.mVariation);
  p->mOpacityNormal = p->mOpacityOverlay = 1;
  p->mBaseOpacityNormal =
      mReleaseOpacityNormal.mValue + draw::Range(-mReleaseOpacityNormal.mVariation, mReleaseOpacityNormal.mVariation);
  p->mBaseOpacityOverlay =
      mReleaseOpacityOverlay.mValue + draw::Range(-mReleaseOpacityOverlay.mVariation, mReleaseOpacityOverlay.mVariation);
  const CVariableColor& c = mReleaseMaskColor;
  p->mColor.mRed = c.mValue.mRed + draw::Range(-c.mVariation.mRed, c.mVariation.mRed);
  p->mColor.mGreen = c.mValue.mGreen + draw::Range(-c.mVariation.mGreen, c.mVariation.mGreen);
  p->mColor.mBlue = c.mValue.mBlue + draw::Range(-c.mVariation.mBlue, c.mVariation.mBlue);
  p->mSmoothing = mSmoothing;
  p->mAge = ageOffset;
  p->mLifeTime = std::max(0.0f, mParticleLiveTime.mValue + draw::Range(-mParticleLiveTime.mVariation, mParticleLiveTime.mVariation));
  p->mDirection = {0, 0, 1};
  int cadr = mParticleCadr.mValue + draw::Int(0, mParticleCadr.mVariation);
  cadr = std::min(cadr, mTextureCadr - 1);
  p->mCadr = std::max(cadr, 0);
  p->mCadrOffset = 0;
  p->mIsLive = true;
  NextParticleParameters(p);
  // The particle takes the next unused slot, so the slots keep release order. The lists never grow past the
  // reserved capacity: particles come from the pool, and the streams have more slots than it has particles.
  SParticleStreams& streams = mParticles->Streams();
  if (mTail == streams.Slots()) CloseGaps();
  mLiveSlots.push_back(static_cast<int32_t>(mTail));
  streams.mRecord[mTail] = p->mIndex;
  streams.Load(mTail++, *p);
}

void CBasicEmitter::NextParticleParameters(CParticle* p) {
  p->mPosition = mEmitterPosition;
  if (mOffsetStartPosition.x != 0 || mOffsetStartPosition.y != 0 || mOffsetStartPosition.z != 0) {
    p->mPosition.x += draw::Range(-mOffsetStartPosition.x, mOffsetStartPosition.x);
    p->mPosition.z += draw::Range(-mOffsetStartPosition.z, mOffsetStartPosition.z);
  }
}

void CBasicEmitter::InitParticlePreUpdate(CParticle* p) {
  p->mOpacityNormal = p->mBaseOpacityNormal * mEffectAlpha;
  p->mOpacityOverlay = p->mBaseOpacityOverlay * mEffectAlpha;
  p->mScale = p->mBaseScale;
}

// --- control ------------------------------------------------------------------------------------------

void CBasicEmitter::Start(int clear) {
  mEmitterTime = 0;
  mTickTime = 0;
  mIsWorkEnd = false;
  mEnabled = true;
  mReleaseRotation.ZeroSteps();
  mEmitterSpeed = {0, 0, 0};
  mSpeedSampleTime = 0;
  mPrevPosition = EmissionPoint();
  if (clear) ClearParticle();
}

void CBasicEmitter::Clear() {
  ClearParticle();
  mEmitterTime = 0;
  mIsWorkEnd = false;
  mEmitterSpeed = {0, 0, 0};
  mSpeedSampleTime = 0;
  mPrevPosition = EmissionPoint();
}

void CBasicEmitter::Stop(int clear) {
  mIsWorkEnd = true;
  if (clear) ClearParticle();
}

void CBasicEmitter::ClearParticle() {
  SParticleStreams& streams = mParticles->Streams();
  for (const int32_t slot : mLiveSlots) {
    mParticles->PushFreeIndex(streams.mRecord[slot]);
    streams.mState[slot] = SParticleStreams::kSlotFree;
  }
  mLiveSlots.clear();
  mTail = 0;
  streams.Share();
  mLiveParticles.clear();
  mRecordsLent = false;
  mIdleListed = false;
}

void CBasicEmitter::SyncStreams() {
  if (!mRecordsLent) return;
  SParticleStreams& streams = mParticles->Streams();
  mIdleListed = false;
  for (const int32_t slot : mLiveSlots) {
    const CParticle& p = *(*mParticles)[static_cast<std::size_t>(streams.mRecord[slot])];
    streams.Load(static_cast<std::size_t>(slot), p);
    mIdleListed |= !p.mIsLive;
  }
  mRecordsLent = false;
}

void CBasicEmitter::RestoreIdleListed() {
  SParticleStreams& streams = mParticles->Streams();
  for (const int32_t slot : mLiveSlots) {
    const auto i = static_cast<std::size_t>(slot);
    if (streams.mState[i] == SParticleStreams::kSlotFree)
      streams.Load(i, *(*mParticles)[static_cast<std::size_t>(streams.mRecord[i])]);
  }
}

void CBasicEmitter::CloseGaps() {
  SParticleStreams& streams = mParticles->Streams();
  // The list is in slot order, so each particle moves down (or stays) and no slot is read after it is written.
  std::size_t k = 0;
  for (; k < mLiveSlots.size(); ++k) {
    const auto slot = static_cast<std::size_t>(mLiveSlots[k]);
    if (slot == k) continue;
    streams.Move(slot, k);
    mLiveSlots[k] = static_cast<int32_t>(k);
  }
  for (std::size_t i = k; i < mTail; ++i) streams.mState[i] = SParticleStreams::kSlotFree;
  mTail = k;
}

void CBasicEmitter::ListRecords() {
  const SParticleStreams& streams = mParticles->Streams();
  mLiveParticles.clear();
  for (const int32_t slot : mLiveSlots)
    mLiveParticles.push_back((*mParticles)[static_cast<std::size_t>(streams.mRecord[slot])]);
}

void CBasicEmitter::SyncRecords() {
  ListRecords();
  if (mRecordsCurrent) return;
  const SParticleStreams& streams = mParticles->Streams();
  for (std::size_t k = 0; k < mLiveSlots.size(); ++k)
    streams.Store(static_cast<std::size_t>(mLiveSlots[k]), *mLiveParticles[k]);
  mRecordsCurrent = true;
}

const std::vector<CParticle*>& CBasicEmitter::LiveParticles() {
  SyncRecords();
  mRecordsLent = true;
  return mLiveParticles;
}

ParticleCollection& CBasicEmitter::Pool() {
  SyncRecords();
  mRecordsLent = true;
  return *mParticles;
}

void CBasicEmitter::SetIsWorkEnd(bool end) { mIsWorkEnd = end; }
bool CBasicEmitter::GetIsWorkEnd() { return mIsWorkEnd; }
float CBasicEmitter::GetMaxLifeParticle() { return mParticleLiveTime.mValue + mParticleLiveTime.mVariation; }
int CBasicEmitter::ParticlesCount() { return mParticles->Count(); }
void CBasicEmitter::SetGameCore(qivgame::CGameCore* core) {
  mGameCore = core;
  qivgame::CBaseObject::SetGameCore(core);
}
void CBasicEmitter::SetCamera(qivgame::CCamera* camera) { mCamera = camera; }

int CBasicEmitter::GetCalculateMaxCountParticles() {
  const float perTick = static_cast<float>(mParticlesPerTick.mValue + mParticlesPerTick.mVariation);
  const float estimate = perTick * mTicksPerSecond * (mParticleLiveTime.mValue + mParticleLiveTime.mVariation);
  // Beyond the int range the conversion is undefined; such an estimate is refused by the pool anyway.
  if (!(estimate < 2147483000.0f)) return 2147483647;
  return static_cast<int>(estimate) + 2;
}

void CBasicEmitter::ReCalculateNewCountParticles() { SetNewParticlesCount(GetCalculateMaxCountParticles()); }

void CBasicEmitter::SetNewParticlesCount(int count) {
  if (count <= 0 || static_cast<std::size_t>(count) > kMaxPoolSize) {
    QIV_ERROR(L"BasicEmitter->SetNewParticlesCount(), pool size %i is out of range (1 to %i), emitter %s", count,
              static_cast<int>(kMaxPoolSize), mName);
    return;
  }
  ClearParticle();
  mParticles->ResizeCollection(PoolSizeOf(count));
  InitializeParticlesBuffer(kResourceAll);
}

void CBasicEmitter::InitParticleType(ParticleTypes type) {
  mParticleType = type;
  Clear();
  mParticles->UnLoad();
  InitializeParticlesBuffer(kResourceAll);
}
void CBasicEmitter::SetParticleType(ParticleTypes type) { InitParticleType(type); }

void CBasicEmitter::MoveLiveParticles(float x, float y, float z) {
  SyncStreams();
  SParticleStreams& s = mParticles->Streams();
  for (const int32_t slot : mLiveSlots) {
    const auto i = static_cast<std::size_t>(slot);
    if (s.mState[i] != SParticleStreams::kSlotLive) continue;
    s.At(SParticleStreams::kPositionX, i) += x;
    s.At(SParticleStreams::kPositionY, i) += y;
    s.At(SParticleStreams::kPositionZ, i) += z;
  }
  mRecordsCurrent = false;
}

void CBasicEmitter::AddPosition3DParticle(qivmath::Vec3& v) { MoveLiveParticles(v.x, v.y, v.z); }
void CBasicEmitter::AddPositionX3DParticle(float& v) { MoveLiveParticles(v, 0, 0); }
void CBasicEmitter::AddPositionY3DParticle(float& v) { MoveLiveParticles(0, v, 0); }
void CBasicEmitter::AddPositionZ3DParticle(float& v) { MoveLiveParticles(0, 0, v); }

CBasicEmitter* CBasicEmitter::Clone() {
  auto* copy = new CBasicEmitter(mGameCore, mParticles->Count());
  CloneBaseSettings(copy);
  return copy;
}

void CBasicEmitter::CloneBaseSettings(CBasicEmitter* t) {
  if (!t) return;
  t->SetIsWorkEnd(mIsWorkEnd);
  t->mName = mName;
  t->mAuthor = mAuthor;
  t->mDescription = mDescription;
  t->mEmitterPosition = mEmitterPosition;
  t->mPrevPosition = mPrevPosition;
  t->mParticleInertionPercent = mParticleInertionPercent;
  t->mParticleType = mParticleType;
  t->mEnabled = mEnabled;
  t->mParticleLiveTime = mParticleLiveTime;
  t->mOffsetStartPosition = mOffsetStartPosition;
  t->mReleaseOpacityNormal = mReleaseOpacityNormal;
  t->mReleaseOpacityOverlay = mReleaseOpacityOverlay;
  t->mReleaseMaskColor = mReleaseMaskColor;
  t->mSmoothing = mSmoothing;
  t->mReleaseImpulse = mReleaseImpulse;
  t->mReleaseSpeed = mReleaseSpeed;
  t->mReleaseResistance = mReleaseResistance;
  t->mReleaseRotation = mReleaseRotation;
  t->mRotationVector = mRotationVector;
  t->mIsRotationBilateral = mIsRotationBilateral;
  t->mReleaseScale = mReleaseScale;
  t->mEmitStartTime = mEmitStartTime;
  t->mEmitLiveTime = mEmitLiveTime;
  t->mEmitterTime = mEmitterTime;
  t->mSpeedDirection = mSpeedDirection;
  t->mFileName = mFileName;
  t->mModelName = mModelName;
  t->mParticlesPerTick = mParticlesPerTick;
  t->mTicksPerSecond = mTicksPerSecond;
  t->mGameCore = mGameCore;
  t->mOpornPoint = mOpornPoint;
  t->mCadrWidth = mCadrWidth;
  t->mCadrHeight = mCadrHeight;
  t->mTextureCadr = mTextureCadr;
  t->mParticleCadr = mParticleCadr;
  t->mFlipTexture = mFlipTexture;
  t->mTickTime = 0;
  for (CModifier* m : mModifiers->mModifiers) t->mModifiers->Add(m->Clone());
  t->InitializeParticlesBuffer(kResourceAll);
}

// --- keys ---------------------------------------------------------------------------------------------

int CBasicEmitter::LoadContent(TiXmlElement* e, unsigned long flags) {
  using namespace xml;
  KeyText(e, "EmitterName", mName);
  KeyText(e, "Author", mAuthor);
  KeyText(e, "Description", mDescription);
  KeyBool(e, "Enabled", mEnabled);
  if (KeyVec3(e, "EmitterPosition", mEmitterPosition)) mPrevPosition = mEmitterPosition;
  KeyFloat(e, "ParticleInertionPercent", mParticleInertionPercent);
  KeyVec3(e, "OffsetStartPosition", mOffsetStartPosition);
  KeyBool(e, "SpeedDirection", mSpeedDirection);
  std::wstring type;
  if (KeyText(e, "ParticleType", type) && !type.empty()) {
    if (type[0] == L'M') mParticleType = ModelParticleType;
    else if (type[0] == L'T') mParticleType = TextureParticleType;
  }
  KeyBool(e, "Smoothing", mSmoothing);
  if (TiXmlElement* k = FirstChild(e, "ReleaseMaskColor")) {
    KeyColor(k, "Value", mReleaseMaskColor.mValue, true);
    KeyColor(k, "Variation", mReleaseMaskColor.mVariation, true);
  }
  auto valueVariation01 = [&](const char* key, CVariableFloat& out) {
    if (TiXmlElement* k = FirstChild(e, key)) {
      if (AttrFloat(k, "Value", out.mValue)) out.mValue = Clamp01(out.mValue);
      if (AttrFloat(k, "Variation", out.mVariation)) out.mVariation = Clamp01(out.mVariation);
    }
  };
  valueVariation01("ReleaseOpacityNormal", mReleaseOpacityNormal);
  valueVariation01("ReleaseOpacityOverlay", mReleaseOpacityOverlay);
  auto releaseVector = [&](const char* key, CVariableFloat3Extend& out) {
    TiXmlElement* k = FirstChild(e, key);
    if (!k) return;
    if (TiXmlElement* v = FirstChild(k, "Value")) {
      AttrFloat(v, "X", out.mX);
      AttrFloat(v, "Y", out.mY);
      AttrFloat(v, "Z", out.mZ);
      AttrFloat(v, "Len", out.mLen);
      AttrFloat(v, "Angle", out.mAngle);
    }
    if (TiXmlElement* v = FirstChild(k, "Variation")) {
      AttrFloat(v, "Len", out.mVariationLen);
      AttrFloat(v, "Angle", out.mVariationAngle);
    }
  };
  releaseVector("ReleaseImpulse", mReleaseImpulse);
  releaseVector("ReleaseSpeed", mReleaseSpeed);
  auto valueVariation = [&](const char* key, CVariableFloat& out) {
    if (TiXmlElement* k = FirstChild(e, key)) {
      AttrFloat(k, "Value", out.mValue);
      AttrFloat(k, "Variation", out.mVariation);
    }
  };
  valueVariation("ReleaseResistance", mReleaseResistance);
  if (TiXmlElement* k = FirstChild(e, "ReleaseRotation")) {
    AttrFloat(k, "Value", mReleaseRotation.mValue);
    AttrFloat(k, "Variation", mReleaseRotation.mVariation);
    AttrFloat(k, "Steps", mReleaseRotation.mSteps);
  }
  valueVariation("RotationVector", mRotationVector);
  KeyBool(e, "IsRotationBilateral", mIsRotationBilateral);
  if (TiXmlElement* k = FirstChild(e, "ReleaseScale")) {
    if (TiXmlElement* v = FirstChild(k, "Value")) {
      AttrFloat(v, "X", mReleaseScale.mX);
      AttrFloat(v, "Y", mReleaseScale.mY);
      AttrFloat(v, "Z", mReleaseScale.mZ);
    }
    if (TiXmlElement* v = FirstChild(k, "Variation")) {
      AttrFloat(v, "X", mReleaseScale.mVariationX);
      AttrFloat(v, "Y", mReleaseScale.mVariationY);
      AttrFloat(v, "Z", mReleaseScale.mVariationZ);
    }
  }
  KeyText(e, "FileName", mFileName);
  KeyText(e, "ModelName", mModelName);
  valueVariation("ParticleLiveTime", mParticleLiveTime);
  if (TiXmlElement* k = FirstChild(e, "ParticlesPerTick")) {
    AttrInt(k, "Value", mParticlesPerTick.mValue);
    AttrInt(k, "Variation", mParticlesPerTick.mVariation);
  }
  KeyFloat(e, "TicksPerSecond", mTicksPerSecond);
  KeyFloat(e, "EmitStartTime", mEmitStartTime);
  KeyFloat(e, "EmitLiveTime", mEmitLiveTime);
  KeyBool(e, "FlipTexture", mFlipTexture);
  KeyInt(e, "TextureCadr", mTextureCadr);
  if (TiXmlElement* k = FirstChild(e, "ParticleCadr")) {
    AttrInt(k, "Value", mParticleCadr.mValue);
    AttrInt(k, "Variation", mParticleCadr.mVariation);
  }
  if (TiXmlElement* k = FirstChild(e, "OpornPointParticle")) {
    AttrFloat(k, "X", mOpornPoint.mX);
    AttrFloat(k, "Y", mOpornPoint.mY);
  }
  return InitializeParticlesBuffer(flags);
}

// --- resources ----------------------------------------------------------------------------------------

void CBasicEmitter::FillPool() {
  if (mParticleType == ModelParticleType)
    mParticles->FillModelParticles(mParticleModel.get());
  else
    mParticles->FillTextureParticles();
  mLiveParticles.reserve(mParticles->Capacity());
  mLiveSlots.reserve(mParticles->Capacity());
}

int CBasicEmitter::LoadModel(const std::wstring& file, const std::wstring& model, unsigned long flags) {
  if (mParticleModel && mParticleModel->LoadModel(file, model, flags) > 0) return 1;
  mParticleModel.reset();
  QIV_ERROR(L"BasicEmitter->LoadModel(), Error loading File: %s, Model: %s", file, model);
  return 0;
}

int CBasicEmitter::CreateBuffers() {
  IParticleDevice& device = GetParticleDevice(mGameCore);
  const std::size_t n = mParticles->Capacity();
  mQuadDepths.assign(n + 1, 0.0f);
  mQuadDepthsKnown = 0;
  if (n == 0) return 1;  // a pool of none never draws: there is nothing to hold
  const auto quads = static_cast<uint32_t>(n);
  if (device.CreateVertexBuffer(quads * 120, 20, 0, kFvfXyzTex1, kPoolManaged, mVertexBuffer) < 0 ||
      device.CreateVertexBuffer(quads * 24, 4, 0, kFvfDiffuse, kPoolManaged, mColorBuffer) < 0 ||
      device.CreateVertexBuffer(quads * 24, 4, 0, kFvfDiffuse, kPoolManaged, mOverlayColorBuffer) < 0) {
    QIV_ERROR(L"Сreate vertex buffer for particle.");
    ReleaseBuffers();
    return 0;
  }
  void* v = nullptr;
  void* c = nullptr;
  void* o = nullptr;
  const bool locked = device.Lock(mVertexBuffer, &v) >= 0 && device.Lock(mColorBuffer, &c) >= 0 &&
                      device.Lock(mOverlayColorBuffer, &o) >= 0;
  if (!locked) {
    QIV_ERROR(L"Lock vertex buffer particle.");
  } else {
    auto* vertices = static_cast<SParticleVertex*>(v);
    auto* colors = static_cast<uint32_t*>(c);
    auto* overlay = static_cast<uint32_t*>(o);
    for (std::size_t q = 0; q < n; ++q) {
      for (int k = 0; k < kVerticesPerQuad; ++k) {
        const std::size_t i = q * kVerticesPerQuad + static_cast<std::size_t>(k);
        vertices[i] = {0, 0, 0, static_cast<float>(kCorners[k].u), kCorners[k].v};
        colors[i] = kNormalInitColor;
        overlay[i] = kOverlayInitColor;
      }
    }
  }
  if (device.Unlock(mVertexBuffer) < 0 || device.Unlock(mColorBuffer) < 0 || device.Unlock(mOverlayColorBuffer) < 0)
    QIV_ERROR(L"Unlock vertex buffer particle.");
  return 1;
}

void CBasicEmitter::ReleaseBuffers() {
  IParticleDevice& device = GetParticleDevice(mGameCore);
  for (int* b : {&mVertexBuffer, &mColorBuffer, &mOverlayColorBuffer}) {
    if (*b >= 0) device.Release(*b);
    *b = -1;
  }
}

int CBasicEmitter::InitializeParticlesBuffer(unsigned long flags) {
  if (mFileName.empty())
    QIV_ERROR(L"BasicEmitter->InitializeParticlesBuffer(), File name or model name is not correct! %s, Model: %s",
              mFileName, mModelName);
  Clear();
  mParticles->UnLoad();
  if (flags & kResourceParticles) mParticles->Load();
  IParticleDevice& device = GetParticleDevice(mGameCore);

  if (mParticleType == ModelParticleType) {
    mParticleModel = device.CreateModel();
    if (!LoadModel(mFileName, mModelName, flags))
      QIV_ERROR(L"BasicEmitter->InitializeParticlesBuffer(), Error loading file: %s, Model: %s", mFileName, mModelName);
    if (flags & kResourceParticles) FillPool();
    return 1;
  }

  if (mTexture >= 0) {
    device.ReleaseTexture(mTexture);
    mTexture = -1;
  }
  if (device.LoadTexture(mFileName, mTexture) < 0) {
    mTexture = -1;
    QIV_ERROR(L"No find texture for PointsSystem");
    return 0;
  }
  SetTextureCadr(mTextureCadr);
  mDeclarationID = device.GetDeclarationID(L"XYZTex1_Diffuse");
  if (mDeclarationID == -1) {
    QIV_ERROR(L"No find declaration XYZDiffuseTex1");
    return 0;
  }
  mRenderSetingID = device.GetRenderSetingID(L"MT_PARTICLE");
  if (mRenderSetingID == -1) {
    QIV_ERROR(L"No find render seting MT_PARTICLE");
    return 0;
  }
  mRenderSetingOverlayID = device.GetRenderSetingID(L"MT_PARTICLE_OVERLAY");
  if (mRenderSetingOverlayID == -1) {
    QIV_ERROR(L"No find render seting MT_PARTICLE_OVERLAY");
    return 0;
  }
  if (!(flags & kResourceParticles)) return 1;
  FillPool();
  ReleaseBuffers();
  return CreateBuffers();
}

qivgame::HRESULT CBasicEmitter::UnLoad(qivgame::DWORD flags) {
  if (flags & (kResourceParticles | kResourceTexture)) Clear();
  if (flags & kResourceParticles) mParticles->UnLoad();
  if (mParticleType == ModelParticleType) {
    if (mParticleModel) mParticleModel->UnLoad(flags);
  } else {
    IParticleDevice& device = GetParticleDevice(mGameCore);
    if ((flags & kResourceTexture) && mTexture >= 0) device.UnLoadTexture(mTexture);
    if (flags & kResourceParticles) ReleaseBuffers();
  }
  return 1;
}

qivgame::HRESULT CBasicEmitter::Load(qivgame::DWORD flags) {
  if (flags & kResourceParticles) mParticles->Load();
  if (mParticleType == ModelParticleType) {
    if (mParticleModel) mParticleModel->Load(flags);
    if (flags & kResourceParticles) FillPool();
    return 1;
  }
  if (flags & kResourceParticles) FillPool();
  if (flags & kResourceTexture) {
    if (mTexture >= 0) GetParticleDevice(mGameCore).ReLoadTexture(mTexture);
    SetTextureCadr(mTextureCadr);
  }
  if (!(flags & kResourceParticles)) return 1;
  if (mVertexBuffer < 0) return CreateBuffers();
  return 1;
}

void CBasicEmitter::SetTextureCadr(int count) {
  mTextureCadr = count > 0 ? count : 1;
  IParticleDevice& device = GetParticleDevice(mGameCore);
  mCadrWidth = static_cast<float>(mTexture >= 0 ? device.TextureWidth(mTexture) : 0);
  mCadrHeight = static_cast<float>(mTexture >= 0 ? device.TextureHeight(mTexture) : 0);
  if (mTextureCadr >= 2) mCadrWidth /= static_cast<float>(mTextureCadr);
  UpdateModifierTextureCadr();
}

void CBasicEmitter::UpdateModifierTextureCadr() { mModifiers->UpdateModifierTextureCadr(mTextureCadr); }

// --- drawing ------------------------------------------------------------------------------------------

void CBasicEmitter::setNewPos(CParticle* particle, int& quadIndex, float& depth) {
  if (!particle || quadIndex < 0 || static_cast<std::size_t>(quadIndex) >= mParticles->Capacity()) return;
  WriteQuad(*particle, static_cast<std::size_t>(quadIndex), depth);
  depth += 0.01f;
  ++quadIndex;
}

void CBasicEmitter::WriteQuad(const CParticle& p, std::size_t quad, float depth) {
  PutQuad(QuadSetupOf(*this, mLockedVertices, mLockedColors, mLockedOverlay), p, quad, depth);
}

const float* CBasicEmitter::QuadDepths(float start, std::size_t quads) {
  // The table holds mQuadDepthsKnown depths from its first; another start begins it again. It is made for the
  // capacity with the buffers; a pool that grew without them makes it larger once. It always has room for the
  // capacity's depths, which the wide writers may read past the frame's last quad.
  const std::size_t size = std::max(quads, mParticles->Capacity()) + 1;
  if (mQuadDepths.size() < size) mQuadDepths.resize(size);
  if (mQuadDepthsKnown == 0 || std::memcmp(&mQuadDepths[0], &start, sizeof start) != 0) {
    mQuadDepths[0] = start;
    mQuadDepthsKnown = 1;
  }
  for (; mQuadDepthsKnown <= quads; ++mQuadDepthsKnown)
    mQuadDepths[mQuadDepthsKnown] = mQuadDepths[mQuadDepthsKnown - 1] + 0.01f;
  return mQuadDepths.data();
}

void CBasicEmitter::WriteOverlayColors(uint32_t* overlay) {
  const SParticleStreams& s = mParticles->Streams();
  const std::size_t capacity = mParticles->Capacity();
  std::size_t quad = 0;
  for (const int32_t slot : mLiveSlots) {
    if (quad == capacity) break;
    if (s.mState[slot] != SParticleStreams::kSlotLive) continue;
    const uint32_t color = OverlayColorOf(s.At(SParticleStreams::kOpacityOverlay, static_cast<std::size_t>(slot)));
    std::fill_n(overlay + quad * kVerticesPerQuad, kVerticesPerQuad, color);
    ++quad;
  }
}

bool CBasicEmitter::AnyLiveOpacityAbove(SParticleStreams::EField opacity, float limit) {
  SyncStreams();
  const SParticleStreams& s = mParticles->Streams();
  for (const int32_t slot : mLiveSlots)
    if (s.At(opacity, static_cast<std::size_t>(slot)) > limit) return true;
  return false;
}

bool CBasicEmitter::NeedOpacityNormalToRender() { return AnyLiveOpacityAbove(SParticleStreams::kOpacityNormal, 0.01f); }
bool CBasicEmitter::NeedOpacityOverlayToRender() {
  return AnyLiveOpacityAbove(SParticleStreams::kOpacityOverlay, 0.01f);
}

qivgame::HRESULT CBasicEmitter::Render() {
  if (mParticleType == ModelParticleType) {
    SyncStreams();
    SyncRecords();
    for (CParticle* p : mLiveParticles)
      if (p->mIsLive) p->Render();
    return 0;
  }
  const bool normal = NeedOpacityNormalToRender();
  const bool overlay = NeedOpacityOverlayToRender();
  if (!normal && !overlay) return 0;
  IParticleDevice& device = GetParticleDevice(mGameCore);
  if (overlay && !mOverlayDrawn) {  // the opacities changed after a frame that may have left the colours out
    void* data = nullptr;
    if (mOverlayColorBuffer >= 0 && device.Lock(mOverlayColorBuffer, &data) >= 0) {
      WriteOverlayColors(static_cast<uint32_t*>(data));
      device.Unlock(mOverlayColorBuffer);
      mOverlayDrawn = true;
    }
  }
  const int live = static_cast<int>(mLiveSlots.size());
  device.BindDeclaration(mDeclarationID);
  device.BindRenderSeting(mRenderSetingID, 1, 0, 1);
  device.SetVertexBuffer(0, mVertexBuffer, 0);
  device.SetVertexBuffer(1, mColorBuffer, 0);
  device.SetRenderState(kRenderStateSpecular, 0);
  device.BindTexture(0, mTexture);
  if (normal && device.DrawPrimitive(kPrimitiveTriangleList, 0, 2 * live) < 0) QIV_ERROR(L"Render particle error...");
  if (overlay) {
    const qivmath::Mat4 saved = device.GetTransform(kTransformWorld);
    qivmath::Mat4 lifted = saved;
    lifted.m[3][1] += static_cast<float>(live + 1) * 0.01f;
    device.SetTransform(kTransformWorld, lifted);
    device.BindDeclaration(mDeclarationID);
    device.BindRenderSeting(mRenderSetingOverlayID, 1, 0, 1);
    device.SetVertexBuffer(1, mOverlayColorBuffer, 0);
    if (device.DrawPrimitive(kPrimitiveTriangleList, 0, 2 * live) < 0) QIV_ERROR(L"Render particle error...");
    device.SetTransform(kTransformWorld, saved);
  }
  return 0;
}

}  // namespace Flickerix
