// The emitter's frame walk against its particle-by-particle definition: every surviving particle is reset, run
// through the modifiers and stepped exactly as one step of its own would do, the dying leave the list in place,
// and the streams hold each live particle's quad as the plain corner formula gives it, bit for bit - with the
// frame's passes four lanes wide and, where the processor has them, eight (AVX2) and sixteen (AVX-512).
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FlickerixTestUtil.h"

using namespace Flickerix;

namespace {

uint32_t Byte(float x) {
  if (x >= 1) return 255;
  if (x <= 0) return 0;
  return static_cast<uint32_t>(x * 255 + 0.5f);
}

// One quad by the drawing rules: axes, frame, pivot, depth, and the two colours.
void ExpectedQuad(const CBasicEmitter& e, const CParticle& p, float depth, SParticleVertex* v, uint32_t* color,
                  uint32_t* overlay) {
  const float halfW = e.mCadrWidth * 0.5f * p.mScale.x, halfH = e.mCadrHeight * 0.5f * p.mScale.z;
  qivmath::Vec3 u{1, 0, 0}, w{-0.0f, 0, 1};
  if (e.mSpeedDirection) {
    u = p.mDirection;
    const float len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (len > 0) u = u / len;
    w = {-u.z, 0, u.x};
  } else if (p.mRotation != 0) {
    u = {std::cos(p.mRotation), 0, std::sin(p.mRotation)};
    w = {-u.z, 0, u.x};
  }
  const int n = e.mTextureCadr, c = p.mCadr + p.mCadrOffset;
  float u0 = 0, u1 = 1;
  if (n > 1) {
    const float nf = static_cast<float>(n);
    if (c < 0) u1 = 1 / nf;
    else if (c >= n) u0 = static_cast<float>(n - 1) / nf;
    else u0 = static_cast<float>(c) / nf, u1 = static_cast<float>(c + 1) / nf;
  }
  if (e.mFlipTexture) std::swap(u0, u1);
  const float side[6][2] = {{+1, +1}, {+1, -1}, {-1, -1}, {-1, -1}, {-1, +1}, {+1, +1}};
  const float vs[6] = {0, 1, 1, 1, 0, 0};
  for (int k = 0; k < 6; ++k) {
    const float wo = side[k][0] * halfW - e.mOpornPoint.mX, ho = side[k][1] * halfH - e.mOpornPoint.mY;
    const float y = p.mPosition.y + depth;
    v[k] = {p.mPosition.x + wo * w.x + ho * u.x, y + wo * w.y + ho * u.y, p.mPosition.z + wo * w.z + ho * u.z,
            side[k][0] > 0 ? u0 : u1, vs[k]};
    color[k] = Byte(p.mOpacityNormal) << 24 | Byte(p.mColor.mRed) << 16 | Byte(p.mColor.mGreen) << 8 |
               Byte(p.mColor.mBlue);
    overlay[k] = Byte(p.mOpacityOverlay) << 24 | 0x00FFFFFFu;
  }
}

bool SameBits(const CParticle& a, const CParticle& b) {
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return a.mIndex == b.mIndex && same(a.mColor, b.mColor) && same(a.mPosition, b.mPosition) &&
         same(a.mScale, b.mScale) && same(a.mBaseScale, b.mBaseScale) && same(a.mImpulse, b.mImpulse) &&
         same(a.mSpeed, b.mSpeed) && same(a.mDirection, b.mDirection) &&
         same(a.mResistanceForce, b.mResistanceForce) && same(a.mOpacityNormal, b.mOpacityNormal) &&
         same(a.mOpacityOverlay, b.mOpacityOverlay) && same(a.mRotation, b.mRotation) &&
         same(a.mRotationRate, b.mRotationRate) && same(a.mResistance, b.mResistance) && same(a.mAge, b.mAge) &&
         same(a.mLifeTime, b.mLifeTime) && a.mIsLive == b.mIsLive && a.mCadr == b.mCadr &&
         a.mCadrOffset == b.mCadrOffset;
}

// kMix: every class and one of the game's own; kClasses: every class only; kOwnScale: one of the game's own
// that changes the scale.
enum EMods { kNoMods, kGravity, kMix, kClasses, kOwnScale };

// A modifier of the game's own, without a step over the streams: it runs on the particle records.
class CTiltModifier : public CModifier {
public:
  void Process(float dt, CParticle* p) override {
    float t, len;
    if (Begin(dt, t, len, p)) p->mRotation += 0.5f * p->mSpeed.x * dt;
  }
  CModifier* Clone() override { return new CTiltModifier(*this); }
};

// ... and one that widens the particles as they age.
class CWidenModifier : public CModifier {
public:
  void Process(float dt, CParticle* p) override {
    float t, len;
    if (Begin(dt, t, len, p)) p->mScale.x *= 1 + p->mAge;
  }
  CModifier* Clone() override { return new CWidenModifier(*this); }
};

// Every modifier class (some with time windows, one switched off) and, among them, one of the game's own
// without a step over the streams.
void AddMix(ModifierCollection& m, bool ownClass) {
  auto* opacity = new COpacityModifier;
  opacity->mInitialOpacityOverlay = 0.2f;
  opacity->mUltimateOpacityOverlay = 0.9f;
  m.Add(opacity);
  auto* scale = new CScaleModifier;
  scale->mStartTime = 0.1f;
  scale->mEndTime = 0.5f;
  m.Add(scale);
  m.Add(new CRotationModifier);
  m.Add(new CDampingModifier);
  auto* color = new CColorModifier;
  color->mStartTime = 0.2f;
  m.Add(color);
  auto* gravity = new CLinearGravityModifier;
  gravity->mEndTime = 0.3f;
  m.Add(gravity);
  auto* off = new CColorModifier;
  off->mEnabled = false;
  m.Add(off);
  m.Add(new CSpeedClampModifier);
  auto* zeroWindow = new CScaleModifier;  // a window of no length counts as complete
  zeroWindow->mStartTime = 0.4f;
  zeroWindow->mEndTime = 0.4f;
  m.Add(zeroWindow);
  m.Add(new CColorInterpolatorModifier);
  m.Add(new CColorMergeModifier);
  m.Add(new COpacityOscillatorModifier);
  auto* interpolator = new COpacityInterpolatorModifier;
  interpolator->mMiddlePositionOverlay = 0.3f;
  interpolator->mFinalOpacityOverlay = 0.5f;
  m.Add(interpolator);
  m.Add(new CScaleInterpolatorModifier);
  m.Add(new CScaleMergeModifier);
  m.Add(new CTrajectoryRotationModifier);
  m.Add(new CRotationRateModifier);
  m.Add(new CRadialForceModifier);
  m.Add(new CRadialGravityModifier);
  m.Add(new CRectangleForceModifier);
  if (ownClass) m.Add(new CTiltModifier);
  m.Add(new CColorSplineModifier);
  m.Add(new COpacitySplineModifier);
  m.Add(new CScaleFullSplineModifier);
  m.Add(new CScaleSeparateSplineModifier);
  m.Add(new CScaleOscillatorModifier);
  m.Add(new CSingleForceModifier);
  auto* frames = new CCadrAnimModifier;
  frames->mDeltaTimeCadr = 0.05f;
  frames->mBLoop = true;
  m.Add(frames);
  auto* backwards = new CCadrAnimModifier;
  backwards->mDeltaTimeCadr = 0.12f;
  backwards->mBReverse = true;
  m.Add(backwards);
}

struct SCase {
  bool speedDirection, flip;
  EMods mods;
  int frames;
  int pool = 300, perTick = 8;
  // Without: the release constants (scale, impulse, opacities, rotation rate, drag) take no variation for the
  // first 60 frames, so every particle shares them, and then vary.
  bool varied = true;
};

// Whether the streams hold the look (scale) and the constants once for all particles, as the case expects.
void ExpectSharedParts(CBasicEmitter& e, const SCase& cs, int frame) {
  const SParticleStreams& s = e.Pool().Streams();
  const bool uniform = !cs.varied && frame < 60;
  const bool scaled = cs.mods == kMix || cs.mods == kClasses || cs.mods == kOwnScale;
  EXPECT_EQ(s.Shared(SParticleStreams::kConstants), uniform) << frame;
  EXPECT_EQ(s.Shared(SParticleStreams::kLook), uniform && !scaled) << frame;
}

}  // namespace

