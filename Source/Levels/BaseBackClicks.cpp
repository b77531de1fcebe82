// The back's clicks: the pick of the zone under the cursor, the hover and click chains formed from the
// zone, the group and the object, the take steps of the groups (found objects, hidden-object pieces, items
// to pick up and items placed with the cursor), the same chains as queries, and the cursor shapes.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Levels/BaseBack.h"
#include "Logic/Action.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/TriangleObject3D.h"

namespace {

bool IsOneOf(const std::wstring& s, std::initializer_list<const wchar_t*> names) {
  return std::any_of(names.begin(), names.end(), [&](const wchar_t* n) { return s == n; });
}

}  // namespace

// ---- lookups ----

SInfoObject* CBaseBack::FindSimpleObject(const std::wstring& group, const std::wstring& name) {
  // Gives null when either the group or the name is absent. The result points into the group's own
  // container, so it holds only until an action changes the groups; callers that run actions look
  // up again or copy what they need.
  auto it = mSimpleGroups.find(group);
  if (it == mSimpleGroups.end()) return nullptr;
  for (SInfoObject& o : it->second) {
    if (o.mName == name) return &o;
  }
  return nullptr;
}

SInfoComplexObject* CBaseBack::FindComplexObject(const std::wstring& group, const std::wstring& name) {
  auto it = mComplexGroups.find(group);
  if (it == mComplexGroups.end()) return nullptr;
  for (SInfoComplexObject& o : it->second) {
    if (o.mName == name) return &o;
  }
  return nullptr;
}

// Goes from a record index back to its group entry by a linear scan; the first entry whose mInd
// matches wins. The group pointer is optional, is written only on a hit, and points at the map's
// key, not at a copy.
SInfoObject* CBaseBack::FindSimpleByRecord(int record, const std::wstring** group) {
  for (auto& [g, objects] : mSimpleGroups) {
    for (SInfoObject& o : objects) {
      if (o.mInd != record) continue;
      if (group) *group = &g;
      return &o;
    }
  }
  return nullptr;
}

// Complex objects own their records through their pieces, so the scan goes one level deeper and
// the hit is the object holding the piece. Both out parameters may be null and stay untouched on a
// miss.
SInfoComplexObject* CBaseBack::FindComplexByRecord(int record, const std::wstring** group,
                                                   const SInfoPiece** piece) {
  for (auto& [g, objects] : mComplexGroups) {
    for (SInfoComplexObject& o : objects) {
      for (const SInfoPiece& p : o.mPieces) {
        if (p.mInd != record) continue;
        if (group) *group = &g;
        if (piece) *piece = &p;
        return &o;
      }
    }
  }
  return nullptr;
}

// Turns the record into its piece number and lets the saved episode state decide whether that is
// the last one. A record that belongs to no piece answers false.
bool CBaseBack::IsLastPiece(const std::wstring& group, const std::wstring& name, int record) {
  const SInfoPiece* piece = nullptr;
  if (!FindComplexByRecord(record, nullptr, &piece) || !piece) return false;
  return gUser.mEpisodeState.IsLastKusok(group, name, piece->mNum);
}

// Tells whether an action name is one that this object's hover, click and take chains could form,
// ignoring case. For zone Z, kind simple, group push and name key it accepts mm_Z, mc_simple,
// del_push, mc_push_key and del_push_key_kus, among others. Keep it in step with the names built
// in the chains and take steps below.
bool CBaseBack::IsObjectAction(const std::wstring& action, const wchar_t* kind, const wchar_t* group,
                               const wchar_t* name, const wchar_t* zone) const {
  const wchar_t* const prefixes[] = {L"mm_", L"mc_", L"del_"};
  auto is = [&](const std::wstring& candidate) { return qivcore::EqualsNoCase(action, candidate); };
  for (const wchar_t* tail : {zone, kind, group}) {
    // Records outside the groups have no kind or group, so null tails are skipped and only the
    // zone's names can match.
    if (!tail) continue;
    for (const wchar_t* p : prefixes) {
      if (is(std::wstring(p) + tail)) return true;
    }
  }
  if (!group || !name) return false;
  const std::wstring object = std::wstring(group) + L"_" + name;
  for (const wchar_t* p : prefixes) {
    if (is(p + object)) return true;
  }
  return is(L"del_" + object + L"_kus");
}

