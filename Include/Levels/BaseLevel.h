// CBaseLevel: a full-screen scene of the story. It runs the actions of its own table in the episode state,
// passing calls on to its regions (the close-up windows its episode entry binds), answers the "In" operations
// for its regions, opens one region at a time over itself (region modes: open, closing, done), forwards the
// episode's object operations to the regions, handles its portals and their camera zones, and assembles the
// back's per-frame pieces into its update and render. Its hint search looks through it and its regions.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "Levels/BaseBack.h"

class CBaseRegion;

class CBaseLevel : public CBaseBack {
 public:
  explicit CBaseLevel(qivgame::CGameCore* core);
  ~CBaseLevel() override;

  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  int LoadInfo(const TiXmlElement* level) override;
  int ReInit() override;
  void ReLoadTexts() override;
  // The per-frame hook of the concrete levels; they call this base at their end.
  virtual void OnUpdate(float dt, qivgame::CMouseCursor* cursor);
  virtual void OnUpdateFadeIn(float dt);
  virtual void UpdateFadeOut(float dt, int panelFlag);
  virtual void UpdateBackground(float dt);
  virtual void RenderBackground();
  virtual void RenderFadeIn();

  int Init(CBaseEpisod* episod, CBaseBack* parent) override;
  int ReInitBack(CBaseEpisod* episod, CBaseBack* parent) override;
  int Start(int flags) override;
  int ReInitObjects() override;
  void Close() override;
  void ResetModes() override;

