// The tutorial scenes played through their demo backs: the difficulty choice of a new player and the values
// it stores, hints that refuse every other action until their own, the red hint's second, the item hooks,
// and hints that cannot be shown.
#include "ConcretePlay.h"
#include "Interface/SelectDifficultyMenu.h"
#include "Levels/Level_1.h"
#include "Levels/Level_2.h"
#include "Levels/Level_2_Hog.h"
#include "Levels/Level_4_Hog.h"
#include "Levels/Region_1_1.h"
#include "qivgame/StaticObject3D.h"

namespace concretetest {
namespace {

class TutorialScenes : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    ASSERT_EQ(mBox.Load(L"Data\\Interface\\HintMenu.xml"), 1);
    gHintMenu = &mBox;
    gUser.mTutorial = 1;
  }
  template <typename TScene>
  void EnterTutorial(TScene& level, const std::wstring& back) {
    Enter(level, back);
    level.SetHintMenu(&mBox);
  }
  static bool Up(const CBaseBack& back, const wchar_t* hint) {
    return back.GetMode() == BM_HINT && back.GetHintName() == hint;
  }
  CHintMenu mBox{mEngine.core.get()};
};

TEST_F(TutorialScenes, ANewPlayerGetsTheDifficultyChoiceOnceAndItStoresItsValues) {
  CSelectDifficultyMenu menu(mEngine.core.get(), nullptr);
  ASSERT_GE(menu.Load(L"Data\\Interface\\SelectDifficultyMenu.xml", 9, 0), 0);
  gSelectDifficultyMenu = &menu;
  struct SCase {
    void (*choose)(qivgame::CGUIBaseObject*);
    int difficulty, tutorial;
  };
  for (const SCase& c : {SCase{&CSelectDifficultyMenu::OnCasual, 1, 1}, SCase{&CSelectDifficultyMenu::OnExpert, 2, 0}}) {
    gUser.mDifficulty = 0;
    gUser.mTutorial = 1;
    CNoted<CLevel_1> level;
    EnterTutorial(level, L"Back_1");
    Frames(level, 2, 0.04f);
    EXPECT_FALSE(menu.GetVisible());  // not before 0.1 s
    Frames(level, 1, 0.04f);
    ASSERT_TRUE(menu.GetVisible());
    for (int i = 0; i < 40; ++i) (void)menu.Update(0.05f, mCursor.get());  // the opening slide ends
    c.choose(nullptr);
    EXPECT_EQ(gUser.mDifficulty, c.difficulty);
    EXPECT_EQ(gUser.mTutorial, c.tutorial);
    for (int i = 0; i < 60 && menu.GetVisible(); ++i) (void)menu.Update(0.05f, mCursor.get());
    EXPECT_FALSE(menu.GetVisible());
    // The choice is made: entering the level again does not ask again.
    ASSERT_EQ(level.Start(1), 1);
    Frames(level, 10, 0.05f);
    EXPECT_FALSE(menu.GetVisible());
  }
  gSelectDifficultyMenu = nullptr;
}

TEST_F(TutorialScenes, TheFindHintRefusesEveryOtherActionUntilItsObjectIsFound) {
  OpenTask(L"find", L"B1Ruchka");
  OpenTask(L"find", L"B1Svecha");
  CNoted<CLevel_1> level;
  EnterTutorial(level, L"Back_1");
  level.AddSimpleObject(L"find", L"B1Ruchka", L"", 0);
  level.AddSimpleObject(L"find", L"B1Svecha", L"", 0);
  level.RunAction(L"a_hint_Find", 0, nullptr, -1);
  ASSERT_TRUE(Up(level, L"HintFind"));
  EXPECT_EQ(mBox.GetTextName(), L"HintFind");
  EXPECT_EQ(level.RunAction(L"mc_region_B1R1", 0, nullptr, -1), 0);
  const qivmath::Vec3 candle = level.GetStaticObject(L"B1Svecha")->GetPosition3D();
  Click(level, candle.x, candle.z);
  Frames(level, 2);
  EXPECT_GE(level.Count(L"mm_TF_B1Svecha"), 1);  // the candle's actions are refused from its hover on
  EXPECT_EQ(level.Count(L"del_find_B1Svecha"), 0);
  EXPECT_EQ(gUser.mEpisodeState.GetSadanieState(L"find", L"B1Svecha"), 1);  // refused: still to find
  EXPECT_TRUE(Up(level, L"HintFind"));
  const qivmath::Vec3 handle = level.GetStaticObject(L"B1Ruchka")->GetPosition3D();
  Click(level, handle.x + 15, handle.z - 15);  // beside the box, which points at the handle's middle
  Frames(level, 2);
  EXPECT_EQ(level.Count(L"del_find_B1Ruchka"), 1);
  EXPECT_NE(gUser.mEpisodeState.GetSadanieState(L"find", L"B1Ruchka"), 1);
  EXPECT_FALSE(Up(level, L"HintFind"));
  EXPECT_EQ(level.RunAction(L"mc_region_B1R1", 0, nullptr, -1), 1);  // nothing is filtered any more
}

