// Matrix helpers of the scene object kinds.
#include "Objects/KindMath.h"

#include <cmath>

namespace kindmath {

// Starting from the identity leaves only four cells to fill. At 90 degrees the row vector (1, 0,
// 0) becomes (0, 0, 1).
void MatrixRotationY(qivmath::Mat4& out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  out = qivmath::Mat4();
  out.m[0][0] = c;
  out.m[0][2] = s;
  out.m[2][0] = -s;
  out.m[2][2] = c;
}

float MatrixMinor3(const qivmath::Mat4& m, int r0, int r1, int r2, int c0, int c1, int c2) {
  return m.m[r0][c0] * (m.m[r1][c1] * m.m[r2][c2] - m.m[r2][c1] * m.m[r1][c2]) -
         m.m[r0][c1] * (m.m[r1][c0] * m.m[r2][c2] - m.m[r2][c0] * m.m[r1][c2]) +
         m.m[r0][c2] * (m.m[r1][c0] * m.m[r2][c1] - m.m[r2][c0] * m.m[r1][c1]);
}

float MatrixDeterminant(const qivmath::Mat4& m) {
  return m.m[0][0] * MatrixMinor3(m, 1, 2, 3, 1, 2, 3) - m.m[1][0] * MatrixMinor3(m, 0, 2, 3, 1, 2, 3) +
         m.m[2][0] * MatrixMinor3(m, 0, 1, 3, 1, 2, 3) - m.m[3][0] * MatrixMinor3(m, 0, 1, 2, 1, 2, 3);
}

void MatrixInverse(qivmath::Mat4& out, const qivmath::Mat4& m, float det) {
  // A det of 0 means "not given". Any other value is used unchecked, so it must belong to m.
  if (det == 0) det = MatrixDeterminant(m);
  if (det == 0) {
    out = qivmath::Mat4();
    return;
  }
  // The result is built in a local matrix, so out and m may be the same object.
  qivmath::Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      int rows[3], cols[3];
      for (int k = 0, n = 0; k < 4; ++k) {
        // Leaving out row j and column i, not row i and column j, does the transposition of the
        // adjugate. r.m[0][1] takes rows 0, 2, 3 and columns 1, 2, 3, with a negative sign.
        if (k != j) rows[n++] = k;
      }
      for (int k = 0, n = 0; k < 4; ++k) {
        if (k != i) cols[n++] = k;
      }
      const float minor = MatrixMinor3(m, rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
      r.m[i][j] = (((i + j) % 2) ? -minor : minor) / det;
    }
  }
  out = r;
}

}  // namespace kindmath
