// The cube blocks of back 39 played through its demo back: the scramble undone button by button, four turns
// of one block, a press during a turn, a scripted wait while the cubes play, and the skip, whose animation
// ends whatever the frame times; and where the buttons are drawn.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <map>
#include <string>

#include "HeldButtonPlay.h"
#include "Levels/Level_39_MG24.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {
namespace {

class CubeBlocks : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    mLevel = std::make_unique<CHeard<CLevel_39_MG24>>();
    Enter(*mLevel, L"Back_39_MG24");
    mLevel->RunAction(L"B39_MG24_start", 0, nullptr, -1);
    Frames(*mLevel, 1);
  }
  void Press(int button, int after = 16) {  // a quarter turn lasts half a second
    Tap(*mLevel, mLevel->GetTriangleObject(fmt::format(L"T_Knopka_{:02d}", button + 1))->GetPosition3D(), after);
  }
  bool Sorted() const {
    for (int s = 0; s < CLevel_39_MG24::kSlots; ++s) {
      if (mLevel->ValueAt(s) != s % 3) return false;
    }
    return true;
  }
  std::unique_ptr<CHeard<CLevel_39_MG24>> mLevel;
};

TEST_F(CubeBlocks, TheSevenScrambleTurnsUndoneInReverseSolveTheGridAndGlowOnce) {
  // The start turns the blocks of buttons 5, 8, 3, 7, 4, 1, 0 one way; a player's turn goes the other way.
  ASSERT_FALSE(Sorted());
  for (int button : {0, 1, 4, 7, 3, 8}) Press(button);
  EXPECT_FALSE(Sorted());
  EXPECT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kPlaying);
  Press(5);
  EXPECT_TRUE(Sorted());
  for (int s = 0; s < CLevel_39_MG24::kSlots; ++s) EXPECT_EQ(mLevel->CubeAt(s), s) << s;
  EXPECT_EQ(mLevel->Count(L"B39_MG24_completed"), 0);  // the glow: in and out in two thirds of a second
  Frames(*mLevel, 20);
  EXPECT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kDone);
  EXPECT_EQ(mLevel->Count(L"B39_MG24_completed"), 1);
  EXPECT_EQ(Heard(L"Back_39_MG24_win"), 1);
  EXPECT_EQ(Heard(L"39_Nazhimaem_na_knopku"), 7);
  EXPECT_EQ(Finished(L"B39_MG24"), 1);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);  // solved: the skip changes nothing
  Frames(*mLevel, 60);
  EXPECT_EQ(mLevel->Count(L"B39_MG24_completed"), 1);
}

TEST_F(CubeBlocks, FourTurnsOfABlockGoFullCircleAndAPressDuringATurnIsIgnored) {
  std::array<int, CLevel_39_MG24::kSlots> start{};
  for (int s = 0; s < CLevel_39_MG24::kSlots; ++s) start[static_cast<size_t>(s)] = mLevel->CubeAt(s);
  Press(2);
  EXPECT_NE(mLevel->CubeAt(2), start[2]);
  for (int i = 0; i < 3; ++i) Press(2);
  for (int s = 0; s < CLevel_39_MG24::kSlots; ++s) EXPECT_EQ(mLevel->CubeAt(s), start[static_cast<size_t>(s)]) << s;
  Press(6, 2);
  ASSERT_TRUE(mLevel->IsTurning());
  Press(9, 16);  // still turning when pressed: not read
  EXPECT_EQ(Heard(L"39_Nazhimaem_na_knopku"), 5);
  EXPECT_EQ(mLevel->CubeAt(16), start[16]);
}