TEST(UpdateWalk, MatchesTheParticleByParticleDefinitionBitForBit) {
  fxtest::UseGameFolder();
  const SCase cases[] = {{false, false, kNoMods, 8}, {true, true, kNoMods, 8}, {false, true, kGravity, 8},
                         {false, false, kNoMods, 100}, {true, false, kGravity, 1}, {false, false, kMix, 8},
                         {true, true, kMix, 3}, {false, true, kClasses, 8},
                         {false, false, kGravity, 8, 9000, 400}, {false, false, kNoMods, 8, 300, 8, false},
                         {true, false, kMix, 8, 300, 8, false}, {false, false, kOwnScale, 8, 300, 8, false},
                         {false, false, kGravity, 8, 9000, 400, false}};
  int framesWithOverlay = 0, framesWithout = 0;
  for (const int lanes : {16, 8, 4})
  for (const SCase& cs : cases) {
    UseStreamsLanes(lanes);
    SCOPED_TRACE(testing::Message() << "lanes " << lanes << " mods " << cs.mods << " frames " << cs.frames << " pool "
                                      << cs.pool << " varied " << cs.varied);
    SeedRandom(77);
    auto e = fxtest::TextureEmitter(cs.pool, fxtest::kStrip);
    e->mTextureCadr = cs.frames;
    e->SetTextureCadr(cs.frames);
    e->mSpeedDirection = cs.speedDirection;
    e->mFlipTexture = cs.flip;
    e->mOpornPoint = {2.5f, -1.5f};
    e->mParticleLiveTime = {0.6f, 0.4f};
    e->mParticlesPerTick = {cs.perTick, 3};
    e->mTicksPerSecond = 30;
    e->mReleaseSpeed = {10, 0, 10, 60, 0.3f, 20, 3.14f};
    auto vary = [&](bool on) {
      const float k = on ? 1.0f : 0.0f;
      e->mReleaseImpulse = {3 * k, 0, 3 * k, 20, 0.5f, 5 * k, k};
      e->mReleaseResistance = {0.01f, 0.01f * k};
      e->mRotationVector = {0, 3 * k};  // some particles keep rotation 0, most turn
      e->mReleaseScale = {1, 1, 1, 0.5f * k, 0, 0.25f * k};
      e->mReleaseOpacityNormal = {0.9f, 0.3f * k};
      e->mReleaseOpacityOverlay = {0.005f, 0.02f * k};  // unvaried, the overlay is not drawn
    };
    vary(cs.varied);
    e->mReleaseMaskColor = {{0.5f, 0.7f, 0.9f}, {0.6f, 0.6f, 0.6f}};
    e->mParticleCadr = {-2, 12};
    e->mEffectAlpha = 1.2f;
    if (cs.mods == kGravity) e->Modifiers().Add(new CLinearGravityModifier);
    if (cs.mods == kMix || cs.mods == kClasses) {
      AddMix(e->Modifiers(), cs.mods == kMix);
      e->UpdateModifierTextureCadr();
    }
    if (cs.mods == kOwnScale) e->Modifiers().Add(new CWidenModifier);
    const float dt = 1.0f / 30;
    // Long enough for the emitter to run out of fresh slots and close the gaps of the dead several times.
    for (int frame = 0; frame < 120; ++frame) {
      if (frame == 60) vary(true);
      // What one-by-one steps of the current particles give: the reset, each modifier's Process, the step.
      std::vector<CParticleTexture> expected;
      for (CParticle* p : e->LiveParticles()) {
        CParticleTexture q;
        static_cast<CParticle&>(q) = *p;
        if (q.mLifeTime <= q.mAge + dt) continue;
        e->InitParticlePreUpdate(&q);
        e->Modifiers().RunProcessors(dt, &q);
        q.Update(dt, 0);
        expected.push_back(q);
      }
      fxtest::Frame(*e, dt, dt * static_cast<float>(frame));
      if (frame > 0 && frame % 20 == 0) ExpectSharedParts(*e, cs, frame);
      const auto& live = e->LiveParticles();
      ASSERT_LE(expected.size(), live.size());
      for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_TRUE(SameBits(expected[i], *live[i])) << i;

      const auto* vertices = fxtest::Device().BufferData(e->VertexBuffer());
      const auto* colors = fxtest::Device().BufferData(e->ColorBuffer());
      const auto* overlays = fxtest::Device().BufferData(e->OverlayColorBuffer());
      ASSERT_TRUE(vertices && colors && overlays);
      // The overlay colours need to be there only when the overlay is drawn.
      const bool overlay = e->NeedOpacityOverlayToRender();
      ++(overlay ? framesWithOverlay : framesWithout);
      float d = 0;  // Frame starts the depth offset at 0
      for (std::size_t i = 0; i < live.size(); ++i) {
        SParticleVertex v[6];
        uint32_t c[6], o[6];
        ExpectedQuad(*e, *live[i], d, v, c, o);
        ASSERT_EQ(std::memcmp(v, vertices->data() + i * sizeof v, sizeof v), 0) << "quad " << i;
        ASSERT_EQ(std::memcmp(c, colors->data() + i * sizeof c, sizeof c), 0) << "colour " << i;
        if (overlay) {
          ASSERT_EQ(std::memcmp(o, overlays->data() + i * sizeof o, sizeof o), 0) << "overlay " << i;
        }
        d += 0.01f;
      }
    }
  }
  UseStreamsLanes(16);
  EXPECT_GT(framesWithOverlay, 0);
  EXPECT_GT(framesWithout, 0);
}

