// The gears and axles of back 52: picking and dropping gears, the axles' rooms, the flights back, the skip
// flight, the completion and the turning gears.
#include "Levels/Level_52_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Interface/GamePanel.h"
#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivgame/GameCore.h"
#include "qivgame/InputState.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Runs a puzzle of eight gears to be hung on eight axles, where the gears already hanging limit
// the size that fits beside them. OnUpdate chooses one phase a frame, in this order: completion,
// the skip flight, or play. In play, Pick lifts a gear, Drop and DropOnAxle place it or send it
// off, and ReturnFlight carries a refused gear home. These share mSelected and mCarryMode: in mode
// 2, a gear from the table, mSelected is a gear index; in mode 1, a gear from an axle, and mode 3,
// such a gear on its way to the table, it is an axle index.
constexpr int kGearSize[CLevel_52_MG::kGears] = {62, 94, 94, 78, 78, 118, 32, 48};
constexpr int kAxleSize[CLevel_52_MG::kGears] = {118, 94, 78, 48, 78, 62, 94, 32};
constexpr float kPi = 3.14159265f;
// How far the pointer goes with the button held before the press counts as a drag, whose release drops the
// gear; a press and release in one spot is a click, and the gear stays on the cursor for a second click.
constexpr float kDragStart = 12;

