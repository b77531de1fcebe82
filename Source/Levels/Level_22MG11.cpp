// The five rings of back 22: grabbing and turning a ring about the centre, locking at home next to a locked
// ring, the lock flash and the locked rings' marks, and the skip's spin.
#include "Levels/Level_22MG11.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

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
// Five rings start turned away from home and are dragged about a common centre until all are
// locked. The a_back_start action records each home angle before applying these start angles, and
// a_start_minigame_b22mg11 opens play. Play handles the mouse while Spin turns the rings by itself
// after a skip; both lock through Lock, and OnUpdate calls Complete once mLocked reaches the ring
// count. RenderObject draws the board in one go.
constexpr float kStartAngles[CLevel_22MG11::kRings] = {2.0f, 2.5f, 1.5f, 1.9f, 0.8f};

// Only x and z count, the plane the rings turn in; height is ignored.
float Length2D(const qivmath::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
}  // namespace

CLevel_22MG11::CLevel_22MG11() : CBaseLevel(gGameCore) {}

CLevel_22MG11::~CLevel_22MG11() { CBaseLevel::Release(0); }

float CLevel_22MG11::RingAngle(int ring) const {
  const SRing& r = mRings[ring];
  return concrete::PlaneAngle(r.mObject) - r.mHome;
}

// Compares points on the unit circle instead of angles, so the seam at pi does no harm: 3.1 and
// -3.1 differ by 6.2 as numbers but lie only about 0.083 apart here, inside a tolerance of 0.1.
// For small turns the distance is nearly the angle in radians.
bool CLevel_22MG11::SRing::NearHome(float tolerance) const {
  const float a = concrete::PlaneAngle(mObject);
  const float dx = std::cos(a) - std::cos(mHome), dz = std::sin(a) - std::sin(mHome);
  return std::sqrt(dx * dx + dz * dz) < tolerance;
}

// Callers check mFree first; locking a ring twice would count it twice and end the game with
// another ring still loose.
void CLevel_22MG11::Lock(SRing& ring) {
  concrete::PlaySceneSound(L"22_Disk_zafiksirovalsya");
  concrete::SetPlaneAngle(ring.mObject, ring.mHome);
  ++mLocked;
  ring.mFree = 0;
}

void CLevel_22MG11::Complete() {
  // All modes are switched off before the mWon test, so even a repeated call leaves the level
  // idle, while the completion action runs once per visit.
  mActive = 0;
  mSkipSpin = 0;
  mDragState = 0;
  if (mWon) return;
  mWon = 1;
  concrete::MarkFinished(L"B22_MG11");
  RunAction(L"a_Back_22MG11_complete", 0, nullptr, -1);
  SetObjectFlag(L"A_B22MG11Krug_01", 0);
}

