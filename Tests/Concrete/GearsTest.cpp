// The gears and axles of back 52 played through their demo back: every gear on the axle of its size, a gear
// too big for its room flying back, a gear sent from an axle to the table, the skip, a scene opened solved.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "SceneFixture.h"
#include "Levels/Level_52_MG.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

class Gears : public SceneFixture<CLevel_52_MG> {
 protected:
  void Start() {
    Enter(Level(), L"Back_52_MG");
    Level().RunAction(L"a_B52_MG_start_game", 0, nullptr, -1);
    Click(Level(), 0, 0);  // the click that started the game picks nothing
    Frames(Level(), 1);
  }
  // A click on the spot, the hand moved there a frame before so a carried gear hangs there.
  void ClickAt(const qivmath::Vec3& p) {
    Hover(p.x, p.z);
    Frames(Level(), 1);
    Click(Level(), p.x, p.z);
    Frames(Level(), 1);
  }
  void Move(int gear, int axle) {
    ClickAt(Level().TablePoint(gear));
    ClickAt(Level().AxlePoint(axle));
  }
  void Land() {
    for (int i = 0; i < 20 && Level().IsReturning(); ++i) Frames(Level(), 1);
  }
};

TEST_F(Gears, EveryGearOnTheAxleOfItsSizeCompletesOnceAndTheGearsTurn) {
  Start();
  EXPECT_EQ(Level().GearOn(0), 5);
  // Worked out on the rooms: gear 5 (118) stands on axle 0 already; each other gear goes to the axle of its
  // own size, in an order in which each room still takes it.
  for (auto [gear, axle] : {std::pair{1, 1}, {2, 6}, {3, 2}, {4, 4}, {0, 5}, {6, 7}, {7, 3}}) {
    Move(gear, axle);
    EXPECT_EQ(Level().GearOn(axle), gear) << gear;
  }
  Frames(Level(), 2);
  EXPECT_TRUE(Level().IsSolved());
  EXPECT_EQ(Heard(L"52_Vstavlyaem_shesterenku"), 7);
  EXPECT_EQ(Level().Count(L"a_Back_52_MG_complete"), 1);
  EXPECT_EQ(Heard(L"Back_52_MG_win"), 1);
  EXPECT_TRUE(Level().IsObjectVisible(L"S_Gears_done"));
  EXPECT_EQ(Finished(L"B52_MG"), 1);
  SetStory(L"find", L"B52MGOpenGame", 1);
  const float before = Level().GetStaticObject(L"S_ShesternyaVisit_01")->GetAngleAxisY();
  Frames(Level(), 3, 0.05f);
  // Gear 0 turns at pi/8 times ten per second.
  EXPECT_NEAR(Level().GetStaticObject(L"S_ShesternyaVisit_01")->GetAngleAxisY() - before, 0.15f * 10 * 0.39269909f,
              1e-3f);
  Level().RunAction(L"a_skip", 0, nullptr, -1);  // won already: no second completion
  Frames(Level(), 40);
  EXPECT_EQ(Level().Count(L"a_Back_52_MG_complete"), 1);
}

TEST_F(Gears, AGearTooBigForTheRoomFliesBackAndClicksWaitForItToLand) {
  Start();
  ClickAt(Level().AxlePoint(0));  // gear 5 off axle 0: the axle's held size clears at once
  EXPECT_EQ(Level().CarryMode(), 1);
  EXPECT_EQ(Level().HeldSize(0), 0);
  EXPECT_EQ(Level().Room(4), 120);
  ClickAt(Level().AxlePoint(3));  // room 54 for a gear of 118
  ASSERT_TRUE(Level().IsReturning());
  Click(Level(), Level().TablePoint(2).x, Level().TablePoint(2).z);  // ignored while it flies
  Land();
  EXPECT_EQ(Level().Selected(), -1);
  EXPECT_EQ(Level().GearOn(0), 5);
  EXPECT_EQ(Level().HeldSize(0), 118);
  const qivmath::Vec3 p = Level().GearPoint(5), axle = Level().AxlePoint(0);
  EXPECT_NEAR(p.x, axle.x, 1e-3f);
  EXPECT_NEAR(p.z, axle.z, 1e-3f);
  EXPECT_EQ(Heard(L"52_Vstavlyaem_shesterenku"), 1);
  // The largest gear on axle 1 leaves axle 3 no room at all.
  ClickAt(Level().AxlePoint(0));
  ClickAt(Level().AxlePoint(1));
  EXPECT_EQ(Level().GearOn(1), 5);
  EXPECT_EQ(Level().Room(3), 1);
  EXPECT_FALSE(Level().IsSolved());
}

TEST_F(Gears, AGearFromAnAxleClickedOnTheTableFliesThereAndFreesItsAxle) {
  Start();
  ClickAt(Level().AxlePoint(0));
  ClickAt(Level().TablePoint(5));
  EXPECT_EQ(Level().CarryMode(), 3);
  Land();
  EXPECT_EQ(Level().GearOn(0), -1);
  EXPECT_FALSE(Level().IsMounted(5));
  EXPECT_EQ(Heard(L"52_Shesterenka_padaet"), 1);
  // A gear dropped away from any axle and the table goes back to the table.
  ClickAt(Level().TablePoint(6));
  ClickAt({0, 0, -150});
  Land();
  EXPECT_EQ(Heard(L"52_Shesterenka_padaet"), 2);
  EXPECT_EQ(Level().Selected(), -1);
}

