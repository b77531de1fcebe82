/*
 * Runs the menu from one clock, mIntroClock: UpdateBackground moves it on, and LayoutPanel and
 * Render derive the panel's slide, the logo's flash and the clip's fade from it. StartIntro sets
 * stage 1, which waits for a click; the click leads to stage 2, where the start screen fades, and
 * then to stage 0, where the clock runs. Load has to come before these, and a model or scene
 * object that fails to load leaves an empty slot that later code passes over. The buttons arrive
 * through static script handlers, which set the next game state or open another form.
 */
#include "Interface/MainMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "AppConfig.h"
#include "AppSetting.h"
#include "Game.h"
#include "Interface/ExtrasMenuExt.h"
#include "Interface/MoreGames.h"
#include "Interface/NoSoundMenu.h"
#include "Interface/PlayMenu.h"
#include "Interface/UserDestroyMenu.h"
#include "Interface/WinMenu.h"
#include "Profiles/UserInfo.h"
#include "Objects/ObjectKinds.h"
#include "Objects/ROListopad.h"
#include "Profiles/UserList.h"
#include "Services.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/DesktopServices.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/VideoObject3D.h"
#include "qivxml/Xml.h"

CMainMenu* gMainMenu = nullptr;
// Works as a latch: StartIntro clears it when there is no more-games form, and nothing here sets
// it back to 1.
int gMoreGamesEnabled = 1;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// The clock's marks are all counted from this 14.1: the scene moves from 11.1, the logo fades in
// from 13.1, the music starts after 13.6, and the panel slides in from 14.6 to 16.1.
constexpr float L = CMainMenu::kIntroLength;
constexpr const wchar_t* kModelFile = L"Zelquax_MM.QIVM";

// The scene's models in the order they are created.
constexpr const wchar_t* kModelNames[] = {
    L"S_Back", L"WS_Back", L"S_startscreen", L"WS_startscreen", L"S_MebelOblaka", L"S_logo2XE", L"S_logo2XE",
    L"S_logo2XEBlik", L"S_loader_podlojka", L"Alpha_loader_shkala", L"S_loader_shkala", L"S_loader_karkas"};
// The order has to match EEffect, because Load stores effect i in slot i. The first six must also
// match kGlowButtons, since LayoutPanel uses one index for both.
constexpr const wchar_t* kEffectFolders[] = {
    L"Data\\Particles\\Zelquax_MM_PLAYbutton",   L"Data\\Particles\\Zelquax_MM_OPTIONSbutton",
    L"Data\\Particles\\Zelquax_MM_EXITbutton",   L"Data\\Particles\\Zelquax_MM_ChangePbutton",
    L"Data\\Particles\\Zelquax_MM_EXTRASbutton", L"Data\\Particles\\Zelquax_MM_MoreGbutton",
    L"Data\\Particles\\Zelquax_MM_parVniz",      L"Data\\Particles\\Zelqua_3_MM_Oblaka",
    L"Data\\Particles\\Zelqua_3_MM_Oblaka1",     L"Data\\Particles\\Zelqua_3_MM_Ptici"};
// The order has to match EHome: LoadProperty and LayoutPanel use the same index for a name here
// and for its place in mHomePositions.
constexpr const wchar_t* kHomeChildren[] = {L"Panel",     L"B_play",      L"B_options", L"B_quit",  L"B_changePlayer",
                                            L"B_extras",  L"B_moregames", L"B_guide",   L"NameUser", L"Privet"};
// The buttons whose glow follows the cursor, in effect order.
constexpr const wchar_t* kGlowButtons[] = {L"B_play", L"B_options", L"B_quit", L"B_changePlayer", L"B_extras",
                                           L"B_moregames"};

bool MoreGamesFormExists() { return gMoreGames != nullptr; }
bool ExtrasFormExists() { return gExtrasMenuExt != nullptr; }
// True only on the frame the button goes down, so a button held from the start screen does not
// also skip the clip.
bool LeftPressed() { return gInputSys && gInputSys->IsButton(0, qivcore::CInputSystem::kWentDown); }
// The timers built on this expect a fraction from 0 to 1, which holds while Rand stays within 0 to
// 32767.
float RandomFraction() { return static_cast<float>(qivcore::Rand()) / 32767.0f; }
void PlayMusic(const wchar_t* name, float fade) {
  if (gSoundSys) (void)gSoundSys->Play(name, fade, 0);
}
}  // namespace

