// The sliding plates of back 25: tracks, shifts, plate moves, the key spots' locks and the bolt.
#include "Levels/Level_25_MG13.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <iterator>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle of plates that slide along a closed ring and an open line, which meet at ring spot
// 0 and line spot 4. A drag longer than kDragStart goes through DecideShift to Shift, which moves
// a whole track by one spot; UpdatePlate then carries the plates and SetPlate books them into
// their new spots. Key plates that arrive drive the tags, the chains and the bolt. The puzzle is
// won when line spots 0 to 3 hold their key plates, wherever the others lie. A plate belongs to
// one spot at most, and to none while it slides.
constexpr float kPi = 3.14159265f;
constexpr float kRingTable[CLevel_25_MG13::kRingSpots][2] = {
    {27, -61},   {-25, -126}, {-97, -164}, {-184, -168}, {-261, -139}, {-321, -79}, {-351, -1}, {-345, 83},
    {-307, 157}, {-242, 209}, {-161, 231}, {-79, 218},   {-8, 171},    {36, 102},   {49, 18}};
constexpr float kLineTable[CLevel_25_MG13::kLineSpots][2] = {{357, -64}, {280, -64},  {204, -64},  {129, -64}, {18, -64},
                                                        {-51, -23}, {-121, 11}, {-191, 43}, {-256, 77}};
// Plate id for each spot, -1 for an empty one. The two start tables together place ids 0 to 17
// once each and leave six of the 24 spots free; a repeated id would put one plate in two spots.
constexpr int kStartLine[] = {-1, -1, -1, -1, 16, 5, 15, 14, 17};
constexpr int kStartRing[] = {-1, 8, 9, 10, 11, 12, 13, 7, 6, 4, 3, 0, 1, 2, -1};
// Entry i here and in the four name tables below belongs to line spot i, so all five must keep the
// same order.
constexpr int kKeyPlates[] = {17, 16, 15, 14};
constexpr const wchar_t* kCodes[] = {L"S_Kod_04", L"S_Kod_03", L"S_Kod_02", L"S_Kod_01"};
constexpr const wchar_t* kGears[] = {L"S_Shesternya_04", L"S_Shesternya_03", L"S_Shesternya_02", L"S_Shesternya_01"};
constexpr const wchar_t* kChainsA[] = {L"S_Cep_07", L"S_Cep_05", L"S_Cep_03", L"S_Cep_01"};
constexpr const wchar_t* kChainsB[] = {L"S_Cep_08", L"S_Cep_06", L"S_Cep_04", L"S_Cep_02"};
constexpr float kMoveSpeed = 3.5f;
constexpr float kDragStart = 15.0f;
constexpr float kShakeWidth = 12.0f, kShakeSpeed = 2.5f;  // a refused plate's shake: units, and 1/seconds

float DotXZ(const qivmath::Vec3& a, const qivmath::Vec3& b) { return a.x * b.x + a.z * b.z; }
bool IsZero(const qivmath::Vec3& v) { return v.x == 0 && v.z == 0; }
// Names count from one and ids from zero: id 14 gives S_Tarelka_15, the record in whose turn
// RenderObject draws the plates.
std::wstring PlateModel(int id) { return fmt::format(L"S_Tarelka_{:02d}", id + 1); }
std::wstring PlateZone(int id) { return fmt::format(L"T_Tarelka_{:02d}", id + 1); }
}  // namespace

CLevel_25_MG13::CLevel_25_MG13() : CBaseLevel(gGameCore) {
  for (int i = 0; i < kRingSpots; ++i) {
    mRingSpots[i].mIndex = i;
    mRingSpots[i].mX = kRingTable[i][0];
    mRingSpots[i].mZ = kRingTable[i][1];
  }
  for (int i = 0; i < kLineSpots; ++i) {
    mLineSpots[i].mIndex = i;
    mLineSpots[i].mX = kLineTable[i][0];
    mLineSpots[i].mZ = kLineTable[i][1];
    // SetPlate copies this into the plate's mPathKind, where 1 means a straight slide and 0 the
    // curved one of the ring.
    mLineSpots[i].mLineSpot = 1;
    if (i < 4) mLineSpots[i].mKeyPlate = kKeyPlates[i];
  }
  // The tracks point into this object's own spot arrays, so a copied level would still work on the
  // spots of the first one.
  mRing.mKind = kRing;
  mRing.mSpots = mRingSpots.data();
  mRing.mCount = kRingSpots;
  mLine.mKind = kLine;
  mLine.mSpots = mLineSpots.data();
  mLine.mCount = kLineSpots;
  for (int i = 0; i < kPlates; ++i) mPlates[i].mId = i;
}

