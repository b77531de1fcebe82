// Definitions of the program-wide values declared in Globals.h.
#include "Globals.h"

std::wstring gSavePath;
bool gSaveFolderLasts = true;
