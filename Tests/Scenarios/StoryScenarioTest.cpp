// The demo story through the real program on the headless device, played through the menus' buttons and
// the scenes' click zones as the road's scripted player plays it (RoadScript.h).
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

using road::Events;
using road::First;
using road::Names;
using road::Play;
using road::Profile;
using road::SEvent;

const fs::path kGame = QIV_GAME_DIR;
const std::wstring kFirst = L"Player";

// A new player's first start: the menus, Play, the name entry; the story runs.
std::string NewGame() {
  road::CScript s;
  road::FirstStart(s);
  return s.Text();
}

// The opening cut-scene and the tutorial, then `frames` frames in the lake.
std::string ToTheLake(int frames = 0) {
  road::CScript s;
  road::NewGame(s);
  s.Wait(frames).Close();
  return s.Text();
}

// The saved game continued from the menus and played on in its scenes up to the end of the shed's search;
// then `frames` frames.
std::string PlayOnToTheLetter(int frames) {
  road::CScript s;
  road::Continue(s);
  s.Wait(150);
  road::Lake(s, 10);
  road::Gate(s);
  for (int n = 1; n <= road::kShedPieces; ++n) s.Click(road::ShedPiece(n)).Wait(8);
  s.Wait(frames).Close();
  return s.Text();
}

// The meshes drawn in the last frame that drew any.
std::set<std::string> LastMeshes(const SScenarioResult& r) {
  for (auto it = r.mTrace.rbegin(); it != r.mTrace.rend(); ++it) {
    std::set<std::string> names;
    for (size_t at = it->find("{\"kind\":\"mesh\",\"name\":\""); at != std::string::npos;
         at = it->find("{\"kind\":\"mesh\",\"name\":\"", at + 1)) {
      names.insert(road::JsonText(*it, at + 23));
    }
    if (names.size() > 1) return names;
  }
  return {};
}

// A UTF-16 text field of the profile file.
std::string FileText(const std::string& bytes, size_t offset, size_t length) {
  std::string out;
  for (size_t i = offset; i + 1 < offset + length && i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == 0 && bytes[i + 1] == 0) break;
    out += bytes[i];
  }
  return out;
}

