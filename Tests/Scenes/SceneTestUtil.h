// Shared pieces of the scene tests: a log opened for the test program whose new entries a test can read,
// a file system over the test data, and a game core.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/GameCore.h"

namespace scenetest {

// The log file of the test program, opened once.
inline std::string LogFile() {
  static const std::string file = [] {
    // One file per process: test runners start the tests of this program side by side.
    const std::string dir = ::testing::TempDir();
    const std::string name = "scenes_log_" + std::to_string(::getpid()) + ".html";
    qivcore::InitDebugSystem(qivcore::FromUtf8(dir), qivcore::FromUtf8(name));
    return dir + "/" + name;
  }();
  // The file goes when the program ends with every test passed (a failure keeps it to read). Made after `file`,
  // so it goes before it.
  static const struct SRemoveIfPassed {
    ~SRemoveIfPassed() {
      if (::testing::UnitTest::GetInstance()->Passed()) std::remove(file.c_str());
    }
  } removeAtExit;
  return file;
}

// Reads what the log gained since construction.
class CLogWatch {
 public:
  CLogWatch() : mStart(Size()) {}
  std::string Text() const {
    qivcore::FlushDebugSystem();
    std::ifstream in(LogFile());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    return mStart <= all.size() ? all.substr(mStart) : all;
  }
  // How often the message (as the log writes it: UTF-8, HTML-escaped) was logged since construction: its rows
  // and the repeats that the notes after such a row count.
  int Count(const std::wstring& message) const {
    const std::string wanted = qivcore::HtmlEscape(qivcore::ToUtf8(message));
    const std::string note = "The entry above was repeated ";
    int n = 0;
    bool after = false;  // the row before was the message or a note on it
    std::istringstream rows(Text());
    for (std::string row; std::getline(rows, row);) {
      const std::string text = MessageCell(row);
      if (text == wanted) {
        ++n;
        after = true;
      } else if (after && text.rfind(note, 0) == 0) {
        n += std::stoi(text.substr(note.size()));
      } else {
        after = false;
      }
    }
    return n;
  }
  bool Has(const std::wstring& message) const { return Count(message) > 0; }

 private:
  static size_t Size() {
    std::ifstream in(LogFile(), std::ios::ate | std::ios::binary);
    return in ? static_cast<size_t>(in.tellg()) : 0;
  }
  // The message cell of a log row (the third), empty for any other line.
  static std::string MessageCell(const std::string& row) {
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
      at = row.find("<td>", at);
      if (at == std::string::npos) return {};
      at += 4;
    }
    const size_t end = row.find("</td>", at);
    return end == std::string::npos ? std::string() : row.substr(at, end - at);
  }
  size_t mStart;
};

// A core on the headless device and a file system over the test data (or another folder), installed for
// the test's life.
struct SEngine {
  explicit SEngine(const std::string& folder = QIV_TEST_DATA_DIR) {
    LogFile();
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    core = std::make_unique<qivgame::CGameCore>();
    files = std::make_unique<qivfile::CFileSystem>();
    files->InsertPath(qivcore::FromUtf8(folder), 0, qivfile::FK_ALL);
    files->Install();
    gUser = SUserInfo();
  }
  // Starts the headless device with a back buffer of that size over the 1024 x 768 interface space, and
  // reads the game's render settings. False when either fails.
  bool StartDevice(int width = 800, int height = 600) {
    qivcore::CRenderSystem* render = core->GetRender();
    if (!render) return false;
    render->Set2DSizeInfo(1024, 768);
    qivcore::SDevInitParams params;
    params.mWidth = width;
    params.mHeight = height;
    return render->Init(nullptr, params) >= 0 &&
           render->GetRenderSetingsManager().LoadSetingsFromXml(L"Data\\Settings\\BaseSetings.xml", 1) > 0;
  }
  std::unique_ptr<qivgame::CGameCore> core;
  std::unique_ptr<qivfile::CFileSystem> files;
};

}  // namespace scenetest
