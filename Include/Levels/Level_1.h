// CLevel_1: the first level and the start of the tutorial. It opens the difficulty choice 0.1 s after it
// starts (when the profile has none yet) and shows the hints of finding an object and opening the close-up.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

class CLevel_1 : public CBaseLevel {
 public:
  CLevel_1();
  ~CLevel_1() override;

  int OnAction(const std::wstring& name, int call) override;
  int ShowHint(const std::wstring& name) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

 private:
  float mStartTimer = 0;
};