// Leaves out y and stays squared, so callers compare it with a squared distance.
float SquaredXZ(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

qivmath::Vec3 PositionOf(const qivgame::CBaseGeometryObject* object) {
  return object ? object->GetPosition3D() : qivmath::Vec3{};
}

bool IsZero(const qivmath::Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

bool RightButtonWentDown() { return gGameCore && gGameCore->GetInputState().IsButton(1, 1); }
}  // namespace

// Before C++17 a static constexpr array indexed at run time needs this definition outside the
// class, or the link fails; from C++17 on it is redundant.
constexpr int CLevel_52_MG::kSolution[];

CLevel_52_MG::CLevel_52_MG() : CBaseLevel(gGameCore) {}

CLevel_52_MG::~CLevel_52_MG() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_52_MG::AxlePoint(int axle) const { return PositionOf(mAxles[static_cast<size_t>(axle)].mZone); }

qivmath::Vec3 CLevel_52_MG::TablePoint(int gear) const {
  return PositionOf(mGears[static_cast<size_t>(gear)].mTableZone);
}

qivmath::Vec3 CLevel_52_MG::GearPoint(int gear) const {
  return PositionOf(mGears[static_cast<size_t>(gear)].mHangingSprite);
}

// Clears the three flags that a_back_start only ever sets, so they last from one a_back_start to
// the next until the level is loaded again.
qivgame::HRESULT CLevel_52_MG::Load(qivgame::DWORD flags) {
  mActive = mHoldInput = mHandleUsed = 0;
  return CBaseLevel::Load(flags);
}

// Ignores an index out of range, so the -1 of CarriedGear can be passed straight in.
void CLevel_52_MG::PlaceHanging(int gear, const qivmath::Vec3& point) {
  if (gear < 0 || gear >= static_cast<int>(mGears.size())) return;
  if (qivgame::CStaticObject3D* sprite = mGears[static_cast<size_t>(gear)].mHangingSprite) sprite->SetPosition3D(point);
}

// Turns mSelected into a gear index. With gear 5 lifted from axle 0, mSelected is 0 and the mode
// is 1, so the answer comes from mAxles[0].mGear and is 5. Gives -1 when nothing is selected or
// the axle holds no gear.
int CLevel_52_MG::CarriedGear() const {
  if (mSelected < 0 || mSelected >= static_cast<int>(mAxles.size())) return -1;
  return mCarryMode == 2 ? mSelected : mAxles[static_cast<size_t>(mSelected)].mGear;
}

int CLevel_52_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mFlyingFluff = GetStaticObject(L"A_PuhLetaet_01");
    mFurniture = GetStaticObject(L"S_meblya");
    SetObjectFlag(L"S_Tenj", 1);
    SetObjectFlag(L"A_PuhLetaet_01", 1);
    mSelected = -1;
    mCarrying = mCarryMode = mSolved = mSkipping = mReturning = mAnnounced = 0;
    mPressHeld = mDragged = 0;
    mTimer = 0;
    mGrabOffset = {};
    mGears.clear();
    mAxles.clear();
    for (int n = 1; n <= kGears; ++n) {
      SGear gear;
      gear.mLyingSprite = GetStaticObject(fmt::format(L"S_ShestrnyaLejit_{:02d}", n));
      gear.mTableZone = GetTriangleObject(fmt::format(L"T_ShesternyaVzat_{:02d}", n));
      gear.mHangingSprite = GetStaticObject(fmt::format(L"S_ShesternyaVisit_{:02d}", n));
      mGears.push_back(gear);
      SAxle axle;
      axle.mZone = GetTriangleObject(fmt::format(L"T_Os_{:02d}", n));
      mAxles.push_back(axle);
    }
    for (size_t i = 0; i < mGears.size(); ++i) {
      mGears[i].mSize = kGearSize[i];
      mAxles[i].mSize = kAxleSize[i];
    }
    // Gear 5, the largest at 118, starts out hanging on axle 0. Its record and the axle's must
    // agree, since UpdateRooms reads only the axles and AllGearsMounted only the gears.
    mGears[5].mMounted = 1;
    mGears[5].mLying = 0;
    PlaceHanging(5, AxlePoint(0));
    mAxles[0].mGear = 5;
    mAxles[0].mHeldSize = 118;
    mAxles[0].mFree = 0;
    UpdateRooms();
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B52MGIsActive") == 1) mActive = 1;
    if (gUser.mEpisodeState.GetSadanieState(L"mouse", L"B52MGRuchka") == 1) {
      mSolved = mHoldInput = mHandleUsed = 1;
      mAnnounced = 1;  // the scene opens solved: nothing is announced again
      // Completion turns the gears on axles 1 and 6 by axle, so a scene that opens solved must say
      // which gears hang there.
      mAxles[1].mGear = 1;
      mAxles[6].mGear = 2;
    }
  }
  if (concrete::Is(name, L"a_skip") && !mSolved) {
    concrete::MarkFinished(L"B52_MG");
    // -5 marks a flight that has not begun; SkipFlight tests for exactly this value on its first
    // frame.
    mTimer = -5;
    mSkipping = 1;
    mCarrying = mReturning = 0;
  } else if (concrete::Is(name, L"a_B52_MG_start_game") || concrete::Is(name, L"del_push_B52Detal")) {
    mActive = 1;
    mHoldInput = 1;  // the click that started the game is not a pick
  } else if (concrete::Is(name, L"del_mouse_B52MGRuchka")) {
    mHandleUsed = 1;
  }
  return CBaseLevel::OnAction(name, call);
}

// Works out the largest gear size each axle can take from what other axles hold. With the 118 gear
// on axle 0, axle 4 gets room 90 and takes a 78 but not a 94; a room of 1 takes none, the smallest
// gear being 32. Must be called again after a change to mHeldSize or mFree, or DropOnAxle judges
// by stale rooms.
void CLevel_52_MG::UpdateRooms() {
  if (mAxles.size() < kGears) return;
  auto h = [this](int i) { return mAxles[static_cast<size_t>(i)].mHeldSize; };
  auto room = [this](int i, int value) { mAxles[static_cast<size_t>(i)].mRoom = value; };
  room(0, h(4) == 94 ? 100 : h(4) == 118 ? 90 : 120);
  // Goes by mFree and not by the held size, so a gear lifted from axle 3 still counts here until
  // it has landed elsewhere.
  room(1, mAxles[3].mFree ? 120 : 100);
  room(2, h(6) == 118 ? 50 : (h(3) == 48 || h(6) == 94) ? 80 : 100);
  room(3, h(1) == 118 ? 1 : (h(1) == 62 || h(2) == 94) ? 38 : 54);
  room(4, (h(0) == 118 || h(5) == 62) ? 90 : (h(0) == 94 || h(5) == 48 || h(5) == 32) ? 100 : 120);
  room(5, h(4) == 118 ? 1 : (h(4) == 94 || h(7) == 48) ? 54 : 68);
  room(6, h(2) == 62 ? 100 : h(2) == 94 ? 80 : h(2) == 78 ? 100 : 120);
  room(7, (h(3) == 48 || h(5) == 62) ? 40 : 50);
}

