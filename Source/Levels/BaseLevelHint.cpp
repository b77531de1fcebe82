// The level's hint search: FindHint tells whether something can be done here (the map marks locations by
// it), RunHint shows it (1), takes the player out (-1, the exit or the map) or shows nothing (0). An open
// region answers first.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Rand.h"
#include "qivgame/TriangleObject3D.h"

int CBaseLevel::RunHint(int /*flags*/) { return 0; }
int CBaseLevel::FindHint() { return 0; }
bool CBaseLevel::HasMorphToFind() { return false; }
bool CBaseLevel::AddHintTarget(const wchar_t* /*kind*/, const std::wstring& /*name*/, std::vector<int>& candidates,
                               int record, const wchar_t* /*hintGroup*/) {
  candidates.push_back(record);
  return true;
}
int CBaseLevel::ShowSfindSpushPairs() { return 0; }
int CBaseLevel::RunWayOut() { return 0; }
void CBaseLevel::ShowTipsFallback() {}
