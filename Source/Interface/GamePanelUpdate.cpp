// The game panel's modes, per-frame update, buttons, recharge, slide, compass, ghost counter and drawing
// order.
#include <cmath>

#include "Interface/DialogTimeline.h"
#include "Interface/Dnevnik.h"
#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Interface/Map.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/RenderTypes.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

// Callback for a ghost milestone. AddGhost tests it before the call, so while it is null a
// milestone passes with neither a notice nor the pick-up sound.
void (*gShowGhostNotice)() = nullptr;

namespace {
constexpr float kTwoPi = 2.0f * qivmath::kPi;
// In units per second squared, for both directions. From rest the strip covers its 83 units of
// travel in sqrt(2 * 83 / 2500), about 0.26 s.
constexpr float kSlideAcceleration = 2500.0f;
// Distance between the open position mTop and the closed one, mTop - 83. SetBackType and
// UpdateAnimation must share it, or the strip would jump when a scene closes it at once.
constexpr float kSlideTravel = 83.0f;
constexpr int kGhostsAll = 40;
constexpr float kSkipRefusalTime = 3.0f;  // how long the Tips strip says that the skip is not ready
// Also the length of a hint refusal: RefuseHint loads it into mHintRefusal, and Render turns the
// remainder back into time since the press.
constexpr float kSkipShakeTime = 0.5f;
// How far a refused button shakes, in units, at its time since the refusal.
float Shake(float since) { return since < kSkipShakeTime ? 6 * std::sin(since * 50) : 0.0f; }

// A null zone counts as a miss, so callers can pass zones that were not created. The depth of the
// hit is thrown away.
bool Hits(const qivgame::CTriangleObject3D* zone, const qivmath::Vec3& p) {
  float depth = 0;
  return zone && zone->PickOrthoPointY(p, depth) != 0;
}
}  // namespace

// Zero picks the first hint box and any other value the second. A null or hidden box never
// matches, whatever text name it still holds.
bool CGamePanel::IsShownHint(const wchar_t* name, int which) const {
  const CHintMenu* box = which == 0 ? gHintMenu : gHintMenu2;
  return box && box->IsShown() && box->GetTextName() == name;
}

// Runs the button's own update and then reads the event it produced. Because of that side effect,
// callers put their conditions before this call in an && chain: a blocked button is then not
// updated at all. Call it once per button and frame, or the button gets dt twice.
bool CGamePanel::Clicked(qivgame::CGUIBaseObject* button, float dt, qivgame::CMouseCursor* cursor) {
  if (!button) return false;
  (void)button->Update(dt, cursor);
  return (button->GetEvent() & qivgame::kGuiEventClicked) != 0;
}

// Sets only the periods and leaves the running timers alone. Difficulty 1 charges hints in 30 and
// the skip in 90, difficulty 2 takes 60 and 120, and any other value 60 for all three. Recharge
// compares these with timers that grow by dt.
int CGamePanel::SetRechargePeriods() {
  switch (gUser.mDifficulty) {
    case 1:
      mHintPeriod = mHogHintPeriod = 30;
      mSkipPeriod = 90;
      break;
    case 2:
      mHintPeriod = mHogHintPeriod = 60;
      mSkipPeriod = 120;
      break;
    default:
      mHintPeriod = mHogHintPeriod = mSkipPeriod = 60;
      break;
  }
  return 0;
}

