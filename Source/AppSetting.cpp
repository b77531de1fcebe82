// Display settings and the Video section of game.ini.
#include "AppSetting.h"

#include <algorithm>
#include <cstring>

#include "IniFile.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivcore/Desktop.h"
#include "qivcore/WindowSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"

// Works out the display mode, window size and 2D coordinate size the game runs with, from the
// measured desktop, the render system's mode list and the ini file. The globals here are the
// shared state, and the functions build on one another through them. UpdateWorkArea measures the
// desktop, FindDisplayModes fills the list that FindDesktopMode searches, and ChooseWindowedSize
// needs the work area. InitRenderParams then turns the wishes from ReadVideoSettings into a usable
// mode, and Calculate2DSize derives the 2D size from it.
SRenderParams gRenderParams;
SRenderParams gNewRenderParams;
SRenderParams gSavedRenderParams;
bool gDisplayModeOnTrial = false;
qivcore::SModeList gDisplayModeList;
SDisplayMode gDesktopMode;
SDisplayMode gWindowMode;
int gDesktopWidth = 0, gDesktopHeight = 0;
int gSavedDesktopWidth = 0, gSavedDesktopHeight = 0;
SWorkArea gWorkArea;
float gDpiScaleX = 1.0f, gDpiScaleY = 1.0f;
float g2DWidth = 0.0f, g2DHeight = 0.0f;

namespace {
const wchar_t* const kVideo = L"Video";
constexpr int kMaxAntialiasing = 16;  // samples

int RoundInt(float x) { return static_cast<int>(RoundFloat(x)); }
}  // namespace

// Must name each display global above; one added there and left out here would keep its old value
// through a reset.
void ResetDisplayGlobals() {
  gRenderParams = SRenderParams{};
  gNewRenderParams = SRenderParams{};
  gSavedRenderParams = SRenderParams{};
  gDisplayModeOnTrial = false;
  gDisplayModeList.clear();
  gDesktopMode = SDisplayMode{};
  gWindowMode = SDisplayMode{};
  gDesktopWidth = gDesktopHeight = 0;
  gSavedDesktopWidth = gSavedDesktopHeight = 0;
  gWorkArea = SWorkArea{};
  gDpiScaleX = gDpiScaleY = 1.0f;
  g2DWidth = g2DHeight = 0.0f;
}

// The desktop size is the default for Width and Height, so UpdateWorkArea has to run first.
// RefreshRate is saved by SetConfig but not read back: InitRenderParams picks the rate anew.
void ReadVideoSettings() {
  const CIniFile ini(gIniFileName);
  gRenderParams = SRenderParams{};
  gRenderParams.mAntialiasing = ini.ReadInt(kVideo, L"Antialising", 0, 0, kMaxAntialiasing);
  gRenderParams.mFullScreen = ini.ReadInt(kVideo, L"FullScreen", 1, 0, 1);
  gRenderParams.mWidth = ini.ReadInt(kVideo, L"Width", gDesktopWidth);
  gRenderParams.mHeight = ini.ReadInt(kVideo, L"Height", gDesktopHeight);
  gRenderParams.mWide = ini.ReadInt(kVideo, L"Wide", 0, 0, 1);
  gRenderParams.mDeviceType = 1;
  gRenderParams.mFormat = kBackBufferFormat;
  gRenderParams.mFlags = 0;
}

// The key names must match those of ReadVideoSettings, "Antialising" included. The result of the
// write is dropped, so the caller does not learn of a failure.
void SetConfig() {
  // A mode on trial is never written: a quit while its question waits starts the next run in the mode kept.
  const SRenderParams& p = gDisplayModeOnTrial ? gSavedRenderParams : gRenderParams;
  // One write of the file for the six keys.
  const CIniFile ini(gIniFileName);
  (void)ini.WriteValues(kVideo, {{L"Antialising", p.mAntialiasing},
                               {L"FullScreen", p.mFullScreen},
                               {L"Width", p.mWidth},
                               {L"Height", p.mHeight},
                               {L"RefreshRate", p.mRefreshRate},
                               {L"Wide", p.mWide}});
}

// The list is emptied first, so after a false return FindDisplayModeIndex finds nothing.
// FullScreen is read from the ini file and not from gRenderParams, which makes this independent of
// ReadVideoSettings.
bool FindDisplayModes() {
  gDisplayModeList.clear();
  if (!gRenderSys) return false;
  const CIniFile ini(gIniFileName);
  qivcore::SFindModeParams find;
  find.PushFormat(kBackBufferFormat);
  find.mAdapter = 1;
  find.mDeviceType = 1;
  find.mDisplayFormat = kBackBufferFormat;
  find.mBitsPerPixel = 32;
  find.mMinWidth = 800;
  find.mMinHeight = 600;
  find.mMinRefreshRate = 0;
  find.mFullScreen = ini.ReadInt(kVideo, L"FullScreen", 1);
  const qivcore::SModeList* modes = gRenderSys->FindMode(find);
  if (!modes || modes->empty()) return false;
  gDisplayModeList = *modes;
  return true;
}

