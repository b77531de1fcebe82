// The extras of the main menu in the real program on the headless device: the gallery's paging, locks and
// saves into the documents folder, the replay of a scene through the story, the music player, the
// more-games links, the strategy guide over the game, and the first-completion notice. Players come from
// fixture profiles written as the game writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MenuScript.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace fs = std::filesystem;

namespace {
// Scene positions of the demo's controls. The gallery and the guide are not animated and stay at their
// design place; the gallery's button column moves 64 units left on the headless screen (its wide layout).
constexpr const char* kMainExtras = "-400 340";
constexpr const char* kMainMoreGames = "400 340";
constexpr const char* kMainPlay = "-380 -343";
constexpr const char* kPlayMain = "-200 160";
constexpr const char* kWallpapers = "-464 200";
constexpr const char* kConcept = "-464 140";
constexpr const char* kVideo = "-464 80";
constexpr const char* kMusic = "-464 20";
constexpr const char* kMiniGames = "-464 -40";
constexpr const char* kPuzzles = "-464 -100";
constexpr const char* kPrev = "-10 -150";
constexpr const char* kNext = "210 -150";
constexpr const char* kAction = "100 -200";
constexpr const char* kGalleryMenu = "-464 -300";
constexpr const char* kMessageOk = "0 -80";
constexpr const char* kGuideChapter3 = "0 30";
constexpr const char* kGuideBonus = "0 -30";
constexpr const char* kGuideNext = "200 -200";
constexpr const char* kGuideContents = "-220 -200";
constexpr const char* kGuideClose = "0 -250";
// The message window opens in about 0.63 s and closes in 0.45 s; a click of the script takes two frames, so
// the waits leave room for the drift of a few clicks.
constexpr int kMessageOpen = 60;

// A save folder with the one player "Anna", current, whose profile the caller shapes.
SScenario WithAnna(const std::function<void(SUserInfo&)>& shape) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("extras");
  s.mTestKeys = true;
  // HOME is the save folder too, its documents folder "Documents" (with or without the desktop's user-dirs
  // tool), so the copies land inside it.
  s.mEnv["HOME"] = s.mDataHome;
  fs::create_directories(s.mDataHome + "/Documents");
  fs::create_directories(s.mDataHome + "/.config");
  WriteFileText(s.mDataHome + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  fs::create_directories(Users(s));
  CUserList list(qivcore::FromUtf8(s.mDataHome + "/BrenvikEntertainment"));
  (void)list.Load();
  SUserInfo user;
  user.mName = L"Anna";
  user.ResetProgress();
  shape(user);
  EXPECT_TRUE(list.Store(user));
  WriteFileText(s.mDataHome + "/BrenvikEntertainment/game.ini", "[Game]\nPlayerName = Anna\n");
  return s;
}

SUserInfo Anna(const SScenarioResult& r) {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  (void)list.Load();
  SUserInfo user;
  EXPECT_GE(list.Find(L"Anna", user), 0);
  return user;
}

// The first frame from `from` with a trace event of that type, name and (when given) detail; -1 for none.
int EventFrame(const SScenarioResult& r, const std::string& type, const std::string& name, int from = 0,
               const std::string& detail = {}) {
  std::string needle = "{\"type\":\"" + type + "\",\"name\":\"" + name + "\"";
  if (!detail.empty()) needle += ",\"detail\":\"" + detail + "\"";
  return FirstFrameWith(r, needle, from);
}

// The names of every event of a type, in order.
std::vector<std::string> EventNames(const SScenarioResult& r, const std::string& type) {
  std::vector<std::string> out;
  const std::string key = "{\"type\":\"" + type + "\",\"name\":\"";
  for (const std::string& line : r.mTrace)
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
      const size_t begin = at + key.size();
      out.push_back(line.substr(begin, line.find('"', begin) - begin));
    }
  return out;
}

// A model ("mesh") or a form control ("form") of that name drawn in the frame.
bool Draws(const SScenarioResult& r, int frame, const std::string& name) {
  if (frame < 0 || frame >= static_cast<int>(r.mTrace.size())) return false;
  const std::string& line = r.mTrace[frame];
  for (const char* kind : {"mesh", "form"})
    if (line.find("{\"kind\":\"" + std::string(kind) + "\",\"name\":\"" + name + "\"") != std::string::npos) return true;
  return false;
}

