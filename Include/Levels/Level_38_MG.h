// CLevel_38_MG: the raking scene of back 38. Forty-eight loose items lie over a spot; a press on an item and
// a flick of the mouse shoves it away. The scene tells the script whenever the spot's six points change
// between covered and uncovered ("a_b38_can_not_find", "a_b38_can_find"); the first uncovering ends the
// raking.
#pragma once
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"
#include "Levels/LooseItems.h"

class CLevel_38_MG : public CBaseLevel {
 public:
  static constexpr int kItems = 48;

  CLevel_38_MG();
  ~CLevel_38_MG() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  CLooseItems& Field() { return mField; }
  bool IsDone() const { return mDone != 0; }
  bool IsFinished() const { return mFinished != 0; }
  bool CanFind() const { return mCanFind != 0; }

 private:
  CLooseItems mField;
  std::vector<qivmath::Vec3> mTargetPoints;
  int mDone = 0;  // raked on an earlier visit: the scene does nothing
  int mFinished = 0;
  int mCanFind = 1;
  int mCanFindPrev = 0;
};
