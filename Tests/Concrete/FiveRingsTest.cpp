// The five rings of back 22 played through its demo back: each ring turned home about the centre in an
// order that always has a locked neighbour, a middle ring refused without one, a grab on the centre, and
// the skip's spin in the middle of a drag.
#include <cmath>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "LevelAndRegionPlay.h"
#include "Levels/Level_22MG11.h"
#include "SceneFixture.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

// Each ring's band in the demo back, from ring 01 outside to ring 05 inside: the middle of the band.
constexpr float kGrab[CLevel_22MG11::kRings] = {270, 210, 150, 90, 30};

class FiveRings : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_22MG11>(L"Back_22MG11");
    mLevel->RunAction(L"a_start_minigame_b22mg11", 0, nullptr, -1);
    Step(*mLevel);
  }
  // Grabs the ring on its band to the right of the centre and turns it by `turn` (counter-clockwise).
  void Turn(int ring, float turn) {
    DragThrough(*mLevel, Arc(CLevel_22MG11::Centre(), kGrab[ring], 0, turn));
    Step(*mLevel);
  }
  std::unique_ptr<CNoted<CLevel_22MG11>> mLevel;
};

TEST_F(FiveRings, EveryRingTurnedHomeBesideALockedOneCompletes) {
  // The rings start 2.0, 2.5, 1.5, 1.9 and 0.8 from home; ring 01 may lock first, then each next to it.
  const float starts[] = {2.0f, 2.5f, 1.5f, 1.9f, 0.8f};
  for (int ring = 0; ring < CLevel_22MG11::kRings; ++ring) {
    EXPECT_NEAR(mLevel->RingAngle(ring), starts[ring], 1e-4f) << ring;
    Turn(ring, -starts[ring] + 0.03f);  // a little short of home still locks
    EXPECT_TRUE(mLevel->IsLocked(ring)) << ring;
    EXPECT_NEAR(mLevel->RingAngle(ring), 0, 1e-4f) << ring;
  }
  EXPECT_EQ(Heard(L"22_Disk_zafiksirovalsya"), 5);
  EXPECT_EQ(Heard(L"22_Berem_lyuboi_iz_diskov"), 5);
  EXPECT_EQ(Heard(L"22_Otpuskaem_lyuboi_iz_diskov"), 5);
  EXPECT_EQ(mLevel->Count(L"a_Back_22MG11_complete"), 1);
  EXPECT_EQ(Finished(L"B22_MG11"), 1);
  EXPECT_TRUE(Playing(L"Back_22MG11_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"A_B22MG11Krug_03"));  // drawn by the base again
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won already
  Step(*mLevel, 30);
  EXPECT_EQ(mLevel->Count(L"a_Back_22MG11_complete"), 1);
}

TEST_F(FiveRings, AMiddleRingLocksOnlyBesideALockedOneTheCentreIsNoGripAndTheSkipSpinsTheRestHome) {
  Turn(2, -1.5f);  // home, but neither neighbour is locked
  EXPECT_FALSE(mLevel->IsLocked(2));
  EXPECT_NEAR(mLevel->RingAngle(2), 0, 0.05f);
  Turn(4, -0.8f);
  Turn(3, -1.9f);  // beside ring 05
  EXPECT_TRUE(mLevel->IsLocked(3));
  Turn(2, 0.01f);  // released there again, now beside ring 04
  EXPECT_TRUE(mLevel->IsLocked(2));
  const qivmath::Vec3 c = CLevel_22MG11::Centre();
  DragThrough(*mLevel, {c + qivmath::Vec3{3, 0, 0}, c + qivmath::Vec3{0, 0, 150}});  // within 10 of the centre
  EXPECT_EQ(Heard(L"22_Berem_lyuboi_iz_diskov"), 4);
  // A drag of ring 01 through the centre itself: that frame gives no direction and turns nothing.
  const float before = mLevel->RingAngle(0);
  DragThrough(*mLevel, {c + qivmath::Vec3{kGrab[0], 0, 0}, c + qivmath::Vec3{0.3f, 0, 0.2f}, c});
  EXPECT_FALSE(std::isnan(mLevel->RingAngle(0)));
  EXPECT_NEAR(mLevel->RingAngle(0), before, 1e-4f);
  // Ring 02 is held when the skip comes: the drag ends and the spin takes it.
  Hover(c.x + kGrab[1], c.z);
  Step(*mLevel);
  mInput.mPressed = true;
  Step(*mLevel);
  ASSERT_EQ(mLevel->Dragged(), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mLevel->Dragged(), -1);
  EXPECT_EQ(Finished(L"B22_MG11"), 1);
  Step(*mLevel, 14);
  EXPECT_EQ(mLevel->Locked(), 3);  // nothing locks in the first half second
  Step(*mLevel, 400);
  EXPECT_EQ(mLevel->Locked(), 5);
  for (int ring = 0; ring < CLevel_22MG11::kRings; ++ring) EXPECT_NEAR(mLevel->RingAngle(ring), 0, 1e-4f) << ring;
  EXPECT_EQ(mLevel->Count(L"a_Back_22MG11_complete"), 1);
  EXPECT_GE(mLevel->Count(L"a_pause_for_half_second_b4mg"), 2);
}

// What a player reads from the board: a locked ring's home socket holds a padlock, drawn over the rings, and
// only the locked rings' sockets do; each padlock lies on the home column at its ring's band.
TEST_F(FiveRings, ALockedRingShowsAPadlockInItsHomeSocket) {
  auto padlocks = [&] {
    std::vector<int> out;
    const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
    for (int k = 0; k < CLevel_22MG11::kRings; ++k) {
      if (Has(drawn, fmt::format("S_B22MG11Zamok_{:02d}", k + 1).c_str())) out.push_back(k);
    }
    return out;
  };
  EXPECT_EQ(padlocks(), std::vector<int>{});
  Turn(0, -2.0f);
  Turn(2, -1.5f);  // home, but not beside a locked ring: no padlock
  ASSERT_TRUE(mLevel->IsLocked(0));
  EXPECT_EQ(padlocks(), std::vector<int>{0});
  Turn(1, -2.5f);
  EXPECT_EQ(padlocks(), (std::vector<int>{0, 1}));
  const qivmath::Vec3 c = CLevel_22MG11::Centre();
  for (int k = 0; k < CLevel_22MG11::kRings; ++k) {
    const qivgame::CStaticObject3D* mark = mLevel->GetStaticObject(fmt::format(L"S_B22MG11Zamok_{:02d}", k + 1));
    ASSERT_NE(mark, nullptr) << k;
    EXPECT_NEAR(mark->GetPosition3D().x, c.x, 0.5f) << k;
    EXPECT_NEAR(mark->GetPosition3D().z - c.z, kGrab[k], 0.5f) << k;  // the band's middle, straight up
  }
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  const auto at = [&](const char* name) { return std::find(drawn.begin(), drawn.end(), name) - drawn.begin(); };
  EXPECT_LT(at("A_B22MG11Krug_05"), at("S_B22MG11Zamok_01"));
}

}  // namespace
}  // namespace concretetest
