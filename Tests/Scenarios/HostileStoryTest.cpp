// The story, the profiles and the save folder against hostile data and machines, through the real program: a
// chapter that cannot start or a saved place that is gone never ends the story or loses the progress, an include
// fan-out loads at once with a short log, a scene's huge count is cut, a save that fails is told to the player
// once, profile volumes come back in range, and the temporaries a kill left are removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include "Profiles/ProfileStream.h"
#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = QIV_GAME_DIR;
const std::string kCorpus = (fs::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();

std::string GameText(const std::string& path) { return ReadFileText((kGame / path).string()); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A new data home holding a copy of another's save folder.
std::string CopyOfHome(const std::string& home, const std::string& tag) {
  const std::string copy = MakeTempFolder(tag);
  fs::copy(home, copy, fs::copy_options::recursive);
  return copy;
}

std::string ContinueFor(int frames) {
  road::CScript s;
  road::Continue(s);
  s.Wait(frames).Close();
  return s.Text();
}

// A player of the demo saved in the lake, in the middle of the first chapter: its data home, made once.
const std::string& SavedInTheLake() {
  static const std::string home = [] {
    const std::string h = MakeTempFolder("lake_saved");
    road::CScript s;
    road::NewGame(s);
    s.Wait(30).Close();
    (void)road::Play(h, s.Text());
    return h;
  }();
  return home;
}

std::string ProfileBytes(const std::string& home) {
  return ReadFileText(home + "/BrenvikEntertainment/Users/" + road::kPlayer + ".dat");
}

// The player's progress in a profile file, as bytes of the profile format: everything but the part of the story
// chosen in the play menu, which a Continue sets.
std::string Progress(const std::string& file) {
  SUserInfo user;
  std::vector<uint8_t> bytes(file.begin(), file.end());
  CProfileReader in(bytes);
  if (!CUserList::ReadUser(user, in)) return "unreadable";
  user.mGamePart = 0;
  CProfileWriter out;
  (void)CUserList::WriteUser(user, out);
  return std::string(out.GetBytes().begin(), out.GetBytes().end());
}

// The UTF-16 text field of `bytes` units at `offset` of a profile file, set to `text`.
void PutText(std::string& file, size_t offset, size_t bytes, const std::string& text) {
  for (size_t i = 0; i < bytes; ++i) file[offset + i] = 0;
  for (size_t i = 0; i < text.size(); ++i) file[offset + 2 * i] = text[i];
}

}  // namespace

// A chapter that cannot start (its episode unknown, nameless, unlisted, or its step without its kind) is logged
// and passed over; the story's end behind it is not reached, and the profile keeps the player's progress.
TEST(HostileStory, AChapterThatCannotStartNeitherEndsTheStoryNorLosesTheProgress) {
  const std::string saved = ProfileBytes(SavedInTheLake());
  ASSERT_FALSE(saved.empty());
  const std::string steps = GameText("Data/Logic/Steps.xml");
  const std::string chapter = GameText("DataLoc/Episodes/Chapter1.xml");
  const std::string logic = GameText("Data/Logic/logic.xml");
  const std::string resume = R"(<Level NameStep="Step_003" Name="chapter one" NameState="CalculateEpisod" Value="Chapter1"/>)";
  const struct {
    const char* tag;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"unknown_episode",
       {{"Data/Logic/Steps.xml", Replaced(steps, resume, Replaced(resume, "Value=\"Chapter1\"", "Value=\"Nope\""))}}},
      {"nameless_episode", {{"DataLoc/Episodes/Chapter1.xml", Replaced(chapter, "<Episode Name=\"Chapter1\">", "<Episode>")}}},
      {"unlisted_episode", {{"Data/Logic/logic.xml", Replaced(logic, "<Episode XML=\"Chapter1.xml\"/>", "")}}},
      {"step_without_kind",
       {{"Data/Logic/Steps.xml", Replaced(steps, resume, Replaced(resume, "NameState=\"CalculateEpisod\" ", ""))}}},
  };
  for (const auto& c : cases) {
    const std::string home = CopyOfHome(SavedInTheLake(), c.tag);
    const SScenarioResult r = road::Play(home, ContinueFor(300), GameCopyWith(c.tag, c.files));
    EXPECT_EQ(r.mExitCode, 0) << c.tag << r.mStdErr;
    const std::vector<road::SEvent> events = road::Events(r);
    EXPECT_EQ(road::First(events, "story_end"), nullptr) << c.tag;
    EXPECT_NE(road::First(events, "story_end_refused", "Step_003"), nullptr) << c.tag;
    EXPECT_TRUE(r.LogHas("Step Step_003 could not start; the story does not end and the progress is kept")) << c.tag;
    EXPECT_NE(road::First(events, "game_state", "0"), nullptr) << c.tag << ": back in the main menu";
    EXPECT_TRUE(Progress(ProfileBytes(home)) == Progress(saved)) << c.tag << ": the progress on disk changed";
  }
  // The same player with the story mended plays on in the lake.
  const SScenarioResult mended = road::Play(CopyOfHome(SavedInTheLake(), "mended"), ContinueFor(300));
  EXPECT_EQ(road::Names(road::Events(mended), "story_step"), std::vector<std::string>{"Step_003"});
  EXPECT_EQ(road::Profile(mended, L"Player").mEpisodeState.mBackName, L"Back_Lake.xml");
}

