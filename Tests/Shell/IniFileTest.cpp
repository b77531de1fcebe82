// game.ini with the desktop's private-profile rules: defaults for missing values, leading numbers, "%f" floats,
// and texts that come back as they were written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Globals.h"
#include "IniFile.h"
#include "qivcore/Strings.h"

namespace {
class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFolder = std::filesystem::path(::testing::TempDir()) /
              ("ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    mSavedPath = gSavePath;
    gSavePath = qivcore::FromUtf8(mFolder.string());
  }
  void TearDown() override { gSavePath = mSavedPath; }

  void WriteRaw(const std::string& text) { std::ofstream(mFolder / "game.ini", std::ios::binary) << text; }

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
