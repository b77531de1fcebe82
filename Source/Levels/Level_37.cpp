// Back 37: the plain hooks.
#include "Levels/Level_37.h"

float CLevel_37::sRemainder = 0;

CLevel_37::CLevel_37() : CPlainHookLevel(sRemainder) {}

int CLevel_37::OnAction(const std::wstring& /*name*/, int /*call*/) { return 1; }

// "S_Mebeliskra" is known by name but drawn like any other entry.
void CLevel_37::RenderObject(SBackObject& record) { CBaseLevel::RenderObject(record); }
