// The water tanks of back 29, the two-dial spear of back 16 and the bone swap of back 27 played through their
// demo backs: each solved as worked out from its tables, a wrong move, the skip, and what a later visit keeps.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include "LevelAndRegionPlay.h"
#include "SceneFixture.h"
#include "Levels/Level_16.h"
#include "Levels/Level_27_MG17.h"
#include "Levels/Level_29_MG18.h"

namespace concretetest {
namespace {

class Tanks : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_29_MG18>(L"Back_29_MG18");
    mLevel->RunAction(L"a_start_mg29", 0, nullptr, -1);
    Step(*mLevel, 2);
  }
  // Opens the tank's tap (0-based; taken on the release) and waits out the pour.
  void Tap(int tank) {
    ClickZone(*mLevel, fmt::format(L"TM_B29MG18Kran{}", tank + 1));
    Step(*mLevel, 32);
  }
  float Sum() const {
    float sum = 0;
    for (int t = 0; t < CLevel_29_MG18::kTanks; ++t) sum += mLevel->Level(t);
    return sum;
  }
  std::unique_ptr<CNoted<CLevel_29_MG18>> mLevel;
};

// Every tank shows its glass, as high as it holds, and its tap, both above the game panel (which covers the
// scene below z -240).
TEST_F(Tanks, EveryTanksGlassAndTapAreDrawnAboveThePanel) {
  const std::vector<std::string> drawn = Drawn(*mEngine.core, *mLevel);
  for (int t = 0; t < CLevel_29_MG18::kTanks; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(Has(drawn, fmt::format("S_Bak_{:02d}", t + 1).c_str()));
    EXPECT_TRUE(Has(drawn, fmt::format("S_Kran_{:02d}", t + 1).c_str()));
    EXPECT_GT(Seen(*mLevel, fmt::format(L"TM_B29MG18Kran{}", t + 1)).z - 18, -240.0f);
  }
}

TEST_F(Tanks, SevenTapsBringEveryTankToItsTarget) {
  // A tap adds 5 to its tank against the others: with 7 taps tank k needs (target - start + 7) / 5 of them,
  // that is 0, 3, 1, 2 and 1.
  for (int tank : {1, 1, 1, 3, 3, 2, 4}) {
    Tap(tank);
    EXPECT_FLOAT_EQ(Sum(), 70);
  }
  const float targets[] = {15, 10, 20, 10, 15};
  for (int t = 0; t < CLevel_29_MG18::kTanks; ++t) EXPECT_FLOAT_EQ(mLevel->Level(t), targets[t]) << t;
  EXPECT_EQ(mLevel->Count(L"a_Kran2_mg29"), 3);
  EXPECT_EQ(Heard(L"29_Klikaem_po_kraniku"), 7);
  EXPECT_EQ(mLevel->Count(L"a_mg29_win"), 1);
  EXPECT_EQ(Finished(L"B29_MG18"), 1);
  EXPECT_TRUE(Playing(L"Back_29_MG18_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_Tanks_done"));
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // won already
  Step(*mLevel, 40);
  EXPECT_EQ(mLevel->Count(L"a_mg29_win"), 1);
}

