/*
 * Lays out and draws what surrounds a playing cut-scene. Place stores the clip's geometry, and
 * Layout derives the skip button and subtitle positions from it. Update and Render share mFade,
 * which falls to 0 while the clip runs and climbs again after Finish, whether a skip click or the
 * player called it. Calls can arrive through mOverlay, which Load publishes in gRolikOverlay.
 */
#include "Interface/RolikInterfaceMenu.h"

#include <algorithm>
#include <cmath>

#include "AppSetting.h"
#include "Logic/Logic.h"
#include "Services.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GUIControls.h"
#include "qivgame/StaticObject3D.h"

CRolikInterfaceMenu* gRolikInterfaceMenu = nullptr;

CRolikInterfaceMenu::CRolikInterfaceMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent)
    : CMenuForm(core, parent) {}

CRolikInterfaceMenu::~CRolikInterfaceMenu() { (void)Release(0); }

qivgame::HRESULT CRolikInterfaceMenu::Load(const wchar_t* formFile, DWORD flags, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::Load(formFile, flags, flags2);
  mBtnSkip = GetChild(L"BSkip");
  mLblText = GetChild(L"LText");
  mFadeModel = std::make_unique<qivgame::CStaticObject3D>(mGameCore, nullptr);
  // The fade model is optional: without it no black is drawn, but mFade still rises and the
  // cut-scene can finish.
  if (mFadeModel->LoadModel(L"Rolik_interface.QIVM", L"Rolik_zatemnenie", 11, 0) <= 0) mFadeModel.reset();
  Layout();
  gRolikOverlay = &mOverlay;
  return result;
}

void CRolikInterfaceMenu::Layout() {
  const float kx = gRenderSys ? gRenderSys->GetWideKoefX() : 1.0f;
  const float w = std::min(gGraphicsWidth, kx * g2DWidth);
  const float previous = mOffsetX;
  mOffsetX = (1024 - w) / 2;
  // Moves the button by the change in margin only, so repeated layouts do not add up: a margin
  // going from 0 to 100 shifts it by -100, and a second call by 0.
  if (mBtnSkip) mBtnSkip->AddPositionX3D(previous - mOffsetX);
  // Keeps at least 56 units between mTextY + 256 and the half height. With a height of 768 the
  // limit is 72, so 100 becomes 72.
  if (g2DHeight / 2 - 256 - mTextY < 56) mTextY = g2DHeight / 2 - 256 - 56;
  // Halfway between those two edges; the subtitle gets the mirrored place below.
  const float z = (mTextY + 256 + g2DHeight / 2) / 2;
  if (mBtnSkip) mBtnSkip->SetPositionZ3D(z);
  if (mLblText) mLblText->SetPositionZ3D(SubtitleZ(-z));
}

float CRolikInterfaceMenu::SubtitleZ(float z) const {
  const auto* label = dynamic_cast<const qivgame::CGUILabel*>(mLblText);
  if (!label || mPictureHalfHeight <= 0) return z;
  // The subtitle never straddles the picture's lower edge: it stands in the band under the picture when
  // the band holds it, else inside the picture just above the edge (its outline keeps it readable there).
  const qivmath::Rect2& rect = label->GetRect();
  const float half = std::fabs(rect.top - rect.bottom) / 2, centre = (rect.top + rect.bottom) / 2;
  constexpr float kMargin = 6;
  const float ky = gRenderSys ? gRenderSys->GetWideKoefY() : 1.0f;
  const float screenBottom = -ky * g2DHeight / 2, pictureBottom = -mPictureHalfHeight;
  const float band = pictureBottom - screenBottom;
  // With half = 20 the band must be 52 high. On a half screen of 384, a picture half height of 300
  // leaves 84 and centres the text at -342; one of 350 leaves 34, so the text goes to -324, inside
  // the picture.
  const float wanted =
      band >= 2 * (half + kMargin) ? (pictureBottom + screenBottom) / 2 : pictureBottom + half + kMargin;
  // The label's rectangle has its own centre, so the result is the offset that brings that centre
  // to the wanted height.
  return wanted - centre;
}

