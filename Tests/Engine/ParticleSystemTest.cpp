// The engine's particle system: emitter states and lifetimes, the pool's limits, the birth areas (rectangle
// and click-zone region), the emitter table's values, drawing and the trace, and the "PARTICLE" object load.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "qivgame/Camera.h"
#include "qivgame/ParticleBudget.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/TriangleObject3D.h"
#include "qivxml/Xml.h"

using namespace qivgame;

namespace {

// One step of a 60 frames a second game, about 0.0167 s. Lives and rates are in seconds, so step
// counts below turn into time through it: 120 steps are 2 s.
constexpr float kDt = 1.0f / 60;

// Gives a test its own game core, with the emitter table loaded and a pool of 100 particles, so
// ids, counts and the pool start afresh.
class ParticleSystem : public ::testing::Test {
protected:
  void SetUp() override {
    // The table comes first because Sparkle() and Burst() carry just a name; their burst, rate and
    // life come from the table's entry of that name when the emitter is added.
    ASSERT_EQ(f.mCore.GetParticleStateManager()->LoadFromXml(L"particles.xml"), 1);
    ASSERT_EQ(system.Init(100), 1);
  }
  // The block of a hidden object's sparkle: an idle looping emitter over a zone.
  CBaseParamInitEmiter Sparkle() const {
    CBaseParamInitEmiter b;
    b.mName = L"part_find_sel";
    b.mMaterial = L"MT_PARTICLE_GAME";
    // Below the pool's 100, so that a test can tell the emitter's own limit from the pool's.
    b.mMaxParticles = 8;
    b.mPosition = {0, 90, 0};
    b.mRect = SEmiterRect(-16, -16, 16, 16);
    b.mArea = EA_RECT;
    // Keeps the emitter in ES_EMIT over many lives. The end mode stays at its default, EE_KEEP, so
    // an idle sparkle can be started again under the same id.
    b.mLoop = 1;
    return b;
  }
  // The found burst: plays once and goes.
  CBaseParamInitEmiter Burst() const {
    CBaseParamInitEmiter b;
    b.mName = L"pm_fv_part1";
    b.mPosition = {100, 100, 50};
    b.mRect = SEmiterRect(-30, -30, 30, 30);
    b.mArea = EA_RECT;
    // Without this the emitter would stay in the system after its last particle died, and
    // GetEmiterCount() would not get back to 0.
    b.mEndMode = EE_REMOVE;
    return b;
  }
  void Run(float seconds) {
    // The time is summed in floats, so rounding can add a step: 0.2 s is 12 or 13 updates. Callers
    // therefore pass times with some room, not exact lives.
    for (float t = 0; t < seconds; t += kDt) system.Update(kDt, nullptr);
  }

  gametest::CGameFixture f;
  // Declared after f, and so destroyed before it: the system holds a pointer to f's core.
  CParticleSystem system{&f.mCore};
};

}  // namespace

TEST(ParticleBlock, StartsAtTheDefaultsAndResetsToThem) {
  CBaseParamInitEmiter b;
  EXPECT_EQ(b.mType, L"TBaseEmiter");
  EXPECT_EQ(b.mTextureFrame, -1);
  EXPECT_EQ(b.mSeed, -1);
  EXPECT_EQ(b.mEndMode, EE_KEEP);
  EXPECT_EQ(b.mDirection, (qivmath::Vec3{0, 0, 1}));
  EXPECT_EQ(b.mUp, (qivmath::Vec3{0, 1, 0}));
  EXPECT_FLOAT_EQ(b.mRect.scaleX, 1);
  b.AddPoint({1, 2, 3});
  b.AddPoint2({4, 5, 6});
  b.mName = L"x";
  // The corners are given in reverse on both axes; the sizes must still come out positive: 10 -
  // (-6) = 16 and 20 - 4 = 16.
  b.mRect = SEmiterRect(10, 20, -6, 4);
  EXPECT_FLOAT_EQ(b.mRect.width, 16);
  EXPECT_FLOAT_EQ(b.mRect.height, 16);
  // The two point lists are separate: emptying the second leaves the point added to the first.
  b.ClearPoints2();
  EXPECT_TRUE(b.mPoints2.empty());
  EXPECT_EQ(b.mPoints.size(), 1u);
  b.Reset();
  EXPECT_TRUE(b.mPoints.empty());
  EXPECT_TRUE(b.mName.empty());
  EXPECT_FLOAT_EQ(b.mRect.x0, 0);
}

