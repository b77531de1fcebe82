// The snake ring of back 3: the two snakes snapping to the stops the other allows, the carry of the end
// chips along a snake's spline, and the win when every chip is home.
#include "Levels/Level_3_MG3.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <memory>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
constexpr float kPi = 3.14159265f;
// A twelfth of a full turn, 30 degrees: the step between neighbouring stops and places.
constexpr float kSector = kPi / 6;
// The places whose chips the start exchanges.
constexpr int kShuffle[6][2] = {{0, 6}, {1, 9}, {2, 8}, {3, 11}, {4, 10}, {5, 7}};

CLevel_3_MG3::SPlace* gSnakePlaces = nullptr;  // the running level's places
int gSnakeCarrying = 0;                         // a carry runs: no snake can be dragged
}  // namespace

// ---- a snake ----

CLevel_3_MG3::CSnake::CSnake() : CStickySpinObj(nullptr) { gSnakeCarrying = 0; }

// Goes back to the spline as loaded, at angle 0, so that rotations from an earlier visit do not
// add up. It also drops the other snake and the shadow parts, so SetParts has to follow it.
void CLevel_3_MG3::CSnake::Reset() {
  CStickySpinObj::Reset();
  mCurAngle = 0;
  mCarryT = 0;
  mOther = nullptr;
  mShadow = mUnderlay = nullptr;
  mCarrying = mPointsRotated = mSecond = 0;
  mPointsAngle = 0;
  mPoints = mLoaded;
  mCount = static_cast<int>(mPoints.size());
  mFromA = mToA = mFromB = mToB = 0;
  gSnakeCarrying = 0;
}

void CLevel_3_MG3::CSnake::SetAngle(float a) {
  CSpinObj::SetAngle(a);
  mCurAngle = a;
}

void CLevel_3_MG3::CSnake::ResetFlags() {
  CSpinObj::ResetDragFlags();
  gSnakeCarrying = 0;
}

// Keeps two copies of the points, moved to the ring's centre: mLoaded stays as read, mPoints is
// turned with the snake. On failure it returns false and keeps the points it had; with fewer than
// two, the snake can still turn but starts no carry.
bool CLevel_3_MG3::CSnake::LoadSpline(const wchar_t* file, const wchar_t* model, qivgame::CGameCore* core) {
  auto points = std::make_unique<qivgame::CPointObject3D>(core);
  if (points->LoadModel(file, model, 9, 0) <= 0) {
    QIV_ERROR(L"Error Load Spline in Back_3_MG3");
    return false;
  }
  mLoaded.clear();
  for (int i = 0; i < points->GetCountPoint(); ++i) mLoaded.push_back(points->GetPoint(i, true) + CLevel_3_MG3::Centre());
  mPoints = mLoaded;
  mCount = static_cast<int>(mPoints.size());
  return true;
}

// Runs the snap in a single large time step instead of over many frames. mSnapToNow makes Update
// pass over the chip clicks and the end places meanwhile, so the null cursor is never used for
// picking a chip. No carry may be running, or Update would return before the snap.
void CLevel_3_MG3::CSnake::SetAngleNow(float a) {
  StartSnap(0, a);
  mSnapToNow = true;
  Update(5, nullptr);
  mSnapToNow = false;
}

void CLevel_3_MG3::CSnake::SetParts(qivgame::CBaseGeometryObject* shadow, qivgame::CBaseGeometryObject* underlay,
                                    CSnake* other, int second) {
  mShadow = shadow;
  mUnderlay = underlay;
  mOther = other;
  mSecond = second;
}

// Turns an angle between minus and plus one full turn into the two places under the snake's ends.
// For the first snake, -30 degrees gives k = 1 and places 10 and 4. For the second, 0 gives k =
// 12, so 21 and 17 wrap to 9 and 5. As k is at most 12, taking off 12 once is enough.
void CLevel_3_MG3::CSnake::EndPlacesForAngle(float x, int& first, int& second) const {
  const float a = x < 0 ? -x : 6.2831855f - x;
  const float b = a / kSector;
  int k = static_cast<int>(b);
  // Rounds to the nearest sector, so a quotient such as 11.9999 counts as 12 and not as 11.
  if (b - static_cast<float>(k) >= 0.5f) ++k;
  first = k + 9;
  second = k + (mSecond ? 5 : 3);
  if (first >= 12) first -= 12;
  if (second >= 12) second -= 12;
}

