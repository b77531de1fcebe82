// The scene side of the saved state: every accessor turns the scene and one of its records into the key of
// the current profile's per-scene entries (a region's live in its level's record under the region's name)
// and forwards to the profile. By-name forms look the name up among the model names, then the click-zone
// names, and go through the by-index slot; by-index forms ignore an index that names no record.
#include "Levels/BaseBack.h"
#include "Profiles/UserInfo.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Despite its name this does not return null. The pointer leads into the string itself, so it is
// good only while the record's name is unchanged, which is enough for the single call the macro
// makes.
const wchar_t* NameOrNull(const std::wstring& s) { return s.c_str(); }
}  // namespace

const wchar_t* CBaseBack::SaveBackName() const { return GetName().c_str(); }

// Creates the entry if there is none yet, so a mere look through this function changes the
// profile. Use HasSaveInfo to ask without creating anything.
SBaseSaveInfo& CBaseBack::GetSaveInfo() {
  if (mParent) return gUser.FindOrAddChildBackSaveInfo(mParent->GetName().c_str(), SaveBackName());
  return gUser.FindOrAddBackSaveInfo(SaveBackName()).mOwn;
}

bool CBaseBack::HasSaveInfo() const {
  // The parent decides the place throughout: with one, this back is a region stored under its
  // level; without one, it is a level with a record of its own.
  if (mParent) return gUser.HasChildBackSaveInfo(mParent->GetName().c_str(), SaveBackName());
  return gUser.HasBackSaveInfo(SaveBackName());
}

// Forwards one call to the back form or the child form of the profile operation, with the record's names.
#define QIV_SAVE_FORWARD(index, backCall, childCall, ...)                                                     \
  const SBackObject& r = mObjects[index];                                                                     \
  const wchar_t* name = NameOrNull(r.mNameModel);                                                             \
  const wchar_t* alt = NameOrNull(r.mTriangleModel);                                                          \
  if (mParent) {                                                                                              \
    return gUser.childCall(mParent->GetName().c_str(), SaveBackName(), name, alt __VA_OPT__(, ) __VA_ARGS__); \
  }                                                                                                           \
  return gUser.backCall(SaveBackName(), name, alt __VA_OPT__(, ) __VA_ARGS__)

bool CBaseBack::HasSaveObj(const std::wstring& n) {
  // Negative means that neither a model nor a click zone has this name. The by-name forms below
  // then do nothing or return false, so a misspelt name goes unnoticed.
  const int index = FindRecord(n);
  return index >= 0 && HasSaveObj(index);
}
bool CBaseBack::HasSaveObj(int index) {
  // Must come before the macro, which reads mObjects[index] without a test of its own.
  if (!ValidIndex(index)) return false;
  // The macro declares its own locals and ends in a return, so it has to be the last statement of
  // its scope. Both the model name and the click-zone name of the record go to the profile,
  // whichever of them the caller used.
  QIV_SAVE_FORWARD(index, HasBackObj, HasChildBackObj);
}

// Takes a ready entry instead of a record, so no index is checked and no names are filled in from
// the scene.
void CBaseBack::PutSaveObj(const SObjSaveInfo& obj) {
  if (mParent) gUser.PutChildBackObj(mParent->GetName().c_str(), SaveBackName(), obj);
  else gUser.PutBackObj(SaveBackName(), obj);
}

// The same entry object is handed to the profile by reference, and the result tells whether it
// succeeded.
bool CBaseBack::GetSaveObj(SObjSaveInfo& obj) {
  if (mParent) return gUser.GetChildBackObj(mParent->GetName().c_str(), SaveBackName(), obj);
  return gUser.GetBackObj(SaveBackName(), obj);
}

void CBaseBack::DeleteSaveObj(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) DeleteSaveObj(index);
}
void CBaseBack::DeleteSaveObj(int index) {
  if (!ValidIndex(index)) return;
  // The macro returns the profile's result, which this void method cannot do. The lambda gives
  // that return a scope of its own, and the result is dropped. The setters below use the same
  // form.
  [&]() -> bool { QIV_SAVE_FORWARD(index, DeleteBackObj, DeleteChildBackObj); }();
}

// Removes the whole entry of this level or region, not that of a single record.
void CBaseBack::DeleteSaveInfo() {
  if (mParent) gUser.DeleteChildBackSaveInfo(mParent->GetName().c_str(), SaveBackName());
  else gUser.DeleteBackSaveInfo(SaveBackName());
}

void CBaseBack::SetSaveVisible(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveVisible(index, value);
}
// Writes the saved value only; the record in the scene keeps its own flag. ApplyPathSettings, for
// one, sets both.
void CBaseBack::SetSaveVisible(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackVisible, SetChildBackVisible, value); }();
}
bool CBaseBack::GetSaveVisible(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  // For an unknown name the getter returns false and does not touch the output, so the caller's
  // default stays.
  return index >= 0 && GetSaveVisible(index, out);
}
bool CBaseBack::GetSaveVisible(int index, int* out) {
  // The null test is needed before the macro, which dereferences the pointer to pass the value on.
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackVisible, GetChildBackVisible, *out);
}
void CBaseBack::ClearSaveVisible(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveVisible(index);
}
void CBaseBack::ClearSaveVisible(int index) {
  if (!ValidIndex(index)) return;
  // No return type is stated here, so it is deduced from the macro's two returns. The level and
  // the region operation must therefore have the same return type, or this does not compile.
  [&]() { QIV_SAVE_FORWARD(index, ClearBackVisible, ClearChildBackVisible); }();
}

