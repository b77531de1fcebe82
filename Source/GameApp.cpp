// The application object, its main loop and the window procedure.
#include "GameApp.h"

#include <chrono>
#include <cstdio>

#include "AppConfig.h"
#include "AppSetting.h"
#include "FrameLimiter.h"
#include "Game.h"
#include "Globals.h"
#include "IniFile.h"
#include "LoadProgress.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Services.h"
#include "qivcore/Desktop.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/WindowSystem.h"
#include "qivfile/FileSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"
#include "qivgame/GameLight.h"
#include "qivgame/Interface.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TextManager.h"
#include "qivvideo/VideoPlayer.h"

using namespace qivcore;

// Request taken up at the end of a frame by ApplyPendingDisplayChange: 0 none, 1 a new mode, 2 a
// new 2D size alone, 3 back to the previous mode. While it is not 0, Run skips drawing and
// CorrectDisplaySettings returns at once, so two mode changes do not run into each other.
int gPendingDisplayChange = 0;
// Outcome of the last request: 1 when a change of kind 1 failed and the loop goes on, 2 when kind
// 3 went through. A successful kind 1 or 2 leaves it untouched.
int gDisplayChangeResult = 0;
// Set before Run sends its own WM_CLOSE, so that WndProc does not ask the game a second time and
// lets the message reach the default handling.
int gClosing = 0;
// When set, Run sends its frames through ProbedFrame, which passes the update time and the drawing
// time in seconds.
void (*gFrameProbe)(double, double) = nullptr;
// Not 0 while Alt+Enter switches the mode. Window messages raised by that switch can reach
// UnPause, and CorrectDisplaySettings then leaves the display alone.
int gAltEnterDepth = 0;
// Stays null when its model cannot be loaded, since start-up goes on without it; test it before
// use.
qivgame::CStaticObject3D* gWideBack = nullptr;

namespace {


// Takes the pointer by reference, so the global itself becomes null. Deleting null does nothing,
// which lets ReleaseNoWindow and the destructor both pass over the same globals.
template <typename T>
void DeleteAndNull(T*& object) {
  delete object;
  object = nullptr;
}
}  // namespace

// The game is only constructed here; InitGame initialises it once the services are up. mLastActive
// starts equal to the active state, so a first activation message that changes nothing causes no
// UnPause.
CGameApp::CGameApp() {
  QIV_INFO(L"GameApp Constructor");
  gGame = new CGame();
  QIV_INFO(L"New Game Ok.");
  mActive = 1;
  mMinimized = 0;
  mLastActive = 1;
  gFrameLimiter.SetFramesPerSecond(60);
  UpdateWorkArea(false);
  SaveDesktopSize();
}

// Serves both ways out. After ReleaseNoWindow most globals are already null and their steps do
// nothing; when start-up ended early, the objects are released here. The game goes first and the
// core last, because the game works through services that the core owns.
CGameApp::~CGameApp() {
  QIV_INFO(L"App Release Beg.");
  DeleteAndNull(gGame);
  QIV_INFO(L"Game Release OK.");
  SetConfig();
  QIV_INFO(L"SetConfig OK.");
  DeleteAndNull(gLoadProgress);
  QIV_INFO(L"LoadProgress Release OK.");
  DeleteAndNull(gWideBack);
  QIV_INFO(L"WideBack Release OK.");
  if (gRenderSys) {
    gRenderSys->AddLogInfoForBuffers();
    gDisplayModeList.clear();
    QIV_INFO(L"AddLogInfoForBuffers OK.");
  }
  // The camera, light and cursor are the shell's; the services belong to the core.
  DeleteAndNull(gCamera);
  DeleteAndNull(gLight);
  DeleteAndNull(gMouseCursor);
  // These pointers are dropped, not deleted. They are null before the core goes, so code that
  // tests them, such as WndProc, does not call into a service that is being destroyed.
  gWindowSys = nullptr;
  gInputSys = nullptr;
  gRenderSys = nullptr;
  gSoundSys = nullptr;
  gTextManager = nullptr;
  gFileSystem = nullptr;
  gVideoPlayer = nullptr;
  gParticleStateManager = nullptr;
  DeleteAndNull(gGameCore);
  QIV_INFO(L"GameCore Release OK.");
  gFrameLimiter.SetFramesPerSecond(0);
}

