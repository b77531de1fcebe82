// The save folder: the application-data folder of the account, then the company folder plus the configured
// folder name, when that name is safe and short.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"
#include "WinMain.h"
#include "qivcore/Strings.h"

TEST(SavePath, UsesOnlyAPlainShortFolderName) {
  const std::wstring home = L"/home/p/.local/share";
  const struct {
    std::wstring saveDir;
    ESaveDirUse use;
    std::wstring path;
  } cases[] = {
      {L"", ESaveDirUse::Used, home + L"/BrenvikEntertainment"},
      {L"Varrowmere", ESaveDirUse::Used, home + L"/BrenvikEntertainment/Varrowmere"},
      {L"..", ESaveDirUse::NotPlain, home + L"/BrenvikEntertainment"},
      {L"../../etc", ESaveDirUse::NotPlain, home + L"/BrenvikEntertainment"},
      {L"/tmp/x", ESaveDirUse::NotPlain, home + L"/BrenvikEntertainment"},
      {L"a\\b", ESaveDirUse::NotPlain, home + L"/BrenvikEntertainment"},
      {std::wstring(300, L'x'), ESaveDirUse::TooLong, home + L"/BrenvikEntertainment"},
      // The file system counts the bytes of a name: 200 two-byte characters are 400 bytes, over its 255.
      {std::wstring(200, L'\u00e9'), ESaveDirUse::TooLong, home + L"/BrenvikEntertainment"},
      {std::wstring(127, L'\u00e9'), ESaveDirUse::Used,
       home + L"/BrenvikEntertainment/" + std::wstring(127, L'\u00e9')},
      {std::wstring(64, L'\U0001F600'), ESaveDirUse::TooLong, home + L"/BrenvikEntertainment"},
  };
  for (const auto& c : cases) {
    std::wstring path;
    EXPECT_EQ(ChooseSavePath(home, c.saveDir, path), c.use);
    EXPECT_EQ(path, c.path);
  }
}

// Without a usable HOME (unset, or relative like XDG_DATA_HOME), the account's home from the password database:
// never the /tmp folder every user of the machine shares.
TEST(SavePath, WithoutAUsableHomeTheAccountsOwnHomeIsUsed) {
  const passwd* pw = ::getpwuid(::getuid());
  if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') GTEST_SKIP() << "this account has no home";
  const std::wstring expected = qivcore::FromUtf8(pw->pw_dir) + L"/.local/share";
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  const struct {
    const char* home;  // null: unset
    const char* xdg;
  } cases[] = {{nullptr, nullptr}, {"relative/home", "relative/data"}, {"", ""}};
  for (const auto& c : cases) {
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetAppDataFolder(), expected) << (c.home ? c.home : "(unset)");
  }
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
  xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
}

namespace {
// A folder of the account (not a link to one) that neither its group nor other accounts may write in.
bool IsOwnPrivateFolder(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::file_status status = fs::symlink_status(path);
  const fs::perms othersWrite = fs::perms::group_write | fs::perms::others_write;
  struct stat owner {};
  return status.type() == fs::file_type::directory && (status.permissions() & othersWrite) == fs::perms::none &&
         ::stat(path.c_str(), &owner) == 0 && owner.st_uid == ::getuid();
}
}  // namespace