// ---- pick ----

void CBaseBack::Pick(float dt, qivgame::CMouseCursor* cursor, int noClick) {
  // One pass both updates the objects and finds the zone under the cursor. The greatest PickRay
  // value wins, and on a tie the earlier record stays. Marked zones get their click even when
  // another zone wins, so several OnClick calls can happen in one pass.
  qivgame::CGameCore* core = GetGameCore();
  qivmath::Ray ray{};
  bool haveRay = false;
  if (cursor && core && core->GetCamera()) {
    const qivmath::Vec2 pixel = cursor->GetPosition();
    ray = core->GetCamera()->GetPickRay(pixel.x, pixel.y, 1);
    haveRay = true;
  }
  float best = -10000;
  int bestRecord = -1;
  bool bestMark = false;
  // Cleared once per pass. The push take steps set it on a wrong item and clear it on a right one,
  // so with several zones under the cursor the last one decides whether the tip is shown after the
  // loop.
  mWrongPredmet = 0;
  // The input the cursor reads (the platform's, or a scripted player's).
  const int pressed = core && core->GetInputState().IsButton(0, qivcore::CInputSystem::kWentDown) ? 1 : 0;
  // Blocked input stops picking only; rotation and object updates in the loop go on.
  const bool picking = mInputBlockCount == 0 && noClick == 0;
  for (size_t i = 0; i < mObjects.size(); ++i) {
    SBackObject& r = mObjects[i];
    if (r.mVisible && r.mObject && r.mUpdate) {
      if (r.mRotateSpeed != 0) {
        if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) g->RotateAxisY(r.mRotateSpeed * dt);
      }
      if (!r.mFromForm) r.mObject->Update(dt, cursor);
    }
    // A click may change the records (an action adds or takes objects): read this one afresh each time.
    if (!picking || !haveRay || !mObjects[i].mUpdate || !mObjects[i].mTriangle || !mObjects[i].mTriangleVisible ||
        mObjects[i].mState != 1) {
      continue;
    }
    float v = 0;
    if (!mObjects[i].mTriangle->PickRay(ray, v)) continue;
    const int index = static_cast<int>(i);
    if (v > best) {
      // The old best is about to lose its place, so if it is marked it gets its click now. For
      // example, marked A at 5 followed by B at 7: A is clicked here, and B waits for the call
      // after the loop.
      if (bestRecord >= 0 && bestMark) OnClick(bestRecord, pressed, cursor);
      best = v;
      bestRecord = index;
      bestMark = mObjects[i].mMark != 0;
    } else if (mObjects[i].mMark) {
      // A marked zone that does not beat the best is clicked at once, since nothing after the loop
      // would remember it.
      OnClick(index, pressed, cursor);
    }
  }
  // The block count is read again because a marked zone's action may have changed it during the
  // loop. With nothing hit, bestRecord is still -1 and OnClick treats a press as a click on empty
  // space.
  if (mInputBlockCount == 0 && noClick == 0) OnClick(bestRecord, pressed, cursor);
  if (mWrongPredmet) ShowTipsKey(L"");
  if (mForm) mForm->Update(dt, cursor);
}

// Tells whether the panel, or in hint mode the hint menu, lies under the cursor. OnClick asks this
// before anything else, so a captured cursor gives the scene neither hover nor click, nor the
// mc_empty action.
bool CBaseBack::IsClickCaptured(qivgame::CMouseCursor* cursor) {
  if (gGamePanel && gGamePanel->IsCursorOverPanel(cursor, 1)) return true;
  if (GetMode() != BM_HINT || !mHintMenu || !cursor) return false;
  const qivmath::Vec3 p = cursor->GetPosition3D(1);
  return mHintMenu->GetRect(1).Contains(p.x, p.z);
}

