// The one map of the game; created by the game object when it loads the interface.
#include "Interface/Map.h"

CMap* gMap = nullptr;