int FindDisplayModeIndex(int width, int height) {
  for (size_t i = 0; i < gDisplayModeList.size(); ++i)
    if (gDisplayModeList[i].mWidth == width && gDisplayModeList[i].mHeight == height) return static_cast<int>(i);
  return -1;
}

// Needs the mode list and the desktop size. There is no early exit, so the last matching mode
// wins, with the last of its refresh rates. Without a match gDesktopMode keeps its value.
void FindDesktopMode() {
  bool found = false;
  for (const auto& mode : gDisplayModeList) {
    if (mode.mRefreshRates.empty() || mode.mWidth != gDesktopWidth || mode.mHeight != gDesktopHeight) continue;
    gDesktopMode = SDisplayMode{mode.mWidth, mode.mHeight, mode.mRefreshRates.back(), kBackBufferFormat};
    found = true;
  }
  if (!found) QIV_ERROR(L"No find node desktop.");
}

// Adds the frame on both sides, and the caption to the height, all scaled by the DPI. A window
// that fits exactly is accepted.
bool IsWindowTooLarge(int w, int h) {
  const float frameX = 2.0f * (qivcore::kFrameEdge + qivcore::kFrameBorder) * gDpiScaleX;
  const float frameY = (2.0f * (qivcore::kFrameEdge + qivcore::kFrameBorder) + qivcore::kCaptionHeight) * gDpiScaleY;
  const int workW = gWorkArea.right - gWorkArea.left;
  const int workH = gWorkArea.bottom - gWorkArea.top;
  // The longer side is measured against the work area's width whichever argument holds it, so
  // 1280x960 and 960x1280 get the same answer.
  if (w > h) return w + frameX > workW || h + frameY > workH;
  return h + frameX > workW || w + frameY > workH;
}

// Tries sizes from large to small and keeps the first that fits. On a 1366x768 desktop each
// 768-high try is too tall once framed, so the choice falls to 600 * 1.779, that is 1067x600.
void ChooseWindowedSize() {
  // A size of 0x0 stands for "no window fits" and makes InitRenderParams switch to full screen.
  gWindowMode = SDisplayMode{0, 0, 60, kBackBufferFormat};
  const int big = std::max(gDesktopWidth, gDesktopHeight);
  const int small = std::max(1, std::min(gDesktopWidth, gDesktopHeight));
  const float a = static_cast<float>(big) / static_cast<float>(small);
  auto take = [](int w, int h) {
    if (IsWindowTooLarge(w, h)) return false;
    gWindowMode.mWidth = w;
    gWindowMode.mHeight = h;
    return true;
  };

  if (take(1280, 960)) return;
  // Next comes 80 percent of the desktop, cut to 1280x960 in the desktop's proportions. For
  // 1920x1080 that gives 1536x864, then 1280x720; 720 is below 768, so the step below raises it to
  // 1280x768.
  int w = RoundInt(gDesktopWidth * 0.8f);
  int h = RoundInt(gDesktopHeight * 0.8f);
  if (w > 1280) {
    w = 1280;
    h = RoundInt(1280 / a);
  }
  if (h > 960) {
    h = 960;
    w = RoundInt(960 * a);
  }
  if (w < 1024) {
    w = 1024;
  } else if (w <= 1280 && h >= 768 && h <= 960 && take(w, h)) {
    return;
  }
  // The cut to 960 high may have set w to more than 1280 on a wide desktop, so both sides are
  // limited again, now without regard to proportions.
  w = std::min(w, 1280);
  h = std::min(std::max(h, 768), 960);
  if (take(w, h)) return;
  if (take(std::min(std::max(RoundInt(768 * a), 1024), 1280), 768)) return;
  if (take(1024, std::min(std::max(RoundInt(1024 / a), 768), 960))) return;
  if (take(1024, 768)) return;
  if (take(std::min(std::max(RoundInt(600 * a), 800), 1280), 600)) return;
  if (take(800, std::min(std::max(RoundInt(800 / a), 600), 960))) return;
  take(800, 600);
}

