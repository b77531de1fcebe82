// The program on a hostile or unlucky machine: links planted in the save folder, data files nested deep enough
// to overflow a recursive parser, a save-folder name too long in bytes, a damaged game.ini, and start-ups that
// fail, which a launcher must be able to tell from an ordinary quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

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

// A regular file that no other name shares.
bool IsFileOfItsOwn(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Little-endian bytes of a number.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
std::string Be32(uint32_t value) {
  std::string out;
  for (int i = 3; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A run-length coded TGA of 68 bytes that declares `side` x `side` texels of 32 bits.
std::string HugeTga(int side) {
  std::string tga = std::string("\0\0\x0a", 3) + std::string(9, '\0') + Le(side, 2) + Le(side, 2) + "\x20\x08";
  for (int i = 0; i < 10; ++i) tga += std::string("\xff\x10\x20\x30\xff", 5);  // 128 texels a packet
  return tga;
}

// A PNG of a few dozen bytes whose header declares `side` x `side` texels (its checksums are not checked by
// the decoder; its data is a few bytes).
std::string HugePng(int side) {
  auto chunk = [](const std::string& type, const std::string& data) {
    return Be32(static_cast<uint32_t>(data.size())) + type + data + std::string(4, '\0');
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR", Be32(side) + Be32(side) + std::string("\x08\x06\0\0\0", 5)) +
         chunk("IDAT", std::string("\x78\x9c\x63\x60\0\0\0\x02\0\x01", 10)) + chunk("IEND", "");
}

// A copy of the demo game: every folder made anew, every file linked to the demo's, except the files of
// `replaced` (paths relative to the game folder), which are written with the text given.
std::string CopyGame(const std::string& tag, const std::map<std::string, std::string>& replaced) {
  const fs::path folder = MakeTempFolder(tag);
  for (const auto& entry : fs::recursive_directory_iterator(kGame)) {
    const fs::path relative = fs::relative(entry.path(), kGame);
    if (entry.is_directory()) fs::create_directories(folder / relative);
    else if (!replaced.count(relative.generic_string())) fs::create_symlink(entry.path(), folder / relative);
  }
  for (const auto& [relative, text] : replaced) WriteFileText((folder / relative).string(), text);
  return folder.string();
}

// Runs the program on a copy of the demo game with the `replaced` files, a fresh save folder and a fresh home,
// with `s`'s script (past the logo and the loading when it has none) and trace; `prepare` changes the copy
// further before the start. The copy (with any sparse file made in it) is removed after the run.
SScenarioResult RunOnCopy(const std::string& tag, const std::map<std::string, std::string>& replaced,
                          SScenario s = {}, const std::function<void(const fs::path&)>& prepare = {}) {
  s.mWorkDir = CopyGame(tag, replaced);
  s.mEnv["HOME"] = MakeTempFolder(tag + "_home");
  if (s.mScript.empty()) s.mScript = "wait 600\nclose\n";
  if (prepare) prepare(s.mWorkDir);
  SScenarioResult r = RunScenario(s);
  std::error_code ignored;
  fs::remove_all(s.mWorkDir, ignored);
  return r;
}
}  // namespace

TEST(Hostile, LinksInTheSaveFolderAreReplacedAndTheirTargetsKept) {
  // Symbolic links, and hard links that share a file elsewhere (the player's notes, say).
  for (const bool hard : {false, true}) {
    SScenario s;
    s.mDataHome = MakeTempFolder("links");
    s.mEnv["HOME"] = MakeTempFolder("links_home");
    const std::string save = s.mDataHome + "/BrenvikEntertainment";
    const std::string decoys = MakeTempFolder("decoys");
    fs::create_directories(save + "/Users");
    const std::string profile = ReadFileText(kCorpus + "/profile/full.dat");  // the player "Anna"
    ASSERT_FALSE(profile.empty());

    // Every name the game writes, each a link to a file of its own outside the save folder.
    const std::vector<std::string> names = {"log.html",     "soundlog.html", "videolog.html", "Varrowmere.lock",
                                            "progressInfo", "game.ini",      "game.ini.tmp",  "Users/Anna.dat"};
    for (const std::string& name : names) {
      const std::string decoy = decoys + "/" + fs::path(name).filename().string();
      ASSERT_TRUE(WriteFileText(decoy, name == "Users/Anna.dat" ? profile : "decoy\n"));
      if (hard) fs::create_hard_link(decoy, save + "/" + name);
      else fs::create_symlink(decoy, save + "/" + name);
    }
    // Past the logo and the loading, so that every file of a whole run is written.
    s.mScript = "wait 600\nclose\n";
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;

    for (const std::string& name : names) {
      const std::string decoy = decoys + "/" + fs::path(name).filename().string();
      EXPECT_EQ(ReadFileText(decoy), name == "Users/Anna.dat" ? profile : "decoy\n")
          << name << " was written through its " << (hard ? "hard" : "symbolic") << " link";
    }
    EXPECT_TRUE(r.LogHas("Start game [OK].")) << r.mLog;
    if (hard) {
      // The files the game writes in place have files of their own now; the others are replaced whole.
      for (const char* name : {"log.html", "soundlog.html", "videolog.html", "Varrowmere.lock"})
        EXPECT_TRUE(IsFileOfItsOwn(save + "/" + name)) << name << " still shares its file";
      continue;
    }
    for (const std::string& name : names) {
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

TEST(Hostile, XmlThatReadsDeeperToTheParserThanItLooksIsRefusedInEveryLoader) {
  // Nesting hidden from a reading that is not the parser's: an unknown "<?" that the parser ends at its first
  // '>' (not at "?>"), and names starting with the byte 0x7F, which the parser takes as a letter.
  const std::string hiddenByUnknown = "<?x>" + Repeat("<a>", 60000);
  const std::string hiddenBy7f = Repeat("<\x7f>", 60000);
  const struct {
    const char* file;
    std::string text;
    bool starts;  // the configuration is needed; a text file and a menu's effect fail softly
  } cases[] = {
      {"DataLoc/config.xml", "<?x><Config>" + Repeat("<a>", 60000), false},
      {"DataLoc/config.xml", "<Config>" + hiddenBy7f, false},
      {"DataLoc/Text/Menus.xml", hiddenByUnknown, true},
      {"DataLoc/Text/Menus.xml", "<Texts>" + hiddenBy7f, true},
      {"Data/Particles/Zelquax_MM_PLAYbutton/SettingsParticleEffect.xml", hiddenByUnknown, true},
      {"Data/Particles/Zelquax_MM_PLAYbutton/SettingsParticleEffect.xml", "<ParticleEffect>" + hiddenBy7f, true},
  };
  for (const auto& c : cases) {
    const SScenarioResult r = RunOnCopy("deep", {{c.file, c.text}});
    ASSERT_FALSE(r.mTimedOut) << c.file;
    EXPECT_NE(r.mExitCode, -1) << c.file << " crashed: " << r.mStdErr;
    if (c.starts) {
      EXPECT_EQ(r.mExitCode, 0) << c.file << ": " << r.mStdErr;
    } else {
      EXPECT_GT(r.mExitCode, 0) << c.file << ": " << r.mStdErr;
    }
    EXPECT_NE((r.mStdErr + r.mLog).find("refused: elements nested deeper than 256 levels."), std::string::npos)
        << c.file << ": " << r.mStdErr << r.mLog;
  }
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

namespace {

// Starts `first` (its script is set here) until it plays, then a second copy on the same save folder, which must
// give way with its message; then stops the first, whose log must be whole from its start to its end (the
// second wrote nothing into it). Returns the first copy's process id (0 when it never played).
int ExpectTheSecondCopyGivesWay(SScenario& first) {
  first.mScript = "wait 10000000\n";  // runs until told to stop (the longest wait a script takes)
  SScenarioResult firstResult;
  const int pid = StartRunning(first, firstResult);
  EXPECT_GT(pid, 0) << "the first instance never reached its main loop: " << firstResult.mStdErr;
  if (pid <= 0) return 0;
  SScenario second = first;
  second.mScript = "wait 5\nclose\n";
  const SScenarioResult r = RunScenario(second);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_NE(r.mStdErr.find("a copy of the game runs with the save folder"), std::string::npos) << r.mStdErr;
  ::kill(pid, SIGTERM);
  WaitScenario(pid, first, firstResult);
  EXPECT_EQ(firstResult.mExitCode, 0) << firstResult.mStdErr;
  const std::vector<std::string> messages = firstResult.LogMessages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "WinMain. Beg."), 1) << firstResult.mLog;
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Start game [OK]."), 1) << firstResult.mLog;
  EXPECT_TRUE(firstResult.LogHas("WinApp. OK.")) << firstResult.mLog;
  return pid;
}

}  // namespace

TEST(Hostile, ALinkAtTheLockKeepsTheSecondInstanceOutAndTheFirstOnesLogWhole) {
  SScenario first;
  first.mDataHome = MakeTempFolder("locklink");
  first.mEnv["HOME"] = MakeTempFolder("locklink_home");
  const std::string save = first.mDataHome + "/BrenvikEntertainment";
  const std::string decoy = MakeTempFolder("locklink_decoy") + "/notes.txt";
  fs::create_directories(save);
  ASSERT_TRUE(WriteFileText(decoy, "the player's notes\n"));
  fs::create_symlink(decoy, save + "/Varrowmere.lock");

  ExpectTheSecondCopyGivesWay(first);
  EXPECT_EQ(ReadFileText(decoy), "the player's notes\n");
  EXPECT_TRUE(IsFileOfItsOwn(save + "/Varrowmere.lock"));
}

// A lock file the player's account may not write: read-only, or another account's (a run under sudo leaves one,
// readable or not). The check stays on: of two copies started on the save folder the second gives way, and the
// first one's log is whole. The superuser may write any file: as the superuser the game runs as nobody.
TEST(Hostile, ALockFileTheAccountMayNotWriteKeepsTheSecondInstanceOut) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  const struct {
    const char* what;
    mode_t mode;
    bool others;  // the superuser's file, the game running as nobody
  } cases[] = {
      {"read-only", 0444, false},
      {"another account's, readable", 0644, true},
      {"another account's, unreadable", 0600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.others && !root) {
      std::printf("%s skipped: another account's file needs the superuser\n", c.what);
      continue;
    }
    SScenario first;
    first.mDataHome = MakeTempFolder("lockro");
    first.mEnv["HOME"] = MakeTempFolder("lockro_home");
    const std::string save = first.mDataHome + "/BrenvikEntertainment";
    const std::string lock = save + "/Varrowmere.lock";
    fs::create_directories(save);
    ASSERT_TRUE(WriteFileText(lock, "1\n"));  // no process id of a game
    if (root) {
      first.mWrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
      for (const std::string& folder : {first.mDataHome, save, first.mEnv["HOME"]}) {
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
      }
      if (!c.others) {
        ASSERT_EQ(::chown(lock.c_str(), kNobody, kNobody), 0);
      }
    }
    ASSERT_EQ(::chmod(lock.c_str(), c.mode), 0);

    const int pid = ExpectTheSecondCopyGivesWay(first);
    // The file at the name is the first copy's own now, with its process id.
    EXPECT_TRUE(IsFileOfItsOwn(lock));
    EXPECT_EQ(ReadFileText(lock), std::to_string(pid) + "\n");
  }
}

TEST(Hostile, PicturesThatDeclareHugeSizesAreRefusedFromTheirHeaderAndTheGameGoesOn) {
  const struct {
    const char* file;
    std::string bytes;
    std::string logged;
  } cases[] = {
      {"Data/Textures/mm_back.jpg", HugeTga(23000), "23000x23000 texels, larger than the 4096 a side this device takes"},
      {"Data/Textures/mm_back.jpg", HugePng(16000), "16000x16000 texels, larger than the 4096 a side this device takes"},
  };
  for (const auto& c : cases) {
    const SScenarioResult r = RunOnCopy("pictures", {{c.file, c.bytes}});
    ASSERT_FALSE(r.mTimedOut) << c.logged;
    EXPECT_EQ(r.mExitCode, 0) << c.logged << ": " << r.mStdErr;
    EXPECT_NE(r.mLog.find(c.logged), std::string::npos) << r.mLog;
  }
}

TEST(Hostile, FilesTooLargeToReadWholeAreRefusedUnread) {
  // A sparse picture of 200 MB: nothing of it is on the disk, and nothing of it is read.
  const SScenarioResult r = RunOnCopy("large", {{"Data/Textures/mm_back.jpg", "sparse"}}, {},
                                      [](const fs::path& game) {
                                        fs::resize_file(game / "Data/Textures/mm_back.jpg", uint64_t{200} << 20);
                                      });
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string refused = "209715200 bytes, more than the 134217728 a file read whole may have; it is not read.";
  const size_t at = r.mLog.find(refused);
  EXPECT_NE(at, std::string::npos) << r.mLog;
  EXPECT_EQ(r.mLog.find(refused, at + 1), std::string::npos) << "said more than once";
  // The picture's own line says what is wrong with it: it is there, and too large, not missing.
  EXPECT_NE(r.mLog.find("mm_back.jpg: the file has 209715200 bytes, more than the 134217728 a file read whole may have"),
            std::string::npos)
      << r.mLog;
  EXPECT_EQ(r.mLog.find("mm_back.jpg: file not found"), std::string::npos) << r.mLog;
}

// A scene file that is there but broken is said to be broken, with the parser's reason; only a missing one is
// "No find xml file".
TEST(Hostile, ABrokenSceneFileIsSaidToBeBrokenNotMissing) {
  const SScenarioResult r = RunOnCopy("brokenlevel", {{"Data/Level/Back_1.xml", "<Level FileRender=\"Back_1.qivm\""}});
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_NE(r.mExitCode, -1) << r.mStdErr;
  std::string line;
  for (const std::string& m : r.LogMessages())
    if (m.find("Back_1.xml") != std::string::npos && line.empty()) line = m;
  EXPECT_EQ(line.rfind("Level file ", 0), 0u) << line << "\n" << r.mLog;
  EXPECT_NE(line.find("Back_1.xml cannot be read: "), std::string::npos) << line;
  EXPECT_EQ(r.mLog.find("No find xml file"), std::string::npos) << r.mLog;
}

TEST(Hostile, AClipOfAHundredGigabytesIsStreamedAndPlays) {
  const std::string clip = ReadFileText((kGame / "Data/Video/zelquax_MM.ogv").string());
  ASSERT_FALSE(clip.empty());
  // The clip, then a hole of zeros up to 100 GB: sparse, nothing of it on the disk. The start screen's click
  // starts the intro clip (clicks on the intro itself change nothing without a player).
  SScenario s;
  s.mScript = "wait 600\nclick 0 0\nwait 100\nclick 0 0\nwait 100\nclose\n";
  s.mTrace = true;
  const SScenarioResult r =
      RunOnCopy("hugeclip", {{"Data/Video/zelquax_MM.ogv", clip}}, s, [](const fs::path& game) {
        fs::resize_file(game / "Data/Video/zelquax_MM.ogv", uint64_t{100} << 30);
      });
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  const std::string videoLog = ReadFileText(r.mSaveFolder + "/videolog.html");
  EXPECT_NE(videoLog.find("CreateClip zelquax_MM: zelquax_MM.ogv, ogg theora"), std::string::npos) << videoLog;
  bool started = false;
  for (const std::string& line : r.mTrace) started = started || line.find("\"video_start\"") != std::string::npos;
  EXPECT_TRUE(started) << "the intro clip did not play";
}

TEST(Hostile, EffectsAskingForHugePoolsShareOneBudgetOfParticles) {
  // Every emitter of every effect of the demo asks for 100,000 particles: the first effects to load take the
  // budget, the others are refused in the log, and the game runs.
  std::map<std::string, std::string> effects;
  for (const auto& entry : fs::recursive_directory_iterator(kGame / "Data/Particles")) {
    if (entry.path().filename() != "SettingsParticleEffect.xml") continue;
    std::string text = ReadFileText(entry.path().string());
    for (size_t at = text.find("ParticlesCount=\""); at != std::string::npos; at = text.find("ParticlesCount=\"", at + 1)) {
      const size_t value = at + 16;
      text.replace(value, text.find('"', value) - value, "100000");
    }
    effects[fs::relative(entry.path(), kGame).generic_string()] = text;
  }
  ASSERT_GT(effects.size(), 3u);
  const SScenarioResult r = RunOnCopy("budget", effects);
  ASSERT_FALSE(r.mTimedOut);
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_NE(r.mLog.find("emitters not loaded; the particles of all live effects are held to 250000"), std::string::npos)
      << r.mLog;
}

// A settings file too large to be one, or no text at all, is said in the log and replaced by the defaults; a
// volume that is no number is the default, not silence.
TEST(Hostile, ASettingsFileThatIsNoneIsLoggedAndAVolumeThatIsNoNumberIsTheDefault) {
  std::string binary = "[Game]\nSoundVolume=0.5\n";
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const struct {
    const char* what;
    std::string text;
    const char* logged;  // a part of the log's message, or null for none
  } cases[] = {
      {"over 1 MB", "[Game]\nSoundVolume=0.5\n" + std::string(2 << 20, '#'), "is larger than 1 MB"},
      {"binary", binary, "is not text"},
      {"a volume of letters", "[Game]\nSoundVolume=abc\nMusikVolume=0.5\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SScenario s;
    s.mDataHome = MakeTempFolder("ini_none");
    const std::string save = s.mDataHome + "/BrenvikEntertainment";
    fs::create_directories(save);
    ASSERT_TRUE(WriteFileText(save + "/game.ini", c.text));
    s.mScript = "wait 900\nclose\n";
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    int said = 0;
    for (const std::string& m : r.LogMessages()) said += c.logged && m.find(c.logged) != std::string::npos;
    EXPECT_EQ(said, c.logged ? 1 : 0) << "said once, however often the file is read";
    const std::string ini = ReadFileText(save + "/game.ini");
    EXPECT_NE(ini.find("SoundVolume = 1.000000"), std::string::npos) << ini.substr(0, 400);
    EXPECT_LT(ini.size(), 1000u);
  }
}

// A settings file the game rewrites is one it reads again: 880 KB of empty sections came back as more than the
// 1 MB the reader takes, and the next start lost the volumes.
TEST(Hostile, AGameIniTheGameRewroteKeepsItsVolumesAtTheNextStart) {
  std::string ini = "[Game]\nSoundVolume=0.3\nMusikVolume=0.2\n";
  for (int i = 0; ini.size() < 880 * 1024; ++i) ini += "[s" + std::to_string(i) + "]\n";
  SScenario s;
  s.mDataHome = MakeTempFolder("ini_empty");
  const std::string save = s.mDataHome + "/BrenvikEntertainment";
  fs::create_directories(save);
  ASSERT_TRUE(WriteFileText(save + "/game.ini", ini));
  s.mScript = "wait 900\nclose\n";
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "the start that rewrites the file" : "the next start");
    const SScenarioResult r = RunScenario(s);
    ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    const std::string text = ReadFileText(save + "/game.ini");
    EXPECT_LE(text.size(), 1u << 20);
    for (const char* line : {"SoundVolume = 0.300000", "MusikVolume = 0.200000"})
      EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text.substr(0, 400);
  }
}

// An account with no home to save in, with TMPDIR a folder that others may write in and that has no sticky
// bit: another account could swap a link to its own folder in for the game's folder there after the game checked
// it, and take the saves. The game saves below /tmp instead (here a /tmp of the run's own, in a mount namespace)
// and leaves TMPDIR alone, while the other account swaps a link in for every folder that appears there. As the
// superuser the game runs as nobody and the test is the other account; otherwise the two are one account.
TEST(Hostile, ATemporaryFolderOthersMayChangeIsNotWhereTheGameSaves) {
  const bool root = ::geteuid() == 0;
  const std::string mountTmp = "mount -t tmpfs -o mode=1777 none /tmp || exit 97; ";
  const std::string probe = root ? "unshare -m sh -c '" + mountTmp + "true'" : "unshare -rm sh -c '" + mountTmp + "true'";
  if (std::system((probe + " > /dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no mount namespace for a /tmp of its own";
  const std::string open = MakeTempFolder("opentmp");
  // The run's own /tmp hides whatever lies below the machine's: a checkout or temporary folder there (a clone
  // made in /tmp) cannot be run so.
  for (const std::string& path : {std::string(QIV_PROGRAM), open}) {
    if (path.rfind("/tmp/", 0) == 0) GTEST_SKIP() << path << " lies below /tmp, which the run replaces";
  }
  const std::string decoy = MakeTempFolder("opentmp_decoy");
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(decoy.c_str(), 0777), 0);  // the other account lets the game write there
  SScenario s;
  s.mEnv["XDG_DATA_HOME"] = "";
  s.mEnv["HOME"] = "/nonexistent";
  s.mEnv["TMPDIR"] = open;
  if (root) {
    s.mWrapper = {"unshare", "-m", "sh", "-c",
                  mountTmp + "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$@\"", "sh"};
  } else {
    s.mWrapper = {"unshare", "-rm", "sh", "-c", mountTmp + "exec \"$@\"", "sh"};
  }
  s.mScript = "wait 600\nclose\n";
  std::atomic<bool> done{false};
  int swapped = 0;
  std::thread other([&] {
    while (!done) {
      for (const auto& entry : fs::directory_iterator(open)) {
        std::error_code ignored;
        if (fs::is_symlink(entry.symlink_status(ignored))) continue;
        fs::rename(entry.path(), decoy + "/taken-" + std::to_string(swapped), ignored);
        fs::create_directory_symlink(decoy, entry.path(), ignored);
        ++swapped;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const SScenarioResult r = RunScenario(s);
  done = true;
  other.join();
  ASSERT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  EXPECT_NE(r.mStdErr.find("the temporary folder " + open + " is not used to save in"), std::string::npos) << r.mStdErr;
  EXPECT_EQ(swapped, 0) << "the game made something in TMPDIR";
  EXPECT_TRUE(fs::is_empty(open));
  EXPECT_TRUE(fs::is_empty(decoy));
}
