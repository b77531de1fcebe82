/*
 * Loads a question form through the engine's loader, then adds the darkening overlay and leaves
 * the form hidden and at rest.
 */
#include "Interface/ModalForm.h"

CModalForm::CModalForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}
CModalForm::~CModalForm() { (void)Release(0); }

qivgame::HRESULT CModalForm::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  LoadDim();
  SetVisible(0);
  return result;
}