// Ties the form's button commands to the static handlers. The handlers carry no menu pointer of
// their own, so those that need the menu take it from gMainMenu. Without a core or a script no
// command is registered.
CMainMenu::CMainMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  qivgame::CScriptFunctions& script = *core->GetScript();
  (void)script.AddCommand(L"MainBCPlay", &OnPlay);
  (void)script.AddCommand(L"MainBCOptions", &OnOptions);
  (void)script.AddCommand(L"MainBCExit", &OnExit);
  (void)script.AddCommand(L"MainBCChange", &OnChange);
  (void)script.AddCommand(L"MainBCExtras", &OnExtras);
  (void)script.AddCommand(L"MainBCMoreGames", &OnMoreGames);
  (void)script.AddCommand(L"MainBCGuide", &OnGuide);
}

// A virtual call in a destructor runs this class's own Release, which also calls the base one.
CMainMenu::~CMainMenu() { (void)Release(0); }

qivgame::HRESULT CMainMenu::Load(const wchar_t* formFile, DWORD /*flags*/, DWORD flags2) {
  // The form is loaded with 11 whatever the caller passes as flags, the same value the models,
  // effects and scene objects below get.
  const HRESULT result = qivgame::CGUIForm::Load(formFile, 11, flags2);

  mIntroVideo = std::make_unique<qivgame::CVideoObject3D>(mGameCore);
  // Without a clip the pointer is dropped, and a null mIntroVideo is what makes UpdateBackground
  // jump over the intro by itself.
  if (mIntroVideo->CreateClip(static_cast<int>(gGraphicsWidth), static_cast<int>(gGraphicsHeight), L"zelquax_MM",
                              L"zelquax_MM.ogv", 0) <= 0) {
    mIntroVideo.reset();
  } else {
    mIntroVideo->SetRender2D(0);
    mIntroVideo->SetAllSmooth(0);
  }

  // Slot i takes kModelNames[i], so that list and EModel must keep the same order. S_logo2XE is
  // loaded twice on purpose of use: the start logo is unloaded after the start screen, while the
  // menu logo has its own object, alpha and position.
  for (int i = 0; i < kModelCount; ++i) {
    auto model = std::make_unique<qivgame::CStaticObject3D>(mGameCore, nullptr);
    if (model->LoadModel(kModelFile, kModelNames[i], 11, 0) > 0) mModels[i] = std::move(model);
  }
  if (Model(kLogoGlint)) Model(kLogoGlint)->SetRender2D(0);

  LoadSceneObjects();

  auto click = std::make_unique<qivgame::CStaticObject3D>(mGameCore, nullptr);
  if (click->LoadModel(kModelFile, L"S_textClick", 11, 0) > 0) {
    click->SetRender2D(0);
    mTextClick = std::move(click);
  }

  // A missing glint line only takes the glint away; the rest of the menu loads.
  if (gRenderSys && gRenderSys->LoadTexture(L"MM_Start_Screenline.tga", mLineTexture, true, false) > 0) {
    mLineTextureLoaded = true;
  } else {
    QIV_ERROR(L"Main menu: cannot load texture MM_Start_Screenline.tga");
  }

  // The effect is stored whatever LoadEffect returns, so after Load each effect slot holds an
  // object.
  for (int i = 0; i < kEffectCount; ++i) {
    auto effect = std::make_unique<Flickerix::CParticleEffect>(mGameCore);
    (void)effect->LoadEffect(kEffectFolders[i], 1, nullptr, 11);
    mEffects[i] = std::move(effect);
  }
  (void)ReInit();
  return result;
}

