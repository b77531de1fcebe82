// CMainMenu: the menu after loading and between games. A small animated scene behind the buttons (background
// models, clouds, birds, leaves and floaters), the start screen that waits for a first click, the intro
// clip, the menu logo with its flash and glint, the button panel that slides in after the intro, a glow per
// button, the menu music and the current player's name. It hosts child forms (extras, play menu, notices,
// more games), draws them over itself and gives its input to the topmost one.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "Interface/MenuForm.h"
#include "qivcore/Texture.h"

namespace qivgame {
class CBaseObject;
class CStaticObject3D;
class CVideoObject3D;
}  // namespace qivgame
namespace Flickerix {
class CParticleEffect;
}

class CMainMenu : public CMenuForm {
public:
  CMainMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CMainMenu() override;

  using CMenuForm::Load;
  [[nodiscard]] HRESULT Load(const wchar_t* formFile, DWORD flags, DWORD flags2) override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Render() override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Release(int flags) override;
  HRESULT UnLoad(DWORD flags) override;
  HRESULT ReInit() override;
  void ReLoadTexts() override;

  void StartIntro();
  // 1 while the intro still runs, 0 after a full update of the scene.
  int UpdateBackground(float dt, qivgame::CMouseCursor* cursor);
  int Show();
  int Hide();
  void UpdatePlayerName();

  // The intro's length in seconds: the menu clock at which the clip ends.
  static constexpr float kIntroLength = 14.1f;

  int GetIntroStage() const { return mIntroStage; }
  float GetIntroClock() const { return mIntroClock; }
  bool HasVideo() const { return mIntroVideo != nullptr; }

  static void OnPlay(qivgame::CGUIBaseObject* sender);
  static void OnOptions(qivgame::CGUIBaseObject* sender);
  static void OnExit(qivgame::CGUIBaseObject* sender);
  static void OnChange(qivgame::CGUIBaseObject* sender);
  static void OnExtras(qivgame::CGUIBaseObject* sender);
  static void OnMoreGames(qivgame::CGUIBaseObject* sender);
  static void OnGuide(qivgame::CGUIBaseObject* sender);

private:
  enum EModel {
    kBack, kWideBack, kStartScreen, kWideStartScreen, kMebelOblaka, kStartLogo, kMenuLogo, kLogoGlint,
    kLoaderBack, kLoaderAlpha, kLoaderBar, kLoaderFrame, kModelCount
  };
  enum EEffect {
    kGlowPlay, kGlowOptions, kGlowExit, kGlowChange, kGlowExtras, kGlowMoreGames, kParVniz, kClouds, kClouds1,
    kBirds, kEffectCount
  };
  enum EHome { kPanel, kPlay, kOptions, kQuit, kChangePlayer, kExtras, kMoreGames, kGuide, kNameUser, kGreeting, kHomeCount };

  qivgame::CStaticObject3D* Model(int index) const { return mModels[index].get(); }
  void RenderEffect(int index);
  void RenderGlint();
  void LayoutPanel();
  // The scene objects of main_menu_anim.xml: three leaf kinds, five floaters and the tree, each made by the
  // scene object kinds' factory; a slot whose element fails stays empty.
  void LoadSceneObjects();
  std::vector<qivgame::CBaseObject*> SceneObjects(bool leavesAndFloatersOnly) const;

  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kModelCount> mModels;
  std::unique_ptr<qivgame::CStaticObject3D> mTextClick;
  std::unique_ptr<qivgame::CVideoObject3D> mIntroVideo;
  qivcore::CTexture mLineTexture;
  bool mLineTextureLoaded = false;
  std::array<std::unique_ptr<Flickerix::CParticleEffect>, kEffectCount> mEffects;
  std::array<std::unique_ptr<qivgame::CBaseObject>, 3> mLeaves;
  std::array<std::unique_ptr<qivgame::CBaseObject>, 5> mFloaters;
  std::unique_ptr<qivgame::CBaseObject> mTree;
  std::array<qivmath::Vec3, kHomeCount> mHomePositions{};

  int mIntroStage = 1;
  float mStartTimer = 0;
  float mStartFade = 0;
  float mIntroClock = 0;
  int mSkipFrame = 0;
  int mVideoStopped = 1;
  int mMusicStage = 0;
  int mFirstShow = 1;
  float mGlintTimer = 1.5f;
  float mCrowTimer = 1.5f;
  float mLayoutOffsetZ = 0, mPrevLayoutOffsetZ = 0;
  bool mRecursing = false;
};

extern CMainMenu* gMainMenu;
extern int gMoreGamesEnabled;
