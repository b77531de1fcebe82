// The profile list on a real Users folder: loading, lookups, stores, deletes, file names and failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "ProfileSamples.h"
#include "qivcore/Log.h"

namespace fs = std::filesystem;
using profile_test::CTempFolder;
using profile_test::MakeFullProfile;
using profile_test::ReadAll;
using profile_test::ToBytes;

namespace {
SUserInfo Named(const std::wstring& name) {
  SUserInfo u;
  u.mName = name;
  return u;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class UserListTest : public testing::Test {
protected:
  void SetUp() override {
    qivcore::InitTextLocale();
    fs::create_directories(mTemp.Users());
  }
  void Put(const std::string& file, const std::vector<uint8_t>& bytes) const {
    profile_test::WriteAllBytes(mTemp.Users() / file, bytes);
  }

  CTempFolder mTemp;
};
}  // namespace

TEST(UserList, LoadCreatesAMissingUsersFolder) {
  CTempFolder temp;
  CUserList list(temp.Wide());
  EXPECT_EQ(list.Load(), 1);
  EXPECT_TRUE(fs::is_directory(temp.Users()));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.HasBadFiles());
}

TEST_F(UserListTest, DamagedFilesAreReportedAndMovedAsideNeverDeleted) {
  Put("Anna.dat", ToBytes(MakeFullProfile(L"Anna")));
  std::vector<uint8_t> otherVersion = ToBytes(Named(L"Bob"));
  otherVersion[0] = 3;
  Put("Bob.dat", otherVersion);
  fs::create_directory(mTemp.Users() / "Old.dat");
  Put("notes.txt", {1, 2, 3});

  ASSERT_EQ(qivcore::InitDebugSystem(mTemp.Wide(), L"log.html"), 1);
  {
    CUserList list(mTemp.Wide());
    list.Load();
    qivcore::CloseDebugSystem(qivcore::ELogChannel::Core);
    ASSERT_EQ(list.GetCount(), 1);
    SUserInfo anna;
    ASSERT_EQ(list.Get(0, anna), 1);
    EXPECT_EQ(anna.mName, L"Anna");
    ASSERT_TRUE(list.HasBadFiles());
    EXPECT_EQ(list.GetFirstBadFile(), L"Bob.dat");
    list.DeleteFirstBadFile();
    EXPECT_FALSE(list.HasBadFiles());
  }
  EXPECT_EQ(FilesIn(mTemp.Users()), (std::set<std::string>{"Anna.dat", "Bob.dat.bad", "Old.dat", "notes.txt"}));
  EXPECT_EQ(ReadAll(mTemp.Users() / "Bob.dat.bad"), otherVersion);
  EXPECT_TRUE(fs::is_directory(mTemp.Users() / "Old.dat"));
  const std::vector<uint8_t> log = ReadAll(mTemp.Path() / "log.html");
  const std::string text(log.begin(), log.end());
  EXPECT_NE(text.find("Bob.dat"), std::string::npos);

  // The next start finds nothing damaged; a second damaged file of the same name gets its own aside name.
  Put("Bob.dat", {2, 0, 0});
  CUserList again(mTemp.Wide());
  again.Load();
  EXPECT_EQ(again.GetCount(), 1);
  EXPECT_EQ(again.GetFirstBadFile(), L"Bob.dat");
  EXPECT_TRUE(fs::exists(mTemp.Users() / "Bob.dat.2.bad"));
  // A new player of that name gets a file of its own; the kept files are not touched.
  ASSERT_TRUE(again.Store(Named(L"Bob")));
  EXPECT_TRUE(fs::exists(mTemp.Users() / "Bob.dat"));
  EXPECT_EQ(ReadAll(mTemp.Users() / "Bob.dat.bad"), otherVersion);
}

TEST_F(UserListTest, ANamelessProfileFileIsTreatedAsDamaged) {
  std::vector<uint8_t> bytes = ToBytes(Named(L"X"));
  bytes[4] = 0;  // the name field now holds an empty text
  Put("X.dat", bytes);
  CUserList list(mTemp.Wide());
  list.Load();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirstBadFile(), L"X.dat");
  EXPECT_EQ(ReadAll(mTemp.Users() / "X.dat.bad"), bytes);
}

