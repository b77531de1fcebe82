// The three tutorial hint boxes; created by the game object when it loads the interface.
#include "Interface/HintMenu.h"

CHintMenu* gHintMenu = nullptr;
CHintMenu* gHintMenu2 = nullptr;
CHintMenu* gMiniGameHintMenu = nullptr;

#include "Interface/Map.h"

CMap* gMap = nullptr;