CLevel_25_MG13::~CLevel_25_MG13() { CBaseLevel::Release(0); }

// Gives -1 both for an empty spot and for an index out of range. A sliding plate is found in no
// spot until it arrives.
int CLevel_25_MG13::PlateAt(int track, int spot) const {
  const SSpot* spots = track == kRing ? mRingSpots.data() : mLineSpots.data();
  const int count = track == kRing ? kRingSpots : kLineSpots;
  if (spot < 0 || spot >= count || !spots[spot].mPlate) return -1;
  return spots[spot].mPlate->mId;
}

// Unlike PlateAt this does not check the index, so the caller must pass one that lies on the
// track.
qivmath::Vec3 CLevel_25_MG13::SpotPoint(int track, int spot) const {
  if (track == kRing) return {kRingTable[spot][0], 0, kRingTable[spot][1]};
  return {kLineTable[spot][0], 0, kLineTable[spot][1]};
}

// mMoveT is 0 for a plate at rest and runs from 0.001 to 1 on the way, which is why a move starts
// just above zero.
bool CLevel_25_MG13::IsAnyPlateMoving() const {
  for (const SPlate& p : mPlates) {
    if (p.mMoveT > 0) return true;
  }
  return false;
}

float CLevel_25_MG13::GetBoltOffset() const { return mBolt ? mBolt->GetPosition3D().x - mBoltStartX : 0.0f; }

// ---- actions ----

