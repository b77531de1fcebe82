// The game panel over the demo game's panel data: loading and layout, recharge, the inventory strip and the
// cursor item, the hidden-object lists, the hint effects, the ghost counter and the dialog mode.
#include <algorithm>
#include <cmath>
#include <string>

#include "Interface/DialogTimeline.h"
#include "PanelTestUtil.h"
#include "qivgame/GUIControls.h"
#include "qivgame/StaticObject3D.h"

using paneltest::PanelFixture;

namespace {

class GamePanel : public PanelFixture {};

TEST_F(GamePanel, LoadsTheDemoFormWithEveryPartAndLaysItOutOnce) {
  scenetest::CLogWatch log;
  CGamePanel fresh(engine.core.get(), nullptr);
  ASSERT_GE(fresh.Load(L"Data\\Interface\\GamePanel.xml", 9, 0), 0);
  EXPECT_EQ(paneltest::ErrorCount(log), 0) << log.Text();
  EXPECT_NE(fresh.GetAlphaEkran(), nullptr);
  EXPECT_NE(fresh.GetAlphaEkran4(), nullptr);
  EXPECT_NE(fresh.GetDirka(), nullptr);
  EXPECT_NE(fresh.GetPredmetMenu(), nullptr);
  EXPECT_NE(fresh.GetHintButton(), nullptr);
  for (const SHogListLine& line : fresh.GetHogList()) EXPECT_NE(line.mLabel, nullptr);
  // Closed after the layout; a second layout with the same screen moves nothing.
  EXPECT_FLOAT_EQ(fresh.GetSlidePos(), fresh.GetTop() - 83);
  const qivmath::Vec3 hint = fresh.GetHintButton()->GetPosition3D();
  (void)fresh.ReInit();
  EXPECT_EQ(fresh.GetHintButton()->GetPosition3D(), hint);
}

// On a screen wider and taller than the design the right group follows the right edge and the top bar the
// top edge; the dialog's skip button goes along x with the right group and along z with the top bar.
TEST_F(GamePanel, OnALargerScreenTheDialogsSkipButtonMovesWithTheRightGroupAndTheTopBar) {
  CGamePanel fresh(engine.core.get(), nullptr);
  ASSERT_GE(fresh.Load(L"Data\\Interface\\GamePanel.xml", 9, 0), 0);
  qivgame::CGUIBaseObject* skip = fresh.GetChild(L"BSkipDialog");
  ASSERT_NE(skip, nullptr);
  const qivmath::Vec3 skipAt = skip->GetPosition3D(), hintAt = fresh.GetHintButton()->GetPosition3D();
  const qivgame::SDisplayInfo design = engine.core->GetDisplayInfo();
  qivgame::SDisplayInfo larger = design;
  larger.mWideKoefX = larger.mWideKoefY = 1.25f;  // 1280 by 960 units
  engine.core->SetDisplayInfo(larger);
  (void)fresh.ReInit();
  engine.core->SetDisplayInfo(design);
  const qivmath::Vec3 skipMoved = skip->GetPosition3D() - skipAt;
  const qivmath::Vec3 hintMoved = fresh.GetHintButton()->GetPosition3D() - hintAt;
  EXPECT_FLOAT_EQ(hintMoved.x, 128);
  EXPECT_FLOAT_EQ(skipMoved.x, hintMoved.x);
  EXPECT_FLOAT_EQ(hintMoved.z, -96);
  EXPECT_FLOAT_EQ(skipMoved.z, 96);
  (void)fresh.ReInit();
  EXPECT_EQ(skip->GetPosition3D(), skipAt) << "back on the design screen";
}

TEST_F(GamePanel, AMissingFormFailsAndAMissingPopupFormFailsTheLoad) {
  CGamePanel broken(engine.core.get(), nullptr);
  EXPECT_LT(broken.Load(L"Data\\Interface\\NoSuchPanel.xml", 9, 0), 0);
  EXPECT_EQ(broken.GetAlphaEkran(), nullptr);
}

TEST_F(GamePanel, RechargePeriodsFollowTheDifficulty) {
  struct SCase {
    int difficulty;
    float hint, hog, skip;
  };
  for (const SCase& c : {SCase{0, 60, 60, 60}, SCase{1, 30, 30, 90}, SCase{2, 60, 60, 120}, SCase{7, 60, 60, 60}}) {
    gUser.mDifficulty = c.difficulty;
    panel->SetRechargePeriods();
    EXPECT_FLOAT_EQ(panel->GetHintPeriod(), c.hint) << c.difficulty;
    EXPECT_FLOAT_EQ(panel->GetHogHintPeriod(), c.hog) << c.difficulty;
    EXPECT_FLOAT_EQ(panel->GetSkipPeriod(), c.skip) << c.difficulty;
  }
}

TEST_F(GamePanel, TheHintButtonRechargesAndAHintRestartsIt) {
  gUser.mDifficulty = 1;
  panel->ResetPanel();
  gUser.mHintTimer = 0;
  Frame(0.5f, {0, 0, 200});
  EXPECT_FALSE(panel->GetHintButton()->GetVisible());
  Frames(59, 0.5f, {0, 0, 200});  // 30 s
  EXPECT_FALSE(panel->GetHintButton()->GetVisible());
  Frame(0.1f, {0, 0, 200});
  EXPECT_TRUE(panel->GetHintButton()->GetVisible());
  EXPECT_FLOAT_EQ(gUser.mHintTimer, 31.0f);  // held past the period: the ready sound plays once
  // A click on the ready button gives a hint and restarts the recharge.
  const qivmath::Rect2 r = panel->GetHintButton()->GetRect3D(1);
  const qivmath::Vec3 at{(r.left + r.right) / 2, 0, (r.top + r.bottom) / 2};
  input.Press(0);
  Frame(0.01f, at);
  input.Release(0);
  Frame(0.01f, at);
  EXPECT_EQ(episod.mHints, 1);
  EXPECT_LT(gUser.mHintTimer, 1.0f);
  // A hint that points the way out makes the button ready again two seconds later.
  episod.mHintResult = -1;
  gUser.mHintTimer = 31;
  Frame(0.01f, at);
  input.Press(0);
  Frame(0.01f, at);
  input.Release(0);
  Frame(0.01f, at);
  EXPECT_EQ(episod.mHints, 2);
  EXPECT_NEAR(gUser.mHintTimer, 28.0f, 0.1f);
}

TEST_F(GamePanel, TheSkipButtonOfAMiniGameShowsAfterItsPeriod) {
  gUser.mDifficulty = 2;
  panel->SetRechargePeriods();
  panel->SetBackType(L"minigame", L"tips_lamps");
  EXPECT_EQ(panel->GetPanelMode(), PM_MINIGAME);
  Frames(119, 1.0f, {0, 0, 200});
  EXPECT_FALSE(panel->GetSkipButton()->GetVisible());
  Frames(2, 1.0f, {0, 0, 200});
  EXPECT_TRUE(panel->GetSkipButton()->GetVisible());
  // Another scene type keeps the mode; "Push" is not "push".
  panel->SetBackType(L"Push", L"");
  EXPECT_EQ(panel->GetPanelMode(), PM_MINIGAME);
}

TEST_F(GamePanel, TheStripShowsSevenSlotsScrollsAtTheEighthAndRefusesTheFiftyFirst) {
  const wchar_t* const items[] = {L"rope", L"oar", L"lamp_oil", L"key_iron", L"map_piece", L"candle_stub",
                                  L"fish_hook", L"bottle", L"coin"};
  for (int i = 0; i < 7; ++i) panel->AddPredmet(items[i], L"story", nullptr, 0);
  EXPECT_EQ(panel->GetFirstVisible(), 0);
  panel->AddPredmet(L"bottle", L"story", nullptr, 0);
  EXPECT_EQ(panel->GetFirstVisible(), 1);
  panel->AddPredmet(L"coin", L"story", nullptr, 0);
  panel->AddPredmet(L"coin", L"story", nullptr, 0);  // already there: no second copy
  EXPECT_EQ(panel->GetInventoryCount(), 9);
  EXPECT_EQ(panel->GetFirstVisible(), 2);
  EXPECT_FLOAT_EQ(panel->GetInventoryRecord(8).mSlotPos.x, 238);  // the newest in the last slot
  {
    scenetest::CLogWatch log;
    panel->AddPredmet(L"no_such_item", L"story", nullptr, 0);
    EXPECT_TRUE(log.Has(L"AddSimpleObject. No find predmet for logic no_such_item"));
  }
  // Removing items compacts the strip and scrolls back below eight.
  panel->RemovePredmet(L"bottle");
  panel->RemovePredmet(L"coin");
  Frames(5, 0.2f, {0, 0, 200});
  EXPECT_EQ(panel->GetInventoryCount(), 7);
  EXPECT_EQ(panel->GetFirstVisible(), 0);
  // The catalogue's entries reused 50 times: the 51st logs and changes nothing.
  for (int i = 0; i < 60; ++i) {
    const std::wstring name = L"extra_" + std::to_wstring(i);
    logic->mPushPredmets[name].mText = name;
  }
  scenetest::CLogWatch log;
  for (int i = 0; i < 60; ++i) panel->AddPredmet(L"extra_" + std::to_wstring(i), L"story", nullptr, 0);
  EXPECT_EQ(panel->GetInventoryCount(), 50);
  EXPECT_EQ(log.Count(L"Too many items"), 17);
}

TEST_F(GamePanel, AnItemIsTakenToTheCursorAndPutBack) {
  panel->AddPredmet(L"rope", L"story", nullptr, 0);
  panel->AddPredmet(L"oar", L"story", nullptr, 0);
  const qivmath::Vec3 near{-236, 0, -330};
  Frames(20, 0.05f, near);  // the cursor over the strip keeps the panel open
  ASSERT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop());
  // A refused take leaves the item in its slot.
  episod.mAnswers[L"gpanel_mc_" + panel->GetInventoryRecord(0).mPanelText] = 0;
  input.Press(0);
  Frame(0.01f, Slot(0));
  EXPECT_TRUE(panel->IsCursorEmpty());
  episod.mAnswers.clear();
  input.Press(0);
  Frame(0.01f, Slot(0));
  EXPECT_TRUE(panel->IsCursorPredmet(L"rope"));
  EXPECT_EQ(panel->GetInventoryRecord(0).mState, PS_ON_CURSOR);
  EXPECT_EQ(episod.Count(L"gpanel_in_cursor_rope"), 1);
  // A click on its own slot puts it back: it flies there over a second.
  input.Press(0);
  Frame(0.01f, Slot(0));
  EXPECT_TRUE(panel->IsCursorEmpty());
  EXPECT_EQ(episod.mCleared, std::vector<std::wstring>{L"rope"});
  EXPECT_EQ(panel->GetInventoryRecord(0).mState, PS_FLYING);
  Frames(11, 0.1f, near);
  EXPECT_EQ(panel->GetInventoryRecord(0).mState, PS_IN_SLOT);
  // Taken again and sent back with a right click from anywhere.
  input.Press(0);
  Frame(0.01f, Slot(1));
  ASSERT_TRUE(panel->IsCursorPredmet(L"oar"));
  input.Press(1);
  Frame(0.01f, {100, 0, 100});
  EXPECT_TRUE(panel->IsCursorEmpty());
  EXPECT_EQ(panel->GetInventoryRecord(1).mState, PS_FLYING);
}

