// CLevel_37: back 37 with a class of its own and nothing more; its scene files and scripts do all it shows.
#pragma once
#include <string>

#include "Levels/PlainHookLevel.h"

class CLevel_37 : public CPlainHookLevel {
 public:
  CLevel_37();

  int OnAction(const std::wstring& name, int call) override;
  void RenderObject(SBackObject& record) override;

  static float TickRemainder() { return sRemainder; }

 private:
  static float sRemainder;
};