// In a window the stored width and height are ignored in favour of gWindowMode. Full screen takes
// the listed mode of the wanted size, or else that of the desktop. Returns false only when neither
// is in the list; p may already have been turned to full screen by then.
bool InitRenderParams(SRenderParams& p) {
  if (!p.mFullScreen) {
    if (gWindowMode.mWidth > 0 && gWindowMode.mHeight > 0) {
      p.mWidth = gWindowMode.mWidth;
      p.mHeight = gWindowMode.mHeight;
      p.mFormat = kBackBufferFormat;
      // Takes the desktop's refresh rate, so FindDesktopMode should have run before.
      p.mRefreshRate = gDesktopMode.mRefreshRate;
      return true;
    }
    p.mFullScreen = 1;
    p.mWidth = gDesktopWidth;
    p.mHeight = gDesktopHeight;
  }
  int i = FindDisplayModeIndex(p.mWidth, p.mHeight);
  if (i < 0) i = FindDisplayModeIndex(gDesktopWidth, gDesktopHeight);
  if (i < 0) {
    QIV_ERROR(L"Init Render Params. No find video mode.");
    return false;
  }
  const auto& mode = gDisplayModeList[static_cast<size_t>(i)];
  p.mWidth = mode.mWidth;
  p.mHeight = mode.mHeight;
  p.mRefreshRate = mode.mRefreshRates.empty() ? 60 : mode.mRefreshRates.back();
  return true;
}

// With swapped set, the known desktop sides are exchanged and the measured size is not used; the
// DPI and the taskbar are still taken from the new measurement.
void UpdateWorkArea(bool swapped) {
  if (!gWindowSys) return;
  if (swapped) std::swap(gDesktopWidth, gDesktopHeight);
  const qivcore::SDesktopInfo desktop = qivcore::MeasureDesktop();
  if (!swapped) {
    gDesktopWidth = desktop.width;
    gDesktopHeight = desktop.height;
  }
  // 96 DPI is a scale of 1, so 120 DPI gives 1.25. A DPI of zero or less counts as 1.
  gDpiScaleX = desktop.dpiX > 0 ? desktop.dpiX / 96.0f : 1.0f;
  gDpiScaleY = desktop.dpiY > 0 ? desktop.dpiY / 96.0f : 1.0f;
  // After a rotation the taskbar keeps its edge; its rectangle is measured against the new desktop.
  const qivcore::SRectI bar = desktop.taskbar;
  gWorkArea = {0, 0, gDesktopWidth, gDesktopHeight};
  // The taskbar's edge is told from its rectangle, with 10 pixels of tolerance. On 1920x1080 a bar
  // of (0, 1040, 1920, 1080) spans the full width, so the sides stay, and its top of 1040 becomes
  // the bottom of the work area. An all-zero rectangle leaves the whole desktop.
  if (bar.left > 10) gWorkArea.right = bar.left;
  else if (bar.right != 0 && bar.right < gDesktopWidth - 10) gWorkArea.left = bar.right;
  if (bar.top > 10) gWorkArea.bottom = bar.top;
  else if (bar.bottom != 0 && bar.bottom < gDesktopHeight - 10) gWorkArea.top = bar.bottom;
}

// RestoreDesktopMode compares against this size and does nothing until it has been stored.
void SaveDesktopSize() {
  gSavedDesktopWidth = gDesktopWidth;
  gSavedDesktopHeight = gDesktopHeight;
}

void RestoreDesktopMode() {
  if (!gWindowSys || gSavedDesktopWidth <= 0 || gSavedDesktopHeight <= 0) return;
  const qivcore::SDesktopInfo now = qivcore::MeasureDesktop();
  if (now.width == gSavedDesktopWidth && now.height == gSavedDesktopHeight) return;
  int w = gSavedDesktopWidth, h = gSavedDesktopHeight;
  const bool savedLandscape = h < w;
  const bool nowLandscape = now.height < now.width;
  // Puts the saved size in the present orientation for the log: 1920x1080 saved and 1080x1920 now
  // is noted as "was 1080x1920".
  if (savedLandscape != nowLandscape) std::swap(w, h);
  // The display mode is never switched here (full screen covers the desktop at its own resolution), so a
  // desktop that differs now was changed by its user: it is left as it is and only noted.
  QIV_INFO(L"Desktop is %ix%i, was %ix%i at start; left as it is.", now.width, now.height, w, h);
}