// A frame without a drawn overlay leaves its colours out; an opacity raised after it still draws the right ones.
TEST(UpdateWalk, AnOverlayRaisedAfterAFrameWithoutOneIsDrawnWithItsColours) {
  fxtest::UseGameFolder();
  for (const int lanes : {16, 8, 4}) {
    UseStreamsLanes(lanes);
    SCOPED_TRACE(testing::Message() << "lanes " << lanes);
    auto e = fxtest::TextureEmitter(64, fxtest::kStrip);
    e->mParticleLiveTime = {5, 0};
    e->mParticlesPerTick = {8, 0};
    e->mTicksPerSecond = 30;
    e->mReleaseOpacityOverlay = {0, 0};
    for (int frame = 0; frame < 4; ++frame) fxtest::Frame(*e, 1.0f / 30, static_cast<float>(frame) / 30);
    ASSERT_FALSE(e->NeedOpacityOverlayToRender());
    const auto& live = e->LiveParticles();
    ASSERT_GE(live.size(), 3u);
    live[2]->mOpacityOverlay = 0.5f;
    fxtest::Device().ClearRecords();
    e->Render();
    EXPECT_EQ(fxtest::Device().DrawCallCount(), 2);  // the normal quads and the overlay
    const auto* overlays = fxtest::Device().BufferData(e->OverlayColorBuffer());
    ASSERT_TRUE(overlays);
    uint32_t o[6 * 3];
    std::memcpy(o, overlays->data(), sizeof o);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(o[k], 0x00FFFFFFu);
      EXPECT_EQ(o[12 + k], 0x80FFFFFFu);  // 0.5 of 255, rounded
    }
  }
  UseStreamsLanes(16);
}

