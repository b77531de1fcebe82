// Vectors, matrices and rectangles of the engine. Matrices follow the row-vector convention of the game's
// data: a point p is transformed as p * M, a world transform is scale * rotation * translation, and the
// translation sits in the fourth row (m[3][0..2]). Game axes: X right, Z up on screen, Y toward the camera.
#pragma once
#include <cmath>

namespace qivmath {

inline constexpr float kPi = 3.14159265358979323846f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

// A colour with float channels 0..1 (r, g, b, a).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
};

// An axis-aligned rectangle: left, top, right, bottom (in whatever space the user says).
struct Rect2 {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  constexpr bool operator==(const Rect2&) const = default;
};

// An axis-aligned box.
struct AABBox {
  Vec3 min{}, max{};
  constexpr Vec3 Center() const { return (min + max) * 0.5f; }
  constexpr Vec3 Size() const { return max - min; }
};

struct Ray {
  Vec3 origin{}, direction{};
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Normalize(const Vec3& v) {
  const float len = Length(v);
  return len > 0 ? v / len : Vec3{};
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(float x, float y, float z);
  static Mat4 Translation(const Vec3& t) { return Translation(t.x, t.y, t.z); }
  static Mat4 Scaling(float x, float y, float z);
  static Mat4 RotationX(float radians);
  static Mat4 RotationY(float radians);
  static Mat4 RotationZ(float radians);
  static Mat4 RotationAxis(const Vec3& axis, float radians);
  // Left-handed view and projection (the game's camera and its 2D space).
  static Mat4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
  static Mat4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
  static Mat4 OrthoLH(float width, float height, float zNear, float zFar);
  static Mat4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

  Mat4 operator*(const Mat4& o) const;
  bool operator==(const Mat4&) const = default;

  Vec3 GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
  void SetTranslation(const Vec3& t) { m[3][0] = t.x; m[3][1] = t.y; m[3][2] = t.z; }
};

// Inverse of a general 4x4 matrix; false (and identity out) when it is singular.
bool Inverse(const Mat4& in, Mat4& out);
Mat4 Transpose(const Mat4& in);
// p * M with the divide by w.
Vec3 TransformCoord(const Vec3& p, const Mat4& m);
// v * M without the translation.
Vec3 TransformNormal(const Vec3& v, const Mat4& m);
Vec4 Transform(const Vec4& v, const Mat4& m);
// Box of the eight corners of `box` transformed by m.
AABBox TransformBox(const AABBox& box, const Mat4& m);

}  // namespace qivmath