std::string Documents(const SScenario& s) { return s.mDataHome + "/Documents/Quillhaven_Ashcoil_XE"; }

// The rectangle (pixels: left, top, right, bottom) of a form control drawn in the frame; empty when not drawn.
std::vector<double> ControlRect(const std::string& frame, const std::string& name) {
  const size_t at = frame.find("{\"kind\":\"form\",\"name\":\"" + name + "\"");
  if (at == std::string::npos) return {};
  size_t p = frame.find("\"rect\":[", at) + 8;
  std::vector<double> out;
  for (int i = 0; i < 4; ++i, p = frame.find(',', p) + 1) out.push_back(std::stod(frame.substr(p)));
  return out;
}

// A form's row of controls as a player sees it: each inside the panel's frame (`inset` pixels in from its
// edges), none over another, and each caption drawn inside its control with room to spare at both ends.
void ExpectInsideThePanel(const std::string& frame, const std::string& panel, const std::vector<std::string>& controls,
                          double inset) {
  const std::vector<double> back = ControlRect(frame, panel);
  ASSERT_EQ(back.size(), 4u) << panel << " not drawn";
  std::vector<std::vector<double>> rects;
  for (const std::string& name : controls) {
    const std::vector<double> r = ControlRect(frame, name);
    ASSERT_EQ(r.size(), 4u) << name << " not drawn";
    EXPECT_GE(r[0], back[0] + inset) << name;
    EXPECT_GE(r[1], back[1] + inset) << name;
    EXPECT_LE(r[2], back[2] - inset) << name;
    EXPECT_LE(r[3], back[3] - inset) << name;
    for (size_t k = 0; k < rects.size(); ++k) {
      const bool apart = r[2] <= rects[k][0] || rects[k][2] <= r[0] || r[3] <= rects[k][1] || rects[k][3] <= r[1];
      EXPECT_TRUE(apart) << name << " lies over " << controls[k];
    }
    rects.push_back(r);
  }
  // Captions: {"text":...,"rect":[...],...,"box":[...]} with the box of a control of the row.
  for (size_t at = frame.find("{\"text\":\""); at != std::string::npos; at = frame.find("{\"text\":\"", at + 1)) {
    const size_t rect = frame.find("\"rect\":[", at), box = frame.find("\"box\":[", at);
    if (rect == std::string::npos || box == std::string::npos || box > frame.find('}', at)) continue;
    std::vector<double> t, b;
    for (size_t p = rect + 8, i = 0; i < 4; ++i, p = frame.find(',', p) + 1) t.push_back(std::stod(frame.substr(p)));
    for (size_t p = box + 7, i = 0; i < 4; ++i, p = frame.find(',', p) + 1) b.push_back(std::stod(frame.substr(p)));
    const bool ofRow = std::any_of(rects.begin(), rects.end(), [&](const std::vector<double>& r) {
      return std::abs(r[0] - b[0]) < 1 && std::abs(r[2] - b[2]) < 1;
    });
    if (!ofRow) continue;
    const std::string text = frame.substr(at + 9, frame.find('"', at + 9) - at - 9);
    EXPECT_GE(t[0], b[0] + 8) << "\"" << text << "\" reaches its control's left end";
    EXPECT_LE(t[2], b[2] - 8) << "\"" << text << "\" reaches its control's right end";
  }
}
}  // namespace

