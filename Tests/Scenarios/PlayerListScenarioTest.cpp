// The player list of the real program against save folders as copies and restores leave them: players whose
// names are alike but for letter case (also from one start to the next), more players than the list shows at
// once, thousands of damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <fmt/format.h>

#include "Profiles/ProfileStream.h"
#include "Profiles/UserList.h"
#include "RoadScript.h"
#include "RoadTrace.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace fs = std::filesystem;

namespace {

std::string IniValue(const std::string& ini, const std::string& key) {
  const std::regex line("(^|\\n)" + key + " *= *([^\\r\\n]*)");
  std::smatch m;
  return std::regex_search(ini, m, line) ? m[2].str() : std::string("<none>");
}

// A profile file of that player name and sound volume, written as the game writes it, under `file`. Its display
// is the headless desktop's full screen, so that choosing the player changes no display mode.
void WriteProfile(const std::string& users, const std::string& file, const std::wstring& name, float volume) {
  SUserInfo user;
  user.mName = name;
  user.mSoundVolume = volume;
  user.mVideoFullScreen = 1;
  user.mVideoWidth = 1920;
  user.mVideoHeight = 1080;
  CProfileWriter out;
  (void)CUserList::WriteUser(user, out);
  ASSERT_TRUE(WriteFileText(users + "/" + file, std::string(out.GetBytes().begin(), out.GetBytes().end())));
}

const road::SPoint kListDelete = road::FormControl("Data/Interface/UserMenu.xml", "BDelete", road::kFormRest);
const road::SPoint kDeleteOk = road::FormControl("Data/Interface/UserDeleteMenu.xml", "BOk", road::kFormRest);

road::SPoint Row(int row) { return road::ListRow("Data/Interface/UserMenu.xml", "ListName", row, road::kFormRest); }

}  // namespace

// Two files of the player "Player" and one of "PLAYER" (the list shows them in the order of their file names):
// the second row chosen is that profile (its volume becomes the game's), and the third deleted after its
// confirmation removes that file alone.
TEST(PlayerListScenario, EachRowOfPlayersAlikeButForCaseIsItsOwnProfile) {
  SScenario s;
  s.mDataHome = MakeTempFolder("alike");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  const std::string users = save + "/Users";
  fs::create_directories(users);
  WriteProfile(users, "PLAYER.dat", L"PLAYER", 0.25f);
  WriteProfile(users, "Player (copy).dat", L"Player", 0.5f);
  WriteProfile(users, "Player.dat", L"Player", 0.75f);
  const road::SPlaces& p = road::Places();
  road::CScript script;
  road::Menu(script);
  road::ChoosePlayer(script, 1);
  script.Click(p.mMainChange).Wait(road::kFormOpen).Click(Row(2)).Wait(5).Click(kListDelete);
  script.Wait(road::kFormClosed + road::kFormOpen).Click(kDeleteOk).Wait(road::kFormClosed + road::kFormOpen);
  script.Click(p.mListCancel).Wait(road::kFormClosed + 10).Close();
  s.mScript = script.Text();
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_EQ(IniValue(ReadFileText(save + "/game.ini"), "SoundVolume"), "0.500000") << "the second row's volume";
  EXPECT_TRUE(fs::exists(users + "/PLAYER.dat"));
  EXPECT_TRUE(fs::exists(users + "/Player (copy).dat"));
  EXPECT_FALSE(fs::exists(users + "/Player.dat")) << "the third row's file is the one deleted";
}

