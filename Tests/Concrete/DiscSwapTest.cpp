// The disc swap of back 44 played through its demo back: the sixteen scramble swaps undone in reverse, a
// disc clicked twice sinks, and the skip, which waits for a running swap and a raised disc.
#include <cmath>

#include "HeldButtonPlay.h"
#include "Levels/Level_44MG4.h"

namespace concretetest {
namespace {

constexpr float kPi = 3.14159265f;
// The start's swaps (first disc, second disc), in order.
constexpr int kScramble[][2] = {{1, 10}, {2, 16}, {3, 12}, {4, 8},  {5, 11},  {6, 14}, {7, 2},   {8, 12},
                                {9, 15}, {10, 6}, {11, 1}, {12, 4}, {13, 7}, {14, 3}, {15, 10}, {16, 13}};

class DiscSwap : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_44MG4>>();
    Enter(*mLevel, L"Back_44MG4");
    mLevel->RunAction(L"a_open_MG_b44mg", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void ClickDisc(int n, int after = 0) {  // disc n stands (n - 1) sixteenths of a turn round
    const float a = 2 * kPi * static_cast<float>(n - 1) / 16;
    Tap(*mLevel, 200 * std::cos(a), 200 * std::sin(a), after);
  }
  int Home() const {
    int home = 0;
    for (int n = 1; n <= CLevel_44MG4::kDiscs; ++n) home += mLevel->PieceOn(n) == n;
    return home;
  }
  std::unique_ptr<CHeard<CLevel_44MG4>> mLevel;
};

TEST_F(DiscSwap, TheScrambleSwapsUndoneInReverseOrderSolveThePictureOnce) {
  ASSERT_LT(Home(), CLevel_44MG4::kDiscs);
  for (int i = 15; i >= 0; --i) {
    ClickDisc(kScramble[i][0]);
    ClickDisc(kScramble[i][1], 55);  // rise a third of a second, turn one, sink a fifth
    ASSERT_EQ(mLevel->GetPhase(), 0) << i;
  }
  EXPECT_EQ(Home(), CLevel_44MG4::kDiscs);
  Frames(*mLevel, 3);
  EXPECT_TRUE(mLevel->IsSolved());
  EXPECT_EQ(mLevel->Count(L"a_Back_44MG4_complete"), 1);  // once, not every frame
  EXPECT_EQ(Heard(L"44_Mini-igra_proidena"), 1);
  EXPECT_EQ(Heard(L"Back_44MG4_win"), 1);
  EXPECT_EQ(Heard(L"44_Dva_diska_menyayutsya"), 16);
  EXPECT_EQ(Finished(L"B44_MG4"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 10);
  EXPECT_EQ(mLevel->Count(L"a_Back_44MG4_complete"), 1);
}

TEST_F(DiscSwap, ADiscClickedTwiceSinksAndTheSkipWaitsForARunningSwap) {
  ClickDisc(5, 2);
  EXPECT_EQ(mLevel->GetPhase(), 1);
  EXPECT_GT(mLevel->GetLift(5), 0);
  ClickDisc(5, 10);  // the raised disc sinks, no second one is chosen
  EXPECT_EQ(mLevel->GetPhase(), 0);
  EXPECT_EQ(mLevel->GetLift(5), 0);
  const int onThree = mLevel->PieceOn(3), onNine = mLevel->PieceOn(9);  // opposite discs: half a turn
  ClickDisc(3);
  ClickDisc(9, 20);
  ASSERT_EQ(mLevel->GetPhase(), 3);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B44_MG4"), 1);
  Frames(*mLevel, 1);
  EXPECT_EQ(mLevel->GetPhase(), 3);  // the running swap goes on
  Frames(*mLevel, 40);
  EXPECT_EQ(mLevel->PieceOn(3), onNine);
  EXPECT_EQ(mLevel->PieceOn(9), onThree);
  Frames(*mLevel, 600);
  EXPECT_EQ(Home(), CLevel_44MG4::kDiscs);
  EXPECT_EQ(mLevel->Count(L"a_Back_44MG4_complete"), 1);
  EXPECT_EQ(Finished(L"B44_MG4"), 1);

  ASSERT_EQ(mLevel->Start(1), 1);  // a skip while a lone disc is raised: it sinks first
  mLevel->RunAction(L"a_open_MG_b44mg", 0, nullptr, -1);
  ClickDisc(7, 5);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  Frames(*mLevel, 600);
  EXPECT_EQ(Home(), CLevel_44MG4::kDiscs);
  for (int n = 1; n <= CLevel_44MG4::kDiscs; ++n) EXPECT_EQ(mLevel->GetLift(n), 0) << n;
}

}  // namespace
}  // namespace concretetest