TEST(ExtrasScenario, TheGalleryPagesWithWrapLocksWhatIsNotEarnedAndSavesAConceptPictureOnce) {
  SScenario s = WithAnna([](SUserInfo& u) {
    u.mGhostsMax = 29;
    u.mSeenRoliki = {L"Intro"};
  });
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  int f = menu;
  t.At(f, std::string("click ") + kMainExtras);
  t.At(f += 5, std::string("click ") + kPrev);  // wallpaper 1 back to 9
  t.At(f += 5, std::string("click ") + kNext);  // and on to 1
  t.At(f += 5, std::string("click ") + kConcept);
  t.At(f += 5, std::string("click ") + kPrev);  // concept picture 13
  const int save = f += 5;
  t.At(save, std::string("click ") + kAction);
  t.At(f += kMessageOpen + 5, std::string("click ") + kMessageOk);
  const int again = f += kMessageOpen;
  t.At(again, std::string("click ") + kAction);  // the copy is there already
  t.At(f += kMessageOpen + 5, std::string("click ") + kMessageOk);
  t.At(f += 40, std::string("click ") + kPrev);  // concept picture 12, whose copy the player has changed
  const int keep = f += 5;
  t.At(keep, std::string("click ") + kAction);
  t.At(f += kMessageOpen + 5, std::string("click ") + kMessageOk);
  const int video = f += kMessageOpen;
  t.At(video, std::string("click ") + kVideo);
  const int intro = f += 5;
  t.At(intro, std::string("click ") + kAction);  // the intro, seen: it plays in the gallery
  const int skip = f += 60;
  t.At(skip, "key esc");                         // and Escape ends it at once
  t.At(f += 10, std::string("click ") + kNext);  // the letter, not seen yet
  const int unseen = f += 5;
  t.At(unseen, std::string("click ") + kAction);
  t.At(f += kMessageOpen + 5, std::string("click ") + kMessageOk);
  const int puzzles = f += kMessageOpen;
  t.At(puzzles, std::string("click ") + kPuzzles);
  t.At(f += 5, std::string("click ") + kNext);
  t.At(f += 5, std::string("click ") + kNext);  // puzzle 3 needs 30 ghosts
  const int locked = f += 5;
  t.At(locked, std::string("click ") + kAction);
  s.mScript = t.Script(f + kMessageOpen + 10);
  // A copy of concept picture 12 made before, changed since: it must stay as it is.
  fs::create_directories(s.mDataHome + "/Documents/Quillhaven_Ashcoil_XE");
  WriteFileText(s.mDataHome + "/Documents/Quillhaven_Ashcoil_XE/Zelquax_Concept_12.jpg", "mine");
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;

  const int open = EventFrame(r, "extras_section", "2", menu);
  ASSERT_GT(open, 0) << "the gallery did not open";
  EXPECT_TRUE(Draws(r, open + 2, "ex_wallpaper_01"));
  ExpectInsideThePanel(r.mTrace[static_cast<size_t>(open) + 2], "ExtrMExt_Back",
                       {"ExtrMExt_BtPrevImg", "ExtrMExt_BgSubstratePage", "ExtrMExt_BtNextImg"}, 20);
  EXPECT_EQ(EventNames(r, "extras_item").size(), 7u);
  EXPECT_GT(EventFrame(r, "extras_item", "2", open, "9/9"), 0);
  EXPECT_GT(EventFrame(r, "extras_item", "2", open, "1/9"), EventFrame(r, "extras_item", "2", open, "9/9"));
  const int conceptFrame = EventFrame(r, "extras_item", "3", open, "13/13");
  ASSERT_GT(conceptFrame, 0);
  EXPECT_TRUE(Draws(r, conceptFrame + 2, "ex_concept_13"));
  EXPECT_FALSE(Draws(r, conceptFrame + 2, "ex_concept_01"));

  // Saved once; the second save keeps the copy and is told as a success both times; a changed copy stays.
  EXPECT_EQ(EventNames(r, "extras_saved"), std::vector<std::string>{"Zelquax_Concept_13.jpg"});
  const std::string docs = Documents(s);
  EXPECT_EQ(ReadFileText(docs + "/Zelquax_Concept_13.jpg"),
            ReadFileText(std::string(QIV_GAME_DIR) + "/DataLoc/Concept/Zelquax_Concept_13.jpg"));
  EXPECT_EQ(ReadFileText(docs + "/Zelquax_Concept_12.jpg"), "mine");
  for (int at : {save, again, keep}) {
    const int told = EventFrame(r, "extras_message", "t_gmsgwnd_msg_save_in_mdoc_suc", at);
    EXPECT_GE(told, at);
    EXPECT_LE(told, at + 20);
  }
  EXPECT_GT(FirstFrameWith(r, "Saved in your documents folder.", save), save);

  // The unseen cut-scene and the third puzzle are locked and say why.
  const int letter = EventFrame(r, "extras_item", "4", video, "2/20");
  ASSERT_GT(letter, 0);
  EXPECT_TRUE(Draws(r, letter + 2, "ex_lock"));
  EXPECT_FALSE(Draws(r, video + 3, "ex_lock")) << "the intro was seen";
  EXPECT_GT(EventFrame(r, "extras_message", "t_gmsgwnd_msg_video_not_available", unseen), 0);
  const int played = EventFrame(r, "extras_rolik", "Intro", intro);
  ASSERT_GT(played, 0);
  EXPECT_LE(played, intro + 20);  // the script's clicks drift a frame each
  EXPECT_GT(EventFrame(r, "rolik_start", "Intro", intro), 0);
  const int ended = EventFrame(r, "extras_rolik_end", "Intro", played);
  EXPECT_NEAR(ended - played, skip - intro, 3) << "Escape did not end the cut-scene at once";
  EXPECT_GT(EventFrame(r, "sound_start", "MainMenu", ended), 0) << "the menu music did not come back";
  EXPECT_EQ(EventFrame(r, "extras_rolik", "Letter"), -1);
  EXPECT_EQ(EventNames(r, "extras_rolik"), std::vector<std::string>{"Intro"});
  const int third = EventFrame(r, "extras_item", "7", puzzles, "3/4");
  ASSERT_GT(third, 0);
  EXPECT_TRUE(Draws(r, third + 2, "ex_lock"));
  EXPECT_FALSE(Draws(r, third - 3, "ex_lock")) << "puzzle 2 needs only 20 ghosts";
  EXPECT_GT(EventFrame(r, "extras_message", "t_gmsgwnd_msg_collect_30_ghostly", locked), 0);
  EXPECT_EQ(FirstFrameOfState(r, 8), -1);
}

