// The step sequencer: where the story starts, the opening fade, the steps in order, the ends of the main
// story and of the bonus chapter, episodes initialised and resumed, leaving play and saving.
#include <gtest/gtest.h>

#include "Game.h"
#include "Profiles/UserList.h"
#include "StoryTestUtil.h"

namespace {

SLogicStep Step(int type, const std::wstring& name, const std::wstring& value = L"", const std::wstring& state = L"") {
  SLogicStep s;
  s.mType = type;
  s.mNameStep = name;
  s.mValue = value;
  s.mNameState = state;
  return s;
}

class Sequencer : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    gNextGameState = GS_GAME;
    gUser.mName = L"Anna";
    gLogic = &logic;
  }
  void TearDown() override {
    gLogic = nullptr;
    gNextGameState = GS_LOADING;
  }
  // Eight cut-scene steps whose cut-scenes do not exist: each is passed over at once.
  void EightMissingCutScenes() {
    for (int i = 0; i < 8; ++i) logic.mStepList.push_back(Step(LST_ROLIK, L"Step_00" + std::to_wstring(i + 1), L"none"));
  }
  // Start, then the second of the opening fade.
  void StartAndFade() {
    ASSERT_EQ(logic.Start(), 1);
    EXPECT_EQ(logic.GetState(), LS_START_STEP);
    (void)logic.Update(0.5f, nullptr);
    EXPECT_EQ(logic.GetState(), LS_START_STEP);
    (void)logic.Update(0.5f, nullptr);
  }
  storytest::SStoryGlobals globals;
  CLogic logic;
};

TEST_F(Sequencer, TheStoryEndsAtItsIndicesByPart) {
  const struct {
    int part;
    bool extras;
    const wchar_t* start;
    bool ends;
  } cases[] = {
      {0, false, L"", true},  {1, false, L"", true},
      {1, false, L"Step_005", true},   // a saved main-story place at the end ends at once
      {2, false, L"Step_004", true},   // the bonus chapter plays indices 3 to 5, then ends
      {2, false, L"Step_007", true},
      {2, true, L"Step_007", false},   // a replay goes on and runs out of steps
  };
  for (const auto& c : cases) {
    gUser = SUserInfo();
    gUser.mName = L"Anna";
    gUser.mGamePart = c.part;
    gUser.mExtrasPlay = c.extras;
    gUser.mStepName = c.start;
    gUser.mSeenRoliki = {L"v_intro"};
    gUser.mStoryDoneCount = 2;
    gNextGameState = GS_GAME;
    logic.mStepList.clear();
    EightMissingCutScenes();
    StartAndFade();
    if (c.ends) {
      EXPECT_EQ(gNextGameState, GS_MAIN_MENU) << c.part << " " << qivcore::ToUtf8(c.start);
      EXPECT_EQ(gUser.mStoryDone, 1);
      EXPECT_EQ(gUser.mStoryDoneCount, 3);
      EXPECT_TRUE(gUser.mStepName.empty());
      EXPECT_EQ(gUser.mSeenRoliki, std::vector<std::wstring>{L"v_intro"});
    } else {
      EXPECT_EQ(gUser.mStoryDone, 0);
      EXPECT_EQ(logic.GetState(), LS_EXIT);  // ran out of steps: leaves for the menu
    }
    EXPECT_EQ(logic.mInGame, 0);
  }
}

TEST_F(Sequencer, ASavedStepIsFoundByItsExactName) {
  EightMissingCutScenes();
  logic.mStepList[1] = Step(LST_MAP, L"Step_002");
  gUser.mStepName = L"step_002";
  gUser.SetPredmet(L"rope", 1);
  gUser.FindOrAddBackSaveInfo(L"Back_1.xml");
  scenetest::CLogWatch log;
  ASSERT_EQ(logic.Start(), 1);
  EXPECT_TRUE(log.Has(L"No find steps logic Name = step_002"));
  EXPECT_EQ(logic.GetStep(), 0);
  EXPECT_TRUE(gUser.mPredmets.empty());
  EXPECT_TRUE(gUser.mBackSaveInfos.empty());
  (void)logic.Update(2.0f, nullptr);  // one long frame ends the fade at once
  EXPECT_TRUE(log.Has(L"Step Step_002 starts nothing; skipped"));
}

