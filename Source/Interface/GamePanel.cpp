// The game panel's data, loading, layout, texts, reset and release. Its modes, buttons and drawing are in
// GamePanelUpdate.cpp, the inventory in GamePanelPredmets.cpp, the hidden-object lists in GamePanelHog.cpp
// and the effects and dialog mode in GamePanelEffects.cpp.
#include "Interface/GamePanel.h"

#include <cmath>

#include "AppConfig.h"
#include "Interface/DialogTimeline.h"
#include "Interface/Dnevnik.h"
#include "Interface/PredmetMenu.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

CGamePanel* gGamePanel = nullptr;
int gDnevnikAnimFrames = 39;
float gHintOrbitRadius = 75;
qivmath::Vec3 gCursorPredmetOffset{60, 0, -45};
qivmath::Vec3 gCursorPredmetOffsetSystem{38, 0, -30};
qivmath::Vec3 gHintStartBase{473, 0, -301};
// ReInit rewrites this from gHintStartBase, so a lasting change belongs in the base.
qivmath::Vec3 gHintStart{473, 0, -301};

namespace {
constexpr const wchar_t* kPanelModels = L"Zelqua_GP.qivm";
constexpr const wchar_t* kPanelZones = L"Zelqua_GP.qivt";
constexpr const wchar_t* kHintEffect = L"Data\\Particles\\Hint-shows_objects_STAR";

void MoveZ(qivgame::CBaseGeometryObject* o, float dz) {
  if (o) o->AddPositionZ3D(dz);
}
void MoveX(qivgame::CBaseGeometryObject* o, float dx) {
  if (o) o->AddPositionX3D(dx);
}
}  // namespace

float SafeAcos(float x) {
  // Written as a negation because every comparison with NaN is false: a plain test for x <= -1
  // would let NaN through to acos.
  if (!(x > -1.0f)) return qivmath::kPi;
  if (x >= 1.0f) return 0.0f;
  return std::acos(x);
}

// A positive angle turns x towards z: a quarter turn takes (1, 0, 0) to (0, 0, 1).
qivmath::Vec3 RotateY(const qivmath::Vec3& v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.z, v.y, c * v.z + s * v.x};
}

CGamePanel::CGamePanel(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CGUIForm(core, parent) {
  // Every slot gets its record here and keeps it. Release and ResetPanel free only the models
  // inside and set the counts to 0, so a slot below kListCapacity can be dereferenced without a
  // null test.
  for (TList* list : {&mInventory, &mHogPush, &mHog2Push}) {
    for (auto& p : *list) p = std::make_unique<SPanelPredmet>();
  }
  mHogList.resize(static_cast<size_t>(std::max(gHogListSize, 0)));
  mLevelParticles = std::make_unique<qivgame::CParticleSystem>(core);
  mRegionParticles = std::make_unique<qivgame::CParticleSystem>(core);
  mLevelFindParticles = std::make_unique<qivgame::CParticleSystem>(core);
  mRegionFindParticles = std::make_unique<qivgame::CParticleSystem>(core);
  (void)mLevelParticles->Init(0);
  (void)mRegionParticles->Init(0);
  (void)mLevelFindParticles->Init(1000);
  (void)mRegionFindParticles->Init(1000);
}

// The global is cleared first, and only if it names this panel, so that nothing run during the
// teardown reaches a half-destroyed panel through it.
CGamePanel::~CGamePanel() {
  if (gGamePanel == this) gGamePanel = nullptr;
  mDialog.reset();
  CGamePanel::Release(0);
}

void CGamePanel::PlaySound(const wchar_t* name) const {
  if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
    (void)sound->Play(name, 0.0f, 1);
  }
}

qivgame::CGUIBaseObject* CGamePanel::Child(const wchar_t* name) const { return GetChild(name); }

qivgame::CGUILabel* CGamePanel::Label(const wchar_t* name) const {
  return dynamic_cast<qivgame::CGUILabel*>(GetChild(name));
}

// A load result of 0 counts as failure, like a negative one. With keepOnFailure the caller then
// gets the empty model object instead of null, which lets Load call methods on mMorphIn or
// mTopBlackLine without a test; without it the result has to be tested.
std::unique_ptr<qivgame::CStaticObject3D> CGamePanel::LoadPanelModel(const wchar_t* file, const wchar_t* model,
                                                                     bool keepOnFailure,
                                                                     const wchar_t* error) const {
  auto m = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
  if (m->LoadModel(file, model, 11, 0) > 0) return m;
  if (error) QIV_ERROR(L"%s", error);
  return keepOnFailure ? std::move(m) : nullptr;
}

