// The tutorial, where the demo story's first chapter starts, in the real program on the headless device: a
// new player gets the difficulty choice in its first room; the choice is kept in the profile and decides
// whether the tutorial's hint boxes show; a box that is up refuses every action but its own; the spot opens
// the close-up with the lock, and the tutorial's rooms (the sofa's, its search, the bow's) lead on to the lake.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "FeedbackTrace.h"
#include "RoadScript.h"
#include "RoadTrace.h"

namespace {

using road::Drew;
using road::Wrote;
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
  // The spot's box refuses the candle too, until its OK closes it; then the candle is found. (The box stands
  // below and right of the spot its arrow shows, its OK in its bottom right corner.)
  const road::SPoint ok{359, -169};
  script.Click(candle).Wait(10).Mark("refused_again");
  script.Click(ok).Wait(10).Click(candle).Wait(10).Mark("found").Close();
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

// The centre, in scene units, of the first item drawn in the frame whose line holds `key` (a "primitive" of a
// texture, a mesh by name), mapped through that frame's background of the file `fon`; false when either is
// missing.
bool CentreOf(const SScenarioResult& r, int frame, const std::string& key, const std::string& fon, road::SPoint& out) {
  const std::string& line = road::FrameLine(r, frame);
  auto rect = [&](size_t at, double v[4]) {
    const size_t p = line.find("\"rect\":[", at);
    if (at == std::string::npos || p == std::string::npos) return false;
    std::sscanf(line.c_str() + p + 8, "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]);
    return true;
  };
  double f[4], i[4];
  const size_t back = line.find("\"name\":\"fon\",\"file\":\"" + fon);
  if (!rect(back, f) || !rect(line.find(key), i)) return false;
  out = {static_cast<float>(((i[0] + i[2]) / 2 - f[0]) / (f[2] - f[0]) * 1024 - 512),
         static_cast<float>(384 - ((i[1] + i[3]) / 2 - f[1]) / (f[3] - f[1]) * 768)};
  return true;
}

TEST(TutorialScenario, TheSpotOpensTheCloseUpWithTheLockAndTheTutorialsRoomsLeadOnToTheLake) {
  road::CScript script;
  road::NewGameByKeys(script);
  script.Wait(10).Close();
  const SScenarioResult r = Play(script);
  auto at = [&](const char* stage) { return script.MarkOf(stage); };
  auto wrote = [&](const char* stage, int after, const char* text) { return WroteStarting(r, at(stage) + after, text); };
  // A box that is up only for the moment an item is carried to its place: written in some frame of the next 40.
  auto wroteSoon = [&](const char* stage, const char* text) {
    for (int f = at(stage); f < at(stage) + 40; ++f) {
      if (WroteStarting(r, f, text)) return true;
    }
    return false;
  };

  // The close-up with the lock over the first room; its box points at the handle in the strip, then, the
  // handle on the cursor, at the lock; used, the handle stays in the lock.
  EXPECT_TRUE(Drew(r, at("handle_taken"), "B1Zamok", "Back_1_reg_1.qivm"));
  EXPECT_TRUE(Drew(r, at("handle_taken"), "fon", "Back_1.qivm")) << "the room stays under the close-up";
  EXPECT_TRUE(wrote("handle_taken", -3, "Your items wait in the"));
  EXPECT_TRUE(wroteSoon("handle_taken", "Use the handle here"));
  road::SPoint arrow, lock;  // the box's arrow shows the lock where the open window draws it
  ASSERT_TRUE(CentreOf(r, at("handle_taken") + 8, "\"name\":\"hm_arrow_anim\"", "Data\\\\Level\\\\Back_1.qivm", arrow));
  ASSERT_TRUE(CentreOf(r, at("handle_taken") + 8, "\"name\":\"B1Zamok\"", "Data\\\\Level\\\\Back_1.qivm", lock));
  EXPECT_LT(std::hypot(arrow.x - lock.x, arrow.z - lock.z), 90) << "beside the lock";
  EXPECT_GT(arrow.z, lock.z + 25) << "over the lock, pointing down at it";
  EXPECT_TRUE(Drew(r, at("lock") + 10, "B1RuchkaIn", "Back_1_reg_1.qivm"));
  EXPECT_FALSE(Drew(r, at("lock") + 10, "B1Zamok", "Back_1_reg_1.qivm"));
  // The lock opened says so while the way leads on to the sofa's room.
  bool opened = false;
  for (int f = at("lock"); f < at("sofa_room") + 60 && !opened; ++f) opened = WroteStarting(r, f, "The handle turned");
  EXPECT_TRUE(opened) << "nothing says that the lock opened";
  // The sofa's room, its search (the list, the red hint, the car found and used), the room again.
  EXPECT_TRUE(Drew(r, at("sofa_room"), "fon", "Back_2.qivm"));
  EXPECT_TRUE(wrote("sofa_room", 0, "Click the sofa"));
  EXPECT_TRUE(Drew(r, at("search"), "fon", "Back_2_Hog.qivm"));
  EXPECT_TRUE(wrote("search", 0, "The list shows what to"));
  EXPECT_TRUE(Wrote(r, at("search"), "Magnet"));
  EXPECT_TRUE(Wrote(r, at("search"), "Objects left: 1")) << "the counter of the list";
  // The red box points at the list, empty once the magnet is found: it says so.
  EXPECT_TRUE(wrote("red", 0, "The list is done"));
  // Its arrow shows the one thing more it speaks of: the car's outline on the wall, where the car goes.
  road::SPoint redArrow, outline;
  ASSERT_TRUE(CentreOf(r, at("red"), "\"name\":\"hm_arrow_anim\"", "Data\\\\Level\\\\Back_2_Hog.qivm", redArrow));
  ASSERT_TRUE(CentreOf(r, at("red"), "\"name\":\"H2CarSocket\"", "Data\\\\Level\\\\Back_2_Hog.qivm", outline));
  EXPECT_LT(std::hypot(redArrow.x - outline.x, redArrow.z - outline.z), 90)
      << "the arrow at " << redArrow.x << "," << redArrow.z << ", the outline at " << outline.x << "," << outline.z;
  EXPECT_TRUE(wrote("car", 0, "Find the toy car"));
  EXPECT_TRUE(wroteSoon("car", "The car rides on"));
  EXPECT_TRUE(Drew(r, at("room_again"), "fon", "Back_2.qivm"));
  EXPECT_TRUE(wrote("room_again", 0, "Click the woman"));
  // The woman hands over the bow in a balloon, and the panel's hint effect flies to the door.
  EXPECT_TRUE(wrote("bow", -20, "Take this bow"));
  const int woman = at("room_again") + 1;
  EXPECT_FALSE(road::DrewKind(r, woman - 1, "primitive", "Data\\\\Particles\\\\Textures\\\\star.tga"));
  road::SPoint star;
  ASSERT_TRUE(CentreOf(r, woman + 80, "star.tga", "Data\\\\Level\\\\Back_2.qivm", star));
  EXPECT_GT(star.x, 150) << "toward the door on the right";
  EXPECT_NEAR(star.z, 0, 100);
  // Behind the door the bow is taken from the strip and tied in its place; the lake follows.
  EXPECT_TRUE(Drew(r, at("bow_room"), "fon", "Back_4_Hog.qivm"));
  EXPECT_TRUE(wrote("bow_room", 0, "Take the bow from the"));
  EXPECT_TRUE(wroteSoon("bow_taken", "Click the sparkling"));
  EXPECT_TRUE(Drew(r, at("lake"), "fon", "Back_Lake.qivm"));

  const SUserInfo user = road::Profile(r, L"Player 1");
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Lake.xml");
  EXPECT_FALSE(user.HasPredmet(L"B1Ruchka")) << "the handle stayed in the lock";
  EXPECT_FALSE(user.HasPredmet(L"H4Bant")) << "the bow stayed in its place";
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

// Left in the sofa's search once its list is done (the car still to find), the game goes on there: the
// panel's counter still gives its number, not its bare words.
TEST(TutorialScenario, LeftInTheSearchAfterItsListTheCounterStillGivesANumber) {
  const road::SPlaces& p = road::Places();
  const std::string home = MakeTempFolder("tutorial_search_left");
  road::CScript left;  // the tutorial up to the car's hint, then the program is closed
  left.Wait(road::kLoaded).Key("1").Wait(2).Key("p");
  road::Intro(left);
  left.Wait(road::kTutorialForm).Click(p.mCasual).Wait(road::kTutorialHint).Click(p.mHandle).Wait(road::kTutorialHandle);
  left.Wait(road::kTutorialHint2).Click(p.mSpot).Wait(road::kTutorialCloseUp);
  road::UseFromStrip(left, p.mLock, "handle_taken");
  left.Wait(road::kTutorialSofaRoom).Click(p.mSofa).Wait(road::kTutorialSearch);
  left.Click(p.mMagnet).Wait(road::kTutorialRed).Click({0, 0}).Wait(road::kTutorialCar).Mark("car");
  left.Wait(30).Close();
  SScenario first;
  first.mTrace = true;
  first.mDataHome = home;
  first.mTestKeys = true;
  first.mScript = left.Text();
  const SScenarioResult before = RunScenario(first);
  ASSERT_EQ(before.mExitCode, 0) << before.mStdErr;

  road::CScript again;
  again.Wait(road::kLoaded).Key("1").Wait(2).Key("p").Wait(200).Mark("back").Close();
  SScenario second;
  second.mTrace = true;
  second.mDataHome = home;
  second.mTestKeys = true;
  second.mScript = again.Text();
  const SScenarioResult r = RunScenario(second);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  for (const auto& [run, frame] : {std::pair{&before, left.MarkOf("car")}, {&r, again.MarkOf("back")}}) {
    ASSERT_TRUE(Drew(*run, frame, "fon", "Back_2_Hog.qivm")) << "not in the search";
    const feedback::SFrame f = feedback::ParseFrame(road::FrameLine(*run, frame));
    const feedback::SItem* counter = f.Text("Objects left:");
    ASSERT_TRUE(counter) << "no counter";
    EXPECT_NE(counter->mName, "Objects left:") << "a counter without its number";
  }
}

}  // namespace

// At the lake the Tips strip says what it asks, and once both finds are made it names the way on.
// Once the lantern is taken, what the lake still asks lies in the jetty's close-up: its spot sparkles on the
// planks, the hint points at it, and the spot is gone once the rope is found.
TEST(TutorialScenario, TheLakesHintPointsAtTheJettysCloseUpOnceTheLanternIsTaken) {
  const road::SPlaces& p = road::Places();
  road::CScript script;
  road::NewGameByKeys(script);
  script.Wait(30).Click(p.mLantern).Wait(30).Mark("lantern");
  script.Move(p.mHint).Wait(road::kHintCharge).Mark("hint_ready").Click(p.mHint).Wait(60).Mark("hint").Move({0, 0});
  script.Wait(10).Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(30).Click(p.mRegionClose).Wait(120).Mark("rope");
  script.Close();
  const SScenarioResult r = Play(script);
  EXPECT_TRUE(Drew(r, script.MarkOf("lantern"), "R_jetty", "Back_Lake.qivm")) << "the close-up's spot sparkles";
  const std::vector<road::SEvent> events = road::Events(r);
  const road::SEvent* shown = road::First(events, "sound_start", "I_Poyavlenie_podskazki_1", script.MarkOf("hint_ready"));
  ASSERT_NE(shown, nullptr) << "the hint showed nothing at the lake";
  EXPECT_LE(shown->mFrame, script.MarkOf("hint"));
  EXPECT_FALSE(Drew(r, script.MarkOf("rope"), "R_jetty")) << "the spot is gone with the rope";
}

TEST(TutorialScenario, TheLakeSaysItsGoalAndThenItsWayOn) {
  const road::SPlaces& p = road::Places();
  road::CScript script;
  road::NewGameByKeys(script);
  script.Wait(30).Mark("lake_goal").Click(p.mLantern).Wait(30);
  script.Click(p.mJetty).Wait(90).Click(p.mKnot).Wait(30).Click(p.mRegionClose).Wait(120).Mark("both").Close();
  const SScenarioResult r = Play(script);
  auto wroteWithin = [&](const char* stage, int frames, const char* text) {
    for (int f = script.MarkOf(stage); f < script.MarkOf(stage) + frames; ++f) {
      if (WroteStarting(r, f, text)) return true;
    }
    return false;
  };
  EXPECT_TRUE(wroteWithin("lake_goal", 30, "Take the lantern, and")) << "the lake's goal in the Tips strip";
  EXPECT_TRUE(wroteWithin("both", 60, "The path on the right leads")) << "the way on";
}
