// Matrix operations of qivmath (row-vector convention, left-handed projections).
#include "qivmath/Math.h"

namespace qivmath {

// Builds 4x4 matrices and applies them to points, directions and boxes. The builders write only
// the cells that differ from identity, so they rely on a default Mat4 being the identity. Vectors
// are rows multiplied from the left, which puts translation in row 3 and makes a product apply its
// left factor first. The box transform goes through TransformCoord, which goes through Transform,
// so a change to the row convention must be made in the builders and the transforms together.
Mat4 Mat4::Translation(float x, float y, float z) {
  Mat4 r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Mat4 Mat4::Scaling(float x, float y, float z) {
  Mat4 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

// With row vectors, row 1 is where the y axis lands: (0, cos a, sin a), so a positive angle turns
// +y towards +z. RotationY turns +z towards +x, and RotationZ turns +x towards +y.
Mat4 Mat4::RotationX(float a) {
  Mat4 r;
  const float c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Mat4 Mat4::RotationY(float a) {
  Mat4 r;
  const float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Mat4 Mat4::RotationZ(float a) {
  Mat4 r;
  const float c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// The axis is normalized first because the formula holds only for unit length. For the axis (0, 0,
// 1) the terms reduce to the matrix of RotationZ, with s at [0][1] and -s at [1][0].
Mat4 Mat4::RotationAxis(const Vec3& axis, float a) {
  const Vec3 n = Normalize(axis);
  const float c = std::cos(a), s = std::sin(a), t = 1 - c;
  Mat4 r;
  r.m[0][0] = t * n.x * n.x + c;
  r.m[0][1] = t * n.x * n.y + s * n.z;
  r.m[0][2] = t * n.x * n.z - s * n.y;
  r.m[1][0] = t * n.x * n.y - s * n.z;
  r.m[1][1] = t * n.y * n.y + c;
  r.m[1][2] = t * n.y * n.z + s * n.x;
  r.m[2][0] = t * n.x * n.z + s * n.y;
  r.m[2][1] = t * n.y * n.z - s * n.x;
  r.m[2][2] = t * n.z * n.z + c;
  return r;
}

// The camera axes fill the columns, which is the inverse of the camera's rotation, and row 3 then
// moves the eye to the origin. The up vector need not be perpendicular to the view, but it must
// not be parallel to it: the cross product would be zero and give no x axis.
Mat4 Mat4::LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
  const Vec3 z = Normalize(at - eye);
  const Vec3 x = Normalize(Cross(up, z));
  // Needs no Normalize, since z and x are already perpendicular unit vectors.
  const Vec3 y = Cross(z, x);
  Mat4 r;
  r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x; r.m[0][3] = 0;
  r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y; r.m[1][3] = 0;
  r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z; r.m[2][3] = 0;
  r.m[3][0] = -Dot(x, eye); r.m[3][1] = -Dot(y, eye); r.m[3][2] = -Dot(z, eye); r.m[3][3] = 1;
  return r;
}

// Depth runs from 0 at zn to 1 at zf after the division by w, which cell [2][3] sets to the
// view-space z. The angle is in radians, and zn and zf must differ.
Mat4 Mat4::PerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
  const float yScale = 1.0f / std::tan(fovY / 2);
  const float xScale = yScale / aspect;
  Mat4 r;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  r.m[2][2] = zf / (zf - zn);
  r.m[2][3] = 1;
  r.m[3][2] = -zn * zf / (zf - zn);
  r.m[3][3] = 0;
  return r;
}

Mat4 Mat4::OrthoLH(float w, float h, float zn, float zf) {
  Mat4 r;
  r.m[0][0] = 2 / w;
  r.m[1][1] = 2 / h;
  r.m[2][2] = 1 / (zf - zn);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

// Maps l to -1 and rr to 1, and likewise b and t. With l = 0 and rr = 800 the scale is 0.0025 and
// the offset -1, so x = 800 gives 1. Passing b = 600 and t = 0 turns y over, so that y = 0 lands
// at 1.
Mat4 Mat4::OrthoOffCenterLH(float l, float rr, float b, float t, float zn, float zf) {
  Mat4 r;
  r.m[0][0] = 2 / (rr - l);
  r.m[1][1] = 2 / (t - b);
  r.m[2][2] = 1 / (zf - zn);
  r.m[3][0] = (l + rr) / (l - rr);
  r.m[3][1] = (t + b) / (b - t);
  r.m[3][2] = zn / (zn - zf);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
  return r;
}

// The left half of the work array is reduced to the identity while the right half becomes the
// inverse. The input is copied first, so in and out may be the same matrix. A singular matrix
// returns false and leaves the identity in out.
bool Inverse(const Mat4& in, Mat4& out) {
  // Gauss-Jordan elimination with partial pivoting, in double for stability.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in.m[i][j];
      a[i][j + 4] = (i == j) ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Taking the largest value left in the column keeps the divisor away from zero, even when the
    // diagonal cell itself is 0.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) {
      out = Mat4::Identity();
      return false;
    }
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(a[i][j + 4]);
  return true;
}

Mat4 Transpose(const Mat4& in) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = in.m[j][i];
  return r;
}

Vec4 Transform(const Vec4& v, const Mat4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec3 TransformCoord(const Vec3& p, const Mat4& m) {
  const Vec4 r = Transform(Vec4{p.x, p.y, p.z, 1}, m);
  // A w of 0 has no finite point, so the coordinates are then returned undivided.
  const float w = (r.w != 0) ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Row 3 is left out, so translation does not move a direction. The result is not normalized again.
Vec3 TransformNormal(const Vec3& v, const Mat4& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

AABBox TransformBox(const AABBox& box, const Mat4& m) {
  AABBox r{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
  // The bits of i choose the corner: i = 5 takes max.x, min.y and max.z. All eight are needed,
  // because after a rotation any of them can be the outermost.
  for (int i = 0; i < 8; ++i) {
    const Vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                 (i & 4) ? box.max.z : box.min.z};
    const Vec3 t = TransformCoord(c, m);
    r.min = {std::fmin(r.min.x, t.x), std::fmin(r.min.y, t.y), std::fmin(r.min.z, t.z)};
    r.max = {std::fmax(r.max.x, t.x), std::fmax(r.max.y, t.y), std::fmax(r.max.z, t.z)};
  }
  return r;
}

}  // namespace qivmath
