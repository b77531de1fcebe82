// COptionsMenu: volumes (live while the sliders move), system cursor, full screen, wide screen and the
// full-screen resolution. Opens over the main menu or over the paused game; Apply decides whether the display
// must be set up again.
#pragma once
#include <string>
#include <vector>

#include "Interface/MenuForm.h"

namespace qivgame {
class CGUISlider;
class CGUICheckBox;
class CGUILabel;
}  // namespace qivgame

class COptionsMenu : public CMenuForm {
public:
  COptionsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  void ReLoadTexts() override;
  // The application is active again: the controls follow the display in force.
  void UnPause() override;

  void RefreshControls();
  void Show(int fromEscMenu);
  void Hide(int fromEscMenu);

  static void OnApply(qivgame::CGUIBaseObject* sender);
  static void OnCancel(qivgame::CGUIBaseObject* sender);
  static void OnCredits(qivgame::CGUIBaseObject* sender);
  static void OnLeft(qivgame::CGUIBaseObject* sender);
  static void OnRight(qivgame::CGUIBaseObject* sender);
  static void OnCheckFullClickDisable(qivgame::CGUIBaseObject* sender);

private:
  void Animate(float dt);
  // The label of the chosen resolution (nothing for an index without one).
  void ShowResolution();
  // Cancel and Credits: the volumes the profile holds come back first; game.ini is written by the hide.
  static void Leave(int pendingState);

  qivgame::CGUISlider* mSliderMusik = nullptr;
  qivgame::CGUISlider* mSliderSound = nullptr;
  qivgame::CGUISlider* mSliderSreda = nullptr;
  qivgame::CGUILabel* mLblSet = nullptr;
  qivgame::CGUICheckBox* mCheckFull = nullptr;
  qivgame::CGUICheckBox* mCheckCursor = nullptr;
  qivgame::CGUICheckBox* mCheckWide = nullptr;
  qivgame::CGUIBaseObject* mBtnLeft = nullptr;
  qivgame::CGUIBaseObject* mBtnRight = nullptr;
};

extern COptionsMenu* gOptionsMenu;
// One "W X H" label per display mode, in list order.
extern std::vector<std::wstring> gResolutionLabels;
extern int gResolutionIndex;
extern int gOptionsFullScreen, gOptionsWide, gOptionsCursorAtOpen;

// The live volumes to the sound groups 0 (sound), 2 (effect), 1 (music) and to the video player.
void ApplyLiveVolumes();