// Before the gears are built the list is empty and counts as not mounted, so the puzzle can't be
// solved then.
int CLevel_52_MG::AllGearsMounted() const {
  if (mGears.empty()) return 0;
  for (const SGear& g : mGears) {
    if (!g.mMounted) return 0;
  }
  return 1;
}

// Tests table zone i, then axle i, and takes the first hit, so the lower index wins where areas
// overlap. One index serves both lists because they have equal length.
void CLevel_52_MG::Pick(const qivmath::Vec3& p) {
  for (int i = 0; i < static_cast<int>(mGears.size()); ++i) {
    SGear& gear = mGears[static_cast<size_t>(i)];
    if (gear.mTableZone && concrete::PicksPoint(gear.mTableZone, p) && !gear.mMounted) {
      mSelected = i;
      mCarrying = 1;
      gear.mLying = 0;
      mCarryMode = 2;
      return;
    }
    SAxle& axle = mAxles[static_cast<size_t>(i)];
    // The grab radius is the full size of the held gear: a 62 gear is caught up to a distance of
    // 62, compared as 3844 squared.
    if (axle.mZone && SquaredXZ(p, axle.mZone->GetPosition3D()) <= static_cast<float>(axle.mHeldSize * axle.mHeldSize) &&
        !axle.mFree) {
      if (axle.mGear < 0) return;
      // Only the held size is cleared, which gives the neighbours their room while the gear is in
      // the air. mGear and mFree stay as they were, so the axle remains reserved and the gear can
      // fly back to it.
      axle.mHeldSize = 0;
      mCarrying = 1;
      mCarryMode = 1;
      mSelected = i;
      mGrabOffset = p - axle.mZone->GetPosition3D();
      UpdateRooms();
      return;
    }
  }
}

// Judges by the centre of the carried gear, not by the pointer. It takes the first free axle close
// enough or table zone hit; if there is none, the last pass starts the flight back. The axle a
// gear came from is not free, so a gear let go there also gets home by ReturnFlight.
void CLevel_52_MG::Drop() {
  const int carried = CarriedGear();
  if (carried < 0) return;
  const qivmath::Vec3 c = GearPoint(carried);
  for (int i = 0; i < static_cast<int>(mAxles.size()); ++i) {
    const SAxle& axle = mAxles[static_cast<size_t>(i)];
    if ((mCarryMode == 1 || mCarryMode == 2) && axle.mZone) {
      const int s = axle.mSize;
      // About a ninth of the squared size, so the catching radius is near a third of it. For 62
      // the integer steps give 62 / 3 = 20, 20 * 62 = 1240, 1240 / 3 = 413, a radius of about 20.
      const int limit = ((s / 3) * s) / 3;
      if (SquaredXZ(c, axle.mZone->GetPosition3D()) <= static_cast<float>(limit) && axle.mFree) {
        (void)DropOnAxle(i);
        return;
      }
    }
    const SGear& gear = mGears[static_cast<size_t>(i)];
    if (gear.mTableZone && concrete::PicksPoint(gear.mTableZone, c)) {
      const int mode = mCarryMode;
      (void)DropOnAxle(10);
      // Set after the call, because DropOnAxle starts the flight only in modes 1 and 2. Mode 3
      // then sends the gear to the table instead of back to its axle.
      if (mode == 1) mCarryMode = 3;
      return;
    }
    if (i == kGears - 1) mReturning = 1;
  }
}

