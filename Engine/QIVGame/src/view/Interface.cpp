// The interface scale factors.
#include "qivgame/Interface.h"

#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"

namespace qivgame {

namespace {
// Keeps the back-buffer pixels per unit of the widened 2D space, across and down: 1600 pixels over
// 800 units give 2.
float gKW = 1.0f;
float gKH = 1.0f;
}  // namespace

void CalculateInterfaceKoef(CGameCore* core) {
  if (!core) return;
  core->RefreshDisplayInfo();
  const SDisplayInfo& info = core->GetDisplayInfo();
  const float w = info.m2DWidth * info.mWideKoefX, h = info.m2DHeight * info.mWideKoefY;
  gKW = w > 0 ? info.mBackBufferWidth / w : 1.0f;
  gKH = h > 0 ? info.mBackBufferHeight / h : 1.0f;
  // The camera's matrices depend on the same sizes, so they are rebuilt after the refresh.
  if (core->GetCamera()) core->GetCamera()->Update(0);
}

float GetKW() { return gKW; }
float GetKH() { return gKH; }

}  // namespace qivgame
