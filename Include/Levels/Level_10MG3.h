// CLevel_10MG3: back 10MG3 with a class of its own; it only keeps the record "Model_Name" from being drawn.
#pragma once
#include <string>

#include "Levels/PlainHookLevel.h"

class CLevel_10MG3 : public CPlainHookLevel {
 public:
  CLevel_10MG3();

  int OnAction(const std::wstring& name, int call) override;
  void RenderObject(SBackObject& record) override;

 private:
  static float sRemainder;
};