// The saved place is gone, as after an update that renamed it: a saved scene (bytes 920-1019 of the profile)
// goes on at the chapter's first scene, a saved step at the step that resumes the saved chapter; the progress
// stays and the story goes on, never at its end.
TEST(HostileStory, ASavedPlaceThatIsGoneGoesOnInTheChapter) {
  // The scene: the profile's saved scene renamed.
  const std::string sceneHome = CopyOfHome(SavedInTheLake(), "scene_gone");
  std::string bytes = ProfileBytes(sceneHome);
  ASSERT_GT(bytes.size(), 1020u);
  PutText(bytes, 920, 100, "Back_Gone.xml");
  ASSERT_TRUE(WriteFileText(sceneHome + "/BrenvikEntertainment/Users/Player.dat", bytes));
  const SScenarioResult scene = road::Play(sceneHome, ContinueFor(300));
  EXPECT_EQ(scene.mExitCode, 0) << scene.mStdErr;
  EXPECT_TRUE(scene.LogHas("Saved scene Back_Gone.xml is not in episode Chapter1; it goes on in Back_1.xml")) << scene.mLog;
  std::vector<road::SEvent> events = road::Events(scene);
  EXPECT_EQ(road::First(events, "story_end"), nullptr);
  EXPECT_NE(road::First(events, "episod_mode", "back"), nullptr);
  SUserInfo user = road::Profile(scene, L"Player");
  EXPECT_EQ(user.mStoryDone, 0);
  EXPECT_EQ(user.mStepName, L"Step_003");
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_1.xml");
  EXPECT_EQ(user.mEpisodeState.GetSadanieState(L"find", L"lantern"), 1);  // the chapter's tasks kept
  EXPECT_FALSE(user.mBackSaveInfos.empty());

  // The step: Step_003 renamed in the story.
  const std::string steps = GameText("Data/Logic/Steps.xml");
  const std::string game = GameCopyWith("step_gone", {{"Data/Logic/Steps.xml", Replaced(steps, "\"Step_003\"", "\"Step_003_new\"")}});
  const SScenarioResult step = road::Play(CopyOfHome(SavedInTheLake(), "step_gone"), ContinueFor(300), game);
  EXPECT_EQ(step.mExitCode, 0) << step.mStdErr;
  EXPECT_TRUE(step.LogHas("Episode Chapter1 goes on at step Step_003_new")) << step.mLog;
  events = road::Events(step);
  EXPECT_EQ(road::Names(events, "story_step"), std::vector<std::string>{"Step_003_new"});
  user = road::Profile(step, L"Player");
  EXPECT_EQ(user.mStepName, L"Step_003_new");
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Lake.xml");
  EXPECT_FALSE(user.mBackSaveInfos.empty());
}