// Empties the slots first, so a second call starts afresh and a failure at any point leaves no old
// objects behind.
void CMainMenu::LoadSceneObjects() {
  for (auto& leaf : mLeaves) leaf.reset();
  for (auto& floater : mFloaters) floater.reset();
  mTree.reset();
  // A missing or broken file only takes the scene objects away; the rest of the menu loads.
  TiXmlDocument anim;
  // The elements found below belong to the document, so this pointer and the two helpers that use
  // it are good only while anim lives.
  TiXmlElement* objects = nullptr;
  if (qivxml::LoadDocument(anim, L"Data\\Interface\\main_menu_anim.xml")) objects = qivxml::FirstChild(anim.RootElement(), L"Objects");
  if (!objects) {
    QIV_WARN(L"Main menu: Data\\Interface\\main_menu_anim.xml has no scene objects (%s); the menu goes on without them.",
             qivxml::LastError());
    return;
  }
  // Makes one object from its element: the keyword picks the factory, the Properties child feeds
  // its Load. Null comes back for a missing Properties, an unknown keyword, a kind without a
  // factory or a Load below 0.
  auto make = [&](const wchar_t* keyword, TiXmlElement* element) -> std::unique_ptr<qivgame::CBaseObject> {
    TiXmlElement* properties = qivxml::FirstChild(element, L"Properties");
    const SObjectKind* kind = FindObjectKind(keyword);
    if (!properties || !kind || !kind->mCreate) return nullptr;
    std::unique_ptr<qivgame::CBaseObject> object(kind->mCreate(mGameCore));
    if (object->Load(properties, kModelFile, 11, 0) < 0) {
      QIV_ERROR(kind->mFailMessage, qivxml::AttributeText(properties, L"NameModel").c_str());
      return nullptr;
    }
    return object;
  };
  // Every element takes its slot in file order (one without properties leaves it empty); elements beyond
  // the slots are told and left out.
  auto fill = [&](const wchar_t* element, const wchar_t* keyword, auto& slots) {
    // The slot number goes up for each element, also for one that failed. If the second of three
    // Puh elements is broken, slots 0 and 2 are filled and slot 1 stays empty.
    size_t slot = 0;
    for (TiXmlElement* e = qivxml::FirstChild(objects, element); e; e = qivxml::NextSibling(e, element), ++slot) {
      if (slot >= slots.size()) {
        QIV_WARN(L"Main menu: more than %d %s elements; the rest are left out.", static_cast<int>(slots.size()), element);
        break;
      }
      slots[slot] = make(keyword, e);
    }
  };
  fill(L"Puh", L"LISTOPAD", mLeaves);
  for (auto& leaves : mLeaves) {  // the menu's picture reaches past the 4:3 rectangle: its leaves may too
    if (auto* listopad = dynamic_cast<CROListopad*>(leaves.get())) listopad->SetPictureClip(false);
  }
  fill(L"Plavaet", L"PLAVAET", mFloaters);
  // The tree has one place, so the search ends with the first Derevo that loads; one that fails
  // lets the next have a try.
  for (TiXmlElement* e = qivxml::FirstChild(objects, L"Derevo"); e && !mTree; e = qivxml::NextSibling(e, L"Derevo"))
    if (qivxml::FirstChild(e, L"Properties")) mTree = make(L"KACHANIE", e);
}

// Gathers the filled slots as plain pointers that own nothing and are good until the slots are
// reset. Leaves come before floaters, which is also their drawing order. The tree is asked for
// separately because Render draws it earlier, under the kMebelOblaka model.
std::vector<qivgame::CBaseObject*> CMainMenu::SceneObjects(bool leavesAndFloatersOnly) const {
  std::vector<qivgame::CBaseObject*> out;
  for (const auto& leaf : mLeaves)
    if (leaf) out.push_back(leaf.get());
  for (const auto& floater : mFloaters)
    if (floater) out.push_back(floater.get());
  if (!leavesAndFloatersOnly && mTree) out.push_back(mTree.get());
  return out;
}

qivgame::HRESULT CMainMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  KorectOpornPoint2D({512, 384, 0}, 1, 1);
  // LayoutPanel adds its offsets to these stored places and not to a child's current one, so the
  // slide does not pile up from frame to frame. A child that is missing leaves its place at zero.
  for (int i = 0; i < kHomeCount; ++i) {
    if (qivgame::CGUIBaseObject* child = GetChild(kHomeChildren[i])) mHomePositions[i] = child->GetPosition3D();
  }
  if (qivgame::CGUIBaseObject* guide = GetChild(L"B_guide")) {
    guide->SetVisible(0);
    guide->SetEnable(0);
  }
  return result;
}

// Moves the menu for the screen's height. Load calls it last because the logo and glint are moved
// by the change of the offset alone: a model that does not exist yet would miss that change.
qivgame::HRESULT CMainMenu::ReInit() {
  const float kx = gRenderSys ? gRenderSys->GetWideKoefX() : 1.0f;
  const float ky = gRenderSys ? gRenderSys->GetWideKoefY() : 1.0f;
  (void)kx;
  const float h = std::min(gGraphicsHeight, ky * g2DHeight);
  mPrevLayoutOffsetZ = mLayoutOffsetZ;
  // A height of 768 gives 0, and 918 gives 150 / -15 = -10. The panel later gets -10 added to z,
  // while the logo and glint move by 0 - (-10) = +10, the other way.
  mLayoutOffsetZ = (h - 768.0f) / -15.0f;
  for (int i : {kMenuLogo, kLogoGlint}) {
    // AddPositionZ3D is relative, so only the difference from the last offset is passed. Calling
    // ReInit again with the same height adds 0.
    if (Model(i)) Model(i)->AddPositionZ3D(mPrevLayoutOffsetZ - mLayoutOffsetZ);
  }
  return qivgame::CGUIForm::ReInit();
}

