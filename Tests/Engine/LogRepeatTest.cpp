// The log writer's repeated entries: an entry written again straight after itself is one row and a count, so a
// fault that repeats for minutes cannot fill the disk; a log the disk no longer takes still says its errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
  ASSERT_EQ(qivcore::InitDebugSystem(qivcore::FromUtf8(dir), L"log_repeat.html"), 1);
  for (int i = 0; i < 100000; ++i) QIV_ERROR(L"Episode file %s: includes nested too deep", std::wstring(L"E8.xml"));
  for (int i = 0; i < 4; ++i) QIV_INFO(L"something else");  // the same entry (text and source line) again: counted
  QIV_INFO(L"something else");  // the same text from another line is another entry
  QIV_ERROR(L"one of a kind");
  for (int i = 0; i < 2; ++i) QIV_WARN(L"last run");
  qivcore::FlushDebugSystem();  // the count of a run still going is written when the log is read
  const std::string mid = ReadAll(dir + "/log_repeat.html");
  EXPECT_NE(mid.find("The entry above was repeated 1 more time."), std::string::npos) << mid;
  qivcore::CloseDebugSystem(qivcore::ELogChannel::Core);
  const std::string html = ReadAll(dir + "/log_repeat.html");
  EXPECT_EQ(Occurrences(html, "includes nested too deep"), 1u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated 99999 more times."), 1u);
  EXPECT_EQ(Occurrences(html, "something else"), 2u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated 3 more times."), 1u);
  EXPECT_EQ(Occurrences(html, "one of a kind"), 1u);
  EXPECT_EQ(Occurrences(html, "last run"), 1u);
  EXPECT_EQ(Occurrences(html, "The entry above was repeated"), 3u) << html;
  EXPECT_LT(html.size(), 4096u);
}

TEST(LogRepeat, ErrorsAreSaidOnStandardErrorWhenTheDiskTakesNoMoreLog) {
  const std::string dir = ::testing::TempDir();
  const std::string errors = dir + "/log_repeat_full_stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit stands in for the full disk.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (qivcore::InitDebugSystem(qivcore::FromUtf8(dir), L"log_repeat_full.html") != 1) _exit(2);
    for (int i = 0; i < 200; ++i) QIV_INFO(L"entry %i of a log that outgrows the disk", i);
    QIV_ERROR(L"Cannot write the profile file Users/Anna.dat: No space left on device");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string said = ReadAll(errors);
  EXPECT_NE(said.find("[error] Cannot write the profile file Users/Anna.dat: No space left on device"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("outgrows the disk"), std::string::npos) << "information entries stay out of stderr";
}
