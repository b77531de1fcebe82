// The root engine object and the geometry object's transform bookkeeping.
#include "qivgame/BaseObject.h"

#include "core/Xml.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/GameCore.h"

namespace qivgame {

CBaseObject::CBaseObject(CGameCore* core) : mGameCore(core) {}
CBaseObject::~CBaseObject() = default;

// Attributes that are absent leave the present values: an empty name is ignored and Visible falls
// back to the current flag. A null element changes nothing and still returns 1.
HRESULT CBaseObject::LoadProperty(TiXmlElement* element, int, DWORD, DWORD) {
  if (!element) return 1;
  const std::wstring name = xml::GetString(element, "Name");
  if (!name.empty()) mName = name;
  mVisible = xml::GetInt(element, "Visible", mVisible);
  return 1;
}

HRESULT CBaseObject::Load(DWORD) { return 1; }

HRESULT CBaseObject::Load(TiXmlElement* element, const wchar_t*, DWORD flags, DWORD flags2) {
  return LoadProperty(element, 0, flags, flags2);
}

HRESULT CBaseObject::Load(TiXmlElement* element, DWORD flags, DWORD flags2) {
  return LoadProperty(element, 0, flags, flags2);
}

HRESULT CBaseObject::Render() { return 0; }
HRESULT CBaseObject::Update(float, CMouseCursor*) { return 0; }

// Resets visibility and alpha; the name and the game core stay.
HRESULT CBaseObject::Release(int) {
  mVisible = 1;
  mAlpha = 1.0f;
  return 1;
}

HRESULT CBaseObject::UnLoad(DWORD) { return 1; }
HRESULT CBaseObject::LoadTransformForMesh() { return 1; }

// Null for an object without a game core, so callers check the result before they draw.
qivcore::CRenderSystem* CBaseObject::GetRenderSystem() const {
  return mGameCore ? mGameCore->GetRender() : nullptr;
}

// --- CBaseGeometryObject ---

CBaseGeometryObject::CBaseGeometryObject(CGameCore* core, CGUIBaseObject* parent)
    : CBaseObject(core), mParent(parent) {}

CBaseGeometryObject::~CBaseGeometryObject() = default;

// The fields are set directly because the defaults agree with each other: direction (0, -1, 0) and
// up (0, 0, 1) give the frame that SetUp3D would build as identity. The parent is kept.
HRESULT CBaseGeometryObject::Release(int flags) {
  mPosition = {};
  mDirection = {0, -1, 0};
  mUp = {0, 0, 1};
  mAngles = {};
  mScale = {1, 1, 1};
  mBaseOrientation = mOrientation = mLocation = mWorld = mTemp = qivmath::Mat4::Identity();
  mRender2D = 0;
  return CBaseObject::Release(flags);
}

HRESULT CBaseGeometryObject::ReInit() { return 1; }

// The position setters and adders end here, so mTemp is rebuilt with each change and can be read
// at once.
void CBaseGeometryObject::SetPosition3D(const qivmath::Vec3& p) {
  mPosition = p;
  UpdateTempMatrix();
}
void CBaseGeometryObject::SetPositionX3D(float x) { SetPosition3D({x, mPosition.y, mPosition.z}); }
void CBaseGeometryObject::SetPositionY3D(float y) { SetPosition3D({mPosition.x, y, mPosition.z}); }
void CBaseGeometryObject::SetPositionZ3D(float z) { SetPosition3D({mPosition.x, mPosition.y, z}); }
void CBaseGeometryObject::AddPosition3D(const qivmath::Vec3& d) { SetPosition3D(mPosition + d); }
void CBaseGeometryObject::AddPositionX3D(float dx) { AddPosition3D({dx, 0, 0}); }
void CBaseGeometryObject::AddPositionY3D(float dy) { AddPosition3D({0, dy, 0}); }
void CBaseGeometryObject::AddPositionZ3D(float dz) { AddPosition3D({0, 0, dz}); }

// A zero direction has no heading and is ignored. Otherwise the frame is rebuilt from the up
// vector stored last.
void CBaseGeometryObject::SetDirection3D(const qivmath::Vec3& direction) {
  if (qivmath::Length(direction) <= 0) return;
  mDirection = qivmath::Normalize(direction);
  SetUp3D(mUp);
}

void CBaseGeometryObject::SetUp3D(const qivmath::Vec3& up) {
  // Rows are the images of the axes: Y looks against the direction, Z is the up vector made
  // perpendicular to it, X completes the frame.
  const qivmath::Vec3 y = -mDirection;
  // Takes away the part of up that lies along y. With up (0, 0, 1) and y (0, 0.6, 0.8) the dot
  // product is 0.8, which leaves (0, -0.48, 0.36), or (0, -0.8, 0.6) once normalized.
  qivmath::Vec3 z = up - y * qivmath::Dot(up, y);
  // An up vector along the direction leaves nothing to normalize. The X axis then helps to find a
  // perpendicular, and the Z axis does so when y itself lies along X.
  if (qivmath::Length(z) < 1e-6f) {
    z = qivmath::Cross(qivmath::Vec3{1, 0, 0}, y);
    if (qivmath::Length(z) < 1e-6f) z = qivmath::Cross(qivmath::Vec3{0, 0, 1}, y);
  }
  z = qivmath::Normalize(z);
  // The stored up is the perpendicular one, not the vector passed in; the next SetDirection3D
  // starts from it.
  mUp = z;
  const qivmath::Vec3 x = qivmath::Cross(y, z);
  qivmath::Mat4 m;
  m.m[0][0] = x.x; m.m[0][1] = x.y; m.m[0][2] = x.z;
  m.m[1][0] = y.x; m.m[1][1] = y.y; m.m[1][2] = y.z;
  m.m[2][0] = z.x; m.m[2][1] = z.y; m.m[2][2] = z.z;
  mBaseOrientation = m;
  UpdateOrientationMatrix();
}

qivmath::Vec3 CBaseGeometryObject::GetRight3D() const {
  return {mOrientation.m[0][0], mOrientation.m[0][1], mOrientation.m[0][2]};
}

// The inverse of what SetUp3D writes: row 1 gives the negated direction and row 2 the up vector.
// The rows are taken as they are, so the matrix should be a pure rotation apart from its
// translation.
void CBaseGeometryObject::SetOrientation3D(const qivmath::Mat4& orientation) {
  mBaseOrientation = orientation;
  // The place comes from mPosition; a translation left in here would be added to it.
  mBaseOrientation.SetTranslation({});
  // The matrix is the whole orientation now, and old angles would turn it further.
  mAngles = {};
  mDirection = -qivmath::Vec3{orientation.m[1][0], orientation.m[1][1], orientation.m[1][2]};
  mUp = {orientation.m[2][0], orientation.m[2][1], orientation.m[2][2]};
  UpdateOrientationMatrix();
}

void CBaseGeometryObject::SetScaleX(float s) { SetScale({s, mScale.y, mScale.z}); }
void CBaseGeometryObject::SetScaleY(float s) { SetScale({mScale.x, s, mScale.z}); }
void CBaseGeometryObject::SetScaleZ(float s) { SetScale({mScale.x, mScale.y, s}); }
void CBaseGeometryObject::SetScale(const qivmath::Vec3& s) {
  mScale = s;
  UpdateTempMatrix();
}
void CBaseGeometryObject::AddScale(const qivmath::Vec3& ds) { SetScale(mScale + ds); }
void CBaseGeometryObject::MultiplyScale(float k) { SetScale(mScale * k); }

void CBaseGeometryObject::SetWorldMatrix3D(const qivmath::Mat4& m) {
  mWorld = m;
  UpdateTempMatrix();
}
void CBaseGeometryObject::SetLocationMatrix3D(const qivmath::Mat4& m) {
  mLocation = m;
  UpdateTempMatrix();
}

// Adds to the stored angle and rebuilds the matrix from it, so repeated small turns do not pile up
// matrix rounding errors.
void CBaseGeometryObject::RotateAxisX(float a) { SetAngleAxisX(mAngles.x + a); }
void CBaseGeometryObject::RotateAxisY(float a) { SetAngleAxisY(mAngles.y + a); }
void CBaseGeometryObject::RotateAxisZ(float a) { SetAngleAxisZ(mAngles.z + a); }
void CBaseGeometryObject::SetAngleAxisX(float a) {
  mAngles.x = a;
  UpdateOrientationMatrix();
}
void CBaseGeometryObject::SetAngleAxisY(float a) {
  mAngles.y = a;
  UpdateOrientationMatrix();
}
void CBaseGeometryObject::SetAngleAxisZ(float a) {
  mAngles.z = a;
  UpdateOrientationMatrix();
}

void CBaseGeometryObject::UpdateOrientationMatrix() {
  // Vectors are rows, so the leftmost factor acts first: X, Y, Z, then the base orientation. The
  // angles therefore turn the object in its own frame, before it is directed.
  mOrientation = qivmath::Mat4::RotationX(mAngles.x) * qivmath::Mat4::RotationY(mAngles.y) *
                 qivmath::Mat4::RotationZ(mAngles.z) * mBaseOrientation;
  UpdateTempMatrix();
}

void CBaseGeometryObject::UpdateTempMatrix() {
  // Order matters: location, scale, orientation, position, world. With scale 2 and position x = 5
  // the point x = 1 goes to 2 and then to 7; the scale does not stretch the position.
  mTemp = mLocation * qivmath::Mat4::Scaling(mScale.x, mScale.y, mScale.z) * mOrientation *
          qivmath::Mat4::Translation(mPosition) * mWorld;
}

}  // namespace qivgame
