// Compiled into every test program (not the library): the program's temporary files go in a folder of its own.
// ctest runs one program several times at once (each case in a process, and the whole program shuffled at two
// seeds), so a file a test names in the shared temporary folder would be written by two runs at a time.
// GoogleTest's TempDir() follows TEST_TMPDIR; the folder is removed at the end of a run whose tests all
// passed, and kept (its path said) when one failed and left files in it, for its logs and traces (the scenario
// runner moves a failed run's save folders, traces and screenshots there).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct SProcessTemp {
  std::string folder;
  SProcessTemp() {
    std::string pattern = ::testing::TempDir() + "qivtest-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("cannot make the test program's temporary folder");
      return;
    }
    folder = pattern;
    ::setenv("TEST_TMPDIR", folder.c_str(), 1);
  }
  ~SProcessTemp() {
    if (folder.empty()) return;
    std::error_code error;
    const bool empty = std::filesystem::is_empty(folder, error) && !error;
    if (!::testing::UnitTest::GetInstance()->Passed() && !empty) {
      std::fprintf(stderr, "the failed run's temporary files are kept in %s\n", folder.c_str());
      return;
    }
    std::filesystem::remove_all(folder, error);
  }
} gProcessTemp;

}  // namespace
