// The program on a hostile or unlucky machine: links planted in the save folder, a configuration nested deep
// enough to overflow a recursive parser, a save-folder name too long in bytes, a damaged game.ini, and start-ups
// that fail, which a launcher must be able to tell from an ordinary quit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "ScenarioRunner.h"

namespace fs = std::filesystem;

namespace {
const fs::path kGame = QIV_GAME_DIR;
const std::string kCorpus = (fs::path(QIV_TEST_DATA_DIR).parent_path().parent_path() / "Fuzz" / "corpus").string();

// A game folder made of links to the demo game's files, with DataLoc/config.xml replaced by `config` (kept
// when empty) and, when `withData` is false, no Data folder at all.
std::string MakeGameFolder(const std::string& tag, const std::string& config, bool withData = true) {
  const std::string folder = MakeTempFolder(tag);
  if (withData) fs::create_directory_symlink(kGame / "Data", fs::path(folder) / "Data");
  fs::create_directory(fs::path(folder) / "DataLoc");
  for (const auto& entry : fs::directory_iterator(kGame / "DataLoc")) {
    const fs::path to = fs::path(folder) / "DataLoc" / entry.path().filename();
    if (entry.path().filename() == "config.xml" && !config.empty()) {
      WriteFileText(to.string(), config);
    } else {
      fs::create_symlink(entry.path(), to);
    }
  }
  return folder;
}

// A game folder of links to the demo game's files in which the one file `changed` (a path below the game's
// folder) is missing, or replaced by `text` when that is given.
std::string MakeGameFolderWithout(const std::string& tag, const fs::path& changed, const std::string* text = nullptr) {
  const fs::path folder = MakeTempFolder(tag);
  fs::path from = kGame, to = folder;
  for (auto part = changed.begin(); part != changed.end(); ++part) {
    for (const auto& entry : fs::directory_iterator(from))
      if (entry.path().filename() != *part) fs::create_symlink(entry.path(), to / entry.path().filename());
    from /= *part;
    to /= *part;
    if (std::next(part) != changed.end()) fs::create_directory(to);
  }
  if (text) WriteFileText(to.string(), *text);
  return folder.string();
}

std::string DemoConfig() { return ReadFileText((kGame / "DataLoc" / "config.xml").string()); }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

TEST(Hostile, LinksInTheSaveFolderAreReplacedAndTheirTargetsKept) {
  SScenario s;
  s.mDataHome = MakeTempFolder("links");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  const std::string decoys = MakeTempFolder("decoys");
  fs::create_directories(save + "/Users");
  const std::string profile = ReadFileText(kCorpus + "/profile/full.dat");  // the player "Anna"
  ASSERT_FALSE(profile.empty());

  // Every name the game writes, each a link to a file of its own outside the save folder.
  const std::vector<std::string> names = {"log.html", "soundlog.html", "videolog.html", "progressInfo",
                                          "game.ini", "game.ini.tmp",  "Users/Anna.dat"};
  for (const std::string& name : names) {
    const std::string decoy = decoys + "/" + fs::path(name).filename().string();
    ASSERT_TRUE(WriteFileText(decoy, name == "Users/Anna.dat" ? profile : "decoy\n"));
    fs::create_symlink(decoy, save + "/" + name);
  }
  // Past the logo and the loading, so that every file of a whole run is written.
  s.mScript = "wait 600\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

  for (const std::string& name : names) {
    const std::string decoy = decoys + "/" + fs::path(name).filename().string();
    EXPECT_EQ(ReadFileText(decoy), name == "Users/Anna.dat" ? profile : "decoy\n") << name << " was followed";
    if (name != "game.ini.tmp") {
      EXPECT_TRUE(IsRegularFile(save + "/" + name)) << name << " is still a link";
    }
  }
  EXPECT_EQ(ReadFileText(save + "/Users/Anna.dat"), profile);  // loaded through the link, stored as a file
  EXPECT_NE(ReadFileText(save + "/game.ini").find("[Video]"), std::string::npos);
  EXPECT_TRUE(r.LogHas("The log's name was a symbolic link; it was replaced by this file.")) << r.mLog;
  EXPECT_TRUE(r.LogHas("Settings file " + save + "/game.ini was a symbolic link; it was replaced by an empty file."))
      << r.mLog;
  EXPECT_TRUE(r.LogHas(save + "/progressInfo was a symbolic link; it was replaced by a file.")) << r.mLog;
  EXPECT_TRUE(r.LogHas("The profile file Anna.dat was a symbolic link; it was replaced by a file.")) << r.mLog;
  // No unique temporary is left behind.
  for (const auto& entry : fs::directory_iterator(save))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(Hostile, ADeeplyNestedConfigurationIsRefusedAndTheStartFailsWithoutACrash) {
  std::string deep = "<Config>";
  for (int i = 0; i < 50000; ++i) deep += "<a>";
  SScenario s;
  s.mWorkDir = MakeGameFolder("deep", deep);
  s.mScript = "wait 30\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_NE(r.mExitCode, -1) << "crashed: " << r.mStdErr;
  EXPECT_NE(r.mExitCode, 0) << r.mStdErr;
  // The configuration is read before the log opens: its refusal goes to standard error.
  EXPECT_NE(r.mStdErr.find("elements nested deeper than 256 levels"), std::string::npos) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("Config file DataLoc\\config.xml not loaded; defaults are used.")) << r.mLog;
}

TEST(Hostile, FailedStartUpsExitWithANonZeroCode) {
  const struct {
    const char* what;
    std::string config;
    bool withData;
  } cases[] = {
      {"garbage config.xml", "\x01\x02 not xml at all", true},
      {"no Data folder", "", false},
  };
  for (const auto& c : cases) {
    SScenario s;
    s.mWorkDir = MakeGameFolder("fails", c.config, c.withData);
    s.mScript = "wait 30\nclose\n";
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << c.what;
    EXPECT_GT(r.mExitCode, 0) << c.what << ": " << r.mStdErr << r.mLog;
  }
}

TEST(Hostile, AMissingInGameFormStopsTheStartWithItsError) {
  // A story cannot be played without its panel, its tutorial boxes, its diary or its map.
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"GamePanel.xml", "Load game panel."},
      {"HintMenu.xml", "Load hint menu"},
      {"Dnevnik.xml", "Load Dnevnik menu"},
      {"Map.xml", "Load Map menu"},
  };
  for (const auto& c : cases) {
    SScenario s;
    s.mWorkDir = MakeGameFolderWithout("noform", fs::path("Data") / "Interface" / c.file);
    s.mScript = "wait 900\nclose\n";  // past the loading, which the close would end
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << c.file;
    EXPECT_EQ(r.mExitCode, 1) << c.file << ": " << r.mStdErr;
    EXPECT_TRUE(r.LogHas(c.error)) << c.file << "\n" << r.mLog;
    EXPECT_TRUE(r.LogHas("Load interface !!!")) << c.file;
    EXPECT_TRUE(r.LogHas("Start game.")) << c.file;
    EXPECT_FALSE(r.LogHas("Start game [OK].")) << c.file;
  }
}

