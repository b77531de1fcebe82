// The game's file system: "\" and case-insensitive game paths, search folders, "..", writes, listings, packs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivfile/Pack.h"

namespace fs = std::filesystem;
using namespace qivfile;

namespace {

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(CFileSystem& fileSystem, const std::wstring& path) {
  std::vector<uint8_t> data;
  if (!fileSystem.ReadWholeFile(path, data)) return "<none>";
  return std::string(data.begin(), data.end());
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each test runs in a fresh folder "game" inside a temporary folder (which also holds a file outside it).
class FileSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    qivcore::InitTextLocale();
    mTop = mTemp.Path();
    mRoot = mTop / "game";
    fs::create_directories(mRoot);
    WriteText(mTop / "outside.txt", "secret");
    WriteText(mRoot / "Data/Level/Levels.xml", "levels");
    WriteText(mRoot / "Data/Textures/Wall.tga", "wall");
    WriteText(mRoot / "Data/Textures/Deep/X.txt", "deep");
    WriteText(mRoot / "DataLoc/De/Textures/Wall.tga", "wand");
    WriteText(mRoot / "DataLoc/Sounds/click.OGG", "click");
    mOldCwd = fs::current_path();
    fs::current_path(mRoot);
  }
  void TearDown() override {
    fs::current_path(mOldCwd);
  }
  testsupport::CTempFolder mTemp{"qivfs"};
  fs::path mTop, mRoot, mOldCwd;
};

}  // namespace

