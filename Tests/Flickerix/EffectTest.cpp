/*
 * Checks how an effect drives the emitters it holds: when they emit, stop and end, how position,
 * speed and alpha reach their particles, and how emitters are found, reordered, removed and
 * cloned. Tests fill a CParticleEffect through AddEmitter, advance it with Update or Run, and read
 * the result from the emitter's live particles. The effect owns what it is given, so the raw
 * pointers kept by the tests are good only while the effect holds the emitter.
 */
#include "FlickerixTestUtil.h"
#include "qivcore/Log.h"

using namespace Flickerix;

namespace {

class Effect : public ::testing::Test {
protected:
  void SetUp() override {
    fxtest::UseGameFolder();
    // A fixed seed makes the random releases the same on each run.
    SeedRandom(99);
  }
  // An effect with one texture emitter; its particles live `life` seconds.
  CBasicEmitter* AddEmitter(CParticleEffect& fx, float life = 1, const wchar_t* name = L"Sparks") {
    auto e = fxtest::TextureEmitter(200);
    e->mParticleLiveTime = {life, 0};
    e->mName = name;
    // Ownership passes to the effect here; the returned pointer must not be deleted by the test.
    CBasicEmitter* raw = e.release();
    fx.AddEmitter(raw);
    return raw;
  }
  // Advances in whole steps of dt, the last one starting before `seconds`, so the clock can
  // overshoot by up to a step.
  static void Run(CParticleEffect& fx, float seconds, float dt = 0.05f) {
    for (float t = 0; t < seconds; t += dt) fx.Update(dt, nullptr);
  }
};

}  // namespace

TEST_F(Effect, EmitsOnlyInsideItsWindowAndThenEnds) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 0.5f);
  // The window opens at 2 s and lasts 3 s, so it closes at 5 s. The runs below bring the clock to
  // about 1.9, 2.9 and 5.1 s.
  e->mEmitStartTime = 2;
  e->mEmitLiveTime = 3;
  Run(fx, 1.9f);
  EXPECT_EQ(e->LiveCount(), 0u);
  Run(fx, 1.0f);
  EXPECT_GT(e->LiveCount(), 0u);
  Run(fx, 2.2f);  // clock past 5: the emitter is finished
  EXPECT_TRUE(e->GetIsWorkEnd());
  // A finished emitter is not enough: the effect counts as ended only when no particle is left
  // alive.
  EXPECT_FALSE(fx.IsEffectWorkEnd() && e->LiveCount() > 0);
  // Particles live 0.5 s, so 0.6 s more outlasts the last one released.
  Run(fx, 0.6f);
  EXPECT_TRUE(fx.IsEffectWorkEnd());
  // An ended effect answers 1 from Update and Render; after Start(1) it runs again and Update
  // answers 0.
  EXPECT_EQ(fx.Update(0.05f, nullptr), 1);
  EXPECT_EQ(fx.Render(), 1);
  fx.Start(1);
  EXPECT_FALSE(fx.IsEffectWorkEnd());
  EXPECT_EQ(fx.Update(0.05f, nullptr), 0);
}

TEST_F(Effect, WithoutEmittersNeverEndsByItself) {
  CParticleEffect fx(nullptr);
  Run(fx, 1);
  EXPECT_FALSE(fx.IsEffectWorkEnd());
  EXPECT_EQ(fx.Render(), 0);
}

TEST_F(Effect, StopModesFollowTheInfinityFlag) {
  struct Case {
    int infinity, mode;
    bool stopped, cleared;
  };
  // A finite effect stops in every mode listed, an infinite one only in modes 1 and 3. Where the
  // stop takes effect, modes 0 and 1 also clear the live particles, while 2 and 3 let them live
  // out their time.
  const Case cases[] = {{0, 0, true, true},  {0, 1, true, true},   {0, 2, true, false}, {0, 3, true, false},
                        {1, 0, false, false}, {1, 1, true, true}, {1, 2, false, false}, {1, 3, true, false}};
  for (const Case& c : cases) {
    CParticleEffect fx(nullptr);
    CBasicEmitter* e = AddEmitter(fx, 0.5f);
    fx.mIsInfinity = c.infinity;
    Run(fx, 0.3f);
    const std::size_t live = e->LiveCount();
    ASSERT_GT(live, 0u);
    fx.Stop(c.mode);
    EXPECT_EQ(e->GetIsWorkEnd(), c.stopped) << c.infinity << " " << c.mode;
    EXPECT_EQ(e->LiveCount() == 0, c.cleared) << c.infinity << " " << c.mode;
    Run(fx, 0.2f);
    if (c.stopped) {
      EXPECT_LE(e->LiveCount(), live);
      // Together with the 0.2 s above this passes the particle life of 0.5 s, so a stopped effect
      // has to be over.
      Run(fx, 0.6f);
      EXPECT_TRUE(fx.IsEffectWorkEnd());
    } else {
      EXPECT_FALSE(fx.IsEffectWorkEnd());
    }
  }
}

