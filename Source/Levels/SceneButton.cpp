// The scene button: hover, press and click by polling, and its three looks.
#include "Levels/SceneButton.h"

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "qivcore/InputSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

// Polls the mouse for buttons in the scene and draws each by its state: 0 idle, 1 hovered, 2
// pressed. All buttons share gButtonHoverTaken, so the first one updated under the cursor gets the
// hover; the flag must be 0 again before the next round of updates.
qivgame::CGameCore* CButton::gButtonGameCore = nullptr;
int CButton::gButtonHoverTaken = 0;

CButton::CButton() { Reset(); }

void CButton::Reset() {
  mState = mPrevState = mHovered = 0;
  mHighlight = 0;
}

void CButton::Update(float dt, qivgame::CMouseCursor* cursor) {
  mPrevState = mState;
  mHovered = 0;
  if (cursor) {
    if (concrete::Picks(mZone, cursor)) {
      if (!gButtonHoverTaken) {
        gButtonHoverTaken = 1;
        mHovered = 1;
        mState = 1;
        if (mCursorChange) cursor->SetCursor(L"cur_click", 0);
      }
      // Press and release count even when another button took the hover.
      if (gButtonGameCore) {
        const qivgame::IInputState& input = gButtonGameCore->GetInputState();
        if (input.IsButton(0, qivcore::CInputSystem::kWentDown) || input.IsButton(0, qivcore::CInputSystem::kHeld)) {
          mState = 2;
        } else if (input.IsButton(0, qivcore::CInputSystem::kReleased)) {
          // On the release mPrevState is still 2 if the button was pressed; the next update can
          // return it to 1.
          mState = 0;
        }
      }
    } else {
      mState = 0;
      // Both states are cleared, so leaving while pressed does not show the 2 to 0 change of a
      // release.
      mPrevState = 0;
    }
  }
  // Fades in within 1/12 and out within 1/8 of a time unit.
  mHighlight += mHovered ? 12 * dt : -8 * dt;
  mHighlight = std::fmin(1.0f, std::fmax(0.0f, mHighlight));
}

void CButton::Render() {
  if (mState == 1) {
    if (mHoverObject) {
      mHoverObject->Render();
    } else if (mObject) {
      mObject->Render();
      mObject->RenderAsOverlay(mHighlight);
    }
  } else if (mState == 2) {
    if (mPressedObject) mPressedObject->Render();
    else if (mObject) mObject->Render();
  } else if (mObject) {
    mObject->Render();
  }
}