// Hangs the carried gear on axle a if its size is within the axle's room, or else starts the
// flight back. The callers have to make sure that the axle is free. The result is 1 on every path.
int CLevel_52_MG::DropOnAxle(int a) {
  if (a >= 0 && a < static_cast<int>(mAxles.size())) {
    SAxle& axle = mAxles[static_cast<size_t>(a)];
    const int room = axle.mRoom;
    const int source = mSelected;
    const int g = mCarryMode == 1 && source >= 0 ? mAxles[static_cast<size_t>(source)].mGear : -1;
    if (mCarryMode == 2 && source >= 0 && mGears[static_cast<size_t>(source)].mSize <= room &&
        mGears[static_cast<size_t>(source)].mHangingSprite) {
      SGear& gear = mGears[static_cast<size_t>(source)];
      gear.mLying = 0;
      gear.mMounted = 1;
      axle.mFree = 0;
      axle.mGear = source;
      axle.mHeldSize = gear.mSize;
      gear.mHangingSprite->SetPosition3D(AxlePoint(a));
      mCarrying = 0;
      concrete::PlaySceneSound(L"52_Vstavlyaem_shesterenku");
      mSelected = -1;
      mCarryMode = 0;
      mGrabOffset = {};
    } else if (mCarryMode == 1 && g >= 0 && g < kGears && mGears[static_cast<size_t>(g)].mSize <= room) {
      SAxle& from = mAxles[static_cast<size_t>(source)];
      mCarrying = 0;
      from.mFree = 1;
      axle.mFree = 0;
      mCarryMode = 0;
      axle.mGear = g;
      axle.mHeldSize = mGears[static_cast<size_t>(g)].mSize;
      PlaceHanging(g, AxlePoint(a));
      // The old axle is emptied last; g was copied at the top, so the index is not lost.
      from.mGear = -1;
      from.mHeldSize = 0;
      mSelected = -1;
      mGrabOffset = {};
      concrete::PlaySceneSound(L"52_Vstavlyaem_shesterenku");
    } else {
      mReturning = 1;  // the gear is too big for the room
    }
  } else if (a == 10) {
    if ((mCarryMode == 1 && CarriedGear() >= 0) || mCarryMode == 2) mReturning = 1;
  }
  // Only the count of hung gears matters: any arrangement that the rooms allowed solves the
  // puzzle, not just that of kSolution.
  if (AllGearsMounted()) mSolved = 1;
  UpdateRooms();
  return 1;
}

// Brings the carried gear home in a third of a unit of dt time: to its axle in mode 1, to its own
// place on the table in modes 2 and 3. Selection and mode are kept until the landing, as they
// decide what has to be restored.
void CLevel_52_MG::ReturnFlight(float dt) {
  mTimer += 3 * dt;
  const float t = mTimer;
  const int g = CarriedGear();
  if (g < 0) {  // nothing to fly: the flight ends where it is
    mReturning = mCarrying = 0;
    mTimer = 0;
    return;
  }
  SGear& gear = mGears[static_cast<size_t>(g)];
  const qivmath::Vec3 axle = AxlePoint(mSelected);
  const qivmath::Vec3 table = PositionOf(gear.mLyingSprite);
  if (t <= 1) {
    // A zero vector means that the start has not been recorded yet, which is why the landing
    // clears it for the next flight.
    if (IsZero(gear.mFlightStart)) gear.mFlightStart = GearPoint(g);
    const qivmath::Vec3 target = mCarryMode == 1 ? axle : table;
    PlaceHanging(g, concrete::LerpVec3(gear.mFlightStart, target, t));
    return;
  }
  if (mCarryMode == 1) {
    PlaceHanging(g, axle);
    // The axle kept its gear and its reserved state during the carry, so only the size has to be
    // put back.
    mAxles[static_cast<size_t>(mSelected)].mHeldSize = gear.mSize;
    concrete::PlaySceneSound(L"52_Vstavlyaem_shesterenku");
  } else {
    PlaceHanging(g, table);
    if (mCarryMode == 3) {
      SAxle& from = mAxles[static_cast<size_t>(mSelected)];
      // The axle is given up only now, at the landing; until then CarriedGear still needs its
      // mGear.
      from.mFree = 1;
      from.mHeldSize = 0;
      from.mGear = -1;
    }
    gear.mMounted = 0;
    gear.mLying = 1;
    concrete::PlaySceneSound(L"52_Shesterenka_padaet");
  }
  gear.mFlightStart = {};
  mTimer = 0;
  mReturning = mCarrying = 0;
  mSelected = -1;
  mGrabOffset = {};
  mCarryMode = 0;
  UpdateRooms();
}

