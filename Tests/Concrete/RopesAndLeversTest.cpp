// The rope order of back 5 and the levers and jets of back 32 played through their demo backs: each solved
// as worked out from its table, a wrong pull, the skip, a skip while the win is pending, and a later skip
// that changes nothing.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include "LevelAndRegionPlay.h"
#include "SceneFixture.h"
#include "Levels/Level_32_MG21.h"
#include "Levels/Level_5.h"

namespace concretetest {
namespace {

class Ropes : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_5>(L"Back_5");
    Step(*mLevel);
  }
  void Pull(int rope) {
    ClickAt(*mLevel, mLevel->RopePoint(rope));
    Step(*mLevel);  // the release pulls it
  }
  std::unique_ptr<CNoted<CLevel_5>> mLevel;
};

TEST_F(Ropes, TheRopesPulledInTheirOrderWinWhenTheFifthSlideEnds) {
  ASSERT_TRUE(mLevel->IsActive());
  EXPECT_TRUE(Has(Drawn(*mEngine.core, *mLevel), "S_Zapiska"));  // the note gives the order in the knots' colours
  const qivmath::Vec3 home = mLevel->RopePoint(1);
  // The order by sprite: 03, 04, 01, 08, 06.
  for (int rope : {1, 2, 0, 4}) {
    Pull(rope);
    Step(*mLevel, 16);
    EXPECT_TRUE(mLevel->IsPulled(rope)) << rope;
  }
  EXPECT_FLOAT_EQ(mLevel->RopePoint(1).z, home.z - 50);
  Pull(1);  // already down: nothing
  EXPECT_EQ(Heard(L"05_Tyanem_za_verevku"), 4);
  Pull(3);
  EXPECT_EQ(mLevel->Count(L"a_win_mg_kanat_b5"), 0);  // not at the click
  Step(*mLevel, 16);
  EXPECT_EQ(mLevel->Count(L"a_win_mg_kanat_b5"), 1);
  EXPECT_EQ(Heard(L"05_Verevka_zafiksirovalas"), 5);
  EXPECT_TRUE(Playing(L"Back_5_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Ropes_done"));
  EXPECT_FALSE(mLevel->IsActive());
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won already
  Step(*mLevel, 20);
  EXPECT_EQ(mLevel->Count(L"a_win_mg_kanat_b5"), 1);
  EXPECT_EQ(Heard(L"05_Tyanem_za_verevku"), 5);
}

TEST_F(Ropes, AWrongPullSlidesDownAndEveryPulledRopeReturnsThenTheSkipPullsTheRest) {
  const qivmath::Vec3 home = mLevel->RopePoint(0);
  Pull(1);  // right
  Step(*mLevel, 16);
  Pull(0);  // wrong: the second is rope 04
  Step(*mLevel, 8);
  EXPECT_LT(mLevel->RopePoint(0).z, home.z - 10);  // it slides down all the same
  Pull(2);  // nothing while it slides or the ropes return
  Step(*mLevel, 30);
  EXPECT_EQ(Heard(L"05_Verevki_vozvraschayutsya"), 1);
  for (int rope = 0; rope < CLevel_5::kRopes; ++rope) {
    EXPECT_FALSE(mLevel->IsPulled(rope)) << rope;
    EXPECT_FLOAT_EQ(mLevel->RopePoint(rope).z, home.z) << rope;
  }
  EXPECT_EQ(Heard(L"05_Tyanem_za_verevku"), 2);
  // The hover highlight rises over a rope and falls once the cursor leaves.
  Hover(mLevel->RopePoint(4).x, mLevel->RopePoint(4).z);
  Step(*mLevel, 10);
  EXPECT_GT(mLevel->Glow(4), 0.9f);
  Hover(0, -300);
  Step(*mLevel, 10);
  EXPECT_EQ(mLevel->Glow(4), 0.0f);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 20);
  EXPECT_EQ(mLevel->Count(L"a_win_mg_kanat_b5"), 1);
  for (int rope = 0; rope < CLevel_5::kRopes; ++rope) EXPECT_FLOAT_EQ(mLevel->RopePoint(rope).z, home.z - 50);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 20);
  EXPECT_EQ(mLevel->Count(L"a_win_mg_kanat_b5"), 1);
}

TEST_F(Ropes, AStoryThatSaysWonLeavesThePuzzleStill) {
  SetStory(L"find", L"win_mg_kanat_b5", 1);
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_FALSE(mLevel->IsActive());
  Pull(1);
  Step(*mLevel, 16);
  EXPECT_FALSE(mLevel->IsPulled(1));
}

