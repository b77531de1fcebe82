// game.ini with the desktop's private-profile rules: defaults for missing values, leading numbers, "%f" floats,
// and texts that come back as they were written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Globals.h"
#include "IniFile.h"
#include "TempFolder.h"
#include "qivcore/Strings.h"

namespace {
class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFolder = mTemp.Path();
    mSavedPath = gSavePath;
    gSavePath = qivcore::FromUtf8(mFolder.string());
  }
  void TearDown() override { gSavePath = mSavedPath; }

  void WriteRaw(const std::string& text) { std::ofstream(mFolder / "game.ini", std::ios::binary) << text; }

  testsupport::CTempFolder mTemp{"ini"};
  std::filesystem::path mFolder;
  std::wstring mSavedPath;
};
}  // namespace

TEST_F(IniFileTest, EmptyOrMissingValuesGiveTheDefaultAndNumbersReadTheirLeadingDigits) {
  WriteRaw("[Video]\nFullScreen=\nWidth=1024px\nHeight=abc\nAntialising=\"2\"\n"
           "[Game]\nSoundVolume=\nMusikVolume=0.25x\n");
  const CIniFile ini(L"game.ini");
  EXPECT_EQ(ini.ReadInt(L"Video", L"FullScreen", 1), 1);  // present but empty: the default
  EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1024);
  EXPECT_EQ(ini.ReadInt(L"Video", L"Height", 768), 0);  // text without a number reads as 0
  EXPECT_EQ(ini.ReadInt(L"Video", L"Wide", 7), 7);
  EXPECT_EQ(ini.ReadInt(L"Video", L"Antialising", 0), 2);  // enclosing quotes are not part of a value
  EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"SoundVolume", 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"MusikVolume", 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"EffectVolume", 0.5f), 0.5f);
}

TEST_F(IniFileTest, PlayerNamesComeBackAsTheyWereWritten) {
  // Names are typed freely; the last player is found again by the name read back.
  const std::wstring names[] = {L"[Bob]",      L"Anna]",     L"Ren [2]", L"Bob ",   L" Cleo",
                                L"\"Quoted\"", L"'single'", L"Zoë",     L"a=b;c#d"};
  for (const std::wstring& name : names) {
    const CIniFile ini(L"game.ini");
    ASSERT_TRUE(ini.WriteString(L"Game", L"PlayerName", name));
    ASSERT_TRUE(ini.WriteFloat(L"Game", L"SoundVolume", 0.5f));
    EXPECT_EQ(ini.ReadString(L"Game", L"PlayerName", L""), name) << qivcore::ToUtf8(name);
    EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"SoundVolume", 1.0f), 0.5f);
  }
}

TEST_F(IniFileTest, ALineBreakInATextCannotAddAKey) {
  const CIniFile ini(L"game.ini");
  ASSERT_TRUE(ini.WriteString(L"Game", L"PlayerName", L"Eve\n[Video]\nFullScreen=0"));
  EXPECT_EQ(ini.ReadInt(L"Video", L"FullScreen", 1), 1);
}

TEST_F(IniFileTest, RangedReadsGiveTheDefaultForAnythingOutsideTheRange) {
  WriteRaw("[Game]\nA=nan\nB=inf\nC=-inf\nD=1e30\nE=-0.5\nF=0.25\nG=1\nH=abc\nI=0.5x\n"
           "[Video]\nW=1\nX=2\nY=-1\nZ=99999999999\nT=abc\n");
  const CIniFile ini(L"game.ini");
  const struct {
    const wchar_t* key;
    float value;
  } floats[] = {{L"A", 0.75f}, {L"B", 0.75f}, {L"C", 0.75f}, {L"D", 0.75f},
                {L"E", 0.75f}, {L"F", 0.25f}, {L"G", 1.0f},  {L"Missing", 0.75f},
                {L"H", 0.75f},  // no number at all: the default, not 0
                {L"I", 0.5f}};  // a leading number is read
  for (const auto& c : floats)
    EXPECT_EQ(ini.ReadFloat(L"Game", c.key, 0.75f, 0.0f, 1.0f), c.value) << qivcore::ToUtf8(c.key);
  const struct {
    const wchar_t* key;
    int value;
  } ints[] = {{L"W", 1}, {L"X", 5}, {L"Y", 5}, {L"Z", 5}, {L"T", 0}, {L"Missing", 5}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInt(L"Video", c.key, 5, 0, 1), c.value) << qivcore::ToUtf8(c.key);
}

TEST_F(IniFileTest, ALinkAtTheFileOrItsTemporaryIsNeverFollowed) {
  const std::filesystem::path decoy = mFolder / "decoy.txt";
  std::ofstream(decoy) << "decoy";
  std::filesystem::create_symlink(decoy, mFolder / "game.ini");
  std::filesystem::create_symlink(decoy, mFolder / "game.ini.tmp");
  const CIniFile ini(L"game.ini");
  EXPECT_TRUE(ini.WriteInt(L"Video", L"Wide", 1));
  EXPECT_EQ(ini.ReadInt(L"Video", L"Wide", 0), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(mFolder / "game.ini"));
  std::stringstream text;
  text << std::ifstream(decoy).rdbuf();
  EXPECT_EQ(text.str(), "decoy");
}

