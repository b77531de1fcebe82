// CLevel_4_Hog: the tutorial's hints of taking an item from the inventory and using it in a hidden-object
// scene.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

class CLevel_4_Hog : public CBaseLevel {
 public:
  CLevel_4_Hog();
  ~CLevel_4_Hog() override;

  int OnAction(const std::wstring& name, int call) override;
  int ShowHint(const std::wstring& name) override;
  void OnPredmetCleared(const std::wstring& item) override;
  void RenderObject(SBackObject& record) override;
};
