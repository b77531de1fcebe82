// The small interface each device fills for the window system and the desktop services: make, change and
// drop the one window, report its events, and answer what the desktop looks like. One implementation per
// device: devices/sdlgl/WindowSdl.cpp and devices/headless/WindowHeadless.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Desktop.h"
#include "qivcore/WindowSystem.h"

namespace qivcore {

class IWindowDevice {
public:
  virtual ~IWindowDevice() = default;
  // Creates the window; fullScreen may be cleared when the device had to fall back. False on failure.
  virtual bool Create(const std::wstring& caption, int width, int height, bool& fullScreen) = 0;
  // Changes the client size and mode of the existing window. False on failure (the old state stays).
  virtual bool Resize(int width, int height, bool& fullScreen) = 0;
  virtual void Destroy() = 0;
  // Appends the events since the last call; positions in drawable pixels.
  virtual void Poll(std::vector<SDeviceEvent>& out) = 0;
  // The drawable's size in pixels (0 x 0 without a window).
  virtual void PixelSize(int& width, int& height) const = 0;
  // Restores a minimised window and raises it above the others.
  virtual void Raise() = 0;
  virtual void* NativeWindow() const = 0;
};

// The desktop side of a device; it works before any window exists.
class IDesktopDevice {
public:
  virtual ~IDesktopDevice() = default;
  virtual SDesktopInfo Measure() = 0;
  virtual std::vector<SDisplayMode> Modes() = 0;
  virtual void ShowSystemCursor(bool visible) = 0;
};

std::unique_ptr<IWindowDevice> CreateSdlWindowDevice();
std::unique_ptr<IWindowDevice> CreateHeadlessWindowDevice();
IDesktopDevice& GetSdlDesktopDevice();
IDesktopDevice& GetHeadlessDesktopDevice();

// The device of the configured backend.
IDesktopDevice& GetDesktopDevice();

}  // namespace qivcore