// A stop is refused if either end would land on a place held by an end of the other snake. With
// the second snake on 9 and 5, the first may not stop at 0, 120, 180 or 300 degrees. Without
// another snake every stop is allowed.
bool CLevel_3_MG3::CSnake::IsStopAllowed(float stop) const {
  if (!mOther) return true;
  int a = 0, b = 0;
  EndPlacesForAngle(stop, a, b);
  for (int p : {a, b}) {
    if (p == mOther->mEnd1 || p == mOther->mEnd2) return false;
  }
  return true;
}

// On a tie the stop added earlier wins, as only a smaller difference replaces it. If no stop is
// allowed the result is 0.
float CLevel_3_MG3::CSnake::NearestStop(float a) const {
  float best = 6.2831855f;
  float target = 0;
  for (float s : Stops()) {
    if (!IsStopAllowed(s)) continue;
    const float difference = std::fabs(a - s);
    if (difference < best) {
      best = difference;
      target = s;
    }
  }
  return target;
}

// Turns the points about the centre in the x-z plane by the angle gained since the last call,
// leaving y as it is. It also refreshes the end places, even when the angle has not changed;
// clicks, carries and the other snake's stops depend on them.
void CLevel_3_MG3::CSnake::RotatePoints() {
  const float d = mCurAngle - mPointsAngle;
  mPointsRotated = 1;
  if (d != 0) {
    const qivmath::Vec3 c = CLevel_3_MG3::Centre();
    const float cs = std::cos(d), sn = std::sin(d);
    for (qivmath::Vec3& p : mPoints) {
      const float x = p.x - c.x, z = p.z - c.z;
      p.x = c.x + x * cs - z * sn;
      p.z = c.z + x * sn + z * cs;
    }
  }
  mPointsAngle = mCurAngle;
  EndPlacesForAngle(mCurAngle, mEnd1, mEnd2);
}

bool CLevel_3_MG3::CSnake::IsChipClicked(const SPlace& place, qivgame::CMouseCursor* cursor) const {
  if (!place.mChip || !concrete::Picks(place.mChip->mChip.mZone, cursor)) return false;
  cursor->SetCursor(L"cur_click", 0);
  return concrete::LeftButton(qivcore::CInputSystem::kWentDown);
}

// Sends the two end chips towards each other's place: one runs from the first spline point
// upwards, the other from the last point downwards. It needs at least two points. The shadows and
// walls of both places are hidden while their chips are away.
void CLevel_3_MG3::CSnake::StartCarry() {
  mCarryT = 0;
  mCarrying = 1;
  mFromA = 0;
  mToA = 1;
  mFromB = mCount - 1;
  mToB = mCount - 2;
  gSnakeCarrying = 1;
  for (int p : {mEnd1, mEnd2}) {
    if (gSnakePlaces[p].mShadow) gSnakePlaces[p].mShadow->SetVisible(0);
    if (gSnakePlaces[p].mWall) gSnakePlaces[p].mWall->SetVisible(0);
  }
  concrete::PlaySceneSound(mSecond ? L"03_Klikaem_po_fishke" : L"03_Klikaem_po_fishke2");
}

