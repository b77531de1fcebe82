// The demo's adventure scene played on the headless device: items on places (a wrong item, a three-piece
// wheel), the close-up region (opening, its close cross, its finished close, the "Close" "Region" step's
// forms), the portal with its camera zone, item pop-ups one after another, the tutorial window catching
// clicks, the camera zoom's times and clamps, the close-up's sparkles and highlights fading with its window,
// a flashing highlight's red, the hint step, the keyed balloon and the steps that reach the close-up too.
#include <cmath>

#include "Roliki/BaseRolik.h"
#include "ScenePlayer.h"
#include "qivgame/TriangleObject3D.h"

namespace scenetest {
namespace {

constexpr float kDt = 1.0f / 32;  // exact in binary: the zoom times come out whole

TEST_F(AdventureScene, AWrongItemOnAPushPlaceShowsTheTipsBalloonWithItsSound) {
  OpenTask(L"push", L"gear");
  mLevel.AddSimpleObject(L"push", L"gear", L"", 0);
  EXPECT_EQ(Record(mLevel, L"gear").mVisible, 0);  // a place: invisible but clickable
  EXPECT_EQ(mLevel.GetGlows().size(), 1u);
  mPanel.mCursor = L"spoon";
  Click(mLevel, -300, 60);
  EXPECT_EQ(Record(mLevel, L"gear").mState, 1);
  EXPECT_EQ(std::count(mLevel.mSounds.begin(), mLevel.mSounds.end(), L"I_Poyavlenie_podskazki_2"), 1);
  EXPECT_TRUE(mDialogs->IsRunning());
  EXPECT_EQ(mDialogs->GetCurrentName(), L"tips_gp");
  EXPECT_EQ(mPanel.mCursor, L"spoon");
  // The right item is used up and stays in place.
  mPanel.mCursor = L"gear";
  Click(mLevel, -300, 60);
  EXPECT_EQ(Record(mLevel, L"gear").mState, 3);
  EXPECT_EQ(Record(mLevel, L"gear").mVisible, 1);
  EXPECT_EQ(mPanel.mDrops, std::vector<int>{2});
}

TEST_F(AdventureScene, AThreePiecePushTakesTheItemThreeTimesAndUsesItUpAtTheLast) {
  OpenComplexTask(L"push", L"wheel", 3);
  mLevel.AddComplexObject(L"push", L"wheel", L"", 0);
  mPanel.mCursor = L"wheel";
  Click(mLevel, 35, 135);
  Click(mLevel, 75, 135);
  EXPECT_TRUE(mPanel.mDrops.empty());
  EXPECT_EQ(mPanel.mCursor, L"wheel");
  EXPECT_EQ(mEpisod.Count(L"del_push_wheel"), 0);
  Click(mLevel, 115, 135);
  EXPECT_EQ(mPanel.mDrops, std::vector<int>{2});
  EXPECT_EQ(mEpisod.Count(L"del_push_wheel_kus"), 3);
  EXPECT_EQ(mEpisod.Count(L"del_push_wheel"), 1);
  for (const wchar_t* piece : {L"wheel_1", L"wheel_2", L"wheel_3"}) EXPECT_EQ(Record(mLevel, piece).mState, 3);
  EXPECT_EQ(mLevel.CountPushTasks(), 0);  // the story closed the task with its last piece
}

TEST_F(AdventureScene, TheRegionOpensToItsPlaceOverTheDimmedLevelAndItsCrossClosesIt) {
  OpenTask(L"region", L"closeup");
  mLevel.AddSimpleObject(L"region", L"closeup", L"", 0);
  Click(mLevel, 420, -215);
  ASSERT_EQ(mLevel.GetMode(), BM_REGION);
  EXPECT_EQ(mLevel.GetClickedRegionObject(), L"closeup");
  EXPECT_NE(mLevel.GetDimState(), 0);
  EXPECT_EQ(std::count(mRegion.mSounds.begin(), mRegion.mSounds.end(), L"I_Otkrytie_okna"), 1);
  // The click's own frame was its first: it grows out of the spot, from scale 0.5 and alpha 0.
  EXPECT_LT(mRegion.GetWindowAlpha(), 0.2f);
  EXPECT_LT(mRegion.GetWorldMatrix().m[0][0], 0.6f);
  EXPECT_GT(mRegion.GetWorldMatrix().m[3][0], 300);
  Frames(mLevel, 14);  // 0.5 s
  EXPECT_EQ(mRegion.GetOpenState(), CBaseRegion::kOpening);
  Frames(mLevel, 1);  // past pi / 6 s, about 0.52 s
  EXPECT_EQ(mRegion.GetOpenState(), CBaseRegion::kOpen);
  EXPECT_FLOAT_EQ(mRegion.GetWindowAlpha(), 1);
  EXPECT_FLOAT_EQ(mRegion.GetWorldMatrix().m[0][0], 1);
  EXPECT_FLOAT_EQ(mRegion.GetWorldMatrix().m[3][0], 0);
  EXPECT_FLOAT_EQ(mRegion.GetWorldMatrix().m[3][2], 50);

  Click(mLevel, 290, 240);  // the cross of the frame, at (290, 190) of the window shown 50 higher
  Frames(mLevel, 1);
  EXPECT_EQ(mLevel.GetMode(), BM_REGION_CLOSING);
  EXPECT_EQ(mRegion.Count(L"close_region"), 1);
  Frames(mLevel, 15);
  EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 0);
  Frames(mLevel, 2);
  EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 1);  // once, at the end of the animation
  EXPECT_EQ(mLevel.GetMode(), BM_NONE);
  EXPECT_EQ(mLevel.GetOpenRegion(), nullptr);
  EXPECT_EQ(Record(mLevel, L"sign").mVisible, 0);  // the close action's step
  EXPECT_TRUE(mEpisod.mDeleted.empty());
}

