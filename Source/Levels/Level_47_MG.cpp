// The two-ring segment puzzle of back 47: the press rules, the ring turn and snap, the slides, the scramble.
#include "Levels/Level_47_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Drives two concentric rings of segments that can be turned by dragging and whose segments can
// slide out to side tracks and back. A press is turned into mPressCode by GetPressCode: 21 and 22
// drag the inner or outer ring, 1 to 6 and 11 to 16 start a slide, 0 does nothing. OnUpdate passes
// the code on to TurnRing or UpdateShift, and UpdateSnap settles a released ring on a twelfth of a
// turn. mReady and mSnapping keep new presses out while a slide or a snap is running, which
// matters because both use mAnimTime. The puzzle is won when every segment's zone covers its home
// point.
constexpr float kPi = 3.14159265f;
constexpr float kStep = 0.5235988f;  // a twelfth of a turn
constexpr float kHalfStep = 0.2617994f;

// The press rules, tested in this order per segment index: which ring's segment the cursor is over, its side,
// where it stands, which places (offsets in x) must be taken or free, and the slide it starts.
enum ESide { kLeft, kRight, kAny };
// One row of the press table. All its conditions must hold together, and the first matching row
// wins, so the order of rows matters wherever their ranges overlap.
struct SPressRule {
  bool mOuter;
  ESide mSide;
  float mMin, mMax;  // the segment's x strictly between
  int mTaken[2];     // offsets that must be taken (0 = none)
  int mFree[4];      // offsets that must be free (0 = none)
  int mCode;
  int mDistance;  // 0 unchanged, -3 each mover chooses, else chosen by mTakenFor
  int mTakenFor;  // when this offset is taken the distance is mNear, else mFar
  int mNear, mFar;
  int mSound;  // 1 or 2
};
constexpr float kLow = -1e9f, kHigh = 1e9f;
// Codes up to 6 belong to the left track, those from 11 to the right. In the first row an outer
// segment at x = -200 needs -275 free; if -340 is taken it slides 75, otherwise 145. Rows with
// mDistance 0 leave mShiftDistance alone, since UpdateShift moves those pairs by a fixed 145.
constexpr SPressRule kRules[] = {
    {true, kLeft, -300, kHigh, {}, {-75}, 1, 1, -140, 75, 145, 1},
    {false, kLeft, -300, kHigh, {-65}, {-140, -205}, 2, 0, 0, 0, 0, 1},
    {false, kLeft, -300, kHigh, {}, {-65, -140}, 3, 1, -205, 145, 210, 1},
    {false, kLeft, kLow, -300, {}, {75, 140, 210}, 4, -3, 0, 0, 0, 2},
    {true, kLeft, kLow, -300, {65}, {140, 205, -65}, 5, 0, 0, 0, 0, 2},
    {true, kLeft, kLow, -370, {}, {70, 145}, 6, -3, 0, 0, 0, 2},
    {true, kLeft, -350, -300, {}, {75}, 6, -3, 0, 0, 0, 2},
    {true, kRight, kLow, 260, {}, {75}, 11, 1, 140, 75, 145, 1},
    {false, kRight, kLow, 260, {65}, {140, 205}, 12, 0, 0, 0, 0, 1},
    {false, kRight, kLow, 260, {}, {65, 140}, 13, 1, 205, 145, 210, 1},
    {false, kRight, 260, kHigh, {}, {-75, -140, -210}, 14, -3, 0, 0, 0, 2},
    {true, kRight, 260, kHigh, {-65}, {-140, -205, 65}, 15, 0, 0, 0, 0, 2},
    {true, kRight, 320, kHigh, {}, {-65, -140}, 16, -3, 0, 0, 0, 2},
    {true, kRight, 260, 320, {}, {-65}, 16, -3, 0, 0, 0, 2},
};

// These codes slide an inner and an outer segment together, so UpdateShift has to find a partner
// for the clicked one.
bool IsPairCode(int code) { return code == 2 || code == 5 || code == 12 || code == 15; }
}  // namespace