// Brings the services up in order of need and returns 0 at the first required one that fails.
// Sound and video are not among those: their results are ignored, so a machine without a sound
// device still starts.
int CGameApp::Init(const std::wstring& settingsFileName) {
  QIV_INFO(L"Init. Beg");
  if (!ConfigApp.InitFileSystem(gFileSystem, nullptr)) {
    QIV_ERROR(L"Init FileSystem from ConfigApp.");
    return 0;
  }
  // Kept in a global because ApplyPendingDisplayChange opens the same file again later.
  gIniFileName = settingsFileName;
  QIV_INFO(L"Read info for ini. Beg");
  ReadVideoSettings();
  QIV_INFO(L"Read info for ini. OK.");
  if (!FindDisplayModes()) {
    QIV_ERROR(L"Find global mode.");
    return 0;
  }
  ChooseWindowedSize();
  FindDesktopMode();
  if (!InitRenderParams(gRenderParams)) {
    QIV_ERROR(L"No init render params.");
    return 0;
  }
  QIV_INFO(L"FindMode. OK.");
  SetConfig();
  if (!InitTextManager()) {
    QIV_ERROR(L"Init TextManager from ConfigApp");
    return 0;
  }
  // The order matters: the renderer and the input both take the window's handle. The short circuit
  // also means that a second start, turned away in InitWindow, creates no render device.
  if (!InitWindow() || !InitRender() || !InitInput()) return 0;
  InitSound();
  InitVideo();
  QIV_INFO(L"Init. OK.");
  if (gLoadProgress && gLoadProgress->Init()) {
    QIV_INFO(L"Init Load Progress. OK.");
    return 1;
  }
  QIV_ERROR(L"Init load progress");
  return 0;
}

// A missing text manager counts as success; InitWindow then uses the default name as its title.
int CGameApp::InitTextManager() {
  if (!gTextManager) return 1;
  gTextManager->Release();
  return ConfigApp.InitTextManager(gTextManager, nullptr) ? 1 : 0;
}

int CGameApp::InitWindow() {
  std::wstring title;
  if (gTextManager) title = gTextManager->GetText(qivgame::GetDefInitKeyText().KeyText, L"window_app_name_XE");
  if (title.empty()) title = gDefaultAppName;

  // One game per save folder: a second start brings the first window to the front and ends.
  const int claim = ClaimSingleInstance(gSavePath, gDefaultAppName);
  // Below 0 the lock could not be made, 0 means another running game holds it, above 0 it is ours.
  // The lock is asked for under gDefaultAppName rather than the title, which depends on the loaded
  // texts.
  if (claim < 0) {
    QIV_ERROR(L"Init window: no single-instance lock in the save folder.");
    return 0;
  }
  if (claim == 0) {
    AskFirstInstanceToFront(gSavePath, gDefaultAppName);
    // Lets this 0 be told apart from a real failure, which is why no error is logged here.
    mHandedToFirstInstance = true;
    return 0;
  }

  gWindowSys->UpdateSizeDesktop(0);
  if (gWindowSys->Init(title, title, 106, gRenderParams.mWidth, gRenderParams.mHeight, gRenderParams.mFullScreen,
                       &WndProc, nullptr) < 0) {
    QIV_ERROR(L"Init window.");
    return 0;
  }
  qivcore::ShowCursor(false);
  QIV_INFO(L"Init window [OK].");
  return 1;
}