TEST_F(Effect, PreWarmsAnInfiniteEffectForItsLongestLife) {
  struct Case {
    float life;
    int steps;
  };
  // The longest life among the emitters sets the number of steps: 0.25 s takes 3, 3 s takes 31,
  // and 25 s takes only 100.
  for (Case c : {Case{25, 100}, Case{0.25f, 3}, Case{3, 31}, Case{0, 0}}) {
    CParticleEffect fx(nullptr);
    AddEmitter(fx, 0.1f);
    AddEmitter(fx, c.life);
    fx.mIsInfinity = 1;
    EXPECT_EQ(fx.Load(kResourceAll), 1);
    // With c.life at 0 the first emitter's 0.1 s is the longest life, so 1 step is expected and
    // the table's 0 goes unused.
    EXPECT_EQ(fx.PreWarmSteps(), c.life > 0.1f ? c.steps : 1) << c.life;
  }
  // Without the infinity flag loading runs no steps at all, however long the life.
  CParticleEffect finite(nullptr);
  AddEmitter(finite, 3);
  finite.Load(kResourceAll);
  EXPECT_EQ(finite.PreWarmSteps(), 0);
}

TEST_F(Effect, GateStopsNewParticlesAtOnce) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 0.3f);
  Run(fx, 0.2f);
  // Closing the gate leaves live particles alone: the count may only fall, and reaches 0 once
  // their 0.3 s are over.
  fx.mIsEmit = false;
  const std::size_t live = e->LiveCount();
  fx.Update(0.05f, nullptr);
  EXPECT_LE(e->LiveCount(), live);
  Run(fx, 0.4f);
  EXPECT_EQ(e->LiveCount(), 0u);
  fx.mIsEmit = true;
  fx.Update(0.01f, nullptr);  // the first tick comes in the same update
  EXPECT_EQ(e->LiveCount(), 1u);
}

TEST_F(Effect, MovingLeavesReleasedParticlesInTheWorld) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 5);
  fx.Update(0.01f, nullptr);
  // Copied by value, since the particle's own position is rewritten by the move.
  const qivmath::Vec3 before = e->LiveParticles()[0]->mPosition;
  fx.SetPosition3D({100, 0, 50});
  const qivmath::Vec3 after = e->LiveParticles()[0]->mPosition;
  // Live positions are relative to the effect. Moving it by (100, 0, 50) takes the same amount off
  // each, which keeps the particle where it was in the world.
  EXPECT_FLOAT_EQ(after.x, before.x - 100);
  EXPECT_FLOAT_EQ(after.z, before.z - 50);
  // Changes X alone: the offset grows from 100 to 110 and Z keeps its 50.
  fx.SetPositionX3D(110);
  EXPECT_FLOAT_EQ(e->LiveParticles()[0]->mPosition.x, before.x - 110);
  EXPECT_FLOAT_EQ(e->LiveParticles()[0]->mPosition.z, before.z - 50);
}

TEST_F(Effect, SpeedFactorScalesEveryClock) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 5);
  fx.SetKoefSpeedTime(2);
  fx.Update(0.1f, nullptr);
  // With factor 2 a frame of 0.1 s counts as 0.2 s for the effect, the emitter and the particle's
  // age alike.
  EXPECT_FLOAT_EQ(fx.GetTime(), 0.2f);
  EXPECT_FLOAT_EQ(e->mEmitterTime, 0.2f);
  EXPECT_NEAR(e->LiveParticles()[0]->mAge, 0.2f, 1e-6);
}

