// The overlay every cut-scene shares, registered by its form.
#include "Roliki/RolikOverlay.h"

CRolikOverlay* gRolikOverlay = nullptr;
