// The hint button in the demo's adventure scene: what it shows (1), the way out (-1), nothing (0); a hint
// during a scripted wait; the open region answering first, closing when it has nothing left, and the tips
// when it cannot close.
#include "ScenePlayer.h"

namespace scenetest {
namespace {

class HintScene : public AdventureScene {
 protected:
  // The x of the last hint effect's point, and its effect.
  float LastHintX() const { return mPanel.mHints.empty() ? -9999 : mPanel.mHints.back().mPoint.x; }
  CTestMap mMap;
};

TEST_F(HintScene, AFoundObjectIsPointedAtWithResultOne) {
  OpenTask(L"find", L"key");
  mLevel.AddSimpleObject(L"find", L"key", L"", 0);
  EXPECT_EQ(mLevel.FindHint(), 1);
  EXPECT_EQ(mLevel.RunHint(0), 1);
  ASSERT_EQ(mPanel.mHints.size(), 1u);
  EXPECT_EQ(mPanel.mHints[0].mEffect, 0);
  EXPECT_NE(mLevel.GetHintEffectOn(), 0);
  // The key's picture lies where its model file drew it, its own position at the origin: the effect goes to
  // the picture.
  EXPECT_FLOAT_EQ(mPanel.mHints[0].mPoint.x, -175);
  EXPECT_FLOAT_EQ(mPanel.mHints[0].mPoint.z, -125);
}

TEST_F(HintScene, NothingLeftShowsTheWayOutOrTheMapOrNothing) {
  EXPECT_EQ(mLevel.FindHint(), 0);
  EXPECT_EQ(mLevel.RunHint(0), 0);  // no map: nothing
  gMap = &mMap;
  EXPECT_EQ(mLevel.RunHint(0), 0);  // no route
  mMap.mWay = L"TPO_exit";
  EXPECT_EQ(mLevel.RunHint(0), -1);  // the exit's zone
  ASSERT_EQ(mPanel.mHints.size(), 1u);
  EXPECT_EQ(mMap.mWayHints, 0);
  gUser.mMapEnabled = 1;
  mMap.mSteps = 2;
  EXPECT_EQ(mLevel.RunHint(0), -1);  // the map opens with its way hint
  EXPECT_EQ(mEpisod.mMapOpened, 1);
  EXPECT_EQ(mMap.mWayHints, 1);
  EXPECT_EQ(mPanel.mHints.size(), 1u);
}

// The way out named by a click zone whose record shows a model: the effect goes to the middle of the door,
// wherever the door's and the zone's files put their own positions (both at the origin here).
TEST_F(HintScene, TheWayOutIsPointedAtWhereItsDoorIsSeen) {
  gMap = &mMap;
  mMap.mWay = L"T_door";
  EXPECT_EQ(mLevel.RunHint(0), -1);
  ASSERT_EQ(mPanel.mHints.size(), 1u);
  EXPECT_FLOAT_EQ(mPanel.mHints[0].mPoint.x, 150);
  EXPECT_FLOAT_EQ(mPanel.mHints[0].mPoint.z, 0);
}

TEST_F(HintScene, AScriptedWaitGetsNoHint) {
  OpenTask(L"find", L"key");
  mLevel.AddSimpleObject(L"find", L"key", L"", 0);
  SActionStep wait;
  wait.mName = AN_RUN;
  wait.mType = AT_PAUSE;
  wait.mParI1 = 2000;
  mLevel.ExecuteStep(wait, AC_RUN, 0);
  ASSERT_EQ(mLevel.GetMode(), BM_WAIT);
  EXPECT_EQ(mLevel.RunHint(0), 0);
  EXPECT_TRUE(mPanel.mHints.empty());
}

TEST_F(HintScene, AnOpenRegionAnswersFirst) {
  OpenTask(L"find", L"key");
  mLevel.AddSimpleObject(L"find", L"key", L"", 0);
  OpenTask(L"find", L"coin");
  OpenRegion();
  mRegion.AddSimpleObject(L"find", L"coin", L"", 0);
  EXPECT_EQ(mLevel.RunHint(0), 1);
  ASSERT_EQ(mPanel.mHints.size(), 1u);
  EXPECT_EQ(mPanel.mHints[0].mEffect, 0);
  EXPECT_NE(mRegion.GetHintEffectOn(), 0);
  EXPECT_EQ(mLevel.GetHintEffectOn(), 0);
  EXPECT_EQ(mLevel.GetMode(), BM_REGION);
}

TEST_F(HintScene, ARegionWithNothingLeftClosesAndTheSamePressHintsInTheLevel) {
  OpenTask(L"find", L"key");
  mLevel.AddSimpleObject(L"find", L"key", L"", 0);
  OpenRegion();
  EXPECT_EQ(mLevel.RunHint(0), 1);
  EXPECT_EQ(mLevel.GetMode(), BM_REGION_CLOSING);
  EXPECT_EQ(mRegion.GetOpenState(), CBaseRegion::kClosing);
  EXPECT_EQ(mPanel.mHints.size(), 1u);  // the key in the level
  EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 0);
  Frames(mLevel, 20);
  EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 1);  // once, when the window has closed
  EXPECT_EQ(mLevel.GetMode(), BM_NONE);
}

TEST_F(HintScene, ARegionThatCannotCloseYetShowsTheTips) {
  OpenTask(L"region", L"closeup");
  mLevel.AddSimpleObject(L"region", L"closeup", L"", 0);
  Click(mLevel, 420, -215);
  ASSERT_EQ(mRegion.GetOpenState(), CBaseRegion::kOpening);
  EXPECT_EQ(mLevel.RunHint(0), 0);
  EXPECT_EQ(mLevel.mTips, std::vector<std::wstring>{L"t_d_tips"});
  SSadanieInfo tips;
  tips.mName = L"look_around";
  tips.mState = 1;
  tips.mText = L"t_look_around";
  gUser.mEpisodeState.PutSadanie(L"tips", tips);
  EXPECT_EQ(mLevel.RunHint(0), 0);
  EXPECT_EQ(mLevel.mTips.back(), L"t_look_around");
  EXPECT_EQ(mLevel.GetMode(), BM_REGION);
}

TEST_F(HintScene, ARegionSpotIsHintedForWhatItsRegionHolds) {
  OpenTask(L"region", L"closeup");
  mLevel.AddSimpleObject(L"region", L"closeup", L"", 0);
  EXPECT_EQ(mLevel.FindHint(), 0);  // the region has nothing to find
  OpenTask(L"find", L"coin");
  mRegion.AddSimpleObject(L"find", L"coin", L"", 0);
  EXPECT_EQ(mLevel.FindHint(), 1);
  EXPECT_EQ(mLevel.RunHint(0), 1);
  ASSERT_EQ(mPanel.mHints.size(), 1u);
  EXPECT_FLOAT_EQ(mPanel.mHints[0].mPoint.x, 420);  // at the spot that opens it
}

}  // namespace
}  // namespace scenetest
