// The front-end menus in the real program on the headless device: the start screen and the intro, the player
// forms from an empty save folder and with fixture profiles, and the exit confirmation. The script is laid out
// on frames counted from the end of loading, which a first short run measures.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MenuScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "stb_image.h"

namespace fs = std::filesystem;

namespace {
// Scene positions of the demo forms' buttons (the forms rest 4 units right of and above their design place).
constexpr const char* kMainPlay = "-380 -343";
constexpr const char* kMainChange = "120 -343";
constexpr const char* kMainQuit = "370 -343";
constexpr const char* kNameOk = "-116 -76";
constexpr const char* kListCreate = "-196 -116";
constexpr const char* kListDelete = "204 -116";
constexpr const char* kDeleteOk = "-116 -76";
constexpr const char* kNoticeOk = "4 -76";
constexpr const char* kExitYes = "-116 -76";
constexpr const char* kMainOptions = "-130 -343";
constexpr const char* kOptionsMusicLow = "-56 149";  // a tenth along the music slider
constexpr const char* kOptionsSoundLow = "-56 99";
constexpr const char* kOptionsFull = "-196 -6";
constexpr const char* kOptionsCursor = "-196 -46";
constexpr const char* kOptionsApply = "-216 -186";
constexpr const char* kOptionsCancel = "4 -186";
constexpr const char* kOptionsCredits = "224 -186";
constexpr const char* kCreditsMinus = "-216 -196";
constexpr const char* kCreditsPlus = "224 -196";
constexpr const char* kCreditsOk = "4 -196";
constexpr const char* kPlayMain = "-200 160";  // the play menu fades in at its own place
constexpr const char* kEscContinue = "4 34";
constexpr const char* kEscOptions = "4 -26";
constexpr const char* kEscExit = "4 -86";

}  // namespace

TEST(MenuScenario, FirstStartWaitsForTheClickPlaysTheIntroAndMakesThePlayerBeforePlay) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("menus");
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  t.At(loaded + 10, "click 0 0");  // before 0.5 s on the start screen: ignored
  const int start = loaded + 45;
  t.At(start, "click 0 0");        // starts the intro
  t.At(start + 200, "click 0 0");  // without a player the clip cannot be skipped
  const int play = start + kPanelIn;
  t.At(play, std::string("click ") + kMainPlay);
  const int typing = play + kFormOpen;
  t.At(typing, "key backspace");
  t.At(typing + 2, "key backspace");
  t.At(typing + 4, "key backspace");
  t.At(typing + 6, "key backspace");
  t.At(typing + 8, "key backspace");
  t.At(typing + 10, "key backspace");
  t.At(typing + 12, "text Anna");
  t.At(typing + 16, std::string("click ") + kNameOk);
  s.mScript = t.Script(typing + 16 + kFormClosed + 30);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  // The clip starts with the second click only, and runs its full length.
  const int video = FirstFrameWith(r, "\"zelquax_MM\"");
  EXPECT_GE(video, start - 2);
  EXPECT_LE(video, start + 5);
  const int menu = FirstFrameOfState(r, 0);
  EXPECT_GE(menu, start + kFade + 660) << "the intro was skipped without a player";
  EXPECT_EQ(FirstFrameWith(r, "\"text\":\"Click to skip\""), -1) << "a clip that cannot be skipped says it can";
  // No player yet: no name and no greeting on the menu.
  EXPECT_EQ(r.mTrace[play - 5].find("Welcome,"), std::string::npos);
  // Play without a player opens the name entry, prefilled from its text key.
  const int entry = FirstFrameOfState(r, 7);
  ASSERT_GT(entry, play - 1);
  EXPECT_LE(entry, play + 5);
  EXPECT_NE(r.mTrace[entry + 10].find("\"text\":\"Player\""), std::string::npos);
  // OK with the new name: the profile and game.ini have it, and the game starts once the form has closed.
  EXPECT_TRUE(fs::exists(Users(s) + "/Anna.dat"));
  EXPECT_NE(GameIni(r).find("PlayerName = Anna"), std::string::npos) << GameIni(r);
  const int game = FirstFrameOfState(r, 8, entry);
  EXPECT_GE(game, typing + 16 + kFormClosed - 8);
  EXPECT_LE(game, typing + 16 + kFormClosed + 4);
}