void CLevel_3_MG3::CSnake::UpdateCarry(float dt) {
  SPlace& one = gSnakePlaces[mEnd1];
  SPlace& two = gSnakePlaces[mEnd2];
  // Each stretch between two points takes about a twentieth of a second. One call finishes at most
  // one stretch, and any time left over is dropped.
  mCarryT += 20 * dt;
  if (mCarryT >= 1) {
    mPosA = mPoints[static_cast<size_t>(mToA)];
    mPosB = mPoints[static_cast<size_t>(mToB)];
    ++mFromA, ++mToA, --mFromB, --mToB;
    mCarryT = 0;
    if (one.mChip) one.mChip->mChip.SetPosition(mPosA);
    if (two.mChip) two.mChip->mChip.SetPosition(mPosB);
    // The index running downwards ends the carry. With four points mToB goes 2, 1, 0, -1, so three
    // stretches are covered. mToA is past the last point by then, but is not read again.
    if (mToB < 0) {
      for (SPlace* p : {&one, &two}) {
        if (p->mShadow) p->mShadow->SetVisible(1);
        if (p->mWall) p->mWall->SetVisible(1);
      }
      // The places exchange their chips only on arrival; until then each place still names the
      // chip that set out from it.
      std::swap(one.mChip, two.mChip);
      mCarrying = 0;
      gSnakeCarrying = 0;
    }
    return;
  }
  mPosA = concrete::LerpVec3(mPoints[static_cast<size_t>(mFromA)], mPoints[static_cast<size_t>(mToA)], mCarryT);
  mPosB = concrete::LerpVec3(mPoints[static_cast<size_t>(mFromB)], mPoints[static_cast<size_t>(mToB)], mCarryT);
  if (one.mChip) one.mChip->mChip.SetPosition(mPosA);
  if (two.mChip) two.mChip->mChip.SetPosition(mPosB);
}

void CLevel_3_MG3::CSnake::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mCarrying) return UpdateCarry(dt);
  // Only a snake at rest takes chip clicks, and its end places are brought up to date first. A
  // click returns at once, so the same press cannot also take hold of the snake.
  if (!mDragging && IsSettled() && gSnakePlaces && !mSnapToNow) {
    if (!mPointsRotated) RotatePoints();
    // A carry needs a spline of two points at least.
    if (mCount >= 2) {
      for (int p : {mEnd2, mEnd1}) {
        if (IsChipClicked(gSnakePlaces[p], cursor)) return StartCarry();
      }
    }
  }
  // While the other snake carries its chips, this one stays where it is.
  if (gSnakeCarrying) return;
  const int wasDragging = mDragging;
  CStickySpinObj::Update(dt, cursor);
  if (!wasDragging && mDragging) concrete::PlaySceneSound(L"03_Beremsya_za_zmeyu");
  if (wasDragging && !mDragging) concrete::PlaySceneSound(L"03_Otpuskaem_zmeyu");
  // A drag makes the turned points stale; they are worked out again once the snake has settled.
  if (mDragging) mPointsRotated = 0;
  concrete::SetPlaneAngle(mShadow, GetAngle());
  concrete::SetPlaneAngle(mUnderlay, GetAngle());
}

// ---- the scene ----

CLevel_3_MG3::CLevel_3_MG3() : CBaseLevel(gGameCore) {}

CLevel_3_MG3::~CLevel_3_MG3() {
  // Cleared only if it still points to this level, since another one may have set its own places
  // by now.
  if (gSnakePlaces == mPlaces.data()) gSnakePlaces = nullptr;
  CBaseLevel::Release(0);
}

qivgame::HRESULT CLevel_3_MG3::Load(qivgame::DWORD flags) {
  if (gGameCore) {
    (void)mSnake2.LoadSpline(L"Back_3_MG3_zmeyaKrivaya.QIVP", L"P_zmeyaKrivaya", gGameCore);
    (void)mSnake1.LoadSpline(L"Back_3_MG3_zmeyaRovnaya.QIVP", L"P_zmeyaRovnaya", gGameCore);
  }
  return CBaseLevel::Load(flags);
}