// Puts the menu back to the waiting start screen and sets its clocks and timers to their first
// values. The music stage is left alone, so music that has already begun is not started over by
// the intro.
void CMainMenu::StartIntro() {
  // Without the more-games form its button stays hidden and disabled for the rest of the run.
  if (!MoreGamesFormExists()) gMoreGamesEnabled = 0;
  if (!ExtrasFormExists()) {
    if (qivgame::CGUIBaseObject* extras = GetChild(L"B_extras")) {
      extras->SetVisible(0);
      extras->SetEnable(0);
    }
  }
  if (!gMoreGamesEnabled) {
    if (qivgame::CGUIBaseObject* more = GetChild(L"B_moregames")) {
      more->SetVisible(0);
      more->SetEnable(0);
    }
  }
  mIntroClock = 0;
  if (mIntroVideo) mIntroVideo->SetAlpha(1);
  mStartFade = 0;
  mIntroStage = 1;
  mSkipFrame = 0;
  mGlintTimer = 1.5f;
  mCrowTimer = 1.5f;
  mStartTimer = 0;
}

// Advances the intro and the scene by one frame. Each early return marks a phase in which the
// parts further down stand still, so the order of the blocks decides what moves when.
int CMainMenu::UpdateBackground(float dt, qivgame::CMouseCursor* cursor) {
  // While the no-sound notice is open it takes the input, and the whole intro waits behind it.
  if (gNoSoundMenu && gNoSoundMenu->GetVisible()) {
    (void)gNoSoundMenu->Update(dt, cursor);
    return 1;
  }
  // The frame after the first click counts as zero time, so a long frame spent on starting the
  // clip does not eat into the start fade.
  if (mSkipFrame) {
    mSkipFrame = 0;
    dt = 0;
  }
  if (mIntroStage == 1) {
    mStartTimer += dt;
    // A click in the first half second is ignored, so a press made just as the start screen
    // appears does not dismiss it.
    if (LeftPressed() && mStartTimer > 0.5f) {
      mIntroStage = 2;
      if (mIntroVideo) {
        mIntroVideo->Play(0);
        if (gSoundSys) (void)gSoundSys->Play(L"zelquax_MM", 0.0f, 1);
      }
      mSkipFrame = 1;
    }
    return 1;
  }
  if (mIntroClock < L) {
    if (mIntroVideo) (void)mIntroVideo->Update(dt, nullptr);
    // A run without a player name has to see the clip to its end; with a name a click skips it.
    // Without a clip the skip needs no click.
    const bool canSkip = !gUser.mName.empty() || !mIntroVideo;
    if (canSkip && ((LeftPressed() && !mSkipFrame) || !mIntroVideo) && !mRecursing) {
      // Clearing this flag lets the stop step further down call Stop once after the skip.
      mVideoStopped = 0;
      // The clock jumps to 15.1 and ten steps of 0.1 carry it to 16.1, where LayoutPanel has the
      // panel fully in place. If the start screen is still fading, the steps go to that fade
      // first. The clock is already past L, so the nested calls do not enter this block again.
      mIntroClock = L + 1;
      if (gSoundSys) gSoundSys->Stop(L"zelquax_MM", 0.0f);
      mRecursing = true;
      for (int i = 0; i < 10; ++i) (void)UpdateBackground(0.1f, cursor);
      mRecursing = false;
    }
  }
  if (mIntroStage == 2) {
    // For this second the clip already plays under the fading start screen, but the return comes
    // before the menu clock is advanced. Once the fade is over, the start screen's models are
    // unloaded, as stage 0 no longer draws them.
    mStartFade += dt;
    if (mStartFade <= 1) return 1;
    mIntroStage = 0;
    for (int i : {kStartScreen, kWideStartScreen, kStartLogo, kLoaderBack, kLoaderAlpha, kLoaderBar, kLoaderFrame})
      if (Model(i)) (void)Model(i)->UnLoad(2);
  }
  mIntroClock += dt;
  // Both stages pass in one call: the wind starts and sets stage 1, and the next test then starts
  // the menu music. When a game is already the next state, neither begins.
  if (mIntroClock > L - 0.5f && gNextGameState != GS_GAME) {
    if (mMusicStage == 0) {
      PlayMusic(L"AS_Veter_silnyi_out_MM", 0.0f);
      mMusicStage = 1;
    }
    if (mMusicStage == 1) {
      PlayMusic(L"MainMenu", 0.0f);
      mMusicStage = 2;
    }
  }
  if (!mVideoStopped && mIntroClock > L) {
    if (mIntroVideo) mIntroVideo->Stop(0);
    mVideoStopped = 1;
  }
  for (int i : {kClouds, kClouds1})
    if (mEffects[i]) (void)mEffects[i]->Update(dt, nullptr);
  // Up to 11.1 the clip still covers the scene, so only the clouds have been moved by now.
  if (mIntroClock <= L - 3) return 1;
  // From 1.5 it takes 2.5 seconds to fall to 1, and 5 more to fall to 0 while the glint is drawn.
  // The reset to between 1 and 2.2 gives a pause of up to 6 seconds.
  mGlintTimer -= 0.2f * dt;
  if (mGlintTimer < 0) mGlintTimer = 1 + 1.2f * RandomFraction();
  // The sound belongs to the one frame in which the timer passes 1, so the test has to look ahead
  // before the subtraction. With the timer at 1.0005 and dt 0.016 the next value is 0.99954, and
  // the birds' sound plays.
  if (mCrowTimer > 1 && mCrowTimer - 0.06f * dt < 1) PlaySound(L"FX_Vorony_R");
  mCrowTimer -= 0.06f * dt;
  if (mCrowTimer < 0) mCrowTimer = 1 + 1.2f * RandomFraction();
  for (qivgame::CBaseObject* object : SceneObjects(true)) (void)object->Update(dt, nullptr);
  for (int i : {kGlowPlay, kGlowOptions, kGlowExit, kGlowChange, kGlowExtras, kGlowMoreGames, kParVniz})
    if (mEffects[i]) (void)mEffects[i]->Update(dt, nullptr);
  if (mTree) (void)mTree->Update(dt, nullptr);
  if (mEffects[kBirds]) (void)mEffects[kBirds]->Update(dt, nullptr);
  return 0;
}