TEST(MenuScenario, TheOfferedNameGivesWayToTheFirstLetterTypedAndTheFieldShowsItsCaret) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("menus");
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  const int start = loaded + 45;
  t.At(start, "click 0 0");
  const int play = start + kPanelIn;
  t.At(play, std::string("click ") + kMainPlay);
  const int typing = play + kFormOpen;
  t.At(typing, "text Eve");
  t.At(typing + 4, std::string("click ") + kNameOk);
  s.mScript = t.Script(typing + 4 + kFormClosed + 30);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  // Before typing: the offered name with the field's caret after it; typed over, the new name alone.
  EXPECT_NE(r.mTrace[typing - 2].find("\"text\":\"Player\""), std::string::npos);
  bool caret = false;
  for (int f = typing - 40; f < typing; ++f) caret = caret || r.mTrace[f].find("\"text\":\"|\"") != std::string::npos;
  EXPECT_TRUE(caret) << "no caret in the name's field";
  bool typed = false;
  for (int f = typing + 1; f < typing + 4; ++f) typed = typed || r.mTrace[f].find("\"text\":\"Eve\"") != std::string::npos;
  EXPECT_TRUE(typed) << r.mTrace[typing + 2];
  EXPECT_TRUE(fs::exists(Users(s) + "/Eve.dat"));
  EXPECT_FALSE(fs::exists(Users(s) + "/PlayerEve.dat"));
}

TEST(MenuScenario, TheIntroSaysThatAClickSkipsItWhileOneCan) {
  // With a player the clip can be skipped, and says so in its corner until the click; the menu does not.
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  s.mEnv["QIV_DESKTOP"] = "1024x768";  // the narrowest screen the menu is laid out for
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  const int start = loaded + 45;
  t.At(start, "click 0 0");  // starts the intro
  const int skip = start + 150;
  t.At(skip, "click 0 0");
  s.mScript = t.Script(skip + 120);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  const int video = FirstFrameWith(r, "\"zelquax_MM\"");
  ASSERT_GT(video, 0);
  auto says = [&](int frame) { return r.mTrace[static_cast<size_t>(frame)].find("\"text\":\"Click to skip\"") != std::string::npos; };
  EXPECT_TRUE(says(video + 60));
  EXPECT_TRUE(says(skip - 5));
  // The words stand wholly on the screen.
  const std::string& said = r.mTrace[static_cast<size_t>(skip - 5)];
  size_t p = said.find("\"text\":\"Click to skip\",\"rect\":[");
  ASSERT_NE(p, std::string::npos);
  p = said.find('[', p) + 1;
  double rect[4];
  for (double& v : rect) {
    v = std::stod(said.substr(p));
    p = said.find_first_of(",]", p) + 1;
  }
  EXPECT_GE(rect[0], 0);
  EXPECT_LE(rect[2], 1024) << "the words run off the screen's right edge";
  EXPECT_LE(rect[3], 768);
  const int menu = FirstFrameOfState(r, 0, skip - 2);
  ASSERT_GT(menu, 0);
  EXPECT_LE(menu, skip + 40) << "the click did not skip the clip";
  for (int frame = menu; frame < static_cast<int>(r.mTrace.size()); ++frame) EXPECT_FALSE(says(frame)) << frame;
}

TEST(MenuScenario, RefusedNamesWriteNoProfile) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("menus");
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  const int start = loaded + 45;
  t.At(start, "click 0 0");
  const int play = start + kPanelIn;
  t.At(play, std::string("click ") + kMainPlay);
  int f = play + kFormOpen;
  for (int i = 0; i < 6; ++i, f += 2) t.At(f, "key backspace");
  t.At(f, std::string("click ") + kNameOk);  // empty
  t.At(f + 4, "text    ");
  t.At(f + 6, std::string("click ") + kNameOk);  // blank
  t.At(f + 8, "key enter");
  for (int i = 0; i < 3; ++i) t.At(f + 10 + 2 * i, "key backspace");
  t.At(f + 20, "text a/b");
  t.At(f + 22, std::string("click ") + kNameOk);  // not a file name
  t.At(f + 24, "key enter");
  s.mScript = t.Script(f + 24 + kFormClosed + 10);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_GT(FirstFrameOfState(r, 7), 0);
  EXPECT_EQ(FirstFrameOfState(r, 8), -1);
  EXPECT_EQ(FirstFrameOfState(r, 0, FirstFrameOfState(r, 7)), -1) << "a refused name closed the name entry";
  EXPECT_TRUE(!fs::exists(Users(s)) || fs::is_empty(Users(s)));
  EXPECT_EQ(GameIni(r).find("PlayerName = a"), std::string::npos);
}

