// Where the game keeps a player's progress on a machine that makes it hard, as the player sees it: an account
// without a home to write in and another account's entry at the temporary folder's fixed name, every fixed
// name taken, a players' folder that is a link, and a name the entry refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "WindowShots.h"

namespace fs = std::filesystem;

namespace {

// The temporary folder's fixed name for this account, in `temp`.
std::string OwnName(const std::string& temp) { return temp + "/BrenvikEntertainment-" + std::to_string(::getuid()); }

// Another account's file at `path` (as the superuser a file of another owner, else a file this one cannot
// take for a folder).
void OtherAccountsFile(const std::string& path) {
  ASSERT_TRUE(WriteFileText(path, "another account's file\n"));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
}

// A run of an account without a home to write in: HOME is /nonexistent, no XDG_DATA_HOME, the temporary
// folder `temp`. `dataHome` is where the runner looks for the run's logs.
SScenario Homeless(const std::string& temp, const std::string& dataHome, const std::string& script) {
  SScenario s;
  s.mDataHome = dataHome;
  s.mEnv = {{"TMPDIR", temp}, {"HOME", "/nonexistent"}, {"XDG_DATA_HOME", ""}};
  s.mScript = script;
  return s;
}

// The start screen and the menu's whole intro (no player yet): the main menu of a first start.
void FirstMenu(road::CScript& s) {
  s.Wait(road::kLoaded).Wait(road::kStartClick).Click({0, 0}).Wait(road::kMenuIntro).Mark("menu");
}

const road::SPoint kNameOk = road::FormControl("Data/Interface/UserNameMenu.xml", "BOk", road::kFormRest);
const road::SPoint kMessageOk =
    road::FormControl("Data/Interface/GameMessageWindow.xml", "GameMsgWnd_BClose", road::kFormRest);

// From the open name entry: the name typed over what is there and taken; the notice that it cannot be saved
// closed; the player list opened ("list").
void NamedAndListed(road::CScript& s, const std::string& name) {
  for (int i = 0; i < 8; ++i) s.Key("backspace").Wait(1);
  s.Command("text " + name).Wait(2).Click(kNameOk).Wait(road::kFormClosed + 60).Mark("not_saved");
  s.Click(kMessageOk).Wait(road::kFormClosed + 10);
  s.Click(road::Places().mMainChange).Wait(road::kFormOpen).Mark("list");
}
// The beginnings of the notices' texts, before their first line breaks.
const std::string kProgressLost = "No folder of your own could be had";
const std::string kRefused = "A name cannot hold";
const std::string kFolderRefused = "The players' folder";
const std::string kBlank = "A name needs a letter";

}  // namespace

// The fixed name is another account's file: the game passes over it and saves in the next fixed name, so the
// second start finds the player the first one made (its menu names the player, no name is asked), and no
// third folder appears. Nothing tells the player of a loss, as nothing is lost.
TEST(SaveFolderScenario, WithoutAHomeTheSecondStartFindsTheFirstOnesPlayerPastAnotherAccountsEntry) {
  const std::string temp = MakeTempFolder("tmp_taken");
  const std::string own = OwnName(temp);
  OtherAccountsFile(own);
  SScenario made = Homeless(temp, own + "-1", "wait 400\nkey 1\nwait 5\nclose\n");
  made.mTestKeys = true;
  const SScenarioResult first = RunScenario(made);
  ASSERT_EQ(first.mExitCode, 0) << first.mStdErr;
  EXPECT_TRUE(fs::exists(own + "-1/BrenvikEntertainment/Users/Player 1.dat")) << first.mStdErr;
  // The terminal names the log where it is, in the folder taken.
  EXPECT_NE(first.mStdErr.find("started; its log: " + own + "-1/BrenvikEntertainment/log.html\n"), std::string::npos)
      << first.mStdErr;

  road::CScript script;
  road::Menu(script);
  script.Wait(60).Mark("settled").Close();
  SScenario again = Homeless(temp, own + "-1", script.Text());
  again.mTrace = true;
  const SScenarioResult second = RunScenario(again);
  ASSERT_EQ(second.mExitCode, 0) << second.mStdErr;
  EXPECT_TRUE(road::Wrote(second, script.MarkOf("settled"), "Player 1")) << "the menu names the first one's player";
  EXPECT_TRUE(second.LogHas("Start game [OK].")) << second.mLog;
  const std::vector<road::SEvent> events = road::Events(second);
  EXPECT_EQ(road::First(events, "notice", "save_this_run"), nullptr);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(temp)) entries += entry.path().filename().string()[0] == 'B';
  EXPECT_EQ(entries, 2u) << "the other account's file and one folder of ours";
  EXPECT_EQ(ReadFileText(own), "another account's file\n");
}