// An account with no home at all (one the password database does not know, as in a container) saves in a
// folder of its own in the temporary folder, never in one every user shares: the folder it made before is
// taken again; a folder of that name that others may write in, or a link there, is passed over, and the
// folder behind the link is left as it was.
TEST(SavePath, WithoutAnyHomeTheAccountSavesInAFolderOfItsOwn) {
  const testsupport::CTempFolder tempFolder("savepath");
  const std::string temp = tempFolder.Root();
  ASSERT_FALSE(temp.empty());
  const std::string own = temp + "/BrenvikEntertainment-" + std::to_string(::getuid());
  const std::string elsewhere = temp + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  const struct {
    const char* what;
    void (*prepare)(const std::string& own, const std::string& elsewhere);
    bool ownName;  // the folder of the account's fixed name is taken
  } cases[] = {
      {"nothing there yet", [](const std::string&, const std::string&) {}, true},
      {"made before by the account", [](const std::string& o, const std::string&) { ::mkdir(o.c_str(), 0700); }, true},
      {"a folder others may write in",
       [](const std::string& o, const std::string&) {
         ::mkdir(o.c_str(), 0700);
         ::chmod(o.c_str(), 0777);
       },
       false},
      {"a link to another folder",
       [](const std::string& o, const std::string& e) { std::filesystem::create_directory_symlink(e, o); }, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(own);
    c.prepare(own, elsewhere);
    for (const char* home : {static_cast<const char*>(nullptr), "relative/home"}) {
      const std::string folder = qivcore::ToUtf8(AppDataFolder(nullptr, home, nullptr, temp));
      EXPECT_EQ(folder.rfind(temp + "/", 0), 0u) << c.what << ": " << folder;
      EXPECT_EQ(folder == own, c.ownName) << c.what << ": " << folder;
      EXPECT_TRUE(IsOwnPrivateFolder(folder)) << c.what << ": " << folder;
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.what;
  }
  // No temporary folder to make one in: a folder that cannot be made, so nothing is saved anywhere.
  const std::string none = qivcore::ToUtf8(AppDataFolder("", "", "", temp + "/missing"));
  EXPECT_NE(::mkdir((none + "/BrenvikEntertainment").c_str(), 0700), 0) << none;
}

// The folder of the fixed name in the temporary folder may be another account's (a file or a folder it made
// first, or a link it put there): it is refused, and every start still takes the same folder of a fixed name
// after it, so that the second start finds the first one's players and no folders pile up. Only when others
// hold every one of those names is the folder this run's alone, and the caller is told.
TEST(SavePath, AnotherAccountAtTheFixedNameLeavesEveryStartTheSameFolder) {
  namespace fs = std::filesystem;
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 65534;
  // Another account's entry at `path`: as the superuser a real one of another owner; otherwise the nearest
  // this account can make (a folder others may write in, a link).
  const struct {
    const char* what;
    void (*make)(const std::string& path, const std::string& elsewhere, bool root);
  } cases[] = {
      {"another account's file",
       [](const std::string& p, const std::string&, bool r) {
         std::FILE* f = std::fopen(p.c_str(), "w");
         if (f) std::fclose(f);
         if (r) (void)::chown(p.c_str(), kOther, kOther);
       }},
      {"another account's folder",
       [](const std::string& p, const std::string&, bool r) {
         ::mkdir(p.c_str(), 0700);
         r ? (void)::chown(p.c_str(), kOther, kOther) : (void)::chmod(p.c_str(), 0777);
       }},
      {"a link to another folder",
       [](const std::string& p, const std::string& e, bool) { fs::create_directory_symlink(e, p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testsupport::CTempFolder tempFolder("savepath");
    const std::string temp = tempFolder.Root();
    const std::string own = temp + "/BrenvikEntertainment-" + std::to_string(::getuid());
    const std::string elsewhere = temp + "/elsewhere";
    fs::create_directory(elsewhere);
    c.make(own, elsewhere, root);
    bool lasting = false;
    const std::string first = qivcore::ToUtf8(AppDataFolder(nullptr, "/nonexistent", nullptr, temp, &lasting));
    EXPECT_TRUE(lasting);
    EXPECT_NE(first, own);
    EXPECT_EQ(first.rfind(own, 0), 0u) << first;
    EXPECT_TRUE(IsOwnPrivateFolder(first)) << first;
    for (int start = 0; start < 3; ++start) {
      lasting = false;
      EXPECT_EQ(qivcore::ToUtf8(AppDataFolder(nullptr, "/nonexistent", nullptr, temp, &lasting)), first);
      EXPECT_TRUE(lasting);
    }
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(temp)) entries += entry.path() != elsewhere;
    EXPECT_EQ(entries, 2u) << "the foreign entry and one folder of ours";
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }

  // Others hold every fixed name: a folder for this run, and the caller learns that it does not last.
  const testsupport::CTempFolder tempFolder("savepath");
  const std::string temp = tempFolder.Root();
  const std::string own = temp + "/BrenvikEntertainment-" + std::to_string(::getuid());
  for (int i = 0; i < 64; ++i) {
    const std::string name = i == 0 ? own : own + "-" + std::to_string(i);
    std::FILE* f = std::fopen(name.c_str(), "w");
    if (f) std::fclose(f);
  }
  bool lasting = true;
  const std::string fresh = qivcore::ToUtf8(AppDataFolder(nullptr, "/nonexistent", nullptr, temp, &lasting));
  EXPECT_FALSE(lasting);
  EXPECT_TRUE(IsOwnPrivateFolder(fresh)) << fresh;
  // With no folder at all to be had, nothing lasts either.
  lasting = true;
  (void)AppDataFolder("", "", "", temp + "/missing", &lasting);
  EXPECT_FALSE(lasting);
  // A home of its own lasts.
  lasting = false;
  (void)AppDataFolder(nullptr, temp.c_str(), nullptr, temp, &lasting);
  EXPECT_TRUE(lasting);
}

// An account whose home is missing or not its own to write in (the account "nobody" has /nonexistent) saves
// in the folder of its own that an account without any home gets, not below a home where nothing can be made.
TEST(SavePath, AHomeThatCannotBeWrittenSavesInAFolderOfItsOwn) {
  std::string temp = (std::filesystem::temp_directory_path() / "savepath-XXXXXX").string();
  ASSERT_NE(::mkdtemp(temp.data()), nullptr);
  const std::string own = temp + "/BrenvikEntertainment-" + std::to_string(::getuid());
  const std::string file = temp + "/a-file";
  const std::string homeDir = temp + "/home";
  ASSERT_TRUE(std::filesystem::create_directory(homeDir));
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const struct {
    const char* home;
    const char* accountHome;
    std::string expected;
  } cases[] = {
      {"/nonexistent", nullptr, own},
      {nullptr, "/nonexistent", own},
      {file.c_str(), nullptr, own},
      {homeDir.c_str(), nullptr, homeDir + "/.local/share"},  // a home of its own: used
  };
  for (const auto& c : cases) {
    const std::string folder = qivcore::ToUtf8(AppDataFolder(nullptr, c.home, c.accountHome, temp));
    EXPECT_EQ(folder, c.expected) << (c.home ? c.home : c.accountHome);
  }
  if (::geteuid() != 0) {  // the superuser may write anywhere
    ASSERT_EQ(::chmod(homeDir.c_str(), 0500), 0);
    EXPECT_EQ(qivcore::ToUtf8(AppDataFolder(nullptr, homeDir.c_str(), nullptr, temp)), own);
    ::chmod(homeDir.c_str(), 0700);
  }
  std::filesystem::remove_all(temp);
}

// A temporary folder that other accounts may write in without the sticky bit (or one below such a folder): any
// of them could rename the account's folder there and put a link to its own in its place after the check. No
// folder is made there; nothing is saved and the caller is told it does not last. With the sticky bit it is
// used.
TEST(SavePath, ATemporaryFolderOthersMayChangeHoldsNoFolderOfTheAccount) {
  const testsupport::CTempFolder tempFolder("savepath");
  const std::string base = tempFolder.Root();
  const std::string open = base + "/open", below = base + "/open/below", sticky = base + "/sticky";
  for (const std::string& folder : {open, below, sticky}) ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(below.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  for (const std::string& temp : {open, below}) {
    bool lasting = true;
    const std::string folder = qivcore::ToUtf8(AppDataFolder(nullptr, "/nonexistent", nullptr, temp, &lasting));
    EXPECT_FALSE(lasting) << temp;
    EXPECT_NE(::mkdir((folder + "/BrenvikEntertainment").c_str(), 0700), 0) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(below)) << temp;
  }
  std::filesystem::remove(below);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(open), {}), 0);
  bool lasting = false;
  const std::string folder = qivcore::ToUtf8(AppDataFolder(nullptr, "/nonexistent", nullptr, sticky, &lasting));
  EXPECT_TRUE(lasting);
  EXPECT_EQ(folder, sticky + "/BrenvikEntertainment-" + std::to_string(::getuid()));
}