void CMainMenu::RenderEffect(int index) {
  if (mEffects[index]) (void)mEffects[index]->Render();
}

// Draws the glint model again with the line texture moved across it. A timer of 1 or more is the
// pause between two glints. The texture states are put back afterwards so that later drawing does
// not inherit them.
void CMainMenu::RenderGlint() {
  qivgame::CStaticObject3D* glint = Model(kLogoGlint);
  if (!glint || mGlintTimer >= 1) return;
  if (!gRenderSys || !mLineTextureLoaded) return;
  qivmath::Mat4 m;
  // The first entry scales u by 0.5 and the second, where Direct3D keeps the shift of 2D
  // coordinates, adds the timer. At 0.3 the range 0 to 1 becomes 0.3 to 0.8, and the line wanders
  // as the timer falls.
  m.m[0][0] = 0.5f;
  m.m[2][0] = mGlintTimer;
  (void)gRenderSys->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  (void)gRenderSys->SetTransform(qivcore::D3DTS_TEXTURE1, m);
  (void)gRenderSys->SetTextureStageState(1, qivcore::D3DTSS_TEXCOORDINDEX, qivcore::D3DTSS_TCI_PASSTHRU);
  (void)gRenderSys->SetTextureStageState(1, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT2);
  (void)gRenderSys->BindTexture(1, mLineTexture);
  (void)glint->Render();
  (void)gRenderSys->BindTexture(1, nullptr);
  (void)gRenderSys->SetTransform(qivcore::D3DTS_TEXTURE0, qivmath::Mat4::Identity());
  (void)gRenderSys->SetTextureStageState(0, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_DISABLE);
  (void)gRenderSys->SetTextureStageState(1, qivcore::D3DTSS_TEXTURETRANSFORMFLAGS, qivcore::D3DTTFF_COUNT1);
}

