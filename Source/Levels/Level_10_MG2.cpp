// The seven books of back 10: drags and clicks between the three heights, the gears turning with the books,
// and the sums of the top and the bottom.
#include "Levels/Level_10_MG2.h"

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
// Runs a puzzle of seven numbered books that stand at three heights, where the top must add up to
// 17 and the bottom to 19. Each book handles its own clicks, drags and one-second moves, while the
// shared shelf holds the sums, the single drag and a pointer to the scene's win flag. The scene
// updates the books while it is active, then reads the flag and reports the win. The start action
// must run first, since it finds the objects and connects that pointer.
constexpr float kPi = 3.14159265f;
constexpr int kNumbers[CLevel_10_MG2::kBooks] = {1, 4, 5, 7, 9, 11, 12};
// Slot per book, in the order of kNumbers: slot 0 gets 5 + 12 = 17 and slot 2 gets 1 + 7 + 11 =
// 19, the sums UpdateMove tests for. Change the numbers, this row and that test together.
constexpr int kSolution[CLevel_10_MG2::kBooks] = {2, 1, 0, 2, 1, 2, 0};
}  // namespace

CLevel_10_MG2::CLevel_10_MG2() : CBaseLevel(gGameCore) {
  for (int i = 0; i < kBooks; ++i) {
    mBooks[i].mNumber = kNumbers[i];
    mBooks[i].mSolution = kSolution[i];
  }
}

CLevel_10_MG2::~CLevel_10_MG2() { CBaseLevel::Release(0); }

qivmath::Vec3 CLevel_10_MG2::BookPoint(int book) const {
  const SBook& b = mBooks[book];
  return b.mZone ? b.mZone->GetPosition3D() : qivmath::Vec3{};
}

// mMoveT above zero is what marks a book as moving.
bool CLevel_10_MG2::IsMoving() const {
  for (const SBook& b : mBooks) {
    if (b.mMoveT > 0) return true;
  }
  return false;
}

// ---- a book ----

void CLevel_10_MG2::SBook::Reset() {
  mPendingAuto = mDragging = mHovered = 0;
  mSlot = mFrom = mTo = 1;
  mMoveT = 0;
  for (int k = 0; k < 4; ++k) mGears[k].mDirection = k < 2 ? 1.0f : -1.0f;
}

void CLevel_10_MG2::SBook::Find(CBaseBack& back) {
  mSprite = back.GetStaticObject(fmt::format(L"S_Book{}", mNumber));
  mSelSprite = back.GetStaticObject(fmt::format(L"S_SelBook{}", mNumber));
  mZone = back.GetTriangleObject(fmt::format(L"T_Book{}", mNumber));
  mFinalSprite = back.GetStaticObject(fmt::format(L"S_BookFinal{}", mNumber));
  mFinalGlow = back.GetStaticObject(fmt::format(L"S_ZasvetFinal{}", mNumber));
  // Gear heights are kept relative to the book, so SetHeight can carry the gears along with it.
  const float bookZ = mSprite ? mSprite->GetPosition3D().z : 0.0f;
  for (int k = 0; k < 4; ++k) {
    SBookGear& g = mGears[k];
    g.mObject = back.GetStaticObject(fmt::format(L"S_Mehanizm{}_{:02d}", mNumber, k + 1));
    if (!g.mObject) continue;
    g.mObject->SetRender2D(1);
    g.mHeight = g.mObject->GetPosition3D().z;
    mGearOffsets[k] = g.mHeight - bookZ;
  }
}

void CLevel_10_MG2::SBook::Update(SShelf& shelf, float dt, qivgame::CMouseCursor* cursor) {
  // A moving book takes no input until it lands.
  if (mMoveT > 0) return UpdateMove(shelf, dt);
  if (!shelf.mDragActive) {
    mHovered = 0;
    if (shelf.mInputBlocked) return;
    if (concrete::Picks(mZone, cursor)) {
      mHovered = 1;
      if (concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
        // A book in the middle can go up or down, so it needs a drag to tell which; from either
        // end a click is enough to send it back.
        if (mSlot == 1) {
          // Shared by the books, so no other can be hovered anew or grabbed during this drag.
          shelf.mDragActive = 1;
          mDragging = 1;
          mGrabPoint = concrete::CursorPoint(cursor);
        } else {
          StartMove(shelf, 1);
        }
      }
    }
  }
  if (!mDragging) return;
  if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    mDragging = 0;
    shelf.mDragActive = 0;
    return;
  }
  if (!cursor) return;
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  const float dx = c.x - mGrabPoint.x, dz = c.z - mGrabPoint.z;
  // The drag counts after more than 10 units in any direction, and the sign of z picks the slot:
  // dx = 8, dz = 7 gives 113 > 100 and slot 0. With dz at zero or below it is slot 2.
  if (dx * dx + dz * dz > 100) {
    StartMove(shelf, c.z > mGrabPoint.z ? 0 : 2);
    shelf.mDragActive = 0;
    mHovered = 0;
    mDragging = 0;
  }
}

void CLevel_10_MG2::SBook::StartMove(SShelf& shelf, int slot) {
  // Asking for the slot the book already has does nothing, so SolveMove may be called on books
  // that are in place.
  if (slot > 2 || slot == mSlot) return;
  concrete::PlaySceneSound(L"10_Kniga_peremeschaetsya");
  // The number leaves its old sum now and joins the new one on landing; in between it counts
  // nowhere.
  shelf.mSums[mSlot] -= mNumber;
  // Just above zero, to mark the move as begun without a visible step.
  mMoveT = 0.0001f;
  mFrom = mSlot;
  mTo = slot;
}

