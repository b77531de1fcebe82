// The clock hands of back 1: two snapping hands, the text before winning is allowed, the skip easing both
// hands to their targets.
#include "Levels/Level_1_1.h"

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/StaticObject3D.h"

namespace {
// Two clock hands are dragged between twelve stops, and the puzzle is won when both rest on their
// target angles. The a_back_start action resets and configures the hands and restores progress
// from the story state; later actions raise single permissions. OnUpdate then moves the hands and
// checks the win, but only while turning is allowed. This flag lives at file scope because both
// the hands and the level read it.
int gClockCanWin = 0;
constexpr float kPiThird = 1.0471976f;
}  // namespace

bool CLevel_1_1::CanWin() { return gClockCanWin != 0; }

void CLevel_1_1::CClockArrow::Reset() {
  mOwner = nullptr;
  mCurAngle = 0;
  CStickySpinObj::Reset();
}

void CLevel_1_1::CClockArrow::Update(float dt, qivgame::CMouseCursor* cursor) {
  // The base update may change mDragging, so the old value is kept to tell the frame of the grab
  // from the frame of the release.
  const int wasDragging = mDragging;
  CStickySpinObj::Update(dt, cursor);
  if (!wasDragging && mDragging) {
    concrete::PlaySceneSound(L"01_Beremsya_za_strelku");
    if (!gClockCanWin && mOwner) mOwner->RunAction(L"a_show_text_b1_1mg_no", 0, nullptr, -1);
  } else if (wasDragging && !mDragging) {
    concrete::PlaySceneSound(L"01_Otpuskaem_strelku");
  }
}

// A hand that merely sweeps across its target does not count: it must be let go and settled. The
// difference is not wrapped, so the angle has to be in the same -pi to pi range as the stops.
bool CLevel_1_1::CClockArrow::IsAtTarget() const {
  return IsSettled() && !IsDragging() && std::fabs(mCurAngle - mTarget) < 1e-4f;
}

CLevel_1_1::CLevel_1_1() : CBaseLevel(gGameCore) {}

CLevel_1_1::~CLevel_1_1() { CBaseLevel::Release(0); }

int CLevel_1_1::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    gClockCanWin = mCanRotate = mAngelPlaced = mHeartPlaced = 0;
    CSpinObj::ResetDragFlags();
    struct SHand {
      CClockArrow& mArrow;
      const wchar_t* mObject;
      const wchar_t* mZone;
      float mTarget;
    };
    // SHand holds a reference, so even through the const loop variable the level's own hands are
    // configured, not copies.
    for (const SHand& h : {SHand{mArrowAngel, L"S_B1_1StrelkaAngel", L"TM_B1_1StrelkaAngel", kPiThird},
                           SHand{mArrowHeart, L"S_B1_1StrelkaSerdze", L"TM_B1_1StrelkaSerdze", -kPiThird}}) {
      // Reset clears mOwner, so it has to come before the assignments below.
      h.mArrow.Reset();
      h.mArrow.SetGameCore(gGameCore);
      h.mArrow.SetObject(GetStaticObject(h.mObject));
      h.mArrow.SetZone(GetTriangleObject(h.mZone));
      h.mArrow.SetRotateZone(1);
      // The level can be entered again; without clearing, each entry would add another twelve
      // stops.
      h.mArrow.ClearStops();
      h.mArrow.mTarget = h.mTarget;
      h.mArrow.mOwner = this;
      // Twelve stops from -pi; stop 8 is the float pi/3 and stop 4 its negative.
      for (int i = 0; i < 12; ++i) h.mArrow.AddStop(static_cast<float>(i) * 0.5235988f - 3.1415927f);
    }
    const SEpisodeState& story = gUser.mEpisodeState;
    if (story.GetSadanieState(L"find", L"B1CanRotate") == 1) mCanRotate = 1;
    if (story.GetSadanieState(L"find", L"B1CanWinArrows") == 1) gClockCanWin = 1;
    if (story.GetSadanieState(L"find", L"isAngelPlase_B1") == 1) mAngelPlaced = 1;
    if (story.GetSadanieState(L"find", L"isHeartPlase_B1") == 1) mHeartPlaced = 1;
    SetObjectFlag(L"S_Back", 1);
  }
  // The skip only sends the hands to their targets. The win itself still comes from OnUpdate,
  // under the same conditions as for the player.
  if (concrete::Is(name, L"a_skip")) {
    mArrowAngel.SnapTo(kPiThird);
    mArrowHeart.SnapTo(-kPiThird);
  }
  if (concrete::Is(name, L"a_can_rotate_arrows_b1_1")) mCanRotate = 1;
  if (concrete::Is(name, L"a_can_win_arr_b1_1")) gClockCanWin = 1;
  if (concrete::Is(name, L"a_isAngelPlase_B1")) mAngelPlaced = 1;
  if (concrete::Is(name, L"a_isHeartPlase_B1")) mHeartPlaced = 1;
  return CBaseLevel::OnAction(name, call);
}

void CLevel_1_1::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mCanRotate) {
    // Hover state is shared by the spin objects, so it is cleared once before both hands rather
    // than between them.
    CSpinObj::ResetHover();
    mArrowHeart.Update(dt, cursor);
    mArrowAngel.Update(dt, cursor);
    if (gClockCanWin && mArrowAngel.IsAtTarget() && mArrowHeart.IsAtTarget()) {
      // Cleared before the action runs, so the win is reported once and the hands stop taking
      // input.
      mCanRotate = 0;
      concrete::PlaySceneSound(L"01_Mini-igra_proidena");
      RunAction(L"a_final_clock_minigame_b1_1", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_1_1::RenderObject(SBackObject& record) {
  CBaseLevel::RenderObject(record);
  if (!concrete::Is(record.mNameModel, L"S_Back")) return;
  // The shadows follow the base drawing of S_Back, so they fall on top of it, and only for hands
  // already placed.
  if (mAngelPlaced && mArrowAngel.GetObject()) mArrowAngel.GetObject()->RenderShadow(7, 7, 0.5f);
  if (mHeartPlaced && mArrowHeart.GetObject()) mArrowHeart.GetObject()->RenderShadow(7, 7, 0.5f);
}
