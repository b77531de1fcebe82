/*
 * Checks emitters on their own, without an effect: when particles are released and with what
 * motion, how the pool bounds them, what is written to the vertex and colour buffers, and what is
 * drawn. Tests configure an emitter, step it with Frame or Update, and then read its live
 * particles or the recording device. Line, spline and model emitters are set up by hand and need
 * InitializeParticlesBuffer before their first frame. The last tests compare the two ways of
 * walking the particles and check that pool indices stay consistent.
 */
#include <cstring>
#include <set>

#include "FlickerixTestUtil.h"

using namespace Flickerix;
using fxtest::Frame;
using fxtest::TextureEmitter;

class Emitter : public ::testing::Test {
protected:
  void SetUp() override {
    fxtest::UseGameFolder();
    // Release values are random; the fixed seed makes each test repeat exactly.
    SeedRandom(1234);
  }
};

TEST_F(Emitter, TicksCarryTheirAgeWithinTheFrame) {
  auto e = TextureEmitter(100);
  e->mParticleLiveTime = {10, 0};
  Frame(*e, 0.12f, 0);  // ticks at 0, 0.05 and 0.1 s into the frame
  ASSERT_EQ(e->LiveCount(), 3u);
  // A particle's age is what remained of the frame at its tick: 0.12 - 0 = 0.12, 0.12 - 0.05 =
  // 0.07 and 0.12 - 0.1 = 0.02.
  EXPECT_NEAR(e->LiveParticles()[0]->mAge, 0.12f, 1e-6);
  EXPECT_NEAR(e->LiveParticles()[1]->mAge, 0.07f, 1e-6);
  EXPECT_NEAR(e->LiveParticles()[2]->mAge, 0.02f, 1e-6);
  // The last tick was 0.02 s before the frame's end, so at 0.05 s apart the next comes 0.03 s into
  // this one, and only that one fits.
  Frame(*e, 0.05f, 0.17f);
  EXPECT_EQ(e->LiveCount(), 4u);
}

TEST_F(Emitter, ReleasesValuePlusVariationPerTick) {
  auto e = TextureEmitter(1000);
  e->mParticlesPerTick = {5, 2};
  std::set<std::size_t> counts;
  // Each frame holds one tick, and 300 of them are enough for both ends of the range to turn up.
  for (int i = 0; i < 300; ++i) {
    const std::size_t before = e->LiveCount();
    Frame(*e, 0.05f, 0.05f * static_cast<float>(i));
    counts.insert(e->LiveCount() - before);
    // Emptying the pool each time keeps it from limiting the release: 300 ticks of up to 6 could
    // ask for 1800 particles, and there is room for 1000.
    e->ClearParticle();
  }
  EXPECT_EQ(*counts.begin(), 3u);
  // Value 5 with variation 2 gives whole counts from 3 to 6; 7 does not occur.
  EXPECT_EQ(*counts.rbegin(), 6u);
}

TEST_F(Emitter, AFullPoolLimitsTheRelease) {
  auto e = TextureEmitter(10);
  e->mParticlesPerTick = {4, 0};
  // Twenty ticks ask for 80 particles in all, far more than the 10 the pool has.
  for (int i = 0; i < 20; ++i) Frame(*e, 0.05f, 0.05f * static_cast<float>(i));
  EXPECT_EQ(e->LiveCount(), 10u);
  EXPECT_EQ(e->Pool().FreeCount(), 0u);
}

TEST_F(Emitter, ARateOfZeroOrLessReleasesNothingAndReturns) {
  for (float rate : {0.0f, -5.0f}) {
    auto e = TextureEmitter(10);
    e->mTicksPerSecond = rate;
    Frame(*e, 0.05f, 0);
    Frame(*e, 0.05f, 0.05f);
    EXPECT_EQ(e->LiveCount(), 0u);
    // The tick clock stays at zero, so no backlog of ticks builds up while the rate is off.
    EXPECT_EQ(e->mTickTime, 0);
  }
  auto fine = TextureEmitter(10);
  fine->mTicksPerSecond = 1e12f;  // an interval below the clock's precision must not hang the frame
  Frame(*fine, 0.05f, 0);
  EXPECT_LE(fine->LiveCount(), 10u);
}

