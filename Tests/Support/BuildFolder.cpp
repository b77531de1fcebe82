// Compiled into every test program (not the library): the program starts in its own build folder, the one
// ctest runs it in, wherever it was started from. Started in the build's bin folder, where the build links
// the demo game's Data/ and DataLoc/, a test would otherwise read the demo's files in place of its own.
#include <unistd.h>

#include <cstdio>

namespace {

struct SEnterBuildFolder {
  SEnterBuildFolder() {
    if (chdir(QIV_TEST_BUILD_DIR) != 0) std::perror("cannot enter the test program's folder " QIV_TEST_BUILD_DIR);
  }
} gEnterBuildFolder;

}  // namespace