TEST_F(Sequencer, ALevelStepInitialisesThenPlaysItsEpisode) {
  storytest::CTestLevel* lake = new storytest::CTestLevel(L"Back_Lake.xml");
  gLevels.push_back(lake);
  SEpisodeInfo& info = logic.mEpisodes[L"One"];
  info.mName = info.mState.mName = L"One";
  info.mState.mEnd = 1;
  info.mState.mBackCounters[L"Back_Lake.xml"];
  SAction start;
  start.mName = L"a_episod_start";
  SActionStep open;
  open.mName = AN_OPEN;
  open.mType = AT_LEVEL;
  open.mPar1 = L"Back_Lake.xml";
  start.mSteps.push_back(open);
  info.mState.mActions.mActions[L"a_episod_start"] = start;
  logic.mStepList = {Step(LST_LEVEL, L"S1", L"One", L"InitEpisod"), Step(LST_LEVEL, L"S2", L"One", L"CalculateEpisod"),
                     Step(LST_ROLIK, L"S3", L"none"), Step(LST_ROLIK, L"S4", L"none")};
  gUser.SetPredmet(L"old", 1);
  StartAndFade();
  EXPECT_EQ(logic.GetStep(), 1);  // the InitEpisod step handed over at once
  EXPECT_EQ(logic.GetState(), LS_EPISOD);
  EXPECT_EQ(gUser.mEpisodeName, L"One");
  EXPECT_EQ(gUser.mStepName, L"S2");
  EXPECT_TRUE(gUser.mPredmets.empty());
  EXPECT_EQ(logic.mInGame, 1);
  ASSERT_NE(logic.GetEpisod(), nullptr);
  EXPECT_EQ(logic.GetEpisod()->GetBack(), lake);

  // Leaving play: the episode, its back and the step's state go, and no later save touches the profile.
  logic.Stop();
  EXPECT_EQ(logic.GetState(), LS_EXIT);
  (void)logic.Update(1.0f, nullptr);
  EXPECT_EQ(logic.GetState(), LS_TO_MENU);
  EXPECT_EQ(logic.GetEpisod(), nullptr);
  EXPECT_EQ(logic.mInGame, 0);
  EXPECT_EQ(lake->mUnloads, 1);
  (void)logic.Update(1.0f, nullptr);
  EXPECT_EQ(gNextGameState, GS_MAIN_MENU);

  // Resuming: the CalculateEpisod step merges the saved state into a fresh copy of the template.
  gUser.mEpisodeState.mEnd = 1;
  gUser.mEpisodeState.mBackName = L"Back_Lake.xml";
  gUser.mStepName = L"S2";
  StartAndFade();
  EXPECT_EQ(logic.GetState(), LS_EPISOD);
  EXPECT_EQ(logic.GetEpisod()->GetNextBack(), lake);
}