TEST_F(Emitter, ReleaseSpeedFollowsLengthAndAngle) {
  auto e = TextureEmitter(10);
  e->mReleaseSpeed.mLen = 100;
  Frame(*e, 0.01f, 0);
  // At angle 0 the release speed points along +Z.
  EXPECT_NEAR(e->LiveParticles()[0]->mSpeed.z, 100, 1e-4);
  EXPECT_NEAR(e->LiveParticles()[0]->mSpeed.x, 0, 1e-4);
  // Start(1) also drops the old particle, so index 0 below is one released with the new angle.
  e->Start(1);
  // A quarter turn, which swings the speed from +Z to +X.
  e->mReleaseSpeed.mAngle = 1.5708f;
  Frame(*e, 0.01f, 0);
  EXPECT_NEAR(e->LiveParticles()[0]->mSpeed.x, 100, 1e-3);
}

TEST_F(Emitter, ParticlesKeepAYScaleOfOne) {
  auto e = TextureEmitter(10);
  e->mReleaseScale = {2, 3, 4, 0, 0, 0};
  Frame(*e, 0.01f, 0);
  // The Y value of 3 is replaced by 1, while X and Z are taken as set.
  EXPECT_EQ(e->LiveParticles()[0]->mBaseScale, (qivmath::Vec3{2, 1, 4}));
}

TEST_F(Emitter, MovingEmitterLendsItsVelocity) {
  auto e = TextureEmitter(100);
  e->mParticleInertionPercent = 50;
  e->Start(0);
  float x = 0;
  for (int i = 0; i < 30; ++i) {  // the effect moves at 200 units per second along X
    // 4 units per frame of 0.02 s make the 200 units per second the emitter has to measure from
    // its positions.
    x += 200 * 0.02f;
    e->SetPosition3D({x, 0, 0});
    Frame(*e, 0.02f, 0.02f * static_cast<float>(i));
  }
  EXPECT_NEAR(e->mEmitterSpeed.x, 200, 1);
  // The newest particle takes 50 percent of the emitter's 200.
  EXPECT_NEAR(e->LiveParticles().back()->mSpeed.x, 100, 1);
}

TEST_F(Emitter, ZeroLifeDiesInItsFirstFrame) {
  auto e = TextureEmitter(10);
  e->mParticleLiveTime = {0, 0};
  // With a modifier present the emitter takes its staged walk, so that path meets a life of zero
  // too.
  e->Modifiers().Add(new CColorModifier);
  Frame(*e, 0.05f, 0);
  EXPECT_EQ(e->LiveCount(), 0u);
  // The slot of the dead particle is back in the pool within the same frame.
  EXPECT_EQ(e->Pool().FreeCount(), 10u);
}

TEST_F(Emitter, StopEndsEmissionAndMayClear) {
  auto e = TextureEmitter(10);
  Frame(*e, 0.05f, 0);
  // Stop(0) only ends emission: the particle stays, and the next frame adds none. Stop(1) removes
  // it as well, and Start(0) lets the emitter release again.
  e->Stop(0);
  EXPECT_TRUE(e->GetIsWorkEnd());
  EXPECT_EQ(e->LiveCount(), 1u);
  Frame(*e, 0.05f, 0.05f);
  EXPECT_EQ(e->LiveCount(), 1u);
  e->Stop(1);
  EXPECT_EQ(e->LiveCount(), 0u);
  e->Start(0);
  Frame(*e, 0.05f, 0);
  EXPECT_EQ(e->LiveCount(), 1u);
}

