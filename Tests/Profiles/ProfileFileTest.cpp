// The byte layout of the profile file: offsets, widths, cut texts, limits and the reader's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "ProfileSamples.h"

using profile_test::FromBytes;
using profile_test::I32At;
using profile_test::MakeFullProfile;
using profile_test::ToBytes;

namespace {
SUserInfo Named(const std::wstring& name) {
  SUserInfo u;
  // The name is the least a profile needs to be written at all; without it the writer yields no
  // bytes.
  u.mName = name;
  return u;
}

// Joins two bytes per unit, low byte first, so 6B 00 gives "k". Nothing checks the range: the
// caller must keep at + 2 * units within the buffer.
std::u16string UnitsAt(const std::vector<uint8_t>& b, size_t at, size_t units) {
  std::u16string out;
  for (size_t i = 0; i < units; ++i) out += static_cast<char16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8);
  return out;
}

// Returns a byte offset, not a unit index, of the first match, or npos when there is none. Callers
// add 2 for each unit they step past it.
size_t FindUnits(const std::vector<uint8_t>& b, std::u16string_view units) {
  std::vector<uint8_t> pattern;
  for (char16_t u : units) {
    pattern.push_back(static_cast<uint8_t>(u));
    pattern.push_back(static_cast<uint8_t>(u >> 8));
  }
  auto it = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
  return it == b.end() ? std::string::npos : static_cast<size_t>(it - b.begin());
}

// Overwrites four bytes in place, low byte first, and leaves the size alone. Going through
// uint32_t makes the shifts work on the bit pattern, so -2 becomes FE FF FF FF.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Offsets of the fields after the episode-state block of a profile whose lists are all empty.
constexpr size_t kEpisodeBlock = 820;
// 820 + 236 = 1056, where the scene count stands. This holds only while the episode state is
// empty, since any entry in it moves everything behind it.
constexpr size_t kAfterEpisode = kEpisodeBlock + 236;
// 1056 + 28 + 200 = 1284, which leaves 80 bytes up to the end of an empty profile at 1364.
constexpr size_t kSettingsBlock = kAfterEpisode + 4 * 7 + 200;
}  // namespace

TEST(ProfileFile, EmptyProfileHasTheFixedLayout) {
  SUserInfo u = Named(L"Anna");
  u.mTutorial = 0;
  u.mVideoWidth = 1024;
  u.mHogPredmet = L"key";
  u.mDifficulty = 2;
  u.mAmbientRestart = 5.0f;
  const std::vector<uint8_t> b = ToBytes(u);
  ASSERT_EQ(b.size(), 1364u);
  EXPECT_EQ(I32At(b, 0), 2);
  // The explicit length of 5 keeps the zero unit in the expected text; built from the pointer
  // alone it would end at "Anna".
  EXPECT_EQ(UnitsAt(b, 4, 5), std::u16string(u"Anna\0", 5));
  // The name field is 260 units wide, bytes 4 to 523. Four letters take 8 bytes, and the rest must
  // be zero, not leftover memory.
  EXPECT_TRUE(std::all_of(b.begin() + 4 + 8, b.begin() + 524, [](uint8_t x) { return x == 0; }));
  EXPECT_EQ(I32At(b, 724), 0);  // tutorial
  // Floats are compared by their bit pattern, since the helper reads integers.
  EXPECT_EQ(I32At(b, 732), std::bit_cast<int32_t>(1.0f));
  EXPECT_EQ(I32At(b, 744), 1024);
  EXPECT_EQ(UnitsAt(b, 760, 3), u"key");
  EXPECT_EQ(I32At(b, kEpisodeBlock + 216), 0);  // no scene counters
  for (size_t at : {kAfterEpisode, kAfterEpisode + 4, kAfterEpisode + 8, kAfterEpisode + 16, kAfterEpisode + 24})
    EXPECT_EQ(I32At(b, at), 0) << at;
  EXPECT_EQ(I32At(b, kSettingsBlock), 2);  // difficulty
  EXPECT_EQ(I32At(b, kSettingsBlock + 24), 1);  // map option: show actions
  EXPECT_EQ(I32At(b, kSettingsBlock + 60), -1);  // ambient index
  EXPECT_EQ(I32At(b, kSettingsBlock + 68), std::bit_cast<int32_t>(5.0f));
  // The last two values fill bytes 1356 to 1363, so the file ends right behind them.
  EXPECT_EQ(I32At(b, 1356), 0);
  EXPECT_EQ(I32At(b, 1360), 0);

  SUserInfo back;
  ASSERT_TRUE(FromBytes(b, back));
  // Writing the read profile again compares every stored field at once, including those not named
  // above.
  EXPECT_EQ(ToBytes(back), b);
}