// Switches the panel to the mode a scene asks for. An unknown type keeps the old mode but still
// clears the extras flag.
void CGamePanel::SetBackType(const std::wstring& type, const std::wstring& param) {
  // Must be read before mMode changes below, since it describes the mode being left.
  const bool wasHeldOpen = HeldOpen();
  mBackType = type;
  mBackParam = param;
  mExtrasMode = false;
  if (type == L"push") {
    mMode = PM_PUSH;
  } else if (type == L"hog") {
    mMode = PM_HOG;
    // A search resumed once its list is done sets no list, so no count: its counter says 0, not its bare
    // words. A list set already (the back sets it before its type) keeps its count.
    if (mOstalosLabel && mOstalosLabel->GetText() == mOstalosText) mOstalosLabel->SetText(mOstalosText + L" 0");
  } else if (type == L"minigame" || type == L"minigame_extr") {
    // Each puzzle starts with an empty skip meter, so charge from an earlier puzzle does not carry
    // over.
    gUser.mSkipTimer = 0;
    mMode = PM_MINIGAME;
    // The key is kept, not just its text, so that RefusingSkip can put the puzzle's tip back after
    // the refusal message.
    mTipsKey = {L"k_minigame", param};
    ShowTipsText(mTipsKey);
    mExtrasMode = type == L"minigame_extr";
  } else if (type == L"dialog") {
    mMode = PM_DIALOG;
  } else if (type == L"hpush") {
    mMode = PM_HPUSH;
    mHogPushCount = 0;
  } else if (type == L"hog2") {
    mMode = PM_HOG2;
    SetHogList(param.empty() ? std::wstring(mHogName) : param);
  }
  // Search modes drop the inventory at once. The puzzle modes are left out, so there Update fades
  // it over one second while the tip text fades in against it.
  if (type == L"hog" || type == L"hpush" || type == L"hog2") mInventoryAlpha = 0;
  // Leaving a list or a Tips strip for the inventory (the scene after a puzzle or a search, or the scene
  // under a closed close-up), the panel is closed at once, as that scene shows it: sliding down there, the
  // empty strip and its arrows would pass over the new scene. The cursor on the strip opens it again.
  if (wasHeldOpen && mMode == PM_PUSH) {
    // The speed is cleared along with the position, or the strip would go on with the motion it
    // had in the old scene.
    mSlidePos = mTop - kSlideTravel;
    mSlideSpeed = 0;
  }
  // Extras puzzles hide these controls; every other call shows them again, so nothing stays hidden
  // after leaving the extras. The hint button is absent because Recharge decides its visibility.
  for (qivgame::CBaseObject* o : {static_cast<qivgame::CBaseObject*>(mStrategyButton),
                                  static_cast<qivgame::CBaseObject*>(mMenuButton),
                                  static_cast<qivgame::CBaseObject*>(mSkipButton),
                                  static_cast<qivgame::CBaseObject*>(mMapButton),
                                  static_cast<qivgame::CBaseObject*>(mDnevnikButton),
                                  static_cast<qivgame::CBaseObject*>(mCompassNeedle.get())}) {
    if (o) o->SetVisible(mExtrasMode ? 0 : 1);
  }
  // A step of zero adds no charge but sets the visibility of the new mode's hint or skip button
  // from its timer, so the first frame is already right.
  Recharge(0);
}

void CGamePanel::ShowTipsText(const qivgame::SInitInfoKeyText& key) {
  if (mTextMiniGame && GetGameCore() && GetGameCore()->GetTextManager()) {
    mTextMiniGame->SetText(GetGameCore()->GetTextManager()->GetText(key));
  }
}

// Replaces the tip for a while without touching mTipsKey. Another press during the message
// restarts both the message time and the shake.
void CGamePanel::RefuseSkip() {
  mSkipRefusal = kSkipRefusalTime;
  ShowTipsText({L"k_minigame", L"SkipNotReady"});
}

// Restores the tip when the time is up, or earlier if the panel has left puzzle mode. With no
// refusal running it returns first, so the strip's text is not set again every frame.
void CGamePanel::RefusingSkip(float dt) {
  if (mSkipRefusal <= 0) return;
  mSkipRefusal -= dt;
  if (mSkipRefusal <= 0 || mMode != PM_MINIGAME) {
    mSkipRefusal = 0;
    ShowTipsText(mTipsKey);
  }
}

void CGamePanel::RefuseHint() {
  mHintRefusal = kSkipShakeTime;
  // Without an episode or a scene the button still shakes, just without the message.
  if (CBaseBack* back = mEpisod ? mEpisod->GetBack() : nullptr) back->ShowTipsSectionKey(L"t_hint_charging", L"k_game_text");
}

