// One player's profile: name, settings, story progress (step, episode and the episode's state), the saved
// state of every scene visited, the inventory and the small counters the panel, diary, map, extras and menus
// keep between runs. A plain value type, copied whole between the current profile and the profile list.
// `gUser` is the current profile; `gUserBackup` holds it while a scene is replayed from the extras gallery.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Profiles/BackSaveInfo.h"
#include "Profiles/EpisodeState.h"
#include "Profiles/TextOrder.h"

// One inventory entry.
struct SUserPredmet {
  std::wstring mName;
  int32_t mCount = 0;  // as the story gives it; 0 for an item handed over after a hidden-object scene
};

// A flag that belongs to one record, not to its value: a copy starts false and an assignment keeps the
// target's flag. The current profile keeps its own extras-replay flag whatever is copied into it.
class CRecordFlag {
public:
  CRecordFlag() = default;
  CRecordFlag(const CRecordFlag&) {}
  CRecordFlag& operator=(const CRecordFlag&) { return *this; }
  CRecordFlag& operator=(bool value) {
    mValue = value;
    return *this;
  }
  operator bool() const { return mValue; }

private:
  bool mValue = false;
};

struct SUserInfo {
  std::wstring mName;  // the player's name; empty = no player
  // Which profile of the list this is a copy of (0: none yet). Names alike but for letter case can name
  // several profiles (copied or restored files); this one never does. Never saved.
  uint32_t mListId = 0;
  std::wstring mStepName;
  std::wstring mEpisodeName;
  SEpisodeState mEpisodeState;
  TTextMap<SBackSaveInfo> mBackSaveInfos;  // per scene name
  std::vector<SUserPredmet> mPredmets;     // in the order items were first added
  TTextMap<int32_t> mValues;
  float mSoundVolume = 1.0f;
  float mEffectVolume = 1.0f;
  float mMusikVolume = 1.0f;
  int32_t mTutorial = 1;
  int32_t mSystemCursor = 0;
  int32_t mVideoWidth = 0;
  int32_t mVideoHeight = 0;
  int32_t mVideoWide = 0;
  int32_t mVideoFullScreen = 0;
  std::wstring mHogPredmet;  // item to hand over when the episode next enters a scene that is no hidden-object scene
  int32_t mBack17Rolik = 0;
  std::vector<std::wstring> mPages;  // diary pages in collection order
  int32_t mPage = 0;
  std::vector<std::wstring> mMapLevels;
  std::wstring mMapLevel;
  std::wstring mRolikName;  // the cut-scene playing; played again on resume
  int32_t mDifficulty = 0;  // 0 none, 1 casual, 2 expert
  int32_t mGhosts = 0;
  int32_t mGhostsMax = 0;
  int32_t mReserved = 0;
  int32_t mMapOpened = 0;
  int32_t mMapEnabled = 0;
  int32_t mMapShowActions = 1;
  int32_t mMapShowMorfs = 1;
  float mHintTimer = 0;
  float mHogHintTimer = 0;
  float mSkipTimer = 0;
  int32_t mStoryDone = 0;
  int32_t mGamePart = 0;  // 0 none, 1 main story, 2 bonus chapter
  int32_t mStoryDoneCount = 0;
  int32_t mBonusDoneNotice = 0;
  int32_t mAmbientIndex = -1;
  float mAmbientVolume = 1.0f;
  float mAmbientRestart = -1.0f;
  CRecordFlag mExtrasPlay;       // a scene is replayed from the extras gallery; never saved, never copied
  std::wstring mExtrasBackName;  // the replayed scene; while set the profile is never stored; not saved
  std::vector<std::wstring> mFinishedMiniGames;
  std::vector<std::wstring> mSeenRoliki;

  // Forgets the story progress; keeps the name, the settings, the difficulty and what the extras unlock.
  void ResetProgress();

  // Inventory, by exact name.
  bool HasPredmet(std::wstring_view name) const;
  // Sets the count of the first entry of that name, or appends one. Returns 1.
  int SetPredmet(std::wstring_view name, int count);
  // Removes every entry of that name; 1 when one was removed, else 0.
  int DeletePredmet(std::wstring_view name);

  // Exact lookups in the seen cut-scenes and the finished mini-games.
  bool IsRolikSeen(std::wstring_view name) const;
  bool IsMiniGameFinished(std::wstring_view id) const;

  // Saved scene states. A scene passes its own name; a region passes its parent's name and its own. Queries
  // and clears of a scene without a record create nothing; puts, sets, deletes and FindOrAdd create the
  // record. Inside an existing record every child form creates the region's list (see SBackSaveInfo).
  bool HasBackSaveInfo(const wchar_t* back) const;
  bool HasBackObj(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  bool PutBackObj(const wchar_t* back, const SObjSaveInfo& obj);
  bool GetBackObj(const wchar_t* back, SObjSaveInfo& obj);
  bool DeleteBackObj(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void DeleteBackSaveInfo(const wchar_t* back);
  SBackSaveInfo& FindOrAddBackSaveInfo(const wchar_t* back);

  bool SetBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value);
  bool SetBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName, float value);
  bool SetBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName, const qivmath::Vec3* value);

  bool GetBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out);
  bool GetBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName, float& out);
  bool GetBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName, qivmath::Vec3* out);

  void ClearBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName);
  void ClearBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName);

  bool HasChildBackSaveInfo(const wchar_t* back, const wchar_t* region) const;
  bool HasChildBackObj(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  bool PutChildBackObj(const wchar_t* back, const wchar_t* region, const SObjSaveInfo& obj);
  bool GetChildBackObj(const wchar_t* back, const wchar_t* region, SObjSaveInfo& obj);
  bool DeleteChildBackObj(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void DeleteChildBackSaveInfo(const wchar_t* back, const wchar_t* region);
  SBaseSaveInfo& FindOrAddChildBackSaveInfo(const wchar_t* back, const wchar_t* region);

  bool SetChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                           int value);
  bool SetChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                         int value);
  bool SetChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                              int value);
  bool SetChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                          int value);
  bool SetChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                            int value);
  bool SetChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                             int value);
  bool SetChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                        int value);
  bool SetChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                       int value);
  bool SetChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                         float value);
  bool SetChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                            const qivmath::Vec3* value);

  bool GetChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                           int& out);
  bool GetChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                         int& out);
  bool GetChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                              int& out);
  bool GetChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                          int& out);
  bool GetChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                            int& out);
  bool GetChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                             int& out);
  bool GetChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                        int& out);
  bool GetChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                       int& out);
  bool GetChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                         float& out);
  bool GetChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                            qivmath::Vec3* out);

  void ClearChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                const wchar_t* altName);
  void ClearChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  void ClearChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName);

private:
  SBackSaveInfo* FindBack(const wchar_t* back);
  const SBackSaveInfo* FindBack(const wchar_t* back) const;
  SBackSaveInfo& FindOrAddBack(const wchar_t* back);
};

// The current profile.
extern SUserInfo gUser;
// The current profile kept while a scene is replayed from the extras gallery.
extern SUserInfo gUserBackup;
