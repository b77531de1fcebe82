// The one panel of the game; created by the game object when it loads the interface.
#include "Interface/GamePanel.h"

CGamePanel* gGamePanel = nullptr;
