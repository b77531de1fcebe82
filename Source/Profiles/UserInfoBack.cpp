// The per-value families of the profile's scene save accessors: each one finds the scene's record (creating
// it for a set) and forwards to the record's operation of the same value.
#include "Profiles/UserInfo.h"

// Lets callers set, read and clear single saved values of an object by scene name, without
// handling scene records themselves. A set goes through FindOrAddBack and so has a record to write
// to; a get or clear goes through FindBack and stops when there is none. The child forms take the
// same route to the parent scene's record and pass the region name on to it. What the record
// answers is returned unchanged, and the calls share no state but the profile's map of scene
// records.
bool SUserInfo::SetBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetVisible(name, altName, value);
}

// The result is the record's own answer. A false does not mean the scene was left alone, because
// its record has been added by the time the record is asked.
bool SUserInfo::SetBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetState(name, altName, value);
}

// This value has its own operation in the record; nothing here also calls SetVisible, so a caller
// that wants both changed makes both calls.
bool SUserInfo::SetBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetTriVisible(name, altName, value);
}

// The int is passed on as given, with no reduction to 0 or 1 at this level: a 2 reaches the record
// as 2.
bool SUserInfo::SetBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetUpdate(name, altName, value);
}

bool SUserInfo::SetBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetRender2D(name, altName, value);
}

// name and altName are handed over untouched and in this order; how the two pick an object is
// decided by the record. Both have the same type, so swapping them would still compile.
bool SUserInfo::SetBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetTopRender(name, altName, value);
}

bool SUserInfo::SetBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetMark(name, altName, value);
}

// Setting 0 is still a set: it goes to SetInt and adds a missing scene record. To drop the value,
// call ClearBackInt instead.
bool SUserInfo::SetBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetInt(name, altName, value);
}

// Kept apart from the int form so that fractions survive: 0.25 arrives here as 0.25, while passed
// to SetBackInt it would be converted to 0.
bool SUserInfo::SetBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName, float value) {
  return FindOrAddBack(back).SetFloat(name, altName, value);
}

// The position comes by pointer and is not checked here, so a null reaches SetPosition as null,
// after the scene's record has been found or added.
bool SUserInfo::SetBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName,
                                const qivmath::Vec3* value) {
  return FindOrAddBack(back).SetPosition(name, altName, value);
}

// For a scene without a record the answer is false and out is not touched. A caller that puts 1 in
// out beforehand still finds 1 there after such a call.
bool SUserInfo::GetBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  // The order of the two operands matters: the null test comes first, and && skips the record call
  // when there is no record to call it on.
  return record && record->GetVisible(name, altName, out);
}

// A false can come from a missing scene record or from the record itself. Callers that need to
// tell the two apart can ask HasBackSaveInfo.
bool SUserInfo::GetBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetState(name, altName, out);
}

bool SUserInfo::GetBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetTriVisible(name, altName, out);
}

// Being a non-const member, this picks the FindBack overload that returns a changeable record, so
// it cannot be called on a const profile.
bool SUserInfo::GetBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetUpdate(name, altName, out);
}

bool SUserInfo::GetBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetRender2D(name, altName, out);
}

// The record is looked up by name on each call and its pointer is not kept, so a
// DeleteBackSaveInfo or ResetProgress between two reads leaves no stale pointer behind here.
bool SUserInfo::GetBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetTopRender(name, altName, out);
}

bool SUserInfo::GetBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetMark(name, altName, out);
}

// After DeleteBackSaveInfo for the same scene this answers false, until a set, put or other adding
// call makes a record again.
bool SUserInfo::GetBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetInt(name, altName, out);
}

// out must be a real float variable; a non-const float reference does not bind to an int.
bool SUserInfo::GetBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName, float& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetFloat(name, altName, out);
}

// Here out is a pointer, unlike in the other getters. Without a record it is never used; with one
// it is passed on unchecked.
bool SUserInfo::GetBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName, qivmath::Vec3* out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetPosition(name, altName, out);
}

// Uses FindBack rather than FindOrAddBack, so clearing a value in a scene never saved does not
// make HasBackSaveInfo start answering true.
void SUserInfo::ClearBackVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearVisible(name, altName);
}

void SUserInfo::ClearBackState(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearState(name, altName);
}

// Returns nothing, so the caller cannot tell a cleared value from a scene that had no record.
void SUserInfo::ClearBackTriVisible(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearTriVisible(name, altName);
}

void SUserInfo::ClearBackUpdate(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearUpdate(name, altName);
}

void SUserInfo::ClearBackRender2D(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearRender2D(name, altName);
}

// Only the record's clear operation is called; the record's entry in mBackSaveInfos stays.
// DeleteBackSaveInfo is the call that removes the entry.
void SUserInfo::ClearBackTopRender(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearTopRender(name, altName);
}