TEST(ExtrasScenario, AnEarnedPuzzleIsReplayedThroughTheStoryAndTheGalleryComesBackWithThePlayer) {
  SScenario s = WithAnna([](SUserInfo& u) {
    u.mGhostsMax = 30;
    u.mDifficulty = 1;  // chosen long ago: the first scene asks no more
  });
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainExtras);
  t.At(menu + 5, std::string("click ") + kPuzzles);
  t.At(menu + 10, std::string("click ") + kNext);
  t.At(menu + 15, std::string("click ") + kNext);
  const int play = menu + 20;
  t.At(play, std::string("click ") + kAction);
  const int esc = play + 200;
  t.At(esc, "key esc");
  t.At(esc + kFormOpen, "key x");
  s.mScript = t.Script(esc + kFormOpen + 240);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  // The third puzzle of the demo's gallery is the bonus hall's scene "Back_1".
  const int replay = EventFrame(r, "extras_replay", "Back_1", play);
  ASSERT_GT(replay, 0);
  const int game = FirstFrameOfState(r, 8, replay);
  ASSERT_GT(game, 0);
  EXPECT_LE(game, replay + 2);
  const int step = EventFrame(r, "story_step", "Step_007", game);
  ASSERT_GT(step, 0);
  // The bonus episode is asked to open the scene, and it does.
  EXPECT_EQ(EventFrame(r, "extras_open", "a_open_E2_Back_1", game), step);
  EXPECT_GT(FirstFrameWith(r, "\"name\":\"back\",\"detail\":\"Bonus\"", step), step);
  // Back in the main menu the gallery shows again in the puzzles, on the third.
  const int home = FirstFrameOfState(r, 0, game);
  ASSERT_GT(home, 0);
  EXPECT_TRUE(Draws(r, home + 5, "ex_puzzle_03"));
  EXPECT_NE(r.mTrace[home + 5].find("\"text\":\"3/4\""), std::string::npos);
  // The replay left no trace in the player's profile.
  const SUserInfo user = Anna(r);
  EXPECT_TRUE(user.mStepName.empty()) << qivcore::ToUtf8(user.mStepName);
  EXPECT_TRUE(user.mExtrasBackName.empty());
  EXPECT_EQ(user.mGhostsMax, 30);
}

TEST(ExtrasScenario, AMiniGameWonInPlayIsUnlockedAndReplayedByTheIdItRecorded) {
  SScenario s = WithAnna([](SUserInfo& u) {
    u.mFinishedMiniGames = {L"B10_MG"};  // what the board game adds to the profile when it is won
    u.mDifficulty = 1;
  });
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainExtras);
  t.At(menu + 5, std::string("click ") + kMiniGames);
  const int play = menu + 10;
  t.At(play, std::string("click ") + kAction);
  s.mScript = t.Script(play + 200);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  // The gallery's first mini-game is the board game; the bonus episode opens its scene by that id.
  const int replay = EventFrame(r, "extras_replay", "B10_MG", play);
  ASSERT_GT(replay, 0) << r.mLog;
  const int step = EventFrame(r, "story_step", "Step_007", replay);
  ASSERT_GT(step, 0);
  EXPECT_EQ(EventFrame(r, "extras_open", "a_open_E2_B10_MG", replay), step);
  EXPECT_GT(FirstFrameWith(r, "Back_10_MG.qivm", step), step);
}

