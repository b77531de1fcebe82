// Writing into a folder the player controls: links are replaced, never followed; pipes are never waited on;
// whole-file replacement keeps the old file's permissions; reads are bounded.
#include "qivcore/FileWrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {
// Each test starts with a temporary folder holding one five-byte file, "decoy", and runs the
// qivcore open, replace and read calls on names inside it. Symbolic and hard links are aimed at
// "decoy", so reading it back afterwards shows whether a write reached the file behind a name.
// Path builds the names handed to the calls, and Text reads the results back independently of the
// code under test.
class FileWriteTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFolder = mTemp.Path();
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the test body runs.
    std::ofstream(mFolder / "decoy") << "decoy";
  }
  std::string Path(const char* name) const { return (mFolder / name).string(); }
  std::string Text(const char* name) const {
    std::stringstream s;
    // A file that can't be opened gives an empty string, the same as an empty file.
    s << std::ifstream(mFolder / name).rdbuf();
    return s.str();
  }
  testsupport::CTempFolder mTemp{"filewrite"};
  fs::path mFolder;
};
}  // namespace

TEST_F(FileWriteTest, ALinkIsReplacedByARegularFileAndItsTargetKept) {
  fs::create_symlink(mFolder / "decoy", mFolder / "opened");
  fs::create_symlink(mFolder / "decoy", mFolder / "replaced");
  fs::create_symlink(mFolder / "nowhere", mFolder / "dangling");

  bool link = false;
  const int fd = qivcore::OpenForWriting(Path("opened"), O_TRUNC, 0644, &link);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(link);
  EXPECT_EQ(::write(fd, "new", 3), 3);
  ::close(fd);
  EXPECT_TRUE(qivcore::ReplaceFile(Path("replaced"), "new", 0644, &link));
  EXPECT_TRUE(link);
  // Closing a negative descriptor returns -1, so this one check covers both the open and the
  // close.
  EXPECT_GE(::close(qivcore::OpenForWriting(Path("dangling"), O_APPEND, 0644)), 0);

  EXPECT_EQ(Text("decoy"), "decoy");
  EXPECT_FALSE(fs::exists(mFolder / "nowhere"));
  // symlink_status looks at the name itself; plain status would follow a surviving link to "decoy"
  // and pass.
  for (const char* name : {"opened", "replaced", "dangling"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mFolder / name))) << name;
  EXPECT_EQ(Text("opened"), "new");
  EXPECT_EQ(Text("replaced"), "new");
}

TEST_F(FileWriteTest, AFileOtherNamesShareIsReplacedWhenWrittenAndKeptWhenOnlyOpened) {
  for (const char* name : {"appended", "truncated", "opened"}) fs::create_hard_link(mFolder / "decoy", mFolder / name);
  for (const auto& [name, flags] : {std::pair{"appended", O_APPEND}, std::pair{"truncated", O_TRUNC}}) {
    bool link = false;
    const int fd = qivcore::OpenForWriting(Path(name), flags, 0644, &link);
    ASSERT_GE(fd, 0) << name;
    EXPECT_TRUE(link) << name;
    EXPECT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    // For "appended" this also shows that the replacement starts empty: with the old text carried
    // over it would read "decoynew".
    EXPECT_EQ(Text(name), "new") << name;
    EXPECT_EQ(fs::hard_link_count(mFolder / name), 1u) << name;
  }
  // Only made sure to exist: nothing is written, so the shared file may stay.
  bool link = true;
  // The flag starts as true, so the check below proves that the call clears it.
  EXPECT_GE(::close(qivcore::OpenForWriting(Path("opened"), 0, 0644, &link)), 0);
  EXPECT_FALSE(link);
  EXPECT_EQ(Text("decoy"), "decoy");
  EXPECT_EQ(Text("opened"), "decoy");
}

TEST_F(FileWriteTest, PipesAndFoldersAreRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  fs::create_directory(mFolder / "folder");
  // A plain blocking open of a pipe with no reader would hang the test here instead of failing it.
  EXPECT_LT(qivcore::OpenForWriting(Path("pipe"), O_TRUNC, 0644), 0);
  EXPECT_LT(qivcore::OpenForWriting(Path("folder"), O_APPEND, 0644), 0);
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(qivcore::ReadRegularFile(Path("pipe"), bytes, 100));
  EXPECT_FALSE(qivcore::ReadRegularFile(Path("folder"), bytes, 100));
}

TEST_F(FileWriteTest, ReplacementKeepsTheOldModeAndLeavesNoTemporary) {
  ASSERT_TRUE(qivcore::ReplaceFile(Path("kept"), "one", 0600));
  // The mode now differs from the 0600 passed below, so the result tells which of the two was
  // kept.
  fs::permissions(mFolder / "kept", fs::perms(0644));
  ASSERT_TRUE(qivcore::ReplaceFile(Path("kept"), "two", 0600));
  EXPECT_EQ(fs::status(mFolder / "kept").permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(Text("kept"), "two");
  for (const auto& e : fs::directory_iterator(mFolder))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(FileWriteTest, ReadsAreBoundedAndDoNotFollowLinks) {
  fs::create_symlink(mFolder / "decoy", mFolder / "link");
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(qivcore::ReadRegularFile(Path("decoy"), bytes, 5));
  EXPECT_EQ(bytes.size(), 5u);
  // The limit is inclusive: five bytes fit a limit of 5 but not 4. The vector still holds the
  // previous read, so finding it empty shows that failure clears it.
  EXPECT_FALSE(qivcore::ReadRegularFile(Path("decoy"), bytes, 4));
  EXPECT_TRUE(bytes.empty());
  // The target's five bytes are well under 100, so the link itself causes the refusal.
  EXPECT_FALSE(qivcore::ReadRegularFile(Path("link"), bytes, 100));
  EXPECT_FALSE(qivcore::ReadRegularFile(Path("missing"), bytes, 100));
}