TEST(MenuScenario, ThePlayerListRefusesATenthPlayerAndATakenName) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "nine players" : "a name taken in another letter case");
    std::vector<std::string> names = {"Anna"};
    if (full)
      for (const char* n : {"Bob", "Cleo", "Dan", "Eve", "Finn", "Gus", "Hal", "Ivy"}) names.push_back(n);
    SScenario s = WithPlayers(names, "Anna");
    s.mTrace = true;
    const int loaded = LoadedFrame(s);
    ASSERT_GT(loaded, 0);
    CTimeline t;
    const int start = loaded + 45;
    t.At(start, "click 0 0");
    t.At(start + kFade + 40, "click 0 0");  // with a player the clip can be skipped
    const int change = start + kFade + 40 + 120;
    t.At(change, std::string("click ") + kMainChange);
    const int create = change + kFormOpen;
    t.At(create, std::string("click ") + kListCreate);
    int end = create + kFormClosed + kFormOpen;
    if (!full) {
      for (int i = 0; i < 6; ++i) t.At(end + 2 * i, "key backspace");
      t.At(end + 14, "text  aNNa ");
      t.At(end + 16, std::string("click ") + kNameOk);
      end += 16 + kFormClosed + kFormOpen;
    }
    t.At(end, std::string("click ") + kNoticeOk);
    s.mScript = t.Script(end + kFormClosed + 20);
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    const int list = FirstFrameOfState(r, 5);
    ASSERT_GT(list, 0);
    if (full) {
      EXPECT_GT(FirstFrameOfState(r, 29, list), 0) << "the tenth player was not refused";
      EXPECT_EQ(FirstFrameOfState(r, 6, list), -1);
    } else {
      const int entry = FirstFrameOfState(r, 6, list);
      ASSERT_GT(entry, 0);
      EXPECT_GT(FirstFrameOfState(r, 14, entry), 0) << "the taken name was not refused";
    }
    EXPECT_GT(FirstFrameOfState(r, 5, list + 1), 0) << "the notice did not lead back to the list";
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Users(s))) ++files;
    EXPECT_EQ(files, names.size());
    EXPECT_TRUE(fs::exists(Users(s) + "/Anna.dat"));
  }
}

TEST(MenuScenario, DeletingTheCurrentPlayerMakesTheNextOneCurrent) {
  SScenario s = WithPlayers({"Anna", "Bob"}, "Anna");
  s.mTrace = true;
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  const int start = loaded + 45;
  t.At(start, "click 0 0");
  t.At(start + kFade + 40, "click 0 0");
  const int change = start + kFade + 40 + 120;
  t.At(change, std::string("click ") + kMainChange);
  const int del = change + kFormOpen;
  t.At(del, std::string("click ") + kListDelete);
  const int ok = del + kFormClosed + kFormOpen;
  t.At(ok, std::string("click ") + kDeleteOk);
  s.mScript = t.Script(ok + kFormClosed + kFormOpen + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  const int confirm = FirstFrameOfState(r, 13);
  ASSERT_GT(confirm, 0);
  EXPECT_GT(FirstFrameOfState(r, 5, confirm), 0);
  EXPECT_FALSE(fs::exists(Users(s) + "/Anna.dat"));
  EXPECT_TRUE(fs::exists(Users(s) + "/Bob.dat"));
  EXPECT_NE(GameIni(r).find("PlayerName = Bob"), std::string::npos) << GameIni(r);
}

TEST(MenuScenario, ExitAsksFirstEscapeAnswersNoAndYesQuitsWithTheProfileStored) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  const int loaded = LoadedFrame(s);
  ASSERT_GT(loaded, 0);
  CTimeline t;
  const int start = loaded + 45;
  t.At(start, "click 0 0");
  t.At(start + kFade + 40, "click 0 0");
  const int quit = start + kFade + 40 + 120;
  t.At(quit, std::string("click ") + kMainQuit);
  t.At(quit + kFormOpen, "key esc");  // No
  const int again = quit + kFormOpen + kFormClosed + 10;
  t.At(again, std::string("click ") + kMainQuit);
  t.At(again + kFormOpen, std::string("click ") + kExitYes);
  s.mScript = t.Script(again + kFormOpen + kFormClosed + 200);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const int exit = FirstFrameOfState(r, 9);
  ASSERT_GT(exit, again + kFormOpen) << "No or Escape ended the program";
  EXPECT_LT(exit, again + kFormOpen + kFormClosed + 10);
  // The dialog was over the menu the whole time: no other state in between.
  for (const auto& [frame, state] : States(r)) {
    if (frame > quit) {
      EXPECT_EQ(state, 9) << "frame " << frame;
    }
  }
  EXPECT_TRUE(fs::exists(Users(s) + "/Anna.dat"));
  EXPECT_NE(GameIni(r).find("PlayerName = Anna"), std::string::npos);
}

