// Storage of the cross-service hooks.
#include "qivcore/Hooks.h"

#include <atomic>

namespace qivcore {

namespace {
// Each hook is an atomic function pointer that another part installs, and a call made before one
// is set, or after it is reset to null, does nothing and returns false.
std::atomic<SceneToScreenFn> gSceneToScreen{nullptr};
std::atomic<ScreenshotFn> gScreenshot{nullptr};
}  // namespace

void SetSceneToScreenHook(SceneToScreenFn fn) { gSceneToScreen = fn; }
bool SceneToScreen(const qivmath::Vec3& p, float& x, float& y) {
  const SceneToScreenFn fn = gSceneToScreen.load();
  return fn && fn(p, x, y);
}
void SetScreenshotHook(ScreenshotFn fn) { gScreenshot = fn; }
bool SaveScreenshot(const std::string& file) {
  const ScreenshotFn fn = gScreenshot.load();
  return fn && fn(file);
}

}  // namespace qivcore