qivgame::HRESULT CRolikInterfaceMenu::ReInit() {
  Layout();
  return qivgame::CGUIForm::ReInit();
}

void CRolikInterfaceMenu::Start() {
  if (mBtnSkip) mBtnSkip->SetAlpha(1);
  // Exactly 1 does not count as finished, because IsFinished tests for more than 1.
  mFade = 1;
  mSkipEnabled = 1;
  mFinishing = 0;
  SetText(L"");
}

void CRolikInterfaceMenu::Place(float textY) {
  mTextY = textY;
  // The cut-scene gives (clip aspect x the 2D width - 512) / 2; its picture is as wide as the screen's 2D
  // width allows (at most the design width), and that width times the aspect high.
  const float aspect = g2DWidth > 0 ? (2 * textY + 512) / g2DWidth : 0;
  const float kx = gRenderSys ? gRenderSys->GetWideKoefX() : 1.0f;
  // For textY = 32 and a 2D width of 1024 the aspect is 576 / 1024 = 0.5625; at full width the
  // half height is 288.
  mPictureHalfHeight = std::min(gGraphicsWidth, kx * g2DWidth) * aspect / 2;
  Layout();
}

void CRolikInterfaceMenu::SetText(const std::wstring& text) {
  if (mLblText) mLblText->SetText(text);
}

void CRolikInterfaceMenu::SetTextAlpha(float alpha) {
  if (!mLblText) return;
  mLblText->SetAlpha(alpha);
  (void)mLblText->Update(0, nullptr);
}

void CRolikInterfaceMenu::Finish() {
  // A second call would set mFade back to 0 and restart the black fade.
  if (mFinishing) return;
  mFinishing = 1;
  mFade = 0;
}

qivgame::HRESULT CRolikInterfaceMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mFinishing) {
    mFade += dt;
    return 0;
  }
  mFade = std::max(mFade - 2 * dt, 0.0f);
  (void)qivgame::CGUIForm::Update(dt, cursor);
  if (mBtnSkip && mSkipEnabled && (mBtnSkip->GetEvent() & qivgame::kGuiEventClicked)) {
    Finish();
    return 1;
  }
  return 0;
}

qivgame::HRESULT CRolikInterfaceMenu::Render() {
  // The button fades after the black is full: at mFade 1.5 its alpha is 0.5, and from 2 on it is
  // 0.
  if (mBtnSkip && mFade > 1) mBtnSkip->SetAlpha(std::max(2 - mFade, 0.0f));
  qivgame::CGUIBaseObject* top = GetChild(L"Back1");
  qivgame::CGUIBaseObject* bottom = GetChild(L"Back2");
  // The bars are offset for this draw alone and return to the origin afterwards.
  if (top) top->SetPosition3D({0, 0, mTextY});
  if (bottom) bottom->SetPosition3D({0, 0, -mTextY});
  (void)qivgame::CGUIForm::Render();
  if (top) top->SetPosition3D({0, 0, 0});
  if (bottom) bottom->SetPosition3D({0, 0, 0});
  if (mBtnSkip) mBtnSkip->SetAlpha(1);
  // Testing mFinishing keeps the starting mFade of 1 from drawing black over the beginning of the
  // clip.
  if (mFadeModel && mFade > 0.01f && mFinishing) {
    mFadeModel->SetAlpha(std::min(mFade, 1.0f));
    if (!gHideOnLevelRolik) (void)mFadeModel->Render();
  }
  return 0;
}

qivgame::HRESULT CRolikInterfaceMenu::Release(int flags) {
  // mOverlay dies with this form, so the global must not outlive it; an overlay registered by
  // another form is left alone.
  if (gRolikOverlay == &mOverlay) gRolikOverlay = nullptr;
  mFadeModel.reset();
  mBtnSkip = mLblText = nullptr;
  return qivgame::CGUIForm::Release(flags);
}