// Others hold every fixed name: this run's saves go to a folder no later start finds, and the main menu says
// so at once, before the player puts any time into the game.
TEST(SaveFolderScenario, WhenOthersHoldEveryFixedNameThePlayerIsToldTheProgressIsNotKept) {
  const std::string temp = MakeTempFolder("tmp_all_taken");
  const std::string own = OwnName(temp);
  for (int i = 0; i < 16; ++i) OtherAccountsFile(i == 0 ? own : own + "-" + std::to_string(i));
  road::CScript script;
  FirstMenu(script);
  script.Wait(60).Mark("notice").Close();
  SScenario s = Homeless(temp, temp, script.Text());
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_NE(r.mStdErr.find("which no later start finds"), std::string::npos) << r.mStdErr;
  const std::vector<road::SEvent> events = road::Events(r);
  EXPECT_NE(road::First(events, "notice", "save_this_run"), nullptr);
  EXPECT_TRUE(road::WroteStarting(r, script.MarkOf("notice"), kProgressLost));
}

// A name with a character no file name takes is refused on the screen, the entry staying open with it until
// the name is changed; a players' folder that is a symbolic link is refused, and the player list says so
// rather than look as if the game had never been played.
TEST(SaveFolderScenario, TheEntrySaysWhyANameIsRefusedAndTheListThatItsFolderIsRefused) {
  const std::string home = MakeTempFolder("users_link");
  const std::string elsewhere = MakeTempFolder("users_elsewhere");
  fs::create_directories(home + "/BrenvikEntertainment");
  fs::create_directory_symlink(elsewhere, home + "/BrenvikEntertainment/Users");
  road::CScript script;
  FirstMenu(script);
  // No player yet: the name entry opens at once.
  script.Click(road::Places().mMainChange).Wait(road::kFormOpen).Mark("entry");
  for (const char* name : {"A/B", "A\\B", "A<B"}) {
    for (int i = 0; i < 8; ++i) script.Key("backspace").Wait(1);
    script.Command(std::string("text ") + name).Wait(2).Click(kNameOk).Wait(5).Mark(name);
  }
  script.Key("backspace").Wait(5).Mark("changed");
  NamedAndListed(script, "Ann");
  script.Close();
  SScenario s;
  s.mDataHome = home;
  s.mScript = script.Text();
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_FALSE(road::WroteStarting(r, script.MarkOf("entry"), kRefused)) << "nothing refused yet";
  for (const char* name : {"A/B", "A\\B", "A<B"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(road::WroteStarting(r, script.MarkOf(name), kRefused));
    EXPECT_TRUE(road::Wrote(r, script.MarkOf(name), "Enter your name")) << "the entry stays open";
  }
  EXPECT_FALSE(road::WroteStarting(r, script.MarkOf("changed"), kRefused)) << "a changed name hides the reason";
  EXPECT_TRUE(road::Wrote(r, script.MarkOf("list"), "Ann"));
  EXPECT_TRUE(road::WroteStarting(r, script.MarkOf("list"), kFolderRefused));
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing is written through the link";
}

// A name of blanks alone (spaces and zero-width spaces, or zero-width spaces only) is no name: OK takes none
// of them, and the entry says why rather than nothing. A players' folder that is a link is said at the entry,
// where a first start begins, not only at the first save that fails.
TEST(SaveFolderScenario, TheEntrySaysWhyABlankNameIsNoneAndThatThePlayersFolderIsRefused) {
  const std::string home = MakeTempFolder("users_link_blank");
  const std::string elsewhere = MakeTempFolder("users_elsewhere_blank");
  fs::create_directories(home + "/BrenvikEntertainment");
  fs::create_directory_symlink(elsewhere, home + "/BrenvikEntertainment/Users");
  const std::vector<std::string> blanks = {"\u200b   \u200b", "\u200b\u200b"};
  road::CScript script;
  FirstMenu(script);
  script.Click(road::Places().mMainChange).Wait(road::kFormOpen).Mark("entry");
  for (const std::string& name : blanks) {
    for (int i = 0; i < 8; ++i) script.Key("backspace").Wait(1);
    script.Command("text " + name).Wait(2).Click(kNameOk).Wait(5).Mark(name);
  }
  script.Command("text A").Wait(5).Mark("named");
  script.Close();
  SScenario s;
  s.mDataHome = home;
  s.mScript = script.Text();
  s.mTrace = true;
  const SScenarioResult r = RunScenario(s);
  ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(road::WroteStarting(r, script.MarkOf("entry"), kFolderRefused)) << "said at the entry";
  EXPECT_FALSE(road::WroteStarting(r, script.MarkOf("entry"), kBlank)) << "the offered name is one";
  for (const std::string& name : blanks) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(road::WroteStarting(r, script.MarkOf(name), kBlank));
    EXPECT_TRUE(road::Wrote(r, script.MarkOf(name), "Enter your name")) << "the entry stays open";
  }
  EXPECT_FALSE(road::WroteStarting(r, script.MarkOf("named"), kBlank)) << "a name that shows hides the reason";
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The same notices in the real window, looked at: the progress notice over the main menu, the refused
// folder in the player list and the refused name under its entry, each inside its panel and readable.
TEST(SaveFolderRealWindow, TheNoticesOfProgressNotKeptRefusedFolderAndRefusedNameAreReadable) {
  const std::string shots = shots::ShotFolder("save_folder");
  const std::string lost = shots + "/progress_not_kept.png", list = shots + "/folder_refused.png",
                    name = shots + "/name_refused.png";
  // Two runs: every fixed name taken for the first; a home whose players' folder is a link for the second.
  const std::string temp = MakeTempFolder("tmp_window");
  const std::string own = OwnName(temp);
  for (int i = 0; i < 16; ++i) OtherAccountsFile(i == 0 ? own : own + "-" + std::to_string(i));
  road::CScript a;
  FirstMenu(a);
  a.Wait(60).Mark("notice").Command("screenshot " + lost).Wait(2).Close();
  SScenario lostRun = RealWindowScenario(a.Text(), temp);
  lostRun.mEnv.insert({{"TMPDIR", temp}, {"HOME", "/nonexistent"}, {"XDG_DATA_HOME", ""}});
  lostRun.mTrace = true;
  const SScenarioResult r1 = RunScenario(lostRun);
  ASSERT_FALSE(r1.mTimedOut) << r1.mStdErr;
  EXPECT_EQ(r1.mExitCode, 0) << r1.mStdErr;
  SScreenshot shot;
  EXPECT_TRUE(shot.Load(lost)) << "no screenshot " << lost;
  EXPECT_TRUE(road::WroteStarting(r1, a.MarkOf("notice"), kProgressLost));

  const std::string home = MakeTempFolder("users_link_window");
  const std::string elsewhere = MakeTempFolder("users_elsewhere_window");
  fs::create_directories(home + "/BrenvikEntertainment");
  fs::create_directory_symlink(elsewhere, home + "/BrenvikEntertainment/Users");
  road::CScript b;
  FirstMenu(b);
  b.Click(road::Places().mMainChange).Wait(road::kFormOpen);
  for (int i = 0; i < 8; ++i) b.Key("backspace").Wait(1);
  b.Command("text A/B").Wait(2).Click(kNameOk).Wait(5).Mark("refused").Command("screenshot " + name).Wait(1);
  NamedAndListed(b, "Ann");
  b.Command("screenshot " + list).Wait(2).Close();
  SScenario window = RealWindowScenario(b.Text(), home);
  window.mTrace = true;
  const SScenarioResult r2 = RunScenario(window);
  ASSERT_FALSE(r2.mTimedOut) << r2.mStdErr;
  EXPECT_EQ(r2.mExitCode, 0) << r2.mStdErr;
  EXPECT_TRUE(shot.Load(list)) << "no screenshot " << list;
  EXPECT_TRUE(shot.Load(name)) << "no screenshot " << name;
  EXPECT_TRUE(road::WroteStarting(r2, b.MarkOf("list"), kFolderRefused));
  EXPECT_TRUE(road::WroteStarting(r2, b.MarkOf("refused"), kRefused));
}
