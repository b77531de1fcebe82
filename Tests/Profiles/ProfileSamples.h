// Shared material of the profile tests: a profile that fills every part of the file, byte helpers and a
// temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Profiles/ProfileStream.h"
#include "Profiles/UserList.h"
#include "TempFolder.h"
#include "qivcore/Strings.h"

namespace profile_test {

// A profile with something in every list and map of the file, including names outside the BMP and names
// that sort differently in UTF-16 than by code point.
inline SUserInfo MakeFullProfile(const std::wstring& name = L"Anna", int seed = 0) {
  // Nearly every field gets a value other than its default, so one that is lost or skipped shows
  // up in a comparison. The seed changes just two numbers, mGhosts and the saved int of "lever":
  // seed 1 gives 13 and -6.
  SUserInfo u;
  u.mName = name;
  u.mStepName = L"Step_003";
  u.mEpisodeName = L"Episode_2";
  u.mSoundVolume = 0.25f;
  u.mEffectVolume = 0.5f;
  u.mMusikVolume = 0.75f;
  u.mTutorial = 0;
  u.mSystemCursor = 1;
  u.mVideoWidth = 1280;
  u.mVideoHeight = 720;
  u.mVideoWide = 1;
  u.mVideoFullScreen = 1;
  u.mHogPredmet = L"key";
  u.mBack17Rolik = 1;
  u.mPages = {L"page_1", L"page_2"};
  u.mPage = 2;
  u.mMapLevels = {L"Back_01", L"Back_05"};
  u.mMapLevel = L"Back_05";
  u.mRolikName = L"Rolik_07";
  u.mDifficulty = 2;
  u.mGhosts = 12 + seed;
  u.mGhostsMax = 30;
  u.mReserved = 7;
  u.mMapOpened = 1;
  u.mMapEnabled = 1;
  u.mMapShowActions = 0;
  u.mMapShowMorfs = 0;
  u.mHintTimer = 12.5f;
  u.mHogHintTimer = 3.25f;
  u.mSkipTimer = 99.0f;
  u.mStoryDone = 1;
  u.mGamePart = 2;
  u.mStoryDoneCount = 3;
  u.mBonusDoneNotice = 2;
  u.mAmbientIndex = 4;
  u.mAmbientVolume = 0.3f;
  u.mAmbientRestart = 17.0f;
  u.mFinishedMiniGames = {L"B47_MG", L"B10_MG"};
  u.mSeenRoliki = {L"intro.ogv", L"Rolik_07"};
  u.mPredmets = {{L"lamp", 1}, {L"rope", 0}, {L"\U0001F511 key", 2}};
  // U+10000 is stored in UTF-16 as D800 DC00, which sorts before FF21, while by code point it
  // comes after. A writer that takes the wrong order puts these two entries the other way round.
  u.mValues = {{L"alpha", 1}, {L"\uFF21", 2}, {L"\U00010000", 3}};

  const qivmath::Vec3 where{1.5f, -2.0f, 300.0f};
  u.SetBackVisible(L"Back_01", L"door", L"door_tri", 1);
  // Saved states hold four bits, so a sample value has to stay within 0 to 15; 17 would come back
  // as 1.
  u.SetBackState(L"Back_01", L"door", nullptr, 9);
  u.SetBackPosition(L"Back_01", L"box", nullptr, &where);
  // With no first name the entry is created under the alternate one, "tri_only".
  u.SetBackFloat(L"Back_01", nullptr, L"tri_only", 0.125f);
  u.SetBackInt(L"Back_02", L"lever", nullptr, -5 - seed);
  u.SetChildBackMark(L"Back_01", L"Region_1", L"safe", nullptr, 1);
  u.SetChildBackUpdate(L"Back_01", L"Region_2", L"clock", nullptr, 0);
  // This leaves a region without objects, so that an empty list is part of the sample as well.
  u.FindOrAddChildBackSaveInfo(L"Back_02", L"Region_empty");

  SEpisodeState& e = u.mEpisodeState;
  e.mName = L"Episode_2";
  e.mBackName = L"Back_02";
  e.mBackIsHog = 1;
  e.mReserved1 = 11;
  e.mReserved2 = 0.5f;
  e.mEnd = 4;
  SBackCounterInfo counters;
  counters.mEnd = 3;
  counters.mBeg = 1;
  counters.mRegionEnd = {{L"Region_1", 2}, {L"Region_2", 0}};
  counters.mRegionBeg = {{L"Region_1", 1}};
  e.mBackCounters[L"Back_01"] = counters;
  e.mBackCounters[L"Back_02"] = SBackCounterInfo{};
  e.SetSadanieState(L"find", L"lamp", 1);
  e.SetSadanieText(L"find", L"lamp", L"Find the lamp");
  e.SetSadanieState(L"find", L"rope", 2);
  e.SetSadanieState(L"push", L"cart", 3);
  // One complex entry has text and three pieces, numbered 1 to 3 with piece 2 not left; the entry
  // "empty" further down has neither pieces nor text.
  SSadanieComplexInfo vase{L"vase", 1, 42, {}, L"A broken vase"};
  for (int n = 1; n <= 3; ++n) {
    SKusokInfo k;
    k.mNumber = n;
    k.mLeft = n != 2;
    k.mReserved = n * 10;
    k.SetText(L"piece " + std::to_wstring(n));
    vase.mKuski.push_back(k);
  }
  e.PutComplexSadanie(L"hog", vase);
  e.PutComplexSadanie(L"hog", SSadanieComplexInfo{L"empty", 0, 0, {}, {}});
  // The same local is refilled for each action. That works because the maps store copies, and each
  // key is taken from the name just set, so key and mName agree.
  SAction a;
  a.mName = L"end_episod";
  a.mRef = 1;
  e.mActions.mActions[a.mName] = a;
  a.mName = L"gpanel_mc_box_key";
  a.mRef = 0;
  e.mActions.mActions[a.mName] = a;
  a.mName = L"mc_door";
  a.mRef = 2;
  e.mActions.mBacks[L"Back_01"].mActions[a.mName] = a;
  a.mName = L"close_region_Region_1";
  a.mRef = 5;
  e.mActions.mBacks[L"Back_01"].mRegions[L"Region_1"][a.mName] = a;
  // Indexing alone creates the entry: a scene with neither actions nor regions.
  e.mActions.mBacks[L"Back_02"];
  return u;
}

// The result of WriteUser is dropped, so a caller sees just the bytes produced and has to judge by
// them.
inline std::vector<uint8_t> ToBytes(const SUserInfo& user) {
  CProfileWriter out;
  (void)CUserList::WriteUser(user, out);
  return out.TakeBytes();
}

inline bool FromBytes(const std::vector<uint8_t>& bytes, SUserInfo& user) {
  CProfileReader in(bytes);
  return CUserList::ReadUser(user, in);
}

// Reads four bytes, lowest first; FB FF FF FF gives -5. The top byte is made unsigned before the
// shift because 0x80 or more shifted by 24 does not fit a signed int. The caller must make sure
// that at + 3 lies inside the vector.
inline int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so check for
// existence separately where the difference matters.
inline std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The folder must already exist, since opening a stream does not create one. The stream closes on
// return, so the bytes can be read back straight away.
inline void WriteAllBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with its contents at the end of the test.
class CTempFolder : public testsupport::CTempFolder {
public:
  CTempFolder() : testsupport::CTempFolder("qivprofile") {}
  // Builds the path without creating the folder; tests that need it there create it themselves,
  // and one relies on it being absent.
  std::filesystem::path Users() const { return Path() / "Users"; }
};

}  // namespace profile_test