TEST_F(Emitter, WritesColourBytesAndFrameCoordinates) {
  auto e = TextureEmitter(4, fxtest::kStrip);
  ASSERT_EQ(e->mTextureCadr, 1);
  // Splits the strip into 8 frames side by side, each 16 by 16.
  e->SetTextureCadr(8);
  EXPECT_FLOAT_EQ(e->mCadrWidth, 16);
  EXPECT_FLOAT_EQ(e->mCadrHeight, 16);
  // Frame 3 of 8 spans u from 3/8 = 0.375 to 4/8 = 0.5, as the vertices below show.
  e->mParticleCadr = {3, 0};
  e->mReleaseOpacityNormal = {1.2f, 0};
  e->mReleaseMaskColor = {{0.5f, 0, 2}, {0, 0, 0}};
  Frame(*e, 0.01f, 0);
  const auto* colors = fxtest::Device().BufferData(e->ColorBuffer());
  const auto* vertices = fxtest::Device().BufferData(e->VertexBuffer());
  ASSERT_TRUE(colors && vertices);
  uint32_t c0;
  std::memcpy(&c0, colors->data(), 4);
  // Read as alpha, red, green, blue: opacity 1.2 is limited to FF, 0.5 becomes 80, 0 stays 00 and
  // 2 is limited to FF.
  EXPECT_EQ(c0, 0xFF8000FFu);
  // A quad takes six vertices, and the first particle's quad is at the start of the buffer.
  SParticleVertex v[6];
  std::memcpy(v, vertices->data(), sizeof v);
  EXPECT_FLOAT_EQ(v[0].u, 0.375f);
  EXPECT_FLOAT_EQ(v[2].u, 0.5f);
  EXPECT_FLOAT_EQ(v[0].v, 0);
  EXPECT_FLOAT_EQ(v[1].v, 1);
  // At rotation 0 the frame's width lies along Z and its height along X.
  EXPECT_NEAR(v[0].z - v[2].z, 16, 1e-4);
  EXPECT_NEAR(v[0].x - v[1].x, 16, 1e-4);
}

TEST_F(Emitter, QuadGuardStopsAtTheCapacity) {
  auto e = TextureEmitter(2);
  CParticleTexture p;
  // Quads count from 0, so 2 is already past a pool of two: nothing may be written, and quad and
  // depth stay as they were.
  int quad = 2;
  float depth = 0;
  e->setNewPos(&p, quad, depth);
  EXPECT_EQ(quad, 2);
  EXPECT_EQ(depth, 0);
  // The last free place: the quad is accepted, the counter moves on to 2 and the depth rises by
  // one step of 0.01.
  quad = 1;
  e->setNewPos(&p, quad, depth);
  EXPECT_EQ(quad, 2);
  EXPECT_FLOAT_EQ(depth, 0.01f);
}

TEST_F(Emitter, BuildsStreamsOfThePoolCapacity) {
  auto e = TextureEmitter(1000);
  // 1000 particles x 6 vertices x 20 bytes; each colour buffer has 4 bytes per vertex, hence
  // 24000.
  EXPECT_EQ(fxtest::Device().BufferData(e->VertexBuffer())->size(), 120000u);
  EXPECT_EQ(fxtest::Device().BufferData(e->ColorBuffer())->size(), 24000u);
  EXPECT_EQ(fxtest::Device().BufferData(e->OverlayColorBuffer())->size(), 24000u);
  EXPECT_EQ(fxtest::Device().BufferStride(e->VertexBuffer()), 20u);
  uint32_t overlay;
  std::memcpy(&overlay, fxtest::Device().BufferData(e->OverlayColorBuffer())->data(), 4);
  // The overlay colours are opaque white from the start, before any frame has run.
  EXPECT_EQ(overlay, 0xFFFFFFFFu);
}