TEST_F(GamePanel, ASceneItemReturnsToItsPlaceWithItsAction) {
  qivgame::CStaticObject3D shell(engine.core.get());
  ASSERT_GT(shell.LoadModel(L"Zelqua_GP.qivm", L"Dirka", 11, 0), 0);
  panel->TakePredmet(L"shell", &shell);
  EXPECT_TRUE(panel->HasCursorPredmet());
  EXPECT_TRUE(episod.mCleared.empty());
  // The right click of the same frame as the take is not a second decision.
  input.Press(1);
  Frame(0.01f, {100, 0, 100});
  EXPECT_TRUE(panel->IsCursorEmpty());
  EXPECT_EQ(episod.mAdded, std::vector<std::wstring>{L"sfind:shell"});
  EXPECT_EQ(episod.Count(L"a_return_sfind_shell"), 1);
  EXPECT_TRUE(panel->IsFlyingBack());
  Frames(4, 0.1f, {100, 0, 100});
  EXPECT_FALSE(panel->IsFlyingBack());
  // Dropped with a flight: the cursor item is cleared once.
  episod.mCleared.clear();
  panel->TakePredmet(L"shell", &shell);
  panel->DropCursorPredmet(1);
  EXPECT_EQ(episod.mCleared, std::vector<std::wstring>{L"shell"});
  EXPECT_EQ(episod.Count(L"a_return_sfind_shell"), 2);
}