TEST(StoryScenario, PlayRunsTheIntroThenTheChapterAndKeepsThePlaceInTheProfile) {
  const std::string home = MakeTempFolder("story_new");
  const SScenarioResult r = Play(home, ToTheLake());
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::vector<SEvent> events = Events(r);
  EXPECT_EQ(Names(events, "story_step"), (std::vector<std::string>{"Step_001", "Step_002", "Step_003"}));

  // The intro: subtitles only between their times, no end before two seconds.
  const SEvent* start = First(events, "rolik_start", "Intro");
  ASSERT_NE(start, nullptr);
  std::vector<double> texts;
  for (const SEvent& e : events) {
    if (e.mType == "rolik_text") texts.push_back(e.mTime - start->mTime);
  }
  ASSERT_EQ(texts.size(), 4u);
  const double bounds[4][2] = {{0.2, 0.3}, {1.4, 1.5}, {1.6, 1.7}, {2.8, 2.9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(texts[i], bounds[i][0]) << i;
    EXPECT_LT(texts[i], bounds[i][1]) << i;
  }
  const SEvent* seen = First(events, "rolik_seen", "Intro");
  ASSERT_NE(seen, nullptr);
  EXPECT_GT(seen->mTime - start->mTime, 2.0);

  // In the lake: the profile holds the step and the episode at their places, no item, the scene.
  EXPECT_EQ(Names(events, "episod_mode").back(), "back");
  EXPECT_TRUE(LastMeshes(r).count("boat"));
  EXPECT_FALSE(LastMeshes(r).count("rope"));  // its first visit hid it
  const std::string bytes = ReadFileText(r.mSaveFolder + "/Users/Player.dat");
  EXPECT_EQ(FileText(bytes, 4 + 520, 100), "Step_003");
  EXPECT_EQ(FileText(bytes, 4 + 520 + 100, 100), "Chapter1");
  const SUserInfo user = Profile(r, kFirst);
  EXPECT_TRUE(user.mPredmets.empty());
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Lake.xml");
  EXPECT_EQ(user.mSeenRoliki, std::vector<std::wstring>{L"Intro"});
  EXPECT_EQ(user.mEpisodeState.GetSadanieState(L"find", L"lantern"), 1);
}

TEST(StoryScenario, AContinuedGameGoesOnInItsSceneAndTheStoryEndsIntoTheMenu) {
  const std::string home = MakeTempFolder("story_continue");
  (void)Play(home, ToTheLake());
  road::CScript rest;
  road::Continue(rest);
  rest.Wait(150);
  road::Lake(rest, 10);
  road::Gate(rest);
  road::Shed(rest);
  road::AfterTheEnd(rest);
  rest.Close();
  const SScenarioResult r = Play(home, rest.Text());
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::vector<SEvent> events = Events(r);
  EXPECT_EQ(Names(events, "story_step"), (std::vector<std::string>{"Step_003"}));
  // The scene changes fade out and in: lake, gate, shed; the letter; the end.
  const std::vector<std::string> modes = Names(events, "episod_mode");
  const std::vector<std::string> expected = {"back_fade_in", "back", "back_fade_out", "back_fade_in", "back",
                                             "back_fade_out", "back_fade_in", "back", "rolik", "back_fade_in",
                                             "back", "back_fade_out", "none"};
  EXPECT_EQ(modes, expected);
  ASSERT_NE(First(events, "story_end"), nullptr);
  EXPECT_EQ(First(events, "story_end")->mName, "Step_004");
  const SUserInfo user = Profile(r, kFirst);
  EXPECT_EQ(user.mStoryDone, 1);
  // Back in the main menu the play menu announced the first completion once.
  EXPECT_EQ(user.mStoryDoneCount, 2);
  EXPECT_TRUE(user.mStepName.empty());
  EXPECT_TRUE(user.mPredmets.empty());
  EXPECT_TRUE(user.mBackSaveInfos.empty());
  EXPECT_EQ(user.mSeenRoliki, (std::vector<std::wstring>{L"Intro", L"Letter"}));

  // The bonus chapter from the play menu's bonus button: the hall, its exit door, back in the main menu with
  // the chapter kept for the next Bonus chapter.
  road::CScript bonusRun;
  road::Menu(bonusRun);
  road::PlayMain(bonusRun, true);
  bonusRun.Wait(200).Click(road::Places().mHallExit).Wait(300).Close();
  const SScenarioResult bonus = Play(home, bonusRun.Text());
  const std::vector<SEvent> b = Events(bonus);
  EXPECT_EQ(Names(b, "story_step"), (std::vector<std::string>{"Step_004", "Step_005"}));
  EXPECT_EQ(First(b, "story_end"), nullptr);
  const SUserInfo after = Profile(bonus, kFirst);
  EXPECT_EQ(after.mGamePart, 2);
  EXPECT_EQ(after.mStepName, L"Step_005");
  EXPECT_EQ(after.mStoryDoneCount, 2);
  EXPECT_EQ(after.mSeenRoliki, (std::vector<std::wstring>{L"Intro", L"Letter"}));  // seen once each
}

TEST(StoryScenario, QuittingDuringACutSceneAndContinuingPlaysItAgain) {
  const std::string home = MakeTempFolder("story_rolik");
  const SScenarioResult first = Play(home, NewGame() + "wait 100\nclose\n");
  ASSERT_NE(First(Events(first), "rolik_start", "Intro"), nullptr);
  EXPECT_EQ(First(Events(first), "rolik_seen"), nullptr);
  EXPECT_EQ(Profile(first, kFirst).mStepName, L"Step_001");
  road::CScript again;  // the intro again, then the tutorial to the lake
  road::Continue(again);
  road::Intro(again);
  road::Tutorial(again);
  again.Close();
  const SScenarioResult second = Play(home, again.Text());
  const std::vector<SEvent> events = Events(second);
  EXPECT_EQ(Names(events, "story_step").front(), "Step_001");
  EXPECT_NE(First(events, "rolik_seen", "Intro"), nullptr);
  EXPECT_EQ(Profile(second, kFirst).mSeenRoliki, std::vector<std::wstring>{L"Intro"});

  // The chapter's own cut-scene, broken off, plays again when the chapter goes on.
  const SScenarioResult letter = Play(home, PlayOnToTheLetter(100));
  ASSERT_NE(First(Events(letter), "rolik_start", "Letter"), nullptr);
  EXPECT_EQ(First(Events(letter), "rolik_seen", "Letter"), nullptr);
  EXPECT_EQ(Profile(letter, kFirst).mRolikName, L"Letter");
  road::CScript end;
  road::Continue(end);
  end.Wait(road::kLetter + road::kClosingWords).Close();
  const std::vector<SEvent> e = Events(Play(home, end.Text()));
  ASSERT_NE(First(e, "rolik_start", "Letter"), nullptr);
  EXPECT_EQ(First(e, "rolik_start", "Letter")->mFrame, First(e, "story_step")->mFrame);  // before anything else
  EXPECT_NE(First(e, "story_end"), nullptr);
}

TEST(StoryScenario, TheEscMenusExitSavesAndAnotherPlayerNeverChangesTheFirstOnesFile) {
  const std::string home = MakeTempFolder("story_esc");
  road::CScript leave;
  road::NewGame(leave);
  road::EscToMainMenu(leave);
  leave.Wait(200).Close();
  const SScenarioResult left = Play(home, leave.Text());
  EXPECT_EQ(left.mExitCode, 0) << left.mStdErr;
  EXPECT_NE(First(Events(left), "game_state", "10"), nullptr) << "the panel's menu button opened the Esc menu";
  EXPECT_NE(First(Events(left), "game_state", "0", leave.MarkOf("esc_menu")), nullptr) << "back in the main menu";
  const std::string file = left.mSaveFolder + "/Users/Player.dat";
  const std::string saved = ReadFileText(file);
  const SUserInfo user = Profile(left, kFirst);
  EXPECT_EQ(user.mStepName, L"Step_003");
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Lake.xml");

  road::CScript second;
  road::Menu(second);
  road::NewPlayer(second, "Second");
  road::PlayMain(second);
  second.Wait(500).Close();
  const SScenarioResult other = Play(home, second.Text());
  EXPECT_EQ(ReadFileText(file), saved);
  EXPECT_EQ(Names(Events(other), "story_step").front(), "Step_001");  // a new player starts the story
  EXPECT_EQ(Profile(other, L"Second").mEpisodeName, L"Chapter1");

  // The first player, chosen again in the list, goes on where the Esc menu left.
  road::CScript back;
  road::Menu(back);
  road::ChoosePlayer(back, 0);  // "Player" before "Second"
  road::PlayMain(back);
  back.Wait(60).Close();
  EXPECT_EQ(Names(Events(Play(home, back.Text())), "story_step"), (std::vector<std::string>{"Step_003"}));
}

TEST(StoryScenario, TheShedsListFillsItsLinesAndParksTheRestInTheProfile) {
  // 17 pieces with 16 texts (pieces 2 and 3 are both bolts) on 15 lines; quit while searching the shed.
  road::CScript search;
  road::NewGame(search);
  road::Lake(search, 10);
  road::Gate(search);
  search.Close();
  const SScenarioResult r = Play(MakeTempFolder("story_hog"), search.Text());
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const SUserInfo user = Profile(r, kFirst);
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Shed_Hog.xml");
  const auto lists = user.mEpisodeState.mComplexSadanies.find(L"hog");
  ASSERT_NE(lists, user.mEpisodeState.mComplexSadanies.end());
  // The tutorial's search (its magnet) is done; the shed's list is the one searched.
  const auto shedList = std::find_if(lists->second.begin(), lists->second.end(),
                                     [](const SSadanieComplexInfo& task) { return task.mName == L"shed"; });
  ASSERT_NE(shedList, lists->second.end());
  const SSadanieComplexInfo& shed = *shedList;
  ASSERT_EQ(shed.mKuski.size(), 17u);
  for (const SKusokInfo& k : shed.mKuski) {
    const int n = k.mNumber;
    const int line = n <= 2 ? n : n == 3 ? 0 : n <= 16 ? n - 1 : 0;
    EXPECT_EQ(k.mReserved, line) << k.mNumber;   // piece 3 shares the bolts' line; piece 17 waits
    EXPECT_EQ(k.mLeft, k.mNumber == 17 ? 0 : 1) << k.mNumber;
  }
}

TEST(StoryScenario, BrokenStoryFilesAreLoggedAndThePlayGoesOnOrStopsCleanly) {
  const std::string steps = ReadFileText((kGame / "Data/Logic/Steps.xml").string());
  const std::string intro = ReadFileText((kGame / "Data/Roliki/Intro.xml").string());
  std::string noClip = intro;
  noClip.replace(noClip.find("story_intro.ogv"), 15, "missing.ogv");
  std::string nothing = steps;
  nothing.replace(nothing.find("Value=\"Intro\""), 13, "Value=\"Nope\"");
  const struct {
    const char* tag;
    std::map<std::string, std::string> files;
    std::vector<std::string> logged;
    bool starts;
  } cases[] = {
      {"no_steps", {{"Data/Logic/Steps.xml", ""}},
       {"Load file xml Data\\Logic\\Steps.xml info steps logic.", "load steps!!!"}, false},
      {"bad_steps", {{"Data/Logic/Steps.xml", "<Steps><Rolik NameStep='S'></Steps>"}},
       {"Load file xml Data\\Logic\\Steps.xml info steps logic."}, false},
      {"cycle", {{"DataLoc/Episodes/Chapter1_Sounds.xml", "<Sounds><Level File='Chapter1.xml'/></Sounds>"}},
       {"Episode file Chapter1.xml includes itself"}, true},
      {"bad_episode", {{"DataLoc/Episodes/Bonus.xml", "<Episode Name='Bonus'><End"}},
       {"Load episodes file DataLoc\\Episodes\\Bonus.xml", "Load episodes from file xml Bonus.xml"}, true},
      {"step_names_nothing", {{"Data/Logic/Steps.xml", nothing}}, {}, true},
      {"no_clip", {{"Data/Roliki/Intro.xml", noClip}}, {"Create clip v_intro file Data\\Roliki\\missing.ogv"}, true},
  };
  for (const auto& c : cases) {
    const SScenarioResult r = Play(MakeTempFolder(c.tag), NewGame() + "wait 360\nclose\n", GameCopyWith(c.tag, c.files));
    for (const std::string& line : c.logged) EXPECT_TRUE(r.LogHas(line)) << c.tag << ": " << line;
    const std::vector<SEvent> events = Events(r);
    if (c.starts) {
      EXPECT_EQ(r.mExitCode, 0) << c.tag;
      // The chapter is reached whatever happened to the cut-scene before it.
      const std::vector<std::string> played = Names(events, "story_step");
      EXPECT_NE(std::find(played.begin(), played.end(), "Step_003"), played.end()) << c.tag;
    } else {
      EXPECT_NE(r.mExitCode, 0) << c.tag;  // start-up stops and the program ends
      EXPECT_TRUE(r.LogHas("Start game.")) << c.tag;
    }
  }
}

}  // namespace
