// The profile file, top to bottom: the writer and its exact mirror, the reader. Nested blocks (episode state,
// scene saves, object lists) write and read themselves; this file holds the top level.
#include <algorithm>
#include <cmath>

#include "Profiles/ProfileStream.h"
#include "Profiles/UserList.h"

namespace {
constexpr int32_t kFormatVersion = 2;

constexpr size_t kPlayerNameBytes = 520;
constexpr size_t kLongTextBytes = 100;  // step, episode, map location, cut-scene
constexpr size_t kShortTextBytes = 60;  // scene names, item handed over, value keys, pages, ids
constexpr size_t kPredmetNameBytes = 80;

// Smallest file forms of one entry of each list, to bound counts by the bytes left.
constexpr size_t kMinBackBytes = kShortTextBytes + 4 + 4;  // name, empty object list, no region
constexpr size_t kPredmetBytes = kPredmetNameBytes + 4;
constexpr size_t kValueBytes = kShortTextBytes + 4;

void WriteTextList(CProfileWriter& out, const std::vector<std::wstring>& list) {
  out.WriteCount(list.size());
  for (const std::wstring& text : list) out.WriteText(text, kShortTextBytes);
}

// A volume of the file as the game uses it: 0 to 1, and the default for a value that is no number.
bool ReadVolume(CProfileReader& in, float& volume) {
  float v = 0;
  if (!in.ReadF32(v)) return false;
  volume = std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f) + 0.0f;  // + 0 makes a negative zero plain zero
  return true;
}

// The global ambient track's volume, which scripts set: any finite value, else the default.
bool ReadAmbientVolume(CProfileReader& in, float& volume) {
  float v = 0;
  if (!in.ReadF32(v)) return false;
  volume = std::isfinite(v) ? v : 1.0f;
  return true;
}

bool ReadTextList(CProfileReader& in, std::vector<std::wstring>& list) {
  list.clear();
  size_t count = 0;
  if (!in.ReadCount(count, kShortTextBytes)) return false;
  list.resize(count);
  for (std::wstring& text : list) {
    if (!in.ReadText(text, kShortTextBytes)) return false;
  }
  return true;
}
}  // namespace

bool CUserList::WriteUser(const SUserInfo& user, CProfileWriter& out) {
  if (user.mName.empty()) return true;  // a record without a player is never written

  out.WriteI32(kFormatVersion);
  out.WriteText(user.mName, kPlayerNameBytes);
  out.WriteText(user.mStepName, kLongTextBytes);
  out.WriteText(user.mEpisodeName, kLongTextBytes);
  out.WriteI32(user.mTutorial);
  out.WriteI32(user.mSystemCursor);
  out.WriteF32(user.mSoundVolume);
  out.WriteF32(user.mEffectVolume);
  out.WriteF32(user.mMusikVolume);
  out.WriteI32(user.mVideoWidth);
  out.WriteI32(user.mVideoHeight);
  out.WriteI32(user.mVideoWide);
  out.WriteI32(user.mVideoFullScreen);
  out.WriteText(user.mHogPredmet, kShortTextBytes);
  user.mEpisodeState.Write(out);

  out.WriteCount(user.mBackSaveInfos.size());
  for (const auto& [back, info] : user.mBackSaveInfos) {
    out.WriteText(back, kShortTextBytes);
    info.Write(out);
  }
  out.WriteCount(user.mPredmets.size());
  for (const SUserPredmet& p : user.mPredmets) {
    out.WriteText(p.mName, kPredmetNameBytes);
    out.WriteI32(p.mCount);
  }
  out.WriteCount(user.mValues.size());
  for (const auto& [key, value] : user.mValues) {
    out.WriteText(key, kShortTextBytes);
    out.WriteI32(value);
  }
  out.WriteI32(user.mBack17Rolik);
  WriteTextList(out, user.mPages);
  out.WriteI32(user.mPage);
  WriteTextList(out, user.mMapLevels);
  out.WriteText(user.mMapLevel, kLongTextBytes);
  out.WriteText(user.mRolikName, kLongTextBytes);

  out.WriteI32(user.mDifficulty);
  out.WriteI32(user.mGhosts);
  out.WriteI32(user.mGhostsMax);
  out.WriteI32(user.mReserved);
  out.WriteI32(user.mMapOpened);
  out.WriteI32(user.mMapEnabled);
  out.WriteI32(user.mMapShowActions);
  out.WriteI32(user.mMapShowMorfs);
  out.WriteF32(user.mHintTimer);
  out.WriteF32(user.mHogHintTimer);
  out.WriteF32(user.mSkipTimer);
  out.WriteI32(user.mStoryDone);
  out.WriteI32(user.mGamePart);
  out.WriteI32(user.mStoryDoneCount);
  out.WriteI32(user.mBonusDoneNotice);
  out.WriteI32(user.mAmbientIndex);
  out.WriteF32(user.mAmbientVolume);
  out.WriteF32(user.mAmbientRestart);

  WriteTextList(out, user.mFinishedMiniGames);
  WriteTextList(out, user.mSeenRoliki);
  return true;
}

