// The back's task objects: showing, hiding and taking the objects of its groups as the story's tasks come
// and go, the rebuild of every group from the saved state and the tasks when the episode enters the back,
// the numbered-object masks, and the counters of what is left to do.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivgame/TriangleObject3D.h"


namespace {

// The comparison is by content and exact in case, because the wstring on the left makes == compare
// characters and not pointers. IsCamera below ignores case instead.
bool IsOneOf(const std::wstring& s, std::initializer_list<const wchar_t*> names) {
  return std::any_of(names.begin(), names.end(), [&](const wchar_t* n) { return s == n; });
}

bool IsCamera(const std::wstring& appear) { return qivcore::EqualsNoCase(appear, L"camera"); }

}  // namespace

// A task counts as active only when it exists and its state is 1. A missing task and one in
// another state both give false, so callers can't tell the two apart.
bool CBaseBack::IsTaskActive(const std::wstring& group, const std::wstring& name) {
  SSadanieInfo* task = nullptr;
  return gUser.mEpisodeState.FindSadanie(group, name, task) && task->mState == 1;
}

// The complex twin of IsTaskActive. It hands back the task itself because callers go on to read
// its mKuski list, and null covers both a missing task and an inactive one.
SSadanieComplexInfo* CBaseBack::ActiveComplexTask(const std::wstring& group, const std::wstring& name) {
  SSadanieComplexInfo* task = nullptr;
  if (!gUser.mEpisodeState.FindComplexSadanie(group, name, task) || task->mState != 1) return nullptr;
  return task;
}

// Puts one record in play: state 1, with the two visibility flags set apart, since a push zone
// must take clicks while its object stays hidden. Each value goes to the live record and to the
// saved state together, because the rebuild at the start works from what was saved. An index
// without a record is ignored.
void CBaseBack::ShowRecord(int record, int visible, int triangleVisible, int mark, bool storeMark) {
  SBackObject* r = GetRecord(record);
  if (!r) return;
  r->mVisible = visible;
  r->mTriangleVisible = triangleVisible;
  r->mState = 1;
  r->mMark = mark;
  // The transform is loaded afresh first and the back's world matrix is set on top of it. Objects
  // with mFromForm set are left where they are.
  if (r->mObject && !r->mFromForm) {
    r->mObject->LoadTransformForMesh();
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject)) g->SetWorldMatrix3D(mWorldMatrix);
  }
  if (r->mTriangle) {
    r->mTriangle->LoadTransformForMesh();
    r->mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
  SetSaveVisible(record, visible);
  SetSaveTriVisible(record, triangleVisible);
  SetSaveState(record, 1);
  // With storeMark false the live mark still changes, but the saved one keeps its earlier value.
  if (storeMark) SetSaveMark(record, mark);
}

// ---- adding and deleting ----

void CBaseBack::AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                                int mark) {
  if (mEpisod) mEpisod->SetDirty();
  SInfoObject* o = FindSimpleObject(group, name);
  if (!o) return;
  const int record = o->mInd, sel = o->mIndSel;
  if (IsOneOf(group, {L"find", L"sfind", L"mouse"})) {
    ShowRecord(record, 1, 1, mark, true);
    AddSparkle(record, 1);
  } else if (IsOneOf(group, {L"free", L"click", L"lupa"})) {
    ShowRecord(record, 1, 1, mark, true);
  } else if (group == L"morph") {
    // A morph ignores the mark passed in. If the record holds 2 and the caller passes 0,
    // ShowRecord gets 2 back and the saved mark isn't written. An invalid index gives 0, and
    // ShowRecord then does nothing.
    const int keep = ValidIndex(record) ? mObjects[record].mMark : 0;
    ShowRecord(record, 1, 1, keep, false);
  } else if (group == L"hog") {
    ShowRecord(record, 1, 1, mark, true);
    AddSparkle(record, 0);
  } else if (IsOneOf(group, {L"push", L"spush", L"hpush"})) {
    // Visible 0 with zone 1: the place to use an item can be clicked, while its own object stays
    // hidden. The glow takes the selection record as well as the main one.
    ShowRecord(record, 0, 1, mark, true);
    AddGlow(record, sel);
    AddSparkle(record, 1);
  } else if (group == L"region") {
    ShowRecord(record, 0, 1, mark, true);
    AddSparkle(record, 1);
  } else {
    return;
  }
  if (appear.empty()) return;
  // A camera appearance is queued by group and name, while any other text starts an alpha fade on
  // this one record.
  if (IsCamera(appear)) AddAppear(L"simple", group, name);
  else StartAlphaFade(record, appear);
}

