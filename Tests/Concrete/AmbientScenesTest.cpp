// The scenes without a puzzle played through their demo backs: what they draw and what they move (the
// floating cache's riders, the flyers on their lines, the watching pupil, the plain hook backs).
#include "ConcretePlay.h"
#include "SceneFixture.h"
#include "Levels/Level_10MG3.h"
#include "Levels/Level_33.h"
#include "Levels/Level_37.h"
#include "Levels/Level_51.h"
#include "Levels/Level_56.h"
#include "Objects/MultiPointsInterpolator.h"
#include "flickerix/ParticleEffect.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROPlavaet.h"
#include "qivcore/Strings.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

class AmbientScenes : public ConcretePlay {
 protected:
  std::vector<std::string> Drawn(CBaseLevel& level) { return concretetest::Drawn(*mEngine.core, level); }
  // Where a floater's model is drawn this frame: the middle of its box in the scene.
  static qivmath::Vec3 Follow(qivgame::CBaseObject* object) {
    auto* floating = dynamic_cast<CROPlavaet*>(object);
    EXPECT_NE(floating, nullptr);
    if (!floating || !floating->GetModel()) return {};
    return floating->GetModel()->GetAABBox(1).Center();
  }
  static void ExpectNear(const qivmath::Vec3& a, const qivmath::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
};

TEST_F(AmbientScenes, TheCachesGearAndTheStonesGlowRideOnTheirFloatersAndTheBackIsNeverDrawn) {
  CLevel_51 level;
  Enter(level, L"Back_51");
  // The demo's cache stands at (-100, 0) and floats 6 along x and 4 along z; the stone at (200, -100) likewise:
  // the gear rides on the cache, the glow on the stone, wherever the two have floated to.
  for (int frame = 0; frame < 40; ++frame) {
    Frames(level, 1, 0.05f);
    const qivmath::Vec3 gear = level.GetStaticObject(L"S_Shesterenka")->GetPosition3D();
    ExpectNear(gear, Follow(level.GetObject(L"S_TainikOtkrit2")) + qivmath::Vec3{-6, 0, -8});
    EXPECT_NEAR(gear.x, -106, 6.5);
    EXPECT_NEAR(gear.z, -8, 4.5);
  }
  auto* stoneGlow = dynamic_cast<CROLuchi*>(level.GetObject(L"A_Svechenie2"));
  ASSERT_NE(stoneGlow, nullptr);
  ExpectNear(stoneGlow->GetModel()->GetPosition3D(), Follow(level.GetObject(L"A_Kamen_27")) + qivmath::Vec3{-4, 0, 3});
  EXPECT_NEAR(stoneGlow->GetModel()->GetPosition3D().x, 196, 6.5);
  EXPECT_NEAR(stoneGlow->GetModel()->GetPosition3D().z, -97, 4.5);
  // The cache's glow follows only while the scene fades in.
  auto* cacheGlow = dynamic_cast<CROLuchi*>(level.GetObject(L"A_ZasvetTainik2"));
  ASSERT_NE(cacheGlow, nullptr);
  const qivmath::Vec3 before = cacheGlow->GetModel()->GetPosition3D();
  EXPECT_GT(std::fabs(before.x - level.GetStaticObject(L"S_Shesterenka")->GetPosition3D().x) +
                std::fabs(before.z - level.GetStaticObject(L"S_Shesterenka")->GetPosition3D().z), 1e-3f);
  level.OnUpdateFadeIn(0.05f);
  ExpectNear(cacheGlow->GetModel()->GetPosition3D(), level.GetStaticObject(L"S_Shesterenka")->GetPosition3D());
  const std::vector<std::string> drawn = Drawn(level);
  EXPECT_TRUE(Has(drawn, "fon"));
  EXPECT_FALSE(Has(drawn, "S_Back"));
  level.RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_TRUE(gUser.mFinishedMiniGames.empty());
}

TEST_F(AmbientScenes, ObjectsOfAnotherKindThanTheFloatersAreLeftAlone) {
  // The cache's record is of another kind here: the gear and the first glow stay, the stone's glow rides on.
  struct SPlainCache : CLevel_51 {
    qivgame::CBaseObject* GetObject(const std::wstring& name) const override {
      return CLevel_51::GetObject(name == L"S_TainikOtkrit2" ? std::wstring(L"S_Shesterenka") : name);
    }
  } level;
  Enter(level, L"Back_51");
  const qivmath::Vec3 gear = level.GetStaticObject(L"S_Shesterenka")->GetPosition3D();
  Frames(level, 5, 0.05f);
  auto* stoneGlow = dynamic_cast<CROLuchi*>(level.GetObject(L"A_Svechenie2"));
  ASSERT_NE(stoneGlow, nullptr);
  ExpectNear(stoneGlow->GetModel()->GetPosition3D(), Follow(level.GetObject(L"A_Kamen_27")) + qivmath::Vec3{-4, 0, 3});
  level.OnUpdateFadeIn(0.05f);
  ExpectNear(level.GetStaticObject(L"S_Shesterenka")->GetPosition3D(), gear);
}

TEST_F(AmbientScenes, TheFlyersStartWithTheThirdLineAloneAndCrossAgainAfterARandomPause) {
  CLevel_56 level;
  Enter(level, L"Back_56");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(level.HasFlyer(k)) << k;
  EXPECT_GE(level.Delay(0), 5);
  EXPECT_LE(level.Delay(0), 35);
  EXPECT_GE(level.Delay(1), 5);
  EXPECT_LE(level.Delay(1), 35);
  EXPECT_EQ(level.Delay(2), 0);
  // The demo's lines run from x -760 to 760, beyond the widest screen's edges (x 683 at 16:9), where the
  // flyers wait unseen.
  const qivmath::Vec3 first = level.Line(0).GetPosition();
  EXPECT_FLOAT_EQ(first.x, -760);  // line 1 waits at its start, lines 2 and 3 at their ends
  EXPECT_FLOAT_EQ(level.Line(2).GetPosition().x, 760);
  Frames(level, 2, 0.05f);
  EXPECT_FLOAT_EQ(level.Line(0).GetPosition().x, -760);
  EXPECT_LT(level.Line(2).GetPosition().x, 760);
  EXPECT_LT(level.Flyer(2)->GetPosition3D().x, 760);  // the flyer goes where its line was a frame ago
  // Line 3 crosses the picture (x -512 to 512) slowly enough to be seen, for five seconds or more, then passes
  // the left limit and pauses again, out of sight.
  float inPicture = 0;
  int frames = 0;
  while (level.Delay(2) <= 0 && frames < 600) {
    Frames(level, 1, 0.05f);
    ++frames;
    if (std::fabs(level.Flyer(2)->GetPosition3D().x) < 512) inPicture += 0.05f;
  }
  EXPECT_GE(inPicture, 5.0f);
  EXPECT_LE(inPicture, 12.0f);
  EXPECT_GE(level.Delay(2), 4.5f);
  EXPECT_LE(level.Delay(2), 35);
  const qivmath::Vec3 parked = level.Line(2).GetPosition();
  EXPECT_FLOAT_EQ(std::fabs(parked.x), 760);
  Frames(level, 4, 0.05f);
  ExpectNear(level.Line(2).GetPosition(), parked);
  // The anchor record draws the flyers in its place, never its own placeholder.
  EXPECT_FALSE(Has(Drawn(level), "A_EffectLetuchayaFishka"));
  // A flyer that failed to load takes its line out of the update; the others go on.
  // (Line 1 may have set out by now: its pause is random.)
  level.DropFlyer(0);
  const float delay = level.Delay(0);
  const qivmath::Vec3 dropped = level.Line(0).GetPosition();
  Frames(level, 2, 0.05f);
  EXPECT_NEAR(level.Delay(0), delay - 0.1f, 1e-4f);
  ExpectNear(level.Line(0).GetPosition(), dropped);
}

TEST_F(AmbientScenes, ThePupilTheHeadChoosesFollowsTheCursorFromItsRestPlace) {
  struct SCase {
    int up, down;
    int follows1, follows2;
  };
  for (const SCase& c : {SCase{0, 0, 0, 0}, SCase{1, 0, 0, 1}, SCase{0, 1, 1, 0}, SCase{1, 1, 1, 0}}) {
    gUser.mEpisodeState = SEpisodeState();
    SetStory(L"find", L"golova_up_b33", c.up);
    SetStory(L"find", L"golova_down_b33", c.down);
    CLevel_33 level;
    Enter(level, L"Back_33");
    EXPECT_EQ(level.Pupil1Follows(), c.follows1) << c.up << c.down;
    EXPECT_EQ(level.Pupil2Follows(), c.follows2) << c.up << c.down;
    const qivmath::Vec3 p1 = level.GetStaticObject(L"S_Zrachok_01")->GetPosition3D();
    const qivmath::Vec3 p2 = level.GetStaticObject(L"S_Zrachok_02")->GetPosition3D();
    Hover(180, 90);
    Frames(level, 1);
    const qivmath::Vec3 cursor = concrete::CursorPoint(mCursor.get());
    const qivmath::Vec3 rest = level.PupilRest();
    ExpectNear(level.GetStaticObject(L"S_Zrachok_01")->GetPosition3D(), c.follows1 ? rest + cursor / 90 : p1);
    ExpectNear(level.GetStaticObject(L"S_Zrachok_02")->GetPosition3D(), c.follows2 ? rest + cursor / 200 : p2);
    if (c.follows1 || c.follows2) {
      Hover(0, 0);  // the cursor on the scene's origin puts the pupil on its rest place
      Frames(level, 1);
      ExpectNear(level.GetStaticObject(c.follows1 ? L"S_Zrachok_01" : L"S_Zrachok_02")->GetPosition3D(), rest);
    }
  }
  CLevel_33 level;
  gUser.mEpisodeState = SEpisodeState();
  Enter(level, L"Back_33");
  level.RunAction(L"a_golova_be_up_b33", 0, nullptr, -1);
  EXPECT_EQ(level.Pupil2Follows(), 1);
  EXPECT_FALSE(Has(Drawn(level), "Model_Name"));
}

TEST_F(AmbientScenes, AFollowingPupilStaysInTheWhiteOfItsEyeWhereverTheCursorIs) {
  // Each follower in turn, with the cursor at the scene's origin and at the corners of the widest window
  // (16:9, x 683 at the picture's height): the pupil's box stays within the white's almond.
  struct SCase {
    const wchar_t* story;
    const wchar_t *pupil, *eye;
  };
  for (const SCase& c : {SCase{L"golova_up_b33", L"S_Zrachok_02", L"S_Glaz_02"},
                         SCase{L"golova_down_b33", L"S_Zrachok_01", L"S_Glaz_01"}}) {
    gUser.mEpisodeState = SEpisodeState();
    SetStory(L"find", c.story, 1);
    CLevel_33 level;
    Enter(level, L"Back_33");
    qivgame::CStaticObject3D* pupil = level.GetStaticObject(c.pupil);
    qivgame::CStaticObject3D* eye = level.GetStaticObject(c.eye);
    ASSERT_TRUE(pupil && eye) << qivcore::ToUtf8(c.eye);
    const qivmath::AABBox white = eye->GetAABBox(1);
    const qivmath::Vec3 centre = white.Center(), half = white.Size() * 0.5f;
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {683.0f, 384.0f}, {-683.0f, 384.0f}, {683.0f, -384.0f}, {-683.0f, -384.0f}}) {
      Hover(x, z);
      Frames(level, 1);
      const qivmath::AABBox box = pupil->GetAABBox(1);
      const qivmath::Vec3 r = box.Size() * 0.5f, at = box.Center() - centre;
      // The pupil's disc lies in the almond when its centre lies in the almond shrunk by the pupil's size.
      const float dx = at.x / (half.x - r.x), dz = at.z / (half.z - r.z);
      EXPECT_LE(dx * dx + dz * dz, 1.0f) << qivcore::ToUtf8(c.pupil) << " leaves its eye, cursor " << x << " " << z;
    }
  }
}

TEST_F(AmbientScenes, ThePlainHookBacksDrawTheirFilesAndIgnoreTheSkip) {
  CLevel_37 b37;
  Enter(b37, L"Back_37");
  const float before = CLevel_37::TickRemainder();
  Frames(b37, 3, 0.025f);
  EXPECT_NEAR(CLevel_37::TickRemainder(), std::fmod(before + 0.075f, 0.01f), 1e-4f);
  EXPECT_TRUE(Has(Drawn(b37), "S_Mebeliskra"));
  CLevel_10MG3 b10;
  Enter(b10, L"Back_10MG3");
  b10.SetObjectVisible(L"Model_Name", 1);  // whatever the scripts say, it stays invisible
  const std::vector<std::string> drawn = Drawn(b10);
  EXPECT_FALSE(Has(drawn, "Model_Name"));
  EXPECT_TRUE(Has(drawn, "S_Stol"));
  b37.RunAction(L"a_skip", 0, nullptr, -1);
  b10.RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_TRUE(gUser.mFinishedMiniGames.empty());
}

}  // namespace
}  // namespace concretetest