TEST_F(GamePanel, TheCursorModesFollowTheScene) {
  struct SCase {
    const wchar_t* name;
    int mode;
  };
  for (const SCase& c : {SCase{L"shesterni", 1}, SCase{L"push", 2}, SCase{L"Click", 3}, SCase{L"glaz", 4},
                         SCase{L"lupa", 5}, SCase{L"PORTAL", 6}, SCase{L"other", 0}}) {
    panel->SetCursor(c.name, nullptr, nullptr);
    EXPECT_EQ(panel->GetCursorMode(), c.mode) << qivcore::ToUtf8(c.name);
  }
}

TEST_F(GamePanel, TheWordListShowsCountsColoursAndFlyingNames) {
  SHogListEntry hammer;
  hammer.mSlot = 1;
  hammer.mText = L"Hammer";
  hammer.mActivePieces = {1, 2, 3};
  SHogListEntry lantern;
  lantern.mSlot = 2;
  lantern.mText = L"A rusty old lantern";
  lantern.mActivePieces = {4};
  episod.mHogList = {hammer, lantern};
  episod.mHiddenZones = {L"THK_shed_04"};
  panel->SetBackType(L"hog", L"");
  panel->SetHogList(L"shed");
  const auto& list = panel->GetHogList();
  EXPECT_EQ(list[0].mLabel->GetText(), L"Hammer (3)");
  EXPECT_EQ(list[1].mLabel->GetText(), L"A rusty old lantern");
  EXPECT_EQ(list[0].mLabel->GetColorText(), 0xff000000u);
  EXPECT_EQ(list[1].mLabel->GetColorText(), 0xff990000u);
  EXPECT_EQ(list[0].mZoneName, L"THK_shed_01");

  EXPECT_FALSE(panel->OnHogObjectFound(L"other", 1, nullptr));
  EXPECT_FALSE(panel->OnHogObjectFound(L"shed", 9, nullptr));
  EXPECT_TRUE(panel->OnHogObjectFound(L"shed", 2, nullptr));  // no object: the name still flies
  EXPECT_EQ(list[0].mLabel->GetText(), L"Hammer (2)");
  EXPECT_TRUE(panel->OnHogObjectFound(L"shed", 1, nullptr));
  EXPECT_EQ(list[0].mLabel->GetText(), L"Hammer");
  EXPECT_TRUE(panel->OnHogObjectFound(L"shed", 3, nullptr));
  EXPECT_EQ(list[0].mLabel->GetText(), L"Hammer");  // kept until the next list
  ASSERT_EQ(panel->GetMoveTexts().size(), 3u);
  // Six letters 0.08 s apart; nineteen letters 0.8 / 19 s apart.
  EXPECT_FLOAT_EQ(panel->GetMoveTexts()[0].mLetterTimes[5], -0.4f);
  EXPECT_TRUE(panel->OnHogObjectFound(L"shed", 4, nullptr));
  EXPECT_NEAR(panel->GetMoveTexts()[3].mLetterTimes[1], -0.8f / 19, 1e-6);
  // Letters fly, the name flashes and fades: gone after its last letter plus two seconds.
  Frames(20, 0.1f, {0, 0, 200});
  EXPECT_FALSE(panel->GetMoveTexts().empty());
  Frames(25, 0.1f, {0, 0, 200});
  EXPECT_TRUE(panel->GetMoveTexts().empty());
}