// Nine episode files, each including the next forty times, once meant 40^8 reads and gigabytes of log: each
// file is read once, and a repeated log line is one line with its count.
// One story action repeated a hundred thousand times: each repeat queues a mode in the shed, and leaving or
// saving there ends them all at once. They end in a loop at the cost of one each: a nested call per mode
// overflowed the stack (in the sanitizer build from 2,000 of them), and taking each from the front of the
// queue froze the game for seconds. The road plays through the shed and its letter and ends by its close.
TEST(HostileStory, AStoryActionRepeatedAHundredThousandTimesLetsTheRoadPlayOn) {
  const std::string line = "        <Run Type=\"Action\" par1=\"shed_resume\"/>\n";
  std::string repeated;
  for (int i = 0; i < 100000; ++i) repeated += line;
  const std::string chapter = Replaced(GameText("DataLoc/Episodes/Chapter1.xml"), line, repeated);
  const SScenarioResult r = road::Play(MakeTempFolder("repeated_home"), road::WholeRoadScript(),
                                       GameCopyWith("repeated", {{"DataLoc/Episodes/Chapter1.xml", chapter}}));
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::vector<road::SEvent> events = road::Events(r);
  EXPECT_NE(road::First(events, "rolik_seen", "Letter"), nullptr) << "the road did not get through the shed";
  EXPECT_NE(road::First(events, "game_state", "9"), nullptr) << "it did not quit by its script";
}

TEST(HostileStory, AnIncludeFanOutLoadsAtOnceWithAShortLog) {
  std::map<std::string, std::string> files;
  std::string fan;
  for (int k = 0; k < 40; ++k) fan += "<Level File=\"F1.xml\"/>";
  files["DataLoc/Episodes/Chapter1_Sounds.xml"] =
      Replaced(GameText("DataLoc/Episodes/Chapter1_Sounds.xml"), "</Sounds>", fan + "</Sounds>");
  for (int i = 1; i <= 8; ++i) {
    std::string text = "<Part>";
    for (int k = 0; k < 40 && i < 8; ++k) text += "<Level File=\"F" + std::to_string(i + 1) + ".xml\"/>";
    files["DataLoc/Episodes/F" + std::to_string(i) + ".xml"] = text + "</Part>";
  }
  const SScenarioResult r = road::Play(MakeTempFolder("fan"), "wait 600\nclose\n", GameCopyWith("fan", files));
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;
  EXPECT_TRUE(r.LogHas("Episode file F2.xml is included again; it is read once")) << r.mLog;
  EXPECT_TRUE(r.LogHas("The entry above was repeated 39 more times.")) << r.mLog;
  EXPECT_LT(r.mLog.size(), 200000u);
}

// A scene's leaf count of 2^31-1 is cut to what a scene can show (logged), and the lake plays.
TEST(HostileStory, AHugeCountInASceneIsCutBeforeItAllocates) {
  const std::string game = GameCopyWith(
      "listopad", {{"Data/Level/Back_Lake_anim.xml",
                    Replaced(GameText("Data/Level/Back_Lake_anim.xml"), "Num=\"12\"", "Num=\"2147483647\"")}});
  road::CScript s;
  road::NewGame(s);
  s.Wait(60).Close();
  const SScenarioResult r = road::Play(MakeTempFolder("listopad"), s.Text(), game);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("ROListopad: 2147483647 leaves asked for, 2000 kept")) << r.mLog;
  EXPECT_EQ(road::Profile(r, L"Player").mEpisodeState.mBackName, L"Back_Lake.xml");
}

