// CMap: the map screen as the hint search calls it: the way from the current scene to the nearest place
// with something to do. This is the map's calling interface with neutral answers; the map screen itself
// overrides these operations. `gMap` may be null, and every caller tests it.
#pragma once
#include <string>

class CBaseEpisod;

class CMap {
 public:
  virtual ~CMap() = default;
  // The name of the current scene's link (an object of that scene) toward the nearest place with something
  // to do; empty when there is no route. Keeps the route for GetWaySteps and StartWayHint.
  virtual std::wstring FindWay(CBaseEpisod* /*episod*/) { return {}; }
  virtual int GetWaySteps() const { return 0; }
  virtual void StartWayHint() {}
};

extern CMap* gMap;
