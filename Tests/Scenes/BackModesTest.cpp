// The back's mode queue: starting and ending modes in order, cancelling, the busy and input-block counters,
// modes that end themselves, waits, fades, the dim overlay, paths, alpha fades and random sounds.
#include <gtest/gtest.h>

#include "Interface/GamePanel.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "SceneTestBack.h"
#include "SceneEngine.h"

using scenetest::CTestBack;

namespace {

class BackModes : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    gUser = SUserInfo();
  }
  void Run(const std::string& steps) {
    back.SetActions("<Actions><Action Name='go'>" + steps + "</Action></Actions>");
    back.RunAction(L"go");
  }
  CTestBack back;
};

TEST_F(BackModes, QueuedModesStartOneAfterAnother) {
  Run("<Run Type='Pause' par1='after1' par_i1='100'/><Run Type='Pause' par1='after2' par_i1='200'/>");
  EXPECT_EQ(back.GetMode(), BM_WAIT);
  EXPECT_EQ(back.GetBusyCount(), 1);  // only the front has started
  EXPECT_FALSE(back.IsFree());
  back.UpdateWait(0.15f);
  ASSERT_EQ(back.mHooks.size(), 2u);  // "go", then the first wait's action
  EXPECT_EQ(back.mHooks[1].mPar1, L"after1");
  EXPECT_EQ(back.GetWaits().size(), 1u);
  EXPECT_EQ(back.GetBusyCount(), 1);
  back.UpdateWait(0.15f);
  EXPECT_EQ(back.mHooks.size(), 2u);
  back.UpdateWait(0.1f);
  EXPECT_EQ(back.mHooks.back().mPar1, L"after2");
  EXPECT_TRUE(back.IsFree());
  EXPECT_EQ(back.GetInputBlockCount(), 0);
}

TEST_F(BackModes, CancellingUnwindsAndRunsEndActionsAsAFlush) {
  Run("<Run Type='Pause' par_i1='1000'/><Run Type='CameraMove' par1='start' par3='cam_done'/>"
      "<Run Type='Pause' par_i1='1000'/>");
  back.mHooks.clear();
  back.PopMode(1);
  // The wait is gone, the camera move ended at once with its action as a flush, and the third mode, a wait,
  // was cancelled too.
  ASSERT_EQ(back.mHooks.size(), 1u);
  EXPECT_EQ(back.mHooks[0].mPar1, L"cam_done");
  EXPECT_EQ(back.mHooks[0].mCall, AC_FLUSH);
  EXPECT_EQ(back.GetMode(), BM_NONE);
  EXPECT_EQ(back.GetBusyCount(), 0);
  EXPECT_EQ(back.GetInputBlockCount(), 0);
}

// A story that repeats one action queues a mode each time. Cancelling them ends them one after another in a
// loop, each at the cost of one: a nested call per mode overflowed the stack, and taking each from the front
// of a vector took minutes for a few hundred thousand. A fade still stops the unwinding and starts.
TEST_F(BackModes, AGreatManyQueuedModesAreCancelledInALoopUpToTheFirstFade) {
  constexpr int kWaits = 300000;
  Run("<Run Type='Pause' par1='waited' par_i1='1000'/>");
  for (int i = 1; i < kWaits; ++i) back.RunAction(L"go");
  back.PushMode(BM_FADE_IN, 0);
  for (int i = 0; i < kWaits; ++i) back.RunAction(L"go");
  ASSERT_EQ(back.GetWaits().size(), 2u * kWaits);
  back.PopMode(1);
  EXPECT_EQ(back.GetMode(), BM_FADE_IN);
  EXPECT_EQ(back.GetWaits().size(), static_cast<size_t>(kWaits));
  EXPECT_EQ(back.GetBusyCount(), 1);  // the fade's own
  back.PopMode(1);
  EXPECT_TRUE(back.IsFree());
  EXPECT_TRUE(back.GetWaits().empty());
  EXPECT_EQ(back.GetInputBlockCount(), 0);
  EXPECT_EQ(back.mHooks.size(), static_cast<size_t>(2 * kWaits));  // the runs of "go"; no wait's action ran
}

TEST_F(BackModes, AModeThatEndsItselfFromItsActionDoesNotEndTheNext) {
  Run("<Run Type='Pause' par1='self_pop' par_i1='100'/><Run Type='Pause' par1='second' par_i1='500'/>");
  back.mOnHook = [this](const std::wstring& name) {
    if (name == L"self_pop") back.PopMode(0);  // a concrete scene closing the wait from its hook
  };
  back.UpdateWait(0.2f);
  EXPECT_EQ(back.GetMode(), BM_WAIT);
  ASSERT_EQ(back.GetWaits().size(), 1u);
  EXPECT_EQ(back.GetWaits()[0].mAction, L"second");
  EXPECT_EQ(back.GetBusyCount(), 1);
}

