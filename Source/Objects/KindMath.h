// The matrix operations the scene object kinds share: row-major 4x4 floats with the translation in the last
// row, vectors as rows multiplied from the left.
#pragma once
#include "qivmath/Math.h"

namespace kindmath {

inline void MatrixIdentity(qivmath::Mat4& m) { m = qivmath::Mat4(); }

// out = a x b.
inline void MatrixMultiply(qivmath::Mat4& out, const qivmath::Mat4& a, const qivmath::Mat4& b) {
  qivmath::Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  out = r;
}

// Rows (cos, 0, sin, 0), (0, 1, 0, 0), (-sin, 0, cos, 0), (0, 0, 0, 1).
void MatrixRotationY(qivmath::Mat4& out, float angle);
// The 3x3 minor of the rows r0..r2 and columns c0..c2.
float MatrixMinor3(const qivmath::Mat4& m, int r0, int r1, int r2, int c0, int c1, int c2);
// Expansion along the first column.
float MatrixDeterminant(const qivmath::Mat4& m);
// The adjugate over the determinant (computed when det is 0); the identity for a singular matrix.
void MatrixInverse(qivmath::Mat4& out, const qivmath::Mat4& m, float det = 0);

}  // namespace kindmath
