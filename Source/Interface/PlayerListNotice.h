// CPlayerListNotice: a notice of the player forms with one OK button (Escape does the same) that closes it and
// returns to the player list. The taken-name notice and the full-list notice are both this form.
#pragma once
#include "Interface/MenuForm.h"
#include "qivgame/ScriptFunctions.h"

class CPlayerListNotice : public CMenuForm {
public:
  // Registers `okCommand` (the OK button's command in the form file) as `onOk`.
  CPlayerListNotice(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent, const wchar_t* okCommand,
                    qivgame::FormCommand onOk);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void Show();
  int Hide() { return BeginClose(-1); }

protected:
  // OK: the notice closes and the player list comes back; nothing while the notice moves or when it is null.
  static void Close(CPlayerListNotice* self);
};
