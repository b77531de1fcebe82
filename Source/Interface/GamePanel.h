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
class CParticleSystem;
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
  // The slide and button animations only (while a level fades out).
  virtual void UpdateAnimation(float /*dt*/, int /*flag*/) {}
  // The reset at a level start: recharge, push mode, cursor item and list entries dropped, effects stopped.
  virtual void ResetPanel() {}
  // The cursor lies over one of the panel's trigger areas (the first two only with all 1): no scene click.
  virtual bool IsCursorOverPanel(qivgame::CMouseCursor* /*cursor*/, int /*all*/) const { return false; }

  // Cursor item.
  virtual bool IsCursorEmpty() const { return true; }
  virtual bool IsCursorPredmet(const std::wstring& /*name*/) const { return false; }
  // The name of the item on the cursor, empty when none; an item with a model is on the cursor.
  virtual std::wstring GetCursorPredmet() const { return {}; }
  virtual bool HasCursorPredmet() const { return false; }
  // The cursor shape until the level resets it next frame: 0 normal, 1 gears, 2 take, 3 click, 4 eye,
  // 6 portal arrow from the model to the target.
  virtual void SetCursorMode(int /*mode*/, qivgame::CBaseGeometryObject* /*model*/,
                             qivgame::CBaseGeometryObject* /*target*/) {}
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
  virtual bool IsHog2PushPredmet(const std::wstring& /*name*/) const { return false; }
  virtual void ClearMoveTexts() {}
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
  // Hint effect 0 (where to click) or 1 (where to use an item) at the point, or at the object when given.
  virtual void StartHintEffect(const qivmath::Vec3& /*point*/, qivgame::CBaseGeometryObject* /*object*/,
                               int /*effect*/) {}
  // Draws the hint effects; non-zero while they still run.
  virtual int RenderHintEffects(const qivmath::Mat4& /*world*/) { return 0; }
  virtual void OnHintFound() {}
  // Points the inventory hint at the item of that name.
  virtual void ShowPredmetHint(const std::wstring& /*name*/) {}
  virtual void StartMorfEffect(const qivmath::Vec3& /*position*/) {}
  virtual int RenderMorfEffect() { return 0; }
  virtual bool ShowPredmetMenu(const std::wstring& /*item*/) { return false; }
  // -1 the player took the item, -2 the pop-up is gone or missing, other values while it runs.
  virtual int UpdatePredmetMenu(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) { return -2; }
  virtual void RenderPredmetMenu() {}

  // Overlay models the panel lends to scenes (never freed by them); null when the panel has none.
  virtual qivgame::CStaticObject3D* GetAlphaEkran() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran2() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran3() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetAlphaEkran4() { return nullptr; }
  virtual qivgame::CStaticObject3D* GetDirka() { return nullptr; }
  // The particle systems a level (effects, sparkles) and a region borrow; null when the panel has none.
  virtual qivgame::CParticleSystem* GetLevelParticles() { return nullptr; }
  virtual qivgame::CParticleSystem* GetLevelFindParticles() { return nullptr; }
  virtual qivgame::CParticleSystem* GetRegionParticles() { return nullptr; }
  virtual qivgame::CParticleSystem* GetRegionFindParticles() { return nullptr; }

 protected:
  CBaseEpisod* mEpisod = nullptr;  // not owned
};

extern CGamePanel* gGamePanel;