// A player in the middle of chapter "One" (saved at its CalculateEpisod step S3, in the lake, with an item and
// a saved scene) meets a story whose chapter cannot start: the step is skipped, and the story's end behind it
// (index 3) ends nothing. The progress stays as it was and the place stays at the failed step.
TEST_F(Sequencer, AChapterThatCannotStartNeitherEndsTheStoryNorTouchesTheProgress) {
  const struct {
    const char* what;
    SLogicStep step;  // the step at index 2
    bool known;       // the episode "One" is in the story
  } cases[] = {
      {"episode missing from the story", Step(LST_LEVEL, L"S3", L"One", L"CalculateEpisod"), false},
      {"unknown episode", Step(LST_LEVEL, L"S3", L"Nope", L"CalculateEpisod"), true},
      {"level step without its kind", Step(LST_LEVEL, L"S3", L"One"), true},
      {"unknown mini-game", Step(LST_MINIGAME, L"S3", L"Nope"), true},
  };
  for (const auto& c : cases) {
    logic.mEpisodes.clear();
    if (c.known) {
      SEpisodeInfo& info = logic.mEpisodes[L"One"];
      info.mName = info.mState.mName = L"One";
      info.mState.mEnd = 1;
      info.mState.mBackCounters[L"Back_Lake.xml"];
    }
    logic.mStepList = {Step(LST_ROLIK, L"S1", L"none"), Step(LST_LEVEL, L"S2", L"One", L"InitEpisod"), c.step,
                       Step(LST_ROLIK, L"S4", L"none"), Step(LST_ROLIK, L"S5", L"none")};
    gUser = SUserInfo();
    gUser.mName = L"Anna";
    gUser.mGamePart = 1;
    gUser.mStepName = L"S3";
    gUser.mEpisodeName = L"One";
    gUser.mEpisodeState.mName = L"One";
    gUser.mEpisodeState.mEnd = 1;
    gUser.mEpisodeState.mBackName = L"Back_Lake.xml";
    gUser.mEpisodeState.SetSadanieState(L"find", L"lantern", 1);
    gUser.SetPredmet(L"rope", 1);
    gUser.FindOrAddBackSaveInfo(L"Back_Lake.xml");
    const SUserInfo before = gUser;
    gNextGameState = GS_GAME;
    scenetest::CLogWatch log;
    StartAndFade();
    EXPECT_EQ(gNextGameState, GS_MAIN_MENU) << c.what;
    EXPECT_TRUE(log.Has(L"Step S3 could not start; the story does not end and the progress is kept")) << c.what;
    EXPECT_EQ(gUser.mStoryDone, 0) << c.what;
    EXPECT_EQ(gUser.mStoryDoneCount, before.mStoryDoneCount) << c.what;
    EXPECT_EQ(gUser.mStepName, L"S3") << c.what;
    EXPECT_EQ(gUser.mEpisodeName, L"One") << c.what;
    EXPECT_EQ(gUser.mEpisodeState.mBackName, L"Back_Lake.xml") << c.what;
    EXPECT_EQ(gUser.mEpisodeState.GetSadanieState(L"find", L"lantern"), 1) << c.what;
    EXPECT_EQ(gUser.mPredmets.size(), 1u) << c.what;
    EXPECT_EQ(gUser.mBackSaveInfos.size(), 1u) << c.what;
    EXPECT_EQ(logic.mInGame, 0) << c.what;
    EXPECT_EQ(logic.GetEpisod(), nullptr) << c.what;
  }
}

// A chapter found complete when it resumes (the game was stopped between its last task and its end) is no
// failure: the story's end behind it is reached.
TEST_F(Sequencer, AChapterCompleteOnResumeStillEndsTheStory) {
  gLevels.push_back(new storytest::CTestLevel(L"Back_Lake.xml"));
  SEpisodeInfo& info = logic.mEpisodes[L"One"];
  info.mName = info.mState.mName = L"One";
  info.mState.mBackCounters[L"Back_Lake.xml"];
  logic.mStepList = {Step(LST_ROLIK, L"S1", L"none"), Step(LST_LEVEL, L"S2", L"One", L"InitEpisod"),
                     Step(LST_LEVEL, L"S3", L"One", L"CalculateEpisod"), Step(LST_ROLIK, L"S4", L"none")};
  gUser.mGamePart = 1;
  gUser.mStepName = L"S3";
  gUser.mEpisodeState = info.mState;  // End 0, every back done
  StartAndFade();
  EXPECT_EQ(gNextGameState, GS_MAIN_MENU);
  EXPECT_EQ(gUser.mStoryDone, 1);
  EXPECT_TRUE(gUser.mStepName.empty());
}