TEST(ProfileFile, FullProfileRoundTripsToIdenticalBytes) {
  const SUserInfo u = MakeFullProfile();
  const std::vector<uint8_t> b = ToBytes(u);
  SUserInfo back;
  ASSERT_TRUE(FromBytes(b, back));
  EXPECT_EQ(ToBytes(back), b);

  EXPECT_EQ(back.mPredmets.size(), 3u);
  EXPECT_EQ(back.mPredmets[2].mName, L"\U0001F511 key");
  EXPECT_EQ(back.mEpisodeState.GetKuskiLeft(L"hog", L"vase"), 2);
  std::wstring text;
  EXPECT_TRUE(back.mEpisodeState.GetKusokText(L"hog", L"vase", 3, text));
  EXPECT_EQ(text, L"piece 3");
  qivmath::Vec3 where;
  EXPECT_TRUE(back.GetBackPosition(L"Back_01", L"box", nullptr, &where));
  EXPECT_EQ(where, qivmath::Vec3(1.5f, -2.0f, 300.0f));
  EXPECT_TRUE(back.HasChildBackSaveInfo(L"Back_02", L"Region_empty"));
  EXPECT_EQ(back.mSeenRoliki, u.mSeenRoliki);
  EXPECT_EQ(back.mAmbientRestart, 17.0f);

  // Actions come back with their names and use counters only.
  const SAction& region = back.mEpisodeState.mActions.mBacks.at(L"Back_01").mRegions.at(L"Region_1").at(
      L"close_region_Region_1");
  EXPECT_EQ(region.mRef, 5);
  EXPECT_EQ(region.mRet, 1);
  // Since the file carries no steps, SEpisodeState::MergeSaved has to keep the steps of the
  // starting state and take over just the counters.
  EXPECT_TRUE(region.mSteps.empty());
  EXPECT_TRUE(region.mIfs.empty());
  EXPECT_EQ(back.mEpisodeState.mActions.mActions.at(L"gpanel_mc_box_key").mRef, 0);
}

TEST(ProfileFile, MapsAreWrittenInUtf16UnitOrder) {
  // U+10000 is a surrogate pair (D800 DC00), which UTF-16 orders before U+FF21.
  const std::vector<uint8_t> b = ToBytes(MakeFullProfile());
  const size_t pair = FindUnits(b, u"\U00010000");
  const size_t fullWidth = FindUnits(b, u"\uFF21");
  // Both checks are needed: npos is the largest size_t, so a missing U+FF21 would let the last
  // comparison pass. A missing "alpha" needs none, as npos makes its comparison fail.
  ASSERT_NE(pair, std::string::npos);
  ASSERT_NE(fullWidth, std::string::npos);
  EXPECT_LT(FindUnits(b, u"alpha"), pair);
  // Comparing whole code points would reverse this pair, since 0x10000 is above 0xFF21 while its
  // first unit, 0xD800, is below it.
  EXPECT_LT(pair, fullWidth);
}

TEST(ProfileFile, TextsAreCutToTheirFieldWidths) {
  {
    const std::wstring longName(300, L'n');
    const std::vector<uint8_t> b = ToBytes(Named(longName));
    // All 260 units are used, so the reader has to stop at the field's width instead of looking
    // for a zero.
    EXPECT_EQ(UnitsAt(b, 4, 260), std::u16string(260, u'n'));  // no zero unit left
    SUserInfo back;
    ASSERT_TRUE(FromBytes(b, back));
    EXPECT_EQ(back.mName, std::wstring(260, L'n'));
  }
  {
    // A character whose surrogate pair would be split is left out whole.
    const std::wstring name = std::wstring(259, L'n') + L"\U0001F511";
    SUserInfo back;
    // 259 letters leave one unit free, and the last character needs two.
    ASSERT_TRUE(FromBytes(ToBytes(Named(name)), back));
    EXPECT_EQ(back.mName, std::wstring(259, L'n'));
  }
  // One length below the 50-unit field, one that fills it and one that overflows it: 49 leaves
  // room for a zero, 50 leaves none, and 51 loses its last letter.
  for (size_t length : {49u, 50u, 51u}) {
    SUserInfo u = Named(L"Anna");
    u.SetBackVisible(L"Back_01", std::wstring(length, L'o').c_str(), nullptr, 1);
    const std::vector<uint8_t> b = ToBytes(u);
    // 1056 + 4 + 60 + 4 = 1124, the start of the first object's name, provided the episode state
    // is empty and this is the first scene.
    const size_t entry = 1056 + 4 + 60 + 4;  // scene count, scene name, object count
    EXPECT_EQ(UnitsAt(b, entry, std::min<size_t>(length, 50)), std::u16string(std::min<size_t>(length, 50), u'o'));
    if (length < 50) {
      EXPECT_EQ(UnitsAt(b, entry + 2 * length, 1), std::u16string(1, u'\0'));
    }
    SUserInfo back;
    ASSERT_TRUE(FromBytes(b, back));
    EXPECT_EQ(back.mBackSaveInfos.at(L"Back_01").mOwn.GetObjs().at(0).mName,
              std::wstring(std::min<size_t>(length, 50), L'o'));
  }
}

