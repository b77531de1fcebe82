// The profile fuzz target's corpora as ordinary tests: the seed profiles and the committed broken files must
// read without a fault, every cut of a real profile must be refused, and a profile that reads must rewrite to
// bytes that read back the same. QIV_REGENERATE_CORPUS=1 rewrites the generated files of the corpora.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "../Fuzz/ProfileFuzzCheck.h"
#include "ProfileSamples.h"

namespace fs = std::filesystem;
using profile_test::MakeFullProfile;
using profile_test::ToBytes;

namespace {
const fs::path kCorpus = QIV_FUZZ_CORPUS_DIR;

SUserInfo Named(const std::wstring& name) {
  SUserInfo u;
  u.mName = name;
  return u;
}

void PutI32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t FindUnits(const std::vector<uint8_t>& b, std::u16string_view units) {
  std::vector<uint8_t> pattern;
  for (char16_t u : units) {
    pattern.push_back(static_cast<uint8_t>(u));
    pattern.push_back(static_cast<uint8_t>(u >> 8));
  }
  return static_cast<size_t>(std::search(b.begin(), b.end(), pattern.begin(), pattern.end()) - b.begin());
}

std::map<std::string, std::vector<uint8_t>> Seeds() {
  SUserInfo pieces = Named(L"Pieces");
  SSadanieComplexInfo task{L"many", 1, 0, std::vector<SKusokInfo>(20), L"t"};
  pieces.mEpisodeState.PutComplexSadanie(L"hog", task);
  // Names as copied and restored profiles and hostile players bring them: alike but for letter case, blank to
  // the eye, turned around by a direction control.
  return {{"empty.dat", ToBytes(Named(L"Anna"))},
          {"full.dat", ToBytes(MakeFullProfile())},
          {"pieces.dat", ToBytes(pieces)},
          {"name-upper-case.dat", ToBytes(Named(L"PLAYER"))},
          {"name-zero-width.dat", ToBytes(Named(L"\u200B"))},
          {"name-byte-order-mark.dat", ToBytes(Named(L"\uFEFFPlayer"))},
          {"name-right-to-left.dat", ToBytes(Named(L"\u202EreyalP"))}};
}

std::map<std::string, std::vector<uint8_t>> BrokenFiles() {
  std::map<std::string, std::vector<uint8_t>> files;
  const std::vector<uint8_t> empty = ToBytes(Named(L"Anna"));
  const std::vector<uint8_t> full = ToBytes(MakeFullProfile());
  constexpr size_t kScenes = 820 + 236;  // the scene count of a profile with an empty episode state

  files["zero-bytes.dat"] = {};
  files["version-3.dat"] = empty;
  PutI32(files["version-3.dat"], 0, 3);
  files["header-only.dat"] = std::vector<uint8_t>(empty.begin(), empty.begin() + 700);
  files["huge-scene-count.dat"] = empty;
  PutI32(files["huge-scene-count.dat"], kScenes, 0x7FFFFFFF);
  files["negative-counts.dat"] = empty;  // reads: a negative count is an empty list
  for (size_t at : {kScenes, kScenes + 4, kScenes + 8, kScenes + 16, kScenes + 24})
    PutI32(files["negative-counts.dat"], at, 0x80000000u);

  const std::vector<uint8_t> pieces = Seeds()["pieces.dat"];
  const size_t pieceCount = FindUnits(pieces, u"many") + 100 + 8;
  files["piece-count-50001.dat"] = pieces;
  PutI32(files["piece-count-50001.dat"], pieceCount, 50001);
  files["piece-count-huge.dat"] = pieces;
  PutI32(files["piece-count-huge.dat"], pieceCount, 0x7FFFFFFF);

  // A count deep inside: the object list of the first scene.
  CProfileWriter episode;
  MakeFullProfile().mEpisodeState.Write(episode);
  const size_t firstObjectCount = 820 + episode.GetBytes().size() + 4 + 60;  // scene count, scene name
  files["huge-object-count.dat"] = full;
  PutI32(files["huge-object-count.dat"], firstObjectCount, 0x10000000);
  // Lone surrogates in the name and in the keys of a map; both keys decode to the same text.
  std::vector<uint8_t> lone = full;
  lone[4] = 0x00;
  lone[5] = 0xD8;
  const size_t alpha = FindUnits(lone, u"alpha");
  lone[alpha] = 0x00;
  lone[alpha + 1] = 0xDC;
  const size_t pair = FindUnits(lone, u"\U00010000");
  const char16_t other[] = u"\xDC01lpha";
  for (size_t i = 0; i < 5; ++i) {
    lone[pair + 2 * i] = static_cast<uint8_t>(other[i]);
    lone[pair + 2 * i + 1] = static_cast<uint8_t>(other[i] >> 8);
  }
  files["lone-surrogates.dat"] = lone;
  files["cut-in-seen-list.dat"] = std::vector<uint8_t>(full.begin(), full.end() - 30);
  return files;
}

// Checks (or, with QIV_REGENERATE_CORPUS, writes) the generated files of one corpus folder.
void CheckGenerated(const fs::path& folder, const std::map<std::string, std::vector<uint8_t>>& files) {
  const bool regenerate = std::getenv("QIV_REGENERATE_CORPUS") != nullptr;
  if (regenerate) fs::create_directories(folder);
  for (const auto& [name, bytes] : files) {
    if (regenerate) profile_test::WriteAllBytes(folder / name, bytes);
    EXPECT_EQ(profile_test::ReadAll(folder / name), bytes) << "out of date: " << (folder / name).string();
  }
}
}  // namespace

TEST(ProfileCorpus, CommittedFilesMatchTheWriter) {
  CheckGenerated(kCorpus / "profile", Seeds());
  CheckGenerated(kCorpus / "profile-broken", BrokenFiles());
}

TEST(ProfileCorpus, EveryCommittedFileReadsSafely) {
  size_t count = 0;
  for (const char* folder : {"profile", "profile-broken"}) {
    for (const auto& e : fs::directory_iterator(kCorpus / folder)) {
      const std::vector<uint8_t> bytes = profile_test::ReadAll(e.path());
      EXPECT_TRUE(profile_fuzz::CheckProfileBytes(bytes)) << e.path().string();
      SUserInfo u;
      const bool reads = profile_test::FromBytes(bytes, u);
      if (std::string(folder) == "profile") {
        EXPECT_TRUE(reads) << e.path().string();
      }
      ++count;
    }
  }
  EXPECT_GE(count, 10u);
}

TEST(ProfileCorpus, BrokenFilesAreRefusedWhereTheyCannotBeWhole) {
  // These two are odd but whole: negative counts are empty lists, bad UTF-16 becomes U+FFFD.
  const std::map<std::string, bool> reads = {{"negative-counts.dat", true}, {"lone-surrogates.dat", true}};
  for (const auto& [name, bytes] : BrokenFiles()) {
    SUserInfo u;
    EXPECT_EQ(profile_test::FromBytes(bytes, u), reads.count(name) > 0) << name;
  }
}

TEST(ProfileCorpus, EveryCutOfARealProfileIsRefused) {
  for (const auto& [name, bytes] : Seeds()) {
    for (size_t length = 0; length < bytes.size(); ++length) {
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      SUserInfo u;
      ASSERT_FALSE(profile_test::FromBytes(cut, u)) << name << " cut at " << length;
    }
  }
}