TEST(ExtrasScenario, TheMusicPlayerStepsThroughItsTracksWithWrapAndAWallpaperGoesOnTheDesktop) {
  SScenario s = WithAnna([](SUserInfo&) {});
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainExtras);
  const int music = menu + 5;
  t.At(music, std::string("click ") + kMusic);
  t.At(music + 5, std::string("click ") + kNext);   // nothing played yet: the first track
  t.At(music + 10, std::string("click ") + kPrev);  // before the first: the last
  t.At(music + 15, std::string("click ") + kNext);  // after the last: the first
  const int save = music + 20;
  t.At(save, std::string("click ") + kAction);
  t.At(save + kMessageOpen + 5, std::string("click ") + kMessageOk);
  const int wallpapers = save + 2 * kMessageOpen + 10;
  t.At(wallpapers, std::string("click ") + kWallpapers);
  const int set = wallpapers + 5;
  t.At(set, std::string("click ") + kAction);  // the first wallpaper on the desktop, and a copy
  s.mScript = t.Script(set + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;

  const int section = EventFrame(r, "extras_section", "5", music);
  ASSERT_GT(section, 0);
  // The list along the curve: one entry per track, each with its title.
  for (const char* title : {"Dawn over the lake", "The old shed", "Night wind"})
    EXPECT_NE(r.mTrace[section + 2].find(title), std::string::npos) << title;
  EXPECT_EQ(EventNames(r, "extras_track"), (std::vector<std::string>{"track01", "track03", "track01"}));
  EXPECT_GT(EventFrame(r, "sound_start", "track01", section), 0) << "the track's sound did not play";
  EXPECT_GT(EventFrame(r, "sound_stop", "MainMenu", section), 0) << "the menu music went on under the track";
  const int last = EventFrame(r, "extras_track", "track01", EventFrame(r, "extras_track", "track03", section));
  ASSERT_GT(last, 0);
  EXPECT_NE(r.mTrace[last + 1].find("\"text\":\"1/3\""), std::string::npos);
  EXPECT_EQ(EventNames(r, "extras_saved"),
            (std::vector<std::string>{"Zelqua_Music_01.ogg", "Zelquax_wallpaper_01_1280x800.jpg"}));
  EXPECT_TRUE(fs::exists(Documents(s) + "/Zelqua_Music_01.ogg"));
  // Another section stops the track.
  EXPECT_GT(EventFrame(r, "sound_stop", "track01", wallpapers), 0);
  // The wide desktop of the headless device takes the wide wallpaper.
  const int desktop = FirstFrameWith(r, "{\"type\":\"wallpaper\"", set);
  ASSERT_GT(desktop, 0);
  EXPECT_NE(r.mTrace[desktop].find("Zelquax_wallpaper_01_1280x800.jpg"), std::string::npos);
  EXPECT_GT(EventFrame(r, "extras_message", "t_gmsgwnd_msg_wallpaper_on_desctop", set), 0);
  EXPECT_TRUE(fs::exists(Documents(s) + "/Zelquax_wallpaper_01_1280x800.jpg"));
}

TEST(ExtrasScenario, AMoreGamesLinkIsHandedToTheDesktopWhenClicked) {
  SScenario s = WithAnna([](SUserInfo&) {});
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainMoreGames);
  const int top = menu + kFormOpen + 5;
  t.At(top, "click 0 150");
  t.At(top + 5, "move 0 450");  // outside the banner: nothing
  t.At(top + 10, "click 0 -150");
  s.mScript = t.Script(top + 20);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_TRUE(Draws(r, menu + 10, "mg_banner"));
  EXPECT_EQ(EventNames(r, "link"), (std::vector<std::string>{"https://varrowmere.example.org/games",
                                                              "https://varrowmere.example.org/news"}));
}