// Turns the segment about the centre in the x-z plane. A positive angle raises atan2(z, x), the
// same sense in which TurnRing measures the drag. Model and zone get the same position and
// direction so that picking matches the picture; if either is missing, neither is moved.
void Fishka::Rotate(float angle) {
  if (!mModel || !mZone) return;
  const qivmath::Vec3 c = CLevel_47_MG::Centre();
  const float cs = std::cos(angle), sn = std::sin(angle);
  const qivmath::Vec3 v = mModel->GetPosition3D() - c;
  const qivmath::Vec3 p{cs * v.x - sn * v.z, v.y, cs * v.z + sn * v.x};
  mModel->SetPosition3D(p + c);
  mZone->SetPosition3D(p + c);
  qivmath::Vec3 d = mModel->GetDirection3D();
  // The direction is kept flat, so repeated turns cannot tilt the segment.
  d.y = 0;
  const qivmath::Vec3 turned{cs * d.x - sn * d.z, 0, cs * d.z + sn * d.x};
  mModel->SetDirection3D(turned);
  mZone->SetDirection3D(turned);
}

CLevel_47_MG::CLevel_47_MG() : CBaseLevel(gGameCore) {}

CLevel_47_MG::~CLevel_47_MG() { CBaseLevel::Release(0); }

// Judged by position alone, in a band of z around the centre's 64. A segment still on the ring
// counts too when it stands in that band, which is how one can be picked to slide out.
int CLevel_47_MG::IsOnRightTrack(const Fishka& s) {
  if (!s.mModel) return 0;
  const qivmath::Vec3 p = s.mModel->GetPosition3D();
  return p.x > 0 && p.z > 40 && p.z < 90;
}

int CLevel_47_MG::IsOnLeftTrack(const Fishka& s) {
  if (!s.mModel) return 0;
  const qivmath::Vec3 p = s.mModel->GetPosition3D();
  return p.x < -16 && p.z > 40 && p.z < 90;
}

// Probes the point dx beside the segment against the zones of both rings. The segment's own zone
// is not exempt, so dx has to reach beyond it. Both rings must hold kSegments entries.
int CLevel_47_MG::IsOccupied(const Fishka& s, int dx) const {
  if (!s.mModel) return 0;
  const qivmath::Vec3 p = s.mModel->GetPosition3D();
  const qivmath::Vec3 probe{p.x + static_cast<float>(dx), 0, p.z};
  for (int k = 0; k < kSegments; ++k) {  // a missing zone is not hit
    if (concrete::PicksPoint(mSegBig[static_cast<size_t>(k)].mZone, probe)) return 1;
    if (concrete::PicksPoint(mSegSmall[static_cast<size_t>(k)].mZone, probe)) return 1;
  }
  return 0;
}

int CLevel_47_MG::IsSolved() const {
  if (mSegBig.size() != kSegments || mSegSmall.size() != kSegments) return 0;
  for (int k = 0; k < kSegments; ++k) {
    for (const Fishka* s : {&mSegBig[static_cast<size_t>(k)], &mSegSmall[static_cast<size_t>(k)]}) {
      // The zone only has to cover the home point, so a segment need not stand exactly on it.
      if (s->mZone && !concrete::PicksPoint(s->mZone, s->mHome)) return 0;  // a zone-less segment is left out
    }
  }
  return 1;
}

