// MultiPointsInterpolator: a position moved along the polyline through the points of a point model,
// forward or backward at a number of segments per second, stopping at either end. Scenes keep these as
// members, drive them from their update and read the position to place their own objects.
#pragma once
#include <vector>

#include "qivgame/Types.h"
#include "qivmath/Math.h"

class MultiPointsInterpolator {
 public:
  enum EState { kAtStart = 0, kAtEnd = 1, kForward = 2, kBackward = 3 };

  MultiPointsInterpolator();

  // Takes the points of the point model (scene space, in file order). 1, or 0 (logged "Loading %s from
  // %s") when the model does not load; the points then stay as they were.
  int Load(const wchar_t* file, const wchar_t* modelName, qivgame::CGameCore* core);
  // At the start, not moving, not paused, speed 1. Returns the number of points.
  int Reset();
  void SetSpeed(float segmentsPerSecond) { mSpeed = segmentsPerSecond; }
  void MoveForward();
  void MoveBackward();
  void Pause() { mPaused = 1; }
  void UnPause() { mPaused = 0; }
  // Jumps to the first point; returns the number of points.
  int SetToStart();
  // Jumps to the last point; returns the last index (0 without points).
  int SetToEnd();
  void Update(float dt);
  qivmath::Vec3 GetPosition() const { return mPosition; }
  int GetState() const { return mState; }
  int GetCountPoints() const { return static_cast<int>(mPoints.size()); }
  // For tests and scenes that build a path of their own.
  void SetPoints(std::vector<qivmath::Vec3> points) {
    mPoints = std::move(points);
    Reset();
  }

 private:
  std::vector<qivmath::Vec3> mPoints;
  qivmath::Vec3 mPosition{};
  int mPaused = 0;
  int mState = kAtStart;
  float mSegmentTime = 0;
  float mSpeed = 1.0f;
  int mSegment = -1;
};
