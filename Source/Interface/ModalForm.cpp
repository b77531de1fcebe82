#include "Interface/ModalForm.h"

#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/StaticObject3D.h"

CModalForm::CModalForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}
CModalForm::~CModalForm() { (void)Release(0); }

qivgame::HRESULT CModalForm::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  mDimOverlay = std::make_unique<qivgame::CStaticObject3D>(mGameCore, nullptr);
  if (mDimOverlay->LoadModel(L"Zelqua_GP.qivm", L"Alpha_ekran", 11, 2) <= 0) {
    QIV_ERROR(L"Load game panel Alpha_ekran");
    mDimOverlay.reset();
  } else {
    mDimOverlay->SetRender2D(1);
  }
  SetVisible(0);
  return result;
}

void CModalForm::SetDim(float alpha) {
  if (mDimOverlay) mDimOverlay->SetAlpha(alpha);
}

qivgame::HRESULT CModalForm::Render() {
  if (!GetVisible()) return 0;
  if (mDimOverlay) (void)mDimOverlay->Render();
  return qivgame::CGUIForm::Render();
}

qivgame::HRESULT CModalForm::Release(int flags) {
  mDimOverlay.reset();
  return qivgame::CGUIForm::Release(flags);
}