TEST_F(AdventureScene, ARegionWithEverythingDoneClosesAfterAHoldAndIsReportedOnce) {
  OpenTask(L"find", L"coin");
  OpenRegion();
  mRegion.AddSimpleObject(L"find", L"coin", L"", 0);
  Click(mLevel, -175, -25);  // the coin, 50 higher than in the region's files
  EXPECT_EQ(Record(mRegion, L"coin").mState, 3);
  Frames(mLevel, 1);
  EXPECT_EQ(mLevel.GetMode(), BM_REGION_DONE);
  Frames(mLevel, 30 + 17);  // the hold of a second, then the window shrinks
  EXPECT_EQ(mLevel.GetMode(), BM_NONE);
  EXPECT_EQ(mEpisod.mDeleted, std::vector<std::wstring>{L"region:closeup"});
  EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 1);
}

TEST_F(AdventureScene, TheCloseRegionStepClosesAnimatedAtOnceOrAsFinished) {
  struct SCase {
    int mRequest;
    int mModeAfter;  // the level's mode on the frame after the request
  };
  for (const SCase c : {SCase{0, BM_REGION_CLOSING}, SCase{7, BM_REGION_CLOSING}, SCase{2, BM_NONE},
                        SCase{3, BM_REGION_DONE}}) {
    SCOPED_TRACE(c.mRequest);
    mLevel.FinishModes();
    mLevel.Start(1);
    mLevel.mRan.clear();
    mEpisod.mDeleted.clear();
    OpenRegion();
    SActionStep close;
    close.mName = AN_CLOSE;
    close.mType = AT_REGION;
    close.mParI1 = c.mRequest;
    mRegion.ExecuteStep(close, AC_RUN, 0);
    Frames(mLevel, 1);
    EXPECT_EQ(mLevel.GetMode(), c.mModeAfter);
    Frames(mLevel, 60);
    EXPECT_EQ(mLevel.GetMode(), BM_NONE);
    EXPECT_EQ(mLevel.Count(L"close_region_Region_Demo.xml"), 1);
    EXPECT_EQ(mEpisod.mDeleted.size(), c.mRequest == 3 ? 1u : 0u);
  }
}