void CLevel_47_MG::Scramble() {
  auto a = [this](bool outer, int k) { return Ring(outer)[static_cast<size_t>(k)].mHomeAngle; };
  auto turn = [this](bool outer, int k, float angle) { Ring(outer)[static_cast<size_t>(k)].Rotate(angle); };
  // Each outer index occurs once in this list, so the home angles are still the current ones and
  // every pair trades places exactly.
  for (const auto& pair : {std::array<int, 2>{3, 6}, {0, 9}, {1, 7}, {2, 5}, {4, 10}}) {
    const float d = a(true, pair[1]) - a(true, pair[0]);
    turn(true, pair[0], d);
    turn(true, pair[1], -d);
  }
  const float d34 = a(false, 4) - a(false, 3);
  turn(false, 3, d34);
  // Together with the line before, d34 cancels out and segment 3 ends one step, 0.5235988, further
  // on; segment 4 goes one step back.
  turn(false, 3, 0.5235988f - d34);
  turn(false, 4, -d34);
  turn(false, 4, d34 - 0.5235988f);
  const float d08 = a(false, 8) - a(false, 0);
  turn(false, 0, d08);
  // In the same way segment 0 ends 4.1887903 further on, which is eight steps, and segment 8 goes
  // eight steps back.
  turn(false, 0, 4.1887903f - d08);
  turn(false, 8, -d08);
  turn(false, 8, d08 - 4.1887903f);
}

int CLevel_47_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mSegBig.clear();
    mSegSmall.clear();
    mDragPrev = mSmallShiftStart = mBigShiftStart = {};
    mDragTotal = mDragRadius = mAnimTime = mBigShiftTime = mSnapDelta = 0;
    mPressCode = mShiftDistance = 0;
    mShiftSmall = mShiftBig = -1;
    mReady = 1;
    mDragBig = mDragSmall = mSnapping = mSolved = 0;
    mSmallShift = mBigShift = Fishka{};
    mAnchor = GetStaticObject(L"A_PuhLetaet_01");
    for (int n = 1; n <= kSegments; ++n) {
      // Both rings are filled in the same pass, so that index n - 1 means number n in either of
      // them.
      for (bool outer : {false, true}) {
        const wchar_t* kind = outer ? L"Big" : L"Small";
        Fishka s;
        const std::wstring model = fmt::format(L"S_Seg{}_{:02d}", kind, n);
        s.mModel = GetStaticObject(model);
        s.mZone = GetTriangleObject(fmt::format(L"T_Seg{}_{:02d}", kind, n));
        if (s.mModel) {
          // The home is read before Scramble moves anything; IsSolved compares against it later.
          s.mHome = s.mModel->GetPosition3D();
          s.mHomeAngle = std::atan2(s.mHome.z - 64, s.mHome.x + 16);
        }
        SetObjectFlag(model, 1);  // drawn in the anchor's entry
        Ring(outer).push_back(s);
      }
    }
    SetObjectFlag(L"A_PuhLetaet_01", 1);
    Scramble();
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B47FakeMiniGameComplete") == 1) mSolved = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    if (!mSolved) Win();  // a won puzzle ignores the skip
  }
  return CBaseLevel::OnAction(name, call);
}

// mSolved is set first. It stops further updates and makes a_skip do nothing, so the completion
// action is not started twice.
void CLevel_47_MG::Win() {
  mSolved = 1;
  concrete::MarkFinished(L"B47_MG");
  RunAction(L"a_Back_47_MG_complete", 0, nullptr, -1);
}

// Besides returning the code it sets mShiftDistance and plays the slide sound, so it should run
// once per press. The slide rules come before the ring codes: a segment that is able to slide does
// so, and only otherwise does the press grab its ring.
int CLevel_47_MG::GetPressCode(qivgame::CMouseCursor* cursor) {
  for (int k = 0; k < kSegments; ++k) {
    const Fishka& outer = mSegBig[static_cast<size_t>(k)];
    const Fishka& inner = mSegSmall[static_cast<size_t>(k)];
    if (!outer.mModel || !outer.mZone) continue;
    for (const SPressRule& r : kRules) {
      const Fishka& s = r.mOuter ? outer : inner;
      if (!s.mModel || !concrete::Picks(s.mZone, cursor)) continue;
      if (!(r.mSide == kLeft ? IsOnLeftTrack(s) : IsOnRightTrack(s))) continue;
      const float x = s.mModel->GetPosition3D().x;
      if (!(x > r.mMin && x < r.mMax)) continue;
      bool holds = true;
      for (int d : r.mTaken) holds = holds && (d == 0 || IsOccupied(s, d));
      for (int d : r.mFree) holds = holds && (d == 0 || !IsOccupied(s, d));
      if (!holds) continue;
      // -3 is passed on to Move, which picks the length from the starting x.
      if (r.mDistance == -3) mShiftDistance = -3;
      else if (r.mDistance == 1) mShiftDistance = IsOccupied(s, r.mTakenFor) ? r.mNear : r.mFar;
      concrete::PlaySceneSound(r.mSound == 1 ? L"47_Sdvigaem_1" : L"47_Sdvigaem_2");
      return r.mCode;
    }
    // A detached segment is off the ring and cannot be used to turn it.
    if (concrete::Picks(outer.mZone, cursor) && !outer.mDetached) return 22;
    if (inner.mModel && concrete::Picks(inner.mZone, cursor) && !inner.mDetached) return 21;
  }
  return 0;
}

