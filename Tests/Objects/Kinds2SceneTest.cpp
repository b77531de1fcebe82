// The kinds that build their geometry each frame, through the real scene loader on the demo scene
// "Back_Kinds2", updated and drawn on the headless device; the render system's record of each frame's draws
// is what a player would have seen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "KindTestEngine.h"
#include "Levels/BaseLevel.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/MaxAnim.h"
#include "Objects/Oblaka.h"
#include "Objects/ROBliki.h"
#include "Objects/RORain.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"

namespace {

class Kinds2Scene : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kinds.Ready());
    qivcore::SRand(7);
    level = std::make_unique<CBaseLevel>(kinds.engine.core.get());
    ASSERT_EQ(level->LoadBack(L"Data\\Level\\Back_Kinds2.xml"), 1);
    ASSERT_EQ(level->Load(0), 1);
  }
  void TearDown() override { level.reset(); }
  template <typename T>
  T* Kind(const wchar_t* name) {
    const int index = level->GetObjectIndex(name);
    if (index < 0) return nullptr;
    return dynamic_cast<T*>(level->GetObjects()[static_cast<size_t>(index)].mObject);
  }
  std::vector<qivcore::SDrawRecord> Draw(qivgame::CBaseObject* object) { return kinds.Draw(*object); }

  kindtest::SKindEngine kinds;
  std::unique_ptr<CBaseLevel> level;
};

}  // namespace

TEST_F(Kinds2Scene, FireDrawsOneStripOverItsBoxAndGrowsFromATransparentFirstFrame) {
  CFire* fire = Kind<CFire>(L"fire_box");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->GetWidth(), 32);
  EXPECT_EQ(fire->GetPaletteSize(), 64);  // the palette picture's 64 x 1 pixels
  EXPECT_EQ(fire->GetKoefUgasanie(), 2);
  const std::string trace = ::testing::TempDir() + "kinds2_fire_trace.jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  auto draws = Draw(fire);
  qivcore::TraceEndFrame(1, 0.0);
  qivcore::CloseTrace();
  std::stringstream line;
  line << std::ifstream(trace).rdbuf();
  std::remove(trace.c_str());
  EXPECT_NE(line.str().find("\"primitives\":2"), std::string::npos) << line.str();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mPrimitiveCount, 2);
  EXPECT_FLOAT_EQ(draws[0].mAlpha, 1);
  // The first frame is cold: every texel is the palette's transparent black.
  qivcore::CTexture texture = fire->GetTexture();
  qivcore::SLockedRect locked;
  ASSERT_GE(texture.LockRect(0, locked, nullptr, qivcore::D3DLOCK_READONLY), 0);
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) lit += static_cast<const uint8_t*>(locked.mBits)[y * locked.mPitch + x * 4 + 3] != 0;
  texture.UnlockRect(0);
  EXPECT_EQ(lit, 0);
  // A long frame runs at most 5 steps; then the seed row is hot.
  fire->Update(10 * fire->GetDeltaTime(), nullptr);
  EXPECT_EQ(fire->GetLastSteps(), 5);
  int hot = 0;
  for (int x = 0; x < 32; ++x) hot += fire->GetHeat()[2 * 32 + x] > 0;
  EXPECT_GT(hot, 0);
  fire->SetAlpha(1.2f);
  EXPECT_FLOAT_EQ(fire->GetAlpha(), 1);
  fire->SetAlpha(0.25f);
  draws = Draw(fire);
  EXPECT_NEAR(draws[0].mAlpha, 0.25f, 0.01f);
}