std::unique_ptr<qivgame::CTriangleObject3D> CGamePanel::LoadZone(const wchar_t* file, const wchar_t* model) const {
  auto z = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
  if (z->LoadModel(file, model, 9, 0) <= 0) QIV_ERROR(L"Load game panel %s", model);
  return z;
}

// Null when there is no logic object, the name is unknown to it, the entry has no mesh or the mesh
// does not load.
std::unique_ptr<qivgame::CStaticObject3D> CGamePanel::MakePredmetModel(const std::wstring& name) const {
  const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(name) : nullptr;
  if (!info || !info->mMesh) return nullptr;
  auto m = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
  if (m->LoadFromMesh(*info->mMesh, 2) <= 0) return nullptr;
  return m;
}

// Starts by releasing the panel, so it can be called again on a loaded one. The form comes first
// because the control pointers are looked up in it, and ReInit last because it shifts the objects
// created here. A picture, zone or effect that fails to load does not end the load.
qivgame::HRESULT CGamePanel::Load(const wchar_t* formFile, qivgame::DWORD flags, qivgame::DWORD flags2) {
  CGamePanel::Release(0);
  if (CGUIForm::Load(formFile, flags, flags2) < 0) {
    QIV_ERROR(L"Init form game panel");
    return qivcore::E_FAIL;
  }
  mGhostLabel = Label(L"LGhost");
  mGhostLabel2 = Label(L"LGhost2");
  mPodlojkaNiz = Child(L"gp_podlojka_niz");
  mPodlojka = Child(L"gp_podlojka");
  mPodlojka2 = Child(L"gp_podlojka2");
  mPanelHog = Child(L"panel_hog");
  mLeftSide = Child(L"gp_left_side");
  mRightSide = Child(L"gp_right_side");
  mVerh = Child(L"gp_verh");
  mDnevnikButton = Child(L"BDnevnik");
  mMapButton = Child(L"BMap");
  mDnevnikCloseButton = Child(L"BDnevnikClose");
  mRightButton = Child(L"BRight");
  mLeftButton = Child(L"BLeft");
  mMenuButton = Child(L"BMenu");
  mHintButton = Child(L"BHint");
  mSkipButton = Child(L"BSkip");
  mSkipDialogButton = Child(L"BSkipDialog");
  mOstalosLabel = Label(L"LOstalos");
  mOstalosUseLabel = Label(L"LOstalosUse");
  mInventoryLabel = Label(L"LInventory");
  mTipsMiniGameLabel = Label(L"LTipsMiniGame");
  mTextMiniGame = Label(L"LTextMiniGame");
  mTextDialog = Label(L"LTextDialog");
  // With the guide switched off the pointer stays null even if the form holds the button, so its
  // users must test it.
  mStrategyButton = ConfigApp.GetGuideOn() ? Child(L"BStrategy") : nullptr;
  if (mOstalosLabel) mOstalosText = mOstalosLabel->GetText();
  if (mOstalosUseLabel) mOstalosUseText = mOstalosUseLabel->GetText();

  mCompassNeedle = LoadPanelModel(kPanelModels, L"A_kompasStrelka", false, nullptr);
  if (mCompassNeedle) mCompassNeedle->SetRender2D(0);
  mHintDisabled = LoadPanelModel(kPanelModels, L"B_hint_dis", false, nullptr);
  mHintReady = LoadPanelModel(kPanelModels, L"B_hint_def", false, nullptr);
  if (mHintReady) mHintReady->SetPositionY3D(800);
  mHintRecharge = LoadPanelModel(kPanelModels, L"Alpha_hint", false, nullptr);
  if (mHintRecharge) mHintRecharge->SetPositionY3D(805);
  mSkipDisabled = LoadPanelModel(kPanelModels, L"B_skip_dis", false, nullptr);
  mSkipReady = LoadPanelModel(kPanelModels, L"B_skip_def", false, nullptr);
  if (mSkipReady) mSkipReady->SetPositionY3D(900);
  mSkipRecharge = LoadPanelModel(kPanelModels, L"Alpha_skip", false, nullptr);
  if (mSkipRecharge) mSkipRecharge->SetPositionY3D(905);
  // The buttons' pictures are laid out in the 2D interface space like the rest of the panel. Drawn through the
  // perspective camera at their depths, that close to it, they would be magnified about the screen's centre,
  // off the screen.
  for (qivgame::CStaticObject3D* art : {mHintDisabled.get(), mHintReady.get(), mHintRecharge.get(),
                                        mSkipDisabled.get(), mSkipReady.get(), mSkipRecharge.get()}) {
    if (art) art->SetRender2D(1);
  }
  mAlphaEkrans[0] = LoadPanelModel(kPanelModels, L"Alpha_ekran", true, L"Load game panel Alpha_ekran");
  // The copies take their mesh from the first overlay instead of reading the file again. That
  // overlay is kept even when its load fails, so only its mesh needs a test; without one the three
  // copies are empty objects, not null.
  for (size_t i = 1; i < mAlphaEkrans.size(); ++i) {
    mAlphaEkrans[i] = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
    if (mAlphaEkrans[0]->GetMesh()) (void)mAlphaEkrans[i]->LoadFromMesh(*mAlphaEkrans[0]->GetMesh(), 2);
  }
  mDirka = LoadPanelModel(kPanelModels, L"Dirka", true, L"Load game panel Dirka");

  mPredmetMenu = std::make_unique<CPredmetMenu>(GetGameCore(), nullptr);
  if (mPredmetMenu->Load(L"Data\\Interface\\PredmetMenu.xml", 3, 0) < 0) {
    QIV_ERROR(L"Load predmet menu.");
    // Dropped so that a set pointer stands for a loaded pop-up; ReInit and ReLoadTexts test only
    // for null.
    mPredmetMenu.reset();
    return qivcore::E_FAIL;
  }
  mSlotBase = {-236, 0, -341};
  mSlotStep = 79;

  // mDnevnikFrames has kMaxDnevnikFrames places and the count is a global that can be changed, so
  // it is clamped before it bounds the index. At 39 the names run from O_DnevnikAnim_01 to
  // O_DnevnikAnim_39.
  const int frames = std::clamp(gDnevnikAnimFrames, 0, kMaxDnevnikFrames);
  for (int i = 0; i < frames; ++i) {
    const std::wstring name = fmt::sprintf(L"O_DnevnikAnim_%.2d", i + 1);
    mDnevnikFrames[i] = LoadPanelModel(kPanelModels, name.c_str(), false, nullptr);
  }
  mDnevnikCloseSel = LoadPanelModel(kPanelModels, L"B_dnevnikClose_sel", false, nullptr);
  // zeroFails decides whether a result of 0 is logged as an error, as it is for the side zones but
  // not for the two top ones. The zone object is returned either way.
  auto zone = [this](const wchar_t* name, const wchar_t* error, bool zeroFails) {
    auto z = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
    const qivgame::HRESULT r = z->LoadModel(kPanelZones, name, 9, 0);
    if (r < 0 || (zeroFails && r == 0)) QIV_ERROR(L"%s", error);
    return z;
  };
  mTopZone = zone(L"Kursor_panel_02_T", L"Load game panel Kursor_panel_T", false);
  mTopZone2 = zone(L"Kursor_panel_03_T", L"Load game panel Kursor_panel_T", false);
  mLeftZone = zone(L"Kursor_panel_01_1_T", L"Load game panel TPanelButtonLeft", true);
  mRightZone = zone(L"Kursor_panel_01_2_T", L"Load game panel TPanelButtonRight", true);

  // The size is read again because gHogListSize may have changed since the constructor. A negative
  // value is raised to 0 first, as the cast would turn it into a huge size.
  mHogList.assign(static_cast<size_t>(std::max(gHogListSize, 0)), SHogListLine{});
  for (int i = 0; i < static_cast<int>(mHogList.size()); ++i) {
    mHogList[i].mLabel = Label(fmt::sprintf(L"L_Hog_L%i", i + 1).c_str());
  }
  mMoveTextLabel = Label(L"L_MoveText");

  mMorphIn = LoadPanelModel(L"morfing_effect.qivm", L"A_morfEffectOverlay", true, L"Load MMorphIn");
  mMorphIn->SetRender2D(0);
  mMorphOut = LoadPanelModel(L"morfing_effect.qivm", L"A_morfEffectOverlay", true, L"Load MMorphOut");
  mMorphOut->SetRender2D(0);
  mGhostWindow = LoadPanelModel(L"ghost_window.qivm", L"ghost_window_back", true, L"Load ghost_window_back");
  mGhostCloseZone = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
  if (mGhostCloseZone->LoadModel(L"ghost_window.qivt", L"Close_window_T", 9, 0) <= 0) {
    QIV_ERROR(L"Load T ghost_window_back");
  }
  mTopBlackLine = LoadPanelModel(L"Rolik_interface.qivm", L"Rolik_interface_01", true, L"Load TopBlackLine");
  mTopBlackLine->AddPositionZ3D(29);
  mBottomBlackLine = LoadPanelModel(L"Rolik_interface.qivm", L"Rolik_interface_02", true, L"Load BottomBlackLine");
  mBottomBlackLine->AddPositionZ3D(-29);

  // An effect that does not load becomes null without a log entry, so each use has to test the
  // pointer, as ResetPanel does.
  auto effect = [this](const wchar_t* folder) {
    auto e = std::make_unique<Flickerix::CParticleEffect>(GetGameCore());
    if (!e->LoadEffect(folder, 0, nullptr, 11)) return std::unique_ptr<Flickerix::CParticleEffect>();
    return e;
  };
  for (int i = 0; i < 2; ++i) {
    mHintEffectA[i] = effect(kHintEffect);
    mHintEffectB[i] = effect(kHintEffect);
  }
  mBloknotEffect = effect(L"Data\\Particles\\Bloknot");
  if (qivcore::CRenderSystem* render = GetRenderSystem()) {
    if (render->LoadTexture(L"Strelki_system.tga", mArrowTextureSystem, true, false) < 0) {
      QIV_ERROR(L"Strelki_system.tga");
    }
    if (render->LoadTexture(L"Strelki.tga", mArrowTexture, true, false) < 0) QIV_ERROR(L"Strelki.tga");
  }
  mPortalArrow = nullptr;  // it may have been the arrow replaced here
  mOwnPortalArrow = LoadPanelModel(L"portal_arrow.qivm", L"portal_arrow", false, L"Load portal_arrow");
  (void)CGamePanel::ReInit();
  return 0;
}