void CBaseBack::SetSaveState(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveState(index, value);
}
// Follows the same pattern as the visible slot, with its own pair of profile operations. A new
// slot needs all six methods and both the level and the region operation in the profile.
void CBaseBack::SetSaveState(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackState, SetChildBackState, value); }();
}
bool CBaseBack::GetSaveState(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveState(index, out);
}
bool CBaseBack::GetSaveState(int index, int* out) {
  // A bad index and a null output give the same false as a failed profile call, so the caller
  // cannot tell them apart.
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackState, GetChildBackState, *out);
}
void CBaseBack::ClearSaveState(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveState(index);
}
// Clearing is a separate operation from storing 0: it goes to the profile's clear call, not to the
// setter.
void CBaseBack::ClearSaveState(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackState, ClearChildBackState); }();
}

void CBaseBack::SetSaveTriVisible(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveTriVisible(index, value);
}
// Kept apart from SetSaveVisible, so that the click zone of a record and its object can be saved
// independently.
void CBaseBack::SetSaveTriVisible(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackTriVisible, SetChildBackTriVisible, value); }();
}
bool CBaseBack::GetSaveTriVisible(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveTriVisible(index, out);
}
bool CBaseBack::GetSaveTriVisible(int index, int* out) {
  // The record is found by the same index as for the object's visibility; only the profile
  // operation differs.
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackTriVisible, GetChildBackTriVisible, *out);
}
void CBaseBack::ClearSaveTriVisible(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveTriVisible(index);
}
void CBaseBack::ClearSaveTriVisible(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackTriVisible, ClearChildBackTriVisible); }();
}

void CBaseBack::SetSaveUpdate(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveUpdate(index, value);
}
// The value is passed on as given, without limiting it to 0 or 1.
void CBaseBack::SetSaveUpdate(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackUpdate, SetChildBackUpdate, value); }();
}
bool CBaseBack::GetSaveUpdate(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveUpdate(index, out);
}
bool CBaseBack::GetSaveUpdate(int index, int* out) {
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackUpdate, GetChildBackUpdate, *out);
}
void CBaseBack::ClearSaveUpdate(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveUpdate(index);
}
void CBaseBack::ClearSaveUpdate(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackUpdate, ClearChildBackUpdate); }();
}

void CBaseBack::SetSaveRender2D(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveRender2D(index, value);
}
// Only the saved value changes; the live switch is SetRecordRender2D, which does not save. A
// caller that wants both has to call both.
void CBaseBack::SetSaveRender2D(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackRender2D, SetChildBackRender2D, value); }();
}
bool CBaseBack::GetSaveRender2D(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveRender2D(index, out);
}
bool CBaseBack::GetSaveRender2D(int index, int* out) {
  // An index outside the record list returns false before the profile is asked.
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackRender2D, GetChildBackRender2D, *out);
}
void CBaseBack::ClearSaveRender2D(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveRender2D(index);
}
void CBaseBack::ClearSaveRender2D(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackRender2D, ClearChildBackRender2D); }();
}

void CBaseBack::SetSaveTopRender(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveTopRender(index, value);
}
// Does not change the record's layer, on which RenderRecord bases its choice of pass.
void CBaseBack::SetSaveTopRender(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackTopRender, SetChildBackTopRender, value); }();
}
bool CBaseBack::GetSaveTopRender(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveTopRender(index, out);
}
bool CBaseBack::GetSaveTopRender(int index, int* out) {
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackTopRender, GetChildBackTopRender, *out);
}
void CBaseBack::ClearSaveTopRender(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveTopRender(index);
}
void CBaseBack::ClearSaveTopRender(int index) {
  // A bad index is ignored silently, so a clear may be called with the result of a failed lookup.
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackTopRender, ClearChildBackTopRender); }();
}

void CBaseBack::SetSaveMark(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveMark(index, value);
}
// Keyed by record like the other slots, so each record has its own mark.
void CBaseBack::SetSaveMark(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackMark, SetChildBackMark, value); }();
}
bool CBaseBack::GetSaveMark(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveMark(index, out);
}
bool CBaseBack::GetSaveMark(int index, int* out) {
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackMark, GetChildBackMark, *out);
}
void CBaseBack::ClearSaveMark(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveMark(index);
}
void CBaseBack::ClearSaveMark(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackMark, ClearChildBackMark); }();
}

