// The line emitter: new particles start on a segment through the emission point, optionally leaving at
// right angles to it.
#include <cmath>

#include "../XmlRead.h"
#include "flickerix/Emitters.h"
#include "flickerix/Random.h"
#include "../RandomDraw.h"

namespace Flickerix {

CLineEmitter::CLineEmitter(qivgame::CGameCore* core, int poolSize) : CBasicEmitter(core, poolSize) {}
CLineEmitter::~CLineEmitter() = default;

qivgame::HRESULT CLineEmitter::Render() { return CBasicEmitter::Render(); }
qivgame::HRESULT CLineEmitter::Update(float dt, float& depth, qivgame::CMouseCursor* cursor) {
  // The base result is dropped, so callers get 0 whatever the base update returns.
  CBasicEmitter::Update(dt, depth, cursor);
  return 0;
}

// Half is stored so that a start point can be drawn evenly about the centre: a length of 10 keeps
// 5, and offsets run from -5 to 5.
void CLineEmitter::Length(float length) { mHalfLength = length / 2; }
float CLineEmitter::Length() { return 2 * mHalfLength; }
// Takes radians and keeps only cosine and sine, sparing each new particle the trigonometry. The
// getter rebuilds the angle with atan2, so 3π/2 reads back as -π/2.
void CLineEmitter::Angle(float angle) {
  mAngleCos = std::cos(angle);
  mAngleSin = std::sin(angle);
}
float CLineEmitter::Angle() { return std::atan2(mAngleSin, mAngleCos); }

void CLineEmitter::NextParticleParameters(CParticle* p) {
  const float t = draw::Range(-mHalfLength, mHalfLength);
  // The segment lies in the XZ plane; height comes from the emitter alone.
  p->mPosition = {mEmitterPosition.x + mAngleCos * t, mEmitterPosition.y, mEmitterPosition.z + mAngleSin * t};
  if (mOffsetStartPosition.x != 0 || mOffsetStartPosition.y != 0 || mOffsetStartPosition.z != 0) {
    p->mPosition.x += draw::Range(-mOffsetStartPosition.x, mOffsetStartPosition.x);
    p->mPosition.z += draw::Range(-mOffsetStartPosition.z, mOffsetStartPosition.z);
  }
  if (mRectilinear) {
    // (sin, -cos) is perpendicular to the segment's (cos, sin). At angle 0 the line follows x and
    // particles leave towards -z. The absolute value stops a negative release speed from switching
    // sides; mSpeed.y is left as it was.
    const float s = std::fabs(mReleaseSpeed.mLen);
    float x = s * mAngleSin;
    float z = -s * mAngleCos;
    if (mEmitBothWays && draw::Bool()) {
      x = -x;
      z = -z;
    }
    p->mSpeed.x = x;
    p->mSpeed.z = z;
  }
}

CBasicEmitter* CLineEmitter::Clone() {
  // The pool size is read from mParticles, which must already exist.
  auto* copy = new CLineEmitter(mGameCore, mParticles->Count());
  CloneBaseSettings(copy);
  copy->Length(Length());
  copy->Angle(Angle());
  copy->mRectilinear = mRectilinear;
  copy->mEmitBothWays = mEmitBothWays;
  return copy;
}

int CLineEmitter::LoadContent(TiXmlElement* e, unsigned long flags) {
  // The base keys first; the particles and buffers are built once the line's own keys are read too.
  const bool built = CBasicEmitter::LoadContent(e, flags) != 0;
  float v = 0;
  // When the key read reports false, the current length stays.
  if (xml::KeyFloat(e, "Length", v)) Length(v);
  if (xml::KeyFloat(e, "Angle", v)) Angle(v);
  xml::KeyBool(e, "Rectilinear", mRectilinear);
  xml::KeyBool(e, "EmitBothWays", mEmitBothWays);
  // A failed base load still lets the line's keys be read, but is reported as 0.
  return built ? 1 : 0;
}

}  // namespace Flickerix