// Needs the window from InitWindow, and gLight and gMouseCursor must already exist, since a null
// one ends the start. The 2D size is worked out before the device is created. Of the things loaded
// here, only the wide back model may fail without stopping the game.
int CGameApp::InitRender() {
  gRenderSys->SetSizeGraphicsInfo(gGraphicsWidth, gGraphicsHeight);
  Calculate2DSize(g2DWidth, g2DHeight, gRenderParams);
  Apply2DSize(g2DWidth, g2DHeight);
  if (gRenderSys->Init(gWindowSys->GetHWND(), gRenderParams) < 0) {
    QIV_ERROR(L"Init render.");
    return 0;
  }
  SetConfig();
  gRenderSys->GetVertexBufferManager().SetSaveDirectory(gSavePath);
  gRenderSys->GetTextureManager().SetSaveDirectory(gSavePath);
  gRenderSys->SetZEnable(0);
  if (gRenderSys->GetRenderSetingsManager().LoadSetingsFromXml(L"BaseSetings.xml", 1) < 0) {
    QIV_ERROR(L"Init render setings.");
    return 0;
  }
  qivgame::CalculateInterfaceKoef(gGameCore);
  if (!ConfigApp.InitRenderSystem(gRenderSys, nullptr)) {
    QIV_ERROR(L"Init RenderSystem from ConfigApp");
    return 0;
  }
  gRenderSys->AddInfoBuffer(0, 0x142, 1048576, 1);
  gRenderSys->AddInfoBuffer(0, 0x102, 262160, 1);
  gRenderSys->AddInfoBuffer(0, 0x12, 1048576, 1);
  gRenderSys->AddInfoBuffer(0, 0x100, 640000, 1);

  gWideBack = new qivgame::CStaticObject3D(gGameCore);
  // Success is a result above 0 here, so 0 counts as a failure too, unlike the neighbouring calls
  // that fail below 0.
  if (gWideBack->LoadModel(L"obrezka_screen.qivm", L"", 15, 0) > 0) {
    gWideBack->SetPosition3D({0.0f, 490.0f, 0.0f});
  } else {
    QIV_ERROR(L"Load Wide Back model.");
    DeleteAndNull(gWideBack);
  }

  if (!gLight) {
    QIV_ERROR(L"Init light.");
    return 0;
  }
  gLight->Init(L"Light", 3, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, -1, 0}, 1000.0f, 1.0f, 0.0f, 0.0f, true);
  gRenderSys->SetRenderState(139, 0xFEFEFEFEu);

  if (!gMouseCursor || gMouseCursor->Load(L"Data\\Cursors\\Cursors.xml") < 0) {
    QIV_ERROR(L"Load info for mouse cursor.");
    QIV_ERROR(L"init mouse cursor.");
    return 0;
  }
  // Starts in the middle of the picture: 1024 by 768 gives 512, 384.
  gMouseCursor->SetPositionPixel(gRenderParams.mWidth / 2, gRenderParams.mHeight / 2);
  gMouseCursor->SetVisible(true);
  gMouseCursor->SetWindowsCursor(true);
  if (gInputSys) {
    gInputSys->SetVisibleSystemCursor(1);
    gInputSys->UpdateVisibleSysCursor(1);
  }
  SetupCamera();
  QIV_INFO(L"Init render [OK].");
  return 1;
}

int CGameApp::InitInput() {
  if (gInputSys->Init(gWindowSys->GetHWND()) < 0) {
    QIV_ERROR(L"Init input.");
    return 0;
  }
  gInputSys->Update();
  gInputSys->SetVisibleSystemCursor(1);
  gInputSys->UpdateVisibleSysCursor(1);
  QIV_INFO(L"Init input [OK].");
  return 1;
}

// Returns 1 whatever happens; a device that does not open is logged and the game runs on.
int CGameApp::InitSound() {
  if (!gSoundSys || gSoundSys->Init(4) < 0) QIV_ERROR(L"Init sound.");
  // Heard as nothing at all by a player at the terminal that started the game: said there once, with why.
  if (gSoundSys && gSoundSys->IsNoSound())
    std::fprintf(stderr, "[warning] the sound device did not open (%s): the game plays silent\n",
                 gSoundSys->GetOpenError().c_str());
  // Full volume in the four groups is a starting value; the game sets the volumes from its
  // settings later.
  if (gSoundSys)
    for (int group = 0; group < 4; ++group) gSoundSys->SetGroupVolume(group, 1.0f);
  QIV_INFO(L"Init sound [OK].");
  return 1;
}

int CGameApp::InitVideo() {
  if (gVideoPlayer) {
    (void)gVideoPlayer->Init(gWindowSys ? gWindowSys->GetHWND() : nullptr);
    gVideoPlayer->SetDefaultVolumeIndex(0);
    for (int index : {0, 2, 1, 3}) gVideoPlayer->SetVolume(index, 1.0f);
  }
  QIV_INFO(L"Init video [OK].");
  return 1;
}

// Creates the game again if the constructor's one is gone. The timer is zeroed last, so the time
// spent in Init is not counted as frame time.
int CGameApp::InitGame() {
  if (gInputSys) {
    gInputSys->Update();
    gInputSys->UpdateVisibleSysCursor(0);
  }
  if (!gGame) gGame = new CGame();
  if (!gGame->Init(gGameCore)) {
    QIV_ERROR(L"Init game.");
    return 0;
  }
  QIV_INFO(L"Game init [OK].");
  mTimer.ZeroTimer();
  return 1;
}

