// The desktop services: which links may be opened, the link and the desktop picture recorded on headless
// and handed to the desktop's programs as single arguments on sdlgl (stand-in programs on PATH here), the
// documents folder, and the copy that neither overwrites nor follows links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "qivcore/DesktopServices.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"

using namespace qivcore;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The processes this one started that have not been reaped yet (their parent in /proc is this process).
std::set<pid_t> LiveChildren() {
  std::set<pid_t> children;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    std::getline(std::ifstream(entry.path() / "stat"), stat);
    // "pid (command) state ppid ...": the command may hold spaces and parentheses of its own.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == getpid()) children.insert(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// A fresh folder, the backend of the test, and PATH / HOME / XDG_CURRENT_DESKTOP restored afterwards.
class DesktopServices : public ::testing::Test {
protected:
  void SetUp() override {
    mDir = mTemp.Path();
    fs::create_directories(mDir / "bin");
    for (const char* name : {"PATH", "HOME", "XDG_CURRENT_DESKTOP"}) {
      const char* v = std::getenv(name);
      mSaved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    mSettings = GetEngineSettings();
    UseBackend(EBackend::Headless);
  }
  void TearDown() override {
    for (const auto& [name, value] : mSaved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    OverrideEngineSettings(mSettings);
  }
  void UseBackend(EBackend backend) {
    SEngineSettings s = mSettings;
    s.mBackend = backend;
    OverrideEngineSettings(s);
  }
  // A stand-in program on a PATH of its own that writes each argument on a line of `<name>.log`; its last
  // act makes the marker `<name>.done`, so a test that started it detached knows when the log is whole.
  void FakeProgram(const std::string& name, const std::string& body = {}) {
    const fs::path program = mDir / "bin" / name;
    const std::string log = (mDir / (name + ".log")).string();
    Write(program, "#!/bin/sh\n" + (body.empty() ? "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + log +
                                                        "\"\n: > \"" + (mDir / (name + ".done")).string() + "\"\n"
                                                  : body));
    fs::permissions(program, fs::perms::owner_all);
    setenv("PATH", (mDir / "bin").c_str(), 1);
  }
  // The log of a stand-in started detached, once its marker says it has run (empty after a minute without).
  std::string WaitForLog(const std::string& name) {
    const fs::path done = mDir / (name + ".done");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(done) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Read(mDir / (name + ".log"));
  }
  std::string Traced(const std::function<void()>& action) {
    const std::string trace = (mDir / "trace.jsonl").string();
    EXPECT_TRUE(OpenTrace(trace));
    action();
    TraceEndFrame(1, 0.0);
    CloseTrace();
    return Read(trace);
  }

  testsupport::CTempFolder mTemp{"qiv-services"};
  fs::path mDir;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
  SEngineSettings mSettings;
};

}  // namespace

TEST(DesktopLinks, OnlyHttpAndHttpsLinksWithAHostPass) {
  struct SCase {
    const wchar_t* url;
    bool ok;
  };
  const SCase cases[] = {
      {L"https://varrowmere.example/guide", true},
      {L"HTTP://Example.COM/a/b?c=1&d=2#top", true},
      {L"https://example.com:8080/", true},
      {L"http://[::1]:8080/x", true},
      {L"https://example.com?x=$(reboot)", true},  // only ever one argument of the browser's
      {L"javascript:alert(1)", false},
      {L"JavaScript://example.com/%0aalert(1)", false},
      {L"file:///etc/passwd", false},
      {L"ftp://example.com/", false},
      {L"mailto:someone@example.com", false},
      {L"data:text/html,<script>", false},
      {L"http:", false},
      {L"http://", false},
      {L"https:///path", false},
      {L"http:example.com", false},
      {L"http:\\\\example.com", false},
      {L" https://example.com", false},
      {L"\thttps://example.com", false},
      {L"https://example.com\n", false},
      {L"https://exa mple.com", false},
      {L"https://example.com/\x01", false},
      {L"-https://example.com", false},
      {L"--help", false},
      {L"https://user:secret@example.com/", false},
      {L"https://example.com@evil.example/", false},
      {L"https://-example.com/", false},
      {L"https://example.com:99999999/", false},
      {L"https://exam\u0440le.com/", false},  // a look-alike letter
      {L"", false},
  };
  for (const SCase& c : cases) EXPECT_EQ(IsWebLink(c.url), c.ok) << ToUtf8(c.url);
  EXPECT_FALSE(IsWebLink(L"https://example.com/" + std::wstring(3000, L'a')));
}

TEST_F(DesktopServices, HeadlessRecordsTheLinkAndOpensNothing) {
  FakeProgram("xdg-open");
  const std::set<pid_t> before = LiveChildren();
  bool opened = false, refused = true;
  const std::string trace = Traced([&] {
    opened = OpenWebLink(L"https://varrowmere.example/guide");
    refused = OpenWebLink(L"javascript:alert(1)");
  });
  EXPECT_TRUE(opened);
  EXPECT_FALSE(refused);
  EXPECT_NE(trace.find("{\"type\":\"link\",\"name\":\"https://varrowmere.example/guide\"}"), std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("javascript"), std::string::npos);
  // Nothing was started: no new child of this process is running, and none has run to its end (it would
  // have left its log).
  const std::set<pid_t> after = LiveChildren();
  EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
  EXPECT_FALSE(fs::exists(mDir / "xdg-open.log"));
}

TEST_F(DesktopServices, TheDesktopGetsTheLinkAsOneArgument) {
  UseBackend(EBackend::SdlGl);
  FakeProgram("xdg-open");
  const std::wstring link = L"https://example.com/a?b=1&c=$(touch${IFS}pwned);d=`id`";
  ASSERT_TRUE(OpenWebLink(link));
  EXPECT_EQ(WaitForLog("xdg-open"), ToUtf8(link) + "\n");
  EXPECT_FALSE(OpenWebLink(L"file:///etc/passwd"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

  setenv("PATH", (mDir / "empty").c_str(), 1);  // no xdg-open at all: reported
  EXPECT_FALSE(OpenWebLink(L"https://example.com/"));
}

TEST_F(DesktopServices, DocumentsFolderFromTheUserDirsElseHomeDocuments) {
  const fs::path home = mDir / "home";
  fs::create_directories(home / "Dokumente");
  setenv("HOME", home.c_str(), 1);
  FakeProgram("xdg-user-dir", "echo \"$HOME/Dokumente\"\n");
  EXPECT_EQ(GetDocumentsFolder(), FromUtf8((home / "Dokumente").string()));
  FakeProgram("xdg-user-dir", "echo \"$HOME/Missing\"\n");  // not a folder
  EXPECT_EQ(GetDocumentsFolder(), FromUtf8((home / "Documents").string()));
  FakeProgram("xdg-user-dir", "echo relative/Docs\n");
  EXPECT_EQ(GetDocumentsFolder(), FromUtf8((home / "Documents").string()));
  FakeProgram("xdg-user-dir", "exit 3\n");
  EXPECT_EQ(GetDocumentsFolder(), FromUtf8((home / "Documents").string()));
  setenv("PATH", (mDir / "empty").c_str(), 1);
  EXPECT_EQ(GetDocumentsFolder(), FromUtf8((home / "Documents").string()));
}

TEST_F(DesktopServices, WallpaperIsRecordedOnHeadlessAndSetWhereTheDesktopAllows) {
  const fs::path picture = mDir / "my wallpaper #1.jpg";
  Write(picture, "jpeg");
  bool set = false;
  const std::string trace = Traced([&] { set = SetDesktopWallpaper(FromUtf8(picture.string())); });
  EXPECT_TRUE(set);
  EXPECT_NE(trace.find("\"type\":\"wallpaper\",\"name\":\"" + picture.string() + "\""), std::string::npos) << trace;
  EXPECT_FALSE(SetDesktopWallpaper(FromUtf8((mDir / "missing.jpg").string())));
  EXPECT_FALSE(SetDesktopWallpaper(FromUtf8(mDir.string())));  // a folder
  EXPECT_FALSE(SetDesktopWallpaper(L""));

  UseBackend(EBackend::SdlGl);
  FakeProgram("gsettings");
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  ASSERT_TRUE(SetDesktopWallpaper(FromUtf8(picture.string())));
  const std::string uri = "file://" + mDir.string() + "/my%20wallpaper%20%231.jpg";
  EXPECT_EQ(Read(mDir / "gsettings.log"),
            "set\norg.gnome.desktop.background\npicture-options\nstretched\n"
            "set\norg.gnome.desktop.background\npicture-uri\n" + uri + "\n"
            "set\norg.gnome.desktop.background\npicture-uri-dark\n" + uri + "\n");
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);  // no command known there
  EXPECT_FALSE(SetDesktopWallpaper(FromUtf8(picture.string())));
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  FakeProgram("gsettings", "exit 1\n");  // the settings refuse
  EXPECT_FALSE(SetDesktopWallpaper(FromUtf8(picture.string())));
}

TEST_F(DesktopServices, CopyNeverOverwritesNorFollowsLinks) {
  const fs::path source = mDir / "picture.jpg";
  Write(source, std::string(200000, 'p'));
  const fs::path saved = mDir / "Docs" / "Varrowmere";
  ASSERT_TRUE(CreateFolder(FromUtf8(saved.string())));
  ASSERT_TRUE(CreateFolder(FromUtf8(saved.string())));  // an existing folder is fine

  const fs::path copy = saved / "picture.jpg";
  ASSERT_TRUE(CopyFileNoOverwrite(FromUtf8(source.string()), FromUtf8(copy.string())));
  EXPECT_EQ(Read(copy), Read(source));

  Write(copy, "mine");  // an existing file stays untouched
  EXPECT_FALSE(CopyFileNoOverwrite(FromUtf8(source.string()), FromUtf8(copy.string())));
  EXPECT_EQ(Read(copy), "mine");

  const fs::path elsewhere = mDir / "elsewhere.jpg";
  fs::create_symlink(elsewhere, saved / "dangling.jpg");  // a link at the target is not followed
  EXPECT_FALSE(CopyFileNoOverwrite(FromUtf8(source.string()), FromUtf8((saved / "dangling.jpg").string())));
  EXPECT_FALSE(fs::exists(elsewhere));
  fs::create_symlink(source, mDir / "link.jpg");  // nor at the source
  EXPECT_FALSE(CopyFileNoOverwrite(FromUtf8((mDir / "link.jpg").string()), FromUtf8((saved / "b.jpg").string())));
  EXPECT_FALSE(fs::exists(saved / "b.jpg"));
  EXPECT_FALSE(CopyFileNoOverwrite(FromUtf8(mDir.string()), FromUtf8((saved / "c.jpg").string())));  // a folder
  EXPECT_FALSE(CopyFileNoOverwrite(FromUtf8((mDir / "none.jpg").string()), FromUtf8((saved / "d.jpg").string())));
  EXPECT_FALSE(fs::exists(saved / "c.jpg"));
  EXPECT_FALSE(fs::exists(saved / "d.jpg"));

  // Backslashes are separators too.
  std::wstring backslashed = FromUtf8((saved / "e.jpg").string());
  for (wchar_t& c : backslashed) c = c == L'/' ? L'\\' : c;
  EXPECT_TRUE(CopyFileNoOverwrite(FromUtf8(source.string()), backslashed));
  EXPECT_TRUE(fs::exists(saved / "e.jpg"));
}