void CBaseBack::SetSaveInt(const std::wstring& n, int value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveInt(index, value);
}
// One integer per record through this slot: a second call with the same record addresses the same
// entry.
void CBaseBack::SetSaveInt(int index, int value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackInt, SetChildBackInt, value); }();
}
bool CBaseBack::GetSaveInt(const std::wstring& n, int* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveInt(index, out);
}
bool CBaseBack::GetSaveInt(int index, int* out) {
  // As with the other getters, check the result before using the output.
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackInt, GetChildBackInt, *out);
}
void CBaseBack::ClearSaveInt(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveInt(index);
}
void CBaseBack::ClearSaveInt(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackInt, ClearChildBackInt); }();
}

void CBaseBack::SetSaveFloat(const std::wstring& n, float value) {
  const int index = FindRecord(n);
  if (index >= 0) SetSaveFloat(index, value);
}
// The only slot here with a float value; the integer slot has operations of its own, so the two do
// not share a call.
void CBaseBack::SetSaveFloat(int index, float value) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackFloat, SetChildBackFloat, value); }();
}
bool CBaseBack::GetSaveFloat(const std::wstring& n, float* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSaveFloat(index, out);
}
bool CBaseBack::GetSaveFloat(int index, float* out) {
  if (!ValidIndex(index) || !out) return false;
  QIV_SAVE_FORWARD(index, GetBackFloat, GetChildBackFloat, *out);
}
void CBaseBack::ClearSaveFloat(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSaveFloat(index);
}
void CBaseBack::ClearSaveFloat(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackFloat, ClearChildBackFloat); }();
}

// Saves the place where the record is now; the overload below saves a place chosen by the caller.
void CBaseBack::SetSavePosition(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) SetSavePosition(index);
}
void CBaseBack::SetSavePosition(const std::wstring& n, const qivmath::Vec3* position) {
  const int index = FindRecord(n);
  if (index >= 0) SetSavePosition(index, position);
}
void CBaseBack::SetSavePosition(int index) {
  if (!ValidIndex(index)) return;
  // Stays at the origin if the record has neither a geometry object nor a click zone, and that
  // origin is then saved.
  qivmath::Vec3 position{};
  const SBackObject& r = mObjects[index];
  // The object's own position comes first; the click zone is asked only when the object is missing
  // or is not a geometry object.
  if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(r.mObject)) position = g->GetPosition3D();
  else if (r.mTriangle) position = r.mTriangle->GetPosition3D();
  // Hands over the address of a local, which is valid just for this call.
  SetSavePosition(index, &position);
}
// Takes the position by pointer and forwards it as given; only the index is tested here.
void CBaseBack::SetSavePosition(int index, const qivmath::Vec3* position) {
  if (!ValidIndex(index)) return;
  [&]() -> bool { QIV_SAVE_FORWARD(index, SetBackPosition, SetChildBackPosition, position); }();
}
bool CBaseBack::GetSavePosition(const std::wstring& n, qivmath::Vec3* out) {
  const int index = FindRecord(n);
  return index >= 0 && GetSavePosition(index, out);
}
bool CBaseBack::GetSavePosition(int index, qivmath::Vec3* out) {
  if (!ValidIndex(index) || !out) return false;
  // Unlike the number slots, the pointer itself is passed on, not the value behind it.
  QIV_SAVE_FORWARD(index, GetBackPosition, GetChildBackPosition, out);
}
void CBaseBack::ClearSavePosition(const std::wstring& n) {
  const int index = FindRecord(n);
  if (index >= 0) ClearSavePosition(index);
}
void CBaseBack::ClearSavePosition(int index) {
  if (!ValidIndex(index)) return;
  [&]() { QIV_SAVE_FORWARD(index, ClearBackPosition, ClearChildBackPosition); }();
}

// ---- story counters ----

void CBaseBack::ClearRegionBeg(const std::wstring& region) {
  // Without a region name the call means this back itself.
  if (region.empty()) return ClearBeg();
  // Region counters are kept under the level's name, so a region can address its neighbours. In a
  // region drawer of level room, the name shelf leads to room and shelf; called on the level room
  // itself it leads to the same pair.
  gUser.mEpisodeState.ClearRegionBeg(mParent ? mParent->GetName() : GetName(), region);
}
void CBaseBack::ClearBeg() {
  // A region clears its mark under its level, a level its own, which is the mark Start tests
  // before it runs a_back_beg.
  if (mParent) gUser.mEpisodeState.ClearRegionBeg(mParent->GetName(), GetName());
  else gUser.mEpisodeState.ClearBackBeg(GetName());
}
void CBaseBack::DecRegionEnd(const std::wstring& region) {
  // The same rule as in ClearRegionBeg: no name means this back, and a name means a region of the
  // same level.
  if (region.empty()) return DecEnd();
  gUser.mEpisodeState.DecRegionEnd(mParent ? mParent->GetName() : GetName(), region);
}
void CBaseBack::DecEnd() {
  // Lowers the counter by way of the episode state; this method itself neither reads the count nor
  // tests it for zero.
  if (mParent) gUser.mEpisodeState.DecRegionEnd(mParent->GetName(), GetName());
  else gUser.mEpisodeState.DecBackEnd(GetName());
}
void CBaseBack::ClearSave() { gUser.DeleteBackSaveInfo(SaveBackName()); }
void CBaseBack::ResetSave() { gUser.DeleteBackSaveInfo(SaveBackName()); }
