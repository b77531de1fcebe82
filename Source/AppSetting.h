// Display settings: the Video section of game.ini, the adapter's mode list, the desktop and its work area,
// the window size used in windowed mode, the render parameter blocks, the 2D interface space and the camera.
#pragma once
#include <vector>

#include "qivcore/RenderSystem.h"

using SRenderParams = qivcore::SDevInitParams;

struct SDisplayMode {
  int mWidth = 0;
  int mHeight = 0;
  int mRefreshRate = 0;
  int mFormat = 0;
};

inline constexpr int kBackBufferFormat = 22;  // X8R8G8B8
inline constexpr float gGraphicsWidth = 1280.0f;
inline constexpr float gGraphicsHeight = 960.0f;

extern SRenderParams gRenderParams;       // in force
extern SRenderParams gNewRenderParams;    // to apply at the next display change
extern SRenderParams gSavedRenderParams;  // in force before a change the player may still refuse
// True while a new display mode is on trial (the question whether to keep it waits): game.ini keeps the
// confirmed mode, gSavedRenderParams, until the player keeps the new one.
extern bool gDisplayModeOnTrial;
extern qivcore::SModeList gDisplayModeList;
extern SDisplayMode gDesktopMode;
extern SDisplayMode gWindowMode;
extern int gDesktopWidth, gDesktopHeight;
extern int gSavedDesktopWidth, gSavedDesktopHeight;
struct SWorkArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};
extern SWorkArea gWorkArea;
extern float gDpiScaleX, gDpiScaleY;
extern float g2DWidth, g2DHeight;

void ResetDisplayGlobals();

// Clears gRenderParams and fills it from the Video section.
void ReadVideoSettings();
// Writes the six Video keys from gRenderParams.
void SetConfig();
// Fills gDisplayModeList from the render system; false when it finds none.
bool FindDisplayModes();
int FindDisplayModeIndex(int width, int height);
void FindDesktopMode();
void ChooseWindowedSize();
bool IsWindowTooLarge(int width, int height);
// Completes a parameter block; false when no usable mode exists.
bool InitRenderParams(SRenderParams& params);
// Measures the desktop, the DPI scale and the work area; `swapped` after a rotation.
void UpdateWorkArea(bool swapped);
void SaveDesktopSize();
void RestoreDesktopMode();
void Calculate2DSize(float& outWidth, float& outHeight, const SRenderParams& params);
// Hands the 2D size to the render system (Set2DSizeInfo, then Set2DOrthoInfo).
void Apply2DSize(float width, float height);
void SetupCamera();

struct SUserInfo;
// The display in force into a profile: the full-screen flag, the size only when full screen, the wide flag.
void CopyDisplayToProfile(SUserInfo& user);
// The same, then the profile is stored in the player list.
void StoreDisplayInProfile();