// Fills the timer that belongs to the mode. The three search modes share one hint timer, the
// inventory mode has its own, and puzzles charge the skip; timers of other modes stand still. A
// button is visible exactly when its timer has passed the period, and the click and drawing code
// reads that visibility as "ready".
void CGamePanel::Recharge(float dt) {
  const bool hog = mMode == PM_HOG || mMode == PM_HPUSH || mMode == PM_HOG2;
  if (mMode == PM_PUSH || hog) {
    float& timer = hog ? gUser.mHogHintTimer : gUser.mHintTimer;
    const float period = hog ? mHogHintPeriod : mHintPeriod;
    if (mHintButton) mHintButton->SetVisible(0);
    timer += dt;
    if (period < timer) {
      // A full timer is parked at period + 1, beyond this half-second window, so the sound plays
      // on the frame that crosses the period and is not repeated. With a period of 60, a step to
      // 60.02 plays it, and the following frames start from 61.
      if (timer < period + 0.5f) PlaySound(L"I_Podskazka_gotova");
      if (mHintButton) mHintButton->SetVisible(1);
      timer = period + 1;
    } else if (mHintRecharge && period > 0) {
      // The cover shrinks from full size to a twentieth: with a period of 60 and a timer of 30 the
      // scale is 1 - 0.95 * 0.5 = 0.525. The test for a positive period prevents a division by
      // zero.
      mHintRecharge->SetScaleZ(1 - 0.95f * timer / period);
    }
  } else if (mMode == PM_MINIGAME) {
    float& timer = gUser.mSkipTimer;
    if (mSkipButton) mSkipButton->SetVisible(0);
    timer += dt;
    if (mSkipPeriod < timer) {
      timer = mSkipPeriod + 1;
      if (mSkipButton) mSkipButton->SetVisible(1);
    } else if (mSkipRecharge && mSkipPeriod > 0) {
      mSkipRecharge->SetScaleZ(1 - 0.95f * timer / mSkipPeriod);
    }
  }
}

// Dialogue mode returns early, so slide, fades and recharge timers stand still during a dialogue.
// Otherwise Recharge runs before UpdateButtons, which needs this frame's button visibility to tell
// a click from a refused press.
qivgame::HRESULT CGamePanel::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mMode == PM_DIALOG) {
    UpdateDialogMode(dt, cursor);
    return 0;
  }
  UpdateAnimation(dt, cursor);
  // The inventory fades in or out over one second, clamped to 0..1.
  mInventoryAlpha = mMode == PM_PUSH ? std::min(mInventoryAlpha + dt, 1.0f) : std::max(mInventoryAlpha - dt, 0.0f);
  UpdateHogListLabels(dt);
  UpdateMoveTexts(dt);
  RefusingSkip(dt);
  mHintRefusal = std::max(mHintRefusal - dt, 0.0f);
  UpdateCursor(dt, cursor);
  mPhase += kTwoPi * dt;
  if (mPhase > kTwoPi) mPhase -= kTwoPi;
  UpdatePredmets(dt, cursor);
  Recharge(dt);
  UpdateButtons(dt, cursor);
  return 0;
}

