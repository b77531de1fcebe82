// CRegion_1_1: the first level's close-up and the tutorial's hints of clicking an object, taking the key from
// the inventory and using it.
#pragma once
#include <string>

#include "Levels/BaseRegion.h"

class CRegion_1_1 : public CBaseRegion {
 public:
  CRegion_1_1();
  ~CRegion_1_1() override;

  int OnAction(const std::wstring& name, int call) override;
  int ShowHint(const std::wstring& name) override;
  void OnPredmetCleared(const std::wstring& item) override;
};