TEST_F(Effect, FindsEmittersByTheirWholeName) {
  CParticleEffect fx(nullptr);
  AddEmitter(fx, 1, L"Alpha");
  CBasicEmitter* b = AddEmitter(fx, 1, L"Bravo");
  AddEmitter(fx, 1, L"Bee");
  // A prefix, a different case or an empty name finds nothing, and neither does a name that only
  // shares its first letter.
  for (const auto& [name, index] : std::vector<std::pair<std::wstring, int>>{
           {L"Bravo", 1}, {L"Bee", 2}, {L"Alpha", 0}, {L"Banana", -1}, {L"B", -1}, {L"bravo", -1}, {L"", -1}}) {
    EXPECT_EQ(fx.IndexOf(name), index) << std::string(name.begin(), name.end());
  }
  EXPECT_EQ(fx.ObjectOf(L"Banana"), nullptr);
  EXPECT_EQ(fx.ObjectOf(L"Bravo"), b);
  // From Alpha, Bravo, Bee the calls take Bravo to places 0, 1 and 2; moving down from the last
  // place changes nothing.
  fx.MoveTop(b);
  EXPECT_EQ(fx[0], b);
  fx.MoveDown(b);
  EXPECT_EQ(fx[1], b);
  fx.MoveBottom(b);
  EXPECT_EQ(fx[2], b);
  fx.MoveDown(b);
  EXPECT_EQ(fx[2], b);
}

TEST_F(Effect, RemoveDeletesOnlyAListedEmitter) {
  CParticleEffect fx(nullptr);
  AddEmitter(fx, 1, L"Alpha");
  CBasicEmitter* b = AddEmitter(fx, 1, L"Bravo");
  fx.AddEmitter(b);  // listed twice: both entries go, it is deleted once (the sanitizer build checks)
  fx.Remove(b);
  ASSERT_EQ(fx.Count(), 1);
  EXPECT_EQ(fx[0]->mName, L"Alpha");

  // One the effect does not hold stays its owner's, alive and whole; the refusal is logged.
  std::unique_ptr<CBasicEmitter> foreign = fxtest::TextureEmitter(5);
  foreign->mName = L"Foreign";
  const int warnings = qivcore::GetLogCount(qivcore::ELogLevel::Warning);
  fx.Remove(foreign.get());
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Warning), warnings + 1);
  EXPECT_EQ(fx.Count(), 1);
  EXPECT_EQ(foreign->mName, L"Foreign");
  // Null is ignored without a warning, so the count stays where the foreign emitter left it.
  fx.Remove(nullptr);
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Warning), warnings + 1);
}

TEST_F(Effect, CloneCopiesSettingsButNotInfinityOrSpeed) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 2, L"Source");
  e->Modifiers().Add(new COpacityModifier);
  fx.mIsInfinity = 1;
  fx.SetKoefSpeedTime(3);
  fx.SetAlpha(0.4f);
  fx.mEffectName = L"Glow";
  // The caller owns the clone.
  std::unique_ptr<CParticleEffect> copy(fx.Clone());
  // Infinity and speed return to 0 and 1 although the source holds 1 and 3.
  EXPECT_EQ(copy->IsInfinity(), 0);
  EXPECT_FLOAT_EQ(copy->GetKoefSpeedTime(), 1);
  EXPECT_FLOAT_EQ(copy->GetAlpha(), 0.4f);
  EXPECT_EQ(copy->mEffectName, L"Glow");
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ((*copy)[0]->mName, L"Source");
  EXPECT_EQ((*copy)[0]->Modifiers().Count(), 1);
  // The emitter is copied, not shared, so both effects can be destroyed independently.
  EXPECT_NE((*copy)[0], e);
  copy->Update(0.05f, nullptr);
  EXPECT_EQ((*copy)[0]->LiveCount(), 1u);
}

TEST_F(Effect, AlphaFadesEveryParticle) {
  CParticleEffect fx(nullptr);
  CBasicEmitter* e = AddEmitter(fx, 5);
  fx.SetAlpha(0.25f);
  fx.Update(0.05f, nullptr);
  // The effect's alpha shows up in the particle's resulting opacity at the first update.
  EXPECT_FLOAT_EQ(e->LiveParticles()[0]->mOpacityNormal, 0.25f);
}
