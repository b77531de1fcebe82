// One scene's saved state: every operation forwards to the own list or to a region's list.
#include "Profiles/BackSaveInfo.h"

#include <string_view>

#include "Profiles/ProfileStream.h"

namespace {
// Keeps the saved object state of a scene in one own list, mOwn, and a map of further lists keyed
// by region name, and moves both to and from the profile stream. Calls take one of two paths: the
// child forms pick a list through Child, which adds an empty one for an unknown region, while the
// own forms go straight to mOwn. Names, values and results pass through unchanged, so
// SBaseSaveInfo decides what a match or a false result means. Write and Read share one layout and
// must change together: own list, region count, then a 60-byte name and a list per region.
constexpr size_t kRegionNameBytes = 60;
// A child entry holds at least its name and an empty object list.
constexpr size_t kMinChildBytes = kRegionNameBytes + 4;
}  // namespace

// The pointer handed out refers to the entry inside mChildren, not to a copy, so edits through it
// are saved by Write. It must not be kept across Read, which clears the map and destroys the
// entry.
bool SBackSaveInfo::FindOrAddChild(const wchar_t* region, SBaseSaveInfo*& out) {
  out = &Child(region);
  return true;
}

// Finds the region's list or inserts an empty one, so it can return a reference without a failure
// case. The child forms rely on this and do no check of their own before using the list.
SBaseSaveInfo& SBackSaveInfo::Child(const wchar_t* region) {
  // Building a string view from a null pointer is undefined, so null is turned into an empty view
  // first; null and an empty string therefore share one list.
  const std::wstring_view key = region ? std::wstring_view(region) : std::wstring_view();
  auto it = mChildren.find(key);
  // The view is copied into an owning string only when an entry must be added. emplace returns an
  // iterator and a flag, and first is the iterator to the new entry.
  if (it == mChildren.end()) it = mChildren.emplace(std::wstring(key), SBaseSaveInfo()).first;
  return it->second;
}

// The region count comes from the map as it stands. A region whose list was created merely by a
// query is therefore written too, with its name and an empty list, and comes back as an entry on
// the next Read.
void SBackSaveInfo::Write(CProfileWriter& out) const {
  mOwn.Write(out);
  out.WriteCount(mChildren.size());
  for (const auto& [region, list] : mChildren) {
    // The field width must be the one Read uses, because the list that follows starts right after
    // the name.
    out.WriteText(region, kRegionNameBytes);
    list.Write(out);
  }
}

// Stops at the first field that fails and returns false. By then the old regions are gone and the
// own list and some new regions may already be loaded, so after a failure the object holds neither
// the old state nor the complete new one.
bool SBackSaveInfo::Read(CProfileReader& in) {
  // Clearing has to come before the loop: emplace does not overwrite an existing key, so a region
  // left from earlier would win over the one in the stream.
  mChildren.clear();
  if (!mOwn.Read(in)) return false;
  size_t count = 0;
  // The second argument is the least an entry can take up in the stream: 60 bytes of name plus 4
  // for an empty list, 64 in all.
  if (!in.ReadCount(count, kMinChildBytes)) return false;
  for (size_t i = 0; i < count; ++i) {
    // Name and list are fresh locals on each pass, so an entry that fails halfway is dropped whole
    // and does not reach the map.
    std::wstring region;
    SBaseSaveInfo list;
    // The short circuit keeps the stream in step: the list is read only after its name was read.
    if (!in.ReadText(region, kRegionNameBytes) || !list.Read(in)) return false;
    mChildren.emplace(std::move(region), std::move(list));  // the first entry of a name is kept
  }
  return true;
}

// Asking about an unknown region adds that region with an empty list, which is why this query
// cannot be const.
bool SBackSaveInfo::HasChildObj(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  return Child(region).HasObj(name, altName);
}

bool SBackSaveInfo::HasObj(const wchar_t* name, const wchar_t* altName) { return mOwn.HasObj(name, altName); }

// The first object put for a region also creates the region's list, so no separate registration is
// needed beforehand.
bool SBackSaveInfo::PutChildObj(const wchar_t* region, const SObjSaveInfo& obj) { return Child(region).PutObj(obj); }

