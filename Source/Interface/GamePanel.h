// The in-game panel as the scenes call it: cursor item, panel mode, dialogs, hint and morph effects, the
// overlays a scene borrows. This is the panel's calling interface with neutral answers; the panel form
// itself (buttons, lists, recharge, drawing) overrides these operations. `gGamePanel` may be null, and every
// caller tests it.
#pragma once
#include <string>

#include "qivmath/Math.h"

namespace qivgame {
class CStaticObject3D;
class CBaseGeometryObject;
class CMouseCursor;
}  // namespace qivgame
class CBaseEpisod;

class CGamePanel {
 public:
  virtual ~CGamePanel() = default;

  virtual void SetEpisod(CBaseEpisod* episod) { mEpisod = episod; }
  virtual void Update(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) {}
  virtual void Render() {}
  virtual void RenderHintsAndPredmets() {}
  virtual void RenderCursorPredmet() {}

  // Cursor item.
  virtual bool IsCursorEmpty() const { return true; }
  virtual bool IsCursorPredmet(const std::wstring& /*name*/) const { return false; }
  virtual void DropCursorPredmet(int /*how*/) {}
  virtual void TakePredmet(const std::wstring& /*name*/, qivgame::CBaseGeometryObject* /*object*/) {}
  virtual void SetCursor(const std::wstring& /*shape*/, qivgame::CBaseGeometryObject* /*object*/,
                         qivgame::CBaseGeometryObject* /*target*/) {}

  // Panel mode, inventory and lists.
  virtual void SetBackType(const std::wstring& /*type*/, const std::wstring& /*second*/) {}
  virtual void RemovePredmet(const std::wstring& /*name*/) {}
  virtual void AddHogPushPredmet(const std::wstring& /*name*/) {}
  virtual void AddHog2PushPredmet(const std::wstring& /*name*/, int /*hasPosition*/,
                                  const qivmath::Vec3& /*position*/) {}
  virtual void StartDnevnikAnim(int /*sound*/) {}
  virtual void AddGhost() {}
  // The story's calls: the lists emptied for a new episode, an item handed out, the hidden-object list.
  virtual void ClearPredmetLists() {}
  virtual void AddPredmet(const std::wstring& /*name*/, const std::wstring& /*source*/,
                          qivgame::CBaseGeometryObject* /*object*/, int /*count*/) {}
  virtual bool OnHogObjectFound(const std::wstring& /*task*/, int /*piece*/,
                                qivgame::CBaseGeometryObject* /*object*/) { return false; }
  virtual void SetHogList(const std::wstring& /*task*/) {}

  // Dialogs and effects.
  virtual void LoadDialog(const std::wstring& /*file*/) {}
  virtual void PlayDialog() {}
  virtual void StopHintEffects() {}
  virtual void StartMorfEffect(const qivmath::Vec3& /*position*/) {}
  virtual int RenderMorfEffect() { return 0; }
  virtual bool ShowPredmetMenu(const std::wstring& /*item*/) { return false; }

  // Overlay models the panel lends to scenes (never freed by them); null when the panel has none.
  virtual qivgame::CStaticObject3D* GetAlphaEkran() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran2() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran3() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran4() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetDirka() { return nullptr; }

 protected:
  CBaseEpisod* mEpisod = nullptr;  // not owned
};

extern CGamePanel* gGamePanel;