TEST_F(AdventureScene, APortalLeavingTheSceneSoundsAndMovesTheCameraIntoItsZone) {
  OpenTask(L"portal", L"exit");
  mLevel.AddSimpleObject(L"portal", L"exit", L"", 0);
  ASSERT_EQ(mLevel.GetPortals().size(), 1u);
  Click(mLevel, 0, -300);  // no scene change: only the click chain
  EXPECT_EQ(std::count(mLevel.mSounds.begin(), mLevel.mSounds.end(), L"I_Perehod_na_bek"), 0);
  EXPECT_EQ(mLevel.GetZoomState(), 0);
  mEpisod.mLeaving = true;
  Click(mLevel, 0, -300);
  EXPECT_EQ(std::count(mLevel.mSounds.begin(), mLevel.mSounds.end(), L"I_Perehod_na_bek"), 1);
  EXPECT_EQ(mEpisod.Count(L"beg_camera_portal_exit"), 1);
  EXPECT_EQ(mLevel.GetZoomState(), 1);
  EXPECT_EQ(mPanel.mCursorMode, 0);
}

TEST_F(AdventureScene, PopUpsOpenOneAfterAnotherEachWithItsEndActions) {
  EXPECT_TRUE(mLevel.OpenPredmetMenu(L"ring"));
  EXPECT_TRUE(mLevel.OpenPredmetMenu(L"lamp_oil"));
  EXPECT_FALSE(mLevel.OpenPredmetMenu(L"ring"));
  EXPECT_EQ(mPanel.mMenus, std::vector<std::wstring>{L"ring"});
  mPanel.mMenuAnswer = -1;  // the player takes the item
  Frames(mLevel, 1);
  EXPECT_EQ(mEpisod.mMenus, std::vector<std::wstring>{L"ring:p_menu"});
  mPanel.mMenuAnswer = -2;  // the pop-up is gone
  Frames(mLevel, 1);
  EXPECT_EQ(mEpisod.Count(L"a_close_pmenu_ring"), 1);
  EXPECT_EQ(mEpisod.Count(L"a_add_predmet_ring"), 1);
  EXPECT_EQ(mPanel.mMenus, (std::vector<std::wstring>{L"ring", L"lamp_oil"}));
  Frames(mLevel, 1);
  EXPECT_EQ(mEpisod.Count(L"a_add_predmet_lamp_oil"), 1);
  EXPECT_TRUE(mLevel.IsFree());
}

TEST_F(AdventureScene, TheTutorialWindowCatchesTheClicksOnItAndSwitchesTheTutorialOff) {
  mLevel.ShowHint(L"hint_door");
  ASSERT_EQ(mLevel.GetMode(), BM_HINT);
  mHintBox.mRect = {100, -100, 200, 100};  // over the door
  Click(mLevel, 150, 0);
  EXPECT_EQ(mLevel.Count(L"mc_T_door"), 0);
  mHintBox.mRect = {-500, 300, -400, 380};
  Click(mLevel, 150, 0);
  EXPECT_EQ(mLevel.Count(L"mc_T_door"), 1);
  mHintBox.mCheck = true;
  mHintBox.mUpdateAnswer = CHintMenu::kClosed;
  Frames(mLevel, 1);
  EXPECT_EQ(gUser.mTutorial, 0);
  EXPECT_EQ(mLevel.GetMode(), BM_NONE);
  EXPECT_TRUE(mLevel.GetHintName().empty());
}

// "Run" "CameraMove" "start" with a scale, overlay scale and speed; "end" zooms back out.
void ZoomStep(CBaseBack& back, const wchar_t* command, float scale, float speed, const wchar_t* target = L"") {
  SActionStep step;
  step.mName = AN_RUN;
  step.mType = AT_CAMERA_MOVE;
  step.mPar1 = command;
  step.mPar2 = target;
  step.mParF1 = scale;
  step.mParF2 = scale;
  step.mParF3 = speed;
  back.ExecuteStep(step, AC_RUN, 0);
}

TEST_F(AdventureScene, TheZoomTakesItsTimesAndKeepsTheViewInsideThePicture) {
  struct SCase {
    float mScale, mSpeed, mSeconds;
  };
  // Small zooms run faster (dt * 2 / scale); a scale or speed of 0 takes the defaults 2 and 1.
  for (const SCase c : {SCase{1.5f, 1, 0.375f}, SCase{2, 1, 0.5f}, SCase{4, 1, 0.5f}, SCase{2, 0.5f, 1.0f},
                        SCase{0, 0, 0.5f}}) {
    SCOPED_TRACE(c.mScale);
    ZoomStep(mLevel, L"start", c.mScale, c.mSpeed, L"door");
    const int frames = static_cast<int>(std::lround(c.mSeconds / kDt));
    Frames(mLevel, frames - 1, kDt);
    EXPECT_EQ(mLevel.GetMode(), BM_CAMERA_MOVE);
    Frames(mLevel, 2, kDt);
    EXPECT_EQ(mLevel.GetZoomState(), 2);
    EXPECT_EQ(mLevel.GetMode(), BM_NONE);
    ZoomStep(mLevel, L"end", 0, 0);
    Frames(mLevel, 2 * frames + 1, kDt);
    EXPECT_EQ(mLevel.GetZoomState(), 0);
    EXPECT_FLOAT_EQ(mLevel.GetWorldMatrix().m[0][0], 1);
  }
}