// The player chosen among names alike but for case is the current one at the next start too (game.ini names
// its file beside its name): reopened there, the list's OK keeps it, and its volume becomes the game's.
TEST(PlayerListScenario, ThePlayerChosenAmongNamesAlikeIsCurrentAtTheNextStart) {
  const std::string home = MakeTempFolder("alike_again");
  const std::string save = home + "/BrenvikEntertainment";
  const std::string users = save + "/Users";
  fs::create_directories(users);
  WriteProfile(users, "PLAYER.dat", L"PLAYER", 0.25f);
  WriteProfile(users, "Player (copy).dat", L"Player", 0.5f);
  WriteProfile(users, "Player.dat", L"Player", 0.75f);
  const road::SPlaces& p = road::Places();
  road::CScript choose;
  road::Menu(choose);
  road::ChoosePlayer(choose, 2);
  choose.Close();
  road::CScript again;
  road::Menu(again);
  again.Click(p.mMainChange).Wait(road::kFormOpen).Click(p.mListOk).Wait(road::kFormClosed + 10).Close();
  for (const std::string& script : {choose.Text(), again.Text()}) {
    SScenario s;
    s.mDataHome = home;
    s.mScript = script;
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    const std::string ini = ReadFileText(save + "/game.ini");
    EXPECT_EQ(IniValue(ini, "PlayerName"), "Player") << ini;
    EXPECT_EQ(IniValue(ini, "SoundVolume"), "0.750000") << ini;
  }
}

// Twelve players and a list of nine rows: a click on its last row scrolls the list on by one, so every player
// can be chosen (and so deleted); the twelfth, reached so, becomes the current one.
TEST(PlayerListScenario, EveryPlayerOfALongListCanBeReached) {
  SScenario s;
  s.mDataHome = MakeTempFolder("long_list");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  const std::string users = save + "/Users";
  fs::create_directories(users);
  for (int i = 1; i <= 12; ++i) {
    const std::string name = fmt::format("P{:02}", i);
    WriteProfile(users, name + ".dat", qivcore::FromUtf8(name), static_cast<float>(i) / 16);
  }
  const road::SPlaces& p = road::Places();
  road::CScript script;
  road::Menu(script);
  script.Click(p.mMainChange).Wait(road::kFormOpen);
  for (int i = 0; i < 4; ++i) script.Click(Row(8)).Wait(5);
  script.Click(p.mListOk).Wait(road::kFormClosed + 10).Close();
  s.mScript = script.Text();
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string ini = ReadFileText(save + "/game.ini");
  EXPECT_EQ(IniValue(ini, "PlayerName"), "P12") << ini;
  EXPECT_EQ(IniValue(ini, "SoundVolume"), "0.750000") << ini;
}

// Thousands of damaged profile files (a restore gone wrong) give one notice, which says how many were set
// aside; one OK closes it. Every file is kept aside.
TEST(PlayerListScenario, ManyDamagedProfilesGiveOneNoticeThatCountsThem) {
  constexpr int kFiles = 5001;
  SScenario s;
  s.mTrace = true;
  s.mDataHome = MakeTempFolder("many_damaged");
  const std::string users = s.mDataHome + "/BrenvikEntertainment/Users";
  fs::create_directories(users);
  for (int i = 1; i <= kFiles; ++i) {
    ASSERT_TRUE(WriteFileText(users + fmt::format("/Bad{:04}.dat", i), ""));
  }
  const road::SPoint ok = road::FormControl("Data/Interface/UserDestroyMenu.xml", "BOk", road::kFormRest);
  road::CScript script;
  script.Wait(road::kLoaded).Wait(road::kStartClick).Click({0, 0}).Wait(road::kMenuIntro + 60).Mark("notice");
  script.Click(ok).Wait(90).Mark("closed").Close();
  s.mScript = script.Text();
  s.mTimeoutSeconds = 300;
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(script.MarkOf("closed")));
  const std::string& shown = r.mTrace[static_cast<size_t>(script.MarkOf("notice"))];
  EXPECT_NE(shown.find("could not be read"), std::string::npos) << "the notice is up";
  EXPECT_NE(shown.find("Bad0001 (+5000)"), std::string::npos) << shown.substr(0, 2000);
  EXPECT_EQ(r.mTrace.back().find("could not be read"), std::string::npos) << "one OK closed it";
  int aside = 0;
  for (const auto& e : fs::directory_iterator(users)) aside += e.path().extension() == ".bad";
  EXPECT_EQ(aside, kFiles);
}