void CLevel_47_MG::TurnRing(qivgame::CMouseCursor* cursor) {
  const bool outer = !mDragSmall;
  if (!mDragSmall && !mDragBig) return;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  const qivmath::Vec3 v{c.x + 16, 0, c.z - 64};
  // A zero vector means the drag has just begun. The first frame only records the direction, as
  // there is nothing yet to measure the turn from.
  if (mDragPrev == qivmath::Vec3{}) {
    mDragPrev = {v.x, c.y, v.z};
    return;
  }
  // On the centre itself the cursor gives no direction: the frame turns nothing.
  if (v.x == 0 && v.z == 0) return;
  float d = std::atan2(v.z, v.x) - std::atan2(mDragPrev.z, mDragPrev.x);
  // Takes the short way over the seam of atan2. From 3.0 to -3.0 the raw difference is -6.0, which
  // becomes 0.283.
  if (d > kPi) d -= 2 * kPi;
  else if (d < -kPi) d += 2 * kPi;
  const qivmath::Vec3 w = qivmath::Normalize(v) * mDragRadius;
  mDragPrev = w;
  // Pulls the cursor back onto the circle on which the ring was grabbed, so it stays with the
  // grabbed spot.
  cursor->SetPosition3D({w.x - 16, w.y, w.z + 64}, 1);
  mDragTotal += d;
  if (d == 0) return;
  for (Fishka& s : Ring(outer)) {
    if (!s.mDetached) s.Rotate(d);
  }
}

void CLevel_47_MG::UpdateSnap(float step) {
  if (!mDragBig && !mDragSmall) {
    mSnapping = 0;
    return;
  }
  std::vector<Fishka>& ring = Ring(mDragBig != 0);
  mAnimTime += step;
  if (mSnapDelta == 0 && mDragTotal != 0) {
    if (mDragTotal > 0) {
      // m is how far the ring stands past the last full step. A drag of 0.7 leaves 0.176, less
      // than half a step, so the ring goes back by 0.176; from half a step on it goes forward
      // instead.
      float m = mDragTotal;
      while (m - kStep > 0) m -= kStep;
      mSnapDelta = m >= kHalfStep ? kStep - m : -m;
    } else {
      float value = mDragTotal;
      while (value < 0) value += kStep;
      // The same for a backward drag. -0.7 gives value 0.347 and m 0.176, so the ring turns
      // forward by 0.176 to stand at -0.524.
      const float m = kStep - value;
      mSnapDelta = m >= kHalfStep ? m - kStep : m;
    }
  }
  // The last frame turns only the share left over, so the parts add up to mSnapDelta at any frame
  // rate.
  const float turn = mAnimTime <= 1 ? mSnapDelta * step : mSnapDelta * (1 - (mAnimTime - step));
  for (Fishka& s : ring) {
    if (!s.mDetached) s.Rotate(turn);
  }
  if (mAnimTime > 1) {
    concrete::PlaySceneSound(L"47_Otpuskaem_disk");
    mAnimTime = mSnapDelta = mDragTotal = mDragRadius = 0;
    mSnapping = mDragBig = mDragSmall = 0;
    mDragPrev = {};
  }
}

