// The region's hints: the next thing the player can do in the open region, and whether it holds a target
// of a kind for the level's hint search.
#include "Levels/BaseRegion.h"

int CBaseRegion::RunHint(int /*flags*/) { return -1; }
bool CBaseRegion::HasHintTarget(const std::wstring& /*group*/) { return false; }
void CBaseRegion::CollectFoundCandidates(std::vector<int>& /*records*/) {}
void CBaseRegion::CollectPushCandidates(bool, std::vector<std::wstring>&, std::vector<int>&, bool) {}
