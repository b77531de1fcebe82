// The profiles of a real run on the headless device: a good profile survives the run, a damaged one is reported
// and kept aside, and a folder named like a profile is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "HallScenario.h"
#include "MenuScript.h"
#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {
// The profile reader's corpora: Tests/Fuzz/corpus beside this folder.
const std::string kProfileCorpus = (fs::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();
}  // namespace

TEST(ProfileScenario, KeepsTheGoodProfileAndSetsTheDamagedOneAside) {
  SScenario s;
  s.mDataHome = MakeTempFolder("profiles");
  const std::string users = s.mDataHome + "/BrenvikEntertainment/Users";
  fs::create_directories(users);
  const std::string good = ReadFileText(kProfileCorpus + "/profile/full.dat");  // the player "Anna"
  const std::string damaged = ReadFileText(kProfileCorpus + "/profile-broken/version-3.dat");
  ASSERT_FALSE(good.empty());
  ASSERT_TRUE(WriteFileText(users + "/Anna.dat", good));
  ASSERT_TRUE(WriteFileText(users + "/Bob.dat", damaged));
  fs::create_directory(users + "/Old.dat");

  s.mScript = "wait 30\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  EXPECT_EQ(ReadFileText(users + "/Anna.dat"), good);  // stored again at release, byte for byte
  EXPECT_FALSE(fs::exists(users + "/Bob.dat"));
  EXPECT_EQ(ReadFileText(users + "/Bob.dat.bad"), damaged);
  EXPECT_TRUE(fs::is_directory(users + "/Old.dat"));
  EXPECT_TRUE(r.LogHas("Damaged profile file Bob.dat (unreadable); kept as Bob.dat.bad.")) << r.mLog;
  EXPECT_TRUE(r.LogHas("Profiles loaded: 1, damaged: 1.")) << r.mLog;
  for (const std::string& line : r.LogMessages()) {
    EXPECT_EQ(line.find("Anna.dat"), std::string::npos) << line;
    EXPECT_EQ(line.find("Old.dat"), std::string::npos) << line;
  }
}

// The keys that stand in for the menus' buttons in scripted runs answer only to the test aid: in a player's
// game B (which starts the bonus chapter over the story), a digit (a new "Player N") and P do nothing.
TEST(ProfileScenario, TheTestKeysAnswerOnlyWithTheTestAid) {
  const std::string good = ReadFileText(kProfileCorpus + "/profile/full.dat");  // the player "Anna", mid-story
  ASSERT_FALSE(good.empty());
  const std::string keys = "wait 400\nkey b\nwait 30\nkey 3\nwait 30\nkey p\nwait 60\n";
  const std::string hall = "wait 400\nkey 1\nwait 2\nkey b\nwait 300\n";
  for (const bool aid : {false, true}) {
    SCOPED_TRACE(aid ? "QIV_TEST_KEYS=1" : "a player's game");
    SScenario s;
    s.mTrace = true;
    s.mDataHome = MakeTempFolder("test_keys");
    s.mTestKeys = aid;
    const std::string users = s.mDataHome + "/BrenvikEntertainment/Users";
    fs::create_directories(users);
    ASSERT_TRUE(WriteFileText(users + "/Anna.dat", good));
    s.mScript = (aid ? hall : keys + hall) + "close\n";
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    ASSERT_EQ(r.mExitCode, 0) << r.mStdErr;
    std::vector<std::string> profiles;
    for (const auto& e : fs::directory_iterator(users)) profiles.push_back(e.path().filename().string());
    std::sort(profiles.begin(), profiles.end());
    if (!aid) {
      EXPECT_TRUE(ReadFileText(users + "/Anna.dat") == good) << "the profile is kept byte for byte";
      EXPECT_EQ(profiles, std::vector<std::string>{"Anna.dat"}) << "no new player";
      EXPECT_EQ(FirstFrameOfState(r, 8), -1) << "no key started play";
    } else {
      EXPECT_EQ(profiles, (std::vector<std::string>{"Anna.dat", "Player 1.dat"}));
      ASSERT_GT(r.mTrace.size(), 100u);
      EXPECT_TRUE(hall::Drawn(r.mTrace[r.mTrace.size() - 20], "S_Door_exit")) << "B opened the bonus hall";
    }
  }
}