int CLevel_22MG11::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    SetObjectFlag(L"A_B22MG11Krug_01", 1);
    mActive = mSkipSpin = mDragState = mWon = 0;
    mCentre = Centre();
    mDragIndex = -1;
    mRadius = 0;
    mSkipping = 0;
    mPauseTimer = 0;
    mLocked = 0;
    for (int k = 0; k < kRings; ++k) {
      SRing& r = mRings[k];
      r = SRing{};
      r.mObject = dynamic_cast<qivgame::CStaticObject3D*>(GetObject(fmt::format(L"A_B22MG11Krug_{:02d}", k + 1)));
      // Home is the angle the back was built with, so it must be read before SetPlaneAngle
      // overwrites it.
      r.mHome = concrete::PlaneAngle(r.mObject);
      const int zone = GetTriangleIndex(fmt::format(L"TM_B22MG11_{:02d}", k + 1));
      if (zone >= 0) r.mZone = GetObjects()[static_cast<size_t>(zone)].mTriangle;
      concrete::SetPlaneAngle(r.mObject, kStartAngles[k]);
      // A ring the back lacks counts as locked, so the others can still lock beside it.
      if (!r.mObject) {
        r.mFree = 0;
        ++mLocked;
      }
    }
  } else if (concrete::Is(name, L"a_start_minigame_b22mg11")) {
    if (!mWon) {
      // A start frees locked rings again, so the count is rebuilt from zero and missing rings are
      // added anew.
      mLocked = 0;
      for (SRing& r : mRings) {
        r.mFree = r.mObject ? 1 : 0;
        if (!r.mObject) ++mLocked;
      }
      SetObjectFlag(L"A_B22MG11Krug_01", 1);
      mSpinTime = 0;
      mActive = 1;
    }
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B22_MG11");
    if (!mWon) {
      mDragState = 0;  // a ring in the hand is let go
      mSkipSpin = 1;
      mPauseTimer = 0;
      // mActive may stay set during the skip, so Play keeps running; this flag stops it from
      // accepting a new grab.
      mSkipping = 1;
      mSpinTime = 0;
    }
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_22MG11::Play(float dt, qivgame::CMouseCursor* cursor) {
  for (SRing& r : mRings) {
    // The flash climbs by 3 a second to about 1, then falls at the same rate to 0, roughly two
    // thirds of a second in all.
    if (r.mFlashRising) {
      if (r.mFlash < 2) r.mFlash += 3 * dt;
      if (r.mFlash >= 1) r.mFlashRising = 0;
    } else if (r.mFlash > 0) {
      r.mFlash = std::fmax(0.0f, r.mFlash - 3 * dt);
    }
  }
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  const bool moved = Length2D(mLastCursor - c) >= 2;
  // Grabs closer than 10 units to the centre are refused, since there a tiny movement would mean a
  // large turn.
  const bool far = Length2D(c - mCentre) >= 10;
  if (!mDragState) {
    if (mSkipping || !far || !concrete::LeftButton(qivcore::CInputSystem::kWentDown)) return;
    // The first free ring under the cursor wins, so where zones overlap the lower index is taken.
    for (int k = 0; k < kRings; ++k) {
      if (!mRings[k].mFree || !concrete::PicksPoint(mRings[k].mZone, c)) continue;
      concrete::PlaySceneSound(L"22_Berem_lyuboi_iz_diskov");
      mLastCursor = c;
      mDragState = 1;
      mDragIndex = k;
      mRadius = Length2D(c - mCentre);
      return;
    }
    return;
  }
  SRing& ring = mRings[mDragIndex];
  if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    concrete::PlaySceneSound(L"22_Otpuskaem_lyuboi_iz_diskov");
    mDragState = 0;
    // The first and last rings may lock at any time, the ones between only beside a locked ring.
    // Index 2, for example, waits for index 1 or 3.
    const bool besideLocked = (mDragIndex > 0 && !mRings[mDragIndex - 1].mFree) ||
                              (mDragIndex + 1 < kRings && !mRings[mDragIndex + 1].mFree);
    const bool mayLock = mDragIndex == 0 || mDragIndex == kRings - 1 || besideLocked;
    if (mayLock && ring.mFree && ring.mObject && ring.NearHome(0.1f)) {
      Lock(ring);
      ring.mFlashRising = 1;
    }
    return;
  }
  // A frame within one unit of the centre gives no direction: the ring does not move then.
  const float fromCentre = Length2D(c - mCentre);
  if (moved && ring.mObject && fromCentre >= 1) {
    const qivmath::Vec3 u = (c - mCentre) / fromCentre;
    // The cursor is drawn back to the circle of the grab radius, so it stays on the spot of the
    // ring that was taken.
    const qivmath::Vec3 rim{RoundFloat(mCentre.x + u.x * mRadius), 0, RoundFloat(mCentre.z + u.z * mRadius)};
    cursor->SetPosition3D(rim, 1);
    // Cross and dot product give atan2 a signed turn: from (100, 0) to (0, 100) in x and z it is
    // atan2(10000, 0), or +pi/2.
    const qivmath::Vec3 a = mLastCursor - mCentre, b = rim - mCentre;
    // The signed turn from the last point to the new one, counter-clockwise on screen.
    const float turn = std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);
    concrete::TurnPlane(ring.mObject, turn);
    // The adjusted point is kept, not the raw one, so the next turn is measured from where the
    // cursor was put.
    mLastCursor = rim;
  } else {
    // A movement under 2 units is undone, which holds the cursor to the ring between turns.
    cursor->SetPosition3D(mLastCursor, 1);
  }
}

void CLevel_22MG11::Spin(float dt) {
  mPauseTimer += dt;
  if (mPauseTimer >= 0.5f) {
    RunAction(L"a_pause_for_half_second_b4mg", 0, nullptr, -1);
    mPauseTimer = 0;
  }
  mSpinTime += dt;
  for (int i = 0; i < kRings; ++i) {
    SRing& r = mRings[i];
    if (!r.mFree || !r.mObject) continue;
    // The step grows with time and alternates in direction: after 2 seconds it is 0.01 radians a
    // call. It stays below the roughly 0.1 wide home window until 20 seconds, so a ring does not
    // step over its home before then.
    concrete::TurnPlane(r.mObject, mSpinTime / 200 * (i % 2 == 0 ? 1.0f : -1.0f));
    // The half second makes a ring that already stands near home spin visibly before it locks.
    // Neighbours do not matter here.
    if (r.NearHome(0.05f) && mSpinTime >= 0.5f) Lock(r);
  }
}

void CLevel_22MG11::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive && cursor) {
    Play(dt, cursor);
    if (mLocked == kRings) Complete();
  }
  // Spin needs neither the cursor nor mActive, so a skip works even before play has started.
  if (mSkipSpin) {
    Spin(dt);
    if (mLocked == kRings) Complete();
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_22MG11::RenderObject(SBackObject& record) {
  if (!concrete::Is(record.mNameModel, L"A_B22MG11Krug_01")) return CBaseLevel::RenderObject(record);
  // Rings are drawn in index order, each flash directly over its own ring, before the shadow and
  // the marks.
  for (const SRing& r : mRings) {
    if (!r.mObject) continue;
    r.mObject->Render();
    if (r.mFlash > 0) r.mObject->RenderAsOverlay(r.mFlash);
  }
  if (auto* shadow = dynamic_cast<qivgame::CStaticObject3D*>(GetObject(L"S_Ten"))) shadow->Render();
  // A locked ring no longer turns: its home socket shows a padlock, so which rings may lock next reads from
  // the board (a back without the marks shows nothing more).
  for (int k = 0; k < kRings; ++k) {
    if (!mRings[k].mObject || mRings[k].mFree) continue;
    if (auto* mark = GetStaticObject(fmt::format(L"S_B22MG11Zamok_{:02d}", k + 1))) (void)mark->Render();
  }
}
