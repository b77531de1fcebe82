// Engine start-up shared by every backend: the text locale, the frame trace (QIV_TRACE) and, on the headless
// device, the virtual clock (starting at QIV_SEED seconds, stepping QIV_FIXED_DT per frame). The game core
// calls it once before it creates any service.
#pragma once

namespace qivcore {

// Idempotent: later calls do nothing. A trace file that cannot be created is logged and left out.
void InitEngine();

// Undoes InitEngine for a process that starts the engine more than once (tests): closes the trace it opened
// and puts the clock back on real time, so that the next InitEngine reads the settings of that moment.
void ResetEngine();

}  // namespace qivcore
