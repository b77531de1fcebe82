// Definitions of the game-wide globals.
#include "Globals.h"

std::wstring gSavePath;
