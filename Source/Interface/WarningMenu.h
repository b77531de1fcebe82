// CWarningMenu: the play menu's question before the other part of the story is started, which resets the
// story progress of the profile.
#pragma once
#include "Interface/ModalForm.h"

class CWarningMenu : public CModalForm {
public:
  CWarningMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();

private:
  qivgame::CGUIBaseObject* mBtnYes = nullptr;
  qivgame::CGUIBaseObject* mBtnNo = nullptr;
  qivgame::CGUIBaseObject* mLblToBonus = nullptr;
  qivgame::CGUIBaseObject* mLblToMain = nullptr;
};

extern CWarningMenu* gWarningMenu;