// Sets the place and alpha of the panel's children and the state of the glows from the clock.
// Render calls it before the form draws, so the frame shows the new places. Without a Panel child
// nothing is laid out.
void CMainMenu::LayoutPanel() {
  if (!GetChild(L"Panel")) return;
  // Here s is what is left of the slide: 1 up to 14.6, 0.5 at 15.35 and 0 from 16.1. The panel
  // starts 300 below its place in z and the children's alpha is 1 - s.
  const float s = std::clamp(1 - (mIntroClock - (L + 0.5f)) / 1.5f, 0.0f, 1.0f);
  const float dz = -300 * s + mLayoutOffsetZ;
  // "Welcome, <name>" is one line centred on the panel: the greeting ends a space before the name's box, and
  // both move by half of what the greeting is wider than the name.
  const auto* greeting = dynamic_cast<const qivgame::CGUILabel*>(GetChild(L"Privet"));
  const auto* name = dynamic_cast<const qivgame::CGUILabel*>(GetChild(L"NameUser"));
  float lineShift = 0;
  if (greeting && name && greeting->GetVisible() && !name->GetText().empty()) {
    const float gap = name->GetRect().left - greeting->GetRect().right;
    // With a greeting of 200, a gap of 10 and a name of 110, the line reaches from 210 left of the
    // name's edge to 110 right of it. Its middle is 50 to the left, and the shift is (200 + 10 -
    // 110) / 2 = 50.
    lineShift = (greeting->GetTextLenght2D() + gap - name->GetTextLenght2D()) * 0.5f;
  }
  auto place = [&](int home, bool move) {
    qivgame::CGUIBaseObject* child = GetChild(kHomeChildren[home]);
    if (!child) return;
    if (home != kPanel) child->SetAlpha(1 - s);
    const float dx = home == kNameUser || home == kGreeting ? lineShift : 0.0f;
    if (move) child->SetPosition3D({mHomePositions[home].x + dx, mHomePositions[home].y, mHomePositions[home].z + dz});
  };
  place(kPanel, true);
  // The greeting ("Privet") is the start of the name's line: it slides and fades with the name, so that the two
  // stay on one line on every screen height.
  for (int i : {kOptions, kPlay, kQuit, kChangePlayer, kNameUser, kGreeting}) place(i, true);
  for (int i : {kExtras, kMoreGames, kGuide}) place(i, false);
  // Each glow sparkles about its own button, wherever the panel has slid it and the screen's height has set
  // it: the effects carry no place of their own.
  for (int i = 0; i < 6; ++i) {
    const auto* button = dynamic_cast<const qivgame::CGUIButton*>(GetChild(kGlowButtons[i]));
    if (!mEffects[i]) continue;
    // A glow gives off sparks only while its button is enabled and under the cursor, so hidden and
    // disabled buttons stay dark.
    mEffects[i]->mIsEmit = button && button->GetEnable() && button->GetState() == qivgame::CGUIButton::kHover;
    if (button) mEffects[i]->SetPosition3D(qivmath::TransformCoord({0, 0, 0}, button->GetTempMatrix3D()));
  }
}