// Handles the clicks of all panel buttons. A tutorial box blocks them except where its name
// matches the button it explains. Blocked hint and skip buttons are also drawn dimmed.
void CGamePanel::UpdateButtons(float dt, qivgame::CMouseCursor* cursor) {
  bool hintShown = (gHintMenu && gHintMenu->IsShown()) || (gHintMenu2 && gHintMenu2->IsShown());
  const std::wstring hintName = gHintMenu && hintShown ? gHintMenu->GetTextName() : std::wstring();
  // Read once for the whole method: when one button opens or closes a window, the later tests in
  // this frame still see the old mode.
  const int mode = EpisodMode();
  // Runs the closing action of a tutorial box, such as a_end_HintMap, only if that name was
  // current when the method began. A click without its box therefore runs nothing.
  auto endHint = [this, &hintName](const wchar_t* name) {
    if (hintName == name && mEpisod) (void)mEpisod->RunAction(std::wstring(L"a_end_") + name, 0, nullptr, -1);
  };

  // Below this threshold the diary's animation is at rest and the normal diary and map buttons
  // work. Above it, only the close button in the other branch answers, and it opens the diary.
  if (mDnevnikAnimTime < 0.01f) {
    if (mDnevnikButton && mEpisod && (!hintShown || hintName == L"HintDnevnik" || hintName == L"HintMap")) {
      if (mode == EM_BACK || mode == EM_MAP) {
        if (Clicked(mDnevnikButton, dt, cursor)) {
          StopHintEffects();
          if (mode == EM_MAP) {
            mEpisod->CloseMap();
            mDnevnikButton->ClearState();
            // Map and diary do not open over each other: the map is closed and asked through this
            // flag for the diary to follow. The map button does the same in reverse with mOpenMap.
            if (gMap) gMap->mOpenDnevnik = 1;
          } else {
            // Drops an earlier request for the map, so that closing the diary this time does not
            // lead there.
            if (gDnevnik) gDnevnik->mOpenMap = 0;
            PlaySound(L"I_Otkrytie_dnevnika");
            mEpisod->OpenDnevnik();
            mDnevnikButton->ClearState();
            endHint(L"HintDnevnik");
          }
        }
      } else if (mode == EM_DNEVNIK && mDnevnikCloseButton) {
        if (Clicked(mDnevnikCloseButton, dt, cursor)) {
          StopHintEffects();
          if (gDnevnik) gDnevnik->Close();
          mDnevnikCloseButton->ClearState();
        }
      }
      if (gUser.mMapEnabled && mMapButton) {
        if ((mode == EM_BACK || mode == EM_DNEVNIK) && BackMode() != BM_WAIT) {
          if (Clicked(mMapButton, dt, cursor)) {
            (void)mEpisod->RunAction(L"a_click_BMap", 0, nullptr, -1);
            StopHintEffects();
            if (gDnevnik) gDnevnik->mOpenMap = 1;
            if (mode == EM_DNEVNIK) {
              if (gDnevnik) gDnevnik->Close();
            } else {
              mEpisod->OpenMap();
              endHint(L"HintMap");
            }
            mMapButton->ClearState();
          }
        } else if (mode == EM_MAP) {
          if (Clicked(mMapButton, dt, cursor)) {
            StopHintEffects();
            mEpisod->CloseMap();
            mMapButton->ClearState();
          }
        }
      }
    }
  } else if (mDnevnikCloseButton && (!hintShown || hintName == L"HintDnevnik")) {
    if (Clicked(mDnevnikCloseButton, dt, cursor)) {
      StopHintEffects();
      mDnevnikAnimTime = 1.5f;
      if (mEpisod) mEpisod->OpenDnevnik();
      if (mDnevnikButton) mDnevnikButton->ClearState();
      endHint(L"HintDnevnik");
    }
  }

  if (mMenuButton && !hintShown && Clicked(mMenuButton, dt, cursor)) {
    if (mEpisod) (void)mEpisod->OpenEscMenu();
    mMenuButton->ClearState();
  }
  // The hint and skip buttons wait until the diary has practically faded out.
  const bool diaryFading = gDnevnik && gDnevnik->GetFadeAlpha() > 0.01f;
  const bool popupOpen = mEpisod && mEpisod->IsPredmetMenu();
  // Starts as enabled each frame; the hint or skip branch clears it when something blocks the
  // button, and RenderRechargeButton then draws it at alpha 0.3.
  mButtonEnabled = 1;

  if (mMode == PM_PUSH || mMode == PM_HOG || mMode == PM_HPUSH || mMode == PM_HOG2) {
    // These boxes explain the hint button itself, so they must not block it. Clearing the flag
    // also frees the guide button at the end of the method, but not the menu button, which was
    // tested above.
    if (IsShownHint(L"HintHint", 0) || IsShownHint(L"HintHintHOG", 0) || IsShownHint(L"HintHintPush", 1)) {
      hintShown = false;
    }
    if (mHintButton && !hintShown && !diaryFading && !popupOpen && mode == EM_BACK && BackMode() != BM_WAIT) {
      if (Clicked(mHintButton, dt, cursor)) {
        const int result = mEpisod->RunHint();
        if (CBaseBack* back = mEpisod->GetBack()) (void)back->RunAction(L"a_click_hint", 0, nullptr, -1);
        // A result of 1 spends the current mode's whole charge. A result of -1 sets the inventory
        // timer two short of its period, so 60 gives 58 and a short wait. Other results leave the
        // charge alone.
        if (result == 1) (mMode == PM_PUSH ? gUser.mHintTimer : gUser.mHogHintTimer) = 0;
        else if (result == -1) gUser.mHintTimer = mHintPeriod - 2;
        endHint(L"HintHint");
        endHint(L"HintHintHOG");
      } else if (!mHintButton->GetVisible() && cursor && GetGameCore() &&
                 GetGameCore()->GetInputState().IsButton(0, 1) &&
                 mHintButton->GetRect3D(1).Contains(cursor->GetPosition3D(1).x, cursor->GetPosition3D(1).z)) {
        // Hidden while it charges, the button still answers a press.
        RefuseHint();
      }
    } else {
      mButtonEnabled = 0;
    }
  }
  const int backMode = BackMode();
  // In back modes 5 and 11 the skip button is not updated, so neither a skip nor a refusal can
  // come from it.
  const bool regionOpen = backMode == 5 || backMode == 11;
  if (mMode == PM_MINIGAME) {
    if (mSkipButton && !hintShown && !diaryFading && !popupOpen && mode == EM_BACK && !regionOpen) {
      if (Clicked(mSkipButton, dt, cursor)) {
        gUser.mSkipTimer = 0;
        (void)mEpisod->RunBackAction(L"a_skip", 0, nullptr, -1);
      } else if (!mSkipButton->GetVisible() && !mExtrasMode && cursor && GetGameCore() &&
                 GetGameCore()->GetInputState().IsButton(0, 1)) {
        // The button is hidden while its meter fills; a press there still deserves an answer.
        const qivmath::Vec3 p = cursor->GetPosition3D(1);
        if (mSkipButton->GetRect3D(1).Contains(p.x, p.z)) RefuseSkip();
      }
    } else {
      mButtonEnabled = 0;
    }
  }
  if (mStrategyButton && !hintShown && (mode == EM_BACK || mode == EM_DNEVNIK || mode == EM_MAP) &&
      Clicked(mStrategyButton, dt, cursor)) {
    if (mEpisod) (void)mEpisod->OpenGuide();
    mStrategyButton->ClearState();
  }
}

