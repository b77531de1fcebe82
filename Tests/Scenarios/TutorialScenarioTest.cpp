// The tutorial's first level, where the demo story's first chapter starts, in the real program on the
// headless device: a new player gets the difficulty choice there; the choice is kept in the profile and
// decides whether the tutorial's hint boxes show; a box that is up refuses every action but its own; the
// level leads on to the lake.
#include <gtest/gtest.h>

#include <string>

#include "RoadScript.h"
#include "RoadTrace.h"

namespace {

using road::Drew;
using road::EDifficulty;
using road::WroteStarting;

// The beginnings of the two boxes' texts (the box wraps them).
const char* const kFindText = "Find the handle: click it";
const char* const kRegionText = "Sparkles mark a place to";

SScenarioResult Play(const road::CScript& script) {
  SScenario s;
  s.mTrace = true;
  s.mScript = script.Text();
  s.mTestKeys = true;
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

// The first frame from `from` on that drew the mesh, or -1.
int FirstDrawn(const SScenarioResult& r, const std::string& mesh, const std::string& file = {}, int from = 0) {
  for (int f = from; f < static_cast<int>(r.mTrace.size()); ++f)
    if (Drew(r, f, mesh, file)) return f;
  return -1;
}

// The hint box's alpha in a frame (0 when it is not drawn).
double BoxAlpha(const SScenarioResult& r, int frame) {
  const std::string& line = road::FrameLine(r, frame);
  const size_t at = line.find("{\"kind\":\"mesh\",\"name\":\"hm_back\"");
  if (at == std::string::npos) return 0;
  return std::stod(line.substr(line.find("\"alpha\":", at) + 8));
}

TEST(TutorialScenario, TheChoiceIsKeptInTheProfileAndDecidesWhetherTheHintBoxesShow) {
  const struct {
    EDifficulty difficulty;
    int tutorial;
  } cases[] = {{EDifficulty::Casual, 1}, {EDifficulty::Expert, 0}};
  for (const auto& c : cases) {
    const int difficulty = static_cast<int>(c.difficulty);
    SCOPED_TRACE(difficulty);
    road::CScript script;
    road::NewGameByKeys(script, c.difficulty);
    script.Wait(10).Close();
    const SScenarioResult r = Play(script);
    auto at = [&](const char* stage) { return script.MarkOf(stage); };

    // The choice opens over the first level; the story waits under it, so the hint comes after it.
    const int level = FirstDrawn(r, "fon", "Back_1.qivm");
    const int form = FirstDrawn(r, "mn_button", "", level);
    ASSERT_GE(level, 0);
    EXPECT_GT(form, level);
    EXPECT_LT(form, at("difficulty"));
    EXPECT_TRUE(WroteStarting(r, at("difficulty"), "Choose your mode"));
    EXPECT_FALSE(Drew(r, at("difficulty"), "hm_back"));
    // Casual shows the boxes (the handle's, then the spot's); expert none.
    const int box = FirstDrawn(r, "hm_back", "", level);
    if (c.tutorial) {
      EXPECT_GT(box, at("difficulty"));
      EXPECT_TRUE(WroteStarting(r, at("hint_find"), kFindText));
      EXPECT_TRUE(WroteStarting(r, at("hint_region"), kRegionText));
    } else {
      EXPECT_EQ(box, -1) << "no hint box for an expert";
    }
    // Either way the handle and the spot lead on to the lake.
    EXPECT_FALSE(Drew(r, at("handle"), "B1Ruchka", "Back_1.qivm"));
    EXPECT_TRUE(Drew(r, at("lake"), "fon", "Back_Lake.qivm"));

    const SUserInfo user = road::Profile(r, L"Player 1");
    EXPECT_EQ(user.mDifficulty, difficulty);
    EXPECT_EQ(user.mTutorial, c.tutorial);
    EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Lake.xml");
  }
}

TEST(TutorialScenario, AHintBoxRefusesEveryOtherActionUntilItsOwn) {
  const road::SPlaces& p = road::Places();
  const road::SPoint candle = road::ZoneCentre("Data/Level/Back_1.qivt", "TF_B1Svecha");
  road::CScript script;
  script.Wait(road::kLoaded).Key("1").Wait(2).Key("p");
  road::Intro(script);
  script.Wait(road::kTutorialForm).Click(p.mCasual).Wait(road::kTutorialHint).Mark("up");
  // The candle while the handle's box is up: refused; the handle goes through and closes the box.
  script.Click(candle).Wait(10).Mark("refused");
  script.Click(p.mHandle).Wait(road::kTutorialHandle + road::kTutorialHint2).Mark("next");
  // The spot's box refuses the candle too, until its OK closes it; then the candle is found.
  script.Click(candle).Wait(10).Mark("refused_again");
  script.Click(p.mSpot).Wait(10).Click(candle).Wait(10).Mark("found").Close();
  const SScenarioResult r = Play(script);
  auto at = [&](const char* stage) { return script.MarkOf(stage); };

  ASSERT_TRUE(WroteStarting(r, at("up"), kFindText));
  // The box fades in (about a thirtieth of its alpha a frame).
  int box = at("up");
  while (box > 0 && BoxAlpha(r, box - 1) > 0) --box;
  EXPECT_LT(BoxAlpha(r, box), 0.1);
  EXPECT_GT(BoxAlpha(r, box + 15), 0.4);
  EXPECT_TRUE(Drew(r, at("refused"), "B1Svecha", "Back_1.qivm")) << "the candle stays";
  EXPECT_TRUE(WroteStarting(r, at("refused"), kFindText)) << "the box stays up";
  EXPECT_FALSE(Drew(r, at("next"), "B1Ruchka", "Back_1.qivm")) << "the handle was taken";
  EXPECT_FALSE(WroteStarting(r, at("next"), kFindText));
  EXPECT_TRUE(WroteStarting(r, at("next"), kRegionText));
  EXPECT_TRUE(Drew(r, at("refused_again"), "B1Svecha", "Back_1.qivm"));
  EXPECT_TRUE(WroteStarting(r, at("refused_again"), kRegionText));
  EXPECT_FALSE(WroteStarting(r, at("found"), kRegionText)) << "its OK closed the box";
  EXPECT_FALSE(Drew(r, at("found"), "B1Svecha", "Back_1.qivm")) << "with no box up the candle is found";
  EXPECT_TRUE(Drew(r, at("found"), "fon", "Back_1.qivm"));
}

TEST(TutorialScenario, LeftInTheFirstLevelTheGameGoesOnThereWithTheChoiceKept) {
  const road::SPlaces& p = road::Places();
  const std::string home = MakeTempFolder("tutorial_left");
  road::CScript left;  // the choice made and the handle found, then the program is closed
  left.Wait(road::kLoaded).Key("1").Wait(2).Key("p");
  road::Intro(left);
  left.Wait(road::kTutorialForm).Click(p.mCasual).Wait(road::kTutorialHint).Click(p.mHandle).Wait(20).Close();
  SScenario first;
  first.mDataHome = home;
  first.mTestKeys = true;
  first.mScript = left.Text();
  ASSERT_EQ(RunScenario(first).mExitCode, 0);

  road::CScript again;  // P plays the saved game; the tutorial's clicks again
  again.Wait(road::kLoaded).Key("1").Wait(2).Key("p").Wait(150);
  road::Tutorial(again);
  again.Close();
  SScenario second;
  second.mTrace = true;
  second.mDataHome = home;
  second.mTestKeys = true;
  second.mScript = again.Text();
  const SScenarioResult r = RunScenario(second);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  const int level = FirstDrawn(r, "fon", "Back_1.qivm");
  ASSERT_GE(level, 0);
  EXPECT_EQ(FirstDrawn(r, "fon"), level) << "the saved level comes first";
  EXPECT_EQ(FirstDrawn(r, "mn_button", "", level), -1) << "the choice is not asked again";
  EXPECT_EQ(FirstDrawn(r, "B1Ruchka", "Back_1.qivm"), -1) << "the handle stays found";
  EXPECT_TRUE(WroteStarting(r, again.MarkOf("hint_region"), kRegionText)) << "the hint of what is left";
  EXPECT_TRUE(Drew(r, again.MarkOf("lake"), "fon", "Back_Lake.qivm"));
  EXPECT_EQ(road::Profile(r, L"Player 1").mDifficulty, 1);
}

}  // namespace
