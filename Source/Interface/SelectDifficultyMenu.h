// CSelectDifficultyMenu: a new player's choice between the casual mode (tutorial hints on) and the expert
// mode (hints off); the game waits under it.
#pragma once
#include <memory>

#include "Interface/MenuForm.h"

namespace qivgame {
class CStaticObject3D;
}

class CSelectDifficultyMenu : public CMenuForm {
public:
  CSelectDifficultyMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CSelectDifficultyMenu() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  void Show();
  int Hide() { return BeginClose(-1); }

  static void OnCasual(qivgame::CGUIBaseObject* sender);
  static void OnExpert(qivgame::CGUIBaseObject* sender);

private:
  // Sets the profile's difficulty and tutorial flag and closes.
  static void Choose(int difficulty, int tutorial);
  std::unique_ptr<qivgame::CStaticObject3D> mDimOverlay;  // may be null
};

extern CSelectDifficultyMenu* gSelectDifficultyMenu;
