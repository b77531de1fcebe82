// The program-wide engine service pointers and the shell's globals. The entry creates the engine core and
// fills these before anything else runs; every subsystem reaches the engine through them.
#pragma once
#include <string>

namespace qivgame {
class CGameCore;
class CGameSoundSystem;
class CTextManager;
class CParticleEmiterStateManager;
class CMouseCursor;
class CCamera;
class CGameLight;
class CStaticObject3D;
}  // namespace qivgame
namespace qivcore {
class CWindowSystem;
class CInputSystem;
class CRenderSystem;
}  // namespace qivcore
namespace qivvideo {
class CVideoPlayer;
}
namespace qivfile {
class CFileSystem;
}
class CLoadProgress;
class CGameApp;

extern std::wstring gDefaultAppName;  // "Varrowmere": the window title when no title text exists
extern std::wstring gStartFolder;     // the working folder after the start-up fallback
extern int gStartingUp;               // 1 from the entry until the main loop begins

// Owned by gGameCore; the pointers are cleared when the core is deleted.
extern qivgame::CGameCore* gGameCore;
extern qivcore::CWindowSystem* gWindowSys;
extern qivcore::CInputSystem* gInputSys;
extern qivcore::CRenderSystem* gRenderSys;
extern qivgame::CGameSoundSystem* gSoundSys;
extern qivgame::CTextManager* gTextManager;
extern qivvideo::CVideoPlayer* gVideoPlayer;
extern qivgame::CParticleEmiterStateManager* gParticleStateManager;
extern qivfile::CFileSystem* gFileSystem;

// Created by the entry with the core; each is deleted exactly once (by the window's destruction or by the
// application's destructor, whichever comes first) and its pointer nulled.
extern CLoadProgress* gLoadProgress;
extern qivgame::CGameLight* gLight;
extern qivgame::CMouseCursor* gMouseCursor;
extern qivgame::CCamera* gCamera;
extern CGameApp* gGameApp;

// Clears every shell global: service pointers, the camera, light, cursor and wide-back pointers, display state.
void ResetShellGlobals();
