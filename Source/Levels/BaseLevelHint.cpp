// The level's hint search: FindHint tells whether something can be done here (the map marks locations by
// it), RunHint shows it (1), takes the player toward the way out (-1, the exit or the map) or shows nothing
// (0). An open region answers first; a region spot of the level counts for what its region holds.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/Map.h"
#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivgame/TriangleObject3D.h"

namespace {

void HintFound() {
  if (gGamePanel) gGamePanel->OnHintFound();
}

}  // namespace

// Adds the record to the candidates only if there is something to point at, and returns true
// exactly when it did. Kinds other than region are taken as they are. A region spot is judged by
// its region's contents, so an empty region isn't hinted.
bool CBaseLevel::AddHintTarget(const wchar_t* kind, const std::wstring& name, std::vector<int>& candidates,
                               int record, const wchar_t* hintGroup) {
  if (!kind || std::wstring(kind) != L"region") {
    candidates.push_back(record);
    return true;
  }
  // The name is cleared first, or one left by an earlier probe would be taken for this spot's. The
  // probe runs the spot's mc_region_ action, and del_region_ only if that named no region. For a
  // spot called desk these are mc_region_desk and del_region_desk.
  mProbeRegion.clear();
  RunAction(L"mc_region_" + name, AC_PROBE, nullptr, -1);
  if (mProbeRegion.empty()) RunAction(L"del_region_" + name, AC_PROBE, nullptr, -1);
  if (mProbeRegion.empty()) return false;
  CBaseRegion* region = FindRegion(mProbeRegion);
  if (!region) return false;
  const std::wstring group = hintGroup ? hintGroup : L"";
  bool has = false;
  if (group == L"find" || group == L"hog") {
    // CountFindable gets 0 here, so pieces must have a visible zone to count.
    has = region->CountFindable(0) > 0;
  } else if (group == L"push" || group == L"spush" || group == L"hpush" || group == L"mouse") {
    has = region->HasHintTarget(group);
  } else if (group.empty()) {
    // With no group given, anything left to do is enough: mouse tasks, findable objects or push
    // tasks.
    has = region->CountMouseTasks(0) + region->CountFindable(1) + region->CountPushTasks() > 0;
  }
  if (has) candidates.push_back(record);
  return has;
}

namespace {

// The region spots of the level whose regions hold something of the hint group.
struct SRegionTargets {
  // The two lists run in parallel: mTexts[i] is the task text of the spot at mRecords[i].
  std::vector<int> mRecords;
  std::vector<std::wstring> mTexts;
};

}  // namespace

static SRegionTargets RegionTargets(CBaseLevel& level, const std::map<std::wstring, std::vector<SInfoObject>>& groups,
                                    const wchar_t* hintGroup) {
  SRegionTargets out;
  auto it = groups.find(L"region");
  if (it == groups.end()) return out;
  const std::vector<SInfoObject> objects = it->second;
  for (const SInfoObject& o : objects) {
    SSadanieInfo* task = nullptr;
    if (!gUser.mEpisodeState.FindSadanie(L"region", o.mName, task) || task->mState != 1) continue;
    // The text is copied before AddHintTarget runs the spot's actions, so it doesn't rest on the
    // task pointer afterwards. It is added only when a record was, which keeps both lists the same
    // length.
    const std::wstring text = task->mText;
    if (level.AddHintTarget(L"region", o.mName, out.mRecords, o.mInd, hintGroup)) out.mTexts.push_back(text);
  }
  return out;
}

