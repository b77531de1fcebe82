// The cut-scene player: the file, the clip's size, the timed subtitles with their fades, the end after the
// clip has stopped (never before two seconds), the skip button, the black end and the seen list.
#include <gtest/gtest.h>

#include "Roliki/RolikClip.h"
#include "StoryTestUtil.h"

using storytest::CGameFolder;

namespace {

// A clip on a clock of its own: it stops after `mLength` seconds unless it loops.
struct SClipState {
  float mLength = 1.0f;
  float mTime = 0;
  bool mPlaying = false, mLoop = false, mStopped = false;
  int mCreated = 0;
  std::wstring mSound;
};

// Runs on a SClipState held by the test, so the test can set the time and length and read the
// result while the cut-scene owns the clip. The state must outlive the clip.
class CFakeClip : public CRolikClip {
 public:
  explicit CFakeClip(SClipState& s) : mState(s) {}
  bool Create(int, int, const std::wstring&, const std::wstring&) override {
    ++mState.mCreated;
    return true;
  }
  void SetSound(const std::wstring& sound) override { mState.mSound = sound; }
  void Play() override { mState.mPlaying = true; }
  void PlayLoop() override { mState.mPlaying = mState.mLoop = true; }
  float GetTimeToDisplay() const override { return mState.mTime; }
  // The clock moves only while playing, and the stop comes in the first frame that reaches
  // mLength, so mTime can overshoot: with a length of 0.5 and frames of 0.2 it stops at about 0.6.
  void Update(float dt) override {
    if (!mState.mPlaying || mState.mStopped) return;
    mState.mTime += dt;
    if (!mState.mLoop && mState.mTime >= mState.mLength) mState.mStopped = true;
  }
  bool IsStopped() const override { return mState.mStopped; }
  void Stop() override { mState.mStopped = true; }
  void Pause() override {}
  void UnPause() override {}
  void SetAlpha(float) override {}
  void Render() override {}