TEST_F(UserListTest, NamesMatchWithoutRegardToCase) {
  Put("Anna.dat", ToBytes(Named(L"Anna")));
  CUserList list(mTemp.Wide());
  list.Load();
  SUserInfo found;
  EXPECT_EQ(list.Find(L"ANNA", found), 0);
  EXPECT_EQ(found.mName, L"Anna");
  EXPECT_EQ(list.IsNameUsed(L"  anna  "), 1);
  EXPECT_EQ(list.IsNameUsed(L"\tanna"), 0);
  EXPECT_EQ(list.Find(L"Bob", found), -1);
  EXPECT_EQ(found.mName, L"Anna");

  // Storing "anna" replaces the entry Anna and rewrites Anna's own file: one file, never two.
  SUserInfo lower = Named(L"anna");
  lower.mGhosts = 5;
  ASSERT_TRUE(list.Store(lower));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(FilesIn(mTemp.Users()), std::set<std::string>{"Anna.dat"});
  SUserInfo back;
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "Anna.dat"), back));
  EXPECT_EQ(back.mName, L"anna");
  EXPECT_EQ(back.mGhosts, 5);

  // Non-ASCII letters fold too.
  ASSERT_TRUE(list.Store(Named(L"Ärger")));
  ASSERT_TRUE(list.Store(Named(L"äRGER")));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(FilesIn(mTemp.Users()).size(), 2u);
}

TEST_F(UserListTest, EachProfileKeepsWritingToTheFileItCameFrom) {
  Put("anna.dat", ToBytes(Named(L"Bob")));  // a file whose name is not its player's
  CUserList list(mTemp.Wide());
  list.Load();
  ASSERT_TRUE(list.Store(Named(L"Anna")));  // a new player must not take Bob's file
  ASSERT_TRUE(list.Store(Named(L"Bob")));
  EXPECT_EQ(list.GetFileName(0), L"anna.dat");
  SUserInfo bob, anna;
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "anna.dat"), bob));
  EXPECT_EQ(bob.mName, L"Bob");
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / qivcore::ToUtf8(list.GetFileName(1))), anna));
  EXPECT_EQ(anna.mName, L"Anna");

  ASSERT_TRUE(list.Delete(L"BOB"));
  EXPECT_FALSE(fs::exists(mTemp.Users() / "anna.dat"));
  EXPECT_TRUE(fs::exists(mTemp.Users() / qivcore::ToUtf8(list.GetFileName(0))));
  EXPECT_FALSE(list.Delete(L"Nobody"));
  EXPECT_EQ(FilesIn(mTemp.Users()).size(), 1u);
}

TEST_F(UserListTest, NoNameLeavesTheUsersFolderOrClashes) {
  const std::wstring names[] = {L"../escape", L".", L"..", L"a/b", L"a\\b", L"a%2Fb", L"x~2", L" spaced ",
                                L"tab\there", L"end.", L"con:x*?", std::wstring(300, L'l'),
                                std::wstring(120, L'\u0416'), L"Plain Name"};
  {
    CUserList list(mTemp.Wide());
    list.Load();
    for (const std::wstring& n : names) ASSERT_TRUE(list.Store(Named(n))) << qivcore::ToUtf8(n);
  }
  EXPECT_EQ(FilesIn(mTemp.Path()), std::set<std::string>{"Users"});
  const std::set<std::string> files = FilesIn(mTemp.Users());
  EXPECT_EQ(files.size(), std::size(names));
  EXPECT_EQ(files.count("Plain Name.dat"), 1u);
  for (const std::string& f : files) {
    EXPECT_LE(f.size(), 255u);
    EXPECT_EQ(f.find('/'), std::string::npos);
    EXPECT_NE(f.front(), '.');
  }

  CUserList reread(mTemp.Wide());
  reread.Load();
  std::set<std::wstring> loaded;
  SUserInfo u;
  for (int i = 0; reread.Get(i, u); ++i) loaded.insert(u.mName);
  std::set<std::wstring> expected(std::begin(names), std::end(names));
  expected.erase(std::wstring(300, L'l'));
  expected.insert(std::wstring(260, L'l'));  // the file keeps 260 units of a name
  EXPECT_EQ(loaded, expected);
}

TEST_F(UserListTest, StoreIgnoresNamelessProfilesAndExtrasReplays) {
  CUserList list(mTemp.Wide());
  list.Load();
  EXPECT_FALSE(list.Store(SUserInfo()));
  SUserInfo replay = Named(L"Anna");
  replay.mExtrasBackName = L"Back_03";
  EXPECT_FALSE(list.Store(replay));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(FilesIn(mTemp.Users()).empty());

  SUserInfo out = Named(L"keep");
  EXPECT_EQ(list.Get(-1, out), 0);
  EXPECT_EQ(list.Get(0, out), 0);
  EXPECT_EQ(out.mName, L"keep");
  EXPECT_FALSE(list.SelectPlayer(L"Anna", out));
}