// The guide's pages of the road tell the steps the road asks: after the lock the sofa's room follows by
// itself (no candle to click), and at the lake the rope lies on the jetty.
TEST(ExtrasScenario, TheGuidesRoadPagesTellTheStepsTheRoadAsks) {
  SScenario s = WithAnna([&](SUserInfo& u) {
    u.mGamePart = 1;
    u.mStepName = L"Step_002";
    u.mSeenRoliki = {L"Intro"};
    u.mDifficulty = 2;
    u.mTutorial = 0;
  });
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainPlay);
  t.At(menu + kFormOpen, std::string("click ") + kPlayMain);
  const int guide = menu + kFormOpen + 200;
  t.At(guide, "key g");
  t.At(guide + 5, std::string("click ") + kGuideContents);
  t.At(guide + 10, "click 0 150");  // the first rooms: page 1
  t.At(guide + 15, std::string("click ") + kGuideNext);
  t.At(guide + 20, std::string("click ") + kGuideNext);  // 3, the lake
  s.mScript = t.Script(guide + 30);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(EventNames(r, "guide_page"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(FirstFrameWith(r, "Click the candle", guide), -1) << "no candle leads on";
  EXPECT_GT(FirstFrameWith(r, "The lock open, the sofa's room follows.", guide), 0);
  EXPECT_GT(FirstFrameWith(r, "the rope lies on the jetty.", guide), 0);
}

TEST(ExtrasScenario, TheGuideStopsAtTheMainStorysLastPageUntilTheStoryIsDone) {
  for (const bool done : {false, true}) {
    SCOPED_TRACE(done ? "story done" : "story not done");
    // A game saved after the intro, so that play goes on into the lake at once.
    SScenario s = WithAnna([&](SUserInfo& u) {
      u.mGamePart = 1;
      u.mStepName = L"Step_002";
      u.mSeenRoliki = {L"Intro"};
      u.mDifficulty = 2;  // chosen already: the chapter's first level opens with no form or hint box over it
      u.mTutorial = 0;
      u.mStoryDone = done ? 1 : 0;
      u.mStoryDoneCount = done ? 2 : 0;
    });
    CTimeline t;
    const int menu = MenuOpen(s, t);
    ASSERT_GT(menu, 0);
    t.At(menu, std::string("click ") + kMainPlay);
    t.At(menu + kFormOpen, std::string("click ") + kPlayMain);
    const int guide = menu + kFormOpen + 200;
    t.At(guide, "key g");
    t.At(guide + 5, std::string("click ") + kGuideChapter3);  // page 5, the shed
    t.At(guide + 10, std::string("click ") + kGuideNext);     // 6, the main story's last
    t.At(guide + 15, std::string("click ") + kGuideNext);     // 7 only once the story is done (else disabled)
    t.At(guide + 20, std::string("click ") + kGuideContents);
    t.At(guide + 25, std::string("click ") + kGuideBonus);
    const int close = guide + 30;
    t.At(close, std::string("click ") + kGuideClose);
    s.mScript = t.Script(close + 10);
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    const int open = EventFrame(r, "guide_show", "", guide);
    ASSERT_GT(open, 0) << "the guide did not open";
    EXPECT_TRUE(Draws(r, open + 2, "gp_verh") || r.mTrace[open + 2].find("\"boat\"") != std::string::npos)
        << "the game is drawn under the guide";
    const std::vector<std::string> pages = EventNames(r, "guide_page");
    const std::vector<std::string> expected =
        done ? std::vector<std::string>{"5", "6", "7", "7"} : std::vector<std::string>{"5", "6"};
    EXPECT_EQ(pages, expected);
    // The page's row and the way back lie inside the guide's frame, apart, their captions inside them.
    const int page = EventFrame(r, "guide_page", "6", open);
    ASSERT_GT(page, 0);
    ExpectInsideThePanel(r.mTrace[static_cast<size_t>(page) + 2], "Guide_Back",
                         {"Guide_BtOpenContent", "Guide_BtPrevImg", "Guide_BgSubstratePage", "Guide_BtNextImg",
                          "Guide_BtMenu"},
                         20);
    // Every line of a page starts with the marker, also the empty one after a closing line break.
    EXPECT_GT(FirstFrameWith(r, "- Through the open gate lies the shed.\\n- Search it for every object of the list.\\n- \"",
                             open),
              0);
    // The guide closes into the running game.
    const int shown = FirstFrameWith(r, "\"Guide_Back\"", open);
    int gone = shown;
    while (gone > 0 && gone < static_cast<int>(r.mTrace.size()) && r.mTrace[gone].find("\"Guide_Back\"") != std::string::npos) ++gone;
    EXPECT_GT(gone, close) << "the guide closed before its button was clicked";
    EXPECT_LT(gone, static_cast<int>(r.mTrace.size()) - 1) << "the guide did not close";
    EXPECT_EQ(FirstFrameOfState(r, 10, guide), -1) << "a key of the guide opened the Esc menu";
  }
}

// The rectangle (pixels: left, top, right, bottom) of the first drawn item whose trace entry begins with `key`.
std::vector<double> DrawnRect(const std::string& line, const std::string& key) {
  size_t p = line.find(key);
  if (p == std::string::npos) return {};
  p = line.find("\"rect\":[", p);
  if (p == std::string::npos) return {};
  p += 8;
  std::vector<double> out;
  for (int i = 0; i < 4; ++i) {
    out.push_back(std::stod(line.substr(p)));
    p = line.find_first_of(",]", p) + 1;
  }
  return out;
}

TEST(ExtrasScenario, OnTheNarrowestScreenTheGallerysPanelClearsItsColumnAndHoldsItsControls) {
  SScenario s = WithAnna([](SUserInfo&) {});
  s.mEnv["QIV_DESKTOP"] = "1024x768";
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainExtras);
  s.mScript = t.Script(menu + 60);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  const int gallery = EventFrame(r, "extras_section", "2", menu);
  ASSERT_GT(gallery, 0) << "the gallery did not open";
  const std::string& line = r.mTrace[static_cast<size_t>(gallery) + 20];
  const std::vector<double> panel = DrawnRect(line, "{\"kind\":\"mesh\",\"name\":\"mn_panel_large\"");
  const std::vector<double> column = DrawnRect(line, "{\"kind\":\"mesh\",\"name\":\"ex_column\"");
  ASSERT_EQ(panel.size(), 4u);
  ASSERT_EQ(column.size(), 4u);
  EXPECT_LE(column[2], panel[0]) << "the section column lies over the panel";
  EXPECT_GE(column[0], 0);
  EXPECT_LE(panel[2], 1024);
  for (const char* text : {"1/9", "<", ">", "Set"}) {
    const std::vector<double> box = DrawnRect(line, std::string("{\"text\":\"") + text + "\"");
    ASSERT_EQ(box.size(), 4u) << text;
    EXPECT_TRUE(box[0] >= panel[0] && box[2] <= panel[2] && box[1] >= panel[1] && box[3] <= panel[3])
        << text << " lies outside the panel";
  }
}

