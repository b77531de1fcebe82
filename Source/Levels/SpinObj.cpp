// Spin objects: dragging a piece round its centre, and the snapping variant.
#include "Levels/SpinObj.h"

#include <cmath>

#include "Levels/ConcreteScene.h"
#include "qivcore/InputSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Turns objects in the scene plane by dragging them round their centre. CSpinObj::Update measures
// the cursor's angle about the centre and turns the object by the change since the last call;
// CStickySpinObj adds an eased move to the nearest stop after the release. The static flags are
// shared by all spin objects: one drag at a time, and one hover until gSpinHoverTaken is 0 again.
// Plane angles have the opposite sign to the object's Y axis angle, and the helpers in concrete
// convert between them.
constexpr float kPi = 3.14159265f;

// Corrects by one full turn at most, so the input must lie within three times pi of zero; 4
// becomes about -2.283.
float WrapOnce(float a) {
  if (a < -kPi) return a + 2 * kPi;
  if (a > kPi) return a - 2 * kPi;
  return a;
}
}  // namespace

namespace concrete {
float PlaneAngle(const qivgame::CBaseGeometryObject* object) { return object ? -object->GetAngleAxisY() : 0.0f; }
void SetPlaneAngle(qivgame::CBaseGeometryObject* object, float a) {
  if (object) object->SetAngleAxisY(-a);
}
void TurnPlane(qivgame::CBaseGeometryObject* object, float delta) {
  if (object) object->RotateAxisY(-delta);
}
}  // namespace concrete

int CSpinObj::gSpinDragging = 0;
int CSpinObj::gSpinHoverTaken = 0;

CSpinObj::CSpinObj(qivgame::CGameCore* core) : mCore(core) { CSpinObj::Reset(); }

void CSpinObj::Reset() {
  mDragging = 0;
  mHovered = 0;
  mHighlight = 0;
}

void CSpinObj::ApplyAngle(float a) {
  concrete::SetPlaneAngle(mObject, a);
  if (mRotateZone) concrete::SetPlaneAngle(mZone, a);
}

void CSpinObj::SetAngle(float a) { ApplyAngle(a); }

float CSpinObj::GetAngle() const { return concrete::PlaneAngle(mObject); }

qivmath::Vec3 CSpinObj::ObjectPoint() const {
  qivmath::Vec3 p = mObject ? mObject->GetPosition3D() : qivmath::Vec3{};
  p.y = 0;
  return p;
}

qivmath::Vec3 CSpinObj::GrabPoint(const qivgame::CMouseCursor& cursor) const {
  qivmath::Vec3 c = cursor.GetPosition3D(1);
  c.y = 0;
  // Measures from a point 50 units off the cursor's own; Update adds the 50 back when it places
  // the cursor.
  if (mCursorOffset) c.z -= 50;
  return c;
}

void CSpinObj::Update(float dt, qivgame::CMouseCursor* cursor) {
  mHovered = 0;
  if (cursor) {
    bool dragOnly = false;
    if (concrete::Picks(mZone, cursor)) {
      if (!gSpinHoverTaken) {
        if (gSpinDragging) {
          // While another object is being dragged, this one neither lights up nor accepts a press.
          dragOnly = true;
        } else {
          gSpinHoverTaken = 1;
          mHovered = 1;
        }
      }
      if (!dragOnly && !gSpinDragging && concrete::LeftButton(qivcore::CInputSystem::kWentDown)) {
        mDragging = 1;
        gSpinDragging = 1;
        if (mObject) {
          const qivmath::Vec3 d = GrabPoint(*cursor) - ObjectPoint();
          mRadius = std::sqrt(d.x * d.x + d.z * d.z);
          mLastAngle = std::atan2(d.z, d.x);
        }
      }
    }
    if (mDragging && mObject) {
      const qivmath::Vec3 p = ObjectPoint();
      qivmath::Vec3 d = GrabPoint(*cursor) - p;
      const float length = std::sqrt(d.x * d.x + d.z * d.z);
      if (length > 0) d = d / length;
      // The cursor is put back on the circle it was pressed on, so it follows the turn at a
      // constant distance.
      qivmath::Vec3 place = mObject->GetPosition3D() + d * mRadius;
      if (mCursorOffset) place.z += 50;
      cursor->SetPosition3D(place, 1);
      const float a = std::atan2(d.z, d.x);
      mCurAngle = a;
      // Across the seam at pi the difference is off by a full turn: 3.1 to -3.1 gives -6.2 instead
      // of about 0.083, which is the same orientation.
      mDeltaAngle = a - mLastAngle;
      mLastAngle = a;
      concrete::TurnPlane(mObject, mDeltaAngle);
      if (mRotateZone) concrete::TurnPlane(mZone, mDeltaAngle);
    }
  }
  // Tested outside the zone and cursor checks, so a release anywhere ends the drag and frees the
  // shared flag.
  if (mDragging && concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    mDragging = 0;
    gSpinDragging = 0;
  }
  mHighlight += (mHovered && !mDragging) ? 12 * dt : -8 * dt;
  mHighlight = std::fmin(1.0f, std::fmax(0.0f, mHighlight));
}

void CSpinObj::Render() {
  if (!mObject) return;
  mObject->Render();
  mObject->RenderAsOverlay(mHighlight);
}

CStickySpinObj::CStickySpinObj(qivgame::CGameCore* core) : CSpinObj(core) { CStickySpinObj::Reset(); }

void CStickySpinObj::Reset() {
  mSnapT = 0;
  CSpinObj::Reset();
}

void CStickySpinObj::AddStop(float a) { mStops.push_back(WrapOnce(a)); }

float CStickySpinObj::NearestStop(float a) const {
  float best = 6.2831855f;
  // Without any stops the target stays 0.
  float target = 0;
  for (float s : mStops) {
    const float difference = std::fabs(a - s);
    if (difference < best) {
      best = difference;
      target = s;
    }
  }
  return target;
}

float CStickySpinObj::RelativeAngle() const { return WrapOnce(GetAngle() - mBaseAngle); }

void CStickySpinObj::StartSnap(float from, float to) {
  if (mDragging) {
    mDragging = 0;
    gSpinDragging = 0;
  }
  mCurAngle = mLastAngle = from;
  mSnapTo = to;
  // A value above 0 marks a snap as running, so the start is tiny but not zero.
  mSnapT = 0.0001f;
}

void CStickySpinObj::Update(float dt, qivgame::CMouseCursor* cursor) {
  // Kept from before the base update, which clears mDragging on the very release tested below.
  mWasDragging = mDragging;
  // The base is left out during a snap, so the object cannot be grabbed until it has settled.
  if (mSnapT <= 0) CSpinObj::Update(dt, cursor);
  if (mDragging) return;
  if (mWasDragging && mObject && concrete::LeftButton(qivcore::CInputSystem::kReleased)) {
    const float a = RelativeAngle();
    // mLastAngle now holds the snap's starting angle, not the cursor's; the next press sets it
    // anew.
    mLastAngle = a;
    mSnapTo = NearestStop(a);
    mSnapT = 0.001f;
  }
  if (mSnapT <= 0) return;
  mSnapT += dt * mSnapSpeed;
  const float e = concrete::EaseCos(mSnapT);
  mCurAngle = (1 - e) * mLastAngle + e * mSnapTo;
  ApplyRelative(mCurAngle);
  if (mSnapT >= 1) {
    mSnapT = 0;
    // The last step can carry mSnapT past 1, so the stop is set exactly.
    mCurAngle = mSnapTo;
    ApplyRelative(mSnapTo);
  }
}