void CLevel_47_MG::Move(float step, int index, bool outer, float direction, int distance) {
  if (index < 0) return;
  Fishka& segment = Ring(outer)[static_cast<size_t>(index)];
  Fishka& copy = outer ? mBigShift : mSmallShift;
  float& progress = outer ? mBigShiftTime : mAnimTime;
  qivmath::Vec3& start = outer ? mBigShiftStart : mSmallShiftStart;
  progress += step;
  // An empty model in the copy marks the first frame of a slide. The start is kept there because
  // the segment itself moves from now on, and mDetached flips, as a slide leads either off the
  // ring or back onto it.
  if (!copy.mModel) {
    if (!segment.mModel) return;
    copy = segment;
    start = segment.mModel->GetPosition3D();
    segment.mDetached = !segment.mDetached;
    mReady = 0;
  }
  if (distance < 0) {  // the mover's own choice by where the segment starts
    // Segments further out travel further. An outer one going left from x = 340 moves 145, one
    // from 280 moves 75.
    if (outer) distance = direction < 0 ? (start.x > 320 ? 145 : 75) : (start.x >= -350 ? 75 : 145);
    else distance = direction < 0 ? (start.x > 320 ? 210 : 145) : (start.x >= -360 ? 145 : 210);
  }
  const qivmath::Vec3 target{start.x + direction * static_cast<float>(distance), 0, start.z};
  const qivmath::Vec3 at = progress <= 1 ? concrete::LerpVec3(start, target, progress) : target;
  if (copy.mModel) copy.mModel->SetPosition3D(at);
  if (copy.mZone) copy.mZone->SetPosition3D(at);
  if (progress <= 1) return;
  progress = 0;
  // Clearing the model lets the next slide start afresh, and mReady opens the puzzle to presses
  // again.
  copy.mModel = nullptr;
  start = {};
  mPressCode = 0;
  mReady = 1;
  (outer ? mShiftBig : mShiftSmall) = -1;
}

void CLevel_47_MG::UpdateShift(int code, float dt, qivgame::CMouseCursor* cursor) {
  // The segments are looked up once, at the start of the slide; afterwards the indices hold,
  // wherever the cursor goes.
  if (mShiftSmall == -1) {
    if (mShiftBig == -1 && !IsPairCode(code)) {
      for (int k = 0; k < kSegments; ++k) {
        if (concrete::Picks(mSegBig[static_cast<size_t>(k)].mZone, cursor)) {
          mShiftBig = k;
          break;
        }
        if (concrete::Picks(mSegSmall[static_cast<size_t>(k)].mZone, cursor)) {
          mShiftSmall = k;
          break;
        }
      }
    } else if (IsPairCode(code) && mShiftBig == -1) {
      const bool clickedOuter = code == 5 || code == 15;
      const bool left = code == 2 || code == 5;
      int clicked = -1, partner = -1;
      for (int k = 0; k < kSegments && clicked < 0; ++k) {
        if (concrete::Picks(Ring(clickedOuter)[static_cast<size_t>(k)].mZone, cursor)) clicked = k;
      }
      // The partner is the first segment of the other ring, by index, that stands on the same
      // side's track.
      for (int k = 0; k < kSegments && partner < 0; ++k) {
        const Fishka& s = Ring(!clickedOuter)[static_cast<size_t>(k)];
        if (left ? IsOnLeftTrack(s) : IsOnRightTrack(s)) partner = k;
      }
      mShiftBig = clickedOuter ? clicked : partner;
      mShiftSmall = clickedOuter ? partner : clicked;
    }
  }
  if ((code == 5 || code == 15) && (mShiftBig < 0 || mShiftSmall < 0) && !mBigShift.mModel &&
      !mSmallShift.mModel) {
    mShiftBig = mShiftSmall = -1;  // an outer segment without its inner partner moves nothing
    mPressCode = 0;
    return;
  }
  const float t = 10 * dt;
  const int d = mShiftDistance;
  const int small = mShiftSmall, big = mShiftBig;
  switch (code) {
    case 1: Move(t, big, true, -1, d); break;
    // Both halves of a pair get the same t and finish in the same frame. They have to: the first
    // to finish clears mPressCode, after which UpdateShift is no longer called and a slower half
    // would stop midway.
    case 2: Move(t, small, false, -1, 145); Move(t, big, true, -1, 145); break;
    case 3: Move(t, small, false, -1, d); break;
    case 4: Move(t, small, false, 1, d); break;
    case 5: Move(t, small, false, 1, 145); Move(t, big, true, 1, 145); break;
    case 6: Move(t, big, true, 1, d); break;
    case 11: Move(t, big, true, 1, d); break;
    case 12: Move(t, small, false, 1, 145); Move(t, big, true, 1, 145); break;
    case 13: Move(t, small, false, 1, d); break;
    case 14: Move(t, small, false, -1, d); break;
    case 15: Move(t, big, true, -1, 145); Move(t, small, false, -1, 145); break;
    case 16: Move(t, big, true, -1, d); break;
    default: break;
  }
}