TEST(ExtrasScenario, OpenedAgainTheGalleryShowsTheSectionLeftLastAsAPlainButton) {
  // Left on the puzzles, the gallery opens again on the wallpapers: "Puzzles" is its button's caption
  // alone, not that and the active label over it.
  SScenario s = WithAnna([](SUserInfo&) {});
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  t.At(menu, std::string("click ") + kMainExtras);
  t.At(menu + 10, std::string("click ") + kPuzzles);
  t.At(menu + 20, std::string("click ") + kGalleryMenu);
  const int again = menu + 80;
  t.At(again, std::string("click ") + kMainExtras);
  s.mScript = t.Script(again + 30);
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  const int puzzles = EventFrame(r, "extras_section", "7", menu);
  ASSERT_GT(puzzles, 0) << "the puzzles were not chosen";
  const int reopened = EventFrame(r, "extras_section", "2", puzzles);
  ASSERT_GT(reopened, 0) << "the gallery did not open again";
  auto count = [&](int frame, const std::string& text) {
    int n = 0;
    const std::string& line = r.mTrace[static_cast<size_t>(frame)];
    for (size_t at = line.find("{\"text\":\"" + text + "\""); at != std::string::npos;
         at = line.find("{\"text\":\"" + text + "\"", at + 1))
      ++n;
    return n;
  };
  // A chosen section's name is its active label and the gallery's title; its button is hidden.
  EXPECT_EQ(count(puzzles + 2, "Puzzles"), 2);
  EXPECT_EQ(count(reopened + 2, "Wallpapers"), 2);
  EXPECT_EQ(count(reopened + 2, "Puzzles"), 1);
}

