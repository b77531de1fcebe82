/*
 * Runs a one-button notice from opening to closing. While an animation is under way Update only
 * advances it, so Escape is ignored; at rest, Escape goes to Close, which starts the closing
 * animation and requests the player list state.
 */
#include "Interface/PlayerListNotice.h"

#include "Game.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"

CPlayerListNotice::CPlayerListNotice(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent,
                                     const wchar_t* okCommand, qivgame::FormCommand onOk)
    : CMenuForm(core, parent) {
  if (core && core->GetScript()) (void)core->GetScript()->AddCommand(okCommand, onOk);
}

qivgame::HRESULT CPlayerListNotice::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mAnimState = 0;
  SetVisible(0);
  return result;
}

void CPlayerListNotice::Show() {
  BeginOpen(1);
  SetVisible(1);
}

qivgame::HRESULT CPlayerListNotice::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  // The state is tested again because the form's own update may already have run a command that
  // began closing.
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) Close(this);
  return result;
}

void CPlayerListNotice::Close(CPlayerListNotice* self) {
  if (!self || self->mAnimState != 0) return;
  (void)self->Hide();
  gPendingGameState = GS_USER_MENU;
}
