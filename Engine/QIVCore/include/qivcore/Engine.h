// Engine start-up shared by every backend: the text locale, the frame trace (QIV_TRACE) and, on the headless
// device, the virtual clock (starting at QIV_SEED seconds, stepping QIV_FIXED_DT per frame). The game core
// calls it once before it creates any service.
#pragma once

namespace qivcore {

// Idempotent: later calls do nothing. A trace file that cannot be created is logged and left out.
void InitEngine();

}  // namespace qivcore