TEST_F(Kinds2Scene, ParticleFireBirthsAtItsRatesAndSettlesBelowItsPools) {
  CFirePart* fire = Kind<CFirePart>(L"fire_part");
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(fire->GetFire(), nullptr);
  ASSERT_NE(fire->GetFlames(), nullptr);
  ASSERT_NE(fire->GetOverlay(), nullptr);
  gFlameTimer = gOverlayTimer = 0;
  // 60 updates a second, the flame timer gaining 2 dt: a flame every 0.1 / (2/60) = 3 updates, a glow
  // every 4.5; none dies yet (flames live 2 s at 4.42 times the pace, glows 1 s at twice).
  for (int i = 0; i < 16; ++i) fire->Update(1.0f / 60, nullptr);
  EXPECT_EQ(fire->GetFlames()->GetCount(), 5);
  EXPECT_EQ(fire->GetOverlay()->GetCount(), 3);
  int most = 0;
  for (int i = 0; i < 600; ++i) {
    fire->Update(1.0f / 60, nullptr);
    most = std::max(most, fire->GetFlames()->GetCount());
  }
  EXPECT_LE(most, 200);
  EXPECT_GT(fire->GetFlames()->GetCount(), 0);
  const auto draws = Draw(fire);
  ASSERT_EQ(draws.size(), 3u);  // flames, inner fire, glow
  EXPECT_EQ(draws[0].mTexture, L"FX_part_fire_x32_2.tga");
  EXPECT_EQ(draws[0].mPrimitiveCount, 2 * fire->GetFlames()->GetCount());
  EXPECT_EQ(draws[1].mPrimitiveCount, 2);
  EXPECT_EQ(draws[2].mTexture, L"spot_part.tga");
  EXPECT_EQ(draws[2].mPrimitiveCount, 2 * fire->GetOverlay()->GetCount());
}

TEST_F(Kinds2Scene, RainDrawsItsLiveDropsAsQuads) {
  CRORain* rain = Kind<CRORain>(L"rain");
  ASSERT_NE(rain, nullptr);
  ASSERT_NE(rain->GetPoints(), nullptr);  // made by the scene's Load(flags)
  EXPECT_EQ(rain->GetPoints()->GetSize(), 44);  // 0.8 / 0.02 x 1.1
  for (int i = 0; i < 120; ++i) rain->Update(1.0f / 60, nullptr);
  const int live = rain->GetPoints()->GetCount();
  EXPECT_GE(live, 38);
  EXPECT_LE(live, 44);
  const SPoint& drop = rain->GetPoints()->GetPoint(0);
  EXPECT_FLOAT_EQ(drop.mSizeX, 3);
  EXPECT_FLOAT_EQ(drop.mSizeY, 6);
  EXPECT_EQ(drop.mColor >> 24, 102u);  // alpha 0.4
  const auto draws = Draw(rain);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mTexture, L"rain_drop.tga");
  EXPECT_EQ(draws[0].mPrimitiveCount, 2 * live);
}

