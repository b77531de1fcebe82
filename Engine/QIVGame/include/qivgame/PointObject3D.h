// CPointObject3D: an ordered point set (a *.QIVP node of POINTS primitives): paths, boundaries and spline
// keys of the scenes and effects.
#pragma once
#include <vector>

#include "qivgame/ModelObject.h"

namespace qivgame {

class CPointObject3D : public CModelObject3D {
public:
  explicit CPointObject3D(CGameCore* core, CGUIBaseObject* parent = nullptr);
  ~CPointObject3D() override;

  int GetCountPoint() const { return static_cast<int>(mPoints.size()); }
  // A point in file order: in scene space (the object's transform applied) when `world` is set, else as
  // stored. Out of range gives (0, 0, 0).
  qivmath::Vec3 GetPoint(int index, bool world) const;
  void GetPoint(qivmath::Vec3& out, int index, int world) const { out = GetPoint(index, world != 0); }

protected:
  bool AcceptNode(const SModelNode& node, std::wstring& error) const override;
  void OnModelLoaded() override;

private:
  std::vector<qivmath::Vec3> mPoints;  // in the node's space
};

}  // namespace qivgame
