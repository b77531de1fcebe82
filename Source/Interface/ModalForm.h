// CModalForm: a question asked over whatever is on screen (quit, difficulty, the story-part warning): the
// screen behind is darkened while the form is up (CMenuForm::LoadDim).
#pragma once
#include "Interface/MenuForm.h"

class CModalForm : public CMenuForm {
public:
  CModalForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CModalForm() override;
  // The form file's load, then the overlay; the form starts hidden and at rest.
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  int Hide() { return BeginClose(-1); }
};
