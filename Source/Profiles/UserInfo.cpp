// The profile record: reset, inventory and the per-scene save accessors.
#include "Profiles/UserInfo.h"

#include <algorithm>

// Holds the working profiles and the logic that starts a story over, keeps the inventory list and
// reaches a scene's saved objects. Scene calls go through FindBack, which gives null for a scene
// without a record, or FindOrAddBack, which makes one; the record then does the object work.
// Region calls find the parent scene's record first, because a region's data sits inside it.
SUserInfo gUser;
SUserInfo gUserBackup;

namespace {
// A string view must not be built from a null pointer, so null becomes an empty view; a null scene
// name and an empty one therefore reach the same record.
std::wstring_view View(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

bool Contains(const std::vector<std::wstring>& list, std::wstring_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// Works field by field, so a progress field added to the struct survives a restart until it is
// reset here too. mGhosts returns to 0 while mGhostsMax stays.
void SUserInfo::ResetProgress() {
  mEpisodeName.clear();
  mStepName.clear();
  mEpisodeState.Reset();
  mBackSaveInfos.clear();
  mPredmets.clear();
  mValues.clear();
  mBack17Rolik = 0;
  mHogPredmet.clear();
  mPages.clear();
  mPage = 0;
  mMapLevels.clear();
  mMapLevel.clear();
  mRolikName.clear();
  mHintTimer = 0;
  mHogHintTimer = 0;
  mSkipTimer = 0;
  mGhosts = 0;
  mReserved = 0;
  mMapOpened = 0;
  mMapEnabled = 0;
  mAmbientVolume = 1.0f;
  mGamePart = 0;
  mAmbientRestart = -1.0f;
  mAmbientIndex = -1;
}

bool SUserInfo::HasPredmet(std::wstring_view name) const {
  return std::any_of(mPredmets.begin(), mPredmets.end(), [name](const SUserPredmet& p) { return p.mName == name; });
}

int SUserInfo::SetPredmet(std::wstring_view name, int count) {
  auto it = std::find_if(mPredmets.begin(), mPredmets.end(), [name](const SUserPredmet& p) { return p.mName == name; });
  // An existing entry keeps its place: with key 1 and rope 2, setting key to 3 gives key 3, rope
  // 2. A count of 0 is stored as it is, and HasPredmet still answers true for it.
  if (it != mPredmets.end()) it->mCount = count;
  else mPredmets.push_back(SUserPredmet{std::wstring(name), count});
  return 1;
}

int SUserInfo::DeletePredmet(std::wstring_view name) {
  const size_t before = mPredmets.size();
  std::erase_if(mPredmets, [name](const SUserPredmet& p) { return p.mName == name; });
  return mPredmets.size() != before ? 1 : 0;
}

bool SUserInfo::IsRolikSeen(std::wstring_view name) const { return Contains(mSeenRoliki, name); }

bool SUserInfo::IsMiniGameFinished(std::wstring_view id) const { return Contains(mFinishedMiniGames, id); }

SBackSaveInfo* SUserInfo::FindBack(const wchar_t* back) {
  auto it = mBackSaveInfos.find(View(back));
  return it == mBackSaveInfos.end() ? nullptr : &it->second;
}

const SBackSaveInfo* SUserInfo::FindBack(const wchar_t* back) const {
  auto it = mBackSaveInfos.find(View(back));
  return it == mBackSaveInfos.end() ? nullptr : &it->second;
}

SBackSaveInfo& SUserInfo::FindOrAddBack(const wchar_t* back) {
  auto it = mBackSaveInfos.find(View(back));
  if (it == mBackSaveInfos.end()) it = mBackSaveInfos.emplace(std::wstring(View(back)), SBackSaveInfo()).first;
  return it->second;
}

bool SUserInfo::HasBackSaveInfo(const wchar_t* back) const { return FindBack(back) != nullptr; }

bool SUserInfo::HasBackObj(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->HasObj(name, altName);
}

bool SUserInfo::PutBackObj(const wchar_t* back, const SObjSaveInfo& obj) { return FindOrAddBack(back).PutObj(obj); }

bool SUserInfo::GetBackObj(const wchar_t* back, SObjSaveInfo& obj) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetObj(obj);
}

// Adds the scene's record before deleting from it, so HasBackSaveInfo answers true afterwards even
// when there was nothing to delete.
bool SUserInfo::DeleteBackObj(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  return FindOrAddBack(back).DeleteObj(name, altName);
}

// The regions' lists live in this record's mChildren and go with it.
void SUserInfo::DeleteBackSaveInfo(const wchar_t* back) {
  auto it = mBackSaveInfos.find(View(back));
  if (it != mBackSaveInfos.end()) mBackSaveInfos.erase(it);
}

SBackSaveInfo& SUserInfo::FindOrAddBackSaveInfo(const wchar_t* back) { return FindOrAddBack(back); }

// Searches mChildren directly, so asking leaves the record as it is.
bool SUserInfo::HasChildBackSaveInfo(const wchar_t* back, const wchar_t* region) const {
  const SBackSaveInfo* record = FindBack(back);
  return record && record->mChildren.find(View(region)) != record->mChildren.end();
}

bool SUserInfo::HasChildBackObj(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                const wchar_t* altName) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->HasChildObj(region, name, altName);
}

bool SUserInfo::PutChildBackObj(const wchar_t* back, const wchar_t* region, const SObjSaveInfo& obj) {
  return FindOrAddBack(back).PutChildObj(region, obj);
}

bool SUserInfo::GetChildBackObj(const wchar_t* back, const wchar_t* region, SObjSaveInfo& obj) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildObj(region, obj);
}

bool SUserInfo::DeleteChildBackObj(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                   const wchar_t* altName) {
  return FindOrAddBack(back).DeleteChildObj(region, name, altName);
}

// The parent scene's record stays, even when its last region goes.
void SUserInfo::DeleteChildBackSaveInfo(const wchar_t* back, const wchar_t* region) {
  if (SBackSaveInfo* record = FindBack(back)) {
    auto it = record->mChildren.find(View(region));
    if (it != record->mChildren.end()) record->mChildren.erase(it);
  }
}

SBaseSaveInfo& SUserInfo::FindOrAddChildBackSaveInfo(const wchar_t* back, const wchar_t* region) {
  SBaseSaveInfo* list = nullptr;
  // FindOrAddChild hands the list back through its second argument, which is dereferenced
  // unchecked, so it must be set for whatever region is passed.
  FindOrAddBack(back).FindOrAddChild(region, list);
  return *list;
}