// Swaps the pieces in play for those the task now names. mPieces holds the full set and stays as
// it is; mRunPieces is the part in use and is rebuilt here. The old pieces must be reset before
// the list is cleared, since the list is the only note of which ones were shown.
void CBaseBack::AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                                 int mark) {
  if (mEpisod) mEpisod->SetDirty();
  SInfoComplexObject* o = FindComplexObject(group, name);
  if (!o) return;
  for (const SInfoPiece& p : o->mRunPieces) {
    SBackObject* r = GetRecord(p.mInd);
    // Only pieces still in play are reset. One that DeleteComplexObject has put in state 3 keeps
    // that state, both live and saved.
    if (!r || r->mState != 1) continue;
    ClearSaveVisible(p.mInd);
    ClearSaveRender2D(p.mInd);
    ClearSaveTriVisible(p.mInd);
    ClearSavePosition(p.mInd);
    r->mVisible = r->mTriangleVisible = r->mMark = r->mState = 0;
  }
  o->mRunPieces.clear();
  SSadanieComplexInfo* task = nullptr;
  if (gUser.mEpisodeState.FindComplexSadanie(group, name, task)) {
    // The run list follows the order of the task and not of the object. With pieces 1, 2, 3 and a
    // task naming 3 then 1, mRunPieces becomes 3, 1. A number that the object lacks adds nothing.
    for (const SKusokInfo& k : task->mKuski) {
      for (const SInfoPiece& p : o->mPieces) {
        if (p.mNum == k.mNumber) o->mRunPieces.push_back(p);
      }
    }
  }
  // A mark of 0 is set on the live record but not saved, so the saved mark survives. Any other
  // mark is saved as passed.
  const int storedMark = mark ? 1 : 0;
  if (group == L"find" || group == L"hog") {
    for (const SInfoPiece& p : o->mRunPieces) {
      ShowRecord(p.mInd, 1, 1, mark, storedMark != 0);
      if (!appear.empty() && !IsCamera(appear)) StartAlphaFade(p.mInd, appear);
    }
  } else if (group == L"push") {
    for (const SInfoPiece& p : o->mRunPieces) {
      ShowRecord(p.mInd, 0, 1, mark, storedMark != 0);
      AddGlow(p.mInd, p.mIndSel);
      AddSparkle(p.mInd, 1);
    }
  }
  // The camera appearance is added once for the whole object, after its pieces are set up, whereas
  // a fade is started piece by piece in the loop above.
  if (IsCamera(appear)) AddAppear(L"complex", group, name);
}

// Takes a simple object out of play. State 3 marks it as taken, which differs from the 0 that
// ApplySimpleGroup gives an object whose task isn't active.
void CBaseBack::DeleteSimpleObject(const std::wstring& group, const std::wstring& name) {
  if (mEpisod) mEpisod->SetDirty();
  SInfoObject* o = FindSimpleObject(group, name);
  if (!o) return;
  const int record = o->mInd;
  SBackObject* r = GetRecord(record);
  if (!r) return;
  // The old state must be read before it is overwritten below. A second delete finds 3 instead of
  // 1, so the region's counter can't drop twice for one object. The click and lupa groups don't
  // lower it at all.
  if (group != L"click" && group != L"lupa" && r->mState == 1) DecRegionCounter();
  r->mVisible = r->mTriangleVisible = 0;
  r->mState = 3;
  SetSaveVisible(record, 0);
  SetSaveTriVisible(record, 0);
  SetSaveState(record, 3);
  RemoveSparkle(record, 0);
  RemoveGlow(record);
}