TEST_F(UserListTest, SelectsTheSavedPlayerElseTheFirst) {
  Put("a.dat", ToBytes(Named(L"Anna")));
  Put("b.dat", ToBytes(Named(L"Bob")));
  CUserList list(mTemp.Wide());
  list.Load();
  SUserInfo chosen;
  ASSERT_TRUE(list.SelectPlayer(L"BOB", chosen));
  EXPECT_EQ(chosen.mName, L"Bob");
  ASSERT_TRUE(list.SelectPlayer(L"Deleted", chosen));
  EXPECT_EQ(chosen.mName, L"Anna");
}

TEST_F(UserListTest, ReleaseWritesEveryProfileAndLeavesNoTemporaries) {
  Put("Old.dat.tmp-abcdef", {1, 2, 3});  // left by a write that was cut off
  {
    CUserList list(mTemp.Wide());
    list.Load();
    list.Add(MakeFullProfile(L"Anna"));
    list.Add(Named(L"Bob"));
  }
  EXPECT_EQ(FilesIn(mTemp.Users()), (std::set<std::string>{"Anna.dat", "Bob.dat"}));
  EXPECT_EQ(ReadAll(mTemp.Users() / "Anna.dat"), ToBytes(MakeFullProfile(L"Anna")));
}

// A quit (the list's release) writes only the profiles whose content changed: a thousand players cost two
// thousand syncs at every quit, and five thousand froze it for seconds.
TEST_F(UserListTest, ReleaseWritesOnlyTheProfilesThatChanged) {
  const std::vector<std::wstring> names = {L"Anna", L"Bob", L"Cleo"};
  for (const std::wstring& name : names) Put(qivcore::ToUtf8(name) + ".dat", ToBytes(MakeFullProfile(name)));
  auto inode = [&](const std::wstring& name) {
    struct stat st {};
    EXPECT_EQ(::stat((mTemp.Users() / (qivcore::ToUtf8(name) + ".dat")).c_str(), &st), 0);
    return st.st_ino;  // a write puts a new file in place
  };
  std::map<std::wstring, ino_t> before;
  for (const std::wstring& name : names) before[name] = inode(name);
  SUserInfo changed = MakeFullProfile(L"Bob");
  changed.mSeenRoliki.push_back(L"Rolik_new");
  {
    CUserList list(mTemp.Wide());
    list.Load();
    SUserInfo anna;
    ASSERT_GE(list.Find(L"Anna", anna), 0);
    ASSERT_TRUE(list.Store(anna));  // stored as it was read: nothing to write
    ASSERT_TRUE(list.Store(changed));
  }
  EXPECT_EQ(inode(L"Anna"), before[L"Anna"]);
  EXPECT_EQ(inode(L"Cleo"), before[L"Cleo"]);
  EXPECT_NE(inode(L"Bob"), before[L"Bob"]);
  EXPECT_EQ(ReadAll(mTemp.Users() / "Bob.dat"), ToBytes(changed));
}

TEST_F(UserListTest, AFailedWriteKeepsTheOldFileAndIsReported) {
  const std::vector<uint8_t> old = ToBytes(Named(L"Anna"));
  Put("Anna.dat", old);
  // The child runs with a file size limit, as on a full disk, and reports through its exit code.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    {
      CUserList list(mTemp.Wide());
      list.Load();
      SUserInfo big = MakeFullProfile(L"Anna");
      for (int i = 0; i < 100; ++i) big.mSeenRoliki.push_back(L"Rolik_" + std::to_wstring(i));
      if (list.Store(big)) code |= 1;       // the failure is reported
      if (list.GetCount() != 1) code |= 2;  // and the profile stays in the list
      if (!list.Store(Named(L"Bob"))) code |= 4;  // small writes still work
    }  // the release does not try the same bytes again
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FilesIn(mTemp.Users()), (std::set<std::string>{"Anna.dat", "Bob.dat"}));
  EXPECT_EQ(ReadAll(mTemp.Users() / "Anna.dat"), old);
}

