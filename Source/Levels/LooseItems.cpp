// The loose items' physics: shoves, friction, the boundary bounce.
#include "Levels/LooseItems.h"

#include <algorithm>
#include <memory>

#include "Levels/ConcreteScene.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Rand.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Moves loose items over the scene's x/z plane with a simple force and velocity model. Drag
// watches the cursor and, once a grabbed item has been pulled far enough, Shove turns the pull
// into a force and passes part of it to items close by. TickFixed then cuts frame time into equal
// steps; Tick moves each item and hands it to TestBoundary, which turns it back at the points read
// by LoadBoundary. An item's mPosition is the master value, and Place copies it to the model and
// the zone.
float Sq(const qivmath::Vec3& v) { return qivmath::Dot(v, v); }
float Clamp(float v, float limit) { return std::max(-limit, std::min(limit, v)); }
float RandFloat() { return static_cast<float>(qivcore::Rand()) / qivcore::kRandMax; }
}  // namespace

void SLooseItem::SetModel(qivgame::CStaticObject3D* model) {
  mModel = model;
  if (!model) return;
  mPosition = model->GetPosition3D();
  model->SetRender2D(0);
  const qivmath::AABBox box = model->GetAABBox(1);
  const float dx = box.max.x - box.min.x, dz = box.max.z - box.min.z;
  // Squared diagonal of the footprint, so a box of 30 by 40 gives 2500. TestBoundary compares it
  // with squared distances and needs no root.
  mSizeSq = dx * dx + dz * dz;
}

void SLooseItem::Reset() {
  mForce = mVelocity = {};
  mGrabbed = 0;
  mBounce = 1;
}

void SLooseItem::Place() {
  if (mZone) mZone->SetPosition3D(mPosition);
  if (mModel) mModel->SetPosition3D(mPosition);
}

bool CLooseItems::LoadBoundary(const std::wstring& file, const std::wstring& name) {
  // Cleared before loading, so a failed load leaves no points and TestBoundary returns at once.
  mBoundary.clear();
  auto points = std::make_unique<qivgame::CPointObject3D>(gGameCore);
  if (points->LoadModel(file.c_str(), name.c_str(), 9, 0) <= 0) return false;
  for (int i = 0; i < points->GetCountPoint(); ++i) mBoundary.push_back(points->GetPoint(i, true));
  return true;
}

void CLooseItems::ResetAll() {
  for (SLooseItem& item : mItems) item.Reset();
  mGrabbing = 0;
}

void CLooseItems::Release() {
  for (SLooseItem& item : mItems) item.mGrabbed = 0;
  mGrabbing = 0;
}

void CLooseItems::TickFixed(float dt) {
  mStepTime += dt;
  // The rest below one step waits for the next call: 0.025 runs two steps and carries 0.005. The
  // damping in Tick is per step, so it must not be fed a variable dt.
  while (mStepTime >= 0.01f) {
    mStepTime -= 0.01f;
    for (SLooseItem& item : mItems) Tick(item, 0.01f);
  }
}

void CLooseItems::Tick(SLooseItem& item, float h) {
  if (Sq(item.mForce) > 0.1f || Sq(item.mVelocity) > mRules.mRestDriftSq) {
    item.mPosition = item.mPosition + item.mVelocity * h;
    item.mVelocity = (item.mVelocity + item.mForce * h) * 0.965f;
    item.mForce = item.mForce * 0.9f;
    // Damping alone only approaches zero; this cut-off brings the item to a real stop.
    if (mRules.mRestDriftSq > 0 && Sq(item.mVelocity) < mRules.mRestDriftSq) item.mVelocity = {};
    item.Place();
  }
  // Under this rule an item that is merely coasting, its force spent, is not tested against the
  // boundary.
  if (mRules.mBounceNeedsPush && Sq(item.mForce) < 0.1f) return;
  TestBoundary(item);
}