TEST_F(Kinds2Scene, AnimationMovesBetweenSamplesStopsAndFreezesAsItsModesSay) {
  CMaxAnim* anim = Kind<CMaxAnim>(L"max_anim");
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(anim->GetTarget(), nullptr);
  // The twin was read: its frame 0 is fully visible, where the XML form starts at 0.2.
  EXPECT_EQ(anim->GetFrameCount(), 11);
  EXPECT_FLOAT_EQ(anim->GetAnimation().mSamples[0].mAlpha, 1);
  CMaxAnim* broken = Kind<CMaxAnim>(L"max_anim_broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_FLOAT_EQ(broken->GetAnimation().mSamples[0].mAlpha, 0.2f);  // its cut twin fell back to the XML

  qivgame::CBaseGeometryObject* target = anim->GetTarget();
  anim->Play(0);
  EXPECT_FLOAT_EQ(target->GetPosition3D().x, 0);
  anim->Update(0.25f, nullptr);  // halfway between samples 2 and 3
  EXPECT_NEAR(target->GetPosition3D().x, 50, 0.05f);
  for (int i = 0; i < 4; ++i) anim->Update(0.25f, nullptr);
  EXPECT_EQ(anim->GetState(), MAS_IDLE);  // once: back to frame 0
  EXPECT_FLOAT_EQ(target->GetPosition3D().x, 0);

  anim->Play(2);
  for (int i = 0; i < 5; ++i) anim->Update(0.25f, nullptr);
  EXPECT_EQ(anim->GetState(), MAS_HOLD_LAST);
  EXPECT_FLOAT_EQ(target->GetPosition3D().x, 200);
  anim->Update(1, nullptr);
  EXPECT_FLOAT_EQ(target->GetPosition3D().x, 200);  // frozen

  anim->Play(1);
  anim->Update(3.3f, nullptr);  // past three lengths: wraps
  EXPECT_EQ(anim->GetState(), MAS_LOOP);
  EXPECT_NEAR(target->GetPosition3D().x, 60, 0.1f);

  anim->Stop(0);  // the scene's reset: idle on the first pose
  EXPECT_EQ(anim->GetState(), MAS_IDLE);
  EXPECT_FLOAT_EQ(target->GetPosition3D().x, 0);
  EXPECT_EQ(Draw(anim).size(), 1u);  // "AlwaysVisible"
}

TEST_F(Kinds2Scene, CloudsDrawOncePerLiveCloudAndLeaveDownwind) {
  COblaka* clouds = Kind<COblaka>(L"clouds");
  ASSERT_NE(clouds, nullptr);
  ASSERT_EQ(clouds->GetClouds().size(), 2u);  // "BeginCountOblaka"
  auto check = [&] {
    const auto draws = Draw(clouds);
    ASSERT_EQ(draws.size(), clouds->GetClouds().size());
    for (size_t i = 0; i < draws.size(); ++i) {
      const int particles = static_cast<int>(clouds->GetClouds()[i].mParticles.size());
      EXPECT_GE(particles, 5);
      EXPECT_LE(particles, 10);
      EXPECT_EQ(draws[i].mPrimitiveCount, 2 * particles);
      EXPECT_EQ(draws[i].mTexture, L"cloud_strip.tga");
    }
  };
  check();
  // A dropped cloud gives the front of the list to the next one (whose spawn place differs).
  int most = 0, dropped = 0;
  qivmath::Vec3 front = clouds->GetClouds().front().mBaseMatrix.GetTranslation();
  for (int i = 0; i < 30 * 90; ++i) {
    clouds->Update(1.0f / 30, nullptr);
    const size_t now = clouds->GetClouds().size();
    if (now > 0 && !(clouds->GetClouds().front().mBaseMatrix.GetTranslation() == front)) {
      ++dropped;
      front = clouds->GetClouds().front().mBaseMatrix.GetTranslation();
    }
    most = std::max(most, static_cast<int>(now));
    for (const SCloud& c : clouds->GetClouds()) {
      // A live cloud has not passed the box's right side (x 500) with the left edge of its quads.
      EXPECT_LE(c.mBoundsMin.x + c.mPosition.x, 500.0f);
    }
  }
  EXPECT_LE(most, 4);
  EXPECT_GT(dropped, 2);
  check();
}

TEST_F(Kinds2Scene, GlintsOnThePointModelStayWithinTheirPool) {
  CROBliki* glints = Kind<CROBliki>(L"glints");
  ASSERT_NE(glints, nullptr);
  EXPECT_EQ(glints->GetSize(), 50);  // half of the 100 points
  EXPECT_FLOAT_EQ(glints->GetHalfSize(), 8);  // the template is 16 units deep
  int most = 0;
  for (int i = 0; i < 120; ++i) {
    glints->Update(1.0f / 60, nullptr);
    most = std::max(most, glints->GetCount());
  }
  EXPECT_LE(most, 50);
  EXPECT_GE(glints->GetCount(), 20);  // a birth every 0.5 / 25 s, each living 0.5 s
  const auto draws = Draw(glints);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mTexture, L"spot_part.tga");
  EXPECT_EQ(draws[0].mPrimitiveCount, 2 * glints->GetCount());
}
