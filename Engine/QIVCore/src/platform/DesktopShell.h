// The device side of the desktop services (qivcore/DesktopServices.h): what is handed to the desktop once the
// front end has checked it. One implementation per device: devices/sdlgl/DesktopShellSdl.cpp starts the
// desktop's programs, devices/headless/DesktopShellHeadless.cpp records into the frame trace.
#pragma once
#include <string>

namespace qivcore {

class IDesktopShell {
public:
  virtual ~IDesktopShell() = default;
  // Opens a link that IsWebLink accepted. False when the browser could not be started (logged).
  virtual bool OpenLink(const std::string& url) = 0;
  // Sets the picture at an absolute path of an existing file as the desktop picture, stretched. False when
  // the desktop offers no way to do so or the setting failed (logged).
  virtual bool SetWallpaper(const std::string& picture) = 0;
};

IDesktopShell& GetSdlDesktopShell();
IDesktopShell& GetHeadlessDesktopShell();

}  // namespace qivcore