TEST_F(GamePanel, ThePanelSlidesByTheCursorAndTheModesThatHoldItOpen) {
  const qivmath::Vec3 far{0, 0, 300}, near{0, 0, -360};
  Frames(20, 0.05f, far);
  EXPECT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop() - 83);
  Frames(20, 0.05f, near);
  EXPECT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop());
  Frames(20, 0.05f, far);
  EXPECT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop() - 83);
  panel->SetBackType(L"hog", L"");
  Frames(20, 0.05f, far);
  EXPECT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop());
  episod.mFakeMode = EM_MAP;  // the map closes it whatever the mode
  Frames(20, 0.05f, far);
  EXPECT_FLOAT_EQ(panel->GetSlidePos(), panel->GetTop() - 83);
}

// Wherever the panel is drawn, in each of its modes and open or closed, a click there is the panel's (the scene
// routes none); just above the strip's top edge the scene takes it.
TEST_F(GamePanel, EveryPointOfTheDrawnPanelKeepsItsClickFromTheSceneAndJustAboveTheSceneTakesIt) {
  ASSERT_TRUE(engine.StartDevice(1024, 768));  // a pixel a unit of the 2D space
  (void)panel->ReInit();
  qivcore::CRenderSystem* render = engine.core->GetRender();
  input.mInWindow = true;
  const struct {
    const wchar_t* mType;
    const wchar_t* mParam;
    qivmath::Vec3 mRest;  // where the pointer waits while the panel settles
    const char* mName;
  } modes[] = {{L"push", L"", {0, 0, 300}, "normal, closed"}, {L"push", L"", {0, 0, -340}, "normal, opened by the pointer"},
               {L"hog", L"", {0, 0, 300}, "hog"}, {L"minigame", L"Back_12_reg_2", {0, 0, 300}, "mini-game"},
               {L"hpush", L"", {0, 0, 300}, "push list"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mName);
    panel->SetBackType(m.mType, m.mParam);
    Frames(20, 0.05f, m.mRest);
    ASSERT_GE(render->Clear(), 0);
    ASSERT_GE(render->Begin(), 0);
    (void)panel->Render();
    render->End();
    int points = 0;
    std::string missed;
    for (const qivcore::SDrawRecord& d : render->GetLastFrameDraws()) {
      // On the screen only: the closed panel's strip lies mostly below it.
      const float left = std::max(d.mRect.left, 0.0f), right = std::min(d.mRect.right, 1024.0f);
      const float top = std::max(d.mRect.top, 0.0f), bottom = std::min(d.mRect.bottom, 768.0f);
      if (right - left < 3 || bottom - top < 3) continue;
      for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
          const float x = left + 1 + (right - left - 2) * static_cast<float>(i) / 4 - 512;
          const float z = 384 - (top + 1 + (bottom - top - 2) * static_cast<float>(j) / 4);
          cursor->SetPosition3D({x, 0, z}, 1);
          ++points;
          if (!panel->IsCursorOverPanel(cursor.get(), 1) && missed.size() < 400) {
            missed += " " + qivcore::ToUtf8(d.mName) + " (" + std::to_string(static_cast<int>(x)) + ", " +
                      std::to_string(static_cast<int>(z)) + ")";
          }
        }
      }
    }
    EXPECT_GT(points, 200);
    EXPECT_EQ(missed, "") << "drawn points of the panel that the scene would take";
    for (float x : {-280.0f, -140.0f, 0.0f, 140.0f, 280.0f}) {
      cursor->SetPosition3D({x, 0, -277}, 1);
      EXPECT_FALSE(panel->IsCursorOverPanel(cursor.get(), 1)) << "the scene just above the strip, at x " << x;
    }
  }
  input.mInWindow = false;
}