TEST_F(Gears, ASkipBeforeTheStartFliesEveryGearToItsAxleAndDrawsThemMounted) {
  Enter(Level(), L"Back_52_MG");
  EXPECT_FALSE(Has(Drawn(*mEngine.core, Level()), "S_ShesternyaVisit_07"));  // gear 6 waits unseen
  Level().RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B52_MG"), 1);
  Frames(Level(), 20);
  ASSERT_TRUE(Level().IsSolved());
  for (int g = 0; g < CLevel_52_MG::kGears; ++g) {
    EXPECT_EQ(Level().GearOn(CLevel_52_MG::kSolution[g]), g);
    const qivmath::Vec3 p = Level().GearPoint(g), axle = Level().AxlePoint(CLevel_52_MG::kSolution[g]);
    EXPECT_NEAR(p.x, axle.x, 1e-3f) << g;
  }
  EXPECT_EQ(Level().Count(L"a_Back_52_MG_complete"), 1);
  const std::vector<std::string> drawn = Drawn(*mEngine.core, Level());
  EXPECT_TRUE(Has(drawn, "S_ShesternyaVisit_07"));
  EXPECT_FALSE(Has(drawn, "S_ShestrnyaLejit_01"));
}

TEST_F(Gears, AHandleUsedOpensTheSceneSolvedWithoutAnnouncingItAgain) {
  SetStory(L"mouse", L"B52MGRuchka", 1);
  Enter(Level(), L"Back_52_MG");
  EXPECT_TRUE(Level().IsSolved());
  Frames(Level(), 3);
  EXPECT_EQ(Level().Count(L"a_Back_52_MG_complete"), 0);
  EXPECT_TRUE(Has(Drawn(*mEngine.core, Level()), "S_ShesternyaVisit_07"));
  // The scene file puts every hanging gear on its own axle: opened solved, each is drawn where it belongs.
  for (int g = 0; g < CLevel_52_MG::kGears; ++g) {
    const qivmath::Vec3 p = Level().GearPoint(g), axle = Level().AxlePoint(CLevel_52_MG::kSolution[g]);
    EXPECT_NEAR(p.x, axle.x, 0.5f) << g;
    EXPECT_NEAR(p.z, axle.z, 0.5f) << g;
  }
}

// The picture tells the goal: a hanging gear is drawn as wide as its size says, every axle shows the outline
// of the gear it is for, the gears of neighbouring axles (those whose rooms depend on each other) mesh and
// no others touch, and the driving axle's handle and the goal marks are drawn.
TEST_F(Gears, TheGearsAreDrawnToSizeTheAxlesShowTheirGearAndNeighboursMesh) {
  Start();
  const auto radius = [&](const std::wstring& sprite) {
    const qivgame::CStaticObject3D* o = Level().GetStaticObject(sprite);
    return o && o->GetMesh() ? o->GetMesh()->GetBox().Size().x / 2 : 0.0f;
  };
  float gearRadius[CLevel_52_MG::kGears] = {};  // by axle, of the gear that belongs there
  for (int g = 0; g < CLevel_52_MG::kGears; ++g) {
    gearRadius[CLevel_52_MG::kSolution[g]] = radius(fmt::format(L"S_ShesternyaVisit_{:02d}", g + 1));
  }
  for (int a = 0; a < CLevel_52_MG::kGears; ++a) {
    SCOPED_TRACE(a);
    ASSERT_GT(gearRadius[a], 0.0f);
    const std::wstring outline = fmt::format(L"S_OsKontur_{:02d}", a + 1);
    EXPECT_NEAR(radius(outline), gearRadius[a], 1.0f);
    const qivgame::CStaticObject3D* o = Level().GetStaticObject(outline);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->GetPosition3D().x, Level().AxlePoint(a).x, 0.5f);
    EXPECT_NEAR(o->GetPosition3D().z, Level().AxlePoint(a).z, 0.5f);
  }
  // Sizes grow with the gears: the largest gear is drawn the widest, the smallest the narrowest.
  EXPECT_GT(gearRadius[0], gearRadius[1]);
  EXPECT_GT(gearRadius[3], gearRadius[7]);
  const std::pair<int, int> neighbours[] = {{0, 4}, {1, 3}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {5, 7}};
  for (int a = 0; a < CLevel_52_MG::kGears; ++a) {
    for (int b = a + 1; b < CLevel_52_MG::kGears; ++b) {
      const qivmath::Vec3 d = Level().AxlePoint(a) - Level().AxlePoint(b);
      const float gap = std::sqrt(d.x * d.x + d.z * d.z) - gearRadius[a] - gearRadius[b];
      const bool near = std::find(std::begin(neighbours), std::end(neighbours), std::pair{a, b}) != std::end(neighbours);
      if (near) EXPECT_LT(std::abs(gap), 12.0f) << a << " and " << b << " mesh";
      else EXPECT_GT(gap, 0.0f) << a << " and " << b << " stand apart";
    }
  }
  const std::vector<std::string> drawn = Drawn(*mEngine.core, Level());
  for (const char* mark : {"S_B52Ruchka_mark", "S_B52Cel_01", "S_B52Cel_02", "S_OsKontur_01", "S_OsKontur_08"}) {
    EXPECT_TRUE(Has(drawn, mark)) << mark;
  }
}

}  // namespace
}  // namespace concretetest