// Runs for hover as well as for clicks; pressed is 1 only on the frame the button goes down. In
// the result, bit 1 means a simple or complex object owned the record, and bit 2 means an action
// stopped a chain.
int CBaseBack::OnClick(int record, int pressed, qivgame::CMouseCursor* cursor) {
  if (IsClickCaptured(cursor)) return 0;
  if (record < 0 || !ValidIndex(record)) {
    if (pressed == 1) RunBackAction(L"mc_empty", AC_RUN, nullptr, -1);
    return 0;
  }
  // The three handlers are tried in turn until one claims the record with bit 1. A simple object
  // gives 1, or 3 when its chain was stopped; a record in no group falls through to ClickOther,
  // which runs the zone's actions alone.
  int flags = ClickSimple(record, pressed);
  if (!(flags & 1)) flags |= ClickComplex(record, pressed);
  if (!(flags & 1)) flags |= ClickOther(record, pressed);
  // Zones named "?S_..." are scenery: a click on them counts as a click on nothing as well.
  if (ValidIndex(record)) {
    const std::wstring& zone = mObjects[record].mTriangleModel;
    if (pressed == 1 && zone.size() >= 3 && zone[1] == L'S' && zone[2] == L'_') {
      RunBackAction(L"mc_empty", AC_RUN, nullptr, -1);
    }
  }
  return flags;
}

// Hover comes first even on the frame of a press: if a hover action stops, the glow, the cursor
// shape and the click are all skipped. Returns 0 only when the record is in no simple group, which
// lets OnClick try the next handler.
int CBaseBack::ClickSimple(int record, int pressed) {
  const std::wstring* group = nullptr;
  SInfoObject* object = FindSimpleByRecord(record, &group);
  if (!object) return 0;
  // The chains may change the groups; keep copies of the names.
  const std::wstring g = *group, name = object->mName;
  const int c = RunHoverChain(record, L"simple", g.c_str(), name.c_str());
  int flags = c | 1;
  if (c & 2) return flags;
  if (IsOneOf(g, {L"push", L"spush", L"hpush"})) PulseGlow(record);
  SetGroupCursor(g, record);
  if (pressed == 1) flags |= RunClickChain(record, L"simple", g.c_str(), name.c_str());
  return flags;
}

// Same order as ClickSimple, for a record that is a piece of a complex object. The names are
// copied for the same reason: the chains may change the groups they came from.
int CBaseBack::ClickComplex(int record, int pressed) {
  const std::wstring* group = nullptr;
  SInfoComplexObject* object = FindComplexByRecord(record, &group, nullptr);
  if (!object) return 0;
  const std::wstring g = *group, name = object->mName;
  const int c = RunHoverChain(record, L"complex", g.c_str(), name.c_str());
  int flags = c | 1;
  if (c & 2) return flags;
  if (g == L"push") PulseGlow(record);
  SetComplexGroupCursor(g);
  if (pressed == 1) flags |= RunClickChain(record, L"complex", g.c_str(), name.c_str());
  return flags;
}

// Passing null for kind, group and name limits both chains to the action named after the zone, and
// no take step can follow.
int CBaseBack::ClickOther(int record, int pressed) {
  int c = RunHoverChain(record, nullptr, nullptr, nullptr);
  if (!(c & 2) && pressed == 1) c |= RunClickChain(record, nullptr, nullptr, nullptr);
  return c;
}

