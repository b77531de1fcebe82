// The plain mini-game frame of the demo: loaded with its buttons form, opening with its rules, closed by its
// close button and by its skip button, and the scene going on after it; the frame's failures.
#include "MiniGame/BaseMiniGame.h"
#include "ScenePlayer.h"

namespace scenetest {
namespace {

class MiniGameFrame : public AdventureScene {
 protected:
  void SetUp() override {
    AdventureScene::SetUp();
    gMiniGameHintMenu = &mRules;
    mFrame.SetName(L"MG_Plain");
    ASSERT_EQ(mFrame.Init(8), 0);
    ASSERT_NE(mFrame.GetForm(), nullptr);
    gMiniGames = {&mFrame};
  }
  void TearDown() override {
    gMiniGames.clear();
    AdventureScene::TearDown();
  }
  // The scene starts the frame as a "Run" "MiniGame" step does, through its fades.
  void StartInScene() {
    SActionStep run;
    run.mName = AN_RUN;
    run.mType = AT_MINI_GAME;
    run.mPar1 = L"mg_plain";
    mLevel.ExecuteStep(run, AC_RUN, 0);
    Frames(mLevel, 10);  // the fade in
    ASSERT_EQ(mLevel.GetMode(), BM_MINIGAME);
  }
  CTestHintMenu mRules;
  CBaseMiniGame mFrame{mEngine.core.get()};
};

TEST_F(MiniGameFrame, ItOpensWithItsRulesAndEndsByItsCloseOrSkipButton) {
  for (const float buttonX : {325.0f, 385.0f}) {  // "BClose", "BSkip"
    SCOPED_TRACE(buttonX);
    mLevel.mHooks.clear();
    mRules.mSelected.clear();
    mRules.mShows = 0;
    StartInScene();
    EXPECT_EQ(mFrame.GetPhase(), CBaseMiniGame::kOpening);
    Frames(mLevel, 31);  // the window fades out over a second, then the rules show
    EXPECT_EQ(mFrame.GetPhase(), CBaseMiniGame::kSteady);
    EXPECT_EQ(mRules.mSelected, std::vector<std::wstring>{L"MG_Plain_Hint_01"});
    EXPECT_EQ(mRules.mShows, 1);
    EXPECT_FALSE(mLevel.CanLeave());
    Click(mLevel, buttonX, -360);
    Frames(mLevel, 1);  // the button fires on the release
    EXPECT_GE(mRules.mCloses, 1);  // the rules go at once
    EXPECT_EQ(mFrame.GetPhase(), CBaseMiniGame::kClosing);
    Frames(mLevel, 31);  // the window fades in again, then the frame is finished
    EXPECT_EQ(std::count(mLevel.mHooks.begin(), mLevel.mHooks.end(), L"close_mini_MG_Plain"), 1);
    EXPECT_NE(mLevel.GetMode(), BM_MINIGAME);
    Frames(mLevel, 10);  // the fade out: the scene goes on
    EXPECT_TRUE(mLevel.IsFree());
  }
}

TEST_F(MiniGameFrame, ItsHintButtonShowsTheRulesAgainAndATickedBoxEndsTheTutorial) {
  StartInScene();
  Frames(mLevel, 31);
  Click(mLevel, 445, -360);  // "BHint"
  Frames(mLevel, 1);
  EXPECT_EQ(mRules.mShows, 2);
  mRules.mUpdateAnswer = CHintMenu::kClosed;  // gone, not by its button
  Frames(mLevel, 1);
  EXPECT_EQ(gUser.mTutorial, 1);
  mRules.mUpdateAnswer = CHintMenu::kClosed | CHintMenu::kByButton;
  Frames(mLevel, 1);
  EXPECT_EQ(gUser.mTutorial, 0);
  gUser.mTutorial = 1;
  mRules.mUpdateAnswer = 0;
  mRules.mCheck = true;
  mFrame.Stop();
  EXPECT_EQ(gUser.mTutorial, 0);
}

TEST_F(MiniGameFrame, AnUnknownButtonsTypeOrAMissingFormLeavesAFrameWithoutButtons) {
  scenetest::CLogWatch log;
  CBaseMiniGame odd(mEngine.core.get());
  odd.ButtonsType = 5;
  EXPECT_EQ(odd.Init(8), 0);
  EXPECT_EQ(log.Count(L"Undefined buttons type. Invalid variable \"ButtonsType\" value in "
                      L"CBaseMiniGame::Init(DWORD InitOptions)!"),
            1);
  EXPECT_EQ(odd.GetForm(), nullptr);
  CBaseMiniGame bare(mEngine.core.get());
  bare.ButtonsType = 1;  // the demo has no second buttons form
  EXPECT_EQ(bare.Init(8), 0);
  EXPECT_EQ(log.Count(L"Load custom MiniGameMenu"), 1);
  EXPECT_EQ(bare.GetForm(), nullptr);
  ASSERT_NE(bare.GetWindow(), nullptr);
  // It still opens and closes with its window.
  bare.StartGame();
  bare.Update(1.0f, nullptr);
  bare.Stop();
  bare.Update(0.5f, nullptr);
  EXPECT_FALSE(bare.IsFinished());
  bare.Update(0.5f, nullptr);
  EXPECT_TRUE(bare.IsFinished());
}

}  // namespace
}  // namespace scenetest
