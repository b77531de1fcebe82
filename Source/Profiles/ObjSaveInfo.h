// The saved state of scene objects: `SObjSaveInfo` keeps the property changes of one object (which were saved,
// and their values); `SBaseSaveInfo` is the ordered list of them for one scene or region, found by an object's
// name or its alternate (click-zone) name. Only changed properties are kept: clearing an object's last saved
// property removes its entry. Names compare exactly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qivmath/Math.h"

class CProfileWriter;
class CProfileReader;

// Presence bits of `SObjSaveInfo::mMask`.
enum EObjSaveMask : uint32_t {
  OSM_VISIBLE = 0x1,
  OSM_TRI_VISIBLE = 0x2,
  OSM_POSITION = 0x4,
  OSM_UPDATE = 0x8,
  OSM_INT = 0x10,
  OSM_STATE = 0x20,
  OSM_FLOAT = 0x40,
  OSM_RENDER2D = 0x80,
  OSM_TOP_RENDER = 0x100,
  OSM_MARK = 0x200,
};

// One object's saved properties. Invariant: a value is meaningful only while its presence bit is set, and a
// cleared value is 0.
struct SObjSaveInfo {
  std::wstring mName;
  uint32_t mMask = 0;  // EObjSaveMask bits
  uint32_t mBits = 0;  // flags in bits 0-5, state in bits 28-31
  int32_t mInt = 0;
  float mFloat = 0;
  qivmath::Vec3 mPosition;

  // Setters set the presence bit; a flag is 1 for any non-zero value; the state keeps its low four bits.
  void SetVisible(int value) { SetFlag(OSM_VISIBLE, 0, value); }
  void SetTriVisible(int value) { SetFlag(OSM_TRI_VISIBLE, 1, value); }
  void SetUpdate(int value) { SetFlag(OSM_UPDATE, 2, value); }
  void SetRender2D(int value) { SetFlag(OSM_RENDER2D, 3, value); }
  void SetTopRender(int value) { SetFlag(OSM_TOP_RENDER, 4, value); }
  void SetMark(int value) { SetFlag(OSM_MARK, 5, value); }
  void SetState(int value);
  void SetInt(int value);
  void SetFloat(float value);
  void SetPosition(float x, float y, float z);

  // Getters write the value and return true only while its presence bit is set.
  bool GetVisible(int& out) const { return GetFlag(OSM_VISIBLE, 0, out); }
  bool GetTriVisible(int& out) const { return GetFlag(OSM_TRI_VISIBLE, 1, out); }
  bool GetUpdate(int& out) const { return GetFlag(OSM_UPDATE, 2, out); }
  bool GetRender2D(int& out) const { return GetFlag(OSM_RENDER2D, 3, out); }
  bool GetTopRender(int& out) const { return GetFlag(OSM_TOP_RENDER, 4, out); }
  bool GetMark(int& out) const { return GetFlag(OSM_MARK, 5, out); }
  bool GetState(int& out) const;
  bool GetInt(int& out) const;
  bool GetFloat(float& out) const;
  bool GetPosition(qivmath::Vec3& out) const;

  // Clears remove the presence bit and reset the value to 0.
  void ClearVisible() { ClearFlag(OSM_VISIBLE, 0); }
  void ClearTriVisible() { ClearFlag(OSM_TRI_VISIBLE, 1); }
  void ClearUpdate() { ClearFlag(OSM_UPDATE, 2); }
  void ClearRender2D() { ClearFlag(OSM_RENDER2D, 3); }
  void ClearTopRender() { ClearFlag(OSM_TOP_RENDER, 4); }
  void ClearMark() { ClearFlag(OSM_MARK, 5); }
  void ClearState();
  void ClearInt();
  void ClearFloat();
  void ClearPosition();

  // The entry's 128-byte file form.
  void Write(CProfileWriter& out) const;
  [[nodiscard]] bool Read(CProfileReader& in);

  static constexpr size_t kFileBytes = 128;

  bool operator==(const SObjSaveInfo&) const = default;

private:
  void SetFlag(uint32_t mask, int bit, int value);
  bool GetFlag(uint32_t mask, int bit, int& out) const;
  void ClearFlag(uint32_t mask, int bit);
};

// The saved objects of one scene or region, in insertion order. Names may be null (absent); lookups take the
// first entry that matches the name or the alternate name.
class SBaseSaveInfo {
public:
  virtual ~SBaseSaveInfo() = default;

  // The first entry whose name equals `name` or `altName` (a null name is not tested). With `create`, a missing
  // entry is appended under the name, or the alternate name when the name is null or empty; false when it
  // cannot be found or created, `out` then untouched. `out` stays valid until the list next changes.
  virtual bool FindObj(const wchar_t* name, const wchar_t* altName, SObjSaveInfo*& out, bool create);
  virtual bool HasObj(const wchar_t* name, const wchar_t* altName);
  // Replaces the first entry named like `obj` (true) or appends a copy (false).
  virtual bool PutObj(const SObjSaveInfo& obj);

  // Find-or-create, then set; false only when no entry can be created (both names absent or empty).
  virtual bool SetVisible(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetState(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetTriVisible(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetUpdate(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetRender2D(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetTopRender(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetMark(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetInt(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetFloat(const wchar_t* name, const wchar_t* altName, float value);
  virtual bool SetPosition(const wchar_t* name, const wchar_t* altName, const qivmath::Vec3* value);

  // Copies name and values of the first entry named like `obj` into it; false when there is none.
  virtual bool GetObj(SObjSaveInfo& obj);
  // True when an entry matches, whether or not it holds the value; `out` is written only when it does.
  virtual bool GetVisible(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetState(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetTriVisible(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetUpdate(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetRender2D(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetTopRender(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetMark(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetInt(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetFloat(const wchar_t* name, const wchar_t* altName, float& out);
  virtual bool GetPosition(const wchar_t* name, const wchar_t* altName, qivmath::Vec3* out);

  // Erases the matching entry; false when there is none.
  virtual bool DeleteObj(const wchar_t* name, const wchar_t* altName);

  // Clear the value of the matching entry; an entry left with no value is erased.
  virtual void ClearVisible(const wchar_t* name, const wchar_t* altName);
  virtual void ClearTriVisible(const wchar_t* name, const wchar_t* altName);
  virtual void ClearUpdate(const wchar_t* name, const wchar_t* altName);
  virtual void ClearRender2D(const wchar_t* name, const wchar_t* altName);
  virtual void ClearTopRender(const wchar_t* name, const wchar_t* altName);
  virtual void ClearMark(const wchar_t* name, const wchar_t* altName);
  virtual void ClearState(const wchar_t* name, const wchar_t* altName);
  virtual void ClearPosition(const wchar_t* name, const wchar_t* altName);
  virtual void ClearInt(const wchar_t* name, const wchar_t* altName);
  virtual void ClearFloat(const wchar_t* name, const wchar_t* altName);

  // The object list block of the profile file. `Read` replaces the list; false on a short or bad file.
  virtual void Write(CProfileWriter& out) const;
  [[nodiscard]] virtual bool Read(CProfileReader& in);

  // The entries in list order (the scene framework walks them to restore a scene).
  const std::vector<SObjSaveInfo>& GetObjs() const { return mObjs; }

protected:
  std::vector<SObjSaveInfo> mObjs;

private:
  template <typename Apply>
  bool SetWith(const wchar_t* name, const wchar_t* altName, Apply apply);
  template <typename Apply>
  bool GetWith(const wchar_t* name, const wchar_t* altName, Apply apply);
  template <typename Apply>
  void ClearWith(const wchar_t* name, const wchar_t* altName, Apply apply);
};
