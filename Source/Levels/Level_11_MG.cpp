// The three discs of back 11: grabbing, turning round the centre, easing to a tenth of a half turn.
#include "Levels/Level_11_MG.h"

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Levels/SpinObj.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle of three discs that the player turns round their centres, each easing to a step of
// 18 degrees when let go. While no disc is held, OnUpdate updates them in turn and counts the
// solved ones; once one is grabbed, it alone is updated until released. Turning waits for one
// action and finishing for another, so discs that are solved early stay unreported until finishing
// is allowed.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
struct SDiscRow {
  const wchar_t* mSprite;
  const wchar_t* mZone;
  float mStart, mSolution;
};
// Start and solution are negative multiples of a tenth of pi: the blue disc goes from -4 to -19
// steps. The release code brings angles into that same negative range.
constexpr SDiscRow kDiscRows[] = {{L"S_KrygBlue", L"T_KrygBlue", -1.2566371f, -5.969026f},
                                  {L"S_KrygGreen", L"T_KrygGreen", -4.0840702f, -2.1991148f},
                                  {L"S_KrygRed", L"T_KrygRed", -5.6548667f, -3.7699115f}};


// Moves atan2's range of -pi..pi to 0..2 pi, which the wrap test in Update expects.
float Positive(float a) { return a < 0 ? a + kTwoPi : a; }
}  // namespace

CLevel_11_MG::CLevel_11_MG() : CBaseLevel(gGameCore) {}

CLevel_11_MG::~CLevel_11_MG() { CBaseLevel::Release(0); }

// Tries 0 and the steps from 1 to 19 on both sides. For -1.4 the step at -1.2566 is 0.143 away and
// the one at -1.5708 is 0.171 away, so -1.2566 wins.
float CLevel_11_MG::SnapTarget(float angle) {
  float best = 0;
  for (int k = 1; k <= 19; ++k) {
    for (float candidate : {k * kPi / 10, -k * kPi / 10}) {
      if (std::fabs(angle - candidate) < std::fabs(angle - best)) best = candidate;
    }
  }
  return best;
}

// The disc's angle is measured as the cursor's is, counter-clockwise on the screen: the objects get it as their
// on-screen angle, so that a disc turns with the pointer that drags it.
void CLevel_11_MG::SDisc::Turn(float angle) {
  concrete::SetPlaneAngle(mSprite, angle);
  concrete::SetPlaneAngle(mZone, angle);
}

// During an ease mAngle still holds the angle the ease began with, so a disc doesn't count as
// solved for merely heading there.
bool CLevel_11_MG::SDisc::IsSolved() const { return !mDragging && std::fabs(mAngle - mSolution) < 0.001f; }

