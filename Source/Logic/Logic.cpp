// The story logic's lookups that scenes use.
#include "Logic/Logic.h"

#include "MiniGame/BaseMiniGame.h"
#include "qivcore/Strings.h"

CLogic* gLogic = nullptr;
CBaseRolik* gHideOnLevelRolik = nullptr;

CBaseMiniGame* CLogic::FindMiniGame(std::wstring_view name) const {
  for (CBaseMiniGame* game : mMiniGames) {
    if (game && qivcore::EqualsNoCase(game->GetName(), name)) return game;
  }
  return nullptr;
}