TEST(ParticleEmiterTable, ReadsValuesAndKeepsDefaultsForBadOnes) {
  gametest::CGameFixture f;
  CParticleEmiterStateManager* table = f.mCore.GetParticleStateManager();
  ASSERT_EQ(table->LoadFromXml(L"particles.xml"), 1);
  // Burst() asks for this entry in lower case and gets its 12 particles too, so the lookup must
  // ignore case.
  const SEmiterState* burst = table->Find(L"PM_FV_PART1");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->mParams.mBurst, 12);
  EXPECT_FLOAT_EQ(burst->mParams.mRate, 0);
  EXPECT_FLOAT_EQ(burst->mParams.mGravity.z, -100);
  // Spreads are written in degrees and kept in radians, so a full circle reads back as about
  // 6.283.
  EXPECT_NEAR(burst->mParams.mSpread, 2 * qivmath::kPi, 1e-5f);
  EXPECT_EQ(burst->mParams.mMaterial, L"MT_PARTICLE");
  EXPECT_EQ(table->Find(L"dust")->mParams.mColor, 0x80FFFFFFu);

  const int warnings = qivcore::GetLogCount(qivcore::ELogLevel::Warning);
  // Compared with a default-constructed block rather than with literals, so changing a default
  // does not break the test.
  const SEmiterParams defaults;
  const SEmiterParams& bad = table->Find(L"bad")->mParams;
  EXPECT_FLOAT_EQ(bad.mRate, defaults.mRate);        // not a number: the default stays
  EXPECT_FLOAT_EQ(bad.mLife, 0.01f);                 // clamped to the shortest life
  EXPECT_EQ(bad.mFrames, 256);                       // clamped
  EXPECT_EQ(bad.mColor, defaults.mColor);
  EXPECT_NEAR(bad.mSpread, 2 * qivmath::kPi, 1e-5f);  // 720 degrees clamped to 360
  EXPECT_EQ(warnings, qivcore::GetLogCount(qivcore::ELogLevel::Warning));  // warned at load, not at lookup
}

TEST_F(ParticleSystem, SparkleShowsWhileEmittingAndStopsAtIdle) {
  const int id = system.AddEmiter(Sparkle(), 0.0f);
  ASSERT_GE(id, 0);
  ASSERT_EQ(system.SetEmiterState(id, ES_IDLE, 0), 1);
  Run(1);
  EXPECT_EQ(system.GetParticleCount(), 0);  // added idle: nothing is born

  ASSERT_EQ(system.SetEmiterState(id, ES_EMIT, 0), 1);
  // No Update has run since the state changed: the burst is born inside SetEmiterState itself, and
  // later births are added to these 3 until the limit of 8.
  EXPECT_EQ(system.GetParticleCount(id), 3);  // the burst of the table's entry
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    system.Update(kDt, nullptr);
    most = std::max(most, system.GetParticleCount(id));
  }
  EXPECT_EQ(most, 8);  // the block's limit holds
  EXPECT_EQ(system.GetEmiterState(id), ES_EMIT);  // a looping emitter goes on

  ASSERT_EQ(system.SetEmiterState(id, ES_IDLE, 0), 1);
  Run(0.6f);  // longer than a life
  EXPECT_EQ(system.GetParticleCount(id), 0);
  EXPECT_EQ(system.GetEmiterCount(), 1);  // an idle emitter of end mode 1 stays for the next start
  ASSERT_EQ(system.SetEmiterState(id, ES_EMIT, 0), 1);
  EXPECT_GT(system.GetParticleCount(id), 0);
}