TEST_F(FileSystemTest, ResolvesBackslashesAndAnyLetterCase) {
  CFileSystem fileSystem;
  struct Case {
    const wchar_t* path;
    const char* content;
  };
  const Case cases[] = {
      {L"Data\\Level\\Levels.xml", "levels"},
      {L"data\\LEVEL\\levels.XML", "levels"},
      {L"DATALOC/sounds/CLICK.ogg", "click"},
      {L".\\Data\\.\\Level\\\\Levels.xml", "levels"},
      {L"Data\\Level\\..\\Textures\\wall.TGA", "wall"},  // ".." inside the root is fine
      {L"Data\\Level\\Missing.xml", "<none>"},
      {L"Data\\Nope\\Levels.xml", "<none>"},
      {L"Data\\Level\\Levels.xml\\more", "<none>"},       // a file used as a folder
      {L"Data\\Level", "<none>"},                        // a folder is no file
      {L"..\\outside.txt", "<none>"},                    // ".." may not leave the root
      {L"Data\\..\\..\\outside.txt", "<none>"},
      {L"", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadText(fileSystem, c.path), c.content) << qivcore::ToUtf8(c.path);

  std::wstring found;
  ASSERT_TRUE(fileSystem.FileExist(L"data\\level\\LEVELS.xml", &found));
  EXPECT_EQ(found, L"Data/Level/Levels.xml");
  EXPECT_EQ(fileSystem.NativePath(L"DATA\\textures\\deep\\x.TXT"), "Data/Textures/Deep/X.txt");
}

TEST_F(FileSystemTest, SearchesFoldersByKindWithLanguageFoldersFirst) {
  CFileSystem fileSystem;
  EXPECT_EQ(ReadText(fileSystem, L"wall.tga"), "<none>");
  ASSERT_EQ(fileSystem.InsertPath(L"data\\textures", 0, FK_TEXTURES), qivcore::S_DONE);
  EXPECT_EQ(ReadText(fileSystem, L"WALL.tga"), "wall");
  EXPECT_EQ(ReadText(fileSystem, L"Deep\\x.txt"), "deep");
  EXPECT_EQ(ReadText(fileSystem, L"..\\Level\\Levels.xml"), "<none>");  // not above a search folder either
  EXPECT_FALSE(fileSystem.FileExist(L"wall.tga", nullptr, 1, FK_SOUNDS));
  EXPECT_FALSE(fileSystem.FileExist(L"wall.tga", nullptr, 0));

  ASSERT_EQ(fileSystem.InsertPath(L"DataLoc\\de\\Textures", 1, FK_TEXTURES), qivcore::S_DONE);
  EXPECT_EQ(ReadText(fileSystem, L"wall.tga"), "wand");
  EXPECT_EQ(ReadText(fileSystem, L"Data\\Textures\\Wall.tga"), "wall");  // a full path comes first
  EXPECT_EQ(fileSystem.InsertPath(L"", 0, FK_ALL), qivcore::E_INVALIDARG);
}

TEST_F(FileSystemTest, NewFilesReuseExistingEntriesOfAnyCase) {
  CFileSystem fileSystem;
  EXPECT_EQ(fileSystem.NativePathForWrite(L"DATA\\LEVEL\\levels.xml"), "Data/Level/Levels.xml");
  EXPECT_EQ(fileSystem.NativePathForWrite(L"data\\level\\New.xml"), "Data/Level/New.xml");
  EXPECT_EQ(fileSystem.NativePathForWrite(L"data\\NewDir\\A.txt"), "Data/NewDir/A.txt");
  EXPECT_EQ(fileSystem.NativePathForWrite(L"..\\escape.txt"), "");
  EXPECT_EQ(fileSystem.NativePathForWrite(L""), "");
}

TEST_F(FileSystemTest, SeesFilesCreatedAfterAFolderWasListed) {
  CFileSystem fileSystem;
  EXPECT_FALSE(fileSystem.FileExists(L"data\\level\\later.xml"));  // lists Data/Level
  WriteText(mRoot / "Data/Level/Later.xml", "later");
  EXPECT_EQ(ReadText(fileSystem, L"data\\level\\later.xml"), "later");
}

TEST_F(FileSystemTest, ListsFoldersSortedWithoutCase) {
  WriteText(mRoot / "Data/Textures/b.tga", "");
  WriteText(mRoot / "Data/Textures/A.tga", "");
  WriteText(mRoot / "Data/Textures/c.TGA", "");
  CFileSystem fileSystem;
  ASSERT_TRUE(WritePack("extra.pak", {{"Data/Textures/aa.tga", Bytes("aa")}, {"Data/Textures/Sub/s.tga", {}}}));
  ASSERT_EQ(fileSystem.InsertPack(L"EXTRA.pak"), qivcore::S_DONE);
  EXPECT_EQ(fileSystem.ListFolder(L"data\\TEXTURES"),
            (std::vector<std::wstring>{L"A.tga", L"aa.tga", L"b.tga", L"c.TGA", L"Wall.tga"}));
  EXPECT_EQ(fileSystem.ListFolder(L"data\\TEXTURES", true),
            (std::vector<std::wstring>{L"A.tga", L"aa.tga", L"b.tga", L"c.TGA", L"Deep/", L"Sub/", L"Wall.tga"}));
}

TEST_F(FileSystemTest, ReadsPacksBehindLooseFiles) {
  ASSERT_TRUE(WritePack("Data/Game.pak", {{"Data\\Packed\\One.xml", Bytes("<One/>")},
                                          {"Data/Level/Levels.xml", Bytes("packed levels")},
                                          {"Data/Textures/Packed.tga", Bytes("packed tga")}}));
  CFileSystem fileSystem;
  ASSERT_EQ(fileSystem.InsertPack(L"data\\game.PAK"), qivcore::S_DONE);
  ASSERT_EQ(fileSystem.InsertPath(L"Data\\Textures", 0, FK_TEXTURES), qivcore::S_DONE);
  EXPECT_EQ(ReadText(fileSystem, L"DATA\\packed\\one.XML"), "<One/>");
  EXPECT_EQ(ReadText(fileSystem, L"Data\\Level\\Levels.xml"), "levels");  // the loose file wins
  EXPECT_EQ(ReadText(fileSystem, L"packed.tga"), "packed tga");           // through a search folder
  EXPECT_EQ(ReadText(fileSystem, L"Data\\Packed\\..\\..\\..\\x"), "<none>");
  std::wstring found;
  ASSERT_TRUE(fileSystem.FileExist(L"data\\packed\\one.xml", &found));
  EXPECT_NE(found.find(L"|Data/Packed/One.xml"), std::wstring::npos);
  EXPECT_EQ(fileSystem.NativePath(L"data\\packed\\one.xml"), "");  // not a loose file
  // Where a file lies names the pack and the entry, or the loose file, whatever spelling found it.
  EXPECT_EQ(fileSystem.Locate(L"data\\packed\\one.xml"), fileSystem.Locate(L"Data/Packed/ONE.xml"));
  EXPECT_NE(fileSystem.Locate(L"data\\packed\\one.xml").find(".pak|Data/Packed/One.xml"), std::string::npos);
  EXPECT_EQ(fileSystem.Locate(L"data\\level\\LEVELS.xml"), fileSystem.NativePath(L"Data\\Level\\Levels.xml"));
  EXPECT_EQ(fileSystem.Locate(L"Data\\Missing.xml"), "");

  // The engine's readers see the same files once the file system is installed.
  fileSystem.Install();
  std::vector<uint8_t> data;
  EXPECT_TRUE(qivcore::ReadGameFile(L"data\\PACKED\\one.xml", data));
  fileSystem.Release();
  EXPECT_FALSE(qivcore::GameFileExists(L"data\\packed\\one.xml"));
}

TEST_F(FileSystemTest, RejectsTruncatedAndGarbledPacks) {
  ASSERT_TRUE(WritePack("good.pak", {{"aa/bb", Bytes("first")}, {"Data/Two.txt", Bytes("second file")}}));
  std::ifstream in("good.pak", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto variant = [&](const std::string& name, std::string bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
  };
  const size_t indexEnd = 16 + (2 + 5 + 20) + (2 + 12 + 20);
  std::string badSignature = good, badName = good, badOffset = good, badCount = good;
  badSignature[3] = 'X';
  badName.replace(16 + 2, 5, "../bb");  // climbs out of the pack
  badOffset[16 + 2 + 5 + 7] = '\x7f';   // first entry's offset far beyond the end
  badCount[8] = '\x03';                 // three entries claimed, two stored
  const std::string rejected[] = {
      variant("empty.pak", ""),
      variant("short_header.pak", good.substr(0, 10)),
      variant("short_index.pak", good.substr(0, 30)),
      variant("short_data.pak", good.substr(0, good.size() - 3)),
      variant("signature.pak", badSignature),
      variant("name.pak", badName),
      variant("offset.pak", badOffset),
      variant("count.pak", badCount),
  };
  CFileSystem fileSystem;
  for (const std::string& pack : rejected) {
    const int errorsBefore = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_EQ(fileSystem.InsertPack(qivcore::FromUtf8(pack)), qivcore::E_FAIL) << pack;
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errorsBefore + 1) << pack;
  }
  EXPECT_EQ(fileSystem.InsertPack(L"missing.pak"), qivcore::E_FAIL);
  for (size_t cut = 0; cut < good.size(); ++cut)  // a pack cut anywhere is refused whole
    EXPECT_EQ(fileSystem.InsertPack(qivcore::FromUtf8(variant("cut.pak", good.substr(0, cut)))), qivcore::E_FAIL) << cut;
  EXPECT_FALSE(fileSystem.FileExists(L"aa\\bb"));

  // Damaged data inside an otherwise sound pack fails the read of that entry only.
  std::string damaged = good;
  damaged[indexEnd] ^= 0x20;
  variant("damaged.pak", damaged);
  ASSERT_EQ(fileSystem.InsertPack(L"damaged.pak"), qivcore::S_DONE);
  const int errorsBefore = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  EXPECT_EQ(ReadText(fileSystem, L"AA\\BB"), "<none>");
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errorsBefore + 1);
  EXPECT_EQ(ReadText(fileSystem, L"data\\two.txt"), "second file");
}

