// The save folder: the company folder plus the configured folder name, when that name is safe and short.
#include <gtest/gtest.h>

#include "WinMain.h"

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