// Draws from back to front, and the order of the calls is the layering: scene, logo, panel with
// buttons, glows, clip, start screen and then the forms over the menu.
qivgame::HRESULT CMainMenu::Render() {
  // Seconds since 13.1. The logo fades in while this goes from 0 to 1 and flashes from 1 to 2,
  // with the sine at its peak of 1 at clock 14.6. Below 0 the logo is not drawn.
  const float a = mIntroClock - (L - 1);
  for (int i : {kBack, kWideBack})
    if (Model(i)) (void)Model(i)->Render();
  RenderEffect(kClouds);
  RenderEffect(kClouds1);
  // While the timer is at 1 or above the birds are started anew on each frame, so their flight
  // begins just as the timer passes 1 and the sound plays.
  if (mEffects[kBirds]) {
    if (mCrowTimer < 1) (void)mEffects[kBirds]->Render();
    else mEffects[kBirds]->Start(1);
  }
  if (mTree) (void)mTree->Render();
  if (Model(kMebelOblaka)) (void)Model(kMebelOblaka)->Render();
  for (qivgame::CBaseObject* object : SceneObjects(true)) (void)object->Render();
  if (qivgame::CStaticObject3D* logo = Model(kMenuLogo)) {
    logo->SetAlpha(std::min(a, 1.0f));
    if (a > 0) (void)logo->Render();
    if (a - 1 > 0 && a - 1 < 1) (void)logo->RenderAsOverlay(std::sin(kPi * (a - 1)));
  }
  RenderGlint();
  LayoutPanel();
  // The dust rises from behind the wooden panel: it belongs to the scene, under the panel, its buttons and
  // every form over the menu. The glows are the buttons' own, drawn on them.
  RenderEffect(kParVniz);
  (void)qivgame::CGUIForm::Render();
  for (int i : {kGlowPlay, kGlowOptions, kGlowExit, kGlowChange, kGlowExtras, kGlowMoreGames}) RenderEffect(i);
  if (mIntroVideo && mIntroClock < L && mIntroStage != 1) {
    // The clip fades out between 13.1 and 14.1, the same second in which the logo beneath it fades
    // in.
    mIntroVideo->SetAlpha(mIntroClock > L - 1 ? std::clamp(L - mIntroClock, 0.0f, 1.0f) : 1.0f);
    (void)mIntroVideo->Render();
    // While a click can skip the clip (there is a player), the clip says so in its corner.
    auto* skip = dynamic_cast<qivgame::CGUILabel*>(GetChild(L"L_skipIntro"));
    if (skip && !gUser.mName.empty() && mIntroClock < L - 1) {
      skip->SetAlpha(std::clamp(mIntroClock, 0.0f, 1.0f));
      (void)skip->RenderAlways();
    }
  }
  if (mIntroStage != 0) {
    const float b = std::max(1 - mStartFade, 0.0f);
    for (int i : {kStartScreen, kWideStartScreen, kStartLogo, kLoaderBack, kLoaderAlpha, kLoaderBar, kLoaderFrame}) {
      if (!Model(i)) continue;
      Model(i)->SetAlpha(b);
      (void)Model(i)->Render();
    }
    if (mTextClick) {
      // The text swells only while the sine is above 0.5, up to 1 + 0.4 * 0.5 = 1.2, about once in
      // 2.1 seconds, and rests at size 1 in between.
      const float k = 1 + std::max(0.0f, 0.4f * (std::sin(3 * mStartTimer) - 0.5f));
      mTextClick->SetScaleX(k);
      mTextClick->SetScaleZ(k);
      mTextClick->SetAlpha(std::min(mStartTimer, 1.0f) * b);
      (void)mTextClick->Render();
    }
  }
  if (gExtrasMenuExt && gExtrasMenuExt->GetVisible()) (void)gExtrasMenuExt->Render();
  // The win form is drawn after the play menu because Show can open both at once, and Update asks
  // the win form first.
  if (gPlayMenu && gPlayMenu->GetVisible()) (void)gPlayMenu->Render();
  if (gWinMenu && gWinMenu->GetVisible() && mIntroClock > 4.5f) (void)gWinMenu->Render();
  if (gUserDestroyMenu && gUserDestroyMenu->GetVisible()) (void)gUserDestroyMenu->Render();
  if (gNoSoundMenu && gNoSoundMenu->GetVisible()) (void)gNoSoundMenu->Render();
  if (gMoreGames && gMoreGames->GetVisible()) (void)gMoreGames->Render();
  return 0;
}

// Gives the frame to the first visible child form and returns, so the menu's own buttons get
// nothing while a form is open.
qivgame::HRESULT CMainMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (gExtrasMenuExt && gExtrasMenuExt->GetVisible()) {
    // The menu's buttons are not updated while this form is open, so the button that opened it is
    // cleared here or it would keep its last look.
    if (qivgame::CGUIBaseObject* extras = GetChild(L"B_extras")) extras->ClearState();
    (void)gExtrasMenuExt->Update(dt, cursor);
    return 0;
  }
  if (gWinMenu && gWinMenu->GetVisible()) return gWinMenu->Update(dt, cursor);
  if (gPlayMenu && gPlayMenu->GetVisible()) return gPlayMenu->Update(dt, cursor);
  if (gUserDestroyMenu && gUserDestroyMenu->GetVisible()) {
    (void)gUserDestroyMenu->Update(dt, cursor);
    // The list is forgotten in the same call that saw the notice close. Otherwise the test below
    // would find bad files on the next frame and open the notice again.
    if (!gUserDestroyMenu->GetVisible() && gUserList) gUserList->ForgetBadFiles();
    return 0;
  }
  // One notice for every damaged file (a restore gone wrong can leave thousands): each was set aside already.
  if (gUserDestroyMenu && gUserList && gUserList->HasBadFiles() && mIntroClock > L + 1) {
    gUserDestroyMenu->Show(gUserList->GetFirstBadFile(), gUserList->GetBadFileCount());
  }
  if (gMoreGames && gMoreGames->GetVisible()) {
    if (qivgame::CGUIBaseObject* more = GetChild(L"B_moregames")) more->ClearState();
    (void)gMoreGames->Update(dt, cursor);
    return 0;
  }
  return qivgame::CGUIForm::Update(dt, cursor);
}

