// The test program's log and the watch over it.
#include "LogWatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace scenetest {

namespace {

size_t LogSize() {
  std::ifstream in(LogFile(), std::ios::ate | std::ios::binary);
  return in ? static_cast<size_t>(in.tellg()) : 0;
}

// The message cell of a log row (the third), empty for any other line.
std::string MessageCell(const std::string& row) {
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = row.find("<td>", at);
    if (at == std::string::npos) return {};
    at += 4;
  }
  const size_t end = row.find("</td>", at);
  return end == std::string::npos ? std::string() : row.substr(at, end - at);
}

}  // namespace

std::string LogFile() {
  static const std::string file = [] {
    const std::string dir = ::testing::TempDir();
    const std::string name = "scenes_log_" + std::to_string(::getpid()) + ".html";
    qivcore::InitDebugSystem(qivcore::FromUtf8(dir), qivcore::FromUtf8(name));
    return dir + "/" + name;
  }();
  // Made after `file`, so it goes before it.
  static const struct SRemoveIfPassed {
    ~SRemoveIfPassed() {
      if (::testing::UnitTest::GetInstance()->Passed()) std::remove(file.c_str());
    }
  } removeAtExit;
  return file;
}

// A run of one entry that began before the watch would swallow the same entry made after it: the flush ends
// the run, so what the watch is after gets its own row.
CLogWatch::CLogWatch() : mStart((qivcore::FlushDebugSystem(), LogSize())) {}

std::string CLogWatch::Text() const {
  qivcore::FlushDebugSystem();
  std::ifstream in(LogFile());
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  return mStart <= all.size() ? all.substr(mStart) : all;
}

int CLogWatch::Count(const std::wstring& message) const {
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

}  // namespace scenetest