// Returns 0 just in the frame a disc is grabbed, which OnUpdate uses to run its text action;
// otherwise 1.
int CLevel_11_MG::SDisc::Update(float dt, qivgame::CMouseCursor* cursor) {
  // Comes before the zone test because the skip clears the zones, and its eases must still run.
  if (mSnapping) {
    mSnapT += mSnapSpeed * dt;
    if (mSnapT >= 1) {
      Turn(mSnapTarget);
      mSnapping = 0;
      mAngle = mSnapTarget;
      mSnapT = 0;
    } else {
      // Shows the angle in between without storing it; mAngle stays the fixed start of the ease.
      Turn(mAngle + (mSnapTarget - mAngle) * mSnapT);
    }
  }
  if (!mZone || !cursor) return 1;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  if (!mDragging) {
    if (!concrete::Picks(mZone, cursor) || !concrete::LeftButton(qivcore::CInputSystem::kHeld)) return 1;
    concrete::PlaySceneSound(L"11_Beremsya_za_disk");
    mDragging = 1;
    mGrabVector = c - mCentre;
    // Kept apart because mGrabVector is cut to unit length once the disc turns.
    mRadius = qivmath::Length(mGrabVector);
    // Grabbed in mid-ease: the part already shown is added to mAngle, or the disc would jump back
    // to where the ease began.
    if (mSnapping) {
      mAngle += (mSnapTarget - mAngle) * mSnapT;
      mSnapping = 0;
      mSnapT = 0;
    }
    return 0;
  }
  if (concrete::LeftButton(qivcore::CInputSystem::kReleased) || !concrete::LeftButton(qivcore::CInputSystem::kHeld)) {
    concrete::PlaySceneSound(L"11_Otpuskaem_disk");
    mDragging = 0;
    mSnapping = 1;
    // The solutions are negative, so a positive angle is replaced by the same direction one turn
    // lower: 0.32 becomes -5.963 and snaps to -5.969, the blue disc's solution. Without this it
    // would snap to 0.314 and never match.
    if (mAngle > 0) mAngle -= kTwoPi;
    mSnapTarget = SnapTarget(mAngle);
    return 1;
  }
  qivmath::Vec3 v = c - mCentre;
  const qivmath::Vec3 step = v - mGrabVector;
  const float length = qivmath::Length(v);
  // A cursor on the centre gives no direction: the disc keeps its angle.
  if (step.x * step.x + step.y * step.y + step.z * step.z > 4 && length > 0) {
    v = v / length;
    const float a1 = Positive(std::atan2(mGrabVector.z, mGrabVector.x));
    const float a2 = Positive(std::atan2(v.z, v.x));
    float delta = a2 - a1;
    // Crossing the zero direction would read as almost a full turn: from 0.1 to 6.2 the plain
    // difference is 6.1, corrected here to about -0.18.
    if (a2 >= 1.5f * kPi && a1 < 0.5f * kPi) delta = a2 - a1 - kTwoPi;
    else if (a1 >= 1.5f * kPi && a2 < 0.5f * kPi) delta = a2 + kTwoPi - a1;
    const qivmath::Vec3 rim = mCentre + v * mRadius;
    // Puts the pointer back on the circle on which the disc was grabbed, so it turns with the disc
    // and can't drift off.
    cursor->SetPosition3D({RoundFloat(rim.x), RoundFloat(rim.y), RoundFloat(rim.z)}, 1);
    mGrabVector = v;
    mAngle += delta;
    if (mAngle >= kTwoPi) mAngle -= kTwoPi;
    if (mAngle < -kTwoPi) mAngle += kTwoPi;
    Turn(mAngle);
  } else {
    const float g = qivmath::Length(mGrabVector);
    if (g > 0) cursor->SetPosition3D(mCentre + mGrabVector / g * mRadius, 1);
  }
  return 1;
}

int CLevel_11_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    for (int j = 0; j < kDiscs; ++j) {
      SDisc& d = mDiscs[static_cast<size_t>(j)];
      d = SDisc{};  // the snap speed, the drag and the ease start afresh too
      d.mSprite = GetStaticObject(kDiscRows[j].mSprite);
      d.mZone = GetTriangleObject(kDiscRows[j].mZone);
      d.mSolution = kDiscRows[j].mSolution;
      d.mAngle = kDiscRows[j].mStart;
      d.Turn(d.mAngle);
    }
    mCanRotate = mCanFinish = 0;
    mDragDisc = -1;
  } else if (concrete::Is(name, L"a_can_finish_b11mg")) {
    mCanFinish = 1;
  } else if (concrete::Is(name, L"a_can_rotate_b11mg")) {
    mCanRotate = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    for (SDisc& d : mDiscs) {
      // Without a zone the disc can't be grabbed again, while its ease goes on.
      d.mZone = nullptr;
      d.mDragging = 0;
      d.mSnapTarget = d.mSolution;
      d.mSnapping = 1;
      d.mSnapT = 0;
      d.mSnapSpeed = 0.75f;
    }
    mDragDisc = -1;
    concrete::MarkFinished(L"B11_MG");
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_11_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mCanRotate && cursor) {
    if (mDragDisc < 0) {
      int solved = 0;
      for (int j = 0; j < kDiscs; ++j) {
        SDisc& d = mDiscs[static_cast<size_t>(j)];
        if (d.Update(dt, cursor) == 0) RunAction(L"a_text_mg_b11_mg", 0, nullptr, -1);
        if (d.mDragging) {
          mDragDisc = j;
          // The discs after this one wait: from the next frame the held disc alone is updated, and
          // their eases pause with them.
          break;
        }
        if (d.IsSolved()) ++solved;
      }
      if (solved == kDiscs && mCanFinish) {
        concrete::MarkFinished(L"B11_MG");
        concrete::PlaySceneSound(L"11_Tri_diska_vystavleny");
        RunAction(L"a_Back_11_MG_complete", 0, nullptr, -1);
        // Stops the whole branch, so the completion runs once.
        mCanRotate = 0;
      }
    } else {
      SDisc& d = mDiscs[static_cast<size_t>(mDragDisc)];
      d.Update(dt, cursor);
      if (!d.mDragging) mDragDisc = -1;
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}
