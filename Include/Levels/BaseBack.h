// CBaseBack: the base of every scene ("back") of the game, levels and regions alike. A back loads from its
// four XML files (main file, "_anim" object kinds, "_form" form, "_path" path objects) into object records
// with two name indexes, Info task groups, a form and path objects; it runs its script actions (branches,
// conditions, use counters, delayed steps) and carries out their steps on its records; it keeps a queue of
// modes (mini-game, camera move, wait, item pop-up, path, fades, hint) and the per-frame pieces its kinds
// assemble into their update and render; and it records its objects' state in the current profile.
// Levels and regions (CBaseLevel, CBaseRegion) and the concrete scenes change behaviour by overriding single
// virtual operations.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Levels/BackForm.h"
#include "Levels/BackParts.h"
#include "Logic/Action.h"
#include "Logic/ActionInterpreter.h"
#include "Logic/ActionRunning.h"
#include "qivgame/BaseObject.h"
#include "qivmath/Math.h"

class CBaseEpisod;
class CBaseMiniGame;
class CHintMenu;
struct SSadanieComplexInfo;
class SBaseSaveInfo;
struct SObjSaveInfo;
namespace qivgame {
class CBaseGeometryObject;
class CGManagerSound;
class CGManagerAmbientSound;
class CParticleSystem;
}

// The queued modes of a back; the front of the queue is the current one, 0 none.
enum EBackMode : int {
  BM_NONE = 0,
  BM_MINIGAME = 1,
  BM_CAMERA_MOVE = 2,
  BM_WAIT = 3,
  BM_REGION = 4,
  BM_REGION_CLOSING = 5,
  BM_PREDMET_MENU = 6,
  BM_PATH = 7,
  BM_FADE_IN = 9,
  BM_FADE_OUT = 10,
  BM_REGION_DONE = 11,
  BM_HINT = 12,
};

class CBaseBack : public qivgame::CBaseObject {
 public:
  // ---- the hooks a concrete scene overrides ----
  // A concrete scene (Source/Levels/Level_*.cpp, Source/Regions/Region_*.cpp) changes its back by overriding
  // a handful of these virtual operations. They stand below in the order of the virtual table, which does not
  // change, so they are named here with what each answers:
  //   OnAction (script actions)   the code side of an action of that name: 1 goes on, 0 stops the click chain
  //                               (a query, AC_QUERY, is answered 1 at once); the base answers 1.
  //   RenderObject (per frame)    draws one record; the base draws its glow or its object.
  //   ShowHint (item pop-up ...)  opens the tutorial hint window of that name: 1 when it is queued.
  //   OnPredmetCleared            an item left the cursor; nothing here.
  //   UpdateFade (modes)          advances the back's fade modes (around a mini-game) each frame; an
  //                               override that does not call this base leaves them running for ever.
  //   Load, UnLoad (engine)       Load: 1, or 0 when a companion file fails; UnLoad: 1.
  // and, on the level and the region (BaseLevel.h, BaseRegion.h), OnUpdate (the scene's own per-frame work),
  // the level's OnUpdateFadeIn and the region's RenderRegion.

  explicit CBaseBack(qivgame::CGameCore* core);
  ~CBaseBack() override;

  // ---- engine object ----
  // Second load stage: reads the companion files once per unload cycle, then loads every object. 1, or 0
  // when a companion fails.
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  using qivgame::CBaseObject::Load;
  qivgame::HRESULT Render() override { return 0; }
  qivgame::HRESULT Update(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) override { return 0; }
  // Destroys the records' objects (not the form's), empties records, indexes, groups and run-time lists,
  // forgets episode and parent. Returns 0.
  qivgame::HRESULT Release(int flags) override;
  // Unloads the form and every object; destroys the objects made from the object file. Returns 1.
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;

  // ---- loading: each answers 1, or 0 when its file or element is missing or broken (logged) ----
  // First load stage at program start: the main file, static models, click zones, sound managers.
  virtual int LoadBack(const std::wstring& xmlPath);
  virtual int LoadLevel(const std::wstring& xmlPath);
  virtual int LoadInfo(const TiXmlElement* level);
  virtual int LoadStaticModels(const std::wstring& modelFile);
  virtual int LoadTriangleModels(const std::wstring& triangleFile);
  virtual int LoadObjects(const std::wstring& animXml, const std::wstring& modelFile);
  virtual int LoadFormObjects(const std::wstring& formXml, const std::wstring& modelFile,
                              const std::wstring& triangleFile);
  virtual int LoadPathObjects(const std::wstring& pathXml);
  virtual void PlacePortals();
  virtual int ReInit();
  // After a language change: the form's texts.
  virtual void ReLoadTexts();
  virtual std::wstring GetXmlPath() const { return mXmlPath; }