TEST_F(AdventureScene, ATargetBeyondThePictureIsClampedAndTheOverflowMovesTheOverlay) {
  mLevel.PushMode(BM_CAMERA_MOVE, 0);  // no entry: the mode ends at once
  EXPECT_EQ(mLevel.GetMode(), BM_NONE);
  ASSERT_TRUE(mLevel.StartZoom({600, 0, 500}, 2, 2, 1, 1));
  mLevel.UpdateZoom(0.5f, 1);
  EXPECT_EQ(mLevel.GetZoomState(), 2);
  EXPECT_FLOAT_EQ(mLevel.GetWorldMatrix().m[0][0], 2);
  EXPECT_FLOAT_EQ(mLevel.GetWorldMatrix().m[3][0], -512);  // the view at x 256
  EXPECT_FLOAT_EQ(mLevel.GetWorldMatrix().m[3][2], -384);  // z 384 to 192
  EXPECT_FALSE(mLevel.StartZoom({0, 0, 0}, 2, 2, 1, 1));  // one zoom at a time
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

// A cut-scene kept over the scene after it ended, with its time to hide.
class CKeptRolik : public CBaseRolik {
 public:
  CKeptRolik(qivgame::CGameCore* core, float hide) : CBaseRolik(core, L"kept", L"") { mTimeToHide = hide; }
};

TEST_F(AdventureScene, TheKeptCutSceneFadesOutOverItsTimeThenTwiceAsSlowlyAndGoes) {
  struct SCase {
    float mHide;
    int mFramesToZero;  // frames of 1/30 s until the first fade is over
  };
  for (const SCase c : {SCase{1.0f, 30}, SCase{0.0f, 1}, SCase{-2.0f, 1}}) {
    SCOPED_TRACE(c.mHide);
    CKeptRolik rolik(mEngine.core.get(), c.mHide);
    gHideOnLevelRolik = &rolik;
    mLevel.Start(1);
    EXPECT_FLOAT_EQ(mLevel.GetRolikFade(), 1);
    Frames(mLevel, c.mFramesToZero);
    EXPECT_NEAR(mLevel.GetRolikFade(), 0, 1e-4f);
    Frames(mLevel, 58);  // about two seconds from 0 to -1
    EXPECT_EQ(gHideOnLevelRolik, &rolik);
    Frames(mLevel, 4);
    EXPECT_EQ(gHideOnLevelRolik, nullptr);
  }
}


TEST_F(AdventureScene, TheCloseUpsSparklesAndHighlightsFadeWithItsWindow) {
  OpenTask(L"find", L"coin");
  const qivgame::CParticleSystem* sparkles = mPanel.GetRegionFindParticles();
  OpenTask(L"region", L"closeup");
  mLevel.AddSimpleObject(L"region", L"closeup", L"", 0);
  Click(mLevel, 420, -215);
  ASSERT_EQ(mLevel.GetOpenRegion(), &mRegion);
  EXPECT_LT(mRegion.GetWindowAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(sparkles->GetAlpha(), mRegion.GetWindowAlpha());
  Frames(mLevel, 16);
  ASSERT_EQ(mRegion.GetOpenState(), CBaseRegion::kOpen);
  EXPECT_FLOAT_EQ(sparkles->GetAlpha(), 1);
  mRegion.AddGlow(1, 2);  // the coin's place, the first shard as its highlight
  Click(mLevel, 290, 240);  // the frame's cross
  Frames(mLevel, 8);
  ASSERT_EQ(mLevel.GetMode(), BM_REGION_CLOSING);
  const float alpha = mRegion.GetWindowAlpha();
  EXPECT_GT(alpha, 0.05f);
  EXPECT_LT(alpha, 0.95f);
  EXPECT_FLOAT_EQ(sparkles->GetAlpha(), alpha);
  ASSERT_EQ(mRegion.GetGlows().size(), 1u);
  EXPECT_FLOAT_EQ(mRegion.GetGlows()[0].mAlphaFactor, alpha);
}

TEST_F(AdventureScene, AFlashingHighlightIsTintedRedWhileItsBlinksAreCounted) {
  OpenTask(L"push", L"gear");
  mLevel.AddSimpleObject(L"push", L"gear", L"", 0);
  const int gear = mLevel.GetObjectIndex(L"gear");
  // The red over the highlight: its silhouette laid over it (and its strength against the highlight's own).
  auto red = [&](float* share = nullptr) {
    qivcore::CRenderSystem* render = mEngine.core->GetRender();
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    mLevel.Render();
    render->End();
    float own = 0, tint = 0;
    for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
      if (r.mName != L"gear_sel") continue;
      (r.mStyle == "shadow" ? tint : own) = r.mAlpha;
    }
    if (share) *share = own > 0 ? tint / own : 0;
    return tint > 0;
  };
  Hover(-300, 60);
  Frames(mLevel, 15);  // lit
  ASSERT_EQ(mLevel.GetGlows()[0].mPhase, 2);
  EXPECT_FALSE(red());
  mLevel.FlashGlow(gear);
  Frames(mLevel, 10);
  float share = 0;
  EXPECT_TRUE(red(&share));
  EXPECT_NEAR(share, 0.2f, 0.02f);
  Frames(mLevel, 30 * 3);  // three blinks of a second
  EXPECT_EQ(mLevel.GetGlows()[0].mBlinkCount, 0);
  EXPECT_FALSE(red());
}

TEST_F(AdventureScene, TheHintStepPointsThePanelsHintEffectAtTheNamedModelOrZone) {
  SActionStep hint;
  hint.mName = AN_RUN;
  hint.mType = AT_HINT;
  for (const wchar_t* name : {L"bell", L"TPOC_exit", L"nothing"}) {
    hint.mPar1 = name;
    mLevel.ExecuteStep(hint, AC_RUN, 0);
  }
  ASSERT_EQ(mPanel.mHints.size(), 2u);  // nothing of that name: no effect
  EXPECT_NEAR(mPanel.mHints[0].mPoint.x, 270, 0.5f);  // the bell's place
  EXPECT_NEAR(mPanel.mHints[0].mPoint.z, 175, 0.5f);
  EXPECT_EQ(mPanel.mHints[0].mEffect, 0);
  const qivmath::Vec3 zone = mLevel.GetTriangleObject(L"TPOC_exit")->GetPosition3D();
  EXPECT_FLOAT_EQ(mPanel.mHints[1].mPoint.x, zone.x);
  EXPECT_FLOAT_EQ(mPanel.mHints[1].mPoint.z, zone.z);
  EXPECT_EQ(mLevel.GetHintEffectOn(), 1);
}

TEST_F(AdventureScene, AKeyedBalloonShowsATextAsItStandsWithItsSound) {
  mLevel.mSounds.clear();
  mLevel.ShowTips2(L"");
  EXPECT_TRUE(mLevel.mSounds.empty());
  EXPECT_FALSE(mDialogs->IsRunning());
  mLevel.ShowTips2(L"The gate is locked.");
  EXPECT_EQ(mLevel.mSounds, std::vector<std::wstring>{L"I_Poyavlenie_podskazki_2"});
  EXPECT_TRUE(mDialogs->IsRunning());
  EXPECT_EQ(mDialogs->GetCurrentName(), L"tips2_gp");
}

TEST_F(AdventureScene, TheEpisodesUpdateOfAnObjectReachesTheCloseUpsToo) {
  mLevel.SetObjectUpdate(L"coin", 0);  // the level's own: its close-up is not asked
  EXPECT_EQ(Record(mRegion, L"coin").mUpdate, 1);
  mLevel.SetObjectUpdateWithRegions(L"coin", 0);
  EXPECT_EQ(Record(mRegion, L"coin").mUpdate, 0);
  mLevel.SetObjectUpdateWithRegions(L"bell", 0);
  EXPECT_EQ(Record(mLevel, L"bell").mUpdate, 0);
}

}  // namespace
}  // namespace scenetest
