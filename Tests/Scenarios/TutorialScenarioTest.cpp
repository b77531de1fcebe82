// The tutorial's first level in the real program on the headless device: a copy of the demo game whose first
// chapter opens "Back_1.xml" before the lake. A new player gets the difficulty choice there; the choice is
// kept in the profile, the first hint shows, and the chapter goes on to the lake.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Profiles/UserList.h"
#include "ScenarioRunner.h"
#include "qivcore/Strings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = QIV_GAME_DIR;

std::string GameStartingInTheTutorial() {
  const fs::path folder = MakeTempFolder("tutorial_game");
  const std::string chapter = "DataLoc/Episodes/Chapter1.xml";
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    const fs::path relative = fs::relative(entry.path(), kGame);
    if (entry.is_directory()) fs::create_directories(folder / relative);
    else if (relative.generic_string() != chapter) fs::create_symlink(entry.path(), folder / relative);
  }
  std::string text = ReadFileText((kGame / chapter).string());
  const std::string lake = "<Open Type=\"Level\" par1=\"Back_Lake.xml\"/>";
  const size_t at = text.find(lake);
  if (at != std::string::npos) text.replace(at, lake.size(), "<Open Type=\"Level\" par1=\"Back_1.xml\"/>");
  WriteFileText((folder / chapter).string(), text);
  return folder.string();
}

int FirstFrameWith(const SScenarioResult& r, const std::string& text, int from = 0) {
  for (size_t i = static_cast<size_t>(std::max(0, from)); i < r.mTrace.size(); ++i) {
    if (r.mTrace[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

TEST(TutorialScenario, ANewPlayerChoosesTheDifficultyInTheFirstLevelAndTheHintFollows) {
  SScenario s;
  s.mWorkDir = GameStartingInTheTutorial();
  // Through the intro into the first level; the choice's casual button, then the hint and the way on.
  s.mScript = "wait 400\nkey 1\nwait 2\nkey p\nwait 430\nclick -116 -76\nwait 300\nclose\n";  // casual
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const int level = FirstFrameWith(r, "Back_1.qivm");
  const int choice = FirstFrameWith(r, "\"name\":\"mn_button\"", level);
  const int hint = FirstFrameWith(r, "\"name\":\"hm_back\"", level);
  const int lake = FirstFrameWith(r, "\"name\":\"boat\"");
  ASSERT_GE(level, 0);
  EXPECT_GT(choice, level);  // the choice opens over the first level
  EXPECT_GT(hint, choice);   // the hint waits for the choice
  EXPECT_GT(lake, hint);     // then the chapter goes on
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  SUserInfo user;
  ASSERT_GE(list.Find(L"Player 1", user), 0);
  EXPECT_EQ(user.mDifficulty, 1);
  EXPECT_EQ(user.mTutorial, 1);
}