TEST(Hostile, TheGalleryLoadsWithAProgressBarItDoesNotUse) {
  // Only the bar named "ExtrMExt_PrBMusic" is the music player's; another is skipped.
  std::string form = ReadFileText((kGame / "Data" / "Interface" / "ExtrasMenuExt.xml").string());
  const std::string bar = "<ProgressBar Name=\"ExtrMExt_PrBMusic\"";
  ASSERT_NE(form.find(bar), std::string::npos);
  form.replace(form.find(bar), bar.size(), "<ProgressBar Name=\"SomeOtherBar\"");
  SScenario s;
  s.mWorkDir = MakeGameFolderWithout("otherbar", fs::path("Data") / "Interface" / "ExtrasMenuExt.xml", &form);
  s.mScript = "wait 900\nclose\n";  // past the loading, which the close would end
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr << r.mLog;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;
  EXPECT_FALSE(r.LogHas("No load _prbProgressMusic in ExtrasMenuExt.")) << r.mLog;
}

TEST(Hostile, ASaveFolderNameTooLongInBytesFallsBackToTheCompanyFolder) {
  // 200 characters pass a count of characters; their 400 bytes are more than a file name may hold.
  std::string name;
  for (int i = 0; i < 200; ++i) name += "\xc3\xa9";
  std::string config = DemoConfig();
  const std::string empty = "<SaveDir Value=\"\"/>";
  ASSERT_NE(config.find(empty), std::string::npos);
  config.replace(config.find(empty), empty.size(), "<SaveDir Value=\"" + name + "\"/>");
  SScenario s;
  s.mWorkDir = MakeGameFolder("longname", config);
  s.mScript = "wait 900\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_TRUE(r.LogHas("SaveDir '" + name + "' makes the save path too long; it is ignored.")) << r.mLog;
  EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;  // the log, the settings and the profiles live
  EXPECT_TRUE(IsRegularFile(r.mSaveFolder + "/game.ini"));
}

TEST(Hostile, ADamagedGameIniComesBackValid) {
  SScenario s;
  s.mDataHome = MakeTempFolder("ini");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  fs::create_directories(save);
  ASSERT_TRUE(WriteFileText(save + "/game.ini",
                            "[Video]\nAntialising=-5\nFullScreen=7\nWide=99999999999\n"
                            "[Game]\nSoundVolume=nan\nMusikVolume=inf\nEffectVolume=1e30\n"));
  s.mScript = "wait 900\nclose\n";
  const SScenarioResult r = RunScenario(s);
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string ini = ReadFileText(save + "/game.ini");
  for (const char* line : {"Antialising = 0", "FullScreen = 1", "Wide = 0", "SoundVolume = 1.000000",
                           "MusikVolume = 1.000000", "EffectVolume = 1.000000"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
}