  bool FindAction(const std::wstring& name, SAction*& out) override;
  int RunAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1) override;
  int RunRegionAction(const std::wstring& region, const std::wstring& name, int call = 0,
                      const SActionStep* step = nullptr, int mask = -1) override;
  int RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call = 0,
                          const SActionStep* step = nullptr, int mask = -1) override;
  bool HasAction(const std::wstring& name) override;
  // The level's own verbs ("Run" "Region", "Run" "Hint"), else the scene's.
  int ExecuteStep(SActionStep& step, int call, int randomize) override;

  void SetObjectUpdateIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetRender2DIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetTopRenderIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetObjectVisibleIn(const std::wstring& region, const std::wstring& name, int value,
                          const std::wstring& effect = {}, int reloadTransform = 0) override;
  void SetTriangleVisibleIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetVisibleMaskIn(const std::wstring& region, const std::wstring& prefix, int value, const std::wstring& appear,
                        int reloadTransform, int first, int count) override;
  void SetTriangleMaskIn(const std::wstring& region, const std::wstring& prefix, int value, int first,
                         int count) override;
  bool IsObjectUpdateIn(const std::wstring& region, const std::wstring& name) const override;
  bool IsObjectVisibleIn(const std::wstring& region, const std::wstring& name) const override;
  bool IsTriangleVisibleIn(const std::wstring& region, const std::wstring& name) const override;
  void SetObjectUpdateWithRegions(const std::wstring& name, int value) override;

  // Task objects: "region" and "portal" objects are the level's; the rest goes to the regions as well.
  void AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                       int mark) override;
  void AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& appear,
                        int mark) override;
  void DeleteSimpleObject(const std::wstring& group, const std::wstring& name) override;
  void DeleteComplexObject(const std::wstring& group, const std::wstring& name) override;
  void SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                              const std::wstring& appear, int reloadTransform) override;
  void SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                               const std::wstring& appear, int reloadTransform) override;
  void FillComplexTask(const std::wstring& group, SSadanieComplexInfo& task) override;
  void ClearSave() override;
  void ResetSave() override;
  int CountFindable(int any) override;
  int CountPushTasks() override;
  void HideSimpleSelection(const std::wstring& group, const SInfoObject& object) override;

  // Delegation to the open region.
  bool OpenPredmetMenu(const std::wstring& item) override;
  float GetNamedFloat(const std::wstring& name) const override;
  bool IsFree() const override;
  bool IsPredmetMenu() const override;
  bool CanLeave() const override;
  bool IsBusy(const std::wstring& name, qivmath::Vec3* place) const override;
  void OnPredmetCleared(const std::wstring& item) override;
  void PauseSounds() override;
  void UnPauseSounds() override;
  void StopSounds() override;
  void StopAmbient1() override;
  void StopAmbient2() override;
  void FadeOutAmbient1() override;
  void FadeOutAmbient2() override;
  void PauseVideo() override;
  void UnPauseVideo() override;

  // Clicks: the region spot clicked last, the portal's sound and camera move.
  int RunHoverChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) override;
  int RunClickChain(int record, const wchar_t* kind, const wchar_t* group, const wchar_t* name) override;
  void SetGroupCursor(const std::wstring& group, int record) override;
  void OnModeStart(int param) override;
  void OnModeEnd(int param) override;

  // Picking and clicks; while the panel plays a dialog a click is the dialog's, the scene only animates.
  virtual void PickObjects(float dt, qivgame::CMouseCursor* cursor);
  // Opens the region of that name over the level: 1, or 0 when one is open already or the name is unknown.
  virtual int OpenRegion(const std::wstring& name, int frameVisible, int drawOnTop, int fromClick);
  virtual void UpdateRegion(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderOpenRegion();
  virtual void RenderOpenRegionTop();
  virtual void ResetPanel();
  virtual void RenderOverlay();
  virtual void AddPortal(int record);
  virtual void RemovePortal(int record);
  // The region a "region" spot opens still has work (its counters, asked through the spot's actions).
  virtual bool RegionHasWork(const std::wstring& object, int clickable);
  virtual void RefreshRegionObjects();
  // The click zone of that name is shown in the level or in one of its regions.
  virtual bool HasTriangleVisible(const std::wstring& name) const;
  // The hint search: 1 shown, -1 the way out or the map, 0 nothing.
  virtual int RunHint(int flags);
  virtual int FindHint();
  virtual bool HasMorphToFind();
  // The story's tasks changed: the open region, if any, refreshes what it shows on the panel.
  virtual void ResetRegionPanel();
  virtual bool AddHintTarget(const wchar_t* kind, const std::wstring& name, std::vector<int>& candidates,
                             int record, const wchar_t* hintGroup);
  int IsStartFade() const { return mStartFade; }
  void SetStartFade(int value) { mStartFade = value; }

  // Binds a region under its name (exact); the level does not own it.
  void AddRegion(const std::wstring& name, CBaseRegion* region);
  CBaseRegion* FindRegion(const std::wstring& name) const;
  CBaseRegion* GetOpenRegion() const { return mOpenRegion; }
  const std::wstring& GetProbeRegion() const { return mProbeRegion; }
  const std::vector<int>& GetPortals() const { return mPortals; }
  const std::wstring& GetClickedRegionObject() const { return mClickedRegionObject; }

 protected:
  bool IsRegionMode() const;
  // The cut-scene kept over the scene after it ended is faded here (not while the story leaves for one).
  bool IsRolikKept() const;
  void CloseRegionAction(CBaseRegion* region);
  // The hint passes and the way out.
  int ShowSfindSpushPairs();
  int RunWayOut();
  void ShowTipsFallback();

  std::map<std::wstring, CBaseRegion*> mRegions;  // not owned
  CBaseRegion* mOpenRegion = nullptr;
  std::vector<int> mPortals;
  std::map<int, int> mPortalCameras;
  std::wstring mClickedRegionObject;
  // The panel's back type and param when the open region started: a close-up with a puzzle turns the panel to
  // its own tips, and the level's own come back when it closes.
  std::wstring mPanelTypeBeforeRegion, mPanelParamBeforeRegion;
  int mStartFade = 1;
  int mRenderBehind = 0;
  float mRolikFade = 0;

 private:
  friend struct SLevelSteps;  // the handlers of the level's own verbs (BaseLevel.cpp)

 public:
  float GetRolikFade() const { return mRolikFade; }
};
