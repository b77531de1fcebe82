// The fuzz targets' corpora as ordinary tests: every loader of outside data over its seed files (which load),
// its committed broken files (which are refused, with the reason logged or handed back), and cuts of every seed
// at many lengths (which must not fault; a refusal is explained as for a broken file). Run in the asan preset,
// these also show that no file, however damaged, crashes a loader or leaks.
#include <gtest/gtest.h>

#include "LoaderChecks.h"
#include "qivcore/Log.h"

namespace fs = std::filesystem;
using namespace loader_fuzz;

namespace {

// How a loader explains a refusal: an error in the log, a reason handed back, or only its result.
enum class EExplains { Log, Reason, Result };

struct SLoader {
  const char* mName;  // its corpus folders: corpus/<name> and corpus/<name>-broken
  bool (*mCheck)(Bytes, std::wstring&);
  EExplains mExplains;
};

const SLoader kLoaders[] = {
    {"xml", CheckXml, EExplains::Reason},
    {"config", CheckConfig, EExplains::Result},  // its caller logs; a reason only for a file that is not XML
    {"text", CheckText, EExplains::Log},
    {"pack", CheckPack, EExplains::Reason},
    {"mesh", CheckMesh, EExplains::Log},
    {"render-settings", CheckRenderSettings, EExplains::Log},
    {"cursor", CheckCursor, EExplains::Log},
    {"form", CheckForm, EExplains::Log},
    {"dialogs", CheckDialogs, EExplains::Log},
    {"sound", CheckSound, EExplains::Reason},
    {"effect", CheckEffect, EExplains::Log},
    {"emiters", CheckEmiters, EExplains::Log},
    {"clip", CheckClip, EExplains::Reason},
    {"anim", CheckAnim, EExplains::Result},  // the object that reads it logs the failed load
    {"texture", CheckTexture, EExplains::Reason},
};

void PrintTo(const SLoader& loader, std::ostream* out) { *out << loader.mName; }

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Files(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(QIV_FUZZ_CORPUS_DIR) / folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the loader once; false (with a message) when it refused the file without saying why.
::testing::AssertionResult LoadsOrExplains(const SLoader& loader, Bytes bytes, bool& loaded) {
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  std::wstring reason;
  loaded = loader.mCheck(bytes, reason);
  if (loaded) return ::testing::AssertionSuccess();
  if (loader.mExplains == EExplains::Log && qivcore::GetLogCount(qivcore::ELogLevel::Error) == errors)
    return ::testing::AssertionFailure() << "refused without an error in the log";
  if (loader.mExplains == EExplains::Reason && reason.empty())
    return ::testing::AssertionFailure() << "refused without a reason";
  return ::testing::AssertionSuccess();
}

class Corpus : public ::testing::TestWithParam<SLoader> {};

}  // namespace

TEST_P(Corpus, SeedFilesLoad) {
  const std::vector<fs::path> seeds = Files(GetParam().mName);
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& file : seeds) {
    bool loaded = false;
    EXPECT_TRUE(LoadsOrExplains(GetParam(), ReadAll(file), loaded)) << file;
    EXPECT_TRUE(loaded) << file;
  }
}

TEST_P(Corpus, BrokenFilesAreRefusedAndExplained) {
  const std::vector<fs::path> broken = Files(std::string(GetParam().mName) + "-broken");
  ASSERT_FALSE(broken.empty());
  for (const fs::path& file : broken) {
    bool loaded = true;
    EXPECT_TRUE(LoadsOrExplains(GetParam(), ReadAll(file), loaded)) << file;
    EXPECT_FALSE(loaded) << file;
  }
}

TEST_P(Corpus, CutsOfEverySeedAreSafe) {
  constexpr size_t kCuts = 160;  // every length of a small file; evenly spread lengths of a larger one
  for (const fs::path& file : Files(GetParam().mName)) {
    const std::vector<uint8_t> bytes = ReadAll(file);
    const size_t step = std::max<size_t>(1, bytes.size() / kCuts);
    for (size_t length = 0; length < bytes.size(); length += step) {
      bool loaded = false;
      ASSERT_TRUE(LoadsOrExplains(GetParam(), Bytes(bytes.data(), length), loaded)) << file << " cut at " << length;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, Corpus, ::testing::ValuesIn(kLoaders), [](const auto& info) {
  std::string name = info.param.mName;
  std::erase(name, '-');
  return name;
});