// Runs the mm_ actions from the most specific to the most general, and the first one that returns
// 0 ends the chain with 2. For zone Z, simple, push and key the order is mm_Z, mm_push_key,
// mm_push, mm_simple.
int CBaseBack::RunHoverChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) {
  if (!ValidIndex(record)) return 0;
  auto stops = [this](const std::wstring& action) { return RunBackAction(action, AC_RUN, nullptr, -1) == 0; };
  if (stops(L"mm_" + mObjects[record].mTriangleModel)) return 2;
  if (!kind) return 0;
  if (group && name) {
    if (stops(std::wstring(L"mm_") + group + L"_" + name)) return 2;
    if (stops(std::wstring(L"mm_") + group)) return 2;
  }
  if (stops(std::wstring(L"mm_") + kind)) return 2;
  return 0;
}

// The mc_ counterpart of the hover chain, in the same order from zone to kind. Only when no action
// returns 0 does it reach the take step, whose result becomes the chain's. Without an episode
// nothing runs, not even the zone's action.
int CBaseBack::RunClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) {
  if (!mEpisod || !ValidIndex(record)) return 0;
  auto stops = [this](const std::wstring& action) { return RunBackAction(action, AC_RUN, nullptr, -1) == 0; };
  if (stops(L"mc_" + mObjects[record].mTriangleModel)) return 2;
  // The zone's own action may have removed the record or changed its state; going on would take
  // the object twice.
  if (!ValidIndex(record) || mObjects[record].mState != 1) return 2;  // already taken
  if (!kind) return 0;
  if (group && name) {
    if (stops(std::wstring(L"mc_") + group + L"_" + name)) return 2;
    if (stops(std::wstring(L"mc_") + group)) return 2;
  }
  if (stops(std::wstring(L"mc_") + kind)) return 2;
  if (!group || !name) return 0;
  if (std::wstring(kind) == L"simple") return TakeSimpleObject(record, group, name);
  if (std::wstring(kind) == L"complex") return TakeComplexPiece(record, group, name);
  return 0;
}

// ---- take steps ----

void CBaseBack::TakeRecord(int record) {
  // Takes a record out of play both on screen and in the saved state. Pick accepts only records in
  // state 1, so state 3 keeps it from being picked again, and saving that state along with the
  // cleared visibility keeps the two in agreement.
  SBackObject* r = GetRecord(record);
  if (!r) return;
  ClearSaveVisible(record);
  ClearSaveRender2D(record);
  ClearSaveTriVisible(record);
  r->mVisible = 0;
  r->mTriangleVisible = 0;
  r->mState = 3;
  SetSaveState(record, 3);
}

void CBaseBack::DecRegionCounter() {
  // The count is kept under the parent's name and this scene's name, so a scene without a parent
  // has nothing to count down.
  if (mParent) gUser.mEpisodeState.DecRegionEnd(mParent->GetName(), GetName());
}

void CBaseBack::PlayClickSound() { PlaySound(L"I_Klik_po_iskomomu_obektu", 1.0f, 0.0f, 1); }