TEST_F(BackModes, EmptyingTheQueueResetsTheCounters) {
  Run("<Run Type='Pause' par_i1='1000'/><Run Type='Pause' par_i1='1000'/>");
  ASSERT_EQ(back.GetBusyCount(), 1);
  Run("<Run Type='CameraMove' par1='end2'/>");
  EXPECT_TRUE(back.IsFree());
  EXPECT_TRUE(back.GetWaits().empty());  // no stale wait for the next wait mode
  EXPECT_EQ(back.GetBusyCount(), 0);
  EXPECT_EQ(back.GetInputBlockCount(), 0);
  Run("<Run Type='Pause' par_i1='1000'/>");
  back.Start(0);
  EXPECT_TRUE(back.IsFree());
  EXPECT_EQ(back.GetInputBlockCount(), 0);
  back.UpdateWait(2);  // nothing left to end
  EXPECT_EQ(back.GetBusyCount(), 0);
}

TEST_F(BackModes, AFadeEndsItsModeExactlyOnce) {
  back.PushMode(BM_FADE_IN, 0);
  back.PushMode(BM_WAIT, 0);  // no wait entry: it ends as soon as it starts
  back.PushMode(BM_FADE_OUT, 0);
  back.UpdateFade(0.2f);
  EXPECT_EQ(back.GetMode(), BM_FADE_IN);
  back.UpdateFade(0.1f);  // alpha reached 1: the fade-in ends, the empty wait ends, the fade-out starts
  EXPECT_EQ(back.GetMode(), BM_FADE_OUT);
  EXPECT_EQ(back.GetBusyCount(), 1);
  back.UpdateFade(0.3f);
  EXPECT_EQ(back.GetMode(), BM_NONE);
  EXPECT_EQ(back.GetBusyCount(), 0);
}

class CDimPanel : public CGamePanel {
 public:
  qivgame::CStaticObject3D mDim{nullptr};
  qivgame::CStaticObject3D* GetAlphaEkran3() override { return &mDim; }
};

TEST_F(BackModes, EndDimHoldsTheTargetAlphaThenFadesOut) {
  CDimPanel panel;
  gGamePanel = &panel;
  back.Start(0);
  gGamePanel = nullptr;
  back.StartDim(0.6f);
  back.UpdateDim(0.3f);
  EXPECT_FLOAT_EQ(panel.mDim.GetAlpha(), 0.6f);
  back.EndDim(2);
  back.UpdateDim(1.0f);
  EXPECT_FLOAT_EQ(panel.mDim.GetAlpha(), 0.6f);
  back.UpdateDim(0.9f);
  EXPECT_FLOAT_EQ(panel.mDim.GetAlpha(), 0.6f);
  back.UpdateDim(0.225f);  // held for 2 s; then a quarter of a second to 0
  EXPECT_NEAR(panel.mDim.GetAlpha(), 0.3f, 1e-4f);
  back.UpdateDim(0.2f);
  EXPECT_FLOAT_EQ(panel.mDim.GetAlpha(), 0.0f);
}

TEST_F(BackModes, PathsRunInTheirModeOrOnTheirOwn) {
  const int walker = back.AddRecord(L"walker");
  auto* model = back.AttachModel(walker);
  back.AddPath(L"walk", 1.0f, walker, 0, 1);
  scenetest::CLogWatch log;
  EXPECT_EQ(back.StartPathObject(L"nowhere", L"", 0), 0);
  EXPECT_EQ(log.Count(L"StartPathObject: No find path object nowhere"), 1);

  ASSERT_EQ(back.StartPathObject(L"walk", L"walked", 1), 1);
  EXPECT_EQ(back.GetMode(), BM_PATH);
  back.UpdatePaths(0.5f);
  EXPECT_FLOAT_EQ(model->GetPosition3D().x, 50);
  back.UpdatePaths(0.6f);
  EXPECT_EQ(back.GetMode(), BM_NONE);
  EXPECT_EQ(back.mHooks.back().mPar1, L"walked");
  EXPECT_EQ(back.GetObjects()[walker].mVisible, 0);  // EndVisible 0, saved
  qivmath::Vec3 saved;
  EXPECT_TRUE(back.GetSavePosition(L"walker", &saved));
  EXPECT_FLOAT_EQ(saved.x, 100);

  // Started on its own and started again: the interrupted run's end action runs at once.
  back.StartPathObject(L"walk", L"first_end", 0);
  back.UpdatePaths(0.3f);
  back.StartPathObject(L"walk", L"second_end", 0);
  EXPECT_EQ(back.mHooks.back().mPar1, L"first_end");
  EXPECT_EQ(back.GetRunningPaths().size(), 1u);
  EXPECT_TRUE(back.StopPath(L"walk", 1));
  EXPECT_EQ(back.mHooks.back().mPar1, L"second_end");
  EXPECT_FALSE(back.StopPath(L"walk", 1));
}