// Works on mRunPieces, so only the pieces of the current task are taken, and a call with an empty
// run list changes no piece. The counter drops once for each piece that was still in state 1.
void CBaseBack::DeleteComplexObject(const std::wstring& group, const std::wstring& name) {
  if (mEpisod) mEpisod->SetDirty();
  SInfoComplexObject* o = FindComplexObject(group, name);
  if (!o) return;
  for (const SInfoPiece& p : o->mRunPieces) {
    SBackObject* r = GetRecord(p.mInd);
    if (!r) continue;
    if (r->mState == 1) DecRegionCounter();
    r->mVisible = r->mTriangleVisible = 0;
    r->mState = 3;
    if (group == L"push") {
      RemoveGlow(p.mInd);
      RemoveSparkle(p.mInd, 0);
    }
    SetSaveVisible(p.mInd, 0);
    SetSaveTriVisible(p.mInd, 0);
    SetSaveState(p.mInd, 3);
  }
  // The list is emptied last because the loop above reads it. Afterwards a repeated delete has
  // nothing left to count.
  o->mRunPieces.clear();
}

// Changes only whether the object shows. The state, the mark and the zone's visibility are kept,
// so a task can be hidden and shown again without leaving play. Unlike ShowRecord, it reloads the
// object's transform only when reloadTransform is exactly 1, while the zone's transform is
// reloaded on each call.
void CBaseBack::SetTaskRecordVisible(int record, int visible, const std::wstring& appear, int reloadTransform,
                                     const wchar_t* kind, const std::wstring& group, const std::wstring& name) {
  SBackObject* r = GetRecord(record);
  if (!r) return;
  r->mVisible = visible;
  if (reloadTransform == 1 && r->mObject && !r->mFromForm) {
    r->mObject->LoadTransformForMesh();
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject)) g->SetWorldMatrix3D(mWorldMatrix);
  }
  if (r->mTriangle) {
    r->mTriangle->LoadTransformForMesh();
    r->mTriangle->SetWorldMatrix3D(mWorldMatrix);
  }
  if (!appear.empty()) {
    if (IsCamera(appear)) AddAppear(kind, group, name);
    else StartAlphaFade(record, appear);
  }
  SetSaveVisible(record, visible);
}

void CBaseBack::SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                       const std::wstring& appear, int reloadTransform) {
  if (const SInfoObject* o = FindSimpleObject(group, name)) {
    SetTaskRecordVisible(o->mInd, visible, appear, reloadTransform, L"simple", group, name);
  }
}

void CBaseBack::SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                        const std::wstring& appear, int reloadTransform) {
  const SInfoComplexObject* o = FindComplexObject(group, name);
  if (!o) return;
  // The loop walks a copy of the full piece list, so it doesn't depend on the object's own list
  // staying unchanged while appearances are started. Pieces outside the current task are included.
  const std::vector<SInfoPiece> pieces = o->mPieces;
  for (const SInfoPiece& p : pieces) {
    SetTaskRecordVisible(p.mInd, visible, appear, reloadTransform, L"complex", group, name);
  }
}

// Numbered objects are first gathered as record indexes and then changed by model name, so each
// one goes through the same path as a single SetObjectVisible call.
void CBaseBack::SetVisibleMask(const std::wstring& prefix, int value, const std::wstring& appear,
                               int reloadTransform, int first, int count) {
  std::vector<int> records;
  CollectNumberedObjects(prefix, first, count, records);
  for (int index : records) {
    if (const SBackObject* r = GetRecord(index)) SetObjectVisible(r->mNameModel, value, appear, reloadTransform);
  }
}