TEST_F(FileSystemTest, PackBuilderScriptWritesReadablePacks) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  WriteText(mTop / "src/Level/Back_1.xml", "back one");
  WriteText(mTop / "src/Sounds/s.ogg", "sound");
  const std::string command = "python3 " QIV_SOURCE_DIR "/tools/make-pack out.pak " + (mTop / "src").string() +
                              " --prefix Data > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  CFileSystem fileSystem;
  ASSERT_EQ(fileSystem.InsertPack(L"out.pak"), qivcore::S_DONE);
  EXPECT_EQ(ReadText(fileSystem, L"data\\level\\back_1.XML"), "back one");
  EXPECT_EQ(ReadText(fileSystem, L"Data\\Sounds\\S.ogg"), "sound");
}

TEST_F(FileSystemTest, FileReadsItemsLikeFread) {
  WriteText(mRoot / "Data/Anim/Door.Box01.anim", std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00", 10));
  CFileSystem fileSystem;
  CFile file(&fileSystem);
  EXPECT_EQ(file.OpenFS(L"data\\anim\\missing.anim", 1, nullptr, 1, FK_ANIMATIONS), qivcore::E_FAIL);
  ASSERT_EQ(file.OpenFS(L"data\\anim\\door.box01.ANIM", 1, nullptr, 1, FK_ANIMATIONS), qivcore::S_DONE);
  EXPECT_EQ(file.GetSize(), 10u);
  int32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(file.Read(&a, 4, 1), 1u);
  EXPECT_EQ(file.Read(&b, 4, 1), 1u);
  EXPECT_EQ(file.Read(&c, 4, 1), 0u);  // only two bytes left: a short read
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(file.Read(&c, 4, 1), 0u);
  file.Close();
  EXPECT_EQ(file.Read(&a, 4, 1), 0u);
  CFile noSystem(nullptr);
  EXPECT_EQ(noSystem.OpenFS(L"x"), qivcore::E_INVALIDARG);
}