bool SBackSaveInfo::PutObj(const SObjSaveInfo& obj) { return mOwn.PutObj(obj); }

// The pattern for the child setters below: the region selects the list, then name and altName are
// passed to that list together, and its result is returned. An unknown region is added even if the
// list then rejects the change.
bool SBackSaveInfo::SetChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetVisible(name, altName, value);
}

bool SBackSaveInfo::SetVisible(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetVisible(name, altName, value);
}

bool SBackSaveInfo::SetChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetState(name, altName, value);
}

bool SBackSaveInfo::SetState(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetState(name, altName, value);
}

// Touches the region's list alone; an object of the same name in mOwn or in another region keeps
// its own value.
bool SBackSaveInfo::SetChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetTriVisible(name, altName, value);
}

bool SBackSaveInfo::SetTriVisible(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetTriVisible(name, altName, value);
}

bool SBackSaveInfo::SetChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetUpdate(name, altName, value);
}

bool SBackSaveInfo::SetUpdate(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetUpdate(name, altName, value);
}

bool SBackSaveInfo::SetChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetRender2D(name, altName, value);
}

bool SBackSaveInfo::SetRender2D(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetRender2D(name, altName, value);
}

bool SBackSaveInfo::SetChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetTopRender(name, altName, value);
}

bool SBackSaveInfo::SetTopRender(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetTopRender(name, altName, value);
}

bool SBackSaveInfo::SetChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetMark(name, altName, value);
}

bool SBackSaveInfo::SetMark(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetMark(name, altName, value);
}

bool SBackSaveInfo::SetChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value) {
  return Child(region).SetInt(name, altName, value);
}

bool SBackSaveInfo::SetInt(const wchar_t* name, const wchar_t* altName, int value) {
  return mOwn.SetInt(name, altName, value);
}

bool SBackSaveInfo::SetChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName, float value) {
  return Child(region).SetFloat(name, altName, value);
}

bool SBackSaveInfo::SetFloat(const wchar_t* name, const wchar_t* altName, float value) {
  return mOwn.SetFloat(name, altName, value);
}

// The vector is passed on as a pointer without a null check here, so the list's SetPosition
// receives whatever the caller gave.
bool SBackSaveInfo::SetChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                     const qivmath::Vec3* value) {
  return Child(region).SetPosition(name, altName, value);
}

bool SBackSaveInfo::SetPosition(const wchar_t* name, const wchar_t* altName, const qivmath::Vec3* value) {
  return mOwn.SetPosition(name, altName, value);
}

// There is no name parameter: obj is both the request and the place for the answer, so the caller
// has to prepare it before the call.
bool SBackSaveInfo::GetChildObj(const wchar_t* region, SObjSaveInfo& obj) { return Child(region).GetObj(obj); }

bool SBackSaveInfo::GetObj(SObjSaveInfo& obj) { return mOwn.GetObj(obj); }

// The pattern for the child getters below: for an unknown region the question goes to a list that
// was created a moment earlier and is still empty. Callers should go by the returned bool and not
// by out alone.
bool SBackSaveInfo::GetChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetVisible(name, altName, out);
}

bool SBackSaveInfo::GetVisible(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetVisible(name, altName, out);
}

bool SBackSaveInfo::GetChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetState(name, altName, out);
}

bool SBackSaveInfo::GetState(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetState(name, altName, out);
}

bool SBackSaveInfo::GetChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetTriVisible(name, altName, out);
}

bool SBackSaveInfo::GetTriVisible(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetTriVisible(name, altName, out);
}

bool SBackSaveInfo::GetChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetUpdate(name, altName, out);
}

bool SBackSaveInfo::GetUpdate(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetUpdate(name, altName, out);
}

bool SBackSaveInfo::GetChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetRender2D(name, altName, out);
}

bool SBackSaveInfo::GetRender2D(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetRender2D(name, altName, out);
}

// Does not fall back to mOwn when the region's list has no answer; a caller who wants the scene's
// value has to call the own form.
bool SBackSaveInfo::GetChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetTopRender(name, altName, out);
}