// The saved place no longer exists: a renamed step goes on at the step that resumes the saved episode, a gone
// scene at the episode's first scene (the first Back of its file).
TEST_F(Sequencer, ASavedPlaceThatIsGoneGoesOnInTheSavedChapter) {
  storytest::CTestLevel* first = new storytest::CTestLevel(L"Back_1.xml");
  gLevels.push_back(new storytest::CTestLevel(L"Back_Lake.xml"));
  gLevels.push_back(first);
  SEpisodeInfo& info = logic.mEpisodes[L"One"];
  info.mName = info.mState.mName = L"One";
  info.mState.mEnd = 1;
  info.mState.mBackCounters[L"Back_Lake.xml"];
  info.mState.mBackCounters[L"Back_1.xml"];
  info.mFirstBack = L"Back_1.xml";
  logic.mStepList = {Step(LST_ROLIK, L"S1", L"none"), Step(LST_LEVEL, L"S2", L"One", L"InitEpisod"),
                     Step(LST_LEVEL, L"S3", L"One", L"CalculateEpisod"), Step(LST_ROLIK, L"S4", L"none")};
  gUser.mGamePart = 1;
  gUser.mStepName = L"Renamed_003";
  gUser.mEpisodeName = L"One";
  gUser.mEpisodeState = info.mState;
  gUser.mEpisodeState.mBackName = L"Back_Gone.xml";
  gUser.SetPredmet(L"rope", 1);
  scenetest::CLogWatch log;
  StartAndFade();
  EXPECT_TRUE(log.Has(L"No find steps logic Name = Renamed_003"));
  EXPECT_TRUE(log.Has(L"Saved scene Back_Gone.xml is not in episode One; it goes on in Back_1.xml"));
  EXPECT_EQ(logic.GetStep(), 2);
  EXPECT_EQ(logic.GetState(), LS_EPISOD);
  ASSERT_NE(logic.GetEpisod(), nullptr);
  EXPECT_EQ(logic.GetEpisod()->GetNextBack(), first);
  EXPECT_EQ(gUser.mStepName, L"S3");
  EXPECT_EQ(gUser.mPredmets.size(), 1u);
  EXPECT_EQ(gUser.mStoryDone, 0);
}

TEST_F(Sequencer, NoSaveDuringAnExtrasReplay) {
  EightMissingCutScenes();
  gUser.mExtrasPlay = true;
  gUser.mStepName = L"Step_007";
  logic.mStep = 2;
  logic.Save(0);
  EXPECT_EQ(gUser.mStepName, L"Step_007");
  gUser.mExtrasPlay = false;
  logic.Save(0);
  EXPECT_EQ(gUser.mStepName, L"Step_003");
}

TEST_F(Sequencer, AFadeLastsOneSecondOfGameTime) {
  logic.StartFadeOut();
  int frames = 0;
  while (logic.UpdateFade(0.1f)) ++frames;
  EXPECT_EQ(frames, 9);  // the tenth frame reaches 1 and ends it
  EXPECT_FLOAT_EQ(logic.GetFadeAlpha(), 1.0f);
  logic.StartFadeIn();
  EXPECT_EQ(logic.UpdateFade(2.0f), 0);
  EXPECT_FLOAT_EQ(logic.GetFadeAlpha(), 0.0f);
}

TEST_F(Sequencer, AnEpisodeStateWithoutItsEpisodeIsLoggedOncePerState) {
  logic.mStepList = {Step(LST_LEVEL, L"S1", L"One")};
  logic.mStep = 0;
  logic.mState = LS_EPISOD;
  logic.mEpisodeName = L"One";
  scenetest::CLogWatch log;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(logic.Update(0.05f, nullptr), 0);
  EXPECT_EQ(log.Count(L"Invalid temp episod Number = One"), 1);
}

}  // namespace