// Fits the panel to the screen by moving most objects by the change since the last call, so a
// second call at the same size adds no shift. This works only while mTop and mLeft match the
// shifts already applied. A control added to the panel needs its place in the z and x groups
// below.
qivgame::HRESULT CGamePanel::ReInit() {
  (void)CGUIForm::ReInit();
  if (mPredmetMenu) (void)mPredmetMenu->ReInit();
  const qivgame::SDisplayInfo info = GetGameCore() ? GetGameCore()->GetDisplayInfo() : qivgame::SDisplayInfo{};
  // The offsets are measured from a layout of 1024 by 768 and stop growing at 1280 by 960.
  const float w = std::min(info.mWideKoefX * info.m2DWidth, 1280.0f);
  const float h = std::min(info.mWideKoefY * info.m2DHeight, 960.0f);
  mPrevTop = mTop;
  // Half the extra height, negated: a height of 960 gives -96 and 768 gives 0. mLeft works
  // likewise, with -128 at a width of 1280.
  mTop = (h - 768.0f) * -0.5f;
  mPrevLeft = mLeft;
  mLeft = (w - 1024.0f) * -0.5f;
  const float dT = mTop - mPrevTop, dL = mLeft - mPrevLeft;
  // Computed from the base each time, so nothing adds up over repeated calls: at 1280 by 960 the
  // point is x 601, z -397.
  gHintStart = {gHintStartBase.x - mLeft, 0, gHintStartBase.z + mTop};
  if (mTopZone) mTopZone->SetPosition3D({0, 0, mTop});
  if (mTopZone2) mTopZone2->SetPosition3D({0, 0, mTop});
  mSlidePos = mTop - 83;
  using G = qivgame::CBaseGeometryObject*;
  // Along z with the bottom edge; the top bar, the dialog skip button and the dialogs' balloons the other way.
  for (G o : {G(mLeftSide), G(mRightSide), G(mLeftZone.get()), G(mRightZone.get()), G(mBottomBlackLine.get()),
              G(mTextDialog), G(mBloknotEffect.get()), G(mDnevnikButton), G(mMapButton), G(mCompassNeedle.get()),
              G(mDnevnikCloseButton), G(mMenuButton), G(mHintButton), G(mSkipButton), G(mStrategyButton),
              G(mHintDisabled.get()), G(mHintReady.get()), G(mHintRecharge.get()), G(mSkipDisabled.get()),
              G(mSkipReady.get()), G(mSkipRecharge.get()), G(mRightButton), G(mLeftButton),
              G(mDnevnikCloseSel.get())}) {
    MoveZ(o, dT);
  }
  for (auto& f : mDnevnikFrames) MoveZ(f.get(), dT);
  // z grows upwards, so the sign is turned for what hangs from the top edge: with dT at -96 the
  // bottom group goes down by 96 and this bar goes up by 96.
  MoveZ(mTopBlackLine.get(), -dT);
  MoveZ(mSkipDialogButton, -dT);
  if (gDialogManager) gDialogManager->AddPositionZ3D(-dT);
  // Along x: the left group with the left edge, the right group, the dialog's skip button with it, with the
  // right edge.
  for (G o : {G(mLeftSide), G(mDnevnikButton), G(mDnevnikCloseButton), G(mMenuButton), G(mDnevnikCloseSel.get()),
              G(mLeftZone.get()), G(mBloknotEffect.get()), G(mGhostCloseZone.get())}) {
    MoveX(o, dL);
  }
  for (auto& f : mDnevnikFrames) MoveX(f.get(), dL);
  for (G o : {G(mRightSide), G(mMapButton), G(mCompassNeedle.get()), G(mHintButton), G(mSkipButton),
              G(mStrategyButton), G(mHintDisabled.get()), G(mHintReady.get()), G(mHintRecharge.get()),
              G(mSkipDisabled.get()), G(mSkipReady.get()), G(mSkipRecharge.get()), G(mRightZone.get()),
              G(mSkipDialogButton)}) {
    // The mirror of the left group: with dL at -128 that group moves 128 to the left and this one
    // 128 to the right.
    MoveX(o, -dL);
  }
  for (SHogListLine& line : mHogList) {
    if (line.mLabel) (void)line.mLabel->ReInit();
  }
  return 0;
}