TEST_F(ParticleSystem, EndedEmitersAreRemovedAndTheirIdsStayDead) {
  const int fading = system.AddEmiter(Sparkle(), 0.0f);
  const int atOnce = system.AddEmiter(Sparkle(), 0.0f);
  ASSERT_NE(fading, atOnce);
  system.SetEmiterState(fading, ES_EMIT, 0);
  system.SetEmiterState(atOnce, ES_EMIT, 0);
  Run(0.2f);
  const int before = system.GetParticleCount(fading);
  ASSERT_GT(before, 0);

  // The last argument chooses how an emitter ends: 1 drops it with its particles in this call, 0
  // lets them live out their lives first.
  ASSERT_EQ(system.SetEmiterState(atOnce, ES_END, 1), 1);  // at once, with its particles
  // With no Update in between, the total falling to the fading emitter's own count shows that the
  // other's particles went back to the pool during the call.
  EXPECT_EQ(system.GetParticleCount(), before);
  EXPECT_EQ(system.GetEmiterState(atOnce), -1);

  ASSERT_EQ(system.SetEmiterState(fading, ES_END, 0), 1);  // once its particles have died
  EXPECT_EQ(system.GetEmiterState(fading), ES_END);
  EXPECT_LT(system.SetEmiterState(fading, ES_EMIT, 0), 0);  // an ended emitter does not start again
  system.Update(kDt, nullptr);
  EXPECT_LE(system.GetParticleCount(fading), before);  // no more births
  Run(0.6f);
  EXPECT_EQ(system.GetEmiterCount(), 0);

  // A new emitter takes a freed slot but never an old id: the old ids stay unknown.
  const int next = system.AddEmiter(Sparkle(), 0.0f);
  // Ids keep growing even when a slot is used again, so a scene still holding the id of a removed
  // emitter gets an error instead of switching a stranger's emitter.
  EXPECT_GT(next, atOnce);
  EXPECT_LT(system.SetEmiterState(fading, ES_EMIT, 0), 0);
  EXPECT_LT(system.SetEmiterState(atOnce, ES_IDLE, 0), 0);
  EXPECT_LT(system.SetEmiterState(next, 7, 0), 0);  // an unknown state
  // AddEmiter returns -1 when it refuses a block, so passing that result on must be an error and
  // must not reach an emitter.
  EXPECT_LT(system.SetEmiterState(-1, ES_EMIT, 0), 0);
}

TEST_F(ParticleSystem, FoundBurstPlaysOnceAndGoes) {
  const int id = system.AddEmiter(Burst(), 1.0f);
  ASSERT_GE(id, 0);
  // Added with 1.0f, the emitter is already running: its 12 particles exist before the first
  // Update, with no SetEmiterState or Play.
  EXPECT_EQ(system.GetParticleCount(id), 12);
  system.Update(kDt, nullptr);
  EXPECT_EQ(system.GetParticleCount(id), 12);  // rate 0: the burst is all
  Run(1.5f);
  EXPECT_EQ(system.GetParticleCount(), 0);
  EXPECT_EQ(system.GetEmiterCount(), 0);  // end mode 2 removed it
  EXPECT_EQ(system.GetEmiterState(id), -1);
}

TEST_F(ParticleSystem, PoolBoundsEveryEmiter) {
  // A second Init replaces the fixture's pool of 100 with one of 10.
  ASSERT_EQ(system.Init(10), 1);
  CBaseParamInitEmiter a = Sparkle();
  a.mMaxParticles = 0;  // the table's 8
  SEmiterParams many;
  // At 1000 a second for 0.5 s each emitter would want about 500 particles, and a life of 5 s
  // means none die meanwhile, so the pool of 10 is what stops the births.
  many.mRate = 1000;
  many.mLife = 5;
  many.mMaxParticles = 1000;
  const int first = system.AddEmiter(a, 0, many);
  const int second = system.AddEmiter(a, 0, many);
  system.Play(1);
  Run(0.5f);
  EXPECT_EQ(system.GetParticleCount(), 10);
  EXPECT_EQ(system.GetParticleCount(first) + system.GetParticleCount(second), 10);
  EXPECT_EQ(system.GetMaxParticles(), 10);
}

