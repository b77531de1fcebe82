// CBaseRegion: a close-up window opened over a level. Its actions live in its level's entry of the episode
// state, under the region's name; its saved object state too. A "Close" "Region" step asks the level to
// close it.
#pragma once
#include "Levels/BaseBack.h"

class CBaseRegion : public CBaseBack {
 public:
  explicit CBaseRegion(qivgame::CGameCore* core);

  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;
  virtual void OnUpdate(float dt, qivgame::CMouseCursor* cursor);

  bool FindAction(const std::wstring& name, SAction*& out) override;
  int ExecuteStep(SActionStep& step, int call, int randomize) override;
  void Start(int flags) override;

  int GetCloseRequest() const { return mCloseRequest; }

 protected:
  int mCloseRequest = 0;  // 1 animated close, 2 immediate, 3 finished
};
