// Saved object properties and the per-scene list of them.
#include "Profiles/ObjSaveInfo.h"

#include <string_view>

#include "Profiles/ProfileStream.h"

namespace {
// The state takes the top four bits of mBits, so kStateBits is 0xF0000000 and stays clear of the
// flags in bits 0 to 5.
constexpr uint32_t kStateShift = 28;
constexpr uint32_t kStateBits = 0xFu << kStateShift;
// Room for the name in the file form. With the mask, bits, int and float (16 bytes) and the
// position (12 bytes) it makes the 128 bytes of kFileBytes, so the two must change together.
constexpr size_t kNameBytes = 100;

// The name must not be null, because a string view cannot be built from a null pointer; FindObj
// tests for that before it calls.
bool SameName(const std::wstring& entry, const wchar_t* name) { return entry == std::wstring_view(name); }
}  // namespace

// The presence bit and the value bit are numbered separately. SetUpdate(5) passes mask 0x8 and bit
// 2, so mMask gains 0x8 and mBits gains 0x4.
void SObjSaveInfo::SetFlag(uint32_t mask, int bit, int value) {
  mMask |= mask;
  if (value != 0) mBits |= 1u << bit;
  else mBits &= ~(1u << bit);
}

// When the flag was not saved, `out` keeps what the caller put there, so it can be preloaded with
// a default.
bool SObjSaveInfo::GetFlag(uint32_t mask, int bit, int& out) const {
  if ((mMask & mask) == 0) return false;
  out = (mBits >> bit) & 1u;
  return true;
}

// The value bit goes too, so that entries with the same saved properties also compare equal under
// the memberwise operator==.
void SObjSaveInfo::ClearFlag(uint32_t mask, int bit) {
  mMask &= ~mask;
  mBits &= ~(1u << bit);
}

// The old state is masked out before the new one is merged in, which leaves the flags alone.
// Values wrap to 0-15: 18 is stored as 2, and -1 as 15.
void SObjSaveInfo::SetState(int value) {
  mMask |= OSM_STATE;
  mBits = (mBits & ~kStateBits) | ((static_cast<uint32_t>(value) & 0xFu) << kStateShift);
}

// A saved 0 differs from an unsaved value: after SetInt(0), GetInt returns true and gives 0.
void SObjSaveInfo::SetInt(int value) {
  mMask |= OSM_INT;
  mInt = value;
}

void SObjSaveInfo::SetFloat(float value) {
  mMask |= OSM_FLOAT;
  mFloat = value;
}

void SObjSaveInfo::SetPosition(float x, float y, float z) {
  mMask |= OSM_POSITION;
  mPosition = {x, y, z};
}

bool SObjSaveInfo::GetState(int& out) const {
  if ((mMask & OSM_STATE) == 0) return false;
  // mBits is unsigned, so the shift brings in zeros and the result is 0 to 15 with no further
  // masking.
  out = static_cast<int>(mBits >> kStateShift);
  return true;
}

bool SObjSaveInfo::GetInt(int& out) const {
  if ((mMask & OSM_INT) == 0) return false;
  out = mInt;
  return true;
}

bool SObjSaveInfo::GetFloat(float& out) const {
  if ((mMask & OSM_FLOAT) == 0) return false;
  out = mFloat;
  return true;
}

bool SObjSaveInfo::GetPosition(qivmath::Vec3& out) const {
  if ((mMask & OSM_POSITION) == 0) return false;
  out = mPosition;
  return true;
}

void SObjSaveInfo::ClearState() {
  mMask &= ~OSM_STATE;
  mBits &= ~kStateBits;
}

void SObjSaveInfo::ClearInt() {
  mMask &= ~OSM_INT;
  mInt = 0;
}

void SObjSaveInfo::ClearFloat() {
  mMask &= ~OSM_FLOAT;
  mFloat = 0;
}

void SObjSaveInfo::ClearPosition() {
  mMask &= ~OSM_POSITION;
  mPosition = {};
}

// The order of the fields is the file format; Read must take them in the same order.
void SObjSaveInfo::Write(CProfileWriter& out) const {
  out.WriteText(mName, kNameBytes);
  out.WriteU32(mMask);
  out.WriteU32(mBits);
  out.WriteI32(mInt);
  out.WriteF32(mFloat);
  out.WriteF32(mPosition.x);
  out.WriteF32(mPosition.y);
  out.WriteF32(mPosition.z);
}

