// CPointObject3D: an ordered point set (a *.QIVP model of POINTS primitives): paths, boundaries and spline
// keys of the scenes and effects.
#pragma once
#include <memory>

#include "qivgame/ModelObject.h"

namespace qivcore {
class CMeshPoint;
}

namespace qivgame {

class CPointObject3D : public CModelObject3D {
public:
  explicit CPointObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CPointObject3D() override;

  // The point list (in file order), or null before a successful load.
  qivcore::CMeshPoint* GetMeshPoint() const { return mLoaded ? mPoints.get() : nullptr; }
  int GetCountPoint() const;
  // A point in file order: in scene space (the object's transform applied) when `world` is set, else in the
  // model's own space. Out of range gives (0, 0, 0).
  qivmath::Vec3 GetPoint(int index, bool world) const;
  void GetPoint(qivmath::Vec3& out, int index, int world) const { out = GetPoint(index, world != 0); }

protected:
  HRESULT LoadGeometry(const std::wstring& file, const std::wstring& name) override;
  void ReleaseGeometry() override;
  qivmath::Mat4 GetFileTransform() const override;
  qivmath::AABBox GetLocalBox() const override;

private:
  std::unique_ptr<qivcore::CMeshPoint> mPoints;
};

}  // namespace qivgame