TEST_F(TutorialScenes, WithTheTutorialOffOrNoBoxNoHintOpensAndNothingIsFiltered) {
  CNoted<CLevel_1> level;
  gUser.mTutorial = 0;
  EnterTutorial(level, L"Back_1");
  level.RunAction(L"a_hint_Find", 0, nullptr, -1);
  EXPECT_EQ(level.GetMode(), BM_NONE);
  EXPECT_EQ(level.RunAction(L"mc_region_B1R1", 0, nullptr, -1), 1);
  // A hint that cannot be shown is not queued and reports failure: no box, or a box without the text.
  gUser.mTutorial = 1;
  level.SetHintMenu(nullptr);
  EXPECT_EQ(level.ShowHint(L"HintFind"), 0);
  EXPECT_EQ(level.GetMode(), BM_NONE);
  level.SetHintMenu(&mBox);
  EXPECT_EQ(level.ShowHint(L"HintNoSuchText"), 0);
  EXPECT_EQ(level.GetMode(), BM_NONE);
  EXPECT_EQ(level.ShowHint(L"HintRegion"), 1);
  EXPECT_TRUE(Up(level, L"HintRegion"));
  EXPECT_EQ(level.RunAction(L"mc_region_B1R1", 0, nullptr, -1), 1);
  EXPECT_EQ(level.GetMode(), BM_NONE);
}

TEST_F(TutorialScenes, TheRedHintRefusesEverythingAndClosesOnAPressAfterItsSecond) {
  CNoted<CLevel_2_Hog> level;
  EnterTutorial(level, L"Back_2_Hog");
  level.RunAction(L"a_HintRed", 0, nullptr, -1);
  ASSERT_TRUE(Up(level, L"HintRed"));
  for (const wchar_t* action : {L"del_sfind_H2Car", L"del_THK_Magnit_05", L"mc_empty", L"a_HintNojX"}) {
    EXPECT_EQ(level.RunAction(action, 0, nullptr, -1), 0) << qivcore::ToUtf8(action);
  }
  Click(level, -400, -300);  // within the first second
  Frames(level, 10);
  EXPECT_TRUE(Up(level, L"HintRed"));
  Frames(level, 25);
  Click(level, -400, -300);
  EXPECT_FALSE(Up(level, L"HintRed"));
  EXPECT_EQ(level.Count(L"a_end_hint_red_hog2"), 1);
  // The car: found, then to be used; clearing it from the cursor while it is asked for closes the hint.
  level.RunAction(L"a_HintNoj", 0, nullptr, -1);
  EXPECT_EQ(level.RunAction(L"del_spush_H2Car", 0, nullptr, -1), 0);
  EXPECT_EQ(level.RunAction(L"del_sfind_H2Car", 0, nullptr, -1), 1);
  EXPECT_TRUE(Up(level, L"HintNojPush"));
  level.RunAction(L"a_rehint_panel_H2Car", 0, nullptr, -1);
  EXPECT_TRUE(Up(level, L"HintNoj"));
  level.OnPredmetCleared(L"H2Car");
  EXPECT_EQ(level.Count(L"a_clear_Noj_from_cursor"), 1);
  EXPECT_EQ(level.GetMode(), BM_NONE);
}