// The result is at least 1024x768, with the longer side in outW even on a portrait desktop. A
// window keeps its own proportions R where the limits allow; full screen uses the desktop's
// proportions D, whatever the mode's own are.
void Calculate2DSize(float& outW, float& outH, const SRenderParams& p) {
  if (p.mFullScreen && gRenderSys) gRenderSys->UpdateWideKoef();
  const float dBig = static_cast<float>(std::max(gDesktopWidth, gDesktopHeight));
  const float dSmall = static_cast<float>(std::max(1, std::min(gDesktopWidth, gDesktopHeight)));
  const float D = dBig / dSmall;
  const float big = static_cast<float>(std::max(p.mWidth, p.mHeight));
  const float small = static_cast<float>(std::max(1, std::min(p.mWidth, p.mHeight)));
  const float R = big / small;
  float w = 0, h = 0;
  if (!p.mFullScreen) {
    if (big == 800 && small == 600) {
      w = 1024, h = 768;
    } else if (big < 1024) {
      w = 1024, h = RoundFloat(1024 / R);
      if (h < 768) w = RoundFloat(768 * R), h = 768;
      else h = std::min(h, 960.0f);
    } else if (small >= 768) {
      // A window of at least 1024x768 gets one 2D unit for each pixel.
      w = big, h = small;
    } else {
      // A lower window is scaled up to 768 units: 1067x600 gives 1366x768, and the width is then
      // limited to 1280.
      w = RoundFloat(768 * R), h = 768;
      if (w < 1024) w = 1024, h = RoundFloat(1024 / R);
      else w = std::min(w, 1280.0f);
    }
  } else {
    // For 1920x1080, 1280 / D is 720, which is under 768, so the height becomes 768 and the width
    // 1365.
    if (big > 1280 && small > 960) {
      h = RoundFloat(1280 / D);
      if (h > 960) {
        w = RoundFloat(960 * D), h = 960;
        if (w < 1024) w = 1024, h = RoundFloat(1024 / D);
      } else {
        w = 1280;
        if (h < 768) w = RoundFloat(768 * D), h = 768;
      }
    } else if (big <= 1024 || small <= 768) {
      h = RoundFloat(1024 / D);
      if (h <= 768) w = RoundFloat(768 * D), h = 768;
      else w = 1024;
    } else if (R < D) {
      // A mode narrower in proportion than the desktop keeps its width: 1280x960 on a 1920x1080
      // desktop gives 1280x720, raised to 1365x768.
      w = big, h = RoundFloat(big / D);
      if (h < 768) w = RoundFloat(768 * D), h = 768;
    } else {
      // A mode wider in proportion keeps its height: 1280x800 on a 1280x1024 desktop gives
      // 1000x800, raised to 1024x819.
      w = RoundFloat(small * D), h = small;
      if (w < 1024) w = 1024, h = RoundFloat(1024 / D);
    }
    // Limits one side and leaves the other, so the desktop's proportions are given up here:
    // 1365x768 becomes 1280x768.
    if (p.mWide) {
      if (w > 1280) w = 1280;
      else if (h > 960) h = 960;
    }
  }
  outW = w;
  outH = h;
}

void Apply2DSize(float width, float height) {
  if (!gRenderSys) return;
  gRenderSys->Set2DSizeInfo(width, height);
  gRenderSys->Set2DOrthoInfo();
}

// The camera looks straight down the Y axis with Z up on the screen, so scenes lie in the X-Z
// plane. From a height of 1010 the far distance of 1110 reaches 100 units below the plane y = 0.
void SetupCamera() {
  if (!gCamera || !gRenderSys) return;
  gCamera->SetProjectionType(0);
  gCamera->SetFieldOfView(gRenderSys->GetFovX(), gRenderSys->GetFovY());
  gCamera->SetWideKoef(gRenderSys->GetWideKoefX(), gRenderSys->GetWideKoefY());
  gCamera->SetFarDistance(1110.0f);
  gCamera->SetNearDistance(0.1f);
  gCamera->SetPosition({0.0f, 1010.0f, 0.0f});
  gCamera->SetDirection({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  // Comes after the settings above and before the matrices are handed to the render system, so
  // that these reflect them.
  gCamera->Update(0.0f);
  gRenderSys->SetTransform(qivcore::D3DTS_VIEW, gCamera->GetViewMatrix());
  gRenderSys->SetTransform(qivcore::D3DTS_PROJECTION, gCamera->GetProjectionMatrix(1));
}

void CopyDisplayToProfile(SUserInfo& user) {
  user.mVideoFullScreen = gRenderParams.mFullScreen;
  // The size is copied only in full screen, so a windowed session leaves the profile's last
  // full-screen size in place.
  if (gRenderParams.mFullScreen) {
    user.mVideoWidth = gRenderParams.mWidth;
    user.mVideoHeight = gRenderParams.mHeight;
  }
  user.mVideoWide = gRenderParams.mWide;
}

// gUser is updated even when there is no user list to store it in, and the result of storing is
// dropped.
void StoreDisplayInProfile() {
  CopyDisplayToProfile(gUser);
  if (gUserList) (void)gUserList->Store(gUser);
}
