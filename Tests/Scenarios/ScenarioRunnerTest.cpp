// The scenario runner itself: what a failed scenario leaves to look at is where its message says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScenarioRunner.h"

namespace {
constexpr const char* kChild = "QIV_RUNNER_TEST_CHILD";
}

// The test program runs this test again in a child of its own, where the scenario runs and the test fails;
// the child's last words must name a folder that holds the run's save folder with its log.
TEST(ScenarioRunner, AFailedRunNamesTheFolderThatHoldsItsLogs) {
  if (std::getenv(kChild)) {
    SScenario s;
    s.mScript = "wait 5\nclose\n";
    const SScenarioResult r = RunScenario(s);
    EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
    ADD_FAILURE() << "the child's failure, on purpose";
    return;
  }
  namespace fs = std::filesystem;
  const std::string root = MakeTempFolder("runner");
  const std::string out = root + "/child.txt";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kChild, "1", 1);
    ::setenv("TEST_TMPDIR", root.c_str(), 1);
    ::unsetenv("QIV_KEEP_SCENARIO");
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execl(self.c_str(), self.c_str(), "--gtest_filter=ScenarioRunner.AFailedRunNamesTheFolderThatHoldsItsLogs",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string said = ReadFileText(out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << said;

  const std::string mark = "temporary files are kept in ";
  const size_t at = said.find(mark);
  ASSERT_NE(at, std::string::npos) << said;
  const std::string kept = said.substr(at + mark.size(), said.find('\n', at) - at - mark.size());
  bool log = false;
  std::error_code error;
  for (fs::recursive_directory_iterator it(kept, error), end; !error && it != end; it.increment(error))
    log = log || it->path().filename() == "log.html";
  EXPECT_TRUE(log) << "no log.html in " << kept << ":\n" << said;
}