bool SBackSaveInfo::GetTopRender(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetTopRender(name, altName, out);
}

bool SBackSaveInfo::GetChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetMark(name, altName, out);
}

bool SBackSaveInfo::GetMark(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetMark(name, altName, out);
}

bool SBackSaveInfo::GetChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out) {
  return Child(region).GetInt(name, altName, out);
}

bool SBackSaveInfo::GetInt(const wchar_t* name, const wchar_t* altName, int& out) {
  return mOwn.GetInt(name, altName, out);
}

bool SBackSaveInfo::GetChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName, float& out) {
  return Child(region).GetFloat(name, altName, out);
}

bool SBackSaveInfo::GetFloat(const wchar_t* name, const wchar_t* altName, float& out) {
  return mOwn.GetFloat(name, altName, out);
}

// Unlike the scalar getters, this one takes its output as a pointer, which is forwarded without a
// null check.
bool SBackSaveInfo::GetChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                     qivmath::Vec3* out) {
  return Child(region).GetPosition(name, altName, out);
}

bool SBackSaveInfo::GetPosition(const wchar_t* name, const wchar_t* altName, qivmath::Vec3* out) {
  return mOwn.GetPosition(name, altName, out);
}

// Removes an object from the region's list but not the region from mChildren; a list that becomes
// empty stays in the map and is still written.
bool SBackSaveInfo::DeleteChildObj(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  return Child(region).DeleteObj(name, altName);
}

bool SBackSaveInfo::DeleteObj(const wchar_t* name, const wchar_t* altName) { return mOwn.DeleteObj(name, altName); }

// The clear forms return nothing, so a caller cannot tell whether an object was found. For an
// unknown region the one effect on the map is a new empty entry.
void SBackSaveInfo::ClearChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearVisible(name, altName);
}

void SBackSaveInfo::ClearVisible(const wchar_t* name, const wchar_t* altName) { mOwn.ClearVisible(name, altName); }

void SBackSaveInfo::ClearChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearTriVisible(name, altName);
}

void SBackSaveInfo::ClearTriVisible(const wchar_t* name, const wchar_t* altName) {
  mOwn.ClearTriVisible(name, altName);
}

void SBackSaveInfo::ClearChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearUpdate(name, altName);
}

void SBackSaveInfo::ClearUpdate(const wchar_t* name, const wchar_t* altName) { mOwn.ClearUpdate(name, altName); }

void SBackSaveInfo::ClearChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearRender2D(name, altName);
}

void SBackSaveInfo::ClearRender2D(const wchar_t* name, const wchar_t* altName) { mOwn.ClearRender2D(name, altName); }

void SBackSaveInfo::ClearChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearTopRender(name, altName);
}

void SBackSaveInfo::ClearTopRender(const wchar_t* name, const wchar_t* altName) { mOwn.ClearTopRender(name, altName); }

void SBackSaveInfo::ClearChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearMark(name, altName);
}

void SBackSaveInfo::ClearMark(const wchar_t* name, const wchar_t* altName) { mOwn.ClearMark(name, altName); }

void SBackSaveInfo::ClearChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearState(name, altName);
}

void SBackSaveInfo::ClearState(const wchar_t* name, const wchar_t* altName) { mOwn.ClearState(name, altName); }

void SBackSaveInfo::ClearChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearPosition(name, altName);
}

void SBackSaveInfo::ClearPosition(const wchar_t* name, const wchar_t* altName) { mOwn.ClearPosition(name, altName); }

// Clears through the same list that SetChildInt and GetChildInt reach, provided the same region
// name is passed to all three.
void SBackSaveInfo::ClearChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearInt(name, altName);
}

void SBackSaveInfo::ClearInt(const wchar_t* name, const wchar_t* altName) { mOwn.ClearInt(name, altName); }

void SBackSaveInfo::ClearChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName) {
  Child(region).ClearFloat(name, altName);
}

void SBackSaveInfo::ClearFloat(const wchar_t* name, const wchar_t* altName) { mOwn.ClearFloat(name, altName); }