// The panel keeps its own copies of some texts, so they are read again once the form has reloaded
// its labels. The tips, the word list and the dialog line are then set anew from the key, the list
// name and the dialog kept here.
void CGamePanel::ReLoadTexts() {
  CGUIForm::ReLoadTexts();
  for (int i = 0; i < mInventoryCount; ++i) {
    if (const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(mInventory[i]->mName) : nullptr) {
      mInventory[i]->mPanelText = info->mText;
    }
  }
  if (mOstalosLabel) mOstalosText = mOstalosLabel->GetText();
  if (mOstalosUseLabel) mOstalosUseText = mOstalosUseLabel->GetText();
  if (mPredmetMenu) mPredmetMenu->ReLoadTexts();
  if (mDialog) {
    mDialog->ReLoadTexts();
    if (mMode == PM_DIALOG && mTextDialog) mTextDialog->SetText(mDialog->GetText());
  }
  if (mMode == PM_MINIGAME) ShowTipsText(mTipsKey);
  // A copy is passed because the parameter is a reference: a change to mHogName inside the call
  // would otherwise change the argument too.
  if (!mHogName.empty()) SetHogList(std::wstring(mHogName));
  ShowOstalosUse();
}

// Borrowed pointers are forgotten together with what they may point to: mPortalArrow can be
// mOwnPortalArrow, and mCursorPredmetModel can be a record's model. The item records and the
// particle systems stay, since the constructor makes them and Load does not.
qivgame::HRESULT CGamePanel::Release(int flags) {
  mArrowTextureSystem.Release();
  mArrowTexture.Release();
  mPortalArrow = nullptr;
  for (auto& overlay : mAlphaEkrans) overlay.reset();
  for (auto* m : {&mDirka, &mHintDisabled, &mHintReady,
                  &mHintRecharge, &mSkipDisabled, &mSkipReady, &mSkipRecharge, &mMorphIn, &mMorphOut, &mGhostWindow,
                  &mCompassNeedle, &mDnevnikCloseSel, &mTopBlackLine, &mBottomBlackLine, &mOwnPortalArrow}) {
    m->reset();
  }
  for (auto& f : mDnevnikFrames) f.reset();
  for (TList* list : {&mInventory, &mHogPush, &mHog2Push}) {
    for (auto& p : *list) {
      p->mModel.reset();
      p->mSmallModel.reset();
    }
  }
  mInventoryCount = mHogPushCount = mHog2PushCount = 0;
  mCursorPredmetModel = nullptr;
  mCursorPredmetName.clear();
  for (auto* z : {&mTopZone, &mTopZone2, &mLeftZone, &mRightZone, &mGhostCloseZone}) z->reset();
  for (int i = 0; i < 2; ++i) {
    mHintEffectA[i].reset();
    mHintEffectB[i].reset();
  }
  mBloknotEffect.reset();
  mPredmetMenu.reset();
  mDialog.reset();
  // The children are the form's: forget them before the form frees them.
  mPodlojka = mPodlojka2 = mPanelHog = mPodlojkaNiz = mLeftSide = mRightSide = mVerh = nullptr;
  mDnevnikButton = mMapButton = mDnevnikCloseButton = mRightButton = mLeftButton = mMenuButton = mHintButton =
      mSkipButton = mSkipDialogButton = mStrategyButton = nullptr;
  mTextMiniGame = mTextDialog = mOstalosLabel = mOstalosUseLabel = mInventoryLabel = mTipsMiniGameLabel =
      mMoveTextLabel = mGhostLabel = mGhostLabel2 = nullptr;
  for (SHogListLine& line : mHogList) line.mLabel = nullptr;
  mMoveTexts.clear();
  // If these kept their values, the next ReInit at the same size would leave the newly loaded
  // objects unshifted: mTop still at -96 gives a difference of 0 where -96 is needed.
  mTop = mPrevTop = mLeft = mPrevLeft = 0;
  return CGUIForm::Release(flags);
}

