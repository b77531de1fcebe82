// The real desktop: links go to "xdg-open", the desktop picture to the desktop's settings through
// "gsettings" where the desktop is one that keeps its picture there. Programs are started with argument
// vectors (platform/Spawn.h); a link or path is always one argument of its own.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DesktopShell.h"
#include "platform/Spawn.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace qivcore {

namespace {

constexpr int kSettingsTimeoutMs = 5000;

// A file URI of an absolute path, every byte outside the unreserved set and "/" percent-encoded.
std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// Which desktop runs, from XDG_CURRENT_DESKTOP (a colon-separated list), upper-cased.
bool DesktopIs(const char* name) {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  if (!value) return false;
  std::string list = value;
  for (char& c : list) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    if (list.compare(start, end == std::string::npos ? std::string::npos : end - start, name) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

bool Settings(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"gsettings", "set"};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawn::Run(argv, nullptr, kSettingsTimeoutMs) == 0;
}

class CSdlDesktopShell final : public IDesktopShell {
public:
  bool OpenLink(const std::string& url) override {
    if (!spawn::StartDetached({"xdg-open", url})) {
      QIV_ERROR(L"Open link %s: xdg-open could not be started.", FromUtf8(url));
      return false;
    }
    QIV_INFO(L"Open link %s.", FromUtf8(url));
    return true;
  }

  bool SetWallpaper(const std::string& picture) override {
    const std::string uri = FileUri(picture);
    bool ok = false;
    if (DesktopIs("GNOME") || DesktopIs("UNITY") || DesktopIs("BUDGIE") || DesktopIs("PANTHEON")) {
      const std::string schema = "org.gnome.desktop.background";
      ok = Settings({schema, "picture-options", "stretched"}) && Settings({schema, "picture-uri", uri});
      if (ok) Settings({schema, "picture-uri-dark", uri});  // newer desktops keep a second picture for dark mode
    } else if (DesktopIs("X-CINNAMON") || DesktopIs("CINNAMON")) {
      const std::string schema = "org.cinnamon.desktop.background";
      ok = Settings({schema, "picture-options", "stretched"}) && Settings({schema, "picture-uri", uri});
    } else if (DesktopIs("MATE")) {
      const std::string schema = "org.mate.background";
      ok = Settings({schema, "picture-options", "stretched"}) && Settings({schema, "picture-filename", picture});
    } else {
      QIV_WARN(L"Set desktop wallpaper %s: this desktop offers no command for it.", FromUtf8(picture));
      return false;
    }
    if (!ok) QIV_ERROR(L"Set desktop wallpaper %s: the desktop settings refused it.", FromUtf8(picture));
    else QIV_INFO(L"Set desktop wallpaper %s.", FromUtf8(picture));
    return ok;
  }
};

}  // namespace

IDesktopShell& GetSdlDesktopShell() {
  static CSdlDesktopShell shell;
  return shell;
}

}  // namespace qivcore