TEST(MenuScenario, RealWindowShowsTheMenuSceneAndItsAnimatedObjects) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  SScenario s = WithPlayers({"Anna"}, "Anna");
  const std::string shot = s.mDataHome + "/menu.png";
  // The real window's frames take their real time, so its loading ends after a number of frames of its own:
  // clicks every quarter second skip the logos, start the intro and skip it (a player may), wherever they land.
  CTimeline t;
  for (int frame = 5; frame < 420; frame += 15) t.At(frame, "click 0 0");
  t.At(480, "screenshot " + shot);
  s.mScript = t.Script(484);
  s.mHeadless = false;
  // A small screen keeps the software drawing of the real window quick.
  s.mWrapper = {"xvfb-run", "-a", "-s", "-screen 0 800x600x24"};
  s.mTimeoutSeconds = 540;
  s.mEnv["SDL_AUDIODRIVER"] = "dummy";
  s.mEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = stbi_load(shot.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(rgb, nullptr) << "no screenshot\n" << r.mStdErr;
  auto at = [&](int x, int y) { return rgb + (static_cast<size_t>(y) * w + x) * 3; };
  // The sky of the menu's back picture near the top: blue over red, well lit.
  const unsigned char* sky = at(w / 2 - 300, h / 8);
  EXPECT_GT(sky[0] + sky[1] + sky[2], 150) << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
  // The logo: warm gold in the upper middle. Its glint sweeps over it on the real clock, so a row across the
  // logo is read and its warmest pixel counts.
  const int logoY = h / 2 - static_cast<int>(300 * h / 768.0f);
  int warmest = -255;
  for (int x = w / 2 - 60; x <= w / 2 + 60; x += 10) warmest = std::max(warmest, at(x, logoY)[0] - at(x, logoY)[2]);
  EXPECT_GT(warmest, 60);
  // The tree of the menu's animation file on the left of the hill: its green crown over the red sky.
  const float unit = h / 768.0f;
  const int treeX = w / 2 - static_cast<int>(410 * unit), treeY = h / 2 + static_cast<int>(68 * unit);
  int greenest = -255;
  for (int dy = -8; dy <= 8; dy += 4)
    for (int dx = -8; dx <= 8; dx += 4) {
      const unsigned char* p = at(treeX + dx, treeY + dy);
      greenest = std::max(greenest, p[1] - std::max(p[0], p[2]));
    }
  EXPECT_GT(greenest, 30) << "the tree is not drawn";
  stbi_image_free(rgb);
}

TEST(MenuScenario, OptionsChangeVolumesLiveCancelRestoresThemAndApplyKeepsThem) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainOptions);
  const int music = menu + kFormOpen;
  t.At(music, std::string("click ") + kOptionsMusicLow);
  const int cancel = music + 10;
  t.At(cancel, "key esc");
  const int again = cancel + kFormClosed + 10;
  t.At(again, std::string("click ") + kMainOptions);
  const int sound = again + kFormOpen;
  t.At(sound, std::string("click ") + kOptionsSoundLow);
  const int apply = sound + 10;
  t.At(apply, std::string("click ") + kOptionsApply);
  s.mScript = t.Script(apply + kFormClosed + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  ASSERT_GT(FirstFrameOfState(r, 2), 0);
  // The music slider is heard at once, and Escape brings the volume heard before back.
  const std::string live = VolumesAt(r, cancel - 2);
  EXPECT_NE(live.find("music=1"), std::string::npos) << live;
  EXPECT_EQ(live.find("music=100"), std::string::npos) << live;
  EXPECT_NE(VolumesAt(r, cancel + 6).find("music=100"), std::string::npos) << VolumesAt(r, cancel + 6);
  // Apply keeps the new sound volume: in game.ini and back in the main menu without a display change.
  const std::string ini = GameIni(r);
  EXPECT_NE(ini.find("MusikVolume = 1.000000"), std::string::npos) << ini;
  const size_t at = ini.find("SoundVolume = ");
  ASSERT_NE(at, std::string::npos) << ini;
  EXPECT_NEAR(std::stof(ini.substr(at + 14)), 0.1f, 0.02f) << ini;
  EXPECT_EQ(FirstFrameOfState(r, 11), -1);
  EXPECT_GT(FirstFrameOfState(r, 0, apply), 0);
}