// The system keeps a display count, and the cursor shows when it is 0 or more. From -2 the calls
// return -1 and then 0, which ends the loop. At least one call is made, so the count rises even
// when the cursor is already visible.
void CGameApp::ShowSystemCursor() {
  while (qivcore::ShowCursor(true) < 0) {
  }
}

// Returns false only when the game did not start; quitting, the window's destruction and a fatal
// display change all return true. Each pass handles window messages first, then input, video,
// update and drawing, and last a pending display change.
bool CGameApp::Run() {
  if (!gGame || !gGame->Start()) {
    // WndProc sets mCloseRequested when the window is closed during loading. That is the player's
    // choice, so it is logged as information and not as an error.
    if (gLoadProgress && gLoadProgress->mCloseRequested) QIV_INFO(L"Start game: the window was closed while loading.");
    else QIV_ERROR(L"Start game.");
    return false;
  }
  QIV_INFO(L"Start game [OK].");
  // From here WM_CLOSE goes to the game instead of the loading screen, and Activate begins to
  // clear the input state.
  gStartingUp = 0;
  // The one line of a start that succeeded, for a player at the terminal: only the game knows where its log
  // went (the save folder may be a fallback in the temporary folder). A failed start says its cause instead.
  const std::string log = qivcore::ToUtf8(qivcore::GetLogPath());
  std::fprintf(stderr, "[info] %s started; its log: %s\n", qivcore::ToUtf8(gDefaultAppName).c_str(),
               log.empty() ? "none could be written" : log.c_str());

  bool exitLoop = false;
  while (!exitLoop) {
    // The window's destruction releases every service; the loop ends with it.
    if (!gWindowSys || gWindowSys->PeekMessageWindow() == 3) {
      mTimer.ZeroTimer();
      return true;
    }
    // An inactive game neither updates nor draws here; the short sleep keeps the idle loop from
    // taking a whole processor core. Zeroing the timer keeps the time away out of the next dt.
    if (!IsActive()) {
      mTimer.ZeroTimer();
      SleepMs(10);
      // Tested first because ShowSystemCursor raises the count on each call, and this branch runs
      // about every 10 ms.
      if (!qivcore::IsCursorShown()) ShowSystemCursor();
      continue;
    }
    gFrameLimiter.Wait();
    float dt = static_cast<float>(mTimer.GetElapsedTime());
    // Caps a long frame: after a stall of 0.4 s the game advances by 0.05 s. Below 20 frames a
    // second it therefore runs slower than real time.
    if (dt > 0.05f) dt = 0.05f;
    if (gInputSys) gInputSys->Update();
    if (gVideoPlayer) gVideoPlayer->Update(dt);
    if (gWindowSys)
      gWindowSys->CorrectSizeWindow(gRenderParams.mWidth, gRenderParams.mHeight, gRenderParams.mFullScreen);
    if (gFrameProbe) {
      if (!ProbedFrame(dt)) break;
    } else {
      if (!Update(dt)) break;
      // Update may have just asked for a display change; the frame is then not drawn, and the
      // change is applied a few lines below in the same pass.
      if (gPendingDisplayChange == 0 && !RenderFrame(dt)) break;
    }
    if (gInputSys) gInputSys->UpdateVisibleSysCursor(0);
    ApplyPendingDisplayChange(exitLoop);
  }

  // Reached when the game has quit or a display change failed for good. With gClosing set,
  // WM_CLOSE passes to the default handling, and the window's destruction leads through WM_DESTROY
  // to ReleaseNoWindow. Handlers run inside SendMessage, hence the second test of gWindowSys.
  if (!gClosing) {
    gClosing = 1;
    if (gWindowSys) {
      gWindowSys->SendMessage(WM_CLOSE, 0, 0);
      if (gWindowSys) gWindowSys->PeekMessageWindow();
      ShowSystemCursor();
    }
  }
  return true;
}

