// The particle system a back borrows from the panel for its sparkles and its found bursts, as the back
// uses it: emitters added from a small description, switched on and off by id, and the system's frame.
// The panel hands out one per use (level effects, level sparkles, region effects, region sparkles); this
// is the seam the engine's particle system is connected through.
#pragma once
#include <string>

#include "qivmath/Math.h"

// What a back says of an emitter: the fields of the engine's emitter block it fills, the rest default.
struct SEmiterParams {
  std::wstring mMaterial;
  std::wstring mTexture;
  std::wstring mName;
  qivmath::Vec3 mPosition{};
  float mRect[4] = {0, 0, 0, 0};  // x0, y0, x1, y1; width and height follow from them
  int mPoints = 0;                // field 16 of the block (8 for the sparkle)
  int mKind = 0;                  // field 27 (5 sparkle, 1 burst)
  int mLoop = 0;                  // field 29 (1 sparkle)
  int mCount = 1;                 // field 31 (2 burst)
  const void* mRegion = nullptr;  // the click zone the sparkle is emitted over (its geometry region)
};

class CBackParticles {
 public:
  virtual ~CBackParticles() = default;
  // The new emitter's id, -1 when none was added. `life` 0 keeps it; 1 plays it once.
  virtual int AddEmiter(const SEmiterParams& /*params*/, float /*life*/) { return -1; }
  // 0 not emitting, 1 emitting, 3 ended (`how` as the engine takes it).
  virtual void SetEmiterState(int /*id*/, int /*state*/, int /*how*/) {}
  virtual void Reset() {}
  virtual void SetWorldMatrix(const qivmath::Mat4& /*world*/) {}
  virtual void Update(float /*dt*/) {}
  virtual void Render() {}
};