int CGamePanel::ClearPredmetLists() {
  ClearState();
  mInventoryCount = mHogPushCount = mHog2PushCount = 0;
  return 0;
}

void CGamePanel::SetEpisod(CBaseEpisod* episod) {
  ClearState();
  mEpisod = episod;
}

// Empties the lists and refills the inventory from the items in gUser. mCursorPredmetModel is
// cleared before the models are freed because it may point to one of them, and the freeing loops
// run before the counts that bound them are set to 0.
int CGamePanel::ResetPanel() {
  SetRechargePeriods();
  SetBackType(L"push", L"");
  Recharge(0);
  UpdatePredmets(0, nullptr);
  mCursorPredmetModel = nullptr;
  mCursorFromList = 0;
  mCursorPredmetName.clear();
  for (int i = 0; i < mHogPushCount; ++i) {
    mHogPush[i]->mModel.reset();
    mHogPush[i]->mSmallModel.reset();
  }
  for (int i = 0; i < mHog2PushCount; ++i) mHog2Push[i]->mModel.reset();
  mInventoryCount = mHogPushCount = mHog2PushCount = 0;
  // The loop walks a copy, so it stays valid even if AddPredmet changes the profile's list.
  const std::vector<SUserPredmet> predmets = gUser.mPredmets;
  for (const SUserPredmet& p : predmets) AddPredmet(p.mName, L"start", nullptr, p.mCount);
  // Scrolls to the end of the strip, counting seven places: 10 items give 3, so records 3 to 9 are
  // in view, and 7 or fewer give 0.
  mFirstVisible = std::max(mInventoryCount - 7, 0);
  SetInventoryScroll(mFirstVisible);
  for (int i = 0; i < mInventoryCount; ++i) {
    SPanelPredmet& p = *mInventory[i];
    // All positions are set to the slot and the state to resting, so the restored items stand in
    // place at once instead of flying in.
    p.mFromPos = p.mStripPos = p.mDrawPos = p.mSlotPos;
    p.mState = PS_IN_SLOT;
  }
  mFlyingModel = nullptr;
  mFlyTime = 0;
  mHogName.clear();
  mMoveTexts.clear();
  Recharge(0);
  for (int i = 0; i < 2; ++i) {
    mHintActive[i] = 0;
    mHintTime[i] = 0;
    for (auto* e : {mHintEffectA[i].get(), mHintEffectB[i].get()}) {
      if (!e) continue;
      e->Clear();
      e->Stop(0);
    }
  }
  mHintOnPanel = mMorphActive = mGhostShown = 0;
  mHintOnPanelTime = mMorphTime = mGhostTime = 0;
  mInventoryAlpha = 1.0f;
  if (gDnevnik) gDnevnik->SetFadeAlpha(0);
  DropDialog();
  if (mTextDialog) mTextDialog->SetText(L"");
  return 0;
}

// Without an episode both this and BackMode give 0, which callers cannot tell from an episode that
// reports 0.
int CGamePanel::EpisodMode() const { return mEpisod ? static_cast<int>(mEpisod->GetMode()) : 0; }

int CGamePanel::BackMode() const { return mEpisod ? mEpisod->GetBackMode() : 0; }
