// A group path of a scene's path file: named paths that scene objects follow, started and advanced by the
// scene, ending after its run time (or never, when it loops). The objects are carried along a path's points:
// a "GroupPath" element holds one child per path, whose "Point" children (x, y, z) are visited in order over
// the group's "Time" seconds; a path with no points leaves its object where it is.
#pragma once
#include <string>
#include <vector>

#include "qivmath/Math.h"

class TiXmlElement;
namespace qivgame {
class CBaseGeometryObject;
}

class CGroupPath {
 public:
  // Reads the group from its element; false when the element is null or its "Time" is negative.
  bool Load(const TiXmlElement* element);
  // Forgets the carried objects (a copy keeps the paths and settings).
  void ClearObjects() { mObjects.clear(); }
  // Carries the object along the path of that name (no such path: it stays in place). Not owned.
  void AddObject(const std::wstring& pathName, qivgame::CBaseGeometryObject* object);
  void Start();
  void Stop() { mRunning = false; }
  // Advances by dt; true when the path has ended with this call.
  bool Update(float dt);
  void GoToEnd();
  bool IsRunning() const { return mRunning; }
  bool IsLoopForever() const { return mLoop; }
  bool GoesToEnd() const { return mGoToEnd; }
  float GetTime() const { return mTime; }
  // The objects carried, in the order added.
  std::vector<qivgame::CBaseGeometryObject*> GetCarried() const {
    std::vector<qivgame::CBaseGeometryObject*> out;
    for (const SCarried& c : mObjects) out.push_back(c.mObject);
    return out;
  }

 private:
  struct SPath {
    std::wstring mName;
    std::vector<qivmath::Vec3> mPoints;
  };
  struct SCarried {
    qivgame::CBaseGeometryObject* mObject = nullptr;
    int mPath = -1;  // index into mPaths, -1 none
  };
  void Place(float t);

  std::vector<SPath> mPaths;
  std::vector<SCarried> mObjects;
  float mTime = 1;
  float mElapsed = 0;
  bool mLoop = false;
  bool mGoToEnd = true;
  bool mRunning = false;
};