// Reading stops at the first field that fails, and the fields after it keep their former values.
bool SObjSaveInfo::Read(CProfileReader& in) {
  return in.ReadText(mName, kNameBytes) && in.ReadU32(mMask) && in.ReadU32(mBits) && in.ReadI32(mInt) &&
         in.ReadF32(mFloat) && in.ReadF32(mPosition.x) && in.ReadF32(mPosition.y) && in.ReadF32(mPosition.z);
}

// List order decides, not the kind of name: with entries "zone" then "door", a search for name
// "door" and alternate "zone" gives "zone".
bool SBaseSaveInfo::FindObj(const wchar_t* name, const wchar_t* altName, SObjSaveInfo*& out, bool create) {
  for (SObjSaveInfo& obj : mObjs) {
    if ((name && SameName(obj.mName, name)) || (altName && SameName(obj.mName, altName))) {
      out = &obj;
      return true;
    }
  }
  if (!create) return false;
  // An empty name counts as absent here, so no entry is created without a name, although the
  // search above does compare an empty name.
  const wchar_t* newName = (name && *name) ? name : (altName && *altName) ? altName : nullptr;
  if (!newName) return false;
  // Appending may move the whole list, which invalidates pointers from earlier FindObj calls.
  SObjSaveInfo& added = mObjs.emplace_back();
  added.mName = newName;
  out = &added;
  return true;
}

bool SBaseSaveInfo::HasObj(const wchar_t* name, const wchar_t* altName) {
  SObjSaveInfo* found = nullptr;
  return FindObj(name, altName, found, false);
}

// The entry is replaced whole, mask included; properties saved earlier are not merged with those
// of `obj`.
bool SBaseSaveInfo::PutObj(const SObjSaveInfo& obj) {
  for (SObjSaveInfo& own : mObjs) {
    if (own.mName == obj.mName) {
      own = obj;
      return true;
    }
  }
  mObjs.push_back(obj);
  return false;
}

// The name in `obj` is the search key, and the rest of it is overwritten on a match.
bool SBaseSaveInfo::GetObj(SObjSaveInfo& obj) {
  for (const SObjSaveInfo& own : mObjs) {
    if (own.mName == obj.mName) {
      obj = own;
      return true;
    }
  }
  return false;
}

// Shared path of the setters: `apply` runs on the found or newly made entry before this returns,
// so the lambdas may capture the caller's arguments freely.
template <typename Apply>
bool SBaseSaveInfo::SetWith(const wchar_t* name, const wchar_t* altName, Apply apply) {
  SObjSaveInfo* obj = nullptr;
  if (!FindObj(name, altName, obj, true)) return false;
  apply(*obj);
  return true;
}

// The result tells only that an entry matched. What the entry's own getter returns is dropped, so
// a caller cannot tell a missing value from a saved one except by preloading `out`.
template <typename Apply>
bool SBaseSaveInfo::GetWith(const wchar_t* name, const wchar_t* altName, Apply apply) {
  SObjSaveInfo* obj = nullptr;
  if (!FindObj(name, altName, obj, false)) return false;
  apply(*obj);
  return true;
}

// Shared path of the clears; it never creates an entry.
template <typename Apply>
void SBaseSaveInfo::ClearWith(const wchar_t* name, const wchar_t* altName, Apply apply) {
  SObjSaveInfo* obj = nullptr;
  if (!FindObj(name, altName, obj, false)) return;
  apply(*obj);
  // With mask 0x21 (visible and state), clearing visible leaves 0x20 and the entry stays; clearing
  // the state then gives 0 and erases it. The pointer is turned into an index for the erase and is
  // invalid afterwards.
  if (obj->mMask == 0) mObjs.erase(mObjs.begin() + (obj - mObjs.data()));
}