// Runs between frames, when nothing is being drawn. A failed kind 1 is reported through
// gDisplayChangeResult and the loop goes on, while a failed kind 3 sets exitLoop, as there is no
// earlier mode left to return to. A window that cannot be rebuilt ends the loop for either kind.
void CGameApp::ApplyPendingDisplayChange(bool& exitLoop) {
  const int kind = gPendingDisplayChange;
  if (kind == 0) return;
  if (kind == 2) {
    // Kind 2 touches neither window nor device; it only recomputes the 2D size and the interface
    // factors from gNewRenderParams.
    gPendingDisplayChange = 0;
    Calculate2DSize(g2DWidth, g2DHeight, gNewRenderParams);
    Apply2DSize(g2DWidth, g2DHeight);
    qivgame::CalculateInterfaceKoef(gGameCore);
    return;
  }
  // Kinds 1 and 3: a new mode, or back to the previous one.
  { const CIniFile create(gIniFileName); }
  // Antialiasing, device type and flags come from the running mode, so the request cannot change
  // them.
  gNewRenderParams.mAntialiasing = gRenderParams.mAntialiasing;
  gNewRenderParams.mDeviceType = gRenderParams.mDeviceType;
  gNewRenderParams.mFlags = gRenderParams.mFlags;
  auto fail = [&](const wchar_t* message, bool fatal) {
    QIV_ERROR(L"%s", message);
    if (fatal) exitLoop = true;
    else gDisplayChangeResult = 1;
  };
  // Checked before the 2D size, window or device is touched, so a refused kind 1 leaves the
  // running mode as it was.
  if (!InitRenderParams(gNewRenderParams)) {
    if (kind == 3) {
      fail(L"mRenderSys re ReInit.", true);
      return;
    }
    fail(L"mRenderSys ReInit.", false);
    gPendingDisplayChange = 0;
    return;
  }
  Calculate2DSize(g2DWidth, g2DHeight, gNewRenderParams);
  Apply2DSize(g2DWidth, g2DHeight);
  // Read before the device is rebuilt, because afterwards IsFullScreen tells the new mode.
  const bool wasFullScreen = gRenderSys && gRenderSys->IsFullScreen();
  if (gWindowSys->ReInit(gNewRenderParams.mWidth, gNewRenderParams.mHeight, gNewRenderParams.mFullScreen, 1,
                         nullptr) < 0) {
    fail(L"mWindowSys ReInit.", true);
    return;
  }
  if (gRenderSys->ReInit(gWindowSys->GetHWND(), gNewRenderParams, 1) < 0) {
    if (kind == 3) {
      fail(L"mRenderSys re ReInit.", true);
      return;
    }
    fail(L"mRenderSys ReInit.", false);
  } else {
    qivgame::CalculateInterfaceKoef(gGameCore);
    // Going from full screen to a window, the desktop is measured again and its own mode restored;
    // other changes do not need this.
    if (wasFullScreen && !gRenderSys->IsFullScreen()) {
      gWindowSys->UpdateSizeDesktop(0);
      gRenderSys->UpdateSizeDesktop();
      UpdateWorkArea(false);
      RestoreDesktopMode();
    }
  }
  // Failures of kind 3 have returned above, so 2 means that the previous mode is back.
  if (kind == 3) gDisplayChangeResult = 2;
  gPendingDisplayChange = 0;
}

// Does the same work in the same order as the plain path in Run, and the two must stay alike. When
// a pending change skips drawing, the second time is close to 0. A frame that ends the loop is not
// reported.
bool CGameApp::ProbedFrame(float dt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  if (!Update(dt)) return false;
  const Clock::time_point updated = Clock::now();
  if (gPendingDisplayChange == 0 && !RenderFrame(dt)) return false;
  const Clock::time_point rendered = Clock::now();
  gFrameProbe(std::chrono::duration<double>(updated - begin).count(),
              std::chrono::duration<double>(rendered - updated).count());
  return true;
}

// Without a renderer, or while the device is marked lost, the game stands still and 1 keeps the
// loop alive. Pause sets that mark in full screen and UnPause clears it.
int CGameApp::Update(float dt) {
  if (!gRenderSys || gRenderSys->IsDeviceLost()) return 1;
  // The game's update ends the loop only once the game has quit: what the player asked for, no error.
  if (!gGame->Update(dt)) {
    QIV_INFO(L"Update game: the game has quit.");
    return 0;
  }
  return 1;
}

