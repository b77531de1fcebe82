// The moving mouth of the close-up of back 10.
#include "Levels/Region_10_1.h"

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/Rand.h"

namespace {
// Runs a mouth motion at random intervals: the start action sets a countdown, and OnUpdate runs it
// down and draws the next one. A Rand of 0 gives 1.5 seconds, one of 32767 gives 5.5.
float MouthInterval() { return 1.5f + 4.0f * static_cast<float>(qivcore::Rand()) / 32767.0f; }
}  // namespace

CRegion_10_1::CRegion_10_1() : CBaseRegion(gGameCore) {}

CRegion_10_1::~CRegion_10_1() { CBaseRegion::Release(0); }

int CRegion_10_1::OnAction(const std::wstring& name, int call) {
  // A query must not restart the countdown.
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) mMouthTimer = MouthInterval();
  return CBaseRegion::OnAction(name, call);
}

void CRegion_10_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  mMouthTimer -= dt;
  if (mMouthTimer <= 0) {
    mMouthTimer = MouthInterval();
    RunAction(L"B10_1_motion_mouth", 0, nullptr, -1);
  }
  CBaseRegion::OnUpdate(dt, cursor);
}