// Each group has its own rule for the cursor, but the order is shared: check the cursor, let the
// episode's del_ action refuse, then change state. A del_ action that returns 0 gives 2 with the
// object still untouched by this method.
int CBaseBack::TakeSimpleObject(int record, const std::wstring& group, const std::wstring& name) {
  if (!ValidIndex(record) || !mEpisod) return 0;
  auto episodStops = [&](const std::wstring& action) { return mEpisod->RunAction(action, AC_RUN, nullptr, -1) == 0; };
  // Without a panel this is false, so find, free and sfind also end here when there is no panel to
  // take part.
  const bool emptyCursor = gGamePanel && gGamePanel->IsCursorEmpty();
  const std::wstring del = L"del_" + group + L"_" + name;
  if (group == L"find" || group == L"free") {
    if (!emptyCursor) return 0;
    if (episodStops(del)) return 2;
    // The del_ action may have changed the records, hence the second index check; a record that is
    // gone gives a null object. Only find hands the object on to SetTaskDone.
    auto* object = dynamic_cast<qivgame::CBaseGeometryObject*>(ValidIndex(record) ? mObjects[record].mObject : nullptr);
    mEpisod->SetTaskDone(group, name, group == L"find" ? object : nullptr);
    if (group == L"find") mEpisod->FindPredmet(name);
    TakeRecord(record);
    if (group == L"find") RemoveSparkle(record, 0);
    DecRegionCounter();
    PlayClickSound();
    return 0;
  }
  if (group == L"sfind") {
    if (!emptyCursor) return 0;
    if (episodStops(del)) return 2;
    if (!ValidIndex(record)) return 0;
    // Picking up is not yet completion: the record is hidden without touching its saved visibility
    // or state, and no task is marked done. The sfind task is completed later, when the item is
    // placed on the spush object of the same name.
    SBackObject& r = mObjects[record];
    r.mVisible = 0;
    r.mTriangleVisible = 0;
    PlayClickSound();
    // A zone may have no object of its own; the zone's shape is then what the cursor carries.
    qivgame::CBaseObject* carried = r.mObject ? r.mObject : r.mTriangle;
    gGamePanel->TakePredmet(name, dynamic_cast<qivgame::CBaseGeometryObject*>(carried));
    RemoveSparkle(record, 0);
    return 0;
  }
  if (IsOneOf(group, {L"click", L"morph", L"lupa", L"mouse", L"hog"})) {
    if (!gGamePanel) return 0;
    // hog is the one group here that can be taken with an item on the cursor.
    if (group != L"hog" && !emptyCursor) return 0;
    if (episodStops(del)) return 2;
    mEpisod->SetTaskDone(group, name, nullptr);
    TakeRecord(record);
    if (group == L"mouse" || group == L"hog") {
      RemoveSparkle(record, 0);
      DecRegionCounter();
    }
    return 0;
  }
  if (IsOneOf(group, {L"push", L"spush", L"hpush"})) {
    if (!gGamePanel) return 0;
    const std::wstring item = gGamePanel->GetCursorPredmet();
    // For an object named key: holding key goes on, holding rope only raises the wrong-item flag,
    // and an empty cursor shows the tip for key. The last two change no task and leave the item
    // where it is.
    if (item != name) {
      if (!item.empty()) mWrongPredmet = 1;
      else ShowTipsText(name);
      return 0;
    }
    mWrongPredmet = 0;
    if (episodStops(del)) return 2;
    if (group == L"spush") {
      // Placing an spush item closes two tasks, so both del_ actions must agree before either task
      // is marked. For key that is del_spush_key, then del_sfind_key.
      if (episodStops(L"del_sfind_" + name)) return 2;
      mEpisod->SetTaskDone(L"sfind", name, nullptr);
    }
    mEpisod->SetTaskDone(group, name, nullptr);
    gGamePanel->DropCursorPredmet(2);
    // A del_ action may have removed the record. The task is done and the item used by then, so
    // only the display and the region count are skipped.
    if (!ValidIndex(record)) return 0;
    // The item stays in place: the record shows it.
    SetSaveVisible(record, 1);
    SetSaveTriVisible(record, 0);
    // TakeRecord would hide the object, so the fields are set by hand: the object visible, its
    // zone off, and state 3 so that it is not picked again.
    mObjects[record].mVisible = 1;
    mObjects[record].mTriangleVisible = 0;
    mObjects[record].mState = 3;
    SetSaveState(record, 3);
    RemoveGlow(record);
    RemoveSparkle(record, 0);
    DecRegionCounter();
    return 0;
  }
  return 0;
}