bool SBaseSaveInfo::SetVisible(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetVisible(v); });
}
bool SBaseSaveInfo::SetState(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetState(v); });
}
bool SBaseSaveInfo::SetTriVisible(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetTriVisible(v); });
}
bool SBaseSaveInfo::SetUpdate(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetUpdate(v); });
}
bool SBaseSaveInfo::SetRender2D(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetRender2D(v); });
}
bool SBaseSaveInfo::SetTopRender(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetTopRender(v); });
}
bool SBaseSaveInfo::SetMark(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetMark(v); });
}
bool SBaseSaveInfo::SetInt(const wchar_t* n, const wchar_t* a, int v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetInt(v); });
}
bool SBaseSaveInfo::SetFloat(const wchar_t* n, const wchar_t* a, float v) {
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetFloat(v); });
}
bool SBaseSaveInfo::SetPosition(const wchar_t* n, const wchar_t* a, const qivmath::Vec3* v) {
  // Tested before SetWith, so that a null position does not leave a new entry with nothing saved
  // in it.
  if (!v) return false;
  return SetWith(n, a, [v](SObjSaveInfo& o) { o.SetPosition(v->x, v->y, v->z); });
}

bool SBaseSaveInfo::GetVisible(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetVisible(out); });
}
bool SBaseSaveInfo::GetState(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetState(out); });
}
bool SBaseSaveInfo::GetTriVisible(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetTriVisible(out); });
}
bool SBaseSaveInfo::GetUpdate(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetUpdate(out); });
}
bool SBaseSaveInfo::GetRender2D(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetRender2D(out); });
}
bool SBaseSaveInfo::GetTopRender(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetTopRender(out); });
}
bool SBaseSaveInfo::GetMark(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetMark(out); });
}
bool SBaseSaveInfo::GetInt(const wchar_t* n, const wchar_t* a, int& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetInt(out); });
}
bool SBaseSaveInfo::GetFloat(const wchar_t* n, const wchar_t* a, float& out) {
  return GetWith(n, a, [&out](const SObjSaveInfo& o) { o.GetFloat(out); });
}
bool SBaseSaveInfo::GetPosition(const wchar_t* n, const wchar_t* a, qivmath::Vec3* out) {
  return GetWith(n, a, [out](const SObjSaveInfo& o) {
    // With a null `out` the call still reports whether an entry matches.
    if (out) o.GetPosition(*out);
  });
}

// Drops the entry with all its properties, whereas the clears below take one property at a time.
bool SBaseSaveInfo::DeleteObj(const wchar_t* name, const wchar_t* altName) {
  SObjSaveInfo* obj = nullptr;
  if (!FindObj(name, altName, obj, false)) return false;
  mObjs.erase(mObjs.begin() + (obj - mObjs.data()));
  return true;
}

void SBaseSaveInfo::ClearVisible(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearVisible(); });
}
void SBaseSaveInfo::ClearTriVisible(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearTriVisible(); });
}
void SBaseSaveInfo::ClearUpdate(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearUpdate(); });
}
void SBaseSaveInfo::ClearRender2D(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearRender2D(); });
}
void SBaseSaveInfo::ClearTopRender(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearTopRender(); });
}
void SBaseSaveInfo::ClearMark(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearMark(); });
}
void SBaseSaveInfo::ClearState(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearState(); });
}
void SBaseSaveInfo::ClearPosition(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearPosition(); });
}
void SBaseSaveInfo::ClearInt(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearInt(); });
}
void SBaseSaveInfo::ClearFloat(const wchar_t* n, const wchar_t* a) {
  ClearWith(n, a, [](SObjSaveInfo& o) { o.ClearFloat(); });
}

// The count goes first, since Read needs it to size the list.
void SBaseSaveInfo::Write(CProfileWriter& out) const {
  out.WriteCount(mObjs.size());
  for (const SObjSaveInfo& obj : mObjs) obj.Write(out);
}

// The old list is dropped before anything is read, so a failure does not bring it back.
bool SBaseSaveInfo::Read(CProfileReader& in) {
  mObjs.clear();
  size_t count = 0;
  if (!in.ReadCount(count, SObjSaveInfo::kFileBytes)) return false;
  // The entries are made first with nothing saved, then filled in place. If one fails, the list
  // keeps its full length and the entries after it stay blank, so the contents count only when the
  // result is true.
  mObjs.resize(count);
  for (SObjSaveInfo& obj : mObjs) {
    if (!obj.Read(in)) return false;
  }
  return true;
}
