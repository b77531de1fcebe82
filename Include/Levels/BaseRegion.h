// CBaseRegion: a close-up window opened over a level. Its actions live in its level's entry of the episode
// state, under the region's name; its saved object state too. It grows out of the clicked spot when it
// opens and shrinks back into it when it closes (a sine-eased scale, place and alpha), draws the frame form
// all regions share with its close button, reports to its level when it is to close (its button, a "Close"
// "Region" step, or every task done), and answers the hint button first while it is open.
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseBack.h"

namespace qivgame {
class CGUIForm;
class CGUIBaseObject;
}  // namespace qivgame

class CBaseRegion : public CBaseBack {
 public:
  // The window states.
  static constexpr int kWaitingForPoint = 2;
  static constexpr int kOpening = 1;
  static constexpr int kOpen = 0;
  static constexpr int kClosing = -1;
  // How much higher than its own place the open window draws its content.
  static constexpr float kContentLift = 50;

  explicit CBaseRegion(qivgame::CGameCore* core);
  ~CBaseRegion() override;

  // 0 while playing or animating; else the close request for the level: 1 animated, 2 at once, 3 finished.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Release(int flags) override;
  virtual void OnUpdate(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderRegion();
  // Starts the closing animation after `delay` seconds: 1, or 0 while the window opens or closes.
  virtual int BeginClose(float delay);
  // Non-zero while the window is closing.
  virtual int UpdateOpenClose(float dt, qivgame::CMouseCursor* cursor);
  virtual bool IsMiniGameRunning() const;
  virtual void UpdateBackground(float dt);
  // The region's part of the panel is to be refreshed: it has started, or the story's tasks changed while it
  // is open (its level's ResetRegionPanel). Nothing here.
  virtual void ResetRegionPanel() {}

  int RunAction(const std::wstring& name, int call = 0, const SActionStep* step = nullptr, int mask = -1) override;
  bool FindAction(const std::wstring& name, SAction*& out) override;
  // The region's own verb ("Close" "Region"), else the scene's.
  int ExecuteStep(SActionStep& step, int call, int randomize) override;
  int Init(CBaseEpisod* episod, CBaseBack* parent) override;
  int ReInitBack(CBaseEpisod* episod, CBaseBack* parent) override;
  int Start(int flags) override;
  bool CanLeave() const override;

  // The region's hints: 1 shown, 0 a scripted wait runs, -1 nothing to hint here.
  virtual int RunHint(int flags);
  virtual bool HasHintTarget(const std::wstring& group);

  void SetRegionObject(const std::wstring& name) { mRegionObject = name; }
  const std::wstring& GetRegionObject() const { return mRegionObject; }
  void SetFrameVisible(int value) { mFrameVisible = value; }
  void SetDrawOnTop(int value) { mDrawOnTop = value; }
  void SetOpenTarget(float x, float y, float z);
  int GetCloseRequest() const { return mCloseRequest; }
  int GetOpenState() const { return mOpenState; }
  float GetWindowAlpha() const { return mAlpha; }
  int IsDone();

 protected:
  // One step of the opening or closing animation.
  void AnimateWindow(bool opening);
  void ApplyWindowMatrix();
  int LeftToDo();

  qivgame::CGUIForm* mFrameForm = nullptr;          // the shared form; not owned
  qivgame::CGUIBaseObject* mCloseButton = nullptr;  // a child of the form
  int mOpenState = kOpen;
  float mAlpha = 1;
  float mPhase = 0;
  float mScaleFrom = 0.5f, mScaleTo = 1.0f;
  qivmath::Vec3 mOpenTarget{};
  int mCloseRequest = 0;
  std::wstring mRegionObject;
  int mFrameVisible = 1;
  int mDrawOnTop = 0;
  int mHasOpenTarget = 0;

 private:
  friend struct SRegionSteps;  // the handler of the region's own verb (BaseRegion.cpp)
};
