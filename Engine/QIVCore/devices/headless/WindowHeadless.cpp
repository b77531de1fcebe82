// Headless window and desktop: a virtual desktop from the settings (QIV_DESKTOP, QIV_TASKBAR, QIV_DPI) and a
// virtual window that only remembers its size and mode. No events come from here; the scripted player is
// the only input of a headless run.
#include <algorithm>

#include "platform/WindowDevice.h"
#include "qivcore/Log.h"
#include "qivcore/Settings.h"

namespace qivcore {

namespace {

class CHeadlessWindow final : public IWindowDevice {
public:
  bool Create(const std::wstring& caption, int width, int height, bool& fullScreen) override {
    mWidth = width;
    mHeight = height;
    mFullScreen = fullScreen;
    return true;
  }
  bool Resize(int width, int height, bool& fullScreen) override { return Create(L"", width, height, fullScreen); }
  void Destroy() override {}
  void Poll(std::vector<SDeviceEvent>&) override {}
  void PixelSize(int& width, int& height) const override {
    width = mWidth;
    height = mHeight;
  }
  void Raise() override {}
  void* NativeWindow() const override { return nullptr; }

private:
  int mWidth = 0, mHeight = 0;
  bool mFullScreen = false;
};

class CHeadlessDesktop final : public IDesktopDevice {
public:
  SDesktopInfo Measure() override {
    const SEngineSettings& s = GetEngineSettings();
    SDesktopInfo info;
    info.width = s.mDesktopWidth;
    info.height = s.mDesktopHeight;
    info.dpiX = info.dpiY = s.mDpi;
    const int p = std::min(s.mTaskbarPixels,
                           (s.mTaskbarEdge == ETaskbarEdge::Left || s.mTaskbarEdge == ETaskbarEdge::Right)
                               ? info.width / 2
                               : info.height / 2);
    if (p > 0) {
      switch (s.mTaskbarEdge) {
        case ETaskbarEdge::Bottom: info.taskbar = {0, info.height - p, info.width, info.height}; break;
        case ETaskbarEdge::Top: info.taskbar = {0, 0, info.width, p}; break;
        case ETaskbarEdge::Left: info.taskbar = {0, 0, p, info.height}; break;
        case ETaskbarEdge::Right: info.taskbar = {info.width - p, 0, info.width, info.height}; break;
      }
    }
    return info;
  }

  // The desktop's own size and the common sizes that fit inside it, all at 60 Hz.
  std::vector<SDisplayMode> Modes() override {
    static constexpr int kLadder[][2] = {
        {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
        {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
        {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}};
    const SDesktopInfo desktop = Measure();
    std::vector<SDisplayMode> modes;
    bool haveDesktop = false;
    for (const auto& m : kLadder) {
      if (m[0] > desktop.width || m[1] > desktop.height) continue;
      modes.push_back({m[0], m[1], {60}});
      haveDesktop = haveDesktop || (m[0] == desktop.width && m[1] == desktop.height);
    }
    if (!haveDesktop) modes.push_back({desktop.width, desktop.height, {60}});
    return modes;
  }

  void ShowSystemCursor(bool) override {}  // there is no pointer to show
};

}  // namespace

std::unique_ptr<IWindowDevice> CreateHeadlessWindowDevice() { return std::make_unique<CHeadlessWindow>(); }

IDesktopDevice& GetHeadlessDesktopDevice() {
  static CHeadlessDesktop desktop;
  return desktop;
}

}  // namespace qivcore