int CMainMenu::Show() {
  ClearState();
  UpdatePlayerName();
  if (gPlayMenu) gPlayMenu->SetVisible(0);
  // The first finished story shows the win form with the play menu already open beneath it, so
  // closing the one reveals the other.
  if (gUser.mStoryDoneCount == 1 && gWinMenu) {
    gWinMenu->Show();
    if (gPlayMenu) gPlayMenu->Show();
  }
  if (gUser.mBonusDoneNotice == 1 && gWinMenu) gWinMenu->Show();
  if (mFirstShow && gSoundSys && gSoundSys->IsNoSound() && gNoSoundMenu) gNoSoundMenu->Show();
  // Stage 0 means the intro has yet to start the music, and UpdateBackground will do that. On
  // later visits the music is asked for here.
  if (mMusicStage != 0) {
    PlayMusic(L"MainMenu", 0.0f);
    PlayMusic(L"AS_Veter_silnyi_out_MM", 1.0f);
  }
  mFirstShow = 0;
  return 1;
}

int CMainMenu::Hide() {
  ClearState();
  return 1;
}

void CMainMenu::UpdatePlayerName() {
  SetChildText(L"NameUser", gUser.mName);
  // Without a name the greeting is hidden, and LayoutPanel then leaves the line unshifted.
  ShowChild(GetChild(L"Privet"), !gUser.mName.empty());
}

void CMainMenu::ReLoadTexts() {
  qivgame::CGUIForm::ReLoadTexts();
  // The name goes in after the base has reloaded its texts, so a text loaded for the label does
  // not replace it.
  UpdatePlayerName();
}

// Lets the objects drop what they have loaded but keeps the objects themselves; Release is the one
// that destroys them.
qivgame::HRESULT CMainMenu::UnLoad(DWORD flags) {
  for (auto& model : mModels)
    if (model) (void)model->UnLoad(flags);
  if (mTextClick) (void)mTextClick->UnLoad(flags);
  for (qivgame::CBaseObject* object : SceneObjects(false)) (void)object->UnLoad(flags);
  return qivgame::CGUIForm::UnLoad(flags);
}

qivgame::HRESULT CMainMenu::Release(int flags) {
  for (auto& model : mModels) model.reset();
  mTextClick.reset();
  mIntroVideo.reset();
  for (auto& effect : mEffects) effect.reset();
  for (auto& leaf : mLeaves) leaf.reset();
  for (auto& floater : mFloaters) floater.reset();
  mTree.reset();
  // The flag guards against a second release of the texture, since Release may be called before
  // the destructor calls it again.
  if (mLineTextureLoaded) mLineTexture.Release();
  mLineTextureLoaded = false;
  return qivgame::CGUIForm::Release(flags);
}

void CMainMenu::OnPlay(qivgame::CGUIBaseObject*) {
  if (!gMainMenu) return;
  (void)gMainMenu->Hide();
  // A player without a name is sent to enter one first; the play menu opens only for a named
  // player.
  if (gUser.mName.empty()) gNextGameState = GS_USER_NAME_BEFORE_PLAY;
  else if (gPlayMenu) gPlayMenu->Show();
}

void CMainMenu::OnOptions(qivgame::CGUIBaseObject*) {
  if (!gMainMenu) return;
  (void)gMainMenu->Hide();
  // The options screen is shared, so the state to come back to is noted before it is asked for.
  gReturnGameState = GS_MAIN_MENU;
  gNextGameState = GS_OPTIONS;
}

void CMainMenu::OnExit(qivgame::CGUIBaseObject*) {
  if (!gMainMenu) return;
  (void)gMainMenu->Hide();
  gExitRequest = 2;
}

void CMainMenu::OnChange(qivgame::CGUIBaseObject*) {
  if (!gMainMenu) return;
  (void)gMainMenu->Hide();
  gNextGameState = gUser.mName.empty() ? GS_USER_NAME_FIRST : GS_USER_MENU;
}

// Opens its form over the menu and leaves the game state alone, so the scene behind goes on being
// drawn.
void CMainMenu::OnExtras(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->Show(0);
}

void CMainMenu::OnMoreGames(qivgame::CGUIBaseObject*) {
  if (gMoreGames) gMoreGames->Show();
}

void CMainMenu::OnGuide(qivgame::CGUIBaseObject*) {
  if (ConfigApp.IsGuideEmpty()) return;
  // Only a web link is handed to the desktop (logged otherwise).
  if (!qivcore::OpenWebLink(ConfigApp.GetGuide())) QIV_WARN(L"Main menu: the guide link was not opened.");
}
