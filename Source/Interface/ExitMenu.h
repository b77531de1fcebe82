// CExitMenu: the question asked before quitting, shown as a modal over whatever state is current.
#pragma once
#include <memory>

#include "Interface/MenuForm.h"

namespace qivgame {
class CStaticObject3D;
}

class CExitMenu : public CMenuForm {
public:
  CExitMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CExitMenu() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void Show();
  int Hide() { return BeginClose(-1); }

  static void OnYes(qivgame::CGUIBaseObject* sender);
  static void OnNo(qivgame::CGUIBaseObject* sender);

private:
  std::unique_ptr<qivgame::CStaticObject3D> mDimOverlay;  // may be null
};

extern CExitMenu* gExitMenu;

// The dark full-screen overlay of the modal forms ("Alpha_ekran" of the panel's model file); null (logged)
// when it cannot be loaded.
std::unique_ptr<qivgame::CStaticObject3D> LoadDimOverlay(qivgame::CGameCore* core);