TEST_F(ParticleSystem, RegionFollowsTheZoneAndItsPointsLieOnIt) {
  SEmiterParams still;
  still.mRate = 200;
  still.mLife = 10;
  still.mMaxParticles = 100;
  CTriangleObject3D zone(&f.mCore);
  ASSERT_EQ(zone.LoadModel(L"zones.qivt", L"T_Moved", 9, 0), 1);  // 20 x 20 around (500, 0, 0)
  zone.SetWorldMatrix3D(qivmath::Mat4::Scaling(0.5f, 1, 0.5f));   // the scene's matrix is not the zone's
  CBaseParamInitEmiter sparkle = Sparkle();
  ASSERT_EQ(sparkle.mRegion.Create(zone), 1);
  // The zone's 20 x 20 gives 400, and x runs from 500 - 10 = 490. Had the scaling by 0.5 been
  // applied, the area would be 100 and the box would start at 245.
  EXPECT_NEAR(sparkle.mRegion.GetArea(), 400, 1e-2f);
  EXPECT_NEAR(sparkle.mRegion.GetBox().min.x, 490, 1e-3f);
  EXPECT_NEAR(sparkle.mRegion.GetBox().max.z, 10, 1e-3f);
  sparkle.mArea = EA_REGION;
  sparkle.mRect = SEmiterRect();
  const int z = system.AddEmiter(sparkle, 0, still);
  system.SetEmiterState(z, ES_EMIT, 0);
  Run(0.5f);
  // The rate asks for about 100 births in 0.5 s and the parameters allow 100, but the block's own
  // limit of 8 wins over the parameters'.
  EXPECT_EQ(system.GetParticleCount(z), 8);

  // Every point a region gives lies on its triangles; an empty region gives the origin.
  CGeometryRegion3D empty;
  EXPECT_EQ(empty.GetPoint(0.5f, 0.5f, 0.5f), (qivmath::Vec3{}));
  empty.AddTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});  // no area: kept out
  EXPECT_TRUE(empty.IsEmpty());
  // The first value goes past its range on purpose: 1 and 2 must still give a point of the region,
  // not run off the end of its triangles.
  for (float a : {0.0f, 0.3f, 0.99f, 1.0f, 2.0f}) {
    for (float b : {0.0f, 0.7f, 1.0f}) {
      // The last two values add up to 1, 1.35 and 1.5 for the three values of b. Used as plain
      // edge weights, a sum over 1 would land outside the triangle, so GetPoint has to bring such
      // points back in.
      const qivmath::Vec3 p = sparkle.mRegion.GetPoint(a, b, 1 - b * 0.5f);
      EXPECT_TRUE(sparkle.mRegion.ContainsXZ(p)) << p.x << " " << p.z;
    }
  }
  // The zone lies around x = 500, so the origin must be outside; this shows that ContainsXZ can
  // say no, without which the loop above would prove nothing.
  EXPECT_FALSE(sparkle.mRegion.ContainsXZ({0, 0, 0}));
}

TEST_F(ParticleSystem, StopPlayResetAndPause) {
  const int a = system.AddEmiter(Sparkle(), 0.0f);
  system.Play(0);
  EXPECT_EQ(system.GetEmiterState(a), ES_EMIT);
  Run(0.1f);
  system.Stop(0);
  EXPECT_EQ(system.GetEmiterState(a), ES_IDLE);
  EXPECT_GT(system.GetParticleCount(), 0);  // they finish their lives
  system.Stop(1);
  EXPECT_EQ(system.GetParticleCount(), 0);

  system.Play(1);
  system.Pause();
  const int frozen = system.GetParticleCount();
  // Longer than a sparkle's life: had time passed while paused, the particles counted above would
  // have died or been joined by new ones.
  Run(1);
  EXPECT_EQ(system.GetParticleCount(), frozen);
  system.UnPause();

  system.SetInfinite(true);  // ambient: a scene's start does not stop it, an explicit stop does
  system.Stop(0);
  EXPECT_EQ(system.GetEmiterState(a), ES_EMIT);
  system.Stop(1);
  EXPECT_EQ(system.GetEmiterState(a), ES_IDLE);

  system.Reset();
  EXPECT_EQ(system.GetEmiterCount(), 0);
  EXPECT_EQ(system.GetParticleCount(), 0);
  EXPECT_EQ(system.GetMaxParticles(), 100);  // the pool stays
  // Reset kills the old ids as well, so emitters have to be added again before they can be
  // switched.
  EXPECT_LT(system.SetEmiterState(a, ES_EMIT, 0), 0);
}