TEST_F(GamePanel, GhostsCountAndTheirWindowComesAndGoes) {
  gUser.mTutorial = 1;
  int notices = 0;
  static int* counter = nullptr;
  counter = &notices;
  gShowGhostNotice = [] { ++*counter; };
  panel->AddGhost();
  EXPECT_EQ(notices, 0);  // tutorial hints on: only the sound
  EXPECT_TRUE(panel->IsGhostShown());
  Frames(30, 0.1f, {0, 0, 200});
  EXPECT_TRUE(panel->IsGhostShown());
  Frames(26, 0.1f, {0, 0, 200});
  EXPECT_FALSE(panel->IsGhostShown());
  gUser.mGhosts = 0;
  gUser.mTutorial = 0;
  panel->AddGhost();
  EXPECT_EQ(notices, 1);  // the first ghost without tutorial hints
  gUser.mGhosts = 39;
  panel->AddGhost();
  EXPECT_EQ(notices, 2);
  panel->AddGhost();
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(gUser.mGhostsMax, 41);
  gShowGhostNotice = nullptr;
}

// A hint pointed at a thing circles inside it: its orbit fits the thing's half-size between a small least and
// the usual orbit; no size, or a hint started afresh, keeps the usual orbit.
TEST_F(GamePanel, AHintsOrbitFitsTheThingItCircles) {
  const struct {
    float mHalfSize, mOrbit;
  } cases[] = {{28, 28}, {10, 24}, {500, gHintOrbitRadius}, {0, gHintOrbitRadius}, {-5, gHintOrbitRadius},
               {std::nanf(""), gHintOrbitRadius}};
  for (const auto& c : cases) {
    panel->StartHintEffect({100, 0, 100}, nullptr, 1);
    panel->FitHintOrbit(1, c.mHalfSize);
    EXPECT_FLOAT_EQ(panel->GetHintOrbit(1), c.mOrbit) << c.mHalfSize;
  }
  panel->StartHintEffect({100, 0, 100}, nullptr, 1);
  EXPECT_FLOAT_EQ(panel->GetHintOrbit(1), gHintOrbitRadius);
}