TEST_F(Tanks, ANearlyEmptyTankMustBeFilledNextTheResetRestoresAndTheSkipEasesToTheTargets) {
  Tap(0);  // 26, 1, 21, 6, 16: tank 2 is nearly empty
  EXPECT_FLOAT_EQ(mLevel->Level(1), 1);
  Tap(2);  // refused
  EXPECT_FLOAT_EQ(mLevel->Level(2), 21);
  EXPECT_EQ(Heard(L"29_Klikaem_po_kraniku"), 1);
  Tap(1);
  EXPECT_FLOAT_EQ(mLevel->Level(1), 5);
  ClickZone(*mLevel, L"TM_B29MG18Knopka");
  Step(*mLevel);
  EXPECT_EQ(Heard(L"29_Nazhimaem_na_knopku_sbrosa"), 1);
  Tap(3);  // ignored during the reset
  Step(*mLevel, 5);
  const float starts[] = {22, 2, 22, 7, 17};
  for (int t = 0; t < CLevel_29_MG18::kTanks; ++t) EXPECT_FLOAT_EQ(mLevel->Level(t), starts[t]) << t;
  EXPECT_EQ(mLevel->Count(L"a_Kran4_mg29"), 0);
  Tap(2);
  ClickZone(*mLevel, L"TM_B29MG18Knopka");  // ignored while a tap pours
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B29_MG18"), 1);
  Step(*mLevel, 10);
  EXPECT_TRUE(mLevel->IsAnimating());
  Step(*mLevel, 30);
  const float targets[] = {15, 10, 20, 10, 15};
  for (int t = 0; t < CLevel_29_MG18::kTanks; ++t) EXPECT_FLOAT_EQ(mLevel->Shown(t), targets[t]) << t;
  EXPECT_EQ(mLevel->Count(L"a_mg29_win"), 1);
  EXPECT_EQ(Heard(L"29_Nazhimaem_na_knopku_sbrosa"), 1);
}

class Spear : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_16>(L"Back_16");
    Step(*mLevel);
  }
  void Turn(const wchar_t* zone, int clicks) {
    for (int i = 0; i < clicks; ++i) ClickZone(*mLevel, zone);
  }
  std::unique_ptr<CNoted<CLevel_16>> mLevel;
};

