// CLevel_2: the tutorial's second level: the hints of entering a hidden-object scene and of talking to a
// person.
#pragma once
#include <string>

#include "Levels/BaseLevel.h"

class CLevel_2 : public CBaseLevel {
 public:
  CLevel_2();
  ~CLevel_2() override;

  int OnAction(const std::wstring& name, int call) override;
  int ShowHint(const std::wstring& name) override;
  void RenderObject(SBackObject& record) override;
};
