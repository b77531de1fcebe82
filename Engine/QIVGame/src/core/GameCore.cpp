// The game core: the services are created in the order they depend on one another (files first, then the
// window, input and render systems, then sound, texts and video) and deleted in the reverse order.
#include "qivgame/GameCore.h"

#include "qivcore/Engine.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/WindowSystem.h"
#include "qivfile/FileSystem.h"
#include "qivgame/FontInfo.h"
#include "qivgame/ModelAnimation.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/TextManager.h"
#include "qivvideo/VideoPlayer.h"
#include "view/RenderBridge.h"

namespace qivgame {

namespace {

// The platform's input system as the cursor and the GUI read it.
class CPlatformInput final : public IInputState {
public:
  explicit CPlatformInput(const CGameCore& core) : mCore(core) {}
  bool IsButton(int button, int state) const override { return mCore.GetInput()->IsButton(button, state); }
  bool IsVKey(int key, int state) const override { return mCore.GetInput()->IsVKey(key, state); }
  // The input reports the window drawable's pixels; the back buffer the game lays out in may have another
  // size (it is scaled to the drawable), so positions are carried over into back-buffer pixels.
  bool GetMousePixel(float& x, float& y) const override {
    ToBackBuffer(mCore.GetInput()->GetMouseX(), mCore.GetInput()->GetMouseY(), x, y);
    return true;
  }
  bool GetButtonPixel(int button, int state, float& x, float& y) const override {
    int px = 0, py = 0;
    const bool happened = mCore.GetInput()->GetButtonPixel(button, state, px, py);
    ToBackBuffer(px, py, x, y);
    return happened;
  }
  std::wstring GetTypedText() const override { return mCore.GetInput()->GetTypedText(); }

private:
  void ToBackBuffer(int px, int py, float& x, float& y) const {
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    const qivcore::CWindowSystem* window = mCore.GetWindowSystem();
    const qivcore::CRenderSystem* render = mCore.GetRender();
    if (window->GetPixelWidth() > 0 && window->GetPixelHeight() > 0 && render->GetBackBufferWidth() > 0 &&
        render->GetBackBufferHeight() > 0) {
      x = x * static_cast<float>(render->GetBackBufferWidth()) / static_cast<float>(window->GetPixelWidth());
      y = y * static_cast<float>(render->GetBackBufferHeight()) / static_cast<float>(window->GetPixelHeight());
    }
  }

  const CGameCore& mCore;
};

}  // namespace

CGameCore::CGameCore() {
  qivcore::InitEngine();
  mFileSystem = std::make_unique<qivfile::CFileSystem>();
  mFileSystem->Install();
  mWindowSystem = std::make_unique<qivcore::CWindowSystem>();
  mInput = std::make_unique<qivcore::CInputSystem>();
  mRender = std::make_unique<qivcore::CRenderSystem>();
  mSound = std::make_unique<CGameSoundSystem>();
  mTextManager = std::make_unique<CTextManager>();
  mVideoPlayer = std::make_unique<qivvideo::CVideoPlayer>();
  mParticleStates = std::make_unique<CParticleEmiterStateManager>();
  mScript = std::make_unique<CScriptFunctions>();
  mAnimModels = std::make_unique<CAnimModelManager>();
  mPlatformInput = std::make_unique<CPlatformInput>(*this);
  mInputState = mPlatformInput.get();
  QIV_INFO(L"Game core created.");
}

CGameCore::~CGameCore() {
  // Users of the services go first (fonts, scripts, clips, the emitter table), then video, texts and sound,
  // then the render system, input, the window and last the files.
  mFonts.clear();
  mScript.reset();
  mAnimModels.reset();
  mParticleStates.reset();
  mInputState = nullptr;
  mPlatformInput.reset();
  mVideoPlayer.reset();
  mTextManager.reset();
  mSound.reset();
  mRender.reset();
  mInput.reset();
  mWindowSystem.reset();
  mFileSystem.reset();
  QIV_INFO(L"Game core released.");
}

void CGameCore::SetInputState(const IInputState* state) {
  mInputState = state ? state : mPlatformInput.get();
}

qivcore::CFont* CGameCore::GetGuiFont(const std::wstring& name, int height) {
  if (!mRender || !mRender->IsInit()) return nullptr;
  const SInitInfoFont& def = GetDefInitFont();
  const std::wstring& resource = name.empty() ? def.Name : name;
  const int size = height > 0 ? height : (def.Height > 0 ? def.Height : 20);
  auto it = mFonts.find(std::pair<std::wstring_view, int>(resource, size));
  if (it != mFonts.end()) return it->second.get();
  auto key = std::make_pair(resource, size);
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
}

void CGameCore::RefreshDisplayInfo() {
  render::ReadDisplayInfo(*this, mDisplay);
}

}  // namespace qivgame