TEST_F(Spear, LeftThreeAndRightSixLowerTheSpear) {
  ASSERT_TRUE(mLevel->IsActive());
  Turn(L"TM_B16LClick", 3);
  EXPECT_TRUE(mLevel->IsPieceMoving(0));  // each click that does not solve makes the pieces jump
  Turn(L"TM_B16RClick", 6);
  EXPECT_EQ(mLevel->Count(L"a_Back_16_complete"), 1);
  EXPECT_TRUE(Playing(L"Back_16_win"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_StrelkaL_04"));
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_StrelkaL_01"));
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_StrelkaR_07"));
  EXPECT_EQ(Heard(L"16_Povorachivaem_strelku"), 9);
  Step(*mLevel, 45);
  for (int p = 0; p < CLevel_16::kPieces; ++p) EXPECT_FLOAT_EQ(mLevel->PieceZ(p), -250) << p;
  Turn(L"TM_B16LClick", 1);  // the dials no longer react
  EXPECT_EQ(mLevel->DialCount(0), 3);
  EXPECT_TRUE(gUser.mFinishedMiniGames.empty());  // the spear keeps no finished-list entry
}

TEST_F(Spear, TheEighthClickComesRoundALaterVisitCountsFromTheShownArrowAndTheSkipLowersThePieces) {
  SetStory(L"find", L"B16KrutilkiCanWin", 0);
  mLevel->OnAction(L"a_back_start", AC_RUN);
  Turn(L"TM_B16LClick", 3);
  Turn(L"TM_B16RClick", 6);
  EXPECT_EQ(mLevel->Count(L"a_Back_16_complete"), 0);  // not winnable yet
  Turn(L"TM_B16RClick", 2);  // 7, then round to 0
  EXPECT_EQ(mLevel->DialCount(1), 0);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_StrelkaR_01"));
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_StrelkaR_08"));
  mLevel->OnAction(L"a_back_start", AC_RUN);  // the stored arrows show left 3
  EXPECT_EQ(mLevel->DialCount(0), 3);
  EXPECT_EQ(mLevel->DialCount(1), 0);
  Turn(L"TM_B16LClick", 1);
  EXPECT_TRUE(mLevel->IsObjectVisible(L"S_StrelkaL_05"));
  EXPECT_FALSE(mLevel->IsObjectVisible(L"S_StrelkaL_04"));
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 45);
  for (int p = 0; p < CLevel_16::kPieces; ++p) EXPECT_FLOAT_EQ(mLevel->PieceZ(p), -250) << p;
  Turn(L"TM_B16LClick", 1);
  EXPECT_EQ(mLevel->DialCount(0), 4);
  EXPECT_EQ(mLevel->Count(L"a_Back_16_complete"), 0);  // the story's skip runs it, not the scene
}

class Bones : public LevelAndRegionPlay {
 protected:
  void SetUp() override {
    LevelAndRegionPlay::SetUp();
    mLevel = EnterLevel<CLevel_27_MG17>(L"Back_27_MG17");
    Step(*mLevel);
  }
  void Pick(int bone) {
    ClickAt(*mLevel, mLevel->BonePoint(bone));
    Step(*mLevel);  // taken on the release
  }
  // Exchanges two bones and waits out the glow, lift, arc, lowering and fading (about 2.2 s).
  void Swap(int a, int b) {
    Pick(a);
    Pick(b);
    Step(*mLevel, 70);
  }
  int Fixed() const {
    int n = 0;
    for (int b = 0; b < CLevel_27_MG17::kBones; ++b) n += mLevel->IsFixed(b) ? 1 : 0;
    return n;
  }
  std::unique_ptr<CNoted<CLevel_27_MG17>> mLevel;
};

TEST_F(Bones, SixExchangesWorkedOutFromTheShuffleFixEveryBone) {
  ASSERT_TRUE(mLevel->IsActive());
  // Bone k starts on the home of bone 5, 2, 9, 6, 0, 4, 3, 8, 7, 1: the cycles (1 6 5), (2 3 10), (4 7) and
  // (8 9) by number take two, two, one and one exchanges.
  Swap(0, 4);
  EXPECT_TRUE(mLevel->IsFixed(0));
  EXPECT_FALSE(mLevel->IsFixed(4));
  EXPECT_EQ(Heard(L"27_Fiksatciya"), 1);
  for (auto [a, b] : {std::pair{4, 5}, {1, 9}, {9, 2}, {3, 6}}) Swap(a, b);
  EXPECT_EQ(Fixed(), 8);
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG17_complete"), 0);
  Swap(7, 8);  // the last two fix in one frame: one completion
  EXPECT_EQ(Fixed(), 10);
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG17_complete"), 1);
  EXPECT_EQ(Finished(L"B27_MG17"), 1);
  EXPECT_TRUE(Playing(L"Back_27_MG17_win"));
  EXPECT_EQ(Heard(L"27_Vydelyaem_pervuyu_kost"), 6);
  EXPECT_EQ(Heard(L"27_Vydelyaem_vtoruyu_kost"), 6);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Step(*mLevel, 10);
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG17_complete"), 1);
}

TEST_F(Bones, ABoneLandingElsewhereStaysLooseTheFirstCannotBePickedTwiceAndTheSkipSendsAllHome) {
  Pick(0);
  Pick(0);  // the first bone again: still the only one chosen
  EXPECT_EQ(mLevel->First(), 0);
  Pick(1);  // bone 1 to the home of 3, bone 2 to that of 6
  Step(*mLevel, 70);
  EXPECT_EQ(Fixed(), 0);
  EXPECT_EQ(mLevel->BonePoint(0), mLevel->HomePoint(2));
  Pick(0);  // loose again once its glow faded
  EXPECT_EQ(mLevel->First(), 0);
  Pick(3);
  Step(*mLevel, 30);  // in the middle of the exchange
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B27_MG17"), 1);
  Step(*mLevel, 120);
  EXPECT_EQ(Fixed(), 10);
  for (int b = 0; b < CLevel_27_MG17::kBones; ++b) EXPECT_EQ(mLevel->BonePoint(b), mLevel->HomePoint(b)) << b;
  EXPECT_EQ(mLevel->Count(L"a_Back_27_MG17_complete"), 1);
  EXPECT_EQ(Finished(L"B27_MG17"), 1);
}

}  // namespace
}  // namespace concretetest
