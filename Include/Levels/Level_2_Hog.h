// CLevel_2_Hog: the tutorial's first hidden-object scene: the hints of the list, of a red-marked object
// (which holds every action for a second and closes on a click), and of an item found and used.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

class CLevel_2_Hog : public CBaseLevel {
 public:
  CLevel_2_Hog();
  ~CLevel_2_Hog() override;

  int OnAction(const std::wstring& name, int call) override;
  int ShowHint(const std::wstring& name) override;
  void OnPredmetCleared(const std::wstring& item) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

 private:
  float mRedTimer = 0;
};
