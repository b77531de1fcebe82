// The game core: the services are created in the order they depend on one another (files first, then the
// window, input and render systems, then sound, texts and video) and deleted in the reverse order.
#include "qivgame/GameCore.h"

#include "core/Services.h"
#include "qivcore/Engine.h"
#if QIVGAME_WITH_WINDOW
#include "qivcore/WindowSystem.h"
#endif
#if QIVGAME_WITH_INPUT
#include "qivcore/InputSystem.h"
#endif
#if QIVGAME_WITH_RENDER
#include "qivcore/RenderSystem.h"
#endif
#if QIVGAME_WITH_FILESYSTEM
#include "qivfile/FileSystem.h"
#endif
#if QIVGAME_WITH_TEXT
#include "qivgame/TextManager.h"
#endif
#include "qivgame/FontInfo.h"
#if QIVGAME_WITH_SOUND
#include "qivgame/SoundSystem.h"
#endif
#if QIVGAME_WITH_VIDEO
#include "qivvideo/VideoPlayer.h"
#endif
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

#if QIVGAME_WITH_INPUT
// The platform's input system as the cursor and the GUI read it.
class CPlatformInput final : public IInputState {
public:
  explicit CPlatformInput(const CGameCore& core) : mCore(core) {}
  bool IsButton(int button, int state) const override {
    return mCore.GetInput() && mCore.GetInput()->IsButton(button, state);
  }
  bool IsVKey(int key, int state) const override { return mCore.GetInput() && mCore.GetInput()->IsVKey(key, state); }
  // The input reports the window drawable's pixels; the back buffer the game lays out in may have another
  // size (it is scaled to the drawable), so positions are carried over into back-buffer pixels.
  bool GetMousePixel(float& x, float& y) const override {
    if (!mCore.GetInput()) return false;
    x = static_cast<float>(mCore.GetInput()->GetMouseX());
    y = static_cast<float>(mCore.GetInput()->GetMouseY());
#if QIVGAME_WITH_WINDOW && QIVGAME_WITH_RENDER
    const qivcore::CWindowSystem* window = mCore.GetWindowSystem();
    const qivcore::CRenderSystem* render = mCore.GetRender();
    if (window && render && window->GetPixelWidth() > 0 && window->GetPixelHeight() > 0 &&
        render->GetBackBufferWidth() > 0 && render->GetBackBufferHeight() > 0) {
      x = x * static_cast<float>(render->GetBackBufferWidth()) / static_cast<float>(window->GetPixelWidth());
      y = y * static_cast<float>(render->GetBackBufferHeight()) / static_cast<float>(window->GetPixelHeight());
    }
#endif
    return true;
  }
  std::wstring GetTypedText() const override {
    return mCore.GetInput() ? mCore.GetInput()->GetTypedText() : std::wstring();
  }

private:
  const CGameCore& mCore;
};
#endif

}  // namespace

CGameCore::CGameCore()
    : mParticleStates(std::make_unique<CParticleEmiterStateManager>()),
      mScript(std::make_unique<CScriptFunctions>()),
      mPlatformInput(std::make_unique<CNoInput>()) {
  qivcore::InitEngine();
#if QIVGAME_WITH_FILESYSTEM
  mFileSystem = new qivfile::CFileSystem();
  mFileSystem->Install();
#endif
#if QIVGAME_WITH_WINDOW
  mWindowSystem = new qivcore::CWindowSystem();
#endif
#if QIVGAME_WITH_INPUT
  mInput = new qivcore::CInputSystem();
  mPlatformInput = std::make_unique<CPlatformInput>(*this);
#endif
#if QIVGAME_WITH_RENDER
  mRender = new qivcore::CRenderSystem();
#endif
#if QIVGAME_WITH_SOUND
  mSound = new CGameSoundSystem();
#endif
#if QIVGAME_WITH_TEXT
  mTextManager = new CTextManager();
#endif
#if QIVGAME_WITH_VIDEO
  mVideoPlayer = new qivvideo::CVideoPlayer();
#endif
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
  mFonts.clear();
  mScript.reset();
  mParticleStates.reset();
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

qivcore::CFont* CGameCore::GetGuiFont(const std::wstring& name, int height) {
#if QIVGAME_WITH_RENDER
  if (!mRender || !mRender->IsInit()) return nullptr;
  const SInitInfoFont& def = GetDefInitFont();
  const std::wstring resource = name.empty() ? def.Name : name;
  const int size = height > 0 ? height : (def.Height > 0 ? def.Height : 20);
  auto key = std::make_pair(resource, size);
  auto it = mFonts.find(key);
  if (it != mFonts.end()) return it->second.get();
  auto font = std::make_unique<qivcore::CFont>();
  if (qivcore::Failed(mRender->CreateFontW(*font, resource, size, def.Bold, def.Dynamic, def.Resource, def.MaxChar,
                                           0))) {
    QIV_ERROR(L"GUI font %s (%i) cannot be created; texts in it are not drawn.", resource, size);
    font.reset();
  } else {
    font->SetRenderSeting(mRender->GetRenderSetingID(def.RenderName));
    font->SetRenderSetingShadow(mRender->GetRenderSetingID(def.RenderNameShadow));
    font->SetRenderSetingEffect(mRender->GetRenderSetingID(def.RenderNameEffect));
    font->SetScaleX(def.ScaleX);
    font->SetScaleY(def.ScaleY);
    font->SetIntervalX(def.IntervalX);
    font->SetIntervalY(def.IntervalY);
    font->SetScaleRaster(def.ScaleRaster);
  }
  return mFonts.emplace(key, std::move(font)).first->second.get();
#else
  (void)name;
  (void)height;
  return nullptr;
#endif
}

void CGameCore::RefreshDisplayInfo() {
  render::ReadDisplayInfo(*this, mDisplay);
}

}  // namespace qivgame