// Profile volumes that are no number or out of range (NaN, -5, 1e30) come back within 0..1: the options menu
// shows them and game.ini keeps them valid.
TEST(HostileStory, ProfileVolumesOutOfRangeComeBackInRange) {
  std::string profile = ReadFileText(kCorpus + "/profile/full.dat");  // the player "Anna"
  ASSERT_GT(profile.size(), 744u);
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e30f};  // sound, effect, music
  for (int i = 0; i < 3; ++i) {
    const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
    for (int b = 0; b < 4; ++b) profile[732 + 4 * i + b] = static_cast<char>(bits >> (8 * b));
  }
  SScenario s;
  s.mDataHome = MakeTempFolder("volumes");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  fs::create_directories(save + "/Users");
  ASSERT_TRUE(WriteFileText(save + "/Users/Anna.dat", profile));
  road::CScript script;
  road::Menu(script);
  road::ChoosePlayer(script, 0);  // the player's volumes become the game's
  script.Click(road::FormControl("Data/Interface/MainMenu.xml", "B_options", road::kMainMenuRest)).Wait(road::kFormOpen);
  script.Click(road::FormControl("Data/Interface/OptionsMenu.xml", "BCancel", road::kFormRest)).Wait(road::kFormClosed);
  script.Close();
  s.mScript = script.Text();
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string ini = ReadFileText(save + "/game.ini");
  for (const char* line : {"SoundVolume = 1.000000", "EffectVolume = 0.000000", "MusikVolume = 1.000000"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  EXPECT_EQ(ini.find("nan"), std::string::npos) << ini;
}

// The temporaries of whole-file writes that a kill left beside game.ini and progressInfo go at the next start;
// names that only look alike stay.
TEST(HostileStory, TheTemporariesAKillLeftAreRemovedAtTheNextStart) {
  SScenario s;
  s.mDataHome = MakeTempFolder("temporaries");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  fs::create_directories(save);
  const std::vector<std::string> left = {"game.ini.tmp-Ab3dE9", "progressInfo.tmp-x1y2z3"};
  const std::vector<std::string> kept = {"game.ini.tmp-toolong", "notes.tmp-abcdef", "game.ini.tmp"};
  for (const std::string& name : left) ASSERT_TRUE(WriteFileText(save + "/" + name, "half a write"));
  for (const std::string& name : kept) ASSERT_TRUE(WriteFileText(save + "/" + name, "not ours"));
  s.mScript = "wait 600\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  for (const std::string& name : left) {
    EXPECT_FALSE(fs::exists(save + "/" + name)) << name;
    EXPECT_TRUE(r.LogHas("Removed the unfinished write " + name + ".")) << r.mLog;
  }
  for (const std::string& name : kept) EXPECT_EQ(ReadFileText(save + "/" + name), "not ours") << name;
}

namespace {
// The run of a new player whose saves fail from their first write: the name entry, the notice closed by its OK,
// the opening cut-scene and the tutorial, which write the profile again.
std::string NewGameClosingTheNotice() {
  road::CScript s;
  road::FirstStart(s);
  s.Wait(90).Mark("notice").Click(road::FormControl("Data/Interface/GameMessageWindow.xml", "GameMsgWnd_BClose", road::kFormRest));
  s.Wait(60);
  road::Intro(s);
  road::Tutorial(s);
  s.Wait(60).Close();
  return s.Text();
}
}  // namespace

// A save that fails reaches the player: once, in the game's message window, whatever fails after; the log (or
// standard error, when the log cannot be written either) says why, and the game plays on.
TEST(HostileStory, ASaveThatFailsIsToldToThePlayerOnce) {
  const bool canMount = std::system("unshare -rm true > /dev/null 2>&1") == 0;
  const struct {
    const char* tag;
    void (*prepare)(const std::string& save);
    const char* why;  // in the log or on standard error
    bool fullDisk;
  } cases[] = {
      {"users_link",
       [](const std::string& save) {
         fs::create_directories(save + "/../elsewhere");
         fs::create_directory_symlink(save + "/../elsewhere", save + "/Users");
       },
       "is a symbolic link; no profile is read or written through it.", false},
      {"save_folder_is_a_file",
       [](const std::string& save) {
         fs::remove(save);
         WriteFileText(save, "not a folder");
       },
       "Cannot create the profile folder", false},
      // A folder without write permission stops only an account other than root.
      {"unwritable_save_folder",
       [](const std::string& save) { fs::permissions(save, fs::perms::owner_read | fs::perms::owner_exec); },
       "Cannot create the profile folder", false},
      // A small file system under the profiles, where the machine lets a test mount one: the new player's
      // first write fits in its one page, the ones after do not.
      {"full_disk", [](const std::string& save) { fs::create_directories(save + "/Users"); },
       "/Users/Player.dat: No space left on device", true},
  };
  for (const auto& c : cases) {
    if (c.fullDisk && !canMount) {
      std::printf("%s skipped: no mount namespace for a small file system\n", c.tag);
      continue;
    }
    if (std::string(c.tag) == "unwritable_save_folder" && ::geteuid() == 0) {
      std::printf("%s skipped: root writes where permissions say no\n", c.tag);
      continue;
    }
    SScenario s;
    s.mTrace = true;
    s.mDataHome = MakeTempFolder(c.tag);
    const std::string save = s.mDataHome + "/BrenvikEntertainment";
    fs::create_directories(save);
    c.prepare(save);
    const std::string after = MakeTempFolder(std::string(c.tag) + "_after");
    if (c.fullDisk) {
      fs::create_directories(after + "/Users");
      s.mWrapper = {"unshare", "-rm", "sh", "-c",
                    "mount -t tmpfs -o size=4k none '" + save + "/Users' || exit 97; \"$@\"; rc=$?; cp -a '" +
                        save + "/Users'/. '" + after + "/Users'/; exit $rc",
                    "sh"};
    }
    s.mScript = NewGameClosingTheNotice();
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << c.tag << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << c.tag << r.mStdErr;
    const std::vector<road::SEvent> events = road::Events(r);
    EXPECT_EQ(road::Names(events, "notice"), std::vector<std::string>{"save_failed"}) << c.tag;
    EXPECT_TRUE(r.mLog.find(c.why) != std::string::npos || r.mStdErr.find(c.why) != std::string::npos)
        << c.tag << "\n" << r.mStdErr << r.mLog;
    // Closed by its OK, the game goes on: the cut-scene, the chapter.
    const std::vector<std::string> steps = road::Names(events, "story_step");
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Step_003"), steps.end()) << c.tag;
    if (c.fullDisk) {
      // What the full disk holds is the new player's first file, whole.
      SScenarioResult kept;
      kept.mSaveFolder = after;
      EXPECT_EQ(road::Profile(kept, L"Player").mName, L"Player");
    }
  }
}