// Goes through the sources of hints in turn and stops at the first that has one; nothing is shown.
// The objects are set up again before the first list is built.
int CBaseLevel::FindHint() {
  ReInitObjects();
  SHintList found;
  HintFoundList(found);
  if (!found.Empty()) return 1;
  // Only the first pair spells out its type; the braces after it are converted to match.
  for (auto [group, test] : {std::pair{L"hog", 0}, {L"sfind", 1}}) {
    SHintList list;
    HintSimpleList(group, test, list);
    if (!list.Empty()) return 1;
  }
  if (!RegionTargets(*this, mSimpleGroups, L"find").mRecords.empty()) return 1;
  SHintList push;
  HintPushList(false, false, push);
  // The same two calls are made again below with the first flag true, for mini-games. The lists
  // are kept apart so that region spots can be tried between them.
  HintCatalogued(push, true);
  if (!push.Empty()) return 1;
  if (!RegionTargets(*this, mSimpleGroups, L"spush").mRecords.empty()) return 1;
  SHintList miniGames;
  HintPushList(true, false, miniGames);
  HintCatalogued(miniGames, true);
  if (!miniGames.Empty()) return 1;
  if (!RegionTargets(*this, mSimpleGroups, L"push").mRecords.empty()) return 1;
  for (auto [group, test] : {std::pair{L"region", 2}, {L"mouse", 2}, {L"mouse", 1}}) {
    SHintList list;
    HintSimpleList(group, test, list);
    if (!list.Empty()) return 1;
  }
  return RegionTargets(*this, mSimpleGroups, L"mouse").mRecords.empty() ? 0 : 1;
}

bool CBaseLevel::HasMorphToFind() {
  SHintList list;
  HintSimpleList(L"morph", 1, list);
  return !list.Empty();
}

void CBaseLevel::ShowTipsFallback() {
  std::wstring text;
  if (gUser.mEpisodeState.GetLastSadanieText(L"tips", text) && !text.empty()) ShowTipsSectionKey(text, L"k_game_text");
  else ShowTipsSectionKey(L"t_d_tips", L"k_game_text");
}

// Pairs pick-ups with spush targets of the same name, since an item is worth pointing out only
// along with the place it is used. Pick-ups key and rope with targets rope and lamp give one pair,
// rope. Returns 0 when nothing pairs.
int CBaseLevel::ShowSfindSpushPairs() {
  const std::wstring cursorItem = gGamePanel ? gGamePanel->GetCursorPredmet() : std::wstring();
  SHintList pickUps, targets;
  HintPickUpList(pickUps);
  HintSimpleList(L"spush", 1, targets);
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < pickUps.mNames.size(); ++i) {
    for (size_t j = 0; j < targets.mNames.size(); ++j) {
      if (pickUps.mNames[i] != targets.mNames[j]) continue;
      pairs.emplace_back(pickUps.mRecords[i], targets.mRecords[j]);
      // The player already holds this item, so only its target is pointed at and the search ends.
      if (!cursorItem.empty() && pickUps.mNames[i] == cursorItem) {
        HintPoint(targets.mRecords[j], 0);
        return 1;
      }
    }
  }
  if (pairs.empty()) return 0;
  // The empty case has returned above, so there is at least one pair to draw from. Both ends of
  // the drawn pair are shown.
  const auto [pickUp, target] = pairs[HintRandom(static_cast<int>(pairs.size()))];
  HintPoint(pickUp, 0);
  HintPoint(target, 1);
  return 1;
}

// Used when nothing can be done here. Returns -1 after pointing the way, which RunHint passes on,
// and 0 when there is no map or no way.
int CBaseLevel::RunWayOut() {
  if (!gMap) return 0;
  // FindWay is called before GetWaySteps even though the map branch doesn't use the name it
  // returns.
  const std::wstring way = gMap->FindWay(mEpisod);
  if (gUser.mMapEnabled && gMap->GetWaySteps() >= 1) {
    if (mEpisod) mEpisod->OpenMap();
    gMap->StartWayHint();
    return -1;
  }
  if (way.empty()) return 0;
  // The way out may be named by an object or by a bare click zone, and the object is tried first.
  // If it has a zone, it is moved to the zone's position before the effect starts.
  if (const int record = GetObjectIndex(way); record >= 0) {
    auto* object = dynamic_cast<qivgame::CBaseGeometryObject*>(GetObject(way));
    if (!object) return 0;
    object->LoadTransformForMesh();
    if (const SBackObject* r = GetRecord(record); r && r->mTriangle) object->SetPosition3D(r->mTriangle->GetPosition3D());
    StartHintEffectAt(record, object, 0);
    return -1;
  }
  const int zone = GetTriangleIndex(way);
  if (const SBackObject* r = GetRecord(zone); r && r->mTriangle) {
    StartHintEffectAt(zone, nullptr, 0);
    return -1;
  }
  return 0;
}