void CLevel_47_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mSolved && cursor && mSegBig.size() == kSegments) {
    const bool held = concrete::LeftButton(qivcore::CInputSystem::kHeld);
    if (concrete::LeftButton(qivcore::CInputSystem::kWentDown) && mReady && !mSnapping) {
      mPressCode = GetPressCode(cursor);
    }
    if (held && !mDragBig && !mDragSmall && mReady && !mSnapping && (mPressCode == 21 || mPressCode == 22)) {
      for (int k = 0; k < kSegments && !mDragBig && !mDragSmall; ++k) {
        const Fishka& outer = mSegBig[static_cast<size_t>(k)];
        const Fishka& inner = mSegSmall[static_cast<size_t>(k)];
        if (concrete::Picks(outer.mZone, cursor) && !outer.mDetached) mDragBig = 1;
        else if (concrete::Picks(inner.mZone, cursor) && !inner.mDetached) mDragSmall = 1;
      }
      // The radius is fixed at the grab and kept until the snap clears it.
      if ((mDragBig || mDragSmall) && mDragRadius == 0) {
        const qivmath::Vec3 c = concrete::CursorPoint(cursor);
        mDragRadius = qivmath::Length(qivmath::Vec3{c.x + 16, 0, c.z - 64});
      }
    } else if (!held && (mDragBig || mDragSmall) && !mSnapping) {
      mSnapping = 1;
      if (IsSolved()) Win();
    }
    // Tested again because releasing the ring may just have won the puzzle.
    if (!mSolved) {
      if (mSnapping) {
        UpdateSnap(5 * dt);
      } else if (mPressCode == 0 || mPressCode == 21 || mPressCode == 22) {
        TurnRing(cursor);
      } else {
        UpdateShift(mPressCode, dt, cursor);
        if (IsSolved()) Win();
      }
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_47_MG::RenderObject(SBackObject& record) {
  const bool anchor = concrete::Is(record.mNameModel, L"A_PuhLetaet_01");
  if (anchor && !mSolved) {
    if (mAnchor) mAnchor->Render();
    for (int k = 0; k < kSegments && k < static_cast<int>(mSegBig.size()); ++k) {
      if (mSegSmall[static_cast<size_t>(k)].mModel) mSegSmall[static_cast<size_t>(k)].mModel->Render();
      if (mSegBig[static_cast<size_t>(k)].mModel) mSegBig[static_cast<size_t>(k)].mModel->Render();
    }
    return;
  }
  // Once solved, the combined drawing in the anchor's entry stops, so the segments must draw
  // themselves.
  if (!anchor && mSolved) {
    CBaseLevel::RenderObject(record);  // solved: every segment in its own entry
    return;
  }
  for (const std::vector<Fishka>* ring : {&mSegBig, &mSegSmall}) {
    for (const Fishka& s : *ring) {
      if (s.mModel && record.mObject == s.mModel) return;  // drawn in the anchor's entry
    }
  }
  CBaseLevel::RenderObject(record);
}