TEST(ProfileFile, ProfileWithoutANameWritesNothing) {
  EXPECT_TRUE(ToBytes(SUserInfo()).empty());
  SUserInfo back;
  EXPECT_FALSE(FromBytes({}, back));
}

TEST(ProfileFile, RejectsOtherVersionsBeforeTheName) {
  for (int32_t version : {1, 3, 0, -2}) {
    std::vector<uint8_t> b = ToBytes(Named(L"Anna"));
    PutI32(b, 0, version);
    SUserInfo back;
    EXPECT_FALSE(FromBytes(b, back)) << version;
    // The name is in the bytes, so finding it empty shows that the version was refused before
    // anything behind it was stored.
    EXPECT_TRUE(back.mName.empty()) << version;
  }
}

TEST(ProfileFile, PieceCountIsLimited) {
  for (size_t pieces : {50000u, 50001u}) {
    SUserInfo u = Named(L"Anna");
    SSadanieComplexInfo task{L"many", 1, 0, std::vector<SKusokInfo>(pieces), L""};
    u.mEpisodeState.PutComplexSadanie(L"hog", task);
    SUserInfo back;
    // The limit is inclusive: 50000 pieces read back, one more makes the reader refuse the whole
    // profile.
    EXPECT_EQ(FromBytes(ToBytes(u), back), pieces == 50000u) << pieces;
  }
}

TEST(ProfileFile, EndOfFileMustFollowTheLastList) {
  const std::vector<uint8_t> full = ToBytes(MakeFullProfile());
  SUserInfo back;
  EXPECT_FALSE(FromBytes(std::vector<uint8_t>(full.begin(), full.end() - 60), back));  // inside the seen list
  std::vector<uint8_t> longer = full;
  longer.insert(longer.end(), {1, 2, 3, 4, 5});
  ASSERT_TRUE(FromBytes(longer, back));  // bytes after the last field are ignored
  // The five extra bytes aren't carried along; writing again gives the original length.
  EXPECT_EQ(ToBytes(back), full);
}

TEST(ProfileFile, CountsAreBoundedByTheBytesLeft) {
  const std::vector<uint8_t> empty = ToBytes(Named(L"Anna"));
  const struct {
    int32_t count;
    // A negative count reads as an empty list. A count of 1 fails because the file holds exactly
    // the bytes needed for no scenes: a scene entry would eat into the later fields and the end
    // would come too early.
    bool reads;
  } cases[] = {{-5, true}, {0, true}, {1, false}, {0x7FFFFFFF, false}};
  for (const auto& c : cases) {
    std::vector<uint8_t> b = empty;
    PutI32(b, kAfterEpisode, c.count);  // the scene list
    SUserInfo back;
    EXPECT_EQ(FromBytes(b, back), c.reads) << c.count;
  }
}

TEST(ProfileFile, ReaderKeepsTheFirstOfTwoEqualKeys) {
  SUserInfo u = Named(L"Anna");
  u.mValues = {{L"k1", 1}, {L"k2", 2}};
  std::vector<uint8_t> b = ToBytes(u);
  const size_t second = FindUnits(b, u"k2");
  ASSERT_NE(second, std::string::npos);
  // Each unit takes two bytes, so offset 2 is the low byte of the digit, and "k2" turns into a
  // second "k1". The writer couldn't produce this from a map, whose keys are unique.
  b[second + 2] = '1';
  SUserInfo back;
  ASSERT_TRUE(FromBytes(b, back));
  // The second entry's value of 2 is dropped, but its bytes must still be consumed, or the fields
  // behind it would be read from the wrong place.
  ASSERT_EQ(back.mValues.size(), 1u);
  EXPECT_EQ(back.mValues.at(L"k1"), 1);
}

TEST(ProfileFile, VolumesAreReadWithinTheirRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float stored, read;
  } cases[] = {{nan, 1.0f}, {inf, 1.0f}, {-inf, 0.0f}, {-5.0f, 0.0f}, {1e30f, 1.0f}, {0.25f, 0.25f}, {-0.0f, 0.0f}};
  for (const auto& c : cases) {
    SUserInfo u = Named(L"Anna");
    std::vector<uint8_t> b = ToBytes(u);
    // The bits are patched straight into the file, so the values reach the reader without passing
    // through the writer.
    for (size_t at : {732u, 736u, 740u}) PutI32(b, at, std::bit_cast<int32_t>(c.stored));  // sound, effect, music
    SUserInfo back;
    ASSERT_TRUE(FromBytes(b, back)) << c.stored;
    EXPECT_EQ(back.mSoundVolume, c.read) << c.stored;
    EXPECT_EQ(back.mEffectVolume, c.read) << c.stored;
    EXPECT_EQ(back.mMusikVolume, c.read) << c.stored;
    // EXPECT_EQ can't catch a negative zero, because -0.0f == 0.0f, so the sign is checked
    // separately.
    EXPECT_FALSE(std::signbit(back.mSoundVolume)) << c.stored;  // game.ini would say "-0.000000"
  }
}