// The frame's step over the streams against the particle's own step for the values where lanes could
// differ from it: drag of either sign of zero, unit, infinite and NaN speeds, particles that die this frame,
// a particle in the list that is not live (left alone), at every lane width, with and without modifiers.
TEST(UpdateWalk, StreamsStepEqualsTheParticleStepForEdgeValues) {
  fxtest::UseGameFolder();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float speeds[][3] = {{0, 0, 0}, {0.6f, 0, 0.8f}, {3, 0, 4}, {inf, 0, 1}, {nan, 0, 0}, {-0.0f, 0, -0.0f}};
  const float resistances[] = {0.0f, -0.0f, 0.1f, -2.0f, inf};
  for (const int lanes : {16, 8, 4})
  for (const bool modifiers : {false, true}) {
    UseStreamsLanes(lanes);
    auto e = fxtest::TextureEmitter(64);
    if (modifiers) {
      e->Modifiers().Add(new CDampingModifier);
      e->Modifiers().Add(new COpacityModifier);
    }
    e->mIsWorkEnd = true;  // no emission: only the particles placed here
    std::size_t n = 0;
    for (float r : resistances)
      for (const auto& v : speeds) {
        CParticle* p = e->Pool().PopFreeParticle();
        ASSERT_NE(p, nullptr);
        e->ReleaseParticle(p, 0);
        auto& q = *e->LiveParticles().back();
        q.mSpeed = {v[0], v[1], v[2]};
        q.mResistance = r;
        q.mImpulse = {1, 2, -3};
        q.mRotationRate = 2;
        q.mLifeTime = n % 7 == 3 ? 0.05f : 5.0f;  // some die in this frame
        ++n;
      }
    e->LiveParticles()[5]->mIsLive = false;
    std::vector<CParticleTexture> expected;
    for (CParticle* p : e->LiveParticles()) {
      CParticleTexture q;
      static_cast<CParticle&>(q) = *p;
      if (q.mIsLive) {
        if (q.mLifeTime <= q.mAge + 0.1f) continue;
        e->InitParticlePreUpdate(&q);
        e->Modifiers().RunProcessors(0.1f, &q);
        q.Update(0.1f, 0);
      }
      expected.push_back(q);
    }
    fxtest::Frame(*e, 0.1f, 0);
    const auto& live = e->LiveParticles();
    ASSERT_EQ(live.size(), expected.size());
    for (std::size_t i = 0; i < live.size(); ++i)
      EXPECT_TRUE(SameBits(expected[i], *live[i])) << lanes << modifiers << " " << i;
  }
  UseStreamsLanes(16);
}

// The drag of a step, against its plain formula (the length is taken only with drag, and counts as 1 without),
// for the values where a shortcut could differ: no drag of either sign, a unit speed, infinite and NaN speeds.
TEST(UpdateWalk, StepDragEqualsItsFormulaForEdgeValues) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float speeds[][3] = {{0, 0, 0}, {0.6f, 0, 0.8f}, {3, 0, 4}, {inf, 0, 1}, {nan, 0, 0}, {-0.0f, 0, -0.0f}};
  for (float resistance : {0.0f, -0.0f, 0.1f, -2.0f, inf}) {
    for (const auto& s : speeds) {
      CParticleTexture p;
      p.mSpeed = {s[0], s[1], s[2]};
      p.mResistance = resistance;
      const float sq = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
      const float len = (resistance == 0 || sq == 1.0f) ? 1.0f : std::sqrt(sq);
      const float k = -resistance * len;
      const qivmath::Vec3 force{k * s[0], k * s[1], k * s[2]};
      p.Update(0.1f, 0);
      EXPECT_EQ(std::memcmp(&force, &p.mResistanceForce, sizeof force), 0) << resistance << " " << s[0];
    }
  }
}