int CLevel_25_MG13::OnAction(const std::wstring& name, int call) {
  // A query is answered before any name is looked at, so it changes nothing.
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    ResetPuzzle();
  } else if (concrete::Is(name, L"a_start_game_b25mg13")) {
    mActive = true;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B25_MG13");
    if (mWon) return 1;
    // Drags and slides are dropped before the layout is written. A plate left with a running move
    // would go on to its old target and be booked there as well.
    mDraggedId = -1;
    mHoverTaken = false;
    for (SPlate& p : mPlates) {
      p.mDragging = p.mHovered = false;
      p.mMoveT = p.mShakeT = 0;
      p.mTarget = nullptr;
    }
    // The solved layout in full: every plate on its place, every other spot empty.
    for (SSpot& s : mRingSpots) s.mPlate = nullptr;
    for (SSpot& s : mLineSpots) s.mPlate = nullptr;
    for (int i = 1; i <= 13; ++i) SetPlate(mRingSpots[i], &mPlates[i]);
    // Plate 0 closes the ring at spot 14, which leaves ring spot 0, the junction, empty.
    SetPlate(mRingSpots[14], &mPlates[0]);
    for (int i = 0; i < 4; ++i) SetPlate(mLineSpots[i], &mPlates[kKeyPlates[i]]);
    for (SPlate& p : mPlates) PlacePlate(p);
    // The bolt opens as when the four key plates come home in one shift (the frame's count of arrivals
    // starts afresh before the bolt reads it, so it would not see these).
    mBoltT = 0.001f;
    // 25 units for each of the four key plates, 100 in all. mWon is not set here: CheckWin finds
    // the key plates home on the next active frame and runs the completion as for a played win.
    mBoltAmplitude = 25.0f * static_cast<float>(std::size(kKeyPlates));
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_25_MG13::ResetPuzzle() {
  mWon = false;
  mActive = false;
  mArrivals = 0;
  mBolt = GetStaticObject(L"S_Zasov");
  // The bolt's x at reset is the zero that UpdateBolt and GetBoltOffset measure from.
  mBoltStartX = mBolt ? mBolt->GetPosition3D().x : 0.0f;
  mBoltT = 0;
  mBoltAmplitude = 0;
  // The scene draws the plates, the chains, the key spots' tags and the ropes itself: chains and tags in the
  // entry of the first chain, ropes and plates in the entry of plate 15.
  for (int i = 0; i < kPlates; ++i) SetObjectFlag(PlateModel(i), 1);
  for (int i = 1; i <= 8; ++i) SetObjectFlag(fmt::format(L"S_Cep_{:02d}", i), 1);
  for (const wchar_t* code : kCodes) SetObjectFlag(code, 1);
  SetObjectFlag(L"A_Verevka1", 1);
  SetObjectFlag(L"A_Verevka2", 1);
  // Both tracks are emptied before any plate is placed, because SetPlate fills a spot but does not
  // clear the one the plate had before.
  for (STrack* track : {&mRing, &mLine}) {
    track->mShiftT = 0;
    track->mRopeU = track->mRopeV = 0;
    for (int i = 0; i < track->mCount; ++i) {
      SSpot& s = track->mSpots[i];
      s.mPlate = nullptr;
      s.mLockT = 0;
      s.mChainOffsetA = s.mChainOffsetB = 0;
      s.mCode = s.mGear = s.mChainA = s.mChainB = nullptr;
    }
  }
  mLine.mRope = GetObject(L"A_Verevka1");
  mRing.mRope = GetObject(L"A_Verevka2");
  for (qivgame::CBaseObject* rope : {mLine.mRope, mRing.mRope}) {
    if (auto* g = dynamic_cast<qivgame::CBaseGeometryObject*>(rope)) g->SetRender2D(0);
  }
  mDraggedId = -1;
  mHoverTaken = false;
  for (SPlate& p : mPlates) {
    p.mMoveT = p.mShakeT = 0;
    p.mTarget = nullptr;
    p.mHovered = p.mDragging = false;
  }
  // Filling the spots also gives each plate its position and path kind, which PlacePlate and
  // StartMove rely on later.
  for (int i = 0; i < kLineSpots; ++i) {
    if (kStartLine[i] >= 0) SetPlate(mLineSpots[i], &mPlates[kStartLine[i]]);
  }
  for (int i = 0; i < kRingSpots; ++i) {
    if (kStartRing[i] >= 0) SetPlate(mRingSpots[i], &mPlates[kStartRing[i]]);
  }
  // SetPlate counts key plates that land on their own spots, and the starting layout must not set
  // the bolt going.
  mArrivals = 0;
  // Only the four key spots get a tag, a gear and chains; the pointers of the others stay null,
  // and the update and drawing code checks for that.
  for (int i = 0; i < 4; ++i) {
    SSpot& s = mLineSpots[i];
    s.mCode = GetStaticObject(kCodes[i]);
    s.mGear = GetStaticObject(kGears[i]);
    s.mChainA = GetStaticObject(kChainsA[i]);
    s.mChainB = GetStaticObject(kChainsB[i]);
  }
  for (SPlate& p : mPlates) {
    p.mModel = GetStaticObject(PlateModel(p.mId));
    p.mZone = GetTriangleObject(PlateZone(p.mId));
    PlacePlate(p);
  }
  // With state 3 the puzzle is live at once; otherwise the plates stand still until
  // a_start_game_b25mg13 arrives.
  mActive = gUser.mEpisodeState.GetSadanieState(L"push", L"B25Zmey") == 3;
}

// ---- plates and spots ----

void CLevel_25_MG13::SetPlate(SSpot& spot, SPlate* plate) {
  spot.mPlate = plate;
  if (!plate) return;
  plate->mPos = {spot.mX, 0, spot.mZ};
  plate->mPathKind = spot.mLineSpot;
  if (spot.mKeyPlate >= 0 && plate->mId == spot.mKeyPlate) {
    spot.mLockT = 0.001f;
    ++mArrivals;
  }
}

void CLevel_25_MG13::PlacePlate(SPlate& plate) {
  // A refused plate shakes from side to side for a moment, dying away.
  const float t = plate.mShakeT;
  // Three full swings while t goes from 0 to 1, shrinking on the way: at t = 1/12 the sine is 1
  // and the shift is 12 * 11/12 = 11 units. Only the drawn place moves; mPos keeps the true
  // position.
  const float shake = t > 0 ? kShakeWidth * std::sin(6 * kPi * t) * (1 - t) : 0.0f;
  const qivmath::Vec3 place{plate.mPos.x + shake, 200, plate.mPos.z};
  // Zone and model are moved together, so the plate is picked where it is seen.
  if (plate.mZone) plate.mZone->SetPosition3D(place);
  if (plate.mModel) plate.mModel->SetPosition3D(place);
}

// Takes the plate out of its spot at once but only remembers the target; UpdatePlate books it
// there on arrival. So Shift can walk along the track without meeting a plate it has already sent
// off.
void CLevel_25_MG13::StartMove(SPlate& plate, SSpot& from, SSpot& to) {
  if (plate.mMoveT > 0) return;
  from.mPlate = nullptr;
  plate.mMoveT = 0.001f;
  plate.mFrom = plate.mPos;
  plate.mTo = {to.mX, 0, to.mZ};
  plate.mTarget = &to;
  if (plate.mPathKind == 0) {
    const qivmath::Vec3 m = (plate.mFrom + plate.mTo) * 0.5f;
    qivmath::Vec3 out{m.x - 192.61f, 0, m.z - 4.088f};
    const float length = std::sqrt(DotXZ(out, out));
    if (length > 0) out = out / length;
    // The control point lies 5 units off the middle of the chord, and a quadratic curve reaches
    // half of that, so the plate strays 2.5 units from the straight way at t = 0.5.
    plate.mControl = m + out * 5.0f;
  }
}

void CLevel_25_MG13::UpdatePlate(SPlate& plate, float dt, qivgame::CMouseCursor* cursor) {
  plate.mHovered = false;
  if (plate.mZone && !mWon && cursor) {
    // Where zones overlap the first plate in the array takes the hover for this frame. A sliding
    // plate can't be grabbed, nor a second one during a drag.
    if (concrete::Picks(plate.mZone, cursor) && !mHoverTaken && mDraggedId < 0 && plate.mMoveT <= 0) {
      plate.mHovered = true;
      mHoverTaken = true;
      cursor->SetCursor(L"cur_click", 0);
      if (concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
        plate.mDragging = true;
        mDraggedId = plate.mId;
        // OnUpdate measures the drag from this point. The grab offset keeps the cursor on the same
        // part of the plate when the plate slides.
        mPressPoint = concrete::CursorPoint(cursor);
        mGrabOffset = mPressPoint - plate.mPos;
      }
    }
    // Leaving the window ends a drag just as letting go does.
    if (mDraggedId >= 0 && (concrete::LeftButton(qivcore::CInputSystem::kReleased) || !cursor->IsWindow())) {
      if (mDraggedId == plate.mId) {
        mDraggedId = -1;
        plate.mDragging = false;
      }
    }
    // The cursor rides along with the held plate and the press point goes with it. Without that
    // the distance covered by the slide would count as a new drag and set off another shift.
    if (plate.mDragging && concrete::LeftButton(qivcore::CInputSystem::kHeld) && plate.mMoveT > 0) {
      const qivmath::Vec3 point{plate.mPos.x + mGrabOffset.x, 0, plate.mPos.z + mGrabOffset.z};
      cursor->SetPosition3D(point, 1);
      mPressPoint = point;
    }
  }
  if (plate.mShakeT > 0) {
    plate.mShakeT += kShakeSpeed * dt;
    if (plate.mShakeT >= 1) plate.mShakeT = 0;
  }
  if (plate.mMoveT > 0) {
    plate.mMoveT += kMoveSpeed * dt;
    // Clamped to 1, so a long frame can't carry the plate past its target.
    const float t = std::fmin(plate.mMoveT, 1.0f);
    if (plate.mPathKind == 0) {
      plate.mPos = plate.mFrom * ((1 - t) * (1 - t)) + plate.mControl * (2 * t * (1 - t)) + plate.mTo * (t * t);
    } else {
      plate.mPos = plate.mFrom * (1 - t) + plate.mTo * t;
    }
    if (plate.mMoveT >= 1) {
      plate.mPos = plate.mTo;
      plate.mMoveT = 0;
      // The spot owns the plate again from here on. SetPlate may raise mArrivals, so the plates
      // must be updated before UpdateBolt reads it in the same frame.
      if (plate.mTarget) SetPlate(*plate.mTarget, &plate);
      plate.mTarget = nullptr;
    }
  }
  PlacePlate(plate);
}

// Plays the half second after a key plate comes home: the tag swings from z 7 to -38 and back, the
// gear turns and returns, and the two chains run in opposite directions, changing over at the
// middle.
void CLevel_25_MG13::UpdateSpot(SSpot& spot, float dt) {
  if (spot.mLockT <= 0) return;
  spot.mLockT += 2 * dt;
  // The rest of the method still runs with t at 0, where the sine is 0, so the tag and the gear
  // end exactly in their rest pose.
  if (spot.mLockT > 1) spot.mLockT = 0;
  const float t = spot.mLockT;
  if (spot.mCode) spot.mCode->SetPositionZ3D(7 - 45 * std::sin(kPi * t));
  if (spot.mGear) spot.mGear->SetAngleAxisY(std::sin(kPi * t));
  const float step = (t < 0.5f ? 0.7f : -0.7f) * dt;
  spot.mChainOffsetA -= step;
  spot.mChainOffsetB += step;
}

void CLevel_25_MG13::UpdateTrack(STrack& track, float dt) {
  // Used as a switch: the ring's rope scrolls only in v and the line's only in u.
  const float ring = track.mKind == kRing ? 1.0f : 0.0f;
  // The sign of mShiftT holds the direction, positive for back. It runs at the plates' speed, so
  // the rope stops about when they arrive. The scroll offsets are kept from shift to shift.
  if (track.mShiftT > 0) {
    track.mShiftT += kMoveSpeed * dt;
    track.mRopeV -= 0.95f * dt * ring;
    track.mRopeU += 1.15f * dt * (1 - ring);
    if (track.mShiftT > 1) track.mShiftT = 0;
  } else if (track.mShiftT < 0) {
    track.mShiftT -= kMoveSpeed * dt;
    track.mRopeV += 0.95f * dt * ring;
    track.mRopeU -= 1.15f * dt * (1 - ring);
    if (track.mShiftT < -1) track.mShiftT = 0;
  }
  for (int i = 0; i < track.mCount; ++i) UpdateSpot(track.mSpots[i], dt);
}

// ---- shifting ----

void CLevel_25_MG13::DecideShift(const qivmath::Vec3& drag) {
  SSpot* at = nullptr;
  STrack* track = nullptr;
  for (STrack* t : {&mRing, &mLine}) {
    for (int i = 0; i < t->mCount && !at; ++i) {
      if (t->mSpots[i].mPlate && t->mSpots[i].mPlate->mId == mDraggedId) {
        at = &t->mSpots[i];
        track = t;
      }
    }
    if (at) break;
  }
  if (!at) return;
  // At the junction the plate can go four ways, so one neighbour is not enough to tell what the
  // drag means.
  const bool junction = (track == &mRing && at->mIndex == 0) || (track == &mLine && at->mIndex == 4);
  const qivmath::Vec3 here{at->mX, 0, at->mZ};
  if (!junction) {
    const bool ring = track == &mRing;
    const int i = at->mIndex;
    // The ring wraps, so spot 14 is followed by spot 0. The line does not: spot 0 has nothing
    // before it and spot 8 nothing after it.
    const SSpot* before = ring ? &track->mSpots[(i + track->mCount - 1) % track->mCount] : (i > 0 ? &track->mSpots[i - 1] : nullptr);
    const SSpot* after = ring ? &track->mSpots[(i + 1) % track->mCount] : (i + 1 < track->mCount ? &track->mSpots[i + 1] : nullptr);
    const qivmath::Vec3 toBefore = before ? qivmath::Vec3{before->mX - here.x, 0, before->mZ - here.z} : qivmath::Vec3{};
    const qivmath::Vec3 toAfter = after ? qivmath::Vec3{after->mX - here.x, 0, after->mZ - here.z} : qivmath::Vec3{};
    // A positive dot product means the drag points towards the lower index. From line spot 2 to
    // spot 1 is (76, 0), so a drag of (20, 0) gives 1520 and shifts back. Line spot 0 is judged by
    // its other neighbour with the sign turned round.
    if (!IsZero(toBefore)) Shift(*track, DotXZ(drag, toBefore) > 0);
    else if (!IsZero(toAfter)) Shift(*track, !(DotXZ(drag, toAfter) > 0));
    return;
  }
  struct SCandidate {
    const SSpot* mSpot;
    STrack* mTrack;
    bool mBack;
  };
  // The flag is the direction that takes a plate from the junction to that neighbour: back leads
  // to ring spot 14 or line spot 3.
  const SCandidate candidates[] = {{&mRingSpots[14], &mRing, true},
                                   {&mRingSpots[1], &mRing, false},
                                   {&mLineSpots[3], &mLine, true},
                                   {&mLineSpots[5], &mLine, false}};
  const float dragAngle = std::atan2(drag.z, drag.x);
  float differences[4];
  for (int i = 0; i < 4; ++i) {
    const float a = std::atan2(candidates[i].mSpot->mZ - here.z, candidates[i].mSpot->mX - here.x);
    differences[i] = std::fabs(a - dragAngle);
    // atan2 jumps between pi and -pi, so nearly equal directions can differ by almost a full turn:
    // 3.1 and -3.1 are 6.2 apart. Such a pair counts as a match.
    if (differences[i] > 5.969026f) differences[i] = 0;
  }
  for (int i = 0; i < 4; ++i) {
    bool best = true;
    for (int j = 0; j < 4; ++j) {
      // The winner must be strictly closer than the other three; on a tie nothing shifts.
      if (j != i && !(differences[i] < differences[j])) best = false;
    }
    if (best) return Shift(*candidates[i].mTrack, candidates[i].mBack);
  }
}

void CLevel_25_MG13::Shift(STrack& track, bool back) {
  // A shift waits until every plate stands still: two moves of one plate would tear the track apart.
  if (IsAnyPlateMoving()) return;
  SSpot& ringJunction = mRingSpots[0];
  SSpot& lineJunction = mLineSpots[4];
  // The junction is one place with a spot on each track, and only one of the two holds a plate at
  // a time. The track about to shift takes the plate over first, before StartMove reads its
  // position and path kind; otherwise it would be left behind.
  if (&track == &mLine && ringJunction.mPlate) {
    SPlate* plate = ringJunction.mPlate;
    ringJunction.mPlate = nullptr;
    SetPlate(lineJunction, plate);
  } else if (&track == &mRing && lineJunction.mPlate) {
    SPlate* plate = lineJunction.mPlate;
    lineJunction.mPlate = nullptr;
    SetPlate(ringJunction, plate);
  }
  if (&track == &mLine) {
    // A plate at the end the line would move towards stops it: that plate shakes and the refusal sounds.
    SPlate* end = (back ? mLineSpots[0] : mLineSpots[kLineSpots - 1]).mPlate;
    if (end) {
      concrete::PlaySceneSound(L"25_Fishki_upirayutsya");
      end->mShakeT = 0.001f;
      return;
    }
  }
  concrete::PlaySceneSound(L"25_Fishki_sdvigayutsya");
  const int n = track.mCount;
  for (int i = 0; i < n; ++i) {
    SSpot& from = track.mSpots[i];
    if (!from.mPlate) continue;
    // The ring wraps, back from 0 to 14. On the line the index stays in range because the end it
    // moves towards was just found empty.
    const int to = &track == &mRing ? (back ? (i + n - 1) % n : (i + 1) % n) : (back ? i - 1 : i + 1);
    StartMove(*from.mPlate, from, track.mSpots[to]);
  }
  track.mShiftT = back ? 0.001f : -0.001f;
}

// ---- the frame ----

void CLevel_25_MG13::CheckWin() {
  if (mWon) return;
  for (int i = 0; i < 4; ++i) {
    if (!mLineSpots[i].mPlate || mLineSpots[i].mPlate->mId != kKeyPlates[i]) return;
  }
  mDraggedId = -1;
  for (SPlate& p : mPlates) p.mDragging = false;
  mWon = true;
  concrete::MarkFinished(L"B25_MG13");
  RunAction(L"a_Back_25_MG13_complete", 0, nullptr, -1);
}

// Moves the bolt for one second: out and back for key plates that come home before the win, out to
// stay once it is won. It runs after CheckWin, so the shift that solves the puzzle already gets
// the lasting motion.
void CLevel_25_MG13::UpdateBolt(float dt) {
  if (mArrivals > 0 && mBoltT <= 0) {
    mBoltT = 0.001f;
    // Plates of one shift start and arrive together, so two key plates coming home at once give 2
    // * 25 = 50 units.
    mBoltAmplitude = 25.0f * static_cast<float>(mArrivals);
    RunAction(L"a_sound_peen_b25mg", 0, nullptr, -1);
  }
  if (mBoltT <= 0) return;
  mBoltT += dt;
  if (mBoltT >= 1) {
    mBoltT = 0;
    if (mWon && mBolt) mBolt->SetPositionX3D(mBoltStartX + mBoltAmplitude);
    else if (mBolt) mBolt->SetPositionX3D(mBoltStartX);
    return;
  }
  if (!mBolt) return;
  // Halfway through, the winning curve is at 0.71 and still rising to 1, while the other is at its
  // peak and goes back to 0.
  const float bump = mWon ? std::sin(kPi * mBoltT / 2) : std::sin(kPi * mBoltT);
  mBolt->SetPositionX3D(mBoltStartX + mBoltAmplitude * bump);
}

// The counters are cleared first, then the drag may start a shift, then plates and tracks move,
// and the win and the bolt read the result. Without a cursor the plates and tracks wait, but the
// bolt goes on.
void CLevel_25_MG13::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    mArrivals = 0;
    mHoverTaken = false;
    if (cursor) {
      if (mDraggedId >= 0) {
        const qivmath::Vec3 d = concrete::CursorPoint(cursor) - mPressPoint;
        if (std::sqrt(DotXZ(d, d)) > kDragStart) {
          DecideShift(d);
          // One shift per drag stroke: a blocked track does not shift (and sound) again every frame.
          mPressPoint = concrete::CursorPoint(cursor);
        }
      }
      for (SPlate& p : mPlates) UpdatePlate(p, dt, cursor);
      UpdateTrack(mLine, dt);
      UpdateTrack(mRing, dt);
    }
    CheckWin();
    UpdateBolt(dt);
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

// ---- drawing ----

void CLevel_25_MG13::RenderWithOffset(qivgame::CBaseObject* object, float u, float v) {
  if (!object) return;
  qivcore::CRenderSystem* render = gGameCore ? gGameCore->GetRender() : nullptr;
  if (!render) return void(object->Render());
  qivmath::Mat4 matrix;
  matrix.m[2][0] = u;
  matrix.m[2][1] = v;
  render->SetTransform(16, matrix);
  render->SetTextureStageState(0, 24, 2);
  object->Render();
  render->SetTransform(16, qivmath::Mat4{});
  render->SetTextureStageState(0, 24, 0);
}

// The two collecting records are tested first, since their names also match the prefixes that draw
// nothing further down.
void CLevel_25_MG13::RenderObject(SBackObject& record) {
  if (record.mNameModel == L"S_Cep_01") {
    for (STrack* track : {&mLine, &mRing}) {
      for (int i = 0; i < track->mCount; ++i) {
        const SSpot& s = track->mSpots[i];
        RenderWithOffset(s.mChainA, 0, s.mChainOffsetA);
        RenderWithOffset(s.mChainB, 0, s.mChainOffsetB);
        // A key spot's tag shows while its key plate stands there (and bobs as it arrives), never without it.
        const bool locked = s.mPlate && s.mPlate->mId == s.mKeyPlate;
        if (s.mCode && (locked || s.mLockT > 0)) s.mCode->Render();
      }
    }
    return;
  }
  if (record.mNameModel == L"S_Tarelka_15") {
    // Ropes go first, so that the plates are drawn after them.
    for (STrack* track : {&mLine, &mRing}) RenderWithOffset(track->mRope, track->mRopeU, track->mRopeV);
    for (SPlate& p : mPlates) {
      if (!p.mModel) continue;
      p.mModel->Render();
      if (p.mHovered) p.mModel->RenderAsOverlay(1.0f);
    }
    return;
  }
  // The other records the scene draws in those two entries draw nothing in their own.
  if (record.mCustomRender) {
    const std::wstring& n = record.mNameModel;
    // rfind from position 0 can match only at the start, which makes these prefix tests.
    if (n.rfind(L"S_Tarelka_", 0) == 0 || n.rfind(L"S_Cep_", 0) == 0 || n.rfind(L"S_Kod_", 0) == 0 ||
        n == L"A_Verevka1" || n == L"A_Verevka2") {
      return;
    }
  }
  CBaseLevel::RenderObject(record);
}
