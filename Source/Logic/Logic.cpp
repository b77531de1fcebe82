// The story logic object: construction and release of everything it owns, the lookups by name, and the
// refresh after a device reset or a language change.
#include "Logic/Logic.h"

#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/BaseEpisod.h"
#include "MiniGame/BaseMiniGame.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivcore/Strings.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIForm.h"
#include "qivgame/TextManager.h"

// Holds the story's shared scene lists and frees, searches and refreshes what they contain. The
// lists are globals that the loaders fill, while CLogic owns their objects and keeps plain
// pointers into them, so each release also clears the pointers that would dangle. Scenes are found
// by walking a list, items and episodes by a map-style find on the exact name. A refresh after a
// device reset or language change walks the same containers and changes the objects in place.
CLogic* gLogic = nullptr;
std::vector<CBaseLevel*> gLevels;
std::vector<CBaseRegion*> gRegions;
std::vector<CBaseMiniGame*> gMiniGames;
std::map<std::wstring, CBaseRolik*> gRoliki;
CBaseRolik* gHideOnLevelRolik = nullptr;
qivgame::CGUIForm* gRegionForm = nullptr;
qivgame::CDialogManager* gDialogManager = nullptr;

// The name is ignored, so every episode gets the same class; a failed allocation gives null rather
// than an exception.
CBaseEpisod* CreateEpisod(const std::wstring& /*name*/) { return new (std::nothrow) CBaseEpisod(); }

// The pointer is dropped without a delete, so a CLogic has to be built before LoadDialogs creates
// the manager.
CLogic::CLogic() { gDialogManager = nullptr; }

CLogic::~CLogic() { ClearAll(); }

void CLogic::DeleteEpisode() {
  // Nulling the pointer after the delete makes a second call harmless.
  delete mEpisode;
  mEpisode = nullptr;
}

void CLogic::DeleteScenes() {
  for (CBaseLevel* level : gLevels) delete level;
  gLevels.clear();
  for (CBaseRegion* region : gRegions) delete region;
  gRegions.clear();
  // The form is shared by the regions, so it goes only after the last of them is deleted.
  delete gRegionForm;
  gRegionForm = nullptr;
}

void CLogic::DeleteMiniGames() {
  for (CBaseMiniGame* game : gMiniGames) delete game;
  gMiniGames.clear();
  // mMiniGame pointed at one of the frames just deleted.
  mMiniGame = nullptr;
}

void CLogic::DeleteRoliki() {
  for (auto& [name, rolik] : gRoliki) delete rolik;
  gRoliki.clear();
  // Both this and mRolik borrow from gRoliki, so neither may outlive the map's objects.
  gHideOnLevelRolik = nullptr;
  mRolik = nullptr;
}

void CLogic::ClearAll() {
  mEpisodeName.clear();
  // Steps are indexed from 0, so -1 means that no step is current.
  mStep = -1;
  mEpisodes.clear();
  mStepList.clear();
  // The episode goes first: it still speaks to its scenes while it stops.
  DeleteEpisode();
  DeleteScenes();
  DeleteMiniGames();
  DeleteRoliki();
  delete gDialogManager;
  gDialogManager = nullptr;
  mPushPredmets.clear();
  mFreePredmets.clear();
  mFindPredmets.clear();
  mReplacePredmets.clear();
  mHogPredmets.clear();
}

// ---- lookups ----

CBaseRegion* CLogic::FindRegion(std::wstring_view name) const {
  for (CBaseRegion* region : gRegions) {
    // List order decides between names that differ only in case: with "Room" before "room", both
    // searches return "Room".
    if (region && qivcore::EqualsNoCase(region->GetName(), name)) return region;
  }
  return nullptr;
}

CBaseMiniGame* CLogic::FindMiniGame(std::wstring_view name) const {
  for (CBaseMiniGame* game : gMiniGames) {
    if (game && qivcore::EqualsNoCase(game->GetName(), name)) return game;
  }
  return nullptr;
}