// Returning 0 ends the main loop, while 1 also covers a frame that was skipped. A failed Clear or
// Begin only costs that frame.
int CGameApp::RenderFrame(float dt) {
  (void)dt;
  if (!gRenderSys) return 1;
  const HRESULT state = gRenderSys->TestCooperativeLevel();
  if (Succeeded(state)) {
    if (Failed(gRenderSys->Clear()) || Failed(gRenderSys->Begin())) return 1;
    if (!gGame || !gGame->Render()) {
      QIV_ERROR(L"Render game.");
      // Begin has succeeded, so End must follow on this way out as well.
      gRenderSys->End();
      return 0;
    }
    gRenderSys->SetZEnable(0);
    gRenderSys->End();
    return 1;
  }
  if (state == D3DERR_DEVICENOTRESET) {
    const SDesktopInfo screen = MeasureDesktop();
    QIV_INFO(L"RenderFrame. w = %i h = %i wb = %i hb = %i", screen.width, screen.height, gDesktopWidth,
             gDesktopHeight);
    // Looks for a turned screen: with 1920 by 1080 saved and 1080 by 1920 measured, screenPortrait
    // meets a saved width above the height and changed is true. A square screen counts as neither.
    const bool screenLandscape = screen.width > screen.height;
    const bool screenPortrait = screen.width < screen.height;
    const bool changed = (screenLandscape && gDesktopHeight > gDesktopWidth) ||
                         (screenPortrait && gDesktopWidth > gDesktopHeight);
    if (!gRenderParams.mFullScreen) return 1;
    if (!changed) return 0;
    UpdateWorkArea(true);
    gWindowSys->UpdateSizeDesktop(1);
    gRenderSys->UpdateSizeDesktop();
    return CorrectDisplaySettings();
  }
  // Other states, such as a device that is lost and cannot be reset yet, skip the drawing and try
  // again next frame.
  return 1;
}

// Releases the game's content but keeps the object; gGame stays set until ReleaseNoWindow or the
// destructor deletes it.
void CGameApp::ReleaseGame() {
  if (!gGame) return;
  QIV_INFO(L"Game Release Beg.");
  if (!gGame->Release()) QIV_ERROR(L"Delete game.");
  QIV_INFO(L"Game Release OK.");
}

// ---- window messages ------------------------------------------------------------------------------------

void CGameApp::Activate() {
  // Two conditions set by different messages: a minimised window counts as inactive even if the
  // application is active.
  const int active = mActive && !mMinimized;
  // Done even when the state does not change, so a key held while the focus moved does not stay
  // pressed.
  if (gInputSys && !gStartingUp) gInputSys->ClearAllState();
  // Minimising can bring both WM_ACTIVATEAPP and WM_SIZE, and a plain resize also comes here.
  // Acting on a change alone keeps Pause and UnPause to one call each.
  if (active == mLastActive) return;
  mLastActive = active;
  QIV_INFO(L"Activate. Active = %i", mActive);
  if (active) {
    UnPause();
  } else {
    Pause();
    ShowSystemCursor();
  }
}

void CGameApp::Pause() {
  if (gInputSys) gInputSys->ClearAllState();
  if (gSoundSys) gSoundSys->PauseAll();
  if (gVideoPlayer) gVideoPlayer->Frozen();
  if (gGame) gGame->Pause();
  if (gRenderSys && gRenderSys->IsFullScreen()) gRenderSys->SetDeviceLost(true);
}

// The device mark is cleared and the display corrected before the game resumes, because the
// desktop may have changed while it was inactive. Input is cleared last but one, so nothing
// pressed meanwhile reaches the game.
void CGameApp::UnPause() {
  QIV_INFO(L"Beg UnPause");
  if (gSoundSys) gSoundSys->ResumeAll();
  if (gVideoPlayer) gVideoPlayer->UnFrozen();
  QIV_INFO(L"UnPause. Frozen");
  if (gRenderSys) gRenderSys->SetDeviceLost(false);
  (void)CorrectDisplaySettings();
  if (gInputSys) {
    gInputSys->ClearAllState();
    gInputSys->Update();
    gInputSys->UpdateVisibleSysCursor(0);
  }
  if (gGame) gGame->UnPause();
}