int CLevel_3_MG3::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mActive = mWon = 0;
    mSnake1.Reset();
    mSnake2.Reset();
    mSnake1.ResetFlags();
    // The snakes reach the places through this pointer, and the end places index into it.
    gSnakePlaces = mPlaces.data();
    mSnake2.SetObject(GetStaticObject(L"A_zmeya_02"));
    mSnake2.SetZone(GetTriangleObject(L"TM_MG3zmeya2"));
    mSnake2.SetParts(GetStaticObject(L"A_tenZmeya_02"), GetStaticObject(L"A_podlojka_02"), &mSnake1, 1);
    mSnake2.ClearStops();
    mSnake1.SetObject(GetStaticObject(L"A_zmeya_01"));
    mSnake1.SetZone(GetTriangleObject(L"TM_MG3zmeya1"));
    mSnake1.SetParts(GetStaticObject(L"A_tenZmeya_01"), GetStaticObject(L"A_podlojka_01"), &mSnake2, 0);
    mSnake1.ClearStops();
    for (const wchar_t* flat : {L"A_zmeya_01", L"A_tenZmeya_01", L"A_podlojka_01"}) {
      if (auto* o = GetStaticObject(flat)) o->SetRender2D(1);
    }
    for (int i = 0; i < kPlaces; ++i) {
      SFishka& chip = mFishki[i];
      chip.mChip.Init(GetStaticObject(fmt::format(L"S_fishka_{:02d}", i + 1)),
                      GetTriangleObject(fmt::format(L"TM_MG3fishka{:02d}", i + 1)));
      chip.mNumber = i;
      SPlace& place = mPlaces[i];
      place = SPlace{};
      place.mNumber = i;
      place.mChip = &chip;
      place.mWall = GetStaticObject(fmt::format(L"S_stenkaFishki_{:02d}", i + 1));
      place.mShadow = GetStaticObject(fmt::format(L"S_tenFishki_{:02d}", i + 1));
      mSnake1.AddStop(static_cast<float>(i) * kSector);
      mSnake2.AddStop(static_cast<float>(i) * kSector);
    }
    // The six pairs name each place once, so no chip starts at home. Model positions and chip
    // pointers are exchanged together, because a carry moves the model while the win test reads
    // the pointer.
    for (const auto& pair : kShuffle) {
      SPlace& a = mPlaces[pair[0]];
      SPlace& b = mPlaces[pair[1]];
      const qivmath::Vec3 pa = a.mChip->mChip.GetPosition();
      a.mChip->mChip.SetPosition(b.mChip->mChip.GetPosition());
      b.mChip->mChip.SetPosition(pa);
      std::swap(a.mChip, b.mChip);
    }
    for (CSnake* s : {&mSnake1, &mSnake2}) {
      s->SetRotateZone(1);
      s->SetGameCore(gGameCore);
    }
    // These angles put the first snake's ends on places 10 and 4 and the second's on 9 and 5, so
    // they share no place.
    mSnake1.SetAngleNow(-kSector);
    mSnake2.SetAngleNow(0);
    SetObjectFlag(L"WS_Back", 1);
    if (gUser.mEpisodeState.GetSadanieState(L"push", L"B3AmuletBashnya") == 3) mActive = 1;
  }
  if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B3_MG3");
    if (!mWon) {
      for (int i = 0; i < kPlaces; ++i) {
        // The chips have wandered, so home is taken from the shadow, which stays at its place.
        // Shadows and walls are shown again in case a carry had hidden them.
        if (mPlaces[i].mShadow) mFishki[i].mChip.SetPosition(mPlaces[i].mShadow->GetPosition3D());
        mPlaces[i].mChip = &mFishki[i];
        for (qivgame::CStaticObject3D* o : {mPlaces[i].mShadow, mPlaces[i].mWall}) {
          if (o) o->SetVisible(1);
        }
      }
      // A drag or a carry in progress ends with the puzzle.
      mSnake1.ResetFlags();
      mActive = 0;
    }
  }
  if (concrete::Is(name, L"a_start_mg_b3mg") && !mWon) mActive = 1;
  return CBaseLevel::OnAction(name, call);
}

void CLevel_3_MG3::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    CSpinObj::ResetHover();
    mSnake2.Update(dt, cursor);
    mSnake1.Update(dt, cursor);
    bool solved = true;
    for (const CSnake* s : {&mSnake1, &mSnake2}) {
      // Both snakes must be at rest, with no drag, snap or carry going on, before the order of the
      // chips counts as a win.
      solved = solved && !s->IsDragging() && s->IsSettled() && s->CarryProgress() == 0 && !s->IsCarrying();
    }
    for (const SPlace& p : mPlaces) solved = solved && p.mChip && p.mChip->mNumber == p.mNumber;
    if (solved) {
      concrete::MarkFinished(L"B3_MG3");
      // Both flags are set before the action runs, so the win is reported once and a later start
      // action does not reopen the puzzle.
      mActive = 0;
      mWon = 1;
      RunAction(L"a_Back_3_MG3_complete", 0, nullptr, -1);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}
