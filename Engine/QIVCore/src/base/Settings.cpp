// Engine settings from the environment.
#include "qivcore/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {
// Turns text settings into a checked structure, read from the environment on first use and kept
// for the rest of the run. Each value is tested by itself: a bad one is reported through Warn and
// leaves its default, while the others still count. An override replaces the stored structure, and
// if it comes before the first read the environment is not consulted. Both the first read and the
// override take the mutex.
std::optional<SEngineSettings> gSettings;
std::mutex gSettingsMutex;

void Warn(const char* key, const char* value) {
  WriteLog(ELogChannel::Core, ELogLevel::Warning,
           fmt::sprintf(L"Engine setting %s = '%s' is not valid; the default is kept.", FromUtf8(key),
                        FromUtf8(value)),
           __FILE__, __LINE__);
  // Settings are typed on a command line: the one who typed it is told there, not only in the log.
  std::fprintf(stderr, "[warning] %s='%s' is not valid; the default is kept\n", key, value);
}
}  // namespace

// The lookup is passed in, so the parser can run on values that are not in the environment. It
// returns null for a key that is not set, which keeps the default without a warning.
SEngineSettings ParseEngineSettings(const char* (*lookup)(const char* key)) {
  SEngineSettings s;
  if (const char* v = lookup("QIV_BACKEND")) {
    if (std::strcmp(v, "headless") == 0) s.mBackend = EBackend::Headless;
    else if (std::strcmp(v, "sdlgl") == 0) s.mBackend = EBackend::SdlGl;
    else Warn("QIV_BACKEND", v);
  }
  if (const char* v = lookup("QIV_SCRIPT")) s.mScriptFile = v;
  if (const char* v = lookup("QIV_TRACE")) s.mTraceFile = v;
  if (const char* v = lookup("QIV_FIXED_DT")) {
    char* end = nullptr;
    const double dt = std::strtod(v, &end);
    // A fraction such as "1/30" is accepted too.
    double value = dt;
    if (end && *end == '/') {
      char* end2 = nullptr;
      const double den = std::strtod(end + 1, &end2);
      // For "1/30" this gives 1 / 30, about 0.0333. A zero or negative divisor gives -1, which the
      // range check below turns down.
      value = (den > 0) ? dt / den : -1;
      end = end2;
    }
    if (end && *end == '\0' && value > 0 && value <= 1.0) {
      s.mFixedDt = value;
      s.mFixedDtSet = true;
    } else {
      Warn("QIV_FIXED_DT", v);
    }
  }
  if (const char* v = lookup("QIV_SEED")) {
    char* end = nullptr;
    const unsigned long seed = std::strtoul(v, &end, 10);
    if (end && *end == '\0' && *v) {
      s.mSeed = static_cast<uint32_t>(seed);
      s.mSeedSet = true;
    } else {
      Warn("QIV_SEED", v);
    }
  }
  if (const char* v = lookup("QIV_DESKTOP")) {
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1024x768" fills two fields and passes, "1024x768p"
    // fills three and is refused.
    if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) == 2 && w >= 320 && h >= 200 && w <= 16384 && h <= 16384) {
      s.mDesktopWidth = w;
      s.mDesktopHeight = h;
    } else {
      Warn("QIV_DESKTOP", v);
    }
  }
  if (const char* v = lookup("QIV_TASKBAR")) {
    char edge[16] = {};
    int pixels = 0;
    char tail = 0;
    // The width of 15 leaves room for the terminating zero in the 16 bytes of edge.
    if (std::sscanf(v, "%15[a-z]:%d%c", edge, &pixels, &tail) == 2 && pixels >= 0 && pixels <= 4096) {
      bool ok = true;
      if (!std::strcmp(edge, "bottom")) s.mTaskbarEdge = ETaskbarEdge::Bottom;
      else if (!std::strcmp(edge, "top")) s.mTaskbarEdge = ETaskbarEdge::Top;
      else if (!std::strcmp(edge, "left")) s.mTaskbarEdge = ETaskbarEdge::Left;
      else if (!std::strcmp(edge, "right")) s.mTaskbarEdge = ETaskbarEdge::Right;
      else ok = false;
      // The pixels are stored only with a known edge, so a bad name changes neither value.
      if (ok) s.mTaskbarPixels = pixels;
      else Warn("QIV_TASKBAR", v);
    } else {
      Warn("QIV_TASKBAR", v);
    }
  }
  if (const char* v = lookup("QIV_DPI")) {
    char* end = nullptr;
    const long dpi = std::strtol(v, &end, 10);
    if (end && *end == '\0' && dpi >= 48 && dpi <= 960) s.mDpi = static_cast<int>(dpi);
    else Warn("QIV_DPI", v);
  }
  if (const char* v = lookup("QIV_TEST_KEYS")) {
    if (std::strcmp(v, "1") == 0) s.mTestKeys = true;
    else if (std::strcmp(v, "0") != 0) Warn("QIV_TEST_KEYS", v);
  }
  return s;
}

const SEngineSettings& GetEngineSettings() {
  std::lock_guard lock(gSettingsMutex);
  // Parsing can call Warn while this mutex is held, so nothing on the logging path may ask for the
  // engine settings: the mutex is not recursive.
  if (!gSettings) gSettings = ParseEngineSettings([](const char* key) -> const char* { return std::getenv(key); });
  // The reference shows the stored object itself, so a later override changes what its holder
  // reads.
  return *gSettings;
}

void OverrideEngineSettings(const SEngineSettings& settings) {
  std::lock_guard lock(gSettingsMutex);
  gSettings = settings;
}

bool IsHeadless() { return GetEngineSettings().mBackend == EBackend::Headless; }

}  // namespace qivcore
