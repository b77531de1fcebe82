// The log writer's repeated entries: an entry written again straight after itself is one row and a count, so a
// fault that repeats for minutes cannot fill the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace {
std::string ReadAll(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(LogRepeat, ARunOfOneEntryIsOneRowAndItsCount) {
  const std::string dir = ::testing::TempDir();
  // A name of this process's own: a log another process holds open is left to it.
  const std::string name = "/log_repeat_" + std::to_string(getpid()) + ".html";
  ASSERT_EQ(qivcore::InitDebugSystem(qivcore::FromUtf8(dir), qivcore::FromUtf8(name.substr(1))), 1);
  for (int i = 0; i < 100000; ++i) QIV_ERROR(L"Episode file %s: includes nested too deep", std::wstring(L"E8.xml"));
  for (int i = 0; i < 4; ++i) QIV_INFO(L"something else");  // the same entry (text and source line) again: counted
  QIV_INFO(L"something else");  // the same text from another line is another entry
  QIV_ERROR(L"one of a kind");
  const auto lastRun = [] { QIV_WARN(L"last run"); };
  for (int i = 0; i < 2; ++i) lastRun();
  qivcore::FlushDebugSystem();  // the count of a run still going is written when the log is read
  const std::string mid = ReadAll(dir + name);
  EXPECT_NE(mid.find("The entry above was repeated 1 more time."), std::string::npos) << mid;
  lastRun();  // after the read, the same entry again is a row of its own that a reader can find
  qivcore::CloseDebugSystem(qivcore::ELogChannel::Core);
  const std::string html = ReadAll(dir + name);
  EXPECT_EQ(Occurrences(html, "includes nested too deep"), 1u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated 99999 more times."), 1u);
  EXPECT_EQ(Occurrences(html, "something else"), 2u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated 3 more times."), 1u);
  EXPECT_EQ(Occurrences(html, "one of a kind"), 1u);
  EXPECT_EQ(Occurrences(html, "last run"), 2u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated"), 3u) << html;
  EXPECT_LT(html.size(), 4096u);
}