TEST_F(Emitter, DrawsInAtMostTwoCallsAndReservesDepthForOverlay) {
  auto e = TextureEmitter(50);
  e->mParticlesPerTick = {10, 0};
  float depth = 0;
  e->Update(0.01f, depth, nullptr);
  EXPECT_NEAR(depth, 0.1f, 1e-5);  // ten quads, no overlay
  // Earlier records are dropped so that the counts cover this Render alone.
  fxtest::Device().ClearRecords();
  e->Render();
  EXPECT_EQ(fxtest::Device().DrawCallCount(), 1);
  // Ten quads of two triangles each, in a single call.
  EXPECT_EQ(fxtest::Device().Draws()[0].primitiveCount, 20);

  e->Start(1);
  e->mReleaseOpacityOverlay = {0.5f, 0};
  depth = 0;
  e->Update(0.01f, depth, nullptr);
  // With an overlay the same ten quads reserve three times the depth, 0.3 instead of 0.1.
  EXPECT_NEAR(depth, 0.3f, 1e-5);
  fxtest::Device().ClearRecords();
  e->Render();
  ASSERT_EQ(fxtest::Device().DrawCallCount(), 2);
  EXPECT_EQ(fxtest::Device().Draws()[1].renderSeting, fxtest::Device().GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
  // The overlay is drawn higher by the depth of the ten quads, 0.1, plus one more step of 0.01, so
  // it lies above all of them.
  EXPECT_NEAR(fxtest::Device().Draws()[1].world.m[3][1] - fxtest::Device().Draws()[0].world.m[3][1], 0.11f, 1e-5);
}

TEST_F(Emitter, UnloadAndLoadRebuildOnlyWhatTheyName) {
  auto e = TextureEmitter(20);
  fxtest::Device().ClearRecords();
  // Flag 1 covers the buffers: they are dropped and rebuilt at the same pool size without loading
  // the texture again. Flag 2 covers the texture, which then loads exactly once.
  e->UnLoad(1);
  EXPECT_EQ(e->VertexBuffer(), -1);
  EXPECT_EQ(e->Load(1), 1);
  EXPECT_GE(e->VertexBuffer(), 0);
  EXPECT_EQ(e->Pool().Size(), 20u);
  EXPECT_EQ(fxtest::Device().TextureLoadCount(), 0);
  e->UnLoad(2);
  e->Load(2);
  EXPECT_EQ(fxtest::Device().TextureLoadCount(), 1);
}

TEST_F(Emitter, PoolEstimateCoversPeakLife) {
  CBasicEmitter e(nullptr, 10);
  e.mParticlesPerTick = {2, 1};
  e.mTicksPerSecond = 20;
  e.mParticleLiveTime = {1.5f, 0.5f};
  // Largest release (2 + 1) x 20 ticks x longest life (1.5 + 0.5) s, plus 2: 122 particles.
  EXPECT_EQ(e.GetCalculateMaxCountParticles(), 3 * 20 * 2 + 2);
}

TEST_F(Emitter, LineSpreadsAlongItsSegment) {
  CLineEmitter e(nullptr, 500);
  e.mParticleType = TextureParticleType;
  e.mFileName = fxtest::kSpark;
  ASSERT_EQ(e.InitializeParticlesBuffer(kResourceAll), 1);
  e.Length(100);
  e.mEmitterPosition = {10, 0, 20};
  e.mParticlesPerTick = {50, 0};
  SeedRandom(1234);  // the emitter's constructor seeded with the clock; the spread must not depend on it
  Frame(e, 0.001f, 0);
  float lo = 1e9f, hi = -1e9f;
  for (const CParticle* p : e.LiveParticles()) {
    lo = std::min(lo, p->mPosition.x);
    hi = std::max(hi, p->mPosition.x);
    EXPECT_FLOAT_EQ(p->mPosition.z, 20);
  }
  // A length of 100 centred on x = 10 reaches from -40 to 60.
  EXPECT_GE(lo, -40.0f);
  EXPECT_LE(hi, 60.0f);
  // Some of the 50 particles must come near the lower end, which a spread bunched at the centre
  // would fail.
  EXPECT_LT(lo, -30.0f);
  e.Angle(3.5f);
  // Angles past half a turn wrap round: 3.5 becomes about -2.78.
  EXPECT_NEAR(e.Angle(), 3.5f - 2 * 3.14159265f, 1e-5);
}

TEST_F(Emitter, RectilinearLineSendsParticlesAcross) {
  CLineEmitter e(nullptr, 500);
  e.mParticleType = TextureParticleType;
  e.mFileName = fxtest::kSpark;
  ASSERT_EQ(e.InitializeParticlesBuffer(kResourceAll), 1);
  e.mRectilinear = true;
  e.mReleaseSpeed.mLen = -80;
  e.mParticlesPerTick = {200, 0};
  SeedRandom(1234);  // after the constructor's clock seed, so the run repeats
  Frame(e, 0.001f, 0);
  // The sign of the length is kept, so -80 sends every particle towards -Z.
  for (const CParticle* p : e.LiveParticles()) EXPECT_FLOAT_EQ(p->mSpeed.z, -80);
  e.Start(1);
  e.mEmitBothWays = true;
  Frame(e, 0.001f, 0);
  int up = 0;
  for (const CParticle* p : e.LiveParticles()) up += p->mSpeed.z > 0;
  // Each particle picks a side at random, so about 100 of the 200 go up; the wide bounds allow for
  // chance.
  EXPECT_GT(up, 60);
  EXPECT_LT(up, 140);
}

TEST_F(Emitter, SplinePlacesParticlesOnPointsOrSegments) {
  CSplineEmitter e(nullptr, 400);
  e.mParticleType = TextureParticleType;
  e.mFileName = fxtest::kSpark;
  e.mSplineFileName = L"Data\\Particles\\Textures\\clouds_path.QIVP";
  ASSERT_EQ(e.InitializeParticlesBuffer(kResourceAll), 1);
  ASSERT_EQ(e.mSplinePoints.size(), 7u);
  // 140 particles over 7 points average 20 each, enough for every point to be used. Starting right
  // on the points, they show just 7 different x values.
  e.mParticlesPerTick = {140, 0};
  SeedRandom(1234);  // after the constructor's clock seed, so the run repeats
  Frame(e, 0.001f, 0);
  std::set<float> xs;
  for (const CParticle* p : e.LiveParticles()) xs.insert(p->mPosition.x);
  EXPECT_EQ(xs.size(), 7u);

  // An open line of one point has no segment: every particle starts on the point.
  e.Start(1);
  e.mSplinePoints = {{5, 0, 7}};
  e.mFromPoints = false;
  Frame(e, 0.001f, 0);
  for (const CParticle* p : e.LiveParticles()) {
    EXPECT_FLOAT_EQ(p->mPosition.x, 5);
    EXPECT_FLOAT_EQ(p->mPosition.z, 7);
  }
  e.Start(1);
  // Closing a line of one point must still start particles on that point.
  e.mClosedSpline = true;
  Frame(e, 0.001f, 0);
  EXPECT_FLOAT_EQ(e.LiveParticles()[0]->mPosition.x, 5);
}

TEST_F(Emitter, SplineWithoutItsFileFailsToLoad) {
  CSplineEmitter e(nullptr, 10);
  e.mSplineFileName = L"Data\\Particles\\nothing.QIVP";
  // A missing spline file fails the load, unlike a missing model file, which loads and draws
  // nothing.
  EXPECT_EQ(e.InitializeParticlesBuffer(kResourceAll), 0);
}

TEST_F(Emitter, ModelParticlesDrawTheSharedModel) {
  CBasicEmitter e(nullptr, 5);
  // No particle type is set: the default one draws a model.
  e.mFileName = L"Data\\Particles\\Textures\\ring.qivm";
  e.mModelName = L"ring";
  ASSERT_EQ(e.InitializeParticlesBuffer(kResourceAll), 1);
  ASSERT_NE(e.ParticleModel(), nullptr);
  Frame(e, 0.05f, 0);
  fxtest::Device().ClearRecords();
  e.Render();
  EXPECT_EQ(fxtest::Device().ModelDrawCount(), 1);
  // Almost transparent, so the particle stays alive but is left out of the drawing: one draw fewer
  // than there are live particles.
  e.LiveParticles()[0]->mBaseOpacityNormal = 0.005f;
  Frame(e, 0.001f, 0.05f);  // a second, fully opaque particle is released
  fxtest::Device().ClearRecords();
  e.Render();
  EXPECT_EQ(fxtest::Device().ModelDrawCount(), static_cast<int>(e.LiveCount()) - 1);

  CBasicEmitter missing(nullptr, 5);
  missing.mFileName = L"Data\\Particles\\none.qivm";
  EXPECT_EQ(missing.InitializeParticlesBuffer(kResourceAll), 1);  // loads, draws nothing
  EXPECT_EQ(missing.ParticleModel(), nullptr);
}

TEST_F(Emitter, ResizingRefusesPoolsOutOfRange) {
  auto e = fxtest::TextureEmitter(10);
  e->SetNewParticlesCount(0);
  EXPECT_EQ(e->ParticlesCount(), 10);
  e->mParticlesPerTick = {1000000, 0};
  // The estimate is in the region of a million times a million, so the pool keeps its 10 places.
  e->mTicksPerSecond = 1000000;
  e->ReCalculateNewCountParticles();  // an estimate beyond any pool is refused
  EXPECT_EQ(e->ParticlesCount(), 10);
  e->mParticlesPerTick = {2, 0};
  e->mTicksPerSecond = 10;
  e->mParticleLiveTime = {1, 0};
  e->ReCalculateNewCountParticles();
  // 2 per tick x 10 ticks x 1 s, plus 2.
  EXPECT_EQ(e->ParticlesCount(), 22);
  EXPECT_EQ(e->Pool().Size(), 22u);
}

namespace {
// A modifier that changes nothing: with it the emitter runs its staged walk instead of the fused one.
class CNothingModifier : public CModifier {
public:
  void Process(float, CParticle*) override {}
  CModifier* Clone() override { return new CNothingModifier; }
};
}  // namespace

TEST_F(Emitter, StagedAndFusedWalksGiveTheSameParticles) {
  // Both emitters need the same settings. Nearly all of these have a variation, so a walk that
  // drew its random numbers in another order would give different particles.
  auto make = [] {
    auto e = TextureEmitter(300);
    e->mParticlesPerTick = {4, 2};
    e->mParticleLiveTime = {1, 0.5f};
    e->mReleaseSpeed = {5, 0, 5, 80, 0.3f, 20, 3};
    e->mReleaseImpulse = {0, 0, 0, 30, 3.1f, 10, 0.5f};
    e->mReleaseResistance = {0.01f, 0.005f};
    e->mRotationVector = {1, 0.5f};
    e->mReleaseOpacityOverlay = {0.3f, 0.2f};
    return e;
  };
  auto fused = make();
  auto staged = make();
  staged->Modifiers().Add(new CNothingModifier);
  for (CBasicEmitter* e : {fused.get(), staged.get()}) {
    // The generator is shared, so each emitter is seeded and run to its end before the other
    // begins.
    SeedRandom(77);
    // 90 frames at 60 per second last 1.5 s, as long as the longest life (1 + 0.5), so particles
    // also die during the run.
    for (int i = 0; i < 90; ++i) Frame(*e, 1.0f / 60, static_cast<float>(i) / 60);
  }
  ASSERT_EQ(fused->LiveCount(), staged->LiveCount());
  ASSERT_GT(fused->LiveCount(), 40u);
  for (std::size_t i = 0; i < fused->LiveCount(); ++i) {
    // Compared place by place and exactly, with no tolerance: the order of the live list has to
    // agree as well.
    const CParticle& a = *fused->LiveParticles()[i];
    const CParticle& b = *staged->LiveParticles()[i];
    EXPECT_EQ(a.mIndex, b.mIndex);
    EXPECT_EQ(a.mPosition, b.mPosition);
    EXPECT_EQ(a.mSpeed, b.mSpeed);
    EXPECT_EQ(a.mDirection, b.mDirection);
    EXPECT_EQ(a.mRotation, b.mRotation);
    EXPECT_EQ(a.mAge, b.mAge);
  }
  const auto* va = fxtest::Device().BufferData(fused->VertexBuffer());
  const auto* vb = fxtest::Device().BufferData(staged->VertexBuffer());
  // 120 bytes is one quad, 6 vertices of 20 bytes. Only the quads of live particles are compared,
  // not what lies behind them in the buffers.
  EXPECT_EQ(std::memcmp(va->data(), vb->data(), fused->LiveCount() * 120), 0);
}

// The emitter keeps each particle's place in its pool itself: an index written into a record by hand, live or
// free, neither sends a particle to the wrong place nor outlives the next reading of the records.
TEST_F(Emitter, AnIndexChangedByHandIsRestored) {
  auto e = TextureEmitter(40);
  e->mParticlesPerTick = {6, 0};
  // A life of at most 0.3 s against 5 s of frames makes the 40 places change hands many times.
  e->mParticleLiveTime = {0.2f, 0.1f};
  for (int i = 0; i < 100; ++i) {
    if (i % 7 == 0 && e->LiveCount() > 0) e->LiveParticles()[0]->mIndex = 100000 + i;
    ParticleCollection& pool = e->Pool();
    // Walks through the pool's places, so live and free records alike get a negative index.
    if (i % 5 == 0) pool[static_cast<std::size_t>(i) % pool.Size()]->mIndex = -1 - i;
    Frame(*e, 0.05f, 0.05f * static_cast<float>(i));
    const auto& live = e->LiveParticles();
    ParticleCollection& after = e->Pool();
    // Every place is either live or free: a lost one would make the sum too small, one returned
    // twice too large.
    ASSERT_EQ(live.size() + after.FreeCount(), after.Size());
    // Each live particle's index has to lead back to its own record after the frame.
    for (CParticle* p : live) ASSERT_EQ(after[static_cast<std::size_t>(p->mIndex)], p);
  }
}