// Fits the display to the current desktop. When the mode still suits, only the 2D size, interface
// factors, camera and game layout are refreshed; otherwise ApplyRenderParams rebuilds window and
// device. Returns 0 only when that rebuild fails.
int CGameApp::CorrectDisplaySettings() {
  QIV_INFO(L"Begin Correct Display setings");
  if (gPendingDisplayChange || gAltEnterDepth) return 1;
  QIV_INFO(L"Begin correct. w = %i h = %i", gDesktopWidth, gDesktopHeight);
  bool fullChange = false;
  if (gRenderSys) {
    ChooseWindowedSize();
    if (gRenderParams.mFullScreen) {
      // In full screen only the orientation counts: a 1080 by 1920 desktop with a 1920 by 1080
      // mode needs a full change. A square desktop is treated as not wide.
      const bool desktopWide = gDesktopWidth > gDesktopHeight;
      fullChange = (desktopWide && gRenderParams.mHeight > gRenderParams.mWidth) ||
                   (!desktopWide && gRenderParams.mWidth > gRenderParams.mHeight);
    } else {
      // In a window the running size must equal gWindowMode exactly; a width of 0 there also
      // forces the full change.
      fullChange = gWindowMode.mWidth == 0 || gWindowMode.mWidth != gRenderParams.mWidth ||
                   gWindowMode.mHeight != gRenderParams.mHeight;
    }
  }
  if (!fullChange) {
    Calculate2DSize(g2DWidth, g2DHeight, gRenderParams);
    Apply2DSize(g2DWidth, g2DHeight);
    qivgame::CalculateInterfaceKoef(gGameCore);
    SetConfig();
    SetupCamera();
    if (gGame) gGame->ReInit();
    QIV_INFO(L"End Correct Display setings");
    return 1;
  }
  QIV_INFO(L"Correct Display setings all");
  if (!ApplyRenderParams(L"Correct Display")) return 0;
  SetConfig();
  QIV_INFO(L"End Correct Display setings");
  return 1;
}

// Applies gRenderParams to everything that depends on it, the window before the device that draws
// into it. A failure returns false with the earlier steps already applied. The caller's name is
// only a prefix for the log.
bool CGameApp::ApplyRenderParams(const std::wstring& caller) {
  auto fail = [&caller](const wchar_t* what) {
    QIV_ERROR(L"%s %s", caller, std::wstring(what));
    return false;
  };
  if (!InitRenderParams(gRenderParams)) return fail(L"InitRenderParams.");
  Calculate2DSize(g2DWidth, g2DHeight, gRenderParams);
  Apply2DSize(g2DWidth, g2DHeight);
  if (gWindowSys->ReInit(gRenderParams.mWidth, gRenderParams.mHeight, gRenderParams.mFullScreen, 0, nullptr) < 0)
    return fail(L"mWindowSys ReInit.");
  if (gRenderSys->ReInit(gWindowSys->GetHWND(), gRenderParams, 1) < 0) return fail(L"mRenderSys ReInit.");
  qivgame::CalculateInterfaceKoef(gGameCore);
  if (gGame) {
    gGame->ReInit();
    SetupCamera();
    // Comes after window and device have accepted the mode, so a mode that failed is not written
    // to the profile.
    StoreDisplayInProfile();
  }
  return true;
}

void CGameApp::ChangeScreenModeForAltEnter() {
  QIV_INFO(L"Begin ChangeScreenModeForAltEnter");
  if (!gRenderSys) {
    QIV_INFO(L"End ChangeScreenModeForAltEnter");
    return;
  }
  // Leaving full screen chooses a windowed size; entering it takes the size kept in the player's
  // profile.
  if (gRenderParams.mFullScreen) {
    ChooseWindowedSize();
    gRenderParams.mFullScreen = 0;
  } else {
    gRenderParams.mFullScreen = 1;
    gRenderParams.mWidth = gUser.mVideoWidth;
    gRenderParams.mHeight = gUser.mVideoHeight;
  }
  if (!ApplyRenderParams(L"ChangeScreenModeForAltEnter")) return;
  SetConfig();
  QIV_INFO(L"End ChangeScreenModeForAltEnter");
}

