// Back 10MG3: "Model_Name" handed to the scene at every start and never drawn.
#include "Levels/Level_10MG3.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"

float CLevel_10MG3::sRemainder = 0;

CLevel_10MG3::CLevel_10MG3() : CPlainHookLevel(sRemainder) {}

int CLevel_10MG3::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) SetObjectFlag(L"Model_Name", 1);
  return 1;
}

void CLevel_10MG3::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