void CLevel_10_MG2::SBook::UpdateMove(SShelf& shelf, float dt) {
  mMoveT += dt;
  if (mMoveT <= 1) {
    const float e = concrete::EaseCos(mMoveT);
    SetHeight(mSlotHeights[mFrom] + e * (mSlotHeights[mTo] - mSlotHeights[mFrom]));
    return;
  }
  SetHeight(mSlotHeights[mTo]);
  // Time and slot must be settled before the pending SolveMove below: it would otherwise take the
  // book for moving and postpone itself again, and StartMove would compare with the old slot.
  mMoveT = 0;
  mSlot = mTo;
  shelf.mSums[mTo] += mNumber;
  // The sums alone decide, so other layouts win too, such as 1 + 5 + 11 above and 7 + 12 below.
  if (shelf.mSums[0] == 17 && shelf.mSums[2] == 19 && shelf.mWonFlag) *shelf.mWonFlag = 1;
  if (mPendingAuto) {
    mPendingAuto = 0;
    SolveMove(shelf);
  }
}

void CLevel_10_MG2::SBook::SetHeight(float h) {
  for (qivgame::CStaticObject3D* o : {mFinalSprite, mFinalGlow, mSprite, mSelSprite}) {
    if (o) o->SetPositionZ3D(h);
  }
  if (mZone) mZone->SetPositionZ3D(h);
  for (int k = 0; k < 4; ++k) {
    SBookGear& g = mGears[k];
    if (!g.mObject) continue;
    const float z = h + mGearOffsets[k];
    const float d = z - g.mHeight;
    g.mObject->SetPositionZ3D(z);
    // A gear makes a full turn per 110 units of travel, added to the angle it has: rising 55 with
    // direction 1 turns it by -pi. The last height is stored afterwards, so each call turns by the
    // new travel only.
    g.mObject->RotateAxisY(std::fabs(d) * 2 * kPi / 110 * g.mDirection * (d > 0 ? -1.0f : 1.0f));
    g.mHeight = z;
  }
}

// A book caught in mid-move finishes that move first; UpdateMove then calls this again.
void CLevel_10_MG2::SBook::SolveMove(SShelf& shelf) {
  if (mMoveT > 0) {
    mPendingAuto = 1;
    return;
  }
  StartMove(shelf, mSolution);
}

// ---- the scene ----

int CLevel_10_MG2::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    SetObjectFlag(L"S_Book13", 1);
    // The books and their highlights are drawn in the entry of "S_Book13", before it.
    for (int n : kNumbers) {
      SetObjectFlag(fmt::format(L"S_Book{}", n), 1);
      SetObjectFlag(fmt::format(L"S_SelBook{}", n), 1);
    }
    mShelf = SShelf{};
    for (SBook& b : mBooks) {
      b.Reset();
      b.Find(*this);
    }
    mActive = 0;
    mWon = 0;
    // Restores a puzzle that was already under way, since the reset above has just switched it
    // off.
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B10MG2IsActiveNow") == 1) {
      mActive = 1;
      mShelf.mInputBlocked = 0;
    }
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B10MG2IsCompletedNow") == 1) {
      // The solved shelf: the books' slots and the sums follow what is shown.
      mShelf.mSums[0] = mShelf.mSums[1] = mShelf.mSums[2] = 0;
      for (SBook& b : mBooks) {
        b.mSlot = b.mFrom = b.mTo = b.mSolution;
        mShelf.mSums[b.mSolution] += b.mNumber;
        b.SetHeight(b.mSlotHeights[b.mSolution]);
      }
    }
    mShelf.mDragActive = 0;
    // The shelf was replaced above, so the pointer has to be set again on every start.
    mShelf.mWonFlag = &mWon;
  } else if (concrete::Is(name, L"a_start_b10mg2")) {
    mActive = 1;
    mShelf.mInputBlocked = 0;
  } else if (concrete::Is(name, L"a_skip")) {
    concrete::MarkFinished(L"B10_MG2");
    // Keeps the player from grabbing books while they move to their solution. Those moves still
    // end in the sum test.
    mShelf.mInputBlocked = 1;
    for (SBook& b : mBooks) b.SolveMove(mShelf);
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_10_MG2::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    for (SBook& b : mBooks) b.Update(mShelf, dt, cursor);
    // Read after the whole loop, so every book has had its update for this frame. Clearing mActive
    // keeps the completion from being reported again.
    if (mWon) {
      concrete::MarkFinished(L"B10_MG2");
      RunAction(L"a_Back_10_MG2_complete", 0, nullptr, -1);
      mActive = 0;
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_10_MG2::RenderObject(SBackObject& record) {
  // Tested before the prefixes, as "S_Book13" begins with "S_Book" too and would be dropped. Its
  // own record is still drawn by the base call, over the books.
  if (concrete::Is(record.mNameModel, L"S_Book13")) {
    for (SBook& b : mBooks) {
      if (b.mSprite) b.mSprite->Render();
      if (b.mHovered && b.mSelSprite) b.mSelSprite->Render();
    }
  } else if (record.mCustomRender && (record.mNameModel.rfind(L"S_Book", 0) == 0 ||
                                      record.mNameModel.rfind(L"S_SelBook", 0) == 0)) {
    return;  // drawn with "S_Book13"
  }
  CBaseLevel::RenderObject(record);
}