TEST_F(IniFileTest, AWriteThatChangesNoValueLeavesTheFileAsItWas) {
  const CIniFile ini(L"game.ini");
  ASSERT_TRUE(ini.WriteValues(L"Game", {{L"Wide", 1}},
                              {{L"SoundVolume", CIniFile::FloatText(0.5f)}, {L"PlayerName", CIniFile::StringText(L" Bo")}}));
  const auto inode = [this] {
    struct stat st {};
    EXPECT_EQ(::stat((mFolder / "game.ini").c_str(), &st), 0);
    return st.st_ino;  // every write puts a new file in place
  };
  const auto written = inode();
  EXPECT_TRUE(ini.WriteInt(L"Game", L"Wide", 1));
  EXPECT_TRUE(ini.WriteFloat(L"Game", L"SoundVolume", 0.5f));
  EXPECT_TRUE(ini.WriteString(L"Game", L"PlayerName", L" Bo"));
  EXPECT_TRUE(ini.WriteValues(L"Game", {{L"Wide", 1}}, {{L"SoundVolume", CIniFile::FloatText(0.5f)}}));
  EXPECT_EQ(inode(), written);
  EXPECT_TRUE(ini.WriteValues(L"Game", {{L"Wide", 1}}, {{L"SoundVolume", CIniFile::FloatText(0.25f)}}));
  EXPECT_NE(inode(), written);
  EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"SoundVolume", 1.0f), 0.25f);
  EXPECT_EQ(ini.ReadString(L"Game", L"PlayerName", L""), L" Bo");
  EXPECT_EQ(ini.ReadInt(L"Game", L"Wide", 0), 1);
}

// The writer writes only what its reader takes (no more than 1 MB): sections without keys are dropped, and a
// file still too large keeps the game's own sections, then only the keys the game has read or written.
TEST_F(IniFileTest, WhatTheWriterWritesIsAlwaysReadAgain) {
  // Text of about 1000 KB: `head`, then `piece` with a running number until the size is reached, then `tail`.
  auto filled = [](const std::string& head, const std::string& piece, const std::string& tail) {
    std::string text = head;
    for (int i = 0; text.size() < 1000 * 1024; ++i) text += std::string(piece).replace(piece.find('#'), 1, std::to_string(i));
    return text + tail;
  };
  const std::string game = "[Game]\nMusikVolume=0.2\n";
  const std::string other = "[Other]\nkept=1\n";
  const struct {
    const char* what;
    std::string text;
    bool otherKept;
  } cases[] = {
      {"empty sections", filled(game + other, "[s#]\n", ""), true},
      {"sections of keys the game does not know", filled(game, "[s#]\nk=1\n", other), false},
      {"the game's own section full of keys", filled(game, "k#=1\n", other), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.text.size(), 1u << 20);
    WriteRaw(c.text);
    const CIniFile ini(L"game.ini");
    EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"MusikVolume", 1.0f), 0.2f);
    ASSERT_TRUE(ini.WriteFloat(L"Game", L"SoundVolume", 0.3f));
    EXPECT_LE(std::filesystem::file_size(mFolder / "game.ini"), 1u << 20);
    // Read as the next start reads it: the file written again as it is, so that it is read anew.
    std::stringstream written;
    written << std::ifstream(mFolder / "game.ini", std::ios::binary).rdbuf();
    WriteRaw(written.str());
    EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"MusikVolume", 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", L"SoundVolume", 1.0f), 0.3f);
    EXPECT_EQ(ini.ReadInt(L"Other", L"kept", 0), c.otherKept ? 1 : 0);
  }
}

// The file is parsed once and kept: reading every one of 70,000 keys costs a look-up each, not a parse of the
// whole file each (which took many minutes), and a file another program wrote meanwhile is read anew.
TEST_F(IniFileTest, EveryReadLooksUpTheFileParsedOnce) {
  constexpr int kKeys = 70000;
  std::string text = "[Game]\n";
  for (int i = 0; i < kKeys; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  ASSERT_LT(text.size(), 1u << 20);
  WriteRaw(text);
  const CIniFile ini(L"game.ini");
  int wrong = 0;
  for (int i = 0; i < kKeys; ++i) wrong += ini.ReadInt(L"Game", L"k" + std::to_wstring(i), -1) != i;
  EXPECT_EQ(wrong, 0);
  WriteRaw("[Game]\nk0=7\n");
  EXPECT_EQ(ini.ReadInt(L"Game", L"k0", -1), 7);
  EXPECT_EQ(ini.ReadInt(L"Game", L"k1", -1), -1);
}