// Takes one piece of a complex object. Up to three actions may refuse, from narrow to wide: the
// scene's del_ for the zone, the episode's del_ with _kus for a piece, and, for the last piece
// only, the episode's del_ for the whole object.
int CBaseBack::TakeComplexPiece(int record, const std::wstring& group, const std::wstring& name) {
  if (!ValidIndex(record) || !mEpisod) return 0;
  auto backStops = [&](const std::wstring& action) { return RunBackAction(action, AC_RUN, nullptr, -1) == 0; };
  auto episodStops = [&](const std::wstring& action) { return mEpisod->RunAction(action, AC_RUN, nullptr, -1) == 0; };
  auto logMissing = [&] {
    QIV_ERROR(L"No find comlex kusok pref = %s name = %s ind_obj = %i", group, name, record);
  };
  // Copied before any action runs, since an action may change the records this name lives in.
  const std::wstring zone = mObjects[record].mTriangleModel;
  const std::wstring kus = L"del_" + group + L"_" + name + L"_kus";
  const std::wstring del = L"del_" + group + L"_" + name;
  // Drops the piece from the object's running list. The object is looked up afresh because the
  // actions before this may have changed the groups, and both record and number must match.
  auto removeActive = [&](int piece) {
    if (SInfoComplexObject* o = FindComplexObject(group, name)) {
      auto& run = o->mRunPieces;
      run.erase(std::remove_if(run.begin(), run.end(), [&](const SInfoPiece& p) { return p.mInd == record && p.mNum == piece; }),
                run.end());
    }
  };
  if (group == L"hog") {
    if (!gGamePanel || !gGamePanel->IsCursorEmpty()) return 0;
    const SInfoPiece* found = nullptr;
    if (!FindComplexByRecord(record, nullptr, &found) || !found) {
      logMissing();
      return 0;
    }
    // The number is copied out because the piece pointer may not outlive the actions that follow.
    const int number = found->mNum;
    if (backStops(L"del_" + zone)) return 2;
    if (episodStops(kus)) return 2;
    // Asked before TakePredmet counts this piece, so the whole object's action can still refuse
    // the final one.
    if (IsLastPiece(group, name, record) && episodStops(del)) return 2;
    // The piece is gone only when the story counts it: nothing is hidden without being counted.
    auto* object = dynamic_cast<qivgame::CBaseGeometryObject*>(ValidIndex(record) ? mObjects[record].mObject : nullptr);
    if (!mEpisod->TakePredmet(group, name, number, object)) return 0;
    removeActive(number);
    TakeRecord(record);
    PlayFoundBurst(record);
    DecRegionCounter();
    PlayClickSound();
    return 0;
  }
  if (group == L"push") {
    if (!gGamePanel) return 0;
    const std::wstring item = gGamePanel->GetCursorPredmet();
    if (item != name) {
      if (!item.empty()) {
        mWrongPredmet = 1;
      } else {
        const SInfoPiece* piece = nullptr;
        std::wstring text;
        // A piece may have its own text in the episode state; when it has none, or an empty one,
        // the tip falls back to the object's name.
        if (FindComplexByRecord(record, nullptr, &piece) && piece &&
            gUser.mEpisodeState.GetKusokText(group, name, piece->mNum, text) && !text.empty()) {
          ShowTipsKey(text);
        } else {
          ShowTipsText(name);
        }
      }
      return 0;
    }
    mWrongPredmet = 0;
    const SInfoPiece* found = nullptr;
    if (!FindComplexByRecord(record, nullptr, &found) || !found) return 0;
    const int number = found->mNum;
    if (backStops(L"del_" + zone)) return 2;
    if (episodStops(kus)) return 2;
    // One item serves every piece: with three pieces it stays on the cursor for the first two and
    // is dropped at the third, after the whole object's action has agreed.
    if (IsLastPiece(group, name, record)) {
      if (episodStops(del)) return 2;
      gGamePanel->DropCursorPredmet(2);  // used up once every piece has been served
    }
    mEpisod->TakePredmet(group, name, number, nullptr);
    removeActive(number);
    TakeRecord(record);
    RemoveSparkle(record, 0);
    RemoveGlow(record);
    DecRegionCounter();
    return 0;
  }
  // No piece is taken for this group; the branch only logs a record that has no piece entry.
  if (group == L"find" && gGamePanel && gGamePanel->IsCursorEmpty()) {
    if (!FindComplexByRecord(record, nullptr, nullptr)) logMissing();
  }
  return 0;
}

// ---- queries ----

