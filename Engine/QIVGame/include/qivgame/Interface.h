// The interface scale factors of the 2D space: how much larger the back buffer is than the 2D space,
// per axis. Layouts of texts and controls multiply pixel sizes by them.
#pragma once
#include "qivgame/Types.h"

namespace qivgame {

// Reads the display sizes of the core (back buffer and 2D space) and recomputes the factors. Call after
// every change of the display mode.
void CalculateInterfaceKoef(CGameCore* core);
// Back-buffer pixels per 2D unit, horizontally and vertically (1 before the first calculation).
float GetKW();
float GetKH();

}  // namespace qivgame