TEST_F(UserListTest, ARewriteKeepsTheFileModeAndUnchangedContentIsWrittenOnce) {
  const fs::path file = mTemp.Users() / "Anna.dat";
  Put("Anna.dat", ToBytes(Named(L"Anna")));
  fs::permissions(file, fs::perms(0644));
  auto inode = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  ino_t written = 0;
  {
    CUserList list(mTemp.Wide());
    list.Load();
    ASSERT_TRUE(list.Store(MakeFullProfile(L"Anna")));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0644));
    written = inode();
    // The stores of an exit (window close, release) and the list's own rewrite: the same bytes, no new write.
    ASSERT_TRUE(list.Store(MakeFullProfile(L"Anna")));
    EXPECT_EQ(inode(), written);
  }
  EXPECT_EQ(inode(), written);
  EXPECT_EQ(ReadAll(file), ToBytes(MakeFullProfile(L"Anna")));
}

TEST_F(UserListTest, AnOversizedFileIsReportedAsTooLarge) {
  {
    std::ofstream out(mTemp.Users() / "Anna.dat", std::ios::binary);
    out.seekp(static_cast<std::streamoff>(CProfileFolder::kMaxFileBytes));  // sparse: no disk space taken
    out.put('\0');
  }
  testing::internal::CaptureStderr();
  CUserList list(mTemp.Wide());
  list.Load();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Damaged profile file Anna.dat (too large); kept as Anna.dat.bad."), std::string::npos) << log;
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(UserList, AUsersFolderThatIsALinkIsNeitherReadNorWrittenThrough) {
  CTempFolder temp, elsewhere;
  fs::create_directory_symlink(elsewhere.Path(), temp.Users());
  {
    CUserList list(temp.Wide());
    list.Load();
    EXPECT_FALSE(list.Store(Named(L"Anna")));
    EXPECT_FALSE(list.Store(Named(L"Anna")));
  }
  EXPECT_TRUE(FilesIn(elsewhere.Path()).empty());
  EXPECT_TRUE(fs::is_symlink(temp.Users()));
}

// Profiles whose names are alike but for letter case, as copies and restores leave them: each copy out of the
// list goes back into its own profile and file, and a delete by id removes exactly that one.
TEST_F(UserListTest, ProfilesAlikeButForCaseStayApart) {
  SUserInfo first = Named(L"PLAYER"), second = Named(L"Player"), third = Named(L"Player");
  first.mGhosts = 1;
  second.mGhosts = 2;
  third.mGhosts = 3;
  Put("PLAYER.dat", ToBytes(first));
  Put("Player (copy).dat", ToBytes(second));
  Put("Player.dat", ToBytes(third));
  CUserList list(mTemp.Wide());
  list.Load();
  ASSERT_EQ(list.GetCount(), 3);
  SUserInfo copy;
  ASSERT_TRUE(list.Get(2, copy));
  EXPECT_EQ(copy.mGhosts, 3);
  EXPECT_NE(copy.mListId, 0u);
  copy.mGhosts = 30;
  ASSERT_TRUE(list.Store(copy));
  SUserInfo back;
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "Player.dat"), back));
  EXPECT_EQ(back.mGhosts, 30);
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "Player (copy).dat"), back));
  EXPECT_EQ(back.mGhosts, 2) << "the other Player is untouched";
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "PLAYER.dat"), back));
  EXPECT_EQ(back.mGhosts, 1);
  // The start takes the profile of the saved file when it bears the saved name, else the first of that name.
  SUserInfo chosen;
  ASSERT_TRUE(list.SelectPlayer(L"Player", L"Player.dat", chosen));
  EXPECT_EQ(chosen.mGhosts, 30);
  ASSERT_TRUE(list.SelectPlayer(L"Player", L"PLAYER.dat", chosen));
  EXPECT_EQ(chosen.mGhosts, 1) << "a file of another name: the first of the name";
  EXPECT_EQ(list.GetFileNameOf(copy), L"Player.dat");

  SUserInfo middle;
  ASSERT_TRUE(list.Get(1, middle));
  ASSERT_TRUE(list.DeleteProfile(middle.mListId));
  EXPECT_EQ(FilesIn(mTemp.Users()), (std::set<std::string>{"PLAYER.dat", "Player.dat"}));
  EXPECT_EQ(list.IndexOfId(middle.mListId), -1);
  EXPECT_EQ(list.IndexOfId(copy.mListId), 1);
  EXPECT_FALSE(list.DeleteProfile(middle.mListId)) << "gone already";
  // A copy of a deleted profile stored again is a profile of its own; it overwrites no other.
  middle.mGhosts = 7;
  ASSERT_TRUE(list.Store(middle));
  EXPECT_EQ(list.GetCount(), 3);
  ASSERT_TRUE(profile_test::FromBytes(ReadAll(mTemp.Users() / "Player.dat"), back));
  EXPECT_EQ(back.mGhosts, 30);
}