// Advances everything that moves by itself: compass needle, sliding strip, hint effects, the morph
// and ghost clocks, and the diary animation.
int CGamePanel::UpdateAnimation(float dt, qivgame::CMouseCursor* cursor) {
  if (mCompassNeedle) {
    // The needle swings 0.15 radians to either side, about 8.6 degrees, and one full swing takes 2
    // pi / 1.5, about 4.2 s.
    mCompassPhase += 1.5f * dt;
    if (mCompassPhase > kTwoPi) mCompassPhase -= kTwoPi;
    const float a = 0.15f * std::sin(mCompassPhase);
    mCompassNeedle->SetDirection3D({std::sin(a), 0, std::cos(a)});
  }
  // Stays zero without a cursor: the strip then keeps its speed until it reaches a stop, and no
  // sound is played.
  float acceleration = 0;
  if (cursor) {
    const qivmath::Vec3 p = cursor->GetPosition3D(1);
    acceleration = -kSlideAcceleration;
    bool near = Hits(mTopZone.get(), p) || Hits(mTopZone2.get(), p);
    if (!near) {
      for (qivgame::CTriangleObject3D* z : {mTopZone.get(), mTopZone2.get()}) {
        if (!z) continue;
        // Tests the zone again 64 units lower in z, so the strip reacts before the cursor is on
        // it. The shift has to be undone, because the same zones serve IsCursorOverPanel.
        z->AddPositionZ3D(-64);
        near = near || Hits(z, p);
        z->AddPositionZ3D(64);
      }
    }
    if (near) acceleration = kSlideAcceleration;
    // From here on later lines override earlier ones: a held-open mode or a hint on the panel
    // beats the cursor's distance, and an open map or diary closes the strip regardless.
    if (HeldOpen()) acceleration = kSlideAcceleration;
    if (mHintOnPanel || IsShownHint(L"HintKeyPanel", 1)) acceleration = kSlideAcceleration;
    const int mode = EpisodMode();
    if (mode == EM_MAP || mode == EM_DNEVNIK) acceleration = -kSlideAcceleration;
    // Sounds follow a change of direction, not the motion itself, so holding a direction is
    // silent. A previous value of 0 triggers neither sound.
    if (mPrevAcceleration > 1 && acceleration < 0) PlaySound(L"I_Panel_close");
    if (mPrevAcceleration < -1 && acceleration > 0) PlaySound(L"I_Panel_open");
    mPrevAcceleration = acceleration;
  }
  mSlideSpeed += acceleration * dt;
  mSlidePos += mSlideSpeed * dt;
  if (mSlidePos >= mTop) {
    mSlidePos = mTop;
    // Without clearing the speed at the stops it would keep growing while the strip rests there,
    // and a reversal would first have to work it off.
    mSlideSpeed = 0;
  }
  if (mSlidePos <= mTop - kSlideTravel) {
    mSlidePos = mTop - kSlideTravel;
    mSlideSpeed = 0;
  }
  // The first zone travels with the strip so that hits match what is drawn.
  if (mTopZone) mTopZone->SetPosition3D({0, 0, mSlidePos});
  UpdateHintEffects(dt);
  if (mMorphActive) {
    mMorphTime += dt;
    if (mMorphTime > 3) mMorphActive = 0;
  }
  if (mGhostShown) {
    mGhostTime += dt;
    if (mGhostTime > 5.5f) {
      mGhostShown = 0;
      // The window's clock runs 5.5 s. A press on the close zone between 2 and 5 jumps it to 5,
      // where RenderGhostWindow begins the slide out, so closing early looks like the normal
      // ending.
      mGhostTime = 0;
    } else if (mGhostTime > 2 && mGhostTime < 5 && cursor && GetGameCore() &&
               GetGameCore()->GetInputState().IsButton(0, 1) && Hits(mGhostCloseZone.get(), cursor->GetPosition3D(1))) {
      mGhostTime = 5;
    }
  }
  UpdateDnevnikAnim(dt);
  return 0;
}

