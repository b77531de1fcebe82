#include "Interface/ExitMenu.h"

#include "Game.h"
#include "qivcore/Log.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/StaticObject3D.h"

CExitMenu* gExitMenu = nullptr;

std::unique_ptr<qivgame::CStaticObject3D> LoadDimOverlay(qivgame::CGameCore* core) {
  auto overlay = std::make_unique<qivgame::CStaticObject3D>(core, nullptr);
  if (overlay->LoadModel(L"Zelqua_GP.qivm", L"Alpha_ekran", 11, 2) <= 0) {
    QIV_ERROR(L"Load game panel Alpha_ekran");
    return nullptr;
  }
  overlay->SetRender2D(1);
  return overlay;
}

CExitMenu::CExitMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  if (!core || !core->GetScript()) return;
  (void)core->GetScript()->AddCommand(L"ExitBCYes", &OnYes);
  (void)core->GetScript()->AddCommand(L"ExitBCNo", &OnNo);
}

CExitMenu::~CExitMenu() { (void)Release(0); }

qivgame::HRESULT CExitMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  mDimOverlay = LoadDimOverlay(mGameCore);
  SetVisible(0);
  return result;
}

void CExitMenu::Show() {
  SetPosition3D({4, 0, 584});
  SetVisible(1);
  BeginOpen(1);
  if (mDimOverlay) mDimOverlay->SetAlpha(0);
}

qivgame::HRESULT CExitMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    SMotion m;
    m.mMove = true;
    m.mOpenFrom = {4, 0, 584};
    m.mCloseTo = {-512, 0, 4};
    m.mHandOff = true;
    if (AnimateForm(dt, m) == kClosed) gExitMenuShown = 0;
    if (mDimOverlay) mDimOverlay->SetAlpha(0.7f * mEase);
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnNo(nullptr);
  return result;
}

qivgame::HRESULT CExitMenu::Render() {
  if (!GetVisible()) return 0;
  if (mDimOverlay) (void)mDimOverlay->Render();
  return qivgame::CGUIForm::Render();
}

qivgame::HRESULT CExitMenu::Release(int flags) {
  mDimOverlay.reset();
  return qivgame::CGUIForm::Release(flags);
}

void CExitMenu::OnYes(qivgame::CGUIBaseObject*) {
  if (!gExitMenu || gExitMenu->mAnimState != 0) return;
  (void)gExitMenu->Hide();
  gPendingGameState = GS_EXIT;
}

void CExitMenu::OnNo(qivgame::CGUIBaseObject*) {
  if (!gExitMenu || gExitMenu->mAnimState != 0) return;
  gPendingGameState = gGameState;
  (void)gExitMenu->Hide();
}