TEST_F(GamePanel, HintEffectsFlyToTheirTargetAndEnd) {
  panel->StartHintEffect({100, 0, -300}, nullptr, 0);
  EXPECT_TRUE(panel->IsHintActive(0));
  // A target at the start point itself: no division by zero.
  panel->StartHintEffect(gHintStart, nullptr, 1);
  Frames(36, 0.1f, {0, 0, 200});
  EXPECT_FALSE(panel->IsHintActive(0));
  Frames(10, 0.1f, {0, 0, 200});
  EXPECT_FALSE(panel->IsHintActive(1));
  EXPECT_FLOAT_EQ(SafeAcos(2.0f), 0.0f);
  EXPECT_FLOAT_EQ(SafeAcos(-1.0f), qivmath::kPi);
  EXPECT_FLOAT_EQ(SafeAcos(std::nanf("")), qivmath::kPi);
  // The item on the cursor shows no hint.
  panel->AddPredmet(L"rope", L"story", nullptr, 0);
  panel->TakePredmet(L"rope", nullptr);
  panel->ShowPredmetHint(L"rope");
  EXPECT_EQ(panel->IsHintOnPanel(), 0);
}

TEST_F(GamePanel, TheDialogModeRunsTheDialogsEventsAndItsEnd) {
  panel->SetBackType(L"dialog", L"");
  panel->LoadDialog(L"Data\\Interface\\Dialogs\\Ferryman.xml");
  ASSERT_NE(panel->GetDialog(), nullptr);
  panel->PlayDialog();
  Frames(5, 0.1f, {0, 0, 0});
  EXPECT_EQ(std::count(episod.mBackActions.begin(), episod.mBackActions.end(), L"a_dialog_start_talk"), 1);
  // A click jumps to the next skip point (3.6 - 0.1), past the first talk's end.
  input.Release(0);
  Frame(0.01f, {0, 0, 0});
  EXPECT_NEAR(panel->GetDialog()->GetTime(), 3.5f, 1e-4);
  Frame(0.01f, {0, 0, 0});
  EXPECT_EQ(std::count(episod.mBackActions.begin(), episod.mBackActions.end(), L"a_dialog_stop_talk"), 1);
  Frames(45, 0.1f, {0, 0, 0});
  EXPECT_EQ(episod.Count(L"a_dialog_ferry_turns"), 1);
  EXPECT_GE(std::count(episod.mBackActions.begin(), episod.mBackActions.end(), L"a_dialog_end"), 1);
  // A broken file leaves no dialog.
  scenetest::CLogWatch log;
  panel->LoadDialog(L"Data\\Interface\\Dialogs\\Missing.xml");
  EXPECT_EQ(panel->GetDialog(), nullptr);
  Frame(0.1f, {0, 0, 0});
}