bool CGamePanel::IsCursorOverPanel(qivgame::CMouseCursor* cursor, int includeTop) const {
  if (!cursor || !cursor->IsWindow()) return false;
  const qivmath::Vec3 p = cursor->GetPosition3D(1);
  if (includeTop && (Hits(mTopZone.get(), p) || Hits(mTopZone2.get(), p))) return true;
  if (Hits(mLeftZone.get(), p) || Hits(mRightZone.get(), p)) return true;
  // The ghost window's zone counts only while the window is up, or an invisible area would block
  // the scene.
  return mGhostShown && Hits(mGhostCloseZone.get(), p);
}

// Counts one more ghost and opens the counter window. If the window is already up its clock goes
// on, so several quick finds share one appearance.
void CGamePanel::AddGhost() {
  if (!mGhostShown) {
    mGhostShown = 1;
    mGhostTime = 0;
  }
  gUser.mGhosts += 1;
  gUser.mGhostsMax = std::max(gUser.mGhostsMax, gUser.mGhosts);
  if (mGhostLabel) mGhostLabel->SetText(std::to_wstring(gUser.mGhosts) + L"/" + std::to_wstring(kGhostsAll));
  // The first ghost, if mTutorial is 0, and the fortieth call the notice instead of playing the
  // pick-up sound.
  if ((gUser.mGhosts == 1 && gUser.mTutorial == 0) || gUser.mGhosts == kGhostsAll) {
    if (gShowGhostNotice) gShowGhostNotice();
  } else {
    PlaySound(L"I_Vzyatie_prizrachnogo_obekta");
  }
}