void CBaseBack::SetTriangleMask(const std::wstring& prefix, int value, int first, int count) {
  std::vector<int> records;
  CollectNumberedObjects(prefix, first, count, records);
  for (int index : records) {
    if (const SBackObject* r = GetRecord(index)) {
      // A record may have a zone with a model name of its own. When that name is empty, the
      // object's model name is used for the zone as well.
      SetTriangleVisible(r->mTriangleModel.empty() ? r->mNameModel : r->mTriangleModel, value);
    }
  }
}

// An empty region means this back. Any other name is passed to the parent, where CBaseLevel's
// version finds the region and calls SetVisibleMask on it. Without a parent a named region is
// ignored.
void CBaseBack::SetVisibleMaskIn(const std::wstring& region, const std::wstring& prefix, int value,
                                 const std::wstring& appear, int reloadTransform, int first, int count) {
  if (region.empty()) SetVisibleMask(prefix, value, appear, reloadTransform, first, count);
  else if (mParent) mParent->SetVisibleMaskIn(region, prefix, value, appear, reloadTransform, first, count);
}

void CBaseBack::SetTriangleMaskIn(const std::wstring& region, const std::wstring& prefix, int value, int first,
                                  int count) {
  if (region.empty()) SetTriangleMask(prefix, value, first, count);
  else if (mParent) mParent->SetTriangleMaskIn(region, prefix, value, first, count);
}

// Gives a task all the pieces of its object, each with mLeft at 1. An object with pieces 1, 2 and
// 3 yields three entries. They are appended, so the caller must pass a task whose list is empty or
// the numbers will repeat.
void CBaseBack::FillComplexTask(const std::wstring& group, SSadanieComplexInfo& task) {
  const SInfoComplexObject* o = FindComplexObject(group, task.mName);
  if (!o) return;
  for (const SInfoPiece& p : o->mPieces) {
    SKusokInfo k;
    k.mNumber = p.mNum;
    k.mLeft = 1;
    task.mKuski.push_back(k);
  }
}

// ---- the rebuild at the start ----

void CBaseBack::ResetSimpleGroups() {
  // A zone that no group holds is scenery the scripts answer (doors, decoys, exits): it can be clicked
  // unless its saved state says otherwise. The groups' zones wait for their tasks.
  std::vector<bool> grouped(mObjects.size(), false);
  auto mark = [&](int index) {
    if (ValidIndex(index)) grouped[static_cast<size_t>(index)] = true;
  };
  // Both kinds of group must be marked before any record is touched, because a record counts as
  // scenery only if neither kind refers to it.
  for (auto& [group, objects] : mSimpleGroups) {
    for (const SInfoObject& o : objects) mark(o.mInd);
  }
  for (auto& [group, objects] : mComplexGroups) {
    for (const SInfoComplexObject& o : objects) {
      for (const SInfoPiece& p : o.mPieces) mark(p.mInd);
    }
  }
  for (size_t i = 0; i < mObjects.size(); ++i) {
    if (!grouped[i] && mObjects[i].mTriangle) mObjects[i].mState = 1;
  }
  // The groups are reset after the scenery is made clickable. These resets hide records but leave
  // mState alone; ApplyGroups later settles it against the tasks.
  for (auto& [group, objects] : mSimpleGroups) ResetSimpleGroup(group);
  for (auto& [group, objects] : mComplexGroups) ResetComplexGroup(group);
}

void CBaseBack::ResetSimpleGroup(const std::wstring& group) {
  auto it = mSimpleGroups.find(group);
  if (it == mSimpleGroups.end()) return;
  const bool rebuild =
      IsOneOf(group, {L"find", L"click", L"morph", L"mouse", L"push", L"spush", L"hpush", L"sfind", L"hog"});
  for (const SInfoObject& o : it->second) {
    if (SBackObject* r = GetRecord(o.mInd)) {
      r->mVisible = r->mTriangleVisible = r->mGroupFlag = 0;
      // The click region is built again only for zones that already have one, and only in the
      // groups listed above.
      if (rebuild && r->mTriangle && r->mTriangle->HasRegion()) r->mTriangle->CreateRegion();
    }
    HideSimpleSelection(group, o);
  }
}

