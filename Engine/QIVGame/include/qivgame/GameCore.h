// The game core: creates and owns every engine service (window, input, render, sound, texts, video, file
// system, script commands, particle emitter table) and hands them out by getter. Every engine object of the
// game is constructed with the core and reaches its services through it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "qivgame/InputState.h"
#include "qivgame/Types.h"

namespace qivcore {
class CFont;
}

namespace qivgame {

class CGameSoundSystem;
class CTextManager;
class CScriptFunctions;
class CParticleEmiterStateManager;
class CAnimModelManager;

// The sizes the 2D interface space is laid out with: the back buffer in pixels, the 2D space in scene units
// and the wide-screen factors. RefreshDisplayInfo takes them from the render system once it runs; until then
// these defaults hold (tests set their own).
struct SDisplayInfo {
  float mBackBufferWidth = 1024.0f;
  float mBackBufferHeight = 768.0f;
  float m2DWidth = 1024.0f;
  float m2DHeight = 768.0f;
  float mWideKoefX = 1.0f;
  float mWideKoefY = 1.0f;
};

class CGameCore {
public:
  CGameCore();
  ~CGameCore();
  CGameCore(const CGameCore&) = delete;
  CGameCore& operator=(const CGameCore&) = delete;

  // The services; each lives as long as the core.
  qivcore::CWindowSystem* GetWindowSystem() const { return mWindowSystem.get(); }
  qivcore::CInputSystem* GetInput() const { return mInput.get(); }
  qivcore::CRenderSystem* GetRender() const { return mRender.get(); }
  CGameSoundSystem* GetSound() const { return mSound.get(); }
  CTextManager* GetTextManager() const { return mTextManager.get(); }
  qivvideo::CVideoPlayer* GetVideoPlayer() const { return mVideoPlayer.get(); }
  CParticleEmiterStateManager* GetParticleStateManager() const { return mParticleStates.get(); }
  qivfile::CFileSystem* GetFileSystem() const { return mFileSystem.get(); }
  CScriptFunctions* GetScript() const { return mScript.get(); }
  // The clips of the model animations (animation indexes are loaded into it by the objects that use them).
  CAnimModelManager* GetAnimModelManager() const { return mAnimModels.get(); }

  // The camera the cursor and the pick rays use: the first camera constructed on this core.
  CCamera* GetCamera() const { return mCamera; }
  void SetCamera(CCamera* camera) { mCamera = camera; }

  // The input the cursor and the GUI read. SetInputState replaces it (not owned; null restores the
  // platform's input system).
  const IInputState& GetInputState() const { return *mInputState; }
  void SetInputState(const IInputState* state);

  // A font for the GUI's texts: a font resource (empty: the default font record's, else the render
  // system's default) at a height in 2D units (0: the default record's, else 20). Created on first use and
  // kept; null while the render system does not run or cannot make the font (logged once).
  qivcore::CFont* GetGuiFont(const std::wstring& name, int height);

  // The layout sizes of the 2D space; RefreshDisplayInfo reads them from the render system.
  const SDisplayInfo& GetDisplayInfo() const { return mDisplay; }
  void SetDisplayInfo(const SDisplayInfo& info) { mDisplay = info; }
  void RefreshDisplayInfo();

private:
  // Created in the constructor; the destructor deletes them in the reverse order of need.
  std::unique_ptr<qivfile::CFileSystem> mFileSystem;
  std::unique_ptr<qivcore::CWindowSystem> mWindowSystem;
  std::unique_ptr<qivcore::CInputSystem> mInput;
  std::unique_ptr<qivcore::CRenderSystem> mRender;
  std::unique_ptr<CGameSoundSystem> mSound;
  std::unique_ptr<CTextManager> mTextManager;
  std::unique_ptr<qivvideo::CVideoPlayer> mVideoPlayer;
  std::unique_ptr<CParticleEmiterStateManager> mParticleStates;
  std::unique_ptr<CScriptFunctions> mScript;
  std::unique_ptr<CAnimModelManager> mAnimModels;
  std::unique_ptr<IInputState> mPlatformInput;
  const IInputState* mInputState = nullptr;
  CCamera* mCamera = nullptr;  // not owned
  // Fonts by resource name and height, looked up without building a key (texts are drawn every frame).
  struct SFontKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const std::wstring_view an = a.first, bn = b.first;
      return an < bn || (an == bn && a.second < b.second);
    }
  };
  std::map<std::pair<std::wstring, int>, std::unique_ptr<qivcore::CFont>, SFontKeyLess> mFonts;  // null: could not be made
  SDisplayInfo mDisplay;
};

}  // namespace qivgame
