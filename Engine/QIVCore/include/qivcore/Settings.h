// Engine settings, read once from the environment (the program itself reads no command line):
// QIV_BACKEND=sdlgl|headless, QIV_SCRIPT, QIV_TRACE, QIV_FIXED_DT, QIV_SEED, QIV_DESKTOP=WxH,
// QIV_TASKBAR=EDGE:PIXELS, QIV_DPI, QIV_TEST_KEYS=1. Bad values are logged and the default kept.
#pragma once
#include <cstdint>
#include <string>

namespace qivcore {

enum class EBackend { SdlGl, Headless };
enum class ETaskbarEdge { Bottom, Top, Left, Right };

struct SEngineSettings {
  EBackend mBackend = EBackend::SdlGl;
  std::string mScriptFile;  // empty: no scripted input
  std::string mTraceFile;   // empty: no trace
  double mFixedDt = 1.0 / 60.0;
  bool mFixedDtSet = false;  // QIV_FIXED_DT given: the real window runs on the virtual clock too
  uint32_t mSeed = 0;       // 0: not set (the headless clock then starts at 1000000000)
  bool mSeedSet = false;
  int mDesktopWidth = 1920;
  int mDesktopHeight = 1080;
  ETaskbarEdge mTaskbarEdge = ETaskbarEdge::Bottom;
  int mTaskbarPixels = 40;
  int mDpi = 96;
  bool mTestKeys = false;   // the keys that stand in for menu buttons in scripted tests
};

// The settings, parsed from the environment at the first call.
const SEngineSettings& GetEngineSettings();
// Parses settings from a lookup function (tests): each key maps to its text or null.
SEngineSettings ParseEngineSettings(const char* (*lookup)(const char* key));
// Tests may replace the settings before the engine starts.
void OverrideEngineSettings(const SEngineSettings& settings);

bool IsHeadless();

}  // namespace qivcore