void CBaseBack::ResetComplexGroup(const std::wstring& group) {
  auto it = mComplexGroups.find(group);
  if (it == mComplexGroups.end()) return;
  for (SInfoComplexObject& o : it->second) {
    // Run pieces are dropped here and filled again by ApplyComplexGroup or AddComplexObject, so
    // between the two the object has none in use.
    o.mRunPieces.clear();
    for (const SInfoPiece& p : o.mPieces) {
      if (SBackObject* r = GetRecord(p.mInd)) {
        if (group == L"push" && r->mTriangle && r->mTriangle->HasRegion()) r->mTriangle->CreateRegion();
        r->mVisible = r->mTriangleVisible = r->mGroupFlag = 0;
      }
      HideComplexSelection(group, p);
    }
  }
}

void CBaseBack::HideSimpleSelection(const std::wstring& /*group*/, const SInfoObject& object) {
  if (SBackObject* sel = GetRecord(object.mIndSel)) sel->mVisible = 0;
}

void CBaseBack::HideComplexSelection(const std::wstring& /*group*/, const SInfoPiece& piece) {
  if (SBackObject* sel = GetRecord(piece.mIndSel)) sel->mVisible = 0;
}

// Restores the effects that AddSimpleObject would have started, for an object whose task was
// already active. The state test keeps effects off objects already taken: a task may still be
// active while its record stands at 3.
void CBaseBack::AddSimpleEffects(const std::wstring& group, const SInfoObject& object, int apply) {
  if (!apply) return;
  const SBackObject* r = GetRecord(object.mInd);
  if (!r || r->mState != 1) return;
  if (IsOneOf(group, {L"push", L"spush", L"hpush"})) AddGlow(object.mInd, object.mIndSel);
  // The last argument of AddSparkle is 1 for these groups and 0 for hog, the same values
  // AddSimpleObject passes.
  if (IsOneOf(group, {L"push", L"spush", L"sfind", L"region", L"find", L"mouse"})) AddSparkle(object.mInd, 1);
  else if (group == L"hog") AddSparkle(object.mInd, 0);
}

void CBaseBack::AddPushPieceEffects(const std::wstring& group, const SInfoPiece& piece) {
  if (group != L"push") return;
  const SBackObject* r = GetRecord(piece.mInd);
  if (!r || r->mState != 1) return;
  AddGlow(piece.mInd, piece.mIndSel);
  AddSparkle(piece.mInd, 1);
}

void CBaseBack::ApplyGroups(int apply) {
  for (auto& [group, objects] : mSimpleGroups) ApplySimpleGroup(group, apply);
  for (auto& [group, objects] : mComplexGroups) ApplyComplexGroup(group, apply);
}

// Squares the records of a group with the tasks. An active task leaves the record's state as it is
// and, when apply is set, restores full alpha and effects. Without an active task, a record in
// state 1 is hidden and saved as 0.
void CBaseBack::ApplySimpleGroup(const std::wstring& group, int apply) {
  auto it = mSimpleGroups.find(group);
  if (it == mSimpleGroups.end()) return;
  for (const SInfoObject& o : it->second) {
    SBackObject* r = GetRecord(o.mInd);
    if (IsTaskActive(group, o.mName)) {
      if (apply) {
        if (r && r->mObject) r->mObject->SetAlpha(1);
        AddSimpleEffects(group, o, apply);
      }
    } else if (r && r->mState == 1) {
      r->mVisible = r->mTriangleVisible = r->mGroupFlag = 0;
      SetSaveVisible(o.mInd, 0);
      SetSaveTriVisible(o.mInd, 0);
      SetSaveState(o.mInd, 0);
    }
  }
}

