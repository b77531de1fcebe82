// CWarningMenu: the play menu's question before the other part of the story is started, which resets the
// story progress of the profile.
#pragma once
#include <memory>

#include "Interface/MenuForm.h"

namespace qivgame {
class CStaticObject3D;
}

class CWarningMenu : public CMenuForm {
public:
  CWarningMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CWarningMenu() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void Show();
  int Hide() { return BeginClose(-1); }

private:
  std::unique_ptr<qivgame::CStaticObject3D> mOverlay;  // may be null
  qivgame::CGUIBaseObject* mBtnYes = nullptr;
  qivgame::CGUIBaseObject* mBtnNo = nullptr;
  qivgame::CGUIBaseObject* mLblToBonus = nullptr;
  qivgame::CGUIBaseObject* mLblToMain = nullptr;
};

extern CWarningMenu* gWarningMenu;