// The credits leave the options the way Cancel does: what was tried there is not kept.
TEST(MenuScenario, TheCreditsPutBackTheVolumesAndTheCursorTriedInTheOptions) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainOptions);
  const int music = menu + kFormOpen;
  t.At(music, std::string("click ") + kOptionsMusicLow);
  t.At(music + 5, std::string("click ") + kOptionsCursor);
  const int credits = music + 10;
  t.At(credits, std::string("click ") + kOptionsCredits);
  const int ok = credits + kFormClosed + kFormOpen + 10;
  t.At(ok, std::string("click ") + kCreditsOk);
  s.mScript = t.Script(ok + kFormClosed + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  // Heard while the options were open, and the volume heard before once the credits were chosen.
  const std::string live = VolumesAt(r, credits - 2);
  EXPECT_NE(live.find("music=1"), std::string::npos) << live;
  EXPECT_EQ(live.find("music=100"), std::string::npos) << live;
  EXPECT_NE(VolumesAt(r, credits + 10).find("music=100"), std::string::npos) << VolumesAt(r, credits + 10);
  const int shown = FirstFrameOfState(r, 4, credits);
  ASSERT_GT(shown, 0) << "the credits did not open";
  EXPECT_GT(FirstFrameOfState(r, 0, ok), 0) << "the credits did not lead back to the main menu";
  // Neither the profile nor game.ini keeps the tried music volume or the system cursor.
  const SUserInfo anna = road::Profile(r, L"Anna");
  EXPECT_FLOAT_EQ(anna.mMusikVolume, 1.0f);
  EXPECT_EQ(anna.mSystemCursor, 0);
  EXPECT_NE(GameIni(r).find("MusikVolume = 1.000000"), std::string::npos) << GameIni(r);
}

TEST(MenuScenario, ANewDisplayModeNotConfirmedIn15SecondsIsUndone) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainOptions);
  t.At(menu + kFormOpen, std::string("click ") + kOptionsFull);  // windowed
  const int apply = menu + kFormOpen + 10;
  t.At(apply, std::string("click ") + kOptionsApply);
  s.mScript = t.Script(apply + kFormClosed + 15 * 60 + 200);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  const int reinit = FirstFrameOfState(r, 11, apply);
  ASSERT_GT(reinit, 0);
  const int ask = FirstFrameOfState(r, 23, reinit);
  ASSERT_GT(ask, 0);
  EXPECT_NE(FirstFrameWith(r, "\"fullscreen\":false", apply), -1) << "the window mode was not applied";
  // The question counts down from 15 and, unanswered, the old mode comes back.
  EXPECT_NE(FirstFrameWith(r, "\\n 15 seconds left", ask), -1);
  const int last = FirstFrameWith(r, "\\n 1 seconds left", ask);
  EXPECT_GT(last, ask + 13 * 60);
  const int restore = FirstFrameOfState(r, 25, ask);
  EXPECT_GT(restore, ask + 15 * 60 - 10);
  EXPECT_LT(restore, ask + 15 * 60 + kFormOpen + kFormClosed);
  EXPECT_NE(FirstFrameWith(r, "\"fullscreen\":true", restore), -1) << "the old mode did not come back";
  EXPECT_GT(FirstFrameOfState(r, 0, restore), 0);
  EXPECT_NE(GameIni(r).find("FullScreen = 1"), std::string::npos) << GameIni(r);
}