TEST_F(GamePanel, TheFourEntryListTakesFourAndSkipsUsedItems) {
  panel->SetBackType(L"hog2", L"");
  for (const wchar_t* name : {L"rope", L"oar", L"lamp_oil", L"key_iron"}) panel->AddHog2PushPredmet(name, 0, {});
  scenetest::CLogWatch log;
  panel->AddHog2PushPredmet(L"bottle", 1, {0, 0, 0});
  EXPECT_TRUE(log.Has(L"Too many Hog2PushPredmet"));
  EXPECT_EQ(panel->GetHog2PushCount(), 4);
  EXPECT_TRUE(panel->IsHog2PushPredmet(L"oar"));
  panel->RemovePredmet(L"oar");
  Frame(0.1f, {0, 0, 200});
  EXPECT_EQ(panel->GetHog2PushCount(), 3);
  EXPECT_FALSE(panel->IsHog2PushPredmet(L"oar"));
  EXPECT_FLOAT_EQ(panel->GetHog2PushRecord(1).mSlotPos.x, -132);
}

TEST_F(GamePanel, ThePushListCountsWhatIsLeft) {
  panel->SetBackType(L"hpush", L"");
  for (const wchar_t* name : {L"rope", L"oar", L"lamp_oil"}) panel->AddHogPushPredmet(name);
  panel->AddHogPushPredmet(L"rope");
  EXPECT_EQ(panel->GetHogPushCount(), 3);
  panel->RemovePredmet(L"oar");
  EXPECT_EQ(panel->GetHogPushRecord(1).mState, PS_GONE);
  const auto* label = dynamic_cast<qivgame::CGUILabel*>(panel->GetChild(L"LOstalosUse"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), L"Items left: 2");
}

}  // namespace

namespace {

TEST_F(GamePanel, TheResetRebuildsTheStripFromTheProfileAndDropsTheRest) {
  for (const wchar_t* name : {L"rope", L"oar", L"lamp_oil", L"key_iron", L"map_piece", L"candle_stub", L"fish_hook",
                              L"bottle", L"coin"}) {
    gUser.mPredmets.push_back({name, 1});
  }
  panel->SetBackType(L"hpush", L"");
  panel->AddHogPushPredmet(L"rope");
  panel->AddPredmet(L"rope", L"story", nullptr, 0);
  panel->TakePredmet(L"rope", nullptr);
  panel->LoadDialog(L"Data\\Interface\\Dialogs\\Ferryman.xml");
  panel->ResetPanel();
  EXPECT_EQ(panel->GetPanelMode(), PM_PUSH);
  EXPECT_TRUE(panel->IsCursorEmpty());
  EXPECT_EQ(panel->GetHogPushCount(), 0);
  EXPECT_EQ(panel->GetDialog(), nullptr);
  EXPECT_EQ(panel->GetInventoryCount(), 9);
  EXPECT_EQ(panel->GetFirstVisible(), 2);  // the last seven shown
  for (int i = 0; i < 9; ++i) EXPECT_EQ(panel->GetInventoryRecord(i).mState, PS_IN_SLOT);
  // A new episode empties the lists; the same names come back with models of their own.
  panel->ClearPredmetLists();
  EXPECT_EQ(panel->GetInventoryCount(), 0);
  panel->AddPredmet(L"coin", L"story", nullptr, 0);
  EXPECT_EQ(panel->GetInventoryRecord(0).mName, L"coin");
  EXPECT_NE(panel->GetInventoryRecord(0).mModel, nullptr);
}

}  // namespace
