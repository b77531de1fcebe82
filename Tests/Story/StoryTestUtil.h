// Shared pieces of the story tests: a game folder of files written by the test, the engine over it, a level
// whose loading, update and unloading a test controls, and the story globals put back after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "SceneEngine.h"
#include "TempFolder.h"
#include "Interface/GamePanel.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "Roliki/BaseRolik.h"
#include "Roliki/RolikOverlay.h"

namespace storytest {

// A temporary game folder; files are written into it by their game path ("Data\Logic\Steps.xml").
class CGameFolder : public testsupport::CTempFolder {
 public:
  CGameFolder() : testsupport::CTempFolder("story") {}
};

// A level that loads nothing and answers its update with `mUpdateResult`.
class CTestLevel : public CBaseLevel {
 public:
  explicit CTestLevel(const std::wstring& name) : CBaseLevel(nullptr) { SetName(name); }
  qivgame::HRESULT Load(qivgame::DWORD) override {
    ++mLoads;
    return 1;
  }
  qivgame::HRESULT UnLoad(qivgame::DWORD) override {
    ++mUnloads;
    return 1;
  }
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override {
    CBaseLevel::Update(dt, cursor);
    return mUpdateResult;
  }
  void AddModel(const std::wstring& name) {
    SBackObject r;
    r.mNameModel = name;
    mModelIndex.emplace(name, static_cast<int>(mObjects.size()));
    mObjects.push_back(r);
  }
  CBaseEpisod* Episod() const { return mEpisod; }
  // Keeps a wait mode running for `seconds`.
  void HoldWait(float seconds) {
    mWaits.push_back({L"", seconds});
    PushMode(BM_WAIT, 0);
  }
  int mLoads = 0, mUnloads = 0;
  int mUpdateResult = 0;
};

// Puts the story's globals back to empty around a test.
struct SStoryGlobals {
  SStoryGlobals() { Clear(); }
  ~SStoryGlobals() { Clear(); }
  static void Clear() {
    gLevels.clear();
    gRegions.clear();
    gMiniGames.clear();
    gRoliki.clear();
    gHideOnLevelRolik = nullptr;
    gRolikOverlay = nullptr;
    gGamePanel = nullptr;
    gUser = SUserInfo();
  }
};

}  // namespace storytest