TEST_F(CubeBlocks, ThePuzzlesModeIsNotTheBacksModeQueueSoAWaitingActionRunsWhileTheCubesPlay) {
  // The scripts' pauses wait in the back's mode queue: with the cubes playing it still reads empty, and a
  // wait queued then runs its action (the hall starts the puzzle so).
  ASSERT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kPlaying);
  CBaseBack& back = *mLevel;
  EXPECT_EQ(back.GetMode(), BM_NONE);
  SActionStep pause;
  pause.mName = AN_RUN;
  pause.mType = AT_PAUSE;
  pause.mPar1 = L"B39_MG24_start";
  pause.mParI1 = 1;
  back.ExecuteStep(pause, AC_RUN, 1);
  EXPECT_EQ(back.GetMode(), BM_WAIT);
  Frames(*mLevel, 2);
  EXPECT_EQ(back.GetMode(), BM_NONE);
  EXPECT_EQ(mLevel->Count(L"B39_MG24_start"), 2);
}

TEST_F(CubeBlocks, TheSkipDuringATurnWaitsForItThenShrinksRearrangesAndGrowsTheCubes) {
  Press(4, 2);
  mLevel->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Finished(L"B39_MG24"), 1);  // recorded at once
  EXPECT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kPlaying);
  Frames(*mLevel, 16);
  EXPECT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kSkipping);
  // Slow frames while the cubes shrink, quick ones while they grow: the growing still ends.
  int frames = 0;
  for (; frames < 2000 && mLevel->PuzzleMode() == CLevel_39_MG24::kSkipping; ++frames) {
    Frames(*mLevel, 1, frames < 3 ? 0.05f : 0.001f);
  }
  EXPECT_LT(frames, 2000);
  EXPECT_TRUE(Sorted());
  Frames(*mLevel, 20);
  EXPECT_EQ(mLevel->Count(L"B39_MG24_completed"), 1);
  EXPECT_EQ(Finished(L"B39_MG24"), 1);
  SetStory(L"find", L"B39_MG24_not_complite", 3);  // done in the story: nothing to play, nothing drawn
  ASSERT_EQ(mLevel->Start(1), 1);
  EXPECT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kDone);
}

// The buttons' own records draw them plain; while the puzzle is not done "S_Kusok_01", listed after them,
// draws the glow and each button as the puzzle has it (pressed, or plain under its lit picture); done, the
// records alone draw them.
TEST_F(CubeBlocks, TheButtonsStandInTheirOwnRecordsAndShowTheirStateAtTheEntryUntilDone) {
  struct SCase {
    const char* mWhen;
    int mPlain, mPressed, mLit, mGlow;  // draws of each button's pictures (button 0, turning, apart)
  };
  auto expect = [&](const SCase& c, bool turning) {
    SCOPED_TRACE(c.mWhen);
    const std::map<std::wstring, int> drawn = Drawn(*mLevel);
    auto count = [&](const std::wstring& name) { return drawn.count(name) ? drawn.at(name) : 0; };
    for (int n = 1; n <= CLevel_39_MG24::kButtons; ++n) {
      SCOPED_TRACE(n);
      const bool pressed = turning && n == 10;  // button 0 has the models numbered 10
      EXPECT_EQ(count(fmt::format(L"S_Knopka_{:02d}", n)), pressed ? 1 : c.mPlain);
      EXPECT_EQ(count(fmt::format(L"S_PushKnopka_{:02d}", n)), pressed ? c.mPressed : 0);
      EXPECT_EQ(count(fmt::format(L"S_SelKnopka_{:02d}", n)), pressed ? 0 : c.mLit);
    }
    EXPECT_EQ(count(L"S_Kusok_01"), 1);
    EXPECT_EQ(count(L"A_Zasvet"), c.mGlow);
  };
  Press(0, 2);
  ASSERT_TRUE(mLevel->IsTurning());
  expect({"in play, button 0 turning", 2, 1, 1, 1}, true);
  SetStory(L"find", L"B39_MG24_not_complite", 3);
  ASSERT_EQ(mLevel->Start(1), 1);
  ASSERT_EQ(mLevel->PuzzleMode(), CLevel_39_MG24::kDone);
  expect({"done", 1, 0, 0, 0}, false);
}

}  // namespace
}  // namespace concretetest
