// Engine start-up: locale, trace and clock, in that order, so the first traced frame already has its time.
#include "qivcore/Engine.h"

#include <mutex>

#include "qivcore/Clock.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"

namespace qivcore {

namespace {
constexpr double kDefaultVirtualStart = 1000000000.0;
std::mutex gStartMutex;
bool gStarted = false;
bool gOpenedTrace = false;  // the trace is the one QIV_TRACE named
}  // namespace

void InitEngine() {
  std::lock_guard lock(gStartMutex);
  if (gStarted) return;
  gStarted = true;
  InitTextLocale();
  const SEngineSettings& settings = GetEngineSettings();
  if (!settings.mTraceFile.empty()) {
    gOpenedTrace = OpenTrace(settings.mTraceFile);
    if (!gOpenedTrace)
      QIV_ERROR(L"Cannot create the trace file %s; running without a trace.", FromUtf8(settings.mTraceFile));
  }
  if (settings.mBackend == EBackend::Headless || settings.mFixedDtSet) {
    // Scripted runs must not depend on the machine's speed or the time of day; a real window given a fixed
    // step runs on the same virtual clock, as fast as it draws.
    UseVirtualClock(settings.mSeedSet ? static_cast<double>(settings.mSeed) : kDefaultVirtualStart,
                    settings.mFixedDt);
  }
}

void ResetEngine() {
  std::lock_guard lock(gStartMutex);
  if (!gStarted) return;
  gStarted = false;
  if (gOpenedTrace) CloseTrace();
  gOpenedTrace = false;
  UseRealClock();
}

}  // namespace qivcore