// The same check for objects made of pieces, which also refills mRunPieces from the active task.
// With apply 0 the lists are still rebuilt, but the hog list and the panel are left alone.
void CBaseBack::ApplyComplexGroup(const std::wstring& group, int apply) {
  auto it = mComplexGroups.find(group);
  if (it == mComplexGroups.end()) return;
  const bool hog = group == L"hog" || group == L"hog2";
  for (SInfoComplexObject& o : it->second) {
    o.mRunPieces.clear();
    SSadanieComplexInfo* task = ActiveComplexTask(group, o.mName);
    if (!task) {
      for (const SInfoPiece& p : o.mPieces) {
        SBackObject* r = GetRecord(p.mInd);
        if (!r || r->mState != 1) continue;
        r->mVisible = r->mTriangleVisible = r->mGroupFlag = 0;
        SetSaveVisible(p.mInd, 0);
        SetSaveTriVisible(p.mInd, 0);
        SetSaveState(p.mInd, 0);
      }
      continue;
    }
    if (hog && apply) {
      // The size is set before the list is built: 15 entries for hog, 4 for hog2.
      gHogListSize = group == L"hog" ? 15 : 4;
      std::vector<SHogListEntry> entries;  // the panel reads the list the episode keeps
      if (mEpisod) mEpisod->BuildHogList(entries, o.mName);
    }
    for (const SInfoPiece& p : o.mPieces) {
      const bool listed = std::any_of(task->mKuski.begin(), task->mKuski.end(),
                                      [&](const SKusokInfo& k) { return k.mNumber == p.mNum; });
      // Hog groups keep pieces the task doesn't list, while other groups drop them. With pieces 1,
      // 2, 3 and a task listing only 2, a find object runs piece 2 and a hog object runs all
      // three.
      if (!listed && !hog) continue;
      o.mRunPieces.push_back(p);
      // Unlisted pieces, which only hog groups get this far with, have their alpha restored even
      // when apply is 0.
      if (apply || !listed) {
        if (SBackObject* r = GetRecord(p.mInd); r && r->mObject) r->mObject->SetAlpha(1);
        AddPushPieceEffects(group, p);
      }
    }
    if (group == L"hog" && apply && !o.mRunPieces.empty() && gGamePanel) gGamePanel->SetHogList(o.mName);
  }
}

// ---- counters ----

int CBaseBack::CountFindTasks() {
  int n = 0;
  for (const wchar_t* group : {L"find", L"free"}) {
    auto it = mSimpleGroups.find(group);
    if (it == mSimpleGroups.end()) continue;
    for (const SInfoObject& o : it->second) {
      const SBackObject* r = GetRecord(o.mInd);
      if (r && r->mState == 1 && IsTaskActive(group, o.mName)) ++n;
    }
  }
  for (const wchar_t* group : {L"find", L"hog"}) {
    auto it = mComplexGroups.find(group);
    if (it == mComplexGroups.end()) continue;
    for (const SInfoComplexObject& o : it->second) {
      const SSadanieComplexInfo* task = ActiveComplexTask(group, o.mName);
      if (!task) continue;
      for (const SKusokInfo& k : task->mKuski) {
        // Task entries whose number no piece carries are passed over. The first entry that matches
        // settles the object's share, and the loop ends there.
        const bool has = std::any_of(o.mPieces.begin(), o.mPieces.end(),
                                     [&](const SInfoPiece& p) { return p.mNum == k.mNumber; });
        if (!has) continue;
        if (k.mLeft) ++n;
        break;
      }
    }
  }
  return n;
}