void CLevel_52_MG::Completion(float dt) {
  // Done once, on the first solved frame. A scene that opens solved has mAnnounced set and goes
  // straight to the turning.
  if (!mAnnounced) {
    if (mAxles.size() == kGears && mAxles[4].mGear == 3) {
      for (int g : {3, 4}) {
        // Gears 3 and 4 are both of size 78 and can change places; with gear 3 on axle 4 both are
        // turned by 9 degrees.
        if (auto* sprite = mGears[static_cast<size_t>(g)].mHangingSprite) sprite->RotateAxisY(kPi / 20);
      }
    }
    concrete::MarkFinished(L"B52_MG");
    RunAction(L"a_Back_52_MG_complete", 0, nullptr, -1);
    mAnnounced = 1;
  }
  if (gUser.mEpisodeState.GetSadanieState(L"find", L"B52MGOpenGame") != 1 || mGears.size() < kGears) return;
  auto turn = [&](int gear, float rate) {
    if (gear < 0 || gear >= kGears) return;
    if (auto* sprite = mGears[static_cast<size_t>(gear)].mHangingSprite) sprite->RotateAxisY(dt * rate * 10);
  };
  // Gears 1 and 2 share the size 94 and may hang either way round, so these two rates belong to
  // the axles. The calls below go by gear. With dt 0.1, a rate of kPi / 8 turns a gear by 22.5
  // degrees.
  turn(mAxles[1].mGear, -kPi / 10);
  turn(mAxles[6].mGear, kPi / 10);
  turn(0, kPi / 8);
  turn(3, -kPi / 12);
  turn(4, -kPi / 12);
  turn(5, kPi / 15);
  turn(6, -kPi / 4);
  turn(7, kPi / 6);
}

// Flies all gears to their kSolution axles together. The first frame only records the starting
// points and sets the timer to 0; the next ones move the gears by 2 * dt until the timer passes 1.
void CLevel_52_MG::SkipFlight(float dt) {
  if (mTimer != -5) mTimer += 2 * dt;
  if (mTimer == -5) {  // the first frame: every gear takes off from where it is seen
    for (SGear& gear : mGears) {
      if (!gear.mMounted) {
        if (gear.mHangingSprite) gear.mHangingSprite->SetPosition3D(PositionOf(gear.mLyingSprite));
        gear.mFlightStart = PositionOf(gear.mLyingSprite);
      } else {
        gear.mFlightStart = PositionOf(gear.mHangingSprite);
      }
      gear.mLying = 0;
      gear.mMounted = 1;
    }
    mTimer = 0;
    return;
  }
  if (mTimer <= 1) {
    for (int g = 0; g < static_cast<int>(mGears.size()); ++g) {
      PlaceHanging(g, concrete::LerpVec3(mGears[static_cast<size_t>(g)].mFlightStart, AxlePoint(kSolution[g]), mTimer));
    }
    return;
  }
  // The axle records are filled in too, because Completion looks up gears through them.
  for (int g = 0; g < static_cast<int>(mGears.size()); ++g) {
    PlaceHanging(g, AxlePoint(kSolution[g]));
    SAxle& axle = mAxles[static_cast<size_t>(kSolution[g])];
    axle.mGear = g;
    axle.mFree = 0;
    axle.mHeldSize = mGears[static_cast<size_t>(g)].mSize;
  }
  mSkipping = 0;
  mSolved = 1;  // the next frame announces it
}

