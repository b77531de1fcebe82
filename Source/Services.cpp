// Definitions of the program-wide service pointers.
#include "Services.h"

#include "AppSetting.h"
#include "GameApp.h"

// Defines the program-wide pointers, null until start-up fills them, and the function that nulls
// them again. That function deletes nothing, so what the pointers own must be freed beforehand,
// and WinMain calls it before CreateEngineCore fills them.
std::wstring gDefaultAppName;
std::wstring gStartFolder;
int gStartingUp = 0;

qivgame::CGameCore* gGameCore = nullptr;
qivcore::CWindowSystem* gWindowSys = nullptr;
qivcore::CInputSystem* gInputSys = nullptr;
qivcore::CRenderSystem* gRenderSys = nullptr;
qivgame::CGameSoundSystem* gSoundSys = nullptr;
qivgame::CTextManager* gTextManager = nullptr;
qivvideo::CVideoPlayer* gVideoPlayer = nullptr;
qivgame::CParticleEmiterStateManager* gParticleStateManager = nullptr;
qivfile::CFileSystem* gFileSystem = nullptr;

CLoadProgress* gLoadProgress = nullptr;
qivgame::CGameLight* gLight = nullptr;
qivgame::CMouseCursor* gMouseCursor = nullptr;
qivgame::CCamera* gCamera = nullptr;
CGameApp* gGameApp = nullptr;

// Leaves gGameApp, gStartingUp and the two strings alone: WinMain sets gDefaultAppName and
// gStartingUp just before this call, and they must survive it.
void ResetShellGlobals() {
  gGameCore = nullptr;
  gWindowSys = nullptr;
  gInputSys = nullptr;
  gRenderSys = nullptr;
  gSoundSys = nullptr;
  gTextManager = nullptr;
  gVideoPlayer = nullptr;
  gParticleStateManager = nullptr;
  gFileSystem = nullptr;
  gLoadProgress = nullptr;
  gLight = nullptr;
  gMouseCursor = nullptr;
  gCamera = nullptr;
  gWideBack = nullptr;
  gPendingDisplayChange = 0;
  gDisplayChangeResult = 0;
  gClosing = 0;
  ResetDisplayGlobals();
}
