// The sliding slats of back 27: the drag within the bounds, the snap to the grid, the flashes and the
// completion once started, and the skip sliding every slat home.
#include "Levels/Level_27_MG14.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

// Lets the player drag slats sideways within their bounds and snaps each one to a grid when it is
// let go. OnAction takes each slat's home from the scene and then pushes the slats away from it;
// OnUpdate runs the snaps, checks for the win and handles the mouse. mDragged holds the held slat,
// -1 for none and 3 once the puzzle is complete. Flashes and completion wait for mStarted, though
// the slats can be moved before that.
CLevel_27_MG14::CLevel_27_MG14() : CBaseLevel(gGameCore) {}

CLevel_27_MG14::~CLevel_27_MG14() { CBaseLevel::Release(0); }

float CLevel_27_MG14::SlatX(int slat) const { return mSlats[slat].X(); }

float CLevel_27_MG14::SPlastina::X() const { return mSprite ? mSprite->GetPosition3D().x : 0.0f; }

void CLevel_27_MG14::SPlastina::SetX(float x) {
  if (mSprite) mSprite->SetPositionX3D(x);
  if (mZone) mZone->SetPositionX3D(x);
}

// Tries the grid points from mMinX up and takes the first within half a step, else mMaxX. With
// bounds 0 and 30 and step 10, 14 goes to 10, 15 also to 10, and 27 to 30.
void CLevel_27_MG14::SPlastina::StartSnap() {
  mFromX = X();
  mSnapT = 0.0001f;
  mToX = mMaxX;
  for (float c = mMinX; c < mMaxX; c += mStep) {
    if (std::fabs(c - mFromX) <= mStep / 2) {
      mToX = c;
      break;
    }
  }
}

// Slides for about a quarter of a second and returns true only in the frame in which the slat
// lands at home.
bool CLevel_27_MG14::SPlastina::UpdateSnap(float dt) {
  if (mSnapT <= 0) return false;
  mSnapT += 4 * dt;
  if (mSnapT >= 1) {
    SetX(mToX);
    mSnapT = 0;
    return IsAtHome();
  }
  SetX(mFromX + mSnapT * (mToX - mFromX));
  return false;
}

// Allows about a 24th of a step either way, because positions built by adding steps need not match
// the home exactly.
bool CLevel_27_MG14::SPlastina::IsAtHome() const {
  const float d = X() - mHomeX;
  return d * d <= mStep * mStep / 600;
}

// Replaces a snap already under way. With the zone gone, SetX moves only the sprite from here on.
void CLevel_27_MG14::SPlastina::SkipHome() {
  mSnapT = 0.001f;
  mFromX = X();
  mToX = mHomeX;
  mZone = nullptr;
}

int CLevel_27_MG14::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    for (int i = 0; i < kSlats; ++i) {
      SPlastina& s = mSlats[i];
      s = SPlastina{};
      s.mSprite = GetStaticObject(fmt::format(L"S_Plastina_{:02d}", i + 1));
      s.mZone = GetTriangleObject(fmt::format(L"T_Plastina_{:02d}", i + 1));
      // The home must be read before the slats are pushed away below, or the shifted place would
      // count as solved.
      s.mHomeX = s.X();
    }
    mSlats[0].SetX(mSlats[0].mHomeX - 8 * mSlats[0].mStep);
    mSlats[1].SetX(mSlats[1].mHomeX + 3 * mSlats[1].mStep);
    mSlats[2].SetX(mSlats[2].mHomeX + 6 * mSlats[2].mStep);
    mDragged = -1;
    mActive = 1;
    mStarted = 0;
    SetObjectFlag(L"Model_Name", 1);
  }
  if (concrete::Is(name, L"a_skip")) {
    mDragged = mDragged == 3 ? 3 : -1;  // a slat held by the player is let go first
    for (SPlastina& s : mSlats) s.SkipHome();
  }
  if (concrete::Is(name, L"a_starto_27_mg_14")) mStarted = 1;
  return CBaseLevel::OnAction(name, call);
}

void CLevel_27_MG14::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mActive) {
    bool snapping = false;
    for (int i = 0; i < kSlats; ++i) {
      // UpdateSnap stands first so that the slat moves even while mStarted is 0; the other way
      // round, && would skip it.
      if (mSlats[i].UpdateSnap(dt) && mStarted) RunAction(fmt::format(L"a_flash_b27mg14_{:02d}", i + 1), 0, nullptr, -1);
      snapping = snapping || mSlats[i].mSnapT > 0;
    }
    // A slat sliding past its home does not count, so the win waits until no snap is running.
    bool home = !snapping;
    for (const SPlastina& s : mSlats) home = home && s.IsAtHome();
    if (home && mStarted) {
      RunAction(L"a_Back_27_MG14_complete", 0, nullptr, -1);
      mActive = 0;
      mDragged = 3;
    }
    const qivmath::Vec3 c = concrete::CursorPoint(cursor);
    if (mActive && cursor && mDragged == -1 && concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
      for (int i = 0; i < kSlats; ++i) {
        SPlastina& s = mSlats[i];
        if (!concrete::PicksPoint(s.mZone, c)) continue;
        concrete::PlaySceneSound(L"27_Beremsya_za_reiku");
        if (!mStarted) RunAction(L"a_ya_ne_znayu_chto_delat_b27mg14", 0, nullptr, -1);
        // Keeps the gap between slat and cursor, so the slat does not jump to the cursor when
        // taken.
        mGrabOffset = s.mSprite ? s.mSprite->GetPosition3D() - c : qivmath::Vec3{};
        mDragged = i;
        break;
      }
    } else if (mActive && cursor && mDragged >= 0 && mDragged < kSlats) {
      SPlastina& s = mSlats[mDragged];
      float x = c.x;
      // The cursor is stopped together with the slat: with a maximum of 300 and an offset of 20 it
      // is held at 280. Otherwise it would run ahead and the slat would lag on the way back.
      if (x + mGrabOffset.x > s.mMaxX) {
        x = s.mMaxX - mGrabOffset.x;
        cursor->SetPosition3D({x, c.y, c.z}, 1);
      } else if (x + mGrabOffset.x < s.mMinX) {
        x = s.mMinX - mGrabOffset.x;
        cursor->SetPosition3D({x, c.y, c.z}, 1);
      }
      s.SetX(x + mGrabOffset.x);
      if (concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
        concrete::PlaySceneSound(L"27_Otpuskaem_reiku");
        s.StartSnap();
        mDragged = -1;
      }
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_27_MG14::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Model_Name")) return;
  CBaseLevel::RenderObject(record);
}