TEST_F(BackModes, AlphaCommandsFadeRecordsInAndOut) {
  const int a = back.AddRecord(L"a"), b = back.AddRecord(L"b");
  auto* ma = back.AttachModel(a);
  auto* mb = back.AttachModel(b);
  back.SetObjectVisible(L"a", 1, L"alpha+_2.5");
  back.SetObjectVisible(L"b", 0, L"alpha1-");
  EXPECT_FLOAT_EQ(ma->GetAlpha(), 0);
  EXPECT_EQ(back.GetObjects()[b].mVisible, 1);  // shown while it fades out
  back.UpdateAlphaFades(0.35f, 1);
  EXPECT_NEAR(ma->GetAlpha(), 0.14f, 1e-4f);
  EXPECT_NEAR(mb->GetAlpha(), 0.5f, 1e-4f);
  back.UpdateAlphaFades(0.35f, 1);
  EXPECT_EQ(back.GetObjects()[b].mVisible, 0);
  EXPECT_FLOAT_EQ(mb->GetAlpha(), 1);
  back.UpdateAlphaFades(2.0f, 1);
  EXPECT_FLOAT_EQ(ma->GetAlpha(), 1);
  int visible = 1;
  EXPECT_TRUE(back.GetSaveVisible(L"b", &visible));
  EXPECT_EQ(visible, 0);
  back.StartAlphaFade(7, L"alpha+");  // no such record
  back.StartAlphaFade(a, L"beta_2");  // no such command
  back.UpdateAlphaFades(0.1f, 1);
  EXPECT_FLOAT_EQ(ma->GetAlpha(), 1);
}

TEST_F(BackModes, RandomSoundsPlayVariantsAndNeverWithoutThem) {
  Run("<Add Type='AmbientSoundGroup' par1='bird' par_i1='3' par_f1='1' par_f2='1'/>"
      "<Add Type='AmbientSoundGroup' par1='bird' par_i1='9' par_f1='5' par_f2='5'/>"
      "<Add Type='AmbientSoundGroup' par1='mute' par_i1='0' par_f1='1' par_f2='1'/>");
  ASSERT_EQ(back.mRandomSounds.size(), 2u);  // the second "bird" changes nothing
  for (int i = 0; i < 40; ++i) back.UpdateSounds(0.25f);
  ASSERT_GE(back.mSounds.size(), 8u);
  for (const std::wstring& s : back.mSounds) {
    EXPECT_TRUE(s == L"bird_01" || s == L"bird_02" || s == L"bird_03") << qivcore::ToUtf8(s);
  }
}

// A mini-game the test finishes by hand.
class CTestMiniGame : public CBaseMiniGame {
 public:
  bool mActive = true, mFinished = false, mWin = false;
  int mStarts = 0, mUnloads = 0;
  int StartGame() override {
    ++mStarts;
    return 0;
  }
  int UnLoad(qivgame::DWORD) override { return ++mUnloads; }
  bool IsActive() const override { return mActive; }
  bool IsFinished() const override { return mFinished; }
  bool IsWin() const override { return mWin; }
};

TEST_F(BackModes, AMiniGameRunsBetweenFadesAndEndsOnce) {
  for (bool win : {false, true}) {
    CTestBack scene;
    CTestMiniGame game;
    game.SetName(L"MG_Lock");
    game.mWin = win;
    CLogic logic;
    gMiniGames = {&game};
    gLogic = &logic;
    scene.SetActions("<Actions><Action Name='go'><Run Type='MiniGame' par1='mg_lock'/></Action></Actions>");
    scene.RunAction(L"go");
    EXPECT_EQ(scene.GetMode(), BM_FADE_IN);
    scene.UpdateFade(0.3f);
    EXPECT_EQ(scene.GetMode(), BM_MINIGAME);
    EXPECT_EQ(game.mStarts, 1);
    EXPECT_FALSE(scene.CanLeave());
    scene.mHooks.clear();
    scene.UpdateMiniGame(0.1f, nullptr);
    EXPECT_TRUE(scene.mHooks.empty());
    game.mFinished = true;
    scene.UpdateMiniGame(0.1f, nullptr);
    ASSERT_EQ(scene.mHooks.size(), 1u) << win;  // once: the mode's end does not close it again
    EXPECT_EQ(scene.mHooks[0].mPar1, win ? L"end_mini_MG_Lock" : L"close_mini_MG_Lock");
    EXPECT_EQ(game.mUnloads, 1);
    EXPECT_EQ(scene.GetMode(), BM_FADE_OUT);
    scene.UpdateFade(0.3f);
    EXPECT_TRUE(scene.IsFree());
    gMiniGames.clear();  // the frame is the test's, not the logic's
    gLogic = nullptr;
  }
}

}  // namespace