// Unlike CountFindTasks, complex objects count by piece: a task naming 1 and 4 adds 2 when the
// object has one piece of each number. Neither mLeft nor the piece's state is looked at.
int CBaseBack::CountPushTasks() {
  int n = 0;
  for (const wchar_t* group : {L"push", L"spush", L"hpush"}) {
    auto it = mSimpleGroups.find(group);
    if (it == mSimpleGroups.end()) continue;
    for (const SInfoObject& o : it->second) {
      const SBackObject* r = GetRecord(o.mInd);
      if (r && r->mState == 1 && IsTaskActive(group, o.mName)) ++n;
    }
  }
  if (auto it = mComplexGroups.find(L"push"); it != mComplexGroups.end()) {
    for (const SInfoComplexObject& o : it->second) {
      const SSadanieComplexInfo* task = ActiveComplexTask(L"push", o.mName);
      if (!task) continue;
      for (const SKusokInfo& k : task->mKuski) {
        n += static_cast<int>(std::count_if(o.mPieces.begin(), o.mPieces.end(),
                                            [&](const SInfoPiece& p) { return p.mNum == k.mNumber; }));
      }
    }
  }
  return n;
}

int CBaseBack::CountMouseTasks(int clickable) {
  int n = 0;
  auto it = mSimpleGroups.find(L"mouse");
  if (it == mSimpleGroups.end()) return 0;
  // A copy is walked because QueryClickChain runs with the object's group and name, and the loop
  // shouldn't depend on the group's list while it does.
  const std::vector<SInfoObject> objects = it->second;
  for (const SInfoObject& o : objects) {
    const SBackObject* r = GetRecord(o.mInd);
    if (!r || r->mState != 1 || !IsTaskActive(L"mouse", o.mName)) continue;
    // The click chain is asked only when clickable is exactly 1, and last, after the cheaper tests
    // on state and task.
    if (clickable == 1 && !QueryClickChain(o.mInd, L"simple", L"mouse", o.mName.c_str(), nullptr, -1)) continue;
    ++n;
  }
  return n;
}

// Counts what could be picked up now. Simple find objects must pass the click chain and free ones
// need not. For pieces, a nonzero any counts by number alone, while 0 also demands a visible zone.
int CBaseBack::CountFindable(int any) {
  int n = 0;
  if (auto it = mSimpleGroups.find(L"find"); it != mSimpleGroups.end()) {
    const std::vector<SInfoObject> objects = it->second;
    for (const SInfoObject& o : objects) {
      const SBackObject* r = GetRecord(o.mInd);
      if (r && r->mState == 1 && IsTaskActive(L"find", o.mName) &&
          QueryClickChain(o.mInd, L"simple", L"find", o.mName.c_str(), nullptr, -1)) {
        ++n;
      }
    }
  }
  if (auto it = mSimpleGroups.find(L"free"); it != mSimpleGroups.end()) {
    for (const SInfoObject& o : it->second) {
      const SBackObject* r = GetRecord(o.mInd);
      if (r && r->mState == 1 && IsTaskActive(L"free", o.mName)) ++n;
    }
  }
  for (const wchar_t* group : {L"find", L"hog"}) {
    auto it = mComplexGroups.find(group);
    if (it == mComplexGroups.end()) continue;
    const bool hog = std::wstring(group) == L"hog";
    for (const SInfoComplexObject& o : it->second) {
      const SSadanieComplexInfo* task = ActiveComplexTask(group, o.mName);
      if (!task) continue;
      for (const SKusokInfo& k : task->mKuski) {
        if (hog && !k.mLeft) continue;
        for (const SInfoPiece& p : o.mPieces) {
          if (p.mNum != k.mNumber) continue;
          if (any) {
            ++n;
            continue;
          }
          // The number is padded to two digits: piece 3 of an object named box gives TK_box_03, or
          // THK_box_03 in the hog group. Zones must follow this naming to be counted.
          const std::wstring zone = fmt::sprintf(L"%s%s_%.2d", hog ? L"THK_" : L"TK_", o.mName, p.mNum);
          if (!IsTriangleVisible(zone)) continue;
          if (hog) {
            const SBackObject* r = GetRecord(GetTriangleIndex(zone));
            if (!r || !r->mUpdate) continue;
          }
          ++n;
        }
      }
    }
  }
  return n;
}
