/*
 * Moves a position along a list of points, spending one unit of mSegmentTime on each segment
 * whatever its length. Load or SetPoints supplies the path and resets the motion, MoveForward or
 * MoveBackward picks the direction, and Update moves the position until an end is reached and the
 * state stops it.
 */
#include "Objects/MultiPointsInterpolator.h"

#include <memory>

#include "qivcore/Log.h"
#include "qivgame/PointObject3D.h"

namespace {

qivmath::Vec3 Mix(const qivmath::Vec3& a, const qivmath::Vec3& b, float t) { return a * (1 - t) + b * t; }

}  // namespace

MultiPointsInterpolator::MultiPointsInterpolator() { Reset(); }

int MultiPointsInterpolator::Load(const wchar_t* file, const wchar_t* modelName, qivgame::CGameCore* core) {
  auto points = std::make_unique<qivgame::CPointObject3D>(core);
  if (!file || !modelName || points->LoadModel(file, modelName, 9, 0) <= 0) {
    QIV_ERROR(L"Loading %s from %s", modelName ? modelName : L"", file ? file : L"");
    return 0;
  }
  mPoints.clear();
  for (int i = 0; i < points->GetCountPoint(); ++i) mPoints.push_back(points->GetPoint(i, true));
  // Reset also puts the speed back to 1, so SetSpeed has to come after Load.
  Reset();
  return 1;
}

// Without points mSegment is -1 and mPosition keeps its last value.
int MultiPointsInterpolator::Reset() {
  mSegmentTime = 0;
  mSegment = -1;
  mState = kAtStart;
  mPaused = 0;
  mSpeed = 1;
  if (!mPoints.empty()) {
    mSegment = 0;
    mPosition = mPoints.front();
  }
  return GetCountPoints();
}

void MultiPointsInterpolator::MoveForward() {
  mPaused = 0;
  mState = kForward;
}

void MultiPointsInterpolator::MoveBackward() {
  mPaused = 0;
  mState = kBackward;
}

// Unlike Reset, this keeps the speed and the pause.
int MultiPointsInterpolator::SetToStart() {
  mSegmentTime = 0;
  mState = kAtStart;
  if (!mPoints.empty()) {
    mSegment = 0;
    mPosition = mPoints.front();
  }
  return GetCountPoints();
}

int MultiPointsInterpolator::SetToEnd() {
  mSegmentTime = 0;
  mState = kAtEnd;
  if (mPoints.empty()) return 0;
  mSegment = GetCountPoints() - 1;
  mPosition = mPoints.back();
  return mSegment;
}

void MultiPointsInterpolator::Update(float dt) {
  const int n = GetCountPoints();
  if (n == 0 || mPaused || (mState != kForward && mState != kBackward)) return;
  // The index of the point being left, in both directions: forward heads for i + 1, backward for i
  // - 1.
  const int i = mSegment;
  mSegmentTime += dt * mSpeed;
  const float t = mSegmentTime;
  if (mState == kForward) {
    if (i + 1 < n) mPosition = Mix(mPoints[i], mPoints[i + 1], t);
    if (t < 1) return;
    // Time beyond 1 carries into the next segment, so 1.1 becomes 0.1. With 4 points a forward
    // move leaves points 0, 1 and 2 in turn and ends at 3, since 2 + 2 is not below 4.
    mSegmentTime -= 1;
    if (i + 2 < n) {
      mSegment = i + 1;
    } else {
      // The end; a move started there (or a path of one point) stays on the last point.
      mState = kAtEnd;
      mSegmentTime = 0;
      mSegment = n - 1;
      mPosition = mPoints.back();
    }
  } else {
    if (i - 1 >= 0 && i < n) mPosition = Mix(mPoints[i], mPoints[i - 1], t);
    if (t < 1) return;
    mSegmentTime -= 1;
    if (i - 2 < 0) {
      mSegmentTime = 0;
      mState = kAtStart;
      mSegment = 0;
      mPosition = mPoints.front();
    } else {
      mSegment = i - 1;
    }
  }
}