TEST(MenuScenario, TheEscMenuContinuesOpensTheOptionsAndLeavesForTheMainMenu) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainPlay);
  const int play = menu + kFormOpen;
  t.At(play, std::string("click ") + kPlayMain);
  road::CScript chapter;  // the opening cut-scene and the tutorial: the lake is running then
  road::Intro(chapter);
  road::Tutorial(chapter);
  const int esc = t.From(play + 5, chapter);
  t.At(esc, "key esc");
  t.At(esc + kFormOpen, std::string("click ") + kEscContinue);
  const int esc2 = esc + kFormOpen + kFormClosed + 20;
  t.At(esc2, "key esc");
  t.At(esc2 + kFormOpen, std::string("click ") + kEscOptions);
  const int options = esc2 + kFormOpen + kFormClosed + kFormOpen;
  t.At(options, std::string("click ") + kOptionsCancel);
  const int back = options + kFormClosed + kFormOpen;
  t.At(back, std::string("click ") + kEscExit);
  s.mScript = t.Script(back + kFormClosed + 240);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  std::vector<int> seen;
  for (const auto& [frame, state] : States(r))
    if (frame > play) seen.push_back(state);
  // Game; Esc menu; Continue back to the game; Esc menu; options over it and back; exit through the game's
  // fade into the main menu; then the close.
  const std::vector<int> expected = {8, 10, 8, 10, 2, 10, 8, 0, 9};
  EXPECT_EQ(seen, expected);
  // Back in the main menu its scene is drawn again.
  const int home = FirstFrameOfState(r, 0, play);
  ASSERT_GT(home, 0);
  EXPECT_NE(r.mTrace[home + 5].find("\"S_Back\""), std::string::npos);
  // The play menu offered the bonus chapter greyed out: the story is not done yet.
  const int disabled = FirstFrameWith(r, "\"mn_button_disabled\"", menu);
  EXPECT_GT(disabled, menu);
  EXPECT_LT(disabled, play);
}

TEST(MenuScenario, CreditsTurnTheirPagesWithWrapAndALogoPageShowsNoTextLines) {
  SScenario s = WithPlayers({"Anna"}, "Anna");
  s.mTrace = true;
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainOptions);
  t.At(menu + kFormOpen, std::string("click ") + kOptionsCredits);
  const int first = menu + kFormOpen + kFormClosed + kFormOpen;
  const int minus = first + 5;
  t.At(minus, std::string("click ") + kCreditsMinus);  // from the first page back to the last
  const int plus = minus + 10;
  t.At(plus, std::string("click ") + kCreditsPlus);  // and on to the first again
  const int ok = plus + 10;
  t.At(ok, std::string("click ") + kCreditsOk);
  s.mScript = t.Script(ok + kFormClosed + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  ASSERT_GT(FirstFrameOfState(r, 4), 0);
  auto has = [&](int frame, const std::string& text) { return frame >= 0 && r.mTrace[frame].find(text) != std::string::npos; };
  const int page0 = FirstFrameWith(r, "\"text\":\"Varrowmere\"", FirstFrameOfState(r, 4));
  ASSERT_GT(page0, 0);
  EXPECT_TRUE(has(minus - 1, "founding")) << "the right column";
  // The font "Main" is a family of two faces: the title in the bold one, the lines (their font asks Bold="0")
  // in the regular one.
  auto fontOf = [&](int frame, const std::string& text) {
    const std::string& line = r.mTrace[frame];
    const size_t at = line.find("{\"text\":\"" + text);
    const size_t end = line.find('}', at);
    const size_t font = line.find("\"font\":\"", at);
    if (at == std::string::npos || font == std::string::npos || font > end) return std::string();
    return line.substr(font + 8, line.find('"', font + 8) - font - 8);
  };
  EXPECT_EQ(fontOf(page0, "Varrowmere\""), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_EQ(fontOf(page0, "A small game"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Back from the first page to the last, the logo page: its objects show, its text line does not.
  const int logo = FirstFrameWith(r, "Brenvik Entertainment", page0);
  EXPECT_GT(logo, minus);
  EXPECT_LE(logo, minus + 12);
  EXPECT_FALSE(has(logo, "Thank you for playing"));
  EXPECT_FALSE(has(logo, "Varrowmere\""));
  // On from the last page to the first.
  const int again = FirstFrameWith(r, "\"text\":\"Varrowmere\"", logo);
  EXPECT_GT(again, plus);
  EXPECT_LE(again, plus + 12);
  EXPECT_FALSE(has(again, "Brenvik Entertainment"));
  EXPECT_GT(FirstFrameOfState(r, 0, ok), 0);
}
