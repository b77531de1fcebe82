// CSaveOptionsMenu: after a new display mode is set up it asks whether to keep it and counts 15 seconds down;
// without an answer the previous mode comes back.
#pragma once
#include <string>

#include "Interface/MenuForm.h"

class CSaveOptionsMenu : public CMenuForm {
public:
  CSaveOptionsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  void ReLoadTexts() override;
  void Show();
  int Hide() { return BeginClose(-1); }
  float GetCountdown() const { return mCountdown; }

  static constexpr float kAnswerTime = 15.0f;

  static void OnYes(qivgame::CGUIBaseObject* sender);
  static void OnNo(qivgame::CGUIBaseObject* sender);

private:
  void ReadTexts();
  std::wstring mKeepText1, mKeepText2;
  float mCountdown = kAnswerTime;
};

extern CSaveOptionsMenu* gSaveOptionsMenu;
