// The headless desktop: links and desktop pictures leave the process never; the frame trace records them
// ("link", "wallpaper") so that tests see what the player asked for.
#include "platform/DesktopShell.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"

namespace qivcore {

namespace {

class CHeadlessDesktopShell final : public IDesktopShell {
public:
  bool OpenLink(const std::string& url) override {
    TraceEvent("link", FromUtf8(url));
    QIV_INFO(L"Open link %s (headless: recorded only).", FromUtf8(url));
    return true;
  }
  bool SetWallpaper(const std::string& picture) override {
    TraceEvent("wallpaper", FromUtf8(picture));
    QIV_INFO(L"Set desktop wallpaper %s (headless: recorded only).", FromUtf8(picture));
    return true;
  }
};

}  // namespace

IDesktopShell& GetHeadlessDesktopShell() {
  static CHeadlessDesktopShell shell;
  return shell;
}

}  // namespace qivcore