TEST(ExtrasScenario, TheFirstCompletionIsAnnouncedOnceWithTheBonusHighlight) {
  SScenario s = WithAnna([](SUserInfo& u) {
    u.mStoryDone = 1;
    u.mStoryDoneCount = 1;
  });
  CTimeline t;
  const int menu = MenuOpen(s, t);
  ASSERT_GT(menu, 0);
  s.mScript = t.Script(menu + 60);
  const SScenarioResult first = RunScenario(s);
  ASSERT_FALSE(first.mTimedOut) << first.mStdErr;
  const int notice = FirstFrameWith(first, "You finished the story!");
  ASSERT_GT(notice, 0);
  EXPECT_NE(first.mTrace[notice].find("The bonus chapter is open!"), std::string::npos) << "the play menu with it";
  EXPECT_EQ(Anna(first).mStoryDoneCount, 2);

  const SScenarioResult second = RunScenario(s);
  ASSERT_FALSE(second.mTimedOut) << second.mStdErr;
  EXPECT_EQ(FirstFrameWith(second, "You finished the story!"), -1);
  EXPECT_EQ(Anna(second).mStoryDoneCount, 2);
}

namespace {
// The middle of a form control's rectangle in a frame of the trace, as a scene point of the headless 1920 x 1080
// screen (the 2D space shows 768 units of height there); false when it is not drawn.
bool ControlCentre(const std::string& frame, const std::string& name, float& x, float& z) {
  const std::string key = "{\"kind\":\"form\",\"name\":\"" + name + "\"";
  const size_t at = frame.find(key);
  if (at == std::string::npos) return false;
  float r[4];
  size_t p = frame.find("\"rect\":[", at) + 8;
  for (float& v : r) {
    v = std::stof(frame.substr(p));
    p = frame.find_first_of(",]", p) + 1;
  }
  const float k = 1080.0f / 768.0f;
  x = ((r[0] + r[2]) / 2 - 960) / k;
  z = (540 - (r[1] + r[3]) / 2) / k;
  return true;
}
}  // namespace

TEST(ExtrasScenario, TheCutSceneOverlayDrawsItsSubtitleSkipButtonAndFadeAndItsSkipEndsTheScene) {
  auto run = [](const std::string& skip, int& started) {
    SScenario s = WithAnna([](SUserInfo&) {});
    CTimeline t;
    const int menu = MenuOpen(s, t);
    EXPECT_GT(menu, 0);
    t.At(menu, std::string("click ") + kMainPlay);
    t.At(menu + kFormOpen, std::string("click ") + kPlayMain);
    started = menu + kFormOpen + 100;  // the intro has begun
    if (!skip.empty()) t.At(started, "click " + skip);
    s.mScript = t.Script(started + 300);
    return RunScenario(s);
  };
  int started = 0;
  const SScenarioResult watched = run("", started);
  ASSERT_FALSE(watched.mTimedOut) << watched.mStdErr;
  const int begin = EventFrame(watched, "rolik_start", "Intro");
  ASSERT_GT(begin, 0);
  ASSERT_LT(begin, started);
  const int subtitle = FirstFrameWith(watched, "\"text\":\"The lake was quiet that autumn.\"", begin);
  ASSERT_GT(subtitle, 0);
  EXPECT_TRUE(Draws(watched, subtitle + 5, "BSkip"));
  // The clip's end fades to black for a second before the scene counts as seen.
  const int stopped = EventFrame(watched, "video_stop", "v_intro", begin);
  const int seen = EventFrame(watched, "rolik_seen", "Intro", begin);
  ASSERT_GT(stopped, 0);
  EXPECT_TRUE(Draws(watched, stopped + 30, "Rolik_zatemnenie"));
  EXPECT_NEAR(seen - stopped, 60, 4);

  float x = 0, z = 0;
  ASSERT_TRUE(ControlCentre(watched.mTrace[subtitle + 5], "BSkip", x, z));
  const SScenarioResult skipped = run(std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(z)), started);
  ASSERT_FALSE(skipped.mTimedOut) << skipped.mStdErr;
  const int cut = EventFrame(skipped, "video_stop", "v_intro");
  ASSERT_GT(cut, 0);
  EXPECT_LE(cut, started + 10) << "the skip button did not end the clip";  // it would end by itself 180 frames later
  EXPECT_NEAR(EventFrame(skipped, "rolik_seen", "Intro") - cut, 60, 4);
}