void SUserInfo::ClearBackMark(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearMark(name, altName);
}

void SUserInfo::ClearBackInt(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearInt(name, altName);
}

void SUserInfo::ClearBackFloat(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearFloat(name, altName);
}

void SUserInfo::ClearBackPosition(const wchar_t* back, const wchar_t* name, const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearPosition(name, altName);
}

// back chooses the parent's record and region travels on as the record's first argument. All four
// texts share one type, so the compiler will not notice them in the wrong order.
bool SUserInfo::SetChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildVisible(region, name, altName, value);
}

// Only back is a key in mBackSaveInfos; region is a key within that scene's record. The same
// region name under two different scenes therefore keeps two separate sets of values.
bool SUserInfo::SetChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildState(region, name, altName, value);
}

bool SUserInfo::SetChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildTriVisible(region, name, altName, value);
}

bool SUserInfo::SetChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                   const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildUpdate(region, name, altName, value);
}

// If the parent scene has no record yet, it gains one here, so saving in a region alone is enough
// for HasBackSaveInfo to answer true for the parent.
bool SUserInfo::SetChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildRender2D(region, name, altName, value);
}

bool SUserInfo::SetChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildTopRender(region, name, altName, value);
}

bool SUserInfo::SetChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                 const wchar_t* altName, int value) {
  return FindOrAddBack(back).SetChildMark(region, name, altName, value);
}

bool SUserInfo::SetChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int value) {
  return FindOrAddBack(back).SetChildInt(region, name, altName, value);
}

bool SUserInfo::SetChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, float value) {
  return FindOrAddBack(back).SetChildFloat(region, name, altName, value);
}

// As with SetBackPosition, the pointer is forwarded unchecked.
bool SUserInfo::SetChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, const qivmath::Vec3* value) {
  return FindOrAddBack(back).SetChildPosition(region, name, altName, value);
}

// Without a record for the parent scene this stops at once, leaving out alone and creating neither
// scene record nor region list.
bool SUserInfo::GetChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildVisible(region, name, altName, out);
}

bool SUserInfo::GetChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildState(region, name, altName, out);
}

bool SUserInfo::GetChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildTriVisible(region, name, altName, out);
}

// Not a pure read once the parent's record exists: the record may add the region's list, after
// which HasChildBackSaveInfo answers true.
bool SUserInfo::GetChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                   const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildUpdate(region, name, altName, out);
}

bool SUserInfo::GetChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildRender2D(region, name, altName, out);
}

bool SUserInfo::GetChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildTopRender(region, name, altName, out);
}

bool SUserInfo::GetChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                 const wchar_t* altName, int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildMark(region, name, altName, out);
}

// A region's value is not looked for among the parent's own objects by this call; GetBackInt with
// the parent's name is the separate way to those.
bool SUserInfo::GetChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                int& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildInt(region, name, altName, out);
}

bool SUserInfo::GetChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName, float& out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildFloat(region, name, altName, out);
}

bool SUserInfo::GetChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName, qivmath::Vec3* out) {
  SBackSaveInfo* record = FindBack(back);
  return record && record->GetChildPosition(region, name, altName, out);
}

// A missing parent record ends the call quietly, which lets callers clear without first checking
// that the scene was saved.
void SUserInfo::ClearChildBackVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                      const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildVisible(region, name, altName);
}

void SUserInfo::ClearChildBackState(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildState(region, name, altName);
}

void SUserInfo::ClearChildBackTriVisible(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                         const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildTriVisible(region, name, altName);
}

void SUserInfo::ClearChildBackUpdate(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                     const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildUpdate(region, name, altName);
}

void SUserInfo::ClearChildBackRender2D(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildRender2D(region, name, altName);
}

// Clears one value for one object. To forget all that a region has saved, DeleteChildBackSaveInfo
// removes its whole list.
void SUserInfo::ClearChildBackTopRender(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                        const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildTopRender(region, name, altName);
}

void SUserInfo::ClearChildBackMark(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                   const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildMark(region, name, altName);
}

void SUserInfo::ClearChildBackInt(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                  const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildInt(region, name, altName);
}

void SUserInfo::ClearChildBackFloat(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                    const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildFloat(region, name, altName);
}

// Takes no position argument: the object's names are all the record gets to find what to clear.
void SUserInfo::ClearChildBackPosition(const wchar_t* back, const wchar_t* region, const wchar_t* name,
                                       const wchar_t* altName) {
  if (SBackSaveInfo* record = FindBack(back)) record->ClearChildPosition(region, name, altName);
}
