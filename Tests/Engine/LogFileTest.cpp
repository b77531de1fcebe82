// The log file on a machine that stops it: a full disk is said once on standard error, never silently, and the
// errors the log can no longer take are said there too.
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

TEST(LogFile, AFullDiskIsSaidOnceOnStandardError) {
  const std::string dir = ::testing::TempDir();
  const std::string errors = dir + "/qiv_log_full_stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit stands in for the full disk.
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (qivcore::InitDebugSystem(qivcore::FromUtf8(dir), L"qiv_log_full.html") != 1) _exit(2);
    for (int i = 0; i < 200; ++i) QIV_INFO(L"entry %i of a log that outgrows the disk", i);
    QIV_ERROR(L"Cannot write the profile file Users/Anna.dat: No space left on device");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream text;
  text << std::ifstream(errors).rdbuf();
  const std::string said = text.str();
  size_t count = 0;
  for (size_t at = said.find("cannot be written"); at != std::string::npos; at = said.find("cannot be written", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << said;
  // What the log can no longer take is said there when it is an error, never an information entry.
  EXPECT_NE(said.find("[error] Cannot write the profile file Users/Anna.dat: No space left on device"), std::string::npos)
      << said;
  EXPECT_EQ(said.find("outgrows the disk"), std::string::npos) << said;
}