void CLooseItems::TestBoundary(SLooseItem& item) {
  const int n = static_cast<int>(mBoundary.size());
  if (!item.mModel || !item.mZone || n == 0 || Sq(item.mVelocity) < 0.1f) return;
  if (mRules.mHasInside) {
    const qivmath::AABBox box = item.mModel->GetAABBox(1);
    if (box.min.x > mRules.mInside[0] && box.max.x < mRules.mInside[1] && box.max.z < mRules.mInside[3] &&
        box.min.z > mRules.mInside[2]) {
      return;
    }
  }
  const qivmath::Vec3 z = item.mZone->GetPosition3D();
  // The loop head does not advance i, so mFarStep and mNearStep must both be positive. Points
  // farther away than the item's diagonal can be passed in the larger stride.
  for (int i = mRules.mWalkFirst; i < n - mRules.mWalkStop;) {
    const qivmath::Vec3& p = mBoundary[static_cast<size_t>(i)];
    if ((z.x - p.x) * (z.x - p.x) + (z.z - p.z) * (z.z - p.z) > item.mSizeSq) {
      i += mRules.mFarStep;
      continue;
    }
    if (!concrete::PicksPoint(item.mZone, p)) {
      i += mRules.mNearStep;
      continue;
    }
    if (!item.mBounce) {
      item.mForce = item.mVelocity = {};
      return;
    }
    // Off the boundary's normal at that point; a segment of no length gives no normal, and the item stops.
    const float push = qivmath::Length(item.mForce);
    // The neighbours wrap round at both ends, which treats the boundary as a closed loop.
    const qivmath::Vec3& a = mBoundary[static_cast<size_t>(i > 0 ? i - 1 : n - 1)];
    const qivmath::Vec3& b = mBoundary[static_cast<size_t>(i + 1 < n ? i + 1 : 0)];
    const qivmath::Vec3 e = qivmath::Normalize(a - b);
    // A quarter turn of the segment gives the normal, and its side depends on the order of the
    // points: where they run towards +x, e is (-1, 0, 0) and d is (0, 0, 1).
    const qivmath::Vec3 d = qivmath::Normalize({e.z, 0, -e.x});
    item.mVelocity = d * qivmath::Length(item.mVelocity) * 0.5f;
    item.mForce = d * push;
    return;
  }
}

int CLooseItems::Drag(qivgame::CMouseCursor* cursor, bool allowGrab) {
  int over = 0;
  const bool pressed = concrete::LeftButton(qivcore::CInputSystem::kWentDown);
  const bool released = concrete::LeftButton(qivcore::CInputSystem::kReleased);
  const qivmath::Vec3 c = concrete::CursorPoint(cursor);
  // Runs from the last item to the first, so the later one wins where two overlap. mGrabbing keeps
  // a second one from being taken.
  for (size_t k = mItems.size(); k-- > 0;) {
    SLooseItem& item = mItems[k];
    if (allowGrab && cursor && !item.mGrabbed && !mGrabbing && concrete::Picks(item.mZone, cursor)) {
      over = 1;
      if (pressed) {
        item.mGrabbed = mGrabbing = 1;
        item.mGrabPoint = c;
      }
    }
    if (released) item.mGrabbed = mGrabbing = 0;
    // The limit is squared: a pull of 5 units, such as (3, 0, 4), is not yet enough.
    if (item.mGrabbed && Sq(c - item.mGrabPoint) > 25) Shove(k, c - item.mGrabPoint);
  }
  return over;
}

void CLooseItems::Shove(size_t index, const qivmath::Vec3& move) {
  SLooseItem& item = mItems[index];
  item.mForce = move * mRules.mPushScale;
  item.mForce.x = Clamp(item.mForce.x, mRules.mPushLimit);
  item.mForce.z = Clamp(item.mForce.z, mRules.mPushLimit);
  concrete::PlaySceneSound(std::wstring(mRules.mPushSound) + L"_" + std::to_wstring(qivcore::Rand() % 5 + 1));
  int pushed = 0;
  // The shoved item still has mGrabbed set when Drag calls, which keeps it out of its own
  // neighbours; that is why the flags are cleared after this loop.
  for (size_t r = 0; r < mItems.size() && pushed < mRules.mNeighbours && item.mModel; ++r) {
    SLooseItem& other = mItems[r];
    if (other.mGrabbed) continue;
    const float dx = item.mPosition.x - other.mPosition.x, dz = item.mPosition.z - other.mPosition.z;
    if (dx * dx + dz * dz > 5000) continue;
    // With a RandFloat of 0.5 the neighbour gets 0.275 of the force.
    other.mForce = item.mForce * (RandFloat() * 0.35f + 0.1f);
    ++pushed;
  }
  item.mGrabbed = mGrabbing = 0;
}
