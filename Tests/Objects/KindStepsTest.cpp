// The scene's script steps that drive the object kinds, on the kinds scene: each "Run" and "Stop" reaches
// its kind with its parameter, and a name of an object of another kind is logged as a wrong cast and changes
// nothing.
#include "KindsScene.h"

#include <functional>

#include "Logic/Action.h"
#include "Logic/ActionVocabulary.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/SimpleFrameAnim.h"
#include "qivcore/Clock.h"
#include "qivcore/FileSource.h"

using kindstest::KindsScene;

namespace {

// Sets the four fields these tests vary; the others keep the values SActionStep gives itself.
// parI1 is the number that selects a play mode when the step runs the frame animation.
SActionStep Step(EActionName name, EActionType type, const wchar_t* object, int parI1 = 0) {
  SActionStep s;
  s.mName = name;
  s.mType = type;
  s.mPar1 = object;
  s.mParI1 = parI1;
  return s;
}

}  // namespace

TEST_F(KindsScene, RunAndStopStepsDriveTheFrameAnimationByTheirParameter) {
  auto* frames = Kind<CSimpleFrameAnim>(L"fa_01");
  ASSERT_NE(frames, nullptr);
  // The rows run in order on one object, so each starts in the mode the row before left. Up to
  // parameter 4 neighbouring rows expect different modes, so a step that did nothing would show.
  // Parameters 4 and 9 have no mode of their own here and end in kForward, while 5 loops just as 2
  // does.
  const struct {
    EActionName mName;
    int mParI1;
    int mMode;
  } cases[] = {{AN_RUN, 0, CSimpleFrameAnim::kForward}, {AN_RUN, 1, CSimpleFrameAnim::kBackward},
               {AN_RUN, 2, CSimpleFrameAnim::kLoop},    {AN_RUN, 3, CSimpleFrameAnim::kUpDown},
               {AN_RUN, 5, CSimpleFrameAnim::kLoop},    {AN_STOP, 0, CSimpleFrameAnim::kStopped},
               {AN_RUN, 4, CSimpleFrameAnim::kForward}, {AN_RUN, 9, CSimpleFrameAnim::kForward}};
  for (const auto& c : cases) {
    SActionStep s = Step(c.mName, AT_FRAME_ANIM, L"fa_01", c.mParI1);
    mLevel.ExecuteStep(s, AC_RUN, 0);
    EXPECT_EQ(frames->GetPlayMode(), c.mMode) << c.mName << " " << c.mParI1;
  }
}

TEST_F(KindsScene, RunAndStopStepsReachTheMovingTextureAndTheSplineMover) {
  auto* water = Kind<CROMoveTexture>(L"water");
  auto* bird = Kind<CROMoveSpline>(L"bird");
  ASSERT_NE(water, nullptr);
  ASSERT_NE(bird, nullptr);
  // The two kinds are separate classes, so each row wraps its own GetState in a function returning
  // int, and one loop can serve both.
  const struct {
    EActionType mType;
    const wchar_t* mName;
    std::function<int()> mState;
  } cases[] = {{AT_MOVE_TEXTURE, L"water", [&] { return water->GetState(); }},
               {AT_MOVE_SPLINE, L"bird", [&] { return bird->GetState(); }}};
  for (const auto& c : cases) {
    // Stopping first gives a known starting point whatever state the scene loaded. That state is
    // then read rather than named: the run must leave it, and the second stop must bring back the
    // same value.
    SActionStep stop = Step(AN_STOP, c.mType, c.mName, 1);
    mLevel.ExecuteStep(stop, AC_RUN, 0);
    const int stopped = c.mState();
    SActionStep run = Step(AN_RUN, c.mType, c.mName, 0);
    mLevel.ExecuteStep(run, AC_RUN, 0);
    EXPECT_NE(c.mState(), stopped) << qivcore::ToUtf8(c.mName);
    mLevel.ExecuteStep(stop, AC_RUN, 0);
    EXPECT_EQ(c.mState(), stopped) << qivcore::ToUtf8(c.mName);
  }
}

TEST_F(KindsScene, AStepNamingAnObjectOfAnotherKindIsLoggedAndChangesNothing) {
  auto* frames = Kind<CSimpleFrameAnim>(L"fa_01");
  ASSERT_NE(frames, nullptr);
  const int mode = frames->GetPlayMode();
  mLevel.SetName(L"Back_Kinds.xml");
  scenetest::CLogWatch log;
  // The named object is a CSimpleFrameAnim, which none of these five types drives, so each step
  // should log one message, five in all. A run with parameter 1 that got through would set
  // kBackward.
  for (EActionType type : {AT_MAX_ANIM, AT_MOVE_TEXTURE, AT_VIDEO_OBJ, AT_ANIMATION, AT_MORF}) {
    SActionStep s = Step(type == AT_MORF ? AN_STOP : AN_RUN, type, L"fa_01", 1);
    mLevel.ExecuteStep(s, AC_RUN, 0);
  }
  EXPECT_EQ(log.Count(L"Invalid dynamic cast.!!! BackName = Back_Kinds.xml ObjectName = fa_01"), 5) << log.Text();
  EXPECT_EQ(frames->GetPlayMode(), mode);
  SActionStep missing = Step(AN_RUN, AT_FRAME_ANIM, L"nothing_here", 2);  // no object: nothing, silently
  mLevel.ExecuteStep(missing, AC_RUN, 0);
  EXPECT_EQ(log.Count(L"Invalid dynamic cast.!!! BackName = Back_Kinds.xml ObjectName = nothing_here"), 0);
}

TEST_F(KindsScene, TheGhostCatchSoundFadesOutWhenTheLevelUnloads) {
  mEngine.files->InsertPath(qivcore::FromUtf8(QIV_TEST_DATA_DIR), 0, qivfile::FK_ALL);
  qivgame::CGameSoundSystem* sound = mEngine.core->GetSound();
  ASSERT_TRUE(sound->LoadSounds(L"GhostSounds.xml"));
  // The virtual clock is set before the sound starts, so play and fade are both timed on it and
  // the test never waits in real time.
  qivcore::UseVirtualClock(1000.0, 0.5);  // half a second a step
  ASSERT_EQ(sound->Play(L"I_Vzyatie_prizrachnogo_obekta", 0.0f, 1), 1);
  ASSERT_EQ(sound->GetState(L"I_Vzyatie_prizrachnogo_obekta"), qivgame::SS_PLAYING);
  // Unloading alone must start the fade; the test never stops the sound itself.
  mLevel.UnLoad(0);
  // Fading: still heard a second later, gone once the two seconds have passed.
  qivcore::AdvanceFrameClock();
  qivcore::AdvanceFrameClock();
  EXPECT_EQ(sound->GetState(L"I_Vzyatie_prizrachnogo_obekta"), qivgame::SS_PLAYING);
  // Five steps of 0.5 s make 2.5 s since the unload, clear of the two-second boundary.
  for (int i = 0; i < 3; ++i) qivcore::AdvanceFrameClock();
  EXPECT_EQ(sound->GetState(L"I_Vzyatie_prizrachnogo_obekta"), qivgame::SS_STOPPED);
  Enter();  // entered again for the fixture's own end
}