bool CUserList::ReadUser(SUserInfo& user, CProfileReader& in) {
  user.ResetProgress();
  int32_t version = 0;
  if (!in.ReadI32(version) || version != kFormatVersion) return false;

  if (!in.ReadText(user.mName, kPlayerNameBytes) || !in.ReadText(user.mStepName, kLongTextBytes) ||
      !in.ReadText(user.mEpisodeName, kLongTextBytes) || !in.ReadI32(user.mTutorial) ||
      !in.ReadI32(user.mSystemCursor) || !ReadVolume(in, user.mSoundVolume) || !ReadVolume(in, user.mEffectVolume) ||
      !ReadVolume(in, user.mMusikVolume) || !in.ReadI32(user.mVideoWidth) || !in.ReadI32(user.mVideoHeight) ||
      !in.ReadI32(user.mVideoWide) || !in.ReadI32(user.mVideoFullScreen) ||
      !in.ReadText(user.mHogPredmet, kShortTextBytes) || !user.mEpisodeState.Read(in))
    return false;

  size_t count = 0;
  if (!in.ReadCount(count, kMinBackBytes)) return false;
  for (size_t i = 0; i < count; ++i) {
    std::wstring back;
    SBackSaveInfo info;
    if (!in.ReadText(back, kShortTextBytes) || !info.Read(in)) return false;
    user.mBackSaveInfos.emplace(std::move(back), std::move(info));  // the first entry of a name is kept
  }

  if (!in.ReadCount(count, kPredmetBytes)) return false;
  user.mPredmets.resize(count);
  for (SUserPredmet& p : user.mPredmets) {
    if (!in.ReadText(p.mName, kPredmetNameBytes) || !in.ReadI32(p.mCount)) return false;
  }

  if (!in.ReadCount(count, kValueBytes)) return false;
  for (size_t i = 0; i < count; ++i) {
    std::wstring key;
    int32_t value = 0;
    if (!in.ReadText(key, kShortTextBytes) || !in.ReadI32(value)) return false;
    user.mValues.emplace(std::move(key), value);
  }

  return in.ReadI32(user.mBack17Rolik) && ReadTextList(in, user.mPages) && in.ReadI32(user.mPage) &&
         ReadTextList(in, user.mMapLevels) && in.ReadText(user.mMapLevel, kLongTextBytes) &&
         in.ReadText(user.mRolikName, kLongTextBytes) && in.ReadI32(user.mDifficulty) && in.ReadI32(user.mGhosts) &&
         in.ReadI32(user.mGhostsMax) && in.ReadI32(user.mReserved) && in.ReadI32(user.mMapOpened) &&
         in.ReadI32(user.mMapEnabled) && in.ReadI32(user.mMapShowActions) && in.ReadI32(user.mMapShowMorfs) &&
         in.ReadF32(user.mHintTimer) && in.ReadF32(user.mHogHintTimer) && in.ReadF32(user.mSkipTimer) &&
         in.ReadI32(user.mStoryDone) && in.ReadI32(user.mGamePart) && in.ReadI32(user.mStoryDoneCount) &&
         in.ReadI32(user.mBonusDoneNotice) && in.ReadI32(user.mAmbientIndex) && ReadAmbientVolume(in, user.mAmbientVolume) &&
         in.ReadF32(user.mAmbientRestart) && ReadTextList(in, user.mFinishedMiniGames) &&
         ReadTextList(in, user.mSeenRoliki);
}
