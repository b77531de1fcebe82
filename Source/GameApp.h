// The application object: brings the engine up in a fixed order, runs the frame-limited main loop that
// updates and draws one frame per turn, applies display changes between frames, and takes the engine down.
// The window procedure and the reactions to activation, closing and Alt+Enter live here too.
#pragma once
#include <string>

#include "qivcore/Clock.h"
#include "qivcore/WinTypes.h"

namespace qivgame {
class CStaticObject3D;
}

class CGameApp {
public:
  CGameApp();
  ~CGameApp();
  CGameApp(const CGameApp&) = delete;
  CGameApp& operator=(const CGameApp&) = delete;

  // Brings up file system, display mode, texts, window, renderer, input, sound, video and the loading
  // screen. 1 on success, 0 at the first failing step (logged).
  [[nodiscard]] int Init(const std::wstring& settingsFileName);
  [[nodiscard]] int InitGame();
  // Starts the game (its content load) and runs the main loop until the game or the window ends it. False when
  // the game did not start (content failed to load, or the window was closed while it loaded).
  [[nodiscard]] bool Run();
  void ReleaseGame();
  [[nodiscard]] int Update(float dt);
  [[nodiscard]] int RenderFrame(float dt);
  int IsActive() const { return mActive && !mMinimized; }
  // True when Init stopped because another instance runs on this save folder (and was asked to the front):
  // the start was handed over, it did not fail.
  bool HandedToFirstInstance() const { return mHandedToFirstInstance; }

  // Window messages and their reactions.
  void Activate();
  void Pause();
  void UnPause();
  [[nodiscard]] int CorrectDisplaySettings();
  void ChangeScreenModeForAltEnter();
  void ReleaseNoWindow();

  int mActive = 1;
  int mMinimized = 0;
  int mLastActive = 1;

private:
  bool mHandedToFirstInstance = false;

  int InitTextManager();
  int InitWindow();
  int InitRender();
  int InitInput();
  int InitSound();
  int InitVideo();
  void ApplyPendingDisplayChange(bool& exitLoop);
  // gRenderParams completed and applied to the window and the renderer, the game laid out again and the mode
  // stored in the player's profile; false at the first failing step, logged as "<caller> <step>".
  bool ApplyRenderParams(const std::wstring& caller);
  void ShowSystemCursor();
  // One frame's update and drawing, timed for gFrameProbe.
  bool ProbedFrame(float dt);

  qivcore::CTimer mTimer;
};

// The window procedure registered for the program's window.
qivcore::LRESULT WndProc(qivcore::HWND window, uint32_t message, qivcore::WPARAM wParam, qivcore::LPARAM lParam);

// 0 none, 1 apply gNewRenderParams, 2 re-lay-out the 2D space only, 3 go back to the previous parameters.
extern int gPendingDisplayChange;
// 0, 1 the last change of kind 1 failed, 2 a change of kind 3 was carried out.
extern int gDisplayChangeResult;
extern int gClosing;  // the main loop's close request was sent
// Called after every frame of the main loop with the seconds its update and its drawing took; null in the
// game (the game benchmark sets it).
extern void (*gFrameProbe)(double updateSeconds, double renderSeconds);
extern int gAltEnterDepth;
// The wide-screen back drawn over every frame; may be null.
extern qivgame::CStaticObject3D* gWideBack;