void CLevel_52_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (cursor && mGears.size() == kGears) {
    // Solved and skipping come before mActive, so a skip also plays out when the game was never
    // started.
    if (mSolved) {
      Completion(dt);
    } else if (mSkipping) {
      SkipFlight(dt);
    } else if (mActive) {
      const qivmath::Vec3 p = concrete::CursorPoint(cursor);
      if (mHoldInput) {
        mHoldInput = 0;
      } else if (!mReturning) {  // clicks wait for a gear flying back to land
        // The branches exclude each other, so the press that picks a gear can't drop it in the
        // same frame. A later press drops it, as does the release after a drag.
        if (concrete::LeftButton(1) && mSelected == -1) {
          Pick(p);
          mPressHeld = mSelected != -1;
          mPressPoint = p;
          mDragged = 0;
        } else if (RightButtonWentDown() && mSelected != -1) {
          mReturning = 1;
        } else if (concrete::LeftButton(1) && mSelected != -1) {
          Drop();
        } else if (mPressHeld && concrete::LeftButton(4)) {
          if (mDragged && mSelected != -1) Drop();  // a drag ends where the button comes up
        }
      }
      // Has to come after the release is handled above, since that branch still needs mPressHeld.
      if (mPressHeld && !concrete::LeftButton(2)) mPressHeld = 0;
      // Compared as squares: 13 away gives 169, more than 144, and is a drag; 10 away gives 100
      // and is still a click.
      if (mPressHeld && SquaredXZ(p, mPressPoint) > kDragStart * kDragStart) mDragged = 1;
      // Over the panel, which is drawn over the board, a carried gear waits at the board's edge: it stays in
      // sight wherever the pointer goes.
      const bool overPanel = gGamePanel && gGamePanel->IsCursorOverPanel(cursor, 1);
      // Runs after the input, so a drop uses the place the gear was given in an earlier frame. A
      // gear from the table centres on the pointer, while one from an axle keeps the offset at
      // which it was grabbed.
      if (mCarrying && !mReturning && !overPanel && mSelected >= 0 && mSelected < kGears) {
        if (mCarryMode == 2) PlaceHanging(mSelected, p);
        else if (mCarryMode == 1) PlaceHanging(CarriedGear(), p - mGrabOffset);
      }
      if (mReturning) ReturnFlight(dt);
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_52_MG::RenderHanging(int gear) {
  if (gear < 0 || gear >= static_cast<int>(mGears.size())) return;
  if (auto* sprite = mGears[static_cast<size_t>(gear)].mHangingSprite) (void)sprite->Render();
}

void CLevel_52_MG::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"A_PuhLetaet_01")) {
    // The carried gear is drawn here, with A_PuhLetaet_01, and left out of the board drawing below
    // so that it does not appear twice. mCarrying stays set during the flight back, so that is
    // drawn here as well.
    if (mActive && !mHandleUsed && mSelected >= 0 && mSelected < kGears && mCarrying) RenderHanging(CarriedGear());
    return CBaseLevel::RenderObject(record);
  }
  if (!concrete::Is(record.mNameModel, L"S_Tenj")) return CBaseLevel::RenderObject(record);
  if (mHandleUsed || mSolved || mSkipping) {  // mounted, also when skipped before the start
    for (int g = 0; g < static_cast<int>(mGears.size()); ++g) RenderHanging(g);
  } else if (mActive) {
    if (mFurniture) (void)mFurniture->Render();
    if (mFlyingFluff) (void)mFlyingFluff->Render();
    // Runs from the last gear to the first, so lower numbers are drawn over higher ones. A gear
    // carried from the table is neither lying nor mounted and is passed over.
    for (int g = static_cast<int>(mGears.size()) - 1; g >= 0; --g) {
      const SGear& gear = mGears[static_cast<size_t>(g)];
      if (gear.mLying && gear.mLyingSprite) (void)gear.mLyingSprite->Render();
      else if (gear.mMounted && !(mCarrying && g == CarriedGear())) RenderHanging(g);
    }
  } else {
    for (int g = static_cast<int>(mGears.size()) - 1; g >= 0; --g) {
      const SGear& gear = mGears[static_cast<size_t>(g)];
      // Before the start only gear 5 hangs; gear 6 is left out and the others lie on the table.
      if (g == 5) RenderHanging(g);
      else if (g != 6 && gear.mLyingSprite) (void)gear.mLyingSprite->Render();
    }
  }
}