class Levers : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_32_MG21>(L"Back_32_MG21");
    mLevel->RunAction(L"a_start_mgplay_b3221", 0, nullptr, -1);
    Step(*mLevel);
  }
  // Pulls a lever (0-based) at its current position and waits out the pull (2/3 s).
  void Pull(int lever, int frames = 21) {
    const auto* zone = mLevel->LeverZone(lever);
    ASSERT_NE(zone, nullptr);
    Hover(zone->GetPosition3D().x, zone->GetPosition3D().z);
    mInput.mPressed = true;
    Step(*mLevel, frames);
  }
  std::unique_ptr<CNoted<CLevel_32_MG21>> mLevel;
};

TEST_F(Levers, TheSevenLeversOfTheSolutionCloseEveryJetAndTheWinFollowsASecondLater) {
  EXPECT_TRUE(mLevel->IsObjectVisible(L"A_dim_effect_05"));
  // Each jet is toggled an odd number of times by levers 1, 4, 6, 7, 9, 11 and 12.
  for (int lever : {1, 4, 6, 7, 9, 11, 12}) Pull(lever);
  for (int jet = 0; jet < CLevel_32_MG21::kJets; ++jet) EXPECT_FALSE(mLevel->IsJetOpen(jet)) << jet;
  EXPECT_EQ(mLevel->Count(L"a_kranik2_open"), 1);
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_Klyuch2P1"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Klyuch2P5"));
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_Strua_09"));
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 0);
  Step(*mLevel, 32);
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 1);
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
  EXPECT_TRUE(Playing(L"Back_32_MG21_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Jets_done"));
  EXPECT_EQ(Heard(L"32_Povorachivaem_rychag"), 7);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won already: the id stays, nothing more runs
  Step(*mLevel, 40);
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 1);
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
}

TEST_F(Levers, ASkipWhileTheWinIsPendingKeepsTheSolvedLeversAndTheWinComesOnce) {
  for (int lever : {1, 4, 6, 7, 9, 11, 12}) Pull(lever);
  Step(*mLevel, 5);
  ASSERT_EQ(mLevel->Count(L"a_mg32_21_win"), 0);  // solved, the win a moment away
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
  Step(*mLevel, 60);
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 1);
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
  // No solve animation on top: each lever was turned once, by its own pull.
  EXPECT_EQ(mLevel->Count(L"a_kranik2_open"), 1);
  EXPECT_EQ(mLevel->Count(L"a_kranik1_open"), 0);
  for (int jet = 0; jet < CLevel_32_MG21::kJets; ++jet) EXPECT_FALSE(mLevel->IsJetOpen(jet)) << jet;
  EXPECT_EQ(Heard(L"32_Povorachivaem_rychag"), 7);
}

TEST_F(Levers, ASecondPullWaitsForTheFirstAndPullingTwiceRestoresItsJets) {
  Pull(0, 5);  // jets 1, 3, 5 close
  EXPECT_FALSE(mLevel->IsJetOpen(0));
  Pull(3, 10);  // refused while the first pull moves
  EXPECT_TRUE(mLevel->IsJetOpen(1));
  Step(*mLevel, 6);
  Pull(0);  // back to position 1: its jets open again
  for (int jet : {0, 2, 4}) EXPECT_TRUE(mLevel->IsJetOpen(jet)) << jet;
  EXPECT_EQ(mLevel->Count(L"a_strua1_close"), 1);
  EXPECT_EQ(mLevel->Count(L"a_strua1_open"), 1);
  EXPECT_EQ(mLevel->Count(L"a_kranik1_close"), 1);
  // A skip while paused records the id and starts nothing; once running again it shows the solved look.
  mLevel->RunAction(L"a_pause_mgplay_b3221", 0, nullptr, -1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
  Step(*mLevel, 40);
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 0);
  mLevel->RunAction(L"a_unpause_mgplay_b3221", 0, nullptr, -1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 40);
  EXPECT_EQ(mLevel->Count(L"a_mg32_21_win"), 1);
  EXPECT_EQ(mLevel->Count(L"a_strua1_close"), 2);  // the open jets are shown closed
  EXPECT_EQ(mLevel->Count(L"a_kranik13_open"), 1);  // the solution's levers are shown pulled
  EXPECT_TRUE(mLevel->IsJetOpen(0));  // the stored states stay
  EXPECT_EQ(Finished(L"B32_MG21"), 1);
}

}  // namespace
}  // namespace concretetest
