// The game core: the services are created in the order they depend on one another (files first, then the
// window, input and render systems, then sound, texts and video) and deleted in the reverse order.
#include "qivgame/GameCore.h"

#include "core/Services.h"
#include "objects/ModelFile.h"
#include "qivcore/Log.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ScriptFunctions.h"
#include "view/RenderBridge.h"

namespace qivgame {

namespace {

// The input of a core whose platform input system is not available: no buttons, no keys, no mouse.
class CNoInput final : public IInputState {
public:
  bool IsButton(int, int) const override { return false; }
  bool IsVKey(int, int) const override { return false; }
  bool GetMousePixel(float&, float&) const override { return false; }
  std::wstring GetTypedText() const override { return {}; }
};

}  // namespace

CGameCore::CGameCore()
    : mParticleStates(std::make_unique<CParticleEmiterStateManager>()),
      mScript(std::make_unique<CScriptFunctions>()),
      mModelFiles(std::make_unique<CModelFileCache>()),
      mPlatformInput(std::make_unique<CNoInput>()) {
  mInputState = mPlatformInput.get();
  const char* missing[] = {
#if !QIVGAME_WITH_FILESYSTEM
      "file system",
#endif
#if !QIVGAME_WITH_WINDOW
      "window system",
#endif
#if !QIVGAME_WITH_INPUT
      "input system",
#endif
#if !QIVGAME_WITH_RENDER
      "render system",
#endif
#if !QIVGAME_WITH_SOUND
      "sound system",
#endif
#if !QIVGAME_WITH_TEXT
      "text manager",
#endif
#if !QIVGAME_WITH_VIDEO
      "video player",
#endif
      nullptr};
  for (const char* name : missing) {
    if (name) QIV_WARN(L"Game core: no %s in this build.", qivcore::FromUtf8(name));
  }
  QIV_INFO(L"Game core created.");
}

CGameCore::~CGameCore() {
  // Users of the services go first: scripts and the emitter table, then video, texts and sound, then the
  // render system (which may still hold windows' surfaces), input, the window and last the files.
  mScript.reset();
  mParticleStates.reset();
  mModelFiles.reset();
#if QIVGAME_WITH_VIDEO
  delete mVideoPlayer;
#endif
  mVideoPlayer = nullptr;
#if QIVGAME_WITH_TEXT
  delete mTextManager;
#endif
  mTextManager = nullptr;
#if QIVGAME_WITH_SOUND
  delete mSound;
#endif
  mSound = nullptr;
#if QIVGAME_WITH_RENDER
  delete mRender;
#endif
  mRender = nullptr;
#if QIVGAME_WITH_INPUT
  delete mInput;
#endif
  mInput = nullptr;
#if QIVGAME_WITH_WINDOW
  delete mWindowSystem;
#endif
  mWindowSystem = nullptr;
#if QIVGAME_WITH_FILESYSTEM
  delete mFileSystem;
#endif
  mFileSystem = nullptr;
  QIV_INFO(L"Game core released.");
}

void CGameCore::SetInputState(const IInputState* state) {
  mInputState = state ? state : mPlatformInput.get();
}

void CGameCore::RefreshDisplayInfo() {
  render::ReadDisplayInfo(*this, mDisplay);
}

}  // namespace qivgame