void CGamePanel::RenderGhostWindow() {
  if (!mGhostShown) return;
  const float t = mGhostTime;
  float offset = 0;
  // Off screen at -330 until 1.5, sliding in until 2, at rest until 5, then out. At 1.75 the
  // offset is (1 - 0.5) * -330 = -165, at 5.25 it is 0.25 * -660 = -165, and at 5.5 it is back at
  // -330.
  if (t < 1.5f) offset = -330;
  else if (t < 2) offset = (1 - 2 * (t - 1.5f)) * -330;
  else if (t > 5) offset = (t - 5) * -660;
  const float dx = mLeft + offset;
  for (qivgame::CBaseGeometryObject* o : {static_cast<qivgame::CBaseGeometryObject*>(mGhostWindow.get()),
                                          static_cast<qivgame::CBaseGeometryObject*>(mGhostLabel),
                                          static_cast<qivgame::CBaseGeometryObject*>(mGhostLabel2)}) {
    if (!o) continue;
    o->AddPositionX3D(dx);
    (void)o->Render();
    o->AddPositionX3D(-dx);
  }
}

// Draws a part at the strip's present height. Its stored z is relative to the strip, so the shift
// must be taken back after drawing or the part would drift further each frame.
void CGamePanel::RenderSlid(qivgame::CGUIBaseObject* object, float alpha) {
  if (!object) return;
  object->SetAlpha(alpha);
  object->AddPositionZ3D(mSlidePos);
  (void)object->Render();
  object->AddPositionZ3D(-mSlidePos);
}

void CGamePanel::RenderRechargeButton(qivgame::CGUIBaseObject* button, float timer, float period,
                                      qivgame::CStaticObject3D* recharge, qivgame::CStaticObject3D* ready,
                                      int depthGlow) {
  if (!button) return;
  if (!button->GetVisible()) {
    // Recharging: the ready picture under the cover, which shrinks towards its top edge as the button
    // charges, so the ready picture comes out from below. The cover is drawn over it, not masked out of it
    // by the depth buffer: what a part's depth test does depends on the render setting of whatever was drawn
    // before it, which an untextured part does not choose.
    if (ready) (void)ready->Render();
    if (recharge) (void)recharge->RenderTruncateTexture();
    // One flash in the last second of charging: with 1 left the sine is 0, with 0.5 left it peaks
    // at 1, and at the end it is 0 again.
    if (ready && period - timer < 1) {
      (void)ready->RenderAsOverlay(std::sin((period - timer) * qivmath::kPi), depthGlow);
    }
  } else {
    button->SetAlpha(mButtonEnabled ? 1.0f : 0.3f);
    (void)button->Render();
  }
}

