// CBaseObject: the root of every engine object of the game (models, zones, forms and their controls, the
// game's animated object kinds). It holds the game core, a name, visibility and alpha, and declares the
// virtual interface the game drives every object through: load, render, update, release.
#pragma once
#include <string>
#include <string_view>

#include "qivgame/Types.h"

namespace qivgame {

class CBaseObject {
public:
  explicit CBaseObject(CGameCore* core);
  virtual ~CBaseObject();
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  // Reads the object's properties from its element. The base reads "Name" and "Visible"; returns 1.
  virtual HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2);
  // Brings the object's resources to the device. The base does nothing and returns 1.
  virtual HRESULT Load(DWORD flags);
  // Loads from a properties element with a model file; negative on failure. The base calls LoadProperty.
  virtual HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, DWORD flags, DWORD flags2);
  virtual HRESULT Load(TiXmlElement* element, DWORD flags, DWORD flags2);
  virtual HRESULT Render();
  virtual HRESULT Update(float dt, CMouseCursor* cursor);
  // Returns the object to its constructed state and frees what it owns.
  virtual HRESULT Release(int flags);
  virtual void SetVisible(int visible) { mVisible = visible; }
  virtual int GetVisible() const { return mVisible; }
  virtual const std::wstring& GetName() const { return mName; }
  virtual void SetName(std::wstring_view name) { mName = name; }
  // Frees device resources; the object can be loaded again with Load(flags).
  virtual HRESULT UnLoad(DWORD flags);
  // Puts the placement stored in the model file back.
  virtual HRESULT LoadTransformForMesh();
  virtual void SetAlpha(float alpha) { mAlpha = alpha; }
  virtual float GetAlpha() const { return mAlpha; }
  virtual void Stop(int flags) {}
  virtual void Pause() {}
  virtual void UnPause() {}
  // An event sent by a child or a neighbour; the base ignores it and returns 0.
  virtual int OnEvent(int event, CBaseObject* sender) { return 0; }

  CGameCore* GetGameCore() const { return mGameCore; }
  void SetGameCore(CGameCore* core) { mGameCore = core; }
  // The core's render system, or null (no core, or a core without one).
  qivcore::CRenderSystem* GetRenderSystem() const;

protected:
  CGameCore* mGameCore = nullptr;  // not owned
  std::wstring mName;
  int mVisible = 1;
  float mAlpha = 1.0f;
};

}  // namespace qivgame
