// The saved state of one scene (back): its own object list and one list per region of the scene, keyed by the
// region's name. A region's state lives in its parent scene's record. Every child form (`SetChildVisible`, ...)
// finds the region's list through `FindOrAddChild`, so it creates an empty list even for a query; the own forms
// forward to the own list unchanged.
#pragma once
#include "Profiles/ObjSaveInfo.h"
#include "Profiles/TextOrder.h"

// Gives callers one object through which a scene's saved objects and those of its regions are
// read, changed, deleted and streamed. Nearly each operation comes as a pair: the form with Child
// in its name takes a region first and works on that region's entry in mChildren, the other works
// on mOwn. The two sides are separate, and no call looks in one after failing in the other. Set,
// Get and Clear forms address an object by name and altName, whereas Put and Get of a whole object
// pass an SObjSaveInfo. Read discards what was held before, so it belongs ahead of any changes
// that should last.
class SBackSaveInfo {
public:
  // Virtual because the operations below are virtual too: deleting a derived object through a
  // pointer to this class must run the derived destructor.
  virtual ~SBackSaveInfo() = default;

  // Not const although it only asks, since an unknown region is inserted into mChildren on the
  // way.
  virtual bool HasChildObj(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual bool HasObj(const wchar_t* name, const wchar_t* altName);
  // The object is taken by const reference and handed to the region's list, so the caller's own
  // object is not changed by the call.
  virtual bool PutChildObj(const wchar_t* region, const SObjSaveInfo& obj);
  virtual bool PutObj(const SObjSaveInfo& obj);
  // The bool is the answer of the region's list; creating a missing region does not by itself show
  // in the result.
  virtual bool SetChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetVisible(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetState(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetTriVisible(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetUpdate(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetRender2D(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetTopRender(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetMark(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetInt(const wchar_t* name, const wchar_t* altName, int value);
  virtual bool SetChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName, float value);
  virtual bool SetFloat(const wchar_t* name, const wchar_t* altName, float value);
  // Takes a pointer where the other setters take a value; no check is made at this level, so null
  // travels on to the list.
  virtual bool SetChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                const qivmath::Vec3* value);
  virtual bool SetPosition(const wchar_t* name, const wchar_t* altName, const qivmath::Vec3* value);
  // The reference goes in as well as out: nothing else in the call besides the region tells the
  // list which object is wanted.
  virtual bool GetChildObj(const wchar_t* region, SObjSaveInfo& obj);
  virtual bool GetObj(SObjSaveInfo& obj);
  // An unknown region is not reported as such; the call returns what an empty list answers.
  virtual bool GetChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetVisible(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetState(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetTriVisible(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetUpdate(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetRender2D(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetTopRender(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetMark(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetInt(const wchar_t* name, const wchar_t* altName, int& out);
  virtual bool GetChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName, float& out);
  virtual bool GetFloat(const wchar_t* name, const wchar_t* altName, float& out);
  virtual bool GetChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName,
                                qivmath::Vec3* out);
  virtual bool GetPosition(const wchar_t* name, const wchar_t* altName, qivmath::Vec3* out);
  // Affects the one region named. The same object name stored under another region or in the own
  // list stays.
  virtual bool DeleteChildObj(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual bool DeleteObj(const wchar_t* name, const wchar_t* altName);
  // Clears this one saved property; removing the object's whole entry is the job of
  // DeleteChildObj.
  virtual void ClearChildVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearVisible(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildTriVisible(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearTriVisible(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildUpdate(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearUpdate(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildRender2D(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearRender2D(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildTopRender(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearTopRender(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildMark(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearMark(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildState(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearState(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildPosition(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearPosition(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildInt(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearInt(const wchar_t* name, const wchar_t* altName);
  virtual void ClearChildFloat(const wchar_t* region, const wchar_t* name, const wchar_t* altName);
  virtual void ClearFloat(const wchar_t* name, const wchar_t* altName);

  // The region's list, inserted empty when missing (a null region name is the empty name). Always true.
  bool FindOrAddChild(const wchar_t* region, SBaseSaveInfo*& out);

  // The scene save block of the profile file. `Read` replaces the own list and every child list.
  void Write(CProfileWriter& out) const;
  // The result must be looked at because a failed read leaves a partly loaded state, with the
  // former regions already dropped.
  [[nodiscard]] bool Read(CProfileReader& in);

  // One list per region name, unique by key. Write goes through it in the map's order, and empty
  // lists are kept and written like the others.
  TTextMap<SBaseSaveInfo> mChildren;
  // Objects of the scene itself, apart from its regions. It is a plain member and so exists from
  // construction; it is also the first thing in the stream block.
  SBaseSaveInfo mOwn;

private:
  // Shared access path of the child forms and of FindOrAddChild. The reference points into
  // mChildren and ends with the entry, at the latest when Read clears the map.
  SBaseSaveInfo& Child(const wchar_t* region);
};