// Draws from back to front, so the order of calls decides what covers what: the strip's base and
// contents, then the buttons, then the diary frames, and the moving texts on top.
qivgame::HRESULT CGamePanel::Render() {
  if (mMode == PM_DIALOG) {
    RenderDialogMode();
    return 0;
  }
  const int mode = EpisodMode();
  const bool hog = mMode == PM_HOG || mMode == PM_HPUSH || mMode == PM_HOG2;
  RenderSlid(mPodlojkaNiz, 1);
  if (mFlyingModel && mode == EM_BACK) (void)mFlyingModel->Render();
  // Puzzle mode still draws the inventory because there it fades out instead of vanishing.
  if (mMode == PM_PUSH || mMode == PM_MINIGAME) RenderInventory();
  if (mLeftSide) (void)mLeftSide->Render();
  if (mRightSide) (void)mRightSide->Render();
  // A refused hint shakes its charging button for a moment.
  const float hintShake = mHintRefusal > 0 ? Shake(kSkipShakeTime - mHintRefusal) : 0.0f;
  // The shift is undone after the button is drawn below. Any early return added between the two
  // loops would leave the pictures displaced.
  for (qivgame::CStaticObject3D* o : {mHintDisabled.get(), mHintRecharge.get(), mHintReady.get()}) {
    if (o) o->AddPositionX3D(hintShake);
  }
  if ((mMode == PM_PUSH || hog) && mHintDisabled) (void)mHintDisabled->Render();
  RenderSlid(mVerh, 1);
  RenderSlid(mInventoryLabel, InventoryTitleAlpha());
  if (mMode == PM_HPUSH) RenderSlid(mPodlojka, 1 - mInventoryAlpha);
  else if (mMode == PM_HOG || mMode == PM_HOG2 || mMode == PM_MINIGAME) RenderSlid(mPodlojka, 1);
  if (mMode == PM_HOG) RenderSlid(mPanelHog, 1);
  if (mMode == PM_HOG2) RenderSlid(mPodlojka2, 1);
  if (mMode == PM_MINIGAME) RenderSlid(mTextMiniGame, 1 - mInventoryAlpha);
  RenderHogLists();
  // The diary button gives way while the diary is opening, open or closing, and while its
  // animation runs.
  if (mDnevnikButton && mode != EM_DNEVNIK_OPEN && mode != EM_DNEVNIK && mode != EM_DNEVNIK_CLOSE &&
      mDnevnikAnimTime <= 0.01f) {
    (void)mDnevnikButton->Render();
  }
  if (gUser.mMapEnabled) {
    if (mMapButton) (void)mMapButton->Render();
    if (mCompassNeedle && mCompassNeedle->GetVisible()) (void)mCompassNeedle->Render();
  }
  if (mMode == PM_PUSH) {
    RenderRechargeButton(mHintButton, gUser.mHintTimer, mHintPeriod, mHintRecharge.get(), mHintReady.get(), 0);
  } else if (hog) {
    RenderRechargeButton(mHintButton, gUser.mHogHintTimer, mHogHintPeriod, mHintRecharge.get(), mHintReady.get(),
                         1);
  }
  for (qivgame::CStaticObject3D* o : {mHintDisabled.get(), mHintRecharge.get(), mHintReady.get()}) {
    if (o) o->AddPositionX3D(-hintShake);
  }
  if (mMode == PM_HOG || mMode == PM_HOG2) RenderSlid(mOstalosLabel, ModeTitleAlpha());
  if (mMode == PM_HPUSH) RenderSlid(mOstalosUseLabel, ModeTitleAlpha());
  if (mMode == PM_MINIGAME) {
    RenderSlid(mTipsMiniGameLabel, ModeTitleAlpha());
    // A refused skip shakes its button for a moment.
    const float shake = mSkipRefusal > 0 ? Shake(kSkipRefusalTime - mSkipRefusal) : 0.0f;
    for (qivgame::CStaticObject3D* o : {mSkipDisabled.get(), mSkipRecharge.get()}) {
      if (o) o->AddPositionX3D(shake);
    }
    if (mSkipDisabled) (void)mSkipDisabled->Render();
    RenderRechargeButton(mSkipButton, gUser.mSkipTimer, mSkipPeriod, mSkipRecharge.get(), mSkipReady.get(), 1);
    for (qivgame::CStaticObject3D* o : {mSkipDisabled.get(), mSkipRecharge.get()}) {
      if (o) o->AddPositionX3D(-shake);
    }
  }
  if (mMode == PM_PUSH || mMode == PM_HOG2 || mMode == PM_MINIGAME || mMode == PM_HPUSH) {
    for (qivgame::CGUIBaseObject* b : {mRightButton, mLeftButton}) {
      if (!b) continue;
      // Unlike the parts drawn by RenderSlid, the arrows store their place on the open strip.
      // Their shift is therefore relative to mTop: 0 when open, -83 when closed.
      b->AddPositionZ3D(mSlidePos - mTop);
      (void)b->Render();
      b->AddPositionZ3D(mTop - mSlidePos);
    }
  }
  RenderDnevnikFrames();
  if (mMenuButton) (void)mMenuButton->Render();
  if (mStrategyButton) (void)mStrategyButton->Render();
  if (mDnevnikAnimTime > 0.01f) {
    if (mDnevnikCloseSel) (void)mDnevnikCloseSel->Render();
    if (mBloknotEffect) (void)mBloknotEffect->Render();
  }
  RenderMoveTexts();
  return 0;
}
