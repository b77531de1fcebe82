// CRegion_10_1: the close-up of back 10 whose mouth moves: it fires "B10_1_motion_mouth" at random intervals
// of 1.5 to 5.5 seconds.
#pragma once
#include <string>

#include "Levels/BaseRegion.h"

class CRegion_10_1 : public CBaseRegion {
 public:
  CRegion_10_1();
  ~CRegion_10_1() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  float GetMouthTimer() const { return mMouthTimer; }

 private:
  float mMouthTimer = 0;
};
