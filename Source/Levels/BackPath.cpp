// Group paths: timed walks of carried objects along point lists.
#include "Levels/BackPath.h"

#include <tinyxml.h>

#include <algorithm>

#include "qivgame/BaseGeometryObject.h"
#include "qivxml/Xml.h"

// Reads the timing and the named point lists. AddObject turns a path name into an index into
// mPaths, so objects are added after loading. A missing element or a negative Time gives false and
// leaves the old paths in place.
bool CGroupPath::Load(const TiXmlElement* element) {
  if (!element) return false;
  mTime = qivxml::AttributeFloat(element, L"Time", 1.0f);
  if (mTime < 0) return false;
  mLoop = qivxml::AttributeInt(element, L"Loop", 0) != 0;
  mGoToEnd = qivxml::AttributeInt(element, L"GoToEnd", 1) != 0;
  mPaths.clear();
  for (const TiXmlElement* p = qivxml::FirstChild(element); p; p = qivxml::NextSibling(p)) {
    SPath path;
    path.mName = qivxml::ElementName(p);
    for (const TiXmlElement* pt = qivxml::FirstChild(p, L"Point"); pt; pt = qivxml::NextSibling(pt, L"Point")) {
      path.mPoints.push_back({qivxml::AttributeFloat(pt, L"x"), qivxml::AttributeFloat(pt, L"y"),
                              qivxml::AttributeFloat(pt, L"z")});
    }
    mPaths.push_back(std::move(path));
  }
  return true;
}

// The search does not stop at a match, so among paths with the same name the last one is used.
void CGroupPath::AddObject(const std::wstring& pathName, qivgame::CBaseGeometryObject* object) {
  if (!object) return;
  SCarried carried;
  carried.mObject = object;
  for (size_t i = 0; i < mPaths.size(); ++i) {
    if (mPaths[i].mName == pathName) carried.mPath = static_cast<int>(i);
  }
  mObjects.push_back(carried);
}

void CGroupPath::Start() {
  mElapsed = 0;
  mRunning = true;
  Place(0);
}

// Returns true just once, on the step that reaches the end; a looping walk never reports an end. A
// Time of 0 puts the objects at the end of their paths at once.
bool CGroupPath::Update(float dt) {
  if (!mRunning) return false;
  mElapsed += dt;
  if (mLoop) {
    if (mTime > 0) {
      while (mElapsed > mTime) mElapsed -= mTime;
    }
    Place(mTime > 0 ? mElapsed / mTime : 1);
    return false;
  }
  if (mElapsed < mTime) {
    Place(mElapsed / mTime);
    return false;
  }
  Place(1);
  mRunning = false;
  return true;
}

void CGroupPath::GoToEnd() {
  Place(1);
  mRunning = false;
}

// Spreads t evenly over the segments, whatever their length. With 4 points, t = 0.5 gives f = 1.5:
// halfway between points 1 and 2. At t = 1, f is 3 and the index is held at 2, so points[i + 1]
// stays inside the list.
void CGroupPath::Place(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  for (const SCarried& c : mObjects) {
    if (c.mPath < 0) continue;
    const std::vector<qivmath::Vec3>& points = mPaths[c.mPath].mPoints;
    if (points.empty()) continue;
    if (points.size() == 1) {
      c.mObject->SetPosition3D(points[0]);
      continue;
    }
    const float f = t * static_cast<float>(points.size() - 1);
    const size_t i = std::min(static_cast<size_t>(f), points.size() - 2);
    c.mObject->SetPosition3D(qivmath::Lerp(points[i], points[i + 1], f - static_cast<float>(i)));
  }
}