TEST(ParticleSystemErrors, PoolsComeFromTheBudgetEveryLivePoolShares) {
  gametest::CGameFixture f;
  // The budget is set relative to what live pools already hold, so the sums below work whatever
  // was taken before: 1500 free, 1000 for a, 500 left.
  qivgame::SetParticleBudget(qivgame::ParticlesTaken() + 1500);
  {
    CParticleSystem a(&f.mCore), b(&f.mCore);
    ASSERT_EQ(a.Init(1000), 1);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_LT(b.Init(1000), 0);  // 500 are left
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1);
    // Releasing a brings the free share from 500 back to 1500, so the same request by b now fits.
    EXPECT_EQ(a.Release(0), 1);  // gives its particles back
    EXPECT_EQ(b.Init(1000), 1);
  }
  // The budget is shared by the whole process; left at the small value, it would make later tests'
  // pools fail.
  qivgame::SetParticleBudget(qivgame::kDefaultParticleBudget);
}

TEST(ParticleSystemErrors, BadInitAndBadBlocksAreRefused) {
  gametest::CGameFixture f;
  CParticleSystem system(&f.mCore);
  CBaseParamInitEmiter block;
  block.mName = L"x";
  EXPECT_EQ(system.AddEmiter(block, 0), -1);  // no pool yet
  EXPECT_LT(system.Init(-1), 0);
  EXPECT_LT(system.Init(1000000), 0);
  // Zero asks for the default size, 256, unlike a negative or too large count, and the refused
  // calls before it do not stop this one from working.
  ASSERT_EQ(system.Init(0), 1);
  EXPECT_EQ(system.GetMaxParticles(), 256);
  block.mType = L"TSpiralEmiter";
  EXPECT_EQ(system.AddEmiter(block, 0), -1);
  // The default type in lower case: types are matched without regard to case, so this block is
  // accepted where the unknown type was refused.
  block.mType = L"tbaseemiter";
  block.mTextureFile = L"no_such_texture.png";
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  const int id = system.AddEmiter(block, 1.0f);  // a missing texture is logged; the emitter still runs
  EXPECT_GE(id, 0);
  EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
  // 12 steps are 0.2 s, which at 10 a second makes about 2 births; fewer steps might pass before
  // the first one.
  for (int i = 0; i < 12; ++i) system.Update(kDt, nullptr);  // the default rate: 10 a second
  EXPECT_GT(system.GetParticleCount(id), 0);
  EXPECT_EQ(system.Update(0, nullptr), 0);
  EXPECT_EQ(system.Update(-1, nullptr), 0);
}

TEST_F(ParticleSystem, DrawsEachEmiterWithItsTextureAndSettingAndTracesIt) {
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(
      *render, 800, 600, qivcore::FromUtf8(std::string(QIV_TEST_DATA_DIR) + "/render/BaseSetings.xml"), 0));
  CCamera camera(&f.mCore);
  ASSERT_EQ(system.Init(100), 1);  // again, now that render settings are known

  const int sparkle = system.AddEmiter(Sparkle(), 0.0f);
  system.SetEmiterState(sparkle, ES_EMIT, 0);
  const int burst = system.AddEmiter(Burst(), 1.0f);
  system.Update(kDt, nullptr);
  // Counted after the last Update, because Render does not advance time: these are the numbers
  // that the draw records must show.
  const int sparkles = system.GetParticleCount(sparkle), bursts = system.GetParticleCount(burst);
  ASSERT_GT(sparkles, 0);

  const std::string trace = ::testing::TempDir() + "particles_trace.jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  EXPECT_EQ(system.Render(), 0);
  render->End();
  qivcore::TraceEndFrame(1, 0.0);
  qivcore::CloseTrace();

  const std::vector<qivcore::SDrawRecord>& draws = render->GetLastFrameDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].mName, L"cur_def.png");
  // Each particle is a square of two triangles, so a burst of 12 makes 24 primitives. The records
  // follow the order in which the emitters were added.
  EXPECT_EQ(draws[0].mPrimitiveCount, 2 * sparkles);
  EXPECT_EQ(draws[1].mPrimitiveCount, 2 * bursts);
  EXPECT_EQ(draws[1].mRenderSeting, render->GetRenderSetingID(L"MT_PARTICLE"));
  // The sparkle's seting "MT_PARTICLE_GAME" is not in this file: it falls back to "MT_PARTICLE".
  EXPECT_EQ(draws[0].mRenderSeting, render->GetRenderSetingID(L"MT_PARTICLE"));

  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("{\"kind\":\"particles\",\"name\":\"part_find_sel\",\"file\":\"cur_def.png\""),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("\"kind\":\"particles\",\"name\":\"pm_fv_part1\""), std::string::npos);
  std::remove(trace.c_str());

  // Hidden, or with nothing alive, nothing is drawn.
  system.SetVisible(0);
  // The records belong to the last frame drawn, so a new frame is needed; otherwise the two draws
  // from above would still be listed.
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  system.Render();
  render->End();
  EXPECT_TRUE(render->GetLastFrameDraws().empty());
}

