// The demo scenes played on the headless device: clicks through the real pick (hidden-object pieces, empty
// scenery, overlapping zones, items on places), the blocking modes, sparkles and bursts, pop-ups, the
// tutorial window, the zoom, the close-up region and the portal.
#include <cmath>

#include "ScenePlayer.h"

namespace scenetest {
namespace {

constexpr float kDt = 1.0f / 30;

// The hidden-object scene: six pieces of "hog_list" at z -120, x -390 + 140 i.
class HogScene : public ScenePlay {
 protected:
  void SetUp() override {
    ScenePlay::SetUp();
    LoadLevel(mLevel, L"Back_Hog.xml", L"DataLoc\\Episodes\\Demo_Hog.xml");
    OpenComplexTask(L"hog", L"hog_list", 6);
    OpenTask(L"hog", L"cup");
    OpenTask(L"hog", L"plate");
    ASSERT_EQ(mLevel.Init(&mEpisod, nullptr), 1);
    ASSERT_EQ(mLevel.Start(1), 1);
    // The episode opens the tasks in its scenes as the story gives them.
    mLevel.AddComplexObject(L"hog", L"hog_list", L"", 0);
    mLevel.AddSimpleObject(L"hog", L"cup", L"", 0);
    mLevel.AddSimpleObject(L"hog", L"plate", L"", 0);
    mLevel.mRan.clear();
  }
  static float PieceX(int i) { return -390.0f + 140.0f * static_cast<float>(i); }
  const SBackObject& Piece(int i) { return Record(mLevel, fmt::format(L"item_{}", i + 1).c_str()); }
  CPlayLevel mLevel{mEngine.core.get()};
};

TEST_F(HogScene, APieceIsTakenWithItsSoundAndBurstAndOnlyTheLastRunsTheObjectsDelete) {
  qivgame::CParticleSystem* bursts = mPanel.GetLevelFindParticles();
  const int emitters = bursts->GetEmiterCount();
  Click(mLevel, PieceX(0), -120);
  EXPECT_EQ(Piece(0).mState, 3);
  EXPECT_EQ(Piece(0).mVisible, 0);
  EXPECT_EQ(std::count(mLevel.mSounds.begin(), mLevel.mSounds.end(), L"I_Klik_po_iskomomu_obektu"), 1);
  EXPECT_EQ(bursts->GetEmiterCount(), emitters + 1);  // the found burst over the piece
  EXPECT_EQ(mEpisod.Count(L"del_hog_hog_list_kus"), 1);
  EXPECT_EQ(mEpisod.Count(L"del_hog_hog_list"), 0);
  int state = 0;
  EXPECT_TRUE(gUser.GetBackState(L"Back_Hog.xml", L"item_1", L"", state));
  EXPECT_EQ(state, 3);
  for (int i = 1; i < 6; ++i) Click(mLevel, PieceX(i), -120);
  EXPECT_EQ(mEpisod.Count(L"del_hog_hog_list_kus"), 6);
  EXPECT_EQ(mEpisod.Count(L"del_hog_hog_list"), 1);  // the last piece only
  EXPECT_EQ(mLevel.CountFindTasks(), 0);  // the list is done
}

TEST_F(HogScene, APieceTheStoryDoesNotCountStaysInPlace) {
  mEpisod.mRefusePieces = true;
  Click(mLevel, PieceX(2), -120);
  EXPECT_EQ(Piece(2).mState, 1);
  EXPECT_EQ(Piece(2).mVisible, 1);
  EXPECT_TRUE(mLevel.mSounds.empty());
}

TEST_F(HogScene, AnEmptyClickRunsMcEmptyAloneAndTheDecoyAlsoRunsIt) {
  Click(mLevel, 0, 300);
  EXPECT_EQ(mLevel.mRan, std::vector<std::wstring>{L"mc_empty"});
  EXPECT_TRUE(mEpisod.mRan.empty());
  mLevel.mRan.clear();
  Click(mLevel, -450, 300);  // the decoy zone "TS_decoy"
  EXPECT_EQ(mLevel.Count(L"mc_TS_decoy"), 1);
  EXPECT_EQ(mLevel.Count(L"mc_empty"), 1);
  EXPECT_TRUE(mDialogs->IsRunning() || mDialogs->GetCountEvents() == 0);  // its tip has no text here
}

TEST_F(HogScene, OfOverlappingZonesTheHigherTakesTheClickUnlessTheCoveredOneIsMarked) {
  Click(mLevel, 160, 160);  // the cup lies over the plate
  EXPECT_EQ(mLevel.Count(L"mc_T_cup"), 1);
  EXPECT_EQ(mLevel.Count(L"mc_T_plate"), 0);
  EXPECT_EQ(Record(mLevel, L"cup").mState, 3);
  mLevel.mRan.clear();
  mLevel.AddSimpleObject(L"hog", L"cup", L"", 0);
  mLevel.AddSimpleObject(L"hog", L"plate", L"", 1);  // click-through
  Click(mLevel, 160, 160);
  EXPECT_EQ(mLevel.Count(L"mc_T_cup"), 1);
  EXPECT_EQ(mLevel.Count(L"mc_T_plate"), 1);
}

TEST_F(HogScene, NoZoneReactsWhileABlockingModeRunsButTheRecordsAnimate) {
  qivgame::CBaseGeometryObject* item = dynamic_cast<qivgame::CBaseGeometryObject*>(Piece(3).mObject);
  ASSERT_NE(item, nullptr);
  for (int mode : {BM_WAIT, BM_PREDMET_MENU, BM_FADE_IN}) {
    mLevel.mRan.clear();
    if (mode == BM_WAIT) {
      SActionStep wait;
      wait.mName = AN_RUN;
      wait.mType = AT_PAUSE;
      wait.mParI1 = 5000;
      mLevel.ExecuteStep(wait, AC_RUN, 0);
    } else if (mode == BM_PREDMET_MENU) {
      mLevel.OpenPredmetMenu(L"spoon");
    } else {
      mLevel.PushMode(mode, 0);
    }
    ASSERT_EQ(mLevel.GetMode(), mode);
    Click(mLevel, PieceX(3), -120);
    EXPECT_EQ(Piece(3).mState, 1) << mode;
    EXPECT_TRUE(mLevel.mRan.empty()) << mode;
    mLevel.FinishModes();
  }
}

TEST_F(HogScene, SparklesComeAtTheirTimesAndAreNotDrawnOnExpertDifficulty) {
  // The cup and the plate sparkle (the list's pieces do not): with two sparkles each first bursts between
  // 2 and 6 seconds, and bursts for 3 to 6 seconds.
  ASSERT_EQ(mLevel.GetSparkles().size(), 2u);
  auto particleDraws = [&] {
    qivcore::CRenderSystem* render = mEngine.core->GetRender();
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    mLevel.Render();
    render->End();
    int n = 0;
    for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
      n += r.mKind == "primitive" ? 1 : 0;  // only the particles draw primitives here
    }
    return n;
  };
  float first[2] = {-1, -1};
  int drawn = 0;
  for (int frame = 1; frame <= 30 * 7; ++frame) {
    Frames(mLevel, 1);
    const float t = static_cast<float>(frame) * kDt;
    for (size_t i = 0; i < 2; ++i) {
      if (first[i] < 0 && mLevel.GetSparkles()[i].mPhase == 2) first[i] = t;
    }
    if (first[0] >= 0 && t > first[0] + 0.5f && drawn == 0) drawn = particleDraws();
  }
  for (float f : first) {
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 6.0f + kDt);
  }
  EXPECT_GT(drawn, 0);
  gUser.mDifficulty = 2;
  EXPECT_EQ(particleDraws(), 0);
}

}  // namespace
}  // namespace scenetest