  // ---- object and group reset: the records and task groups back to their loaded or saved state ----
  virtual void ResetObjects();
  virtual void ResetSimpleGroups();
  virtual void ApplyGroups(int apply);
  virtual void ResetSimpleGroup(const std::wstring& group);
  virtual void ResetComplexGroup(const std::wstring& group);
  virtual void ApplySimpleGroup(const std::wstring& group, int apply);
  virtual void ApplyComplexGroup(const std::wstring& group, int apply);
  virtual void HideSimpleSelection(const std::wstring& group, const SInfoObject& object);
  virtual void HideComplexSelection(const std::wstring& group, const SInfoPiece& piece);
  virtual void AddSimpleEffects(const std::wstring& group, const SInfoObject& object, int apply);
  virtual void AddPushPieceEffects(const std::wstring& group, const SInfoPiece& piece);
  // Copies the saved values of the profile's entries into the records.
  virtual void RestoreObjects();
  virtual void ClearAlphaFades();
  virtual int ReInitObjects();

  // ---- script actions: run by this back's CActionInterpreter (Logic/ActionInterpreter.h); 0 stops the
  // caller's chain, 1 is done. A level passes a call down to its regions first, a region runs its own. ----
  bool IsActionRunning(const std::wstring& name) const;
  virtual int RunRegionAction(const std::wstring& region, const std::wstring& name, int call = 0,
                              const SActionStep* step = nullptr, int mask = -1);
  virtual int RunAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1);
  // The delay prologue, then the scene's step table (a probe ends after the prologue). A level and a region
  // answer a few verbs of their own first.
  virtual int ExecuteStep(SActionStep& step, int call, int randomize);
  // The code side of an action: concrete scenes override it. 1 here.
  virtual int OnAction(const std::wstring& name, int call);
  // The back's action table entry of that name (none in the base).
  virtual bool FindAction(const std::wstring& name, SAction*& out);
  virtual int RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call = 0,
                                  const SActionStep* step = nullptr, int mask = -1);
  // The scene interpreter proper.
  virtual int RunBackAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr,
                            int mask = -1);
  virtual bool HasAction(const std::wstring& name);
  virtual void UpdateDelayedSteps(float dt);
  virtual void FlushDelayedSteps();
  bool HasNoDelayedSteps() const { return mDelayedSteps.empty(); }

  // ---- typed object lookup ----
  // The object of that model name as the kind T: null silently when absent, null with a logged message when
  // it is of another kind.
  template <typename T>
  T* GetObjectAs(const std::wstring& name);

  // ---- records by name: a name no record has does nothing (setters) or answers false / null / -1 ----
  virtual int GetObjectIndex(const std::wstring& name) const;
  virtual int GetTriangleIndex(const std::wstring& name) const;
  // Model index, else click-zone index; -1 when neither holds the name.
  int FindRecord(const std::wstring& name) const;
  virtual qivgame::CBaseObject* GetObject(const std::wstring& name) const;
  virtual qivgame::CStaticObject3D* GetStaticObject(const std::wstring& name) const;
  virtual qivgame::CTriangleObject3D* GetTriangleObject(const std::wstring& name) const;
  virtual void SetObjectVisibleFlag(const std::wstring& name, int value);
  virtual void SetObjectUpdateFlag(const std::wstring& name, int value);
  virtual void SetTriangleVisibleFlag(const std::wstring& name, int value);
  virtual void SetObjectFlag(const std::wstring& name, int value);
  virtual void SetObjectDepthTest(const std::wstring& name, int value);
  virtual void SetObjectRender2DOnly(const std::wstring& name, int value);
  virtual void ResetObjectTransform(const std::wstring& name);
  virtual void SetObjectUpdate(const std::wstring& name, int value);
  virtual void SetRender2D(const std::wstring& name, int value);
  virtual void SetTopRender(const std::wstring& name, int value);
  virtual void SetObjectVisible(const std::wstring& name, int value, const std::wstring& effect = {},
                                int reloadTransform = 0);
  virtual void SetTriangleVisible(const std::wstring& name, int value);
  virtual bool IsObjectUpdate(const std::wstring& name) const;
  virtual bool IsObjectVisible(const std::wstring& name) const;
  virtual bool IsTriangleVisible(const std::wstring& name) const;
  // The "In" forms name a region; the base hands them to its parent, which resolves the region.
  virtual void SetObjectUpdateIn(const std::wstring& region, const std::wstring& name, int value);
  virtual void SetRender2DIn(const std::wstring& region, const std::wstring& name, int value);
  virtual void SetTopRenderIn(const std::wstring& region, const std::wstring& name, int value);
  virtual void SetObjectVisibleIn(const std::wstring& region, const std::wstring& name, int value,
                                  const std::wstring& effect = {}, int reloadTransform = 0);
  virtual void SetTriangleVisibleIn(const std::wstring& region, const std::wstring& name, int value);
  virtual bool IsObjectUpdateIn(const std::wstring& region, const std::wstring& name) const;
  virtual bool IsObjectVisibleIn(const std::wstring& region, const std::wstring& name) const;
  virtual bool IsTriangleVisibleIn(const std::wstring& region, const std::wstring& name) const;
  // SetObjectUpdate as the episode calls it for the hidden-object list's pieces: a level hands it to its
  // regions as well, so a piece is started or stopped wherever it lives.
  virtual void SetObjectUpdateWithRegions(const std::wstring& name, int value) { SetObjectUpdate(name, value); }
  virtual void CollectNumberedObjects(const std::wstring& prefix, int first, int count, std::vector<int>& out) const;
  virtual int AddAppear(const std::wstring& kind, const std::wstring& group, const std::wstring& name);
  virtual void StartAlphaFade(int record, const std::wstring& command);
  virtual void UpdateAlphaFades(float dt, float factor);

  // ---- task objects: the hidden-object and item tasks of the Info groups, shown, taken and counted ----
  virtual void AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                               int mark);
  virtual void AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                                int mark);
  virtual void DeleteSimpleObject(const std::wstring& group, const std::wstring& name);
  virtual void DeleteComplexObject(const std::wstring& group, const std::wstring& name);
  virtual void SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                      const std::wstring& appear, int reloadTransform);
  virtual void SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                       const std::wstring& appear, int reloadTransform);
  virtual void SetVisibleMask(const std::wstring& prefix, int value, const std::wstring& appear, int reloadTransform,
                              int first, int count);
  virtual void SetTriangleMask(const std::wstring& prefix, int value, int first, int count);
  virtual void SetVisibleMaskIn(const std::wstring& region, const std::wstring& prefix, int value,
                                const std::wstring& appear, int reloadTransform, int first, int count);
  virtual void SetTriangleMaskIn(const std::wstring& region, const std::wstring& prefix, int value, int first,
                                 int count);
  virtual void FillComplexTask(const std::wstring& group, SSadanieComplexInfo& task);
  // What is left to do here (the hint search and the region's done test read these).
  virtual int CountFindable(int any);
  virtual int CountFindTasks();
  virtual int CountPushTasks();
  virtual int CountMouseTasks(int clickable);

  // ---- clicks and the hidden-object search: the cursor's zone routed through the click chains ----
  // Animates the records and, unless noClick or a blocking mode, routes the cursor's zone.
  virtual void Pick(float dt, qivgame::CMouseCursor* cursor, int noClick);
  // Result flags: 1 the zone belongs to a group object, 2 an action answered 0 (the event is consumed).
  virtual int OnClick(int record, int pressed, qivgame::CMouseCursor* cursor);
  virtual int ClickSimple(int record, int pressed);
  virtual int ClickComplex(int record, int pressed);
  virtual int ClickOther(int record, int pressed);
  // Null kind, group or name skip their names.
  virtual int RunHoverChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name);
  virtual int RunClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name);
  virtual int TakeSimpleObject(int record, const std::wstring& group, const std::wstring& name);
  virtual int TakeComplexPiece(int record, const std::wstring& group, const std::wstring& name);
  // The same chains asked as queries: 1 when a click would do something now.
  virtual int QueryClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name,
                              const SActionStep* value, int flags);
  virtual int QueryTakeSimple(int record, const std::wstring& group, const std::wstring& name,
                              const SActionStep* value, int flags);
  virtual int QueryTakeComplex(int record, const std::wstring& group, const std::wstring& name,
                               const SActionStep* value, int flags);
  virtual void SetGroupCursor(const std::wstring& group, int record);
  virtual void SetComplexGroupCursor(const std::wstring& group);
  virtual bool IsClickCaptured(qivgame::CMouseCursor* cursor);
  // Group lookups (exact names); null when absent. The record lookups take the first match in group order.
  SInfoObject* FindSimpleObject(const std::wstring& group, const std::wstring& name);
  SInfoComplexObject* FindComplexObject(const std::wstring& group, const std::wstring& name);
  SInfoObject* FindSimpleByRecord(int record, const std::wstring** group);
  SInfoComplexObject* FindComplexByRecord(int record, const std::wstring** group, const SInfoPiece** piece);
  bool IsLastPiece(const std::wstring& group, const std::wstring& name, int record);
  // The action name is one that this object's chains form (case-insensitive); null arguments are skipped.
  bool IsObjectAction(const std::wstring& action, const wchar_t* kind, const wchar_t* group, const wchar_t* name,
                      const wchar_t* zone) const;

  // ---- sparkles, glows, the found burst: effects on records, none without the panel's particles ----
  virtual void AddSparkle(int record, int kind);
  virtual void RemoveSparkle(int record, int how);
  virtual void UpdateSparkles(float dt);
  virtual void AddGlow(int record, int selectionRecord);
  virtual void PulseGlow(int record);
  virtual void FlashGlow(int record);
  virtual void RemoveGlow(int record);
  virtual void UpdateGlows(float dt);
  virtual void SetGlowAlpha(float alpha);
  virtual void PlayFoundBurst(int record);
  // The panel's hint effect at the record's object (or zone), or at the object given.
  virtual void StartHintEffectAt(int record, qivgame::CBaseGeometryObject* object, int effect);

  // ---- item pop-up, tutorial hint window, tips: each runs as a mode of the queue or a dialog ----
  virtual bool OpenPredmetMenu(const std::wstring& item);
  virtual void UpdatePredmetMenu(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderPredmetMenu();
  virtual int ShowHint(const std::wstring& name);
  virtual void CloseHint(const std::wstring& name);
  // An inventory item left the cursor (the episode tells its scene); nothing here.
  virtual void OnPredmetCleared(const std::wstring& /*item*/) {}
  // Whether the action is a click action on the object: "mm_", "mc_" or "del_" followed by the zone, the
  // kind, the group, or the group, "_" and the object; or "del_" + group + "_" + object + "_kus". Ignores
  // case; a null argument skips its tests.
  static bool TakeObject(const std::wstring& action, const wchar_t* kind, const wchar_t* group,
                         const wchar_t* object, const wchar_t* zone);
  virtual void UpdateHint(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderHint();
  virtual void ShowTipsText(const std::wstring& item);
  virtual void ShowTipsKey(const std::wstring& key);
  virtual void ShowTipsSectionKey(const std::wstring& key, const std::wstring& section);
  // A keyed balloon ("tips2_gp") with a text as it stands, its sound first; nothing for an empty text.
  virtual void ShowTips2(const std::wstring& text);
  // Starts a tips balloon (the dialog manager's dialog of that name with the text and its key).
  virtual void StartTips(const std::wstring& dialog, const std::wstring& text, const std::wstring& section,
                         const std::wstring& key);

  // ---- camera zoom and appearing objects: false when a zoom cannot start (no target, one running) ----
  virtual bool StartZoom(const qivmath::Vec3& target, float scale, float overlayScale, float speed, int showOverlay);
  virtual bool StartZoomAt(const std::wstring& name, float scale, float overlayScale, float speed, int showOverlay);
  virtual bool EndZoom();
  virtual void UpdateZoom(float dt, int force);
  virtual void RenderZoom();
  virtual void SetAppearAlpha(float alpha);
  virtual void FinishAppears();

  // ---- saved state: this back's entries in the current profile, by record name or index; a getter
  // answers false when there is no entry ----
  virtual SBaseSaveInfo& GetSaveInfo();
  virtual bool HasSaveInfo() const;
  virtual bool HasSaveObj(const std::wstring& name);
  virtual bool HasSaveObj(int index);
  virtual void PutSaveObj(const SObjSaveInfo& obj);
  virtual void SetSaveVisible(const std::wstring& name, int value);
  virtual void SetSaveVisible(int index, int value);
  virtual void SetSaveState(const std::wstring& name, int value);
  virtual void SetSaveState(int index, int value);
  virtual void SetSavePosition(const std::wstring& name);
  virtual void SetSavePosition(const std::wstring& name, const qivmath::Vec3* position);
  virtual void SetSavePosition(int index);
  virtual void SetSavePosition(int index, const qivmath::Vec3* position);
  virtual void SetSaveTriVisible(const std::wstring& name, int value);
  virtual void SetSaveTriVisible(int index, int value);
  virtual void SetSaveUpdate(const std::wstring& name, int value);
  virtual void SetSaveUpdate(int index, int value);
  virtual void SetSaveRender2D(const std::wstring& name, int value);
  virtual void SetSaveRender2D(int index, int value);
  virtual void SetSaveTopRender(const std::wstring& name, int value);
  virtual void SetSaveTopRender(int index, int value);
  virtual void SetSaveMark(const std::wstring& name, int value);
  virtual void SetSaveMark(int index, int value);
  virtual void SetSaveInt(const std::wstring& name, int value);
  virtual void SetSaveInt(int index, int value);
  virtual void SetSaveFloat(const std::wstring& name, float value);
  virtual void SetSaveFloat(int index, float value);
  virtual bool GetSaveObj(SObjSaveInfo& obj);
  virtual bool GetSaveVisible(const std::wstring& name, int* out);
  virtual bool GetSaveVisible(int index, int* out);
  virtual bool GetSaveState(const std::wstring& name, int* out);
  virtual bool GetSaveState(int index, int* out);
  virtual bool GetSavePosition(const std::wstring& name, qivmath::Vec3* out);
  virtual bool GetSavePosition(int index, qivmath::Vec3* out);
  virtual bool GetSaveTriVisible(const std::wstring& name, int* out);
  virtual bool GetSaveTriVisible(int index, int* out);
  virtual bool GetSaveUpdate(const std::wstring& name, int* out);
  virtual bool GetSaveUpdate(int index, int* out);
  virtual bool GetSaveRender2D(const std::wstring& name, int* out);
  virtual bool GetSaveRender2D(int index, int* out);
  virtual bool GetSaveTopRender(const std::wstring& name, int* out);
  virtual bool GetSaveTopRender(int index, int* out);
  virtual bool GetSaveMark(const std::wstring& name, int* out);
  virtual bool GetSaveMark(int index, int* out);
  virtual bool GetSaveInt(const std::wstring& name, int* out);
  virtual bool GetSaveInt(int index, int* out);
  virtual bool GetSaveFloat(const std::wstring& name, float* out);
  virtual bool GetSaveFloat(int index, float* out);
  virtual void DeleteSaveObj(const std::wstring& name);
  virtual void DeleteSaveObj(int index);
  virtual void DeleteSaveInfo();
  virtual void ClearSaveVisible(const std::wstring& name);
  virtual void ClearSaveVisible(int index);
  virtual void ClearSaveState(const std::wstring& name);
  virtual void ClearSaveState(int index);
  virtual void ClearSavePosition(const std::wstring& name);
  virtual void ClearSavePosition(int index);
  virtual void ClearSaveTriVisible(const std::wstring& name);
  virtual void ClearSaveTriVisible(int index);
  virtual void ClearSaveUpdate(const std::wstring& name);
  virtual void ClearSaveUpdate(int index);
  virtual void ClearSaveRender2D(const std::wstring& name);
  virtual void ClearSaveRender2D(int index);
  virtual void ClearSaveTopRender(const std::wstring& name);
  virtual void ClearSaveTopRender(int index);
  virtual void ClearSaveMark(const std::wstring& name);
  virtual void ClearSaveMark(int index);
  virtual void ClearSaveInt(const std::wstring& name);
  virtual void ClearSaveInt(int index);
  virtual void ClearSaveFloat(const std::wstring& name);
  virtual void ClearSaveFloat(int index);
  // Story counters of this back (a region's live in its level's entry).
  virtual void ClearRegionBeg(const std::wstring& region);
  virtual void ClearBeg();
  virtual void DecRegionEnd(const std::wstring& region);
  virtual void DecEnd();
  virtual void ClearSave();
  virtual void ResetSave();

  // ---- mode queue: the front mode is current; its start and end run OnModeStart and OnModeEnd ----
  virtual void PushMode(int mode, int param);
  virtual void PopMode(int param);
  virtual void OnModeStart(int param);
  virtual void OnModeEnd(int param);
  virtual int GetMode() const { return mModes.empty() ? BM_NONE : mModes.front(); }
  virtual bool IsFree() const { return mModes.empty() && mBusyCount == 0; }
  virtual bool CanLeave() const;
  virtual bool IsBusy(const std::wstring& /*name*/, qivmath::Vec3* /*place*/) const { return false; }
  virtual void FinishModes();
  virtual void ResetModes() { FinishModes(); }
  virtual bool IsPredmetMenu() const { return GetMode() == BM_PREDMET_MENU; }

  // ---- life cycle ----
  // Each answers 1, or 0 when the back cannot play.
  virtual int Init(CBaseEpisod* episod, CBaseBack* parent);
  virtual int ReInitBack(CBaseEpisod* episod, CBaseBack* parent);
  virtual int Start(int flags);

  // ---- per frame: the pieces a level's and a region's Update and Render assemble ----
  virtual void UpdateWait(float dt);
  virtual void UpdateMiniGame(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderMiniGame();
  virtual void OnMiniGameWon(const std::wstring& name);
  virtual void UpdateSounds(float dt);
  virtual void UpdateObjects(float dt);
  virtual void SetWorldMatrixAll();
  virtual void SetWorldMatrixMoving();
  virtual void SetRender2DAll(int value);
  virtual void SetRecordRender2D(int record, int value);
  virtual void RenderLayer(int top);
  virtual void RenderRecord(SBackObject& record, int top);
  virtual void RenderObject(SBackObject& record);
  virtual void RenderGlow(SBackObject& record);
  virtual void PauseVideo();
  virtual void UnPauseVideo();

  // ---- overlays: the panel's dim and fade screens over this back, nothing without them ----
  virtual void StartDim(float alpha);
  virtual void EndDim(float hold);
  virtual void UpdateDim(float dt);
  virtual void RenderDim();
  virtual void StartFade();
  virtual void EndFade();
  virtual void UpdateFade(float dt);
  virtual void RenderFade();

  // ---- paths: objects moved along a path's points, an end action run when they arrive ----
  virtual int StartPathObject(const std::wstring& name, const std::wstring& endAction, int wait);
  virtual bool StopPath(const std::wstring& name, int runAction);
  virtual void FinishPaths(int all);
  virtual void UpdatePaths(float dt);

  // ---- named floats: per-scene values the global sounds follow; a missing name reads -1 ----
  virtual void SetNamedFloat(const std::wstring& name, float value);
  virtual void RemoveNamedFloat(const std::wstring& name);
  virtual float GetNamedFloat(const std::wstring& name) const;

  // ---- sounds: each wrapper forwards to its manager and does nothing without one ----
  virtual void UpdateAmbient1(float dt);
  virtual void UpdateSoundManager();
  virtual void PlaySound(const std::wstring& name, float volume, float fadeIn, int restart);
  virtual void PlayAmbient1(const std::wstring& name, float volume, float fadeIn, int mode, float time,
                            float time2);
  virtual void PlayAmbient2(const std::wstring& name, float volume, float fadeIn, int mode, float time,
                            float time2);
  virtual void ResumeAmbient1();
  virtual void ResumeAmbient2();
  // Stops one sound of the ambient manager with a fade of that many seconds.
  virtual void ChangeAmbient1(const std::wstring& name, float fade);
  virtual void ChangeAmbient2(const std::wstring& name, float fade);
  virtual void PauseSounds();
  virtual void UnPauseSounds();
  virtual void StopSounds();
  virtual void PauseAmbient2();
  virtual void UnPauseAmbient2();
  virtual void StopAmbient1();
  virtual void StopAmbient2();
  virtual void FadeOutAmbient1();
  virtual void FadeOutAmbient2();
  virtual void Close();

  CBaseEpisod* GetEpisod() const { return mEpisod; }
  CBaseBack* GetParent() const { return mParent; }
  const std::vector<SBackObject>& GetObjects() const { return mObjects; }
  SBackObject* GetRecord(int index);
  const std::map<std::wstring, std::vector<SInfoObject>>& GetSimpleGroups() const { return mSimpleGroups; }
  const std::map<std::wstring, std::vector<SInfoComplexObject>>& GetComplexGroups() const { return mComplexGroups; }
  const std::vector<SPathObject>& GetPathObjects() const { return mPathObjects; }
  const CDelayedSteps& GetDelayedSteps() const { return mDelayedSteps; }
  const std::vector<SRunningPath>& GetRunningPaths() const { return mRunningPaths; }
  const std::deque<SWait>& GetWaits() const { return mWaits; }
  int GetBusyCount() const { return mBusyCount; }
  int GetInputBlockCount() const { return mInputBlockCount; }
  float GetPortalShift() const { return mPortalShift; }
  const std::wstring& GetFileRender() const { return mFileRender; }
  int GetMorfEffectOn() const { return mMorfEffectOn; }
  int GetZoomState() const { return mZoomState; }
  int GetDimState() const { return mDimState; }
  const qivmath::Mat4& GetWorldMatrix() const { return mWorldMatrix; }
  const std::vector<SSparkle>& GetSparkles() const { return mSparkles; }
  const std::vector<SGlow>& GetGlows() const { return mGlows; }
  int GetWrongPredmet() const { return mWrongPredmet; }
  int GetHintEffectOn() const { return mHintEffectOn; }
  const std::wstring& GetHintName() const { return mHintName; }
  CHintMenu* GetHintMenu() const { return mHintMenu; }
  void SetHintMenu(CHintMenu* menu) { mHintMenu = menu; }
  void SetParticles(qivgame::CParticleSystem* effects, qivgame::CParticleSystem* sparkles) {
    mEffectParticles = effects;
    mFindParticles = sparkles;
  }

 protected:
  // The names the saved state files this back under.
  const wchar_t* SaveBackName() const;
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(mObjects.size()); }
  // Destroys a record's own object (never a form child) and clears the pointer.
  void DestroyRecordObject(SBackObject& record);
  void ResetRuntime();
  void ApplyPathSettings(const SPathObject& path, bool atEnd);
  // Links the path objects' objects again (objects made from the object file are new after a load).
  void RelinkPathObjects();
  // The scene's step table after the prologue: the kinds fall back to it for the verbs they do not answer.
  int RunStepVerb(SActionStep& step, int call);
  qivgame::CBaseGeometryObject* GetGeometry(int record) const;
  // Shows a record with its flags, transforms and saved values (task objects).
  void ShowRecord(int record, int visible, int triangleVisible, int mark, bool storeMark);
  // Takes a record out of play: hidden, zone off, state 3, saved so.
  void TakeRecord(int record);
  // Shows or hides a task object's record (its state untouched) with its appear effect, saved so.
  void SetTaskRecordVisible(int record, int visible, const std::wstring& appear, int reloadTransform,
                            const wchar_t* kind, const std::wstring& group, const std::wstring& name);
  void DecRegionCounter();
  void PlayClickSound();
  bool IsTaskActive(const std::wstring& group, const std::wstring& name);
  SSadanieComplexInfo* ActiveComplexTask(const std::wstring& group, const std::wstring& name);
  void ApplyZoomMatrix(bool moveOverlay);

  // The hint search's candidate lists (names, task texts and records run in parallel) and tests.
  struct SHintList {
    std::vector<std::wstring> mNames, mTexts;
    std::vector<int> mRecords;
    bool Empty() const { return mRecords.empty(); }
    void Add(const std::wstring& name, const std::wstring& text, int record);
  };
  // A record the hint can point at: it has a drawn object or a click zone.
  bool IsHintSpot(int record) const;
  bool HintClickable(int record, const wchar_t* kind, const std::wstring& group, const std::wstring& name,
                     bool miniGame);
  // Found objects: complex "find" and "hog" pieces, simple "find" and "free", active and clickable.
  void HintFoundList(SHintList& out);
  // Items to use: simple and complex "push" held (or in the second push list when hog2) and clickable or
  // starting a mini-game; the first passing piece of a complex object.
  void HintPushList(bool miniGame, bool hog2, SHintList& out);
  // Simple objects of a group that are active and pass the test.
  void HintSimpleList(const std::wstring& group, int test, SHintList& out);
  // Keeps the names the item catalogue has (with a tips text when withTips).
  static void HintCatalogued(SHintList& list, bool withTips);
  static int HintRandom(int count);
  void HintPoint(int record, int effect) { StartHintEffectAt(record, nullptr, effect); }
  void HintTips(const std::wstring& text);
  // An item to use chosen at random: effect 1 at its place and the inventory pointed at it. 1.
  int HintItem(const SHintList& items, bool found);
  // The catalogued "hpush" places: effect 0 at the one the cursor item belongs to, else an item hint; 0 when
  // there is none.
  int HintHiddenPush(bool found);
  // Items to pick up: active "sfind" objects that carry the cursor item's name or can be clicked.
  void HintPickUpList(SHintList& out);

  CBaseEpisod* mEpisod = nullptr;  // not owned
  CBaseBack* mParent = nullptr;    // not owned
  // Deques, as are the queues of waits, item pop-ups, camera moves and path requests below: each is emptied
  // from its front one entry at a time, at the same cost however many entries a story queued.
  std::deque<int> mModes;
  std::vector<SBackObject> mObjects;
  std::map<std::wstring, int> mModelIndex;
  std::map<std::wstring, int> mTriangleIndex;
  std::map<std::wstring, std::vector<SInfoObject>> mSimpleGroups;
  std::map<std::wstring, std::vector<SInfoComplexObject>> mComplexGroups;
  qivmath::Mat4 mWorldMatrix;
  std::vector<SPathObject> mPathObjects;
  CBaseMiniGame* mMiniGame = nullptr;  // not owned
  qivgame::CStaticObject3D* mDimScreen = nullptr;  // the panel's
  int mDimState = 0;
  float mDimFraction = 0;
  float mDimAlpha = 0;
  qivgame::CStaticObject3D* mFadeScreen = nullptr;  // the panel's
  int mFadeState = 0;
  float mFadeFraction = 0;
  qivgame::CStaticObject3D* mZoomOverlay = nullptr;  // the panel's
  int mZoomState = 0;
  float mZoomScale = 1;
  float mZoomOverlayScale = 1;
  std::wstring mXmlPath, mFileRender, mFileTriangle;
  int mLevelLoaded = 0;
  int mObjectsLoaded = 0;
  std::unique_ptr<CBackForm> mForm;
  std::unique_ptr<qivgame::CGManagerAmbientSound> mAmbientSound1;
  std::unique_ptr<qivgame::CGManagerAmbientSound> mAmbientSound2;
  std::unique_ptr<qivgame::CGManagerSound> mSound;
  float mPortalShift = 0;

  int mBusyCount = 0;
  int mInputBlockCount = 0;
  int mBlendOff = 0;
  int mWrongPredmet = 0;
  int mMorfEffectOn = 0;
  std::deque<SWait> mWaits;
  std::deque<std::wstring> mPredmetMenus;
  std::deque<SCameraMove> mCameraMoves;
  std::vector<SAlphaFade> mAlphaFades;
  std::vector<SRandomSound> mRandomSounds;
  std::vector<SNamedFloat> mNamedFloats;
  std::vector<SAppear> mAppears;
  std::vector<SRunningPath> mRunningPaths;
  std::deque<SPathRequest> mPathRequests;
  std::wstring mHintName;
  std::wstring mProbeRegion;
  CHintMenu* mHintMenu = nullptr;            // not owned
  qivgame::CParticleSystem* mEffectParticles = nullptr;  // the panel's
  qivgame::CParticleSystem* mFindParticles = nullptr;    // the panel's: sparkles and found bursts
  std::vector<SSparkle> mSparkles;
  std::vector<SGlow> mGlows;
  int mHintEffectOn = 0;

  // The zoom's interpolation.
  float mZoomScaleFrom = 1, mZoomScaleTo = 1, mZoomScaleNow = 1;
  float mOverlayScaleFrom = 2, mOverlayScaleTo = 2, mOverlayScaleNow = 2;
  qivmath::Vec3 mZoomFrom{}, mZoomTo{}, mZoomNow{};
  qivmath::Vec3 mOverlayOffset{0, 245, 0};
  float mZoomProgress = 0;
  float mZoomSpeed = 1;
  int mZoomOverlayOn = 1;

  // The interpreter of this back's actions, over the back's own operations (BaseBackActions.cpp); its
  // running-actions list and delayed-step queue keep their names for the kinds.
  std::unique_ptr<IActionHost> mActionHost = MakeActionHost(*this);
  CActionInterpreter mActions{*mActionHost};
  std::vector<std::wstring>& mRunningActions = mActions.Running();
  CDelayedSteps& mDelayedSteps = mActions.DelayedSteps();
  // One id per queued mode, parallel to mModes: a pop removes its entry only while that entry is still the
  // front, and the generation tells it when the ending mode emptied the queue meanwhile.
  std::deque<unsigned> mModeIds;
  unsigned mNextModeId = 1;
  unsigned mModeGeneration = 0;
  // While a mode starts, the pops it asks for (a mode that cannot start, or one cancelled as it comes to the
  // front) are kept here and done by PopMode's loop once the start returns: the queue unwinds in a loop, not
  // one nested call per mode.
  bool mStartingMode = false;
  std::vector<int> mPopsAskedInStart;
  void ClearModes();
  void QueueDelayedStep(const SActionStep& step);

 private:
  static std::unique_ptr<IActionHost> MakeActionHost(CBaseBack& back);
  friend struct SBackSteps;  // the handlers of the step table (BaseBackSteps.cpp)
};

void LogInvalidCast(const std::wstring& back, const std::wstring& object);

template <typename T>
T* CBaseBack::GetObjectAs(const std::wstring& name) {
  qivgame::CBaseObject* object = GetObject(name);
  if (!object) return nullptr;
  T* typed = dynamic_cast<T*>(object);
  if (!typed) LogInvalidCast(GetName(), name);
  return typed;
}
