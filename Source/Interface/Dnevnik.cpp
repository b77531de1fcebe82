// The one diary of the game; created by the game object when it loads the interface.
#include "Interface/Dnevnik.h"

CDnevnik* gDnevnik = nullptr;
