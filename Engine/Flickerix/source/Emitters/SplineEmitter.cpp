// The spline emitter: new particles start on the points of a point object, or on the segments between them.
#include "../XmlRead.h"
#include "flickerix/Emitters.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/Random.h"
#include "../RandomDraw.h"
#include "qivcore/Log.h"

namespace Flickerix {

CSplineEmitter::CSplineEmitter(qivgame::CGameCore* core, int poolSize) : CBasicEmitter(core, poolSize) {}
CSplineEmitter::~CSplineEmitter() = default;

void CSplineEmitter::NextParticleParameters(CParticle* p) {
  const std::size_t n = mSplinePoints.size();
  // A point object without points: the particle starts at the emission point rather than where its last
  // life ended.
  if (n == 0) {
    p->mPosition = mEmitterPosition;
    return;
  }
  p->mPosition = mEmitterPosition;
  if (mOffsetStartPosition.x != 0 || mOffsetStartPosition.y != 0 || mOffsetStartPosition.z != 0) {
    p->mPosition.x += draw::Range(-mOffsetStartPosition.x, mOffsetStartPosition.x);
    p->mPosition.z += draw::Range(-mOffsetStartPosition.z, mOffsetStartPosition.z);
  }
  const int count = static_cast<int>(n);
  if (mFromPoints) {
    const qivmath::Vec3& q = mSplinePoints[static_cast<std::size_t>(draw::Int(0, count))];
    p->mPosition.x += q.x;
    p->mPosition.z += q.z;
    return;
  }
  // An open line of one point has no segment: the particle starts on the point itself.
  if (n == 1) {
    p->mPosition += mSplinePoints[0];
    return;
  }
  qivmath::Vec3 from, to;
  if (mClosedSpline) {
    const int i = draw::Int(0, count);
    if (i < count - 1) {
      from = mSplinePoints[static_cast<std::size_t>(i)];
      to = mSplinePoints[static_cast<std::size_t>(i + 1)];
    } else {
      from = mSplinePoints[0];
      to = mSplinePoints[n - 1];
    }
  } else {
    const int i = draw::Int(0, count - 1);
    from = mSplinePoints[static_cast<std::size_t>(i)];
    to = mSplinePoints[static_cast<std::size_t>(i + 1)];
  }
  const float t = RandomUnit();
  p->mPosition += from + (to - from) * t;
}

CBasicEmitter* CSplineEmitter::Clone() {
  auto* copy = new CSplineEmitter(mGameCore, mParticles->Count());
  copy->mSplineFileName = mSplineFileName;
  copy->mSplineName = mSplineName;
  copy->mFromPoints = mFromPoints;
  copy->mClosedSpline = mClosedSpline;
  CloneBaseSettings(copy);
  return copy;
}

int CSplineEmitter::LoadContent(TiXmlElement* e, unsigned long flags) {
  xml::KeyText(e, "SplineFileName", mSplineFileName);
  xml::KeyText(e, "SplineName", mSplineName);
  xml::KeyBool(e, "FromPoints", mFromPoints);
  xml::KeyBool(e, "ClosedSpline", mClosedSpline);
  return CBasicEmitter::LoadContent(e, flags);
}

int CSplineEmitter::InitializeParticlesBuffer(unsigned long flags) {
  std::vector<qivmath::Vec3> points;
  if (GetParticleDevice(mGameCore).LoadPointObject(mSplineFileName, mSplineName, 9, points) <= 0) {
    QIV_ERROR(L"SplineEmitter->InitializeSplineBuffer(), Error loading File: %s, Model: %s", mSplineFileName,
              mSplineName);
    return 0;
  }
  mSplinePoints = std::move(points);
  return CBasicEmitter::InitializeParticlesBuffer(flags);
}

}  // namespace Flickerix