// Tries the sources in a fixed order and shows the first that has something, picking at random
// among equals. An open region is asked before the level, and the way out comes last.
int CBaseLevel::RunHint(int /*flags*/) {
  if (!mModes.empty()) {
    if (GetMode() == BM_WAIT) return 0;
    if (GetMode() == BM_REGION && mOpenRegion) {
      CBaseRegion* region = mOpenRegion;
      const int r = region->RunHint(0);
      // Only -1, meaning that the region points to its way out, goes on to close it. A region that
      // showed a hint, or had none, gives the level's answer too.
      if (r != -1) return r;
      // A region with delayed steps still waiting isn't closed, and no hint is given.
      if (!region->HasNoDelayedSteps()) return 0;
      if (!region->BeginClose(0)) {
        ShowTipsFallback();
        return 0;
      }
      // The region's close action runs once, when its closing animation ends.
      region->FadeOutAmbient2();
      region->FadeOutAmbient1();
      EndDim(0);
      // The mode is changed in place and not removed, so the closing is still tracked. If no other
      // mode is stacked, the search goes on with the level's own hints.
      mModes.front() = BM_REGION_CLOSING;
      if (mModes.size() >= 2) return 0;
    }
  }
  // With an item on the cursor its pairs come before everything else; otherwise they wait until
  // found objects and hog have been tried.
  const bool carrying = gGamePanel && gGamePanel->HasCursorPredmet();
  if (carrying && ShowSfindSpushPairs()) return 1;
  // Needs a list that isn't empty, which each caller checks first. The same index picks the record
  // and its text, so texts must run parallel to records.
  auto pointRandom = [&](const std::vector<int>& records, const std::vector<std::wstring>* texts) {
    const int i = HintRandom(static_cast<int>(records.size()));
    HintPoint(records[i], 0);
    if (texts) HintTips((*texts)[i]);
    HintFound();
    return 1;
  };
  SHintList found;
  HintFoundList(found);
  if (!found.Empty()) return pointRandom(found.mRecords, nullptr);
  SHintList hog;
  HintSimpleList(L"hog", 0, hog);
  if (!hog.Empty()) return pointRandom(hog.mRecords, nullptr);
  if (ShowSfindSpushPairs()) return 1;
  // Region spots come after the level's own finds, and each group is tried alone, so a region with
  // something to find wins over one that has only hog pieces.
  for (const wchar_t* group : {L"find", L"hog"}) {
    const SRegionTargets t = RegionTargets(*this, mSimpleGroups, group);
    if (!t.mRecords.empty()) return pointRandom(t.mRecords, &t.mTexts);
  }
  SHintList push;
  HintPushList(false, true, push);
  HintCatalogued(push, false);
  if (!push.Empty()) return HintItem(push, false);
  // Reached only when the list of push targets is empty, and before mini-games are considered.
  if (HintHiddenPush(true)) return 1;
  SHintList miniGames;
  HintPushList(true, false, miniGames);
  HintCatalogued(miniGames, true);
  if (!miniGames.Empty()) return HintItem(miniGames, false);
  for (const wchar_t* group : {L"push", L"spush", L"hpush"}) {
    const SRegionTargets t = RegionTargets(*this, mSimpleGroups, group);
    if (!t.mRecords.empty()) return pointRandom(t.mRecords, &t.mTexts);
  }
  for (auto [group, test] : {std::pair{L"region", 2}, {L"mouse", 2}}) {
    SHintList list;
    HintSimpleList(group, test, list);
    if (!list.Empty()) return pointRandom(list.mRecords, &list.mTexts);
  }
  // These mouse objects are pointed at without a tip, unlike the mouse entries found with test 2
  // just above.
  SHintList mouse;
  HintSimpleList(L"mouse", 1, mouse);
  if (!mouse.Empty()) return pointRandom(mouse.mRecords, nullptr);
  const SRegionTargets t = RegionTargets(*this, mSimpleGroups, L"mouse");
  if (!t.mRecords.empty()) return pointRandom(t.mRecords, &t.mTexts);
  return RunWayOut();
}
