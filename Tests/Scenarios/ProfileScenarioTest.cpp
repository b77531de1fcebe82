// The profiles of a real run on the headless device: a good profile survives the run, a damaged one is reported
// and kept aside, and a folder named like a profile is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {
// The profile reader's corpora: Tests/Fuzz/corpus beside this folder.
const std::string kCorpus = (fs::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();
}  // namespace

TEST(ProfileScenario, KeepsTheGoodProfileAndSetsTheDamagedOneAside) {
  SScenario s;
  s.mDataHome = MakeTempFolder("profiles");
  const std::string users = s.mDataHome + "/BrenvikEntertainment/Users";
  fs::create_directories(users);
  const std::string good = ReadFileText(kCorpus + "/profile/full.dat");  // the player "Anna"
  const std::string damaged = ReadFileText(kCorpus + "/profile-broken/version-3.dat");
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
