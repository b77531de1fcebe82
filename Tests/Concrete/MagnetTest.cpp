// The magnet fishing of back 4 played through its demo back: a distraction sticking, the coin found, the
// magnet kept above its lowest line, the skip's flight and a start that keeps it, a second visit, and what
// the scene draws: each object once, lying in sight until it sticks.
#include "ConcretePlay.h"
#include "Levels/Level_4_MG.h"
#include "SceneFixture.h"

namespace concretetest {
namespace {

class Magnet : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mLevel = std::make_unique<CNoted<CLevel_4_MG>>();
    Enter(*mLevel, L"Back_4_MG");
    mLevel->RunAction(L"b4_mg1_start", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void Grab() {
    const qivmath::Vec3 p = mLevel->MagnetPoint();
    Click(*mLevel, p.x, p.z);
    ASSERT_TRUE(mLevel->IsDragging());
  }
  // Moves the mouse in a straight line in steps of at most 10 units.
  void MoveTo(float x, float z) {
    const qivmath::Vec3 from = mLevel->MagnetPoint();
    const float dx = x - from.x, dz = z - from.z;
    const int steps = std::max(1, static_cast<int>(std::sqrt(dx * dx + dz * dz) / 10));
    for (int i = 1; i <= steps; ++i) {
      Hover(from.x + dx * static_cast<float>(i) / static_cast<float>(steps),
            from.z + dz * static_cast<float>(i) / static_cast<float>(steps));
      Frames(*mLevel, 1);
    }
  }
  std::unique_ptr<CNoted<CLevel_4_MG>> mLevel;
};

TEST_F(Magnet, TheCoinStuckToTheMagnetFindsTheKeyOnce) {
  ASSERT_TRUE(mLevel->IsActive());
  Grab();
  const qivmath::Vec3 spring = mLevel->ZonePoint(0);
  MoveTo(spring.x, spring.z);  // a distraction: it sticks, nothing more
  EXPECT_TRUE(mLevel->IsAttached(0));
  EXPECT_EQ(Heard(L"04_K_magnitu_prikleilos"), 1);
  MoveTo(spring.x, 200);
  const qivmath::Vec3 coin = mLevel->ZonePoint(3);
  MoveTo(coin.x, 200);
  MoveTo(coin.x, coin.z);
  EXPECT_TRUE(mLevel->IsAttached(3));
  EXPECT_FALSE(mLevel->IsAttached(1));
  EXPECT_EQ(mLevel->Count(L"b4_kluch_finding"), 0);  // the coin still flies up to the magnet
  Frames(*mLevel, 8);
  EXPECT_EQ(mLevel->GetState(), 3);
  EXPECT_EQ(mLevel->Count(L"b4_kluch_finding"), 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Coin_found"));
  EXPECT_EQ(Heard(L"04_K_magnitu_prikleilos"), 2);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // done: the skip changes nothing
  Frames(*mLevel, 20);
  EXPECT_EQ(mLevel->Count(L"b4_kluch_finding"), 1);
}

TEST_F(Magnet, TheMagnetStaysAboveItsLowestLine) {
  Grab();
  MoveTo(-450, -380);
  EXPECT_GE(mLevel->MagnetPoint().z, CLevel_4_MG::ZLimit() - 1e-3f);
}

TEST_F(Magnet, TheSkipFliesTheMagnetToTheCoinAndALaterStartKeepsIt) {
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  mLevel->RunAction(L"b4_mg1_start", 0, nullptr, -1);  // a start after the skip keeps the skip
  EXPECT_EQ(mLevel->GetState(), 2);
  Frames(*mLevel, 12);
  EXPECT_TRUE(mLevel->IsAttached(3));
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // during the coin's flight: ignored
  Frames(*mLevel, 10);
  EXPECT_EQ(mLevel->GetState(), 3);
  EXPECT_EQ(mLevel->Count(L"b4_kluch_finding"), 1);
  ASSERT_EQ(mLevel->Start(1), 1);  // entered again: nothing stuck, the done action may come again
  EXPECT_FALSE(mLevel->IsAttached(3));
  EXPECT_EQ(mLevel->GetState(), 0);
}

TEST_F(Magnet, EachObjectIsDrawnOnceLyingInSightUntilItSticksAndThenWithTheMagnet) {
  const char* const kDrawn[] = {"A_Pil",        "A_Magnit",  "S_Prujina",   "S_Shesternya", "S_ShesternyaTen",
                                "S_Svistok",    "S_SvistokTen", "S_Moneta", "S_MonetaTen"};
  auto expectOnce = [&](const char* when) {
    const std::vector<std::string> names = Drawn(*mEngine.core, *mLevel);
    for (const char* name : kDrawn) EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " " << when;
  };
  expectOnce("at the start");
  const qivmath::Vec3 gear = mLevel->ItemPoint(1);
  Grab();
  const qivmath::Vec3 spring = mLevel->ZonePoint(0);
  MoveTo(spring.x, spring.z);
  MoveTo(spring.x, 200);
  Frames(*mLevel, 8);
  // The spring hangs at the magnet; the gear, never touched, still lies where it lay.
  const qivmath::Vec3 magnet = mLevel->MagnetPoint();
  EXPECT_NEAR(mLevel->ItemPoint(0).x, magnet.x, 1e-3f);
  EXPECT_NEAR(mLevel->ItemPoint(0).z, magnet.z, 1e-3f);
  EXPECT_EQ(mLevel->ItemPoint(1), gear);
  expectOnce("with the spring stuck");
}

}  // namespace
}  // namespace concretetest
