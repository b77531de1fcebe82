// CBaseLevel: a full-screen scene of the story. It runs the actions of its own table in the episode state,
// passing calls on to its regions (the close-up windows its episode entry binds), answers the "In" operations
// for its regions, and assembles the back's per-frame pieces into its update and render. Opening and closing
// regions, clicks, hints and the hidden-object search build on it.
#pragma once
#include <map>
#include <string>

#include "Levels/BaseBack.h"

class CBaseRegion;

class CBaseLevel : public CBaseBack {
 public:
  explicit CBaseLevel(qivgame::CGameCore* core);

  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;
  // The per-frame hook of the concrete levels; they call this base at their end.
  virtual void OnUpdate(float dt, qivgame::CMouseCursor* cursor);

  bool FindAction(const std::wstring& name, SAction*& out) override;
  int RunAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1) override;
  int RunRegionAction(const std::wstring& region, const std::wstring& name, int call = 0,
                      const SActionStep* step = nullptr, int mask = -1) override;
  int RunRegionBackAction(const std::wstring& region, const std::wstring& name, int call = 0,
                          const SActionStep* step = nullptr, int mask = -1) override;
  bool HasAction(const std::wstring& name) override;
  int ExecuteStep(SActionStep& step, int call, int randomize) override;

  void SetObjectUpdateIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetRender2DIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetTopRenderIn(const std::wstring& region, const std::wstring& name, int value) override;
  void SetObjectVisibleIn(const std::wstring& region, const std::wstring& name, int value,
                          const std::wstring& effect = {}, int reloadTransform = 0) override;
  void SetTriangleVisibleIn(const std::wstring& region, const std::wstring& name, int value) override;
  bool IsObjectUpdateIn(const std::wstring& region, const std::wstring& name) const override;
  bool IsObjectVisibleIn(const std::wstring& region, const std::wstring& name) const override;
  bool IsTriangleVisibleIn(const std::wstring& region, const std::wstring& name) const override;

  // The click zone of that name is shown.
  bool HasTriangleVisible(const std::wstring& name) const { return IsTriangleVisible(name); }
  // The hint search and its answers to the panel and the map come with the hint code; until then the level
  // has no hint to give (0) and nothing left to point at.
  virtual int RunHint(int /*flags*/) { return 0; }
  virtual int FindHint() { return 0; }
  virtual int HasMorfLeft() { return 0; }

  // Binds a region under its name (exact); the level does not own it.
  void AddRegion(const std::wstring& name, CBaseRegion* region);
  CBaseRegion* FindRegion(const std::wstring& name) const;
  const std::wstring& GetProbeRegion() const { return mProbeRegion; }

 protected:
  std::map<std::wstring, CBaseRegion*> mRegions;  // not owned
};
