// The story logic's lookups that scenes use.
#include "Logic/Logic.h"

#include "Levels/BaseRegion.h"
#include "MiniGame/BaseMiniGame.h"
#include "qivcore/Strings.h"

CLogic* gLogic = nullptr;
qivgame::CDialogManager* gDialogManager = nullptr;

CBaseMiniGame* CLogic::FindMiniGame(std::wstring_view name) const {
  for (CBaseMiniGame* game : mMiniGames) {
    if (game && qivcore::EqualsNoCase(game->GetName(), name)) return game;
  }
  return nullptr;
}

CBaseRegion* CLogic::FindRegion(std::wstring_view name) const {
  for (CBaseRegion* region : mRegions) {
    if (region && qivcore::EqualsNoCase(region->GetName(), name)) return region;
  }
  return nullptr;
}