TEST_F(TutorialScenes, TheOtherHintsLetThroughWhatTheyAskFor) {
  struct SCase {
    const wchar_t* opening;
    const wchar_t* hint;
    const wchar_t* refused;
    const wchar_t* passed;  // the closing action
  };
  CNoted<CLevel_2> two;
  EnterTutorial(two, L"Back_2");
  for (const SCase& c : {SCase{L"a_hint_HogScene", L"HintHogScene", L"mc_mouse_B2Dver", L"mc_hog_B2HogDivan"},
                         SCase{L"a_hint_Man", L"HintDialog_Tutorial", L"mc_hog_B2HogDivan", L"del_mouse_B2Tovanna"}}) {
    two.RunAction(c.opening, 0, nullptr, -1);
    ASSERT_TRUE(Up(two, c.hint)) << qivcore::ToUtf8(c.hint);
    EXPECT_EQ(two.RunAction(c.refused, 0, nullptr, -1), 0);
    EXPECT_EQ(two.RunAction(c.passed, 0, nullptr, -1), 1);
    EXPECT_EQ(two.GetMode(), BM_NONE);
  }
  EXPECT_EQ(two.Count(L"a_hint_HogScene_done"), 1);
  // Back 4's panel hint refuses only the close-up's actions; taking the bow moves on to where it is used.
  CNoted<CLevel_4_Hog> four;
  EnterTutorial(four, L"Back_4_Hog");
  four.RunAction(L"a_HintPredmPanel", 0, nullptr, -1);
  ASSERT_TRUE(Up(four, L"HintPredmPanel"));
  EXPECT_EQ(four.RunAction(L"mc_region_H4R", 0, nullptr, -1), 0);
  EXPECT_EQ(four.RunAction(L"mc_mouse_H4Vaza", 0, nullptr, -1), 1);
  EXPECT_EQ(four.RunAction(L"a_on_cursor_H4Bant", 0, nullptr, -1), 1);
  ASSERT_TRUE(Up(four, L"HintPredmPush"));
  EXPECT_EQ(four.RunAction(L"mc_mouse_H4Vaza", 0, nullptr, -1), 0);
  four.OnPredmetCleared(L"H4Bant");
  EXPECT_EQ(four.Count(L"a_return_hfind_H4Bant_testing2"), 1);
  EXPECT_EQ(four.RunAction(L"del_hpush_H4Bant", 0, nullptr, -1), 1);
  EXPECT_EQ(four.GetMode(), BM_NONE);
}

TEST_F(TutorialScenes, TheCloseUpsKeyHintFollowsTheItemOnTheCursor) {
  CNoted<CRegion_1_1> region;
  ASSERT_EQ(region.LoadBack(L"Data\\Regions\\Back_1_reg_1.xml"), 1);
  region.SetHintMenu(&mBox);
  region.RunAction(L"a_hint_KeyPanel", 0, nullptr, -1);
  EXPECT_TRUE(Up(region, L"HintKeyPanel"));
  region.RunAction(L"a_hint_KeyPush", 0, nullptr, -1);
  EXPECT_TRUE(Up(region, L"HintKeyPush"));
  region.OnPredmetCleared(L"SomethingElse");
  EXPECT_TRUE(Up(region, L"HintKeyPush"));
  region.OnPredmetCleared(L"B1Ruchka");
  EXPECT_EQ(region.Count(L"a_clear_Key_from_cursor"), 1);
  EXPECT_EQ(region.GetMode(), BM_NONE);
  // With the key on the cursor the panel hint is skipped.
  struct SKeyOnCursor : scenetest::CTestPanel {
    bool IsCursorPredmet(const std::wstring& name) const override { return name == L"B1Ruchka"; }
  } panel;
  gGamePanel = &panel;
  region.RunAction(L"a_hint_KeyPanel", 0, nullptr, -1);
  EXPECT_TRUE(Up(region, L"HintKeyPush"));
  gGamePanel = &mPanel;
}

TEST(TutorialTakeObject, AnActionConcernsTheObjectByItsZoneKindGroupNameOrPiece) {
  struct SCase {
    const wchar_t* action;
    bool concerns;
  };
  for (const SCase& c : {SCase{L"mc_TF_B1Ruchka", true}, SCase{L"DEL_find_b1ruchka", true}, SCase{L"mm_simple", true},
                         SCase{L"mc_find", true}, SCase{L"del_find_B1Ruchka_kus", true},
                         SCase{L"mc_find_B1Svecha", false}, SCase{L"xx_find_B1Ruchka", false},
                         SCase{L"mc_find_B1Ruchka_kus", false}, SCase{L"", false}}) {
    EXPECT_EQ(CBaseBack::TakeObject(c.action, L"simple", L"find", L"B1Ruchka", L"TF_B1Ruchka"), c.concerns)
        << qivcore::ToUtf8(c.action);
  }
  EXPECT_FALSE(CBaseBack::TakeObject(L"mc_TF_B1Ruchka", nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace concretetest