TEST_F(ParticleSystem, WorldMatrixMovesTheDrawnParticles) {
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 1024, 768));
  CBaseParamInitEmiter b = Sparkle();
  b.mRender2D = 1;
  // A fixed seed instead of the default -1 keeps the births, and so the left edge measured below,
  // the same from run to run.
  b.mSeed = 3;
  const int id = system.AddEmiter(b, 0.0f);
  system.SetEmiterState(id, ES_EMIT, 0);
  auto drawnLeft = [&] {
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    system.Render();
    render->End();
    // -1 stands for a frame without draws, so the check on the first measurement fails cleanly
    // instead of reading an empty list.
    return render->GetLastFrameDraws().empty() ? -1.0f : render->GetLastFrameDraws()[0].mRect.left;
  };
  const float left = drawnLeft();
  ASSERT_GT(left, 0);
  system.SetWorldMatrix(qivmath::Mat4::Translation(100, 0, 0));
  // No Update runs between the two measurements, so the particles have not moved by themselves and
  // the matrix alone accounts for the 100.
  EXPECT_NEAR(drawnLeft(), left + 100, 0.5f);  // 1 unit a pixel in this 2D space
}

TEST(ParticleSystemLoad, ReadsThePropertiesOfAParticleObject) {
  gametest::CGameFixture f;
  ASSERT_EQ(f.mCore.GetParticleStateManager()->LoadFromXml(L"particles.xml"), 1);
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::LoadDocument(doc, L"particle_object.xml"));
  // The file's Properties elements are taken by position: a good one, one of a wrong type, an
  // empty one. Reordering them there breaks this test.
  TiXmlElement* good = qivxml::FirstChild(doc.RootElement(), L"Properties");
  TiXmlElement* wrongType = qivxml::NextSibling(good, L"Properties");
  TiXmlElement* empty = qivxml::NextSibling(wrongType, L"Properties");

  CParticleSystem system(&f.mCore);
  ASSERT_EQ(system.Load(good, L"models.qivm", 0, 0), 1);
  EXPECT_EQ(system.GetName(), L"Good");
  EXPECT_EQ(system.GetMaxParticles(), 64);
  EXPECT_EQ(system.GetEmiterCount(), 2);
  EXPECT_EQ(system.GetPosition3D(), (qivmath::Vec3{10, 5, -20}));
  EXPECT_EQ(system.GetEmiterState(0), ES_EMIT);  // "Play" defaults to 1; scene emitters loop
  for (int i = 0; i < 120; ++i) system.Update(kDt, nullptr);
  EXPECT_EQ(system.GetEmiterState(0), ES_EMIT);
  EXPECT_GT(system.GetParticleCount(0), 0);
  EXPECT_GT(system.GetParticleCount(1), 0);

  // The cast gives the null the same type as the other entries; a braced list in a range for needs
  // one common type.
  for (TiXmlElement* bad : {wrongType, empty, static_cast<TiXmlElement*>(nullptr)}) {
    // A new system for each bad element, so a failed load cannot affect the next; each must both
    // return an error and log one.
    CParticleSystem other(&f.mCore);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_LT(other.Load(bad, L"models.qivm", 0, 0), 0);
    EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
  }
}