int CBaseBack::QueryClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name,
                               const SActionStep* value, int flags) {
  // Walks the same mc_ names in the same order as RunClickChain, but with AC_QUERY and the
  // caller's value and flags. The sense of the result is reversed: 1 means the click would pass, 0
  // that something refuses it.
  if (!mEpisod || !ValidIndex(record) || !mObjects[record].mUpdate) return 0;
  auto no = [&](const std::wstring& action) { return RunBackAction(action, AC_QUERY, value, flags) == 0; };
  if (no(L"mc_" + mObjects[record].mTriangleModel)) return 0;
  // Checked after the zone's query, as in the real chain, and stricter: the zone must also be
  // visible, which for a real click Pick has already made sure of.
  if (!ValidIndex(record) || mObjects[record].mState != 1 || !mObjects[record].mTriangleVisible) return 0;
  if (!kind) return 1;
  if (group && name) {
    if (no(std::wstring(L"mc_") + group + L"_" + name)) return 0;
    if (no(std::wstring(L"mc_") + group)) return 0;
  }
  if (no(std::wstring(L"mc_") + kind)) return 0;
  if (!group || !name) return 1;
  if (std::wstring(kind) == L"simple") return QueryTakeSimple(record, group, name, value, flags);
  if (std::wstring(kind) == L"complex") return QueryTakeComplex(record, group, name, value, flags);
  return 1;
}

int CBaseBack::QueryTakeSimple(int /*record*/, const std::wstring& group, const std::wstring& name,
                               const SActionStep* value, int flags) {
  // Groups outside this list, such as sfind, spush, hpush and hog, answer 1 without asking their
  // del_ action. The cursor's item is not looked at either, so 1 does not mean the player holds
  // the right one.
  if (!IsOneOf(group, {L"find", L"free", L"mouse", L"push", L"click", L"morph", L"lupa"})) return 1;
  return mEpisod && mEpisod->RunAction(L"del_" + group + L"_" + name, AC_QUERY, value, flags) == 0 ? 0 : 1;
}

int CBaseBack::QueryTakeComplex(int record, const std::wstring& group, const std::wstring& name,
                                const SActionStep* value, int flags) {
  // Only push asks its take actions, in the order TakeComplexPiece runs them; other groups pass
  // once the mc_ chain has.
  if (group != L"push") return 1;
  if (!FindComplexByRecord(record, nullptr, nullptr) || !mEpisod) return 1;
  if (RunBackAction(L"del_" + mObjects[record].mTriangleModel, AC_QUERY, value, flags) == 0) return 0;
  if (mEpisod->RunAction(L"del_" + group + L"_" + name + L"_kus", AC_QUERY, value, flags) == 0) return 0;
  if (IsLastPiece(group, name, record) &&
      mEpisod->RunAction(L"del_" + group + L"_" + name, AC_QUERY, value, flags) == 0) {
    return 0;
  }
  return 1;
}

// ---- cursor shapes ----

void CBaseBack::SetGroupCursor(const std::wstring& group, int /*record*/) {
  // push and spush change the shape whatever is held, and so does hog, while the pick-up groups do
  // so only with an empty cursor. Groups not named here, such as hpush, click and lupa, leave the
  // shape as it was.
  if (!gGamePanel) return;
  const bool empty = gGamePanel->IsCursorEmpty();
  if (group == L"push" || group == L"spush") gGamePanel->SetCursorMode(1, nullptr, nullptr);
  else if (IsOneOf(group, {L"find", L"sfind", L"free", L"morph"}) && empty) gGamePanel->SetCursorMode(2, nullptr, nullptr);
  else if (group == L"mouse" && empty) gGamePanel->SetCursorMode(3, nullptr, nullptr);
  else if (group == L"hog") gGamePanel->SetCursorMode(4, nullptr, nullptr);
}

void CBaseBack::SetComplexGroupCursor(const std::wstring& group) {
  if (gGamePanel && group == L"push") gGamePanel->SetCursorMode(1, nullptr, nullptr);
}
