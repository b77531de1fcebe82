// The region's hints: the next thing the player can do in the open region, and whether it holds a target
// of a kind for the level's hint search.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseRegion.h"

// Picks one hint for the open region and points at it, trying the kinds in a fixed order: found
// items, pick-ups whose place is open, pushes, mini-games, hidden pushes, then mouse targets.
// RunHint returns 0 while the region waits and -1 when it has nothing to show. HasHintTarget asks
// the same list builders about a single group without pointing at anything.
int CBaseRegion::RunHint(int /*flags*/) {
  if (GetMode() == BM_WAIT) return 0;
  auto found = [](void) {
    if (gGamePanel) gGamePanel->OnHintFound();
  };
  SHintList list;
  HintFoundList(list);
  if (!list.Empty()) {
    HintPoint(list.mRecords[HintRandom(static_cast<int>(list.mRecords.size()))], 0);
    found();
    return 1;
  }
  const std::wstring cursorItem = gGamePanel ? gGamePanel->GetCursorPredmet() : std::wstring();
  SHintList pickUps, targets;
  HintPickUpList(pickUps);
  HintSimpleList(L"spush", 1, targets);
  if (!pickUps.Empty()) {
    const int chosen = HintRandom(static_cast<int>(pickUps.mRecords.size()));
    // Stays -1 when no open "spush" target bears the item's name; the search then goes on with the
    // other kinds.
    int target = -1;
    for (size_t j = 0; j < targets.mNames.size(); ++j) {
      if (targets.mNames[j] == pickUps.mNames[chosen]) target = targets.mRecords[j];
    }
    // A pick-up whose place is not open yet shows nothing, so it uses up no press.
    if (target >= 0) {
      // An item already on the cursor needs no pointer to its pick-up, so only its place is shown.
      if (cursorItem != pickUps.mNames[chosen]) {
        found();
        HintPoint(pickUps.mRecords[chosen], 0);
      }
      HintPoint(target, 1);
      return 1;
    }
  }
  if (CountMouseTasks(0) + CountFindable(1) + CountPushTasks() == 0) return -1;
  SHintList push;
  HintPushList(false, true, push);
  HintCatalogued(push, false);
  if (!push.Empty()) return HintItem(push, true);
  SHintList miniGames;
  HintPushList(true, false, miniGames);
  HintCatalogued(miniGames, false);
  if (!miniGames.Empty()) return HintItem(miniGames, true);
  if (HintHiddenPush(true)) return 1;
  SHintList mouse;
  HintSimpleList(L"mouse", 2, mouse);
  if (!mouse.Empty()) {
    const int i = HintRandom(static_cast<int>(mouse.mRecords.size()));
    HintPoint(mouse.mRecords[i], 0);
    HintTips(mouse.mTexts[i]);
    found();
    return 1;
  }
  // The list is known to be empty here, so it can be filled again with the second choice, which
  // has no tip text shown.
  HintSimpleList(L"mouse", 1, mouse);
  if (!mouse.Empty()) {
    HintPoint(mouse.mRecords[HintRandom(static_cast<int>(mouse.mRecords.size()))], 0);
    found();
    return 1;
  }
  return -1;
}

// Mouse targets are tried with 2 and then 1, as in RunHint. An unknown group leaves the list empty
// and gives false.
bool CBaseRegion::HasHintTarget(const std::wstring& group) {
  SHintList list;
  if (group == L"push") {
    HintPushList(false, false, list);
    HintCatalogued(list, false);
  } else if (group == L"spush" || group == L"hpush") {
    HintSimpleList(group, 1, list);
  } else if (group == L"mouse") {
    HintSimpleList(L"mouse", 2, list);
    if (list.Empty()) HintSimpleList(L"mouse", 1, list);
  }
  return !list.Empty();
}