 private:
  SClipState& mState;
};

class CTestRolik : public CBaseRolik {
 public:
  CTestRolik(const std::wstring& file, SClipState& clip, const std::wstring& name = L"Test")
      : CBaseRolik(nullptr, name, file), mClip(clip) {}
  // Each call makes a new clip on the same state, so a second load meets whatever the previous
  // play left there.
  std::unique_ptr<CRolikClip> NewClip() override { return std::make_unique<CFakeClip>(mClip); }
  SClipState& mClip;
};

// The overlay's timing: the fade falls from 1 at 2 per second; after Finish it rises from 0 by dt a second.
class CFakeOverlay : public CRolikOverlay {
 public:
  void Start() override {
    mFade = 1;
    mFinished = false;
    mText.clear();
  }
  void Place(float) override {}
  void SetText(const std::wstring& text) override { mText = text; }
  void SetTextAlpha(float alpha) override { mAlpha = alpha; }
  // A skip is used up by one frame, which returns 1 and starts the end fade from 0. Later frames
  // only raise the fade.
  int Update(float dt, qivgame::CMouseCursor*) override {
    if (mFinished) {
      mFade += dt;
      return 0;
    }
    mFade = std::max(0.0f, mFade - 2 * dt);
    if (mSkip) {
      mSkip = false;
      Finish();
      return 1;
    }
    return 0;
  }
  void Finish() override {
    // A repeated call must not set the fade back to 0, or the end would be put off each time.
    if (mFinished) return;
    mFinished = true;
    mFade = 0;
  }
  // Strictly above 1, because Start sets the fade to exactly 1 and the overlay must not count as
  // finished then.
  bool IsFinished() const override { return mFade > 1; }
  void Render() override { mRenderedFade = mFade; }
  float GetFade() const override { return mFade; }
  void SetFade(float fade) override { mFade = fade; }
  std::wstring mText;
  // The -1 values lie outside the fade range and show that nothing has been set or drawn yet.
  float mAlpha = -1, mFade = 0, mRenderedFade = -1;
  bool mFinished = false, mSkip = false;
};

class Rolik : public ::testing::Test {
 protected:
  void SetUp() override {
    // Text b lies inside the time of text a, "never" has no times and "half" has no end, so
    // overlap and incomplete times are both covered.
    folder.Write("Data/Roliki/test.xml",
                 "<Rolik><Video Name='v_test' File='Data\\Roliki\\test.ogv' Width='1280' Height='720'/>"
                 "<Sound Name='snd'/><Text Key='a' Time1='1.0' Time2='3.0'/><Text Key='b' Time1='2.0' Time2='2.2'/>"
                 "<Text Key='never'/><Text Key='half' Time1='0.1'/></Rolik>");
    folder.Write("Data/Roliki/plain.xml", "<Rolik><Video Name='v_plain' File='Data\\Roliki\\p.ogv'/>"
                                          "<BlackEnd Value='0'/><Loop Value='0'/></Rolik>");
    folder.Write("Data/Roliki/noname.xml", "<Rolik><Video File='Data\\Roliki\\p.ogv'/></Rolik>");
    engine = std::make_unique<scenetest::SEngine>(folder.Root());
    gRolikOverlay = &overlay;
  }
  // Plays frames of dt until the cut-scene reports its end; returns the seconds played (capped).
  float PlayToEnd(CBaseRolik& r, float dt, float cap = 20) {
    // MarkSeen both reports the end and records the cut-scene, so it is asked after each frame.
    // Reaching the cap is no failure here: the caller has to tell it from a real end by the time
    // returned.
    float t = 0;
    while (t < cap) {
      (void)r.Update(dt, nullptr);
      t += dt;
      if (r.MarkSeen()) break;
    }
    return t;
  }
  CGameFolder folder;
  storytest::SStoryGlobals globals;
  std::unique_ptr<scenetest::SEngine> engine;
  CFakeOverlay overlay;
  SClipState clip;
};

TEST_F(Rolik, ReadsItsFileAndTheClipsShape) {
  CTestRolik r(L"test.xml", clip);
  ASSERT_EQ(r.LoadFromFile(3), 1);
  EXPECT_TRUE(r.IsLoaded());
  // Height over width, 720 / 1280 = 0.5625. The plain file gives no size and gets 0.5.
  EXPECT_FLOAT_EQ(r.GetAspect(), 0.5625f);
  EXPECT_EQ(clip.mCreated, 1);
  EXPECT_EQ(r.GetTexts().size(), 4u);
  CTestRolik plain(L"plain.xml", clip);
  ASSERT_EQ(plain.LoadFromFile(3), 1);
  EXPECT_FLOAT_EQ(plain.GetAspect(), 0.5f);
  CTestRolik missing(L"missing.xml", clip);
  EXPECT_EQ(missing.LoadFromFile(3), 0);
  CTestRolik unsafe(L"../test.xml", clip);
  EXPECT_EQ(unsafe.LoadFromFile(3), 0);
}

TEST_F(Rolik, SubtitlesShowStrictlyBetweenTheirTimesWithHalfSecondFades) {
  CTestRolik r(L"test.xml", clip);
  ASSERT_EQ(r.LoadFromFile(3), 1);
  // The default length of 1 second would stop the clip before most of the times below.
  clip.mLength = 10;
  r.Start();
  (void)r.Update(0.1f, nullptr);  // the first frame starts the clip and counts no time
  EXPECT_EQ(clip.mSound, L"snd");
  const struct {
    float time;
    int index;
    // Alpha is the distance to the nearer end of the text's time over 0.5, at most 1. Text a runs
    // from 1.0 to 3.0, so 1.25 and 2.75 both give 0.25 / 0.5 = 0.5. At 2.1 text b replaces a, and
    // being 0.1 from either end it reaches only 0.2; at 2.5 a is back. An index of -1 means no
    // text, and its alpha is not checked.
    float alpha;
  } cases[] = {{0.5f, -1, -1}, {1.0f, -1, -1}, {1.25f, 0, 0.5f}, {1.5f, 0, 1}, {2.1f, 1, 0.2f},
               {2.5f, 0, 1}, {2.75f, 0, 0.5f}, {3.0f, -1, -1}, {5.0f, -1, -1}};
  for (const auto& c : cases) {
    // The expected values belong to the time set here, before the frame moves the clock by 0.01:
    // at 1.01 the first text would already show.
    clip.mTime = c.time;
    (void)r.Update(0.01f, nullptr);
    EXPECT_EQ(r.GetTextIndex(), c.index) << c.time;
    if (c.index >= 0) {
      EXPECT_NEAR(overlay.mAlpha, c.alpha, 0.001f) << c.time;
    }
  }
}

TEST_F(Rolik, AShortClipEndsTheCutSceneOnlyAfterTwoSecondsAndTheFade) {
  CTestRolik r(L"test.xml", clip);
  ASSERT_EQ(r.LoadFromFile(3), 1);
  clip.mLength = 0.5f;
  r.Start();
  const float played = PlayToEnd(r, 0.05f);
  EXPECT_GT(played, 2.9f);  // two seconds of play, then the second of the fade
  EXPECT_LT(played, 3.2f);
  EXPECT_TRUE(gUser.IsRolikSeen(L"Test"));  // by the cut-scene's name, not its clip's
}

TEST_F(Rolik, SkipStartsTheEndFadeAtOnceAndALoopEndsOnlyBySkip) {
  folder.Write("Data/Roliki/loop.xml", "<Rolik><Video Name='v_loop' File='Data\\Roliki\\l.ogv'/><Loop Value='1'/></Rolik>");
  CTestRolik r(L"loop.xml", clip);
  ASSERT_EQ(r.LoadFromFile(3), 1);
  r.Start();
  // The cap is 6, and the slightly lower bound allows for rounding in the sum of the 0.05 steps.
  EXPECT_GE(PlayToEnd(r, 0.05f, 6.0f), 5.99f);  // still running
  EXPECT_FALSE(r.MarkSeen());
  overlay.mSkip = true;
  const float played = PlayToEnd(r, 0.05f);
  EXPECT_TRUE(clip.mStopped);
  // One frame takes the skip, then the fade climbs from 0 past 1 in steps of 0.05, about 20
  // frames. The tolerance leaves room for one more frame, since rounding decides whether the
  // twentieth step passes 1.
  EXPECT_NEAR(played, 1.05f, 0.06f);
}

TEST_F(Rolik, ACutSceneIsSeenOnceAndWithoutABlackEndDrawsNoBlack) {
  CTestRolik r(L"plain.xml", clip);
  clip.mLength = 2.5f;
  for (int play = 0; play < 2; ++play) {
    ASSERT_EQ(r.LoadFromFile(3), 1);
    // The first play left the shared state stopped, and the second clip would start out that way.
    // Assigning new values keeps the clip's reference valid, but the length must be set again.
    clip = SClipState();
    clip.mLength = 2.5f;
    r.Start();
    (void)PlayToEnd(r, 0.05f);
    // Gives the draw a visible fade to suppress: with BlackEnd 0 the overlay must be drawn at 0
    // and then get its 0.7 back.
    overlay.mFade = 0.7f;
    r.Render();
    (void)r.UnLoad(3);
  }
  EXPECT_EQ(gUser.mSeenRoliki, std::vector<std::wstring>{L"Test"});
  EXPECT_EQ(overlay.mRenderedFade, 0.0f);
  EXPECT_FLOAT_EQ(overlay.mFade, 0.7f);  // put back after the draw
  CTestRolik noname(L"noname.xml", clip, L"");
  ASSERT_EQ(noname.LoadFromFile(3), 1);
  noname.Start();
  (void)PlayToEnd(noname, 0.05f);
  EXPECT_EQ(gUser.mSeenRoliki.size(), 1u);  // an empty name is never recorded
}

TEST_F(Rolik, WithoutOverlayTheCutSceneEndsWithItsClipAndWithoutClipAtOnce) {
  gRolikOverlay = nullptr;
  CTestRolik r(L"test.xml", clip);
  ASSERT_EQ(r.LoadFromFile(3), 1);
  clip.mLength = 0.5f;
  r.Start();
  const float played = PlayToEnd(r, 0.05f);
  EXPECT_GT(played, 2.0f);
  // No overlay means no closing fade, so the end comes soon after the two-second minimum, about a
  // second earlier than with one.
  EXPECT_LT(played, 2.25f);
  CBaseRolik real(nullptr, L"Real", L"test.xml");  // the engine makes no clip here
  ASSERT_EQ(real.LoadFromFile(3), 1);
  EXPECT_FALSE(real.HasClip());
  real.Start();
  // Loading still succeeds without a clip, and the two-second minimum does not apply: the first
  // frame of 0.05 already reports the end.
  EXPECT_NEAR(PlayToEnd(real, 0.05f), 0.05f, 0.001f);
}

}  // namespace
