// The save folder: the application-data folder of the account, then the company folder plus the configured
// folder name, when that name is safe and short.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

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