const SPredmetInfo* CLogic::FindPushPredmet(const std::wstring& name) const {
  auto it = mPushPredmets.find(name);
  // The result points into the catalogue, so it must not be kept past ClearAll; the three lookups
  // below work the same way.
  return it == mPushPredmets.end() ? nullptr : &it->second;
}
const SPredmetInfo* CLogic::FindFreePredmet(const std::wstring& name) const {
  auto it = mFreePredmets.find(name);
  return it == mFreePredmets.end() ? nullptr : &it->second;
}
const SFindPredmetInfo* CLogic::FindFindPredmet(const std::wstring& name) const {
  auto it = mFindPredmets.find(name);
  return it == mFindPredmets.end() ? nullptr : &it->second;
}
const SHogPredmetInfo* CLogic::FindHogPredmet(const std::wstring& name) const {
  auto it = mHogPredmets.find(name);
  return it == mHogPredmets.end() ? nullptr : &it->second;
}

std::wstring CLogic::GetPredmetText(const std::wstring& name) const {
  const SPredmetInfo* item = FindPushPredmet(name);
  return item ? item->mHintText : std::wstring();
}

const qivcore::CMesh* CLogic::GetPredmetMesh(const std::wstring& name) const {
  // A push item without a mesh does not end the search: a free item of the same name may still
  // supply one. The catalogue keeps ownership of the mesh.
  if (const SPredmetInfo* item = FindPushPredmet(name); item && item->mMesh) return item->mMesh.get();
  if (const SPredmetInfo* item = FindFreePredmet(name); item && item->mMesh) return item->mMesh.get();
  return nullptr;
}

std::wstring CLogic::GetPredmetPanelText(const std::wstring& name) const {
  // Here the push item wins even when its text is empty; the find catalogue is asked only when no
  // push item has the name.
  if (const SPredmetInfo* item = FindPushPredmet(name)) return item->mText;
  if (const SFindPredmetInfo* item = FindFindPredmet(name)) return item->mText;
  return {};
}

int CLogic::GetPredmetCount(const std::wstring& name) const {
  const SPredmetInfo* item = FindPushPredmet(name);
  // A caller cannot tell an unknown item from one whose count is 0.
  return item ? item->mCount : 0;
}

bool CLogic::IsReplacePredmet(const std::wstring& name) const {
  // Only the listed names are compared, exactly and one by one; the name of the replace item
  // itself does not count as a match.
  for (const auto& [replace, names] : mReplacePredmets) {
    for (const std::wstring& n : names) {
      if (n == name) return true;
    }
  }
  return false;
}

const SEpisodeInfo* CLogic::FindEpisode(const std::wstring& name) const {
  auto it = mEpisodes.find(name);
  return it == mEpisodes.end() ? nullptr : &it->second;
}

// ---- refresh ----

int CLogic::ReInit() {
  // Results are discarded here and below, so one object that fails does not keep the others from
  // being refreshed, and the return is 1 regardless.
  if (gDialogManager) (void)gDialogManager->ReInit();
  for (CBaseLevel* level : gLevels) {
    if (level) (void)level->ReInit();
  }
  for (auto& [name, rolik] : gRoliki) {
    if (rolik) rolik->ReInit();
  }
  if (gRegionForm) (void)gRegionForm->ReInit();
  return 1;
}

void CLogic::ReLoadTexts() {
  auto text = [](const qivgame::SInitInfoKeyText& key, std::wstring& out) {
    // Without a key or a text manager the old text stays, so text that was not given by key
    // survives a language change.
    if (!key.IsEmpty() && gTextManager) out = gTextManager->GetText(key);
  };
  for (auto& [name, item] : mPushPredmets) {
    text(item.mTextKey, item.mText);
    text(item.mHintKey, item.mHintText);
  }
  for (auto& [name, item] : mFreePredmets) {
    text(item.mTextKey, item.mText);
    text(item.mHintKey, item.mHintText);
  }
  for (auto& [name, item] : mFindPredmets) text(item.mTextKey, item.mText);
  for (auto& [name, item] : mHogPredmets) text(item.mKey, item.mText);
  if (gDialogManager) gDialogManager->ReLoadTexts();
  // A level reloads the regions bound to it; the regions no level has bound yet are reloaded here too.
  for (CBaseLevel* level : gLevels) {
    if (level) level->ReLoadTexts();
  }
  for (CBaseRegion* region : gRegions) {
    if (region) region->ReLoadTexts();
  }
  for (auto& [name, rolik] : gRoliki) {
    if (rolik) rolik->ReLoadTexts();
  }
  for (CBaseMiniGame* game : gMiniGames) {
    if (game) game->ReLoadTexts();
  }
  if (gRegionForm) gRegionForm->ReLoadTexts();
}