// Under a file-size limit (ulimit -f) the log and the saves reach it at once: the game neither dies of the
// signal the limit sends nor stops. The log stops growing, said once on standard error; the profile that cannot
// be written is told to the player as on a full disk; the game plays on and ends with its own exit code. The
// trace goes out through a pipe, to which the limit does not apply.
TEST(HostileStory, AFileSizeLimitStopsTheLogButNotTheGame) {
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("fsize");
  s.mWrapper = {"bash", "-c",
                "set -o pipefail; trace=$QIV_TRACE; "
                "(ulimit -f 1 && QIV_TRACE=/dev/fd/3 exec \"$@\" 3>&1 >&2) | cat > \"$trace\"",
                "bash"};
  s.mScript = NewGameClosingTheNotice();
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string stopped = "/log.html cannot be written (File too large); it stops here";
  const size_t at = r.mStdErr.find(stopped);
  EXPECT_NE(at, std::string::npos) << r.mStdErr;
  EXPECT_EQ(r.mStdErr.find(stopped, at + 1), std::string::npos) << "said more than once:\n" << r.mStdErr;
  EXPECT_LE(fs::file_size(r.mSaveFolder + "/log.html"), 1024u);
  const std::vector<road::SEvent> events = road::Events(r);
  EXPECT_EQ(road::Names(events, "notice"), std::vector<std::string>{"save_failed"});
  const std::vector<std::string> steps = road::Names(events, "story_step");
  EXPECT_NE(std::find(steps.begin(), steps.end(), "Step_003"), steps.end()) << "the tutorial was not reached";
}

// A quit writes the profiles that changed and no other: of three players, only the one who played. (Every quit
// rewrote every profile: a thousand cost two thousand syncs, five thousand froze the quit for 20 s.)
TEST(HostileStory, AQuitWritesOnlyTheProfilesThatChanged) {
  SScenario s;
  s.mDataHome = MakeTempFolder("quit_writes");
  s.mTestKeys = true;
  s.mScript = "wait 400\nkey 1\nwait 5\nkey 2\nwait 5\nkey 3\nwait 5\nclose\n";
  const SScenarioResult made = RunScenario(s);
  ASSERT_EQ(made.mExitCode, 0) << made.mStdErr;
  auto inode = [&](int player) {
    struct stat st {};
    const std::string file = made.mSaveFolder + "/Users/Player " + std::to_string(player) + ".dat";
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_ino;  // a write puts a new file in place
  };
  const ino_t before[] = {inode(1), inode(2), inode(3)};
  // Player 3, the current one, gives way to Player 1, who starts the story; the window closes.
  s.mScript = "wait 400\nkey 1\nwait 5\nkey P\nwait 120\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_NE(inode(1), before[0]) << "the player who played was not saved";
  EXPECT_EQ(inode(2), before[1]);
  EXPECT_EQ(inode(3), before[2]);
}