// Called from WM_DESTROY, and does nothing unless the window system reports its window as deleted.
// The game goes first, while the services it uses still exist; each released global becomes null,
// so the destructor skips it.
void CGameApp::ReleaseNoWindow() {
  QIV_INFO(L"Release No Window Beg.");
  if (!gWindowSys || !gWindowSys->IsDelete()) return;
  if (gGame) {
    if (!gGame->Release()) QIV_ERROR(L"Delete game.");
    DeleteAndNull(gGame);
  }
  QIV_INFO(L"Game Release OK.");
  DeleteAndNull(gCamera);
  DeleteAndNull(gLight);
  DeleteAndNull(gMouseCursor);
  DeleteAndNull(gWideBack);
  SetConfig();
  QIV_INFO(L"SetConfig OK.");
  DeleteAndNull(gLoadProgress);
  QIV_INFO(L"LoadProgress Release OK.");
  if (gInputSys) gInputSys->Release();
  gInputSys = nullptr;
  if (gRenderSys) {
    gRenderSys->AddLogInfoForBuffers();
    gDisplayModeList.clear();
  }
  QIV_INFO(L"InputSys Release OK.");
  if (gRenderSys) gRenderSys->Release();
  gRenderSys = nullptr;
  QIV_INFO(L"RenderSys Release OK.");
  if (gSoundSys) gSoundSys->Release();
  gSoundSys = nullptr;
  QIV_INFO(L"SoundSys Release OK.");
  // gWindowSys stays set, unlike the other services: WndProc still returns through it, and Run
  // asks it for the message result that ends the loop.
  gWindowSys->DestroyWnd();
  QIV_INFO(L"WindowSys Release OK.");
  if (gTextManager) gTextManager->Release();
  gTextManager = nullptr;
  QIV_INFO(L"TextManager Release OK.");
  if (gFileSystem) gFileSystem->Release();
  gFileSystem = nullptr;
  QIV_INFO(L"FileSystem Release OK.");
}

// Input sees each message first. A case that breaks goes on to the default handling, while
// returning 0 keeps the message from it.
LRESULT WndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (gInputSys) gInputSys->InputWindowProc(window, message, wParam, lParam);
  if (gWindowSys && window != gWindowSys->GetHWND()) return gWindowSys->DefWindowProc(window, message, wParam, lParam);
  CGameApp* app = gGameApp;
  switch (message) {
    case WM_ACTIVATEAPP:
      if (app) {
        app->mActive = wParam != 0;
        app->Activate();
      }
      break;
    case WM_SIZE:
      if (app) {
        app->mMinimized = wParam == SIZE_MINIMIZED;
        app->Activate();
      }
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      if (app) {
        // The system runs its own message loop while a menu is open or the window is dragged,
        // which holds up Run. The game is paused on entering and resumed on leaving.
        app->mActive = (message == WM_EXITMENULOOP || message == WM_EXITSIZEMOVE) ? 1 : 0;
        app->Activate();
      }
      break;
    case WM_CLOSE:
      // Loading cannot be cut off from here, so the wish is only noted and the window stays until
      // the start gives up.
      if (gStartingUp) {
        if (gLoadProgress) gLoadProgress->mCloseRequested = 1;
        return 0;
      }
      // When OnClose returns true the game leaves through its exit state, and Run closes the
      // window afterwards. Otherwise the default handling closes it now.
      if (!gClosing && app && app->IsActive() && gGame && gGame->OnClose()) return 0;
      break;
    case WM_DESTROY:
      if (app) app->ReleaseNoWindow();
      break;
    case WM_SYSCOMMAND:
      // Alt+Enter arrives as this system command with the Enter key in lParam.
      if (wParam == SC_KEYMENU && lParam == VK_RETURN && app) {
        gAltEnterDepth = 1;
        app->ChangeScreenModeForAltEnter();
        gAltEnterDepth = 0;
        return 0;
      }
      break;
    case WM_NCPAINT:
      // Run does not draw while inactive, so an uncovered window gets its picture from here, with
      // no time passing.
      if (app && !gStartingUp && !app->IsActive() && !gClosing) (void)app->RenderFrame(0.0f);
      break;
    case WM_WININICHANGE:
      if (!app) break;
      // While inactive the new desktop is only measured; UnPause corrects the display on return.
      // An active windowed game is corrected at once, but only if the screen was turned.
      if (!app->IsActive()) {
        if (gWindowSys) gWindowSys->UpdateSizeDesktop(0);
        if (gRenderSys) gRenderSys->UpdateSizeDesktop();
        UpdateWorkArea(false);
        SaveDesktopSize();
      } else if (!gRenderParams.mFullScreen && gWindowSys) {
        const SDesktopInfo screen = MeasureDesktop();
        const bool rotated = (screen.width > screen.height && gDesktopHeight > gDesktopWidth) ||
                             (screen.width < screen.height && gDesktopWidth > gDesktopHeight);
        if (rotated) {
          gWindowSys->UpdateSizeDesktop(1);
          if (gRenderSys) gRenderSys->UpdateSizeDesktop();
          UpdateWorkArea(true);
          SaveDesktopSize();
          (void)app->CorrectDisplaySettings();
        }
      }
      break;
    default:
      break;
  }
  return gWindowSys ? gWindowSys->DefWindowProc(window, message, wParam, lParam) : 0;
}
