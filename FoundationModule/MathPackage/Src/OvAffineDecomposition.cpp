#include "MathPackage/OvAffineDecomposition.h"

#include <algorithm>
#include <cmath>

namespace OvFoundation {

namespace {

// The method's matrices are 4x4, row-major, acting on column vectors; the polar and
// spectral steps use the upper-left 3x3 block only. T is the precision of the caller's
// matrix; the Jacobi sweeps and the snuggling magnitudes work in double as published.
template <class T> struct Matrix
{
  T m[4][4];

  T* operator[](int row) { return m[row]; }
  const T* operator[](int row) const { return m[row]; }

  static Matrix identity()
  {
    Matrix result;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        result.m[i][j] = i == j ? T(1) : T(0);
    return result;
  }

  Matrix transposed3() const
  {
    Matrix result = identity();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        result.m[i][j] = m[j][i];
    return result;
  }
};

template <class T> T dot3(const T* a, const T* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class T> void cross3(const T* a, const T* b, T* out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The transpose of the inverse times the determinant: rows are cross products of rows.
template <class T> Matrix<T> adjointTranspose(const Matrix<T>& M)
{
  Matrix<T> result = Matrix<T>::identity();
  cross3(M[1], M[2], result[0]);
  cross3(M[2], M[0], result[1]);
  cross3(M[0], M[1], result[2]);
  return result;
}

// The largest absolute column sum (1-norm) or row sum (∞-norm) of the 3x3 block.
template <class T> T normOne(const Matrix<T>& M)
{
  T largest = T(0);
  for (int i = 0; i < 3; ++i) {
    const T sum = std::fabs(M[0][i]) + std::fabs(M[1][i]) + std::fabs(M[2][i]);
    if (largest < sum)
      largest = sum;
  }
  return largest;
}

template <class T> T normInf(const Matrix<T>& M)
{
  T largest = T(0);
  for (int i = 0; i < 3; ++i) {
    const T sum = std::fabs(M[i][0]) + std::fabs(M[i][1]) + std::fabs(M[i][2]);
    if (largest < sum)
      largest = sum;
  }
  return largest;
}

// The column holding the element of largest magnitude, or -1 for a zero block.
template <class T> int findMaxColumn(const Matrix<T>& M)
{
  T largest = T(0);
  int column = -1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const T magnitude = std::fabs(M[i][j]);
      if (magnitude > largest) {
        largest = magnitude;
        column = j;
      }
    }
  return column;
}

// The Householder vector u that maps v onto the z axis: I − u·uᵀ. v is never zero here,
// since it is the column or row of a largest non-zero element or their cross product.
template <class T> void makeReflector(const T* v, T* u)
{
  // The reflector depends on the direction of v alone. A v whose squares underflow or
  // overflow, as of a block scaled by 1e-200 on two axes, is first brought near 1 by a
  // power of two, which is exact and leaves every other reflector as it was.
  T w[3] = {v[0], v[1], v[2]};
  const T largest = std::max(std::fabs(w[0]), std::max(std::fabs(w[1]), std::fabs(w[2])));
  if ((largest < T(1) / T(65536) && largest > T(0)) || (largest > T(65536) && std::isfinite(largest))) {
    const int exponent = -std::ilogb(largest);
    for (T& component : w)
      component = std::ldexp(component, exponent);
  }
  T s = std::sqrt(dot3(w, w));
  u[0] = w[0];
  u[1] = w[1];
  u[2] = w[2] + (w[2] < T(0) ? -s : s);
  s = std::sqrt(T(2) / dot3(u, u));
  u[0] *= s;
  u[1] *= s;
  u[2] *= s;
}

// sqrt(c² + s²), and where the squares underflow or overflow, the same length without them.
template <class T> T length2(T c, T s)
{
  const T d = std::sqrt(c * c + s * s);
  if ((d == T(0) && (c != T(0) || s != T(0))) || (std::isinf(d) && std::isfinite(c) && std::isfinite(s)))
    return std::hypot(c, s);
  return d;
}

template <class T> void reflectColumns(Matrix<T>& M, const T* u)
{
  for (int i = 0; i < 3; ++i) {
    const T s = u[0] * M[0][i] + u[1] * M[1][i] + u[2] * M[2][i];
    for (int j = 0; j < 3; ++j)
      M[j][i] -= u[j] * s;
  }
}

template <class T> void reflectRows(Matrix<T>& M, const T* u)
{
  for (int i = 0; i < 3; ++i) {
    const T s = dot3(u, M[i]);
    for (int j = 0; j < 3; ++j)
      M[i][j] -= u[j] * s;
  }
}

// The orthogonal factor of a block of rank 1 or 0. M is worked on; the factor is returned.
template <class T> Matrix<T> rankOneFactor(Matrix<T> M)
{
  Matrix<T> Q = Matrix<T>::identity();
  const int column = findMaxColumn(M);
  if (column < 0)
    return Q;
  T v1[3] = {M[0][column], M[1][column], M[2][column]};
  makeReflector(v1, v1);
  reflectColumns(M, v1);
  T v2[3] = {M[2][0], M[2][1], M[2][2]};
  makeReflector(v2, v2);
  reflectRows(M, v2);
  if (M[2][2] < T(0))
    Q[2][2] = T(-1);
  reflectColumns(Q, v1);
  reflectRows(Q, v2);
  return Q;
}

// The orthogonal factor of a block of rank 2 (or less), from its adjoint transpose.
template <class T> Matrix<T> rankTwoFactor(Matrix<T> M, const Matrix<T>& adjT)
{
  const int column = findMaxColumn(adjT);
  if (column < 0)
    return rankOneFactor(M);
  T v1[3] = {adjT[0][column], adjT[1][column], adjT[2][column]};
  makeReflector(v1, v1);
  reflectColumns(M, v1);
  T v2[3];
  cross3(M[0], M[1], v2);
  makeReflector(v2, v2);
  reflectRows(M, v2);
  const T w = M[0][0];
  const T x = M[0][1];
  const T y = M[1][0];
  const T z = M[1][1];
  Matrix<T> Q = Matrix<T>::identity();
  if (w * z > x * y) {
    T c = z + w;
    T s = y - x;
    const T d = length2(c, s);
    c /= d;
    s /= d;
    Q[0][0] = Q[1][1] = c;
    Q[1][0] = s;
    Q[0][1] = -s;
  } else {
    T c = z - w;
    T s = y + x;
    const T d = length2(c, s);
    c /= d;
    s /= d;
    Q[1][1] = c;
    Q[0][0] = -c;
    Q[0][1] = Q[1][0] = s;
  }
  reflectColumns(Q, v1);
  reflectRows(Q, v2);
  return Q;
}

// The iteration below gives the same next iterate for Mk and for any positive multiple of
// it, but its determinant grows with the third power of the elements: a block scaled by
// 1e-110 or 1e110 (1e-15 or 1e15 in float), or the first iterate of a nearly singular one,
// overflows it, or underflows it to a zero that is taken for a singular block. Such an
// iterate, whose largest element lies outside [2^-16, 2^16], is brought back by a power of
// four, which is exact and leaves the next iterate as it would be without the overflow.
// Returns whether it rescaled.
template <class T> bool rescaleIntoRange(Matrix<T>& Mk, T& mOne, T& mInf, T det)
{
  if (std::isfinite(det) && det != T(0))
    return false;
  T largest = T(0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      largest = std::max(largest, std::fabs(Mk[i][j]));
  const T high = T(65536);
  const T low = T(1) / high;
  if (!(largest > high || (largest < low && largest > T(0))))
    return false;
  const int exponent = -2 * (std::ilogb(largest) / 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      Mk[i][j] = std::ldexp(Mk[i][j], exponent);
  mOne = std::ldexp(mOne, exponent);
  mInf = std::ldexp(mInf, exponent);
  return true;
}

// M = Q·S with Q orthogonal and S symmetric positive semi-definite, by the scaled Newton
// iteration of Higham and Schreiber on Mᵀ. Returns a value of the sign of det(Q).
template <class T> T polarDecomposition(const Matrix<T>& M, Matrix<T>& Q, Matrix<T>& S)
{
  const T tolerance = T(1.0e-6);
  Matrix<T> Mk = M.transposed3();
  T mOne = normOne(Mk);
  T mInf = normInf(Mk);
  T det;
  T eOne = T(0);
  do {
    Matrix<T> adjT = adjointTranspose(Mk);
    det = dot3(Mk[0], adjT[0]);
    if (rescaleIntoRange(Mk, mOne, mInf, det)) {
      adjT = adjointTranspose(Mk);
      det = dot3(Mk[0], adjT[0]);
    }
    if (det == T(0)) {
      Mk = rankTwoFactor(Mk, adjT);
      // The factor of a singular block may be a reflection; its own determinant (±1), not
      // the block's 0, tells the caller to take the mirror out of the rotation.
      const Matrix<T> adjQ = adjointTranspose(Mk);
      det = dot3(Mk[0], adjQ[0]) < T(0) ? T(-1) : T(1);
      break;
    }
    const T adjOne = normOne(adjT);
    const T adjInf = normInf(adjT);
    T gamma = std::sqrt(std::sqrt((adjOne * adjInf) / (mOne * mInf)) / std::fabs(det));
    // Elements many orders of magnitude apart overflow or underflow the norm products
    // although their ratios are in range.
    if (!(std::isfinite(gamma) && gamma > T(0)))
      gamma = std::sqrt(std::sqrt(adjOne / mOne) * std::sqrt(adjInf / mInf)) / std::sqrt(std::fabs(det));
    const T g1 = gamma * T(0.5);
    const T g2 = T(0.5) / (gamma * det);
    Matrix<T> E = Mk;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        Mk[i][j] = g1 * Mk[i][j] + g2 * adjT[i][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        E[i][j] -= Mk[i][j];
    eOne = normOne(E);
    mOne = normOne(Mk);
    mInf = normInf(Mk);
  } while (eOne > mOne * tolerance);
  Q = Mk.transposed3();
  S = Matrix<T>::identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      S[i][j] = Mk[i][0] * M[0][j] + Mk[i][1] * M[1][j] + Mk[i][2] * M[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      S[i][j] = S[j][i] = T(0.5) * (S[i][j] + S[j][i]);
  return det;
}

// S = U·diag(k)·Uᵀ for a symmetric S, by cyclic Jacobi rotations (Golub and Van Loan).
template <class T> OvQuat<T> spectralDecomposition(const Matrix<T>& S, Matrix<T>& U)
{
  // The off-diagonal element named by the index it leaves out, and the next index after i.
  static const int next[3] = {1, 2, 0};
  U = Matrix<T>::identity();
  double diag[3] = {double(S[0][0]), double(S[1][1]), double(S[2][2])};
  double offDiag[3] = {double(S[1][2]), double(S[2][0]), double(S[0][1])};
  for (int sweep = 20; sweep > 0; --sweep) {
    const double sum = std::fabs(offDiag[0]) + std::fabs(offDiag[1]) + std::fabs(offDiag[2]);
    if (sum == 0.0)
      break;
    for (int i = 2; i >= 0; --i) {
      const int p = next[i];
      const int q = next[p];
      const double absOffDiag = std::fabs(offDiag[i]);
      const double g = 100.0 * absOffDiag;
      if (absOffDiag > 0.0) {
        const double h = diag[q] - diag[p];
        const double absH = std::fabs(h);
        double t;
        if (absH + g == absH) {
          t = offDiag[i] / h;
        } else {
          const double theta = 0.5 * h / offDiag[i];
          t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
          if (theta < 0.0)
            t = -t;
        }
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        const double tau = s / (c + 1.0);
        const double ta = t * offDiag[i];
        offDiag[i] = 0.0;
        diag[p] -= ta;
        diag[q] += ta;
        const double offDiagQ = offDiag[q];
        offDiag[q] -= s * (offDiag[p] + tau * offDiag[q]);
        offDiag[p] += s * (offDiagQ - tau * offDiag[p]);
        for (int j = 2; j >= 0; --j) {
          const double a = double(U[j][p]);
          const double b = double(U[j][q]);
          U[j][p] = T(double(U[j][p]) - s * (b + tau * a));
          U[j][q] = T(double(U[j][q]) + s * (a - tau * b));
        }
      }
    }
  }
  return OvQuat<T>(T(diag[0]), T(diag[1]), T(diag[2]), T(1));
}

// The unit quaternion of a rotation matrix; [3][3] scales it when it is not 1.
template <class T> OvQuat<T> quaternionOf(const Matrix<T>& m)
{
  T q[4];
  const double tr = double(m[0][0]) + double(m[1][1]) + double(m[2][2]);
  if (tr >= 0.0) {
    double s = std::sqrt(tr + double(m[3][3]));
    q[3] = T(s * 0.5);
    s = 0.5 / s;
    q[0] = T((double(m[2][1]) - double(m[1][2])) * s);
    q[1] = T((double(m[0][2]) - double(m[2][0])) * s);
    q[2] = T((double(m[1][0]) - double(m[0][1])) * s);
  } else {
    int h = 0;
    if (m[1][1] > m[0][0])
      h = 1;
    if (m[2][2] > m[h][h])
      h = 2;
    const int i = h;
    const int j = (h + 1) % 3;
    const int k = (h + 2) % 3;
    double s = std::sqrt((double(m[i][i]) - (double(m[j][j]) + double(m[k][k]))) + double(m[3][3]));
    q[i] = T(s * 0.5);
    s = 0.5 / s;
    q[j] = T((double(m[i][j]) + double(m[j][i])) * s);
    q[k] = T((double(m[k][i]) + double(m[i][k])) * s);
    q[3] = T((double(m[k][j]) - double(m[j][k])) * s);
  }
  OvQuat<T> result(q[0], q[1], q[2], q[3]);
  if (m[3][3] != T(1)) {
    const T r = T(1.0 / std::sqrt(double(m[3][3])));
    result = OvQuat<T>(result.x * r, result.y * r, result.z * r, result.w * r);
  }
  return result;
}

template <class T> void swapComponents(T* a, int i, int j)
{
  const T value = a[i];
  a[i] = a[j];
  a[j] = value;
}

// Turns the components one place: forward moves each to the index below it (x takes y).
template <class T> void cycleComponents(T* a, bool forward)
{
  if (forward) {
    const T first = a[0];
    a[0] = a[1];
    a[1] = a[2];
    a[2] = first;
  } else {
    const T last = a[2];
    a[2] = a[1];
    a[1] = a[0];
    a[0] = last;
  }
}

// Two of the stretch factors ka are equal, and axis turn (0, 1 or 2) is the distinct one: the
// rotation is free about that axis, so p brings it onto z and then takes the turn about z that
// leaves q·p nearest the identity. ka is permuted to go with p.
template <class T> OvQuat<T> snuggleAboutDistinctAxis(OvQuat<T> q, T* ka, int turn)
{
  const T sqrtHalf = T(0.7071067811865476);
  // A quarter turn that brings the distinct axis onto z.
  OvQuat<T> toZ;
  if (turn == 0) {
    toZ = OvQuat<T>(T(0), sqrtHalf, T(0), sqrtHalf);
    q = q * toZ;
    swapComponents(ka, 0, 2);
  } else if (turn == 1) {
    toZ = OvQuat<T>(sqrtHalf, T(0), T(0), sqrtHalf);
    q = q * toZ;
    swapComponents(ka, 1, 2);
  }
  q = q.getInverse();
  double mag[3] = {double(q.z) * double(q.z) + double(q.w) * double(q.w) - 0.5,
                   double(q.x) * double(q.z) - double(q.y) * double(q.w),
                   double(q.y) * double(q.z) + double(q.x) * double(q.w)};
  bool negative[3];
  for (int i = 0; i < 3; ++i) {
    negative[i] = mag[i] < 0.0;
    if (negative[i])
      mag[i] = -mag[i];
  }
  int win;
  if (mag[0] > mag[1])
    win = mag[0] > mag[2] ? 0 : 2;
  else
    win = mag[1] > mag[2] ? 1 : 2;
  const T half = T(0.5);
  OvQuat<T> p;
  switch (win) {
  case 0:
    p = negative[0] ? OvQuat<T>(T(1), T(0), T(0), T(0)) : OvQuat<T>(T(0), T(0), T(0), T(1));
    break;
  case 1:
    p = negative[1] ? OvQuat<T>(half, half, -half, -half) : OvQuat<T>(half, half, half, half);
    cycleComponents(ka, false);
    break;
  default:
    p = negative[2] ? OvQuat<T>(-half, half, -half, -half) : OvQuat<T>(half, half, half, -half);
    cycleComponents(ka, true);
    break;
  }
  const OvQuat<T> qp = q * p;
  const double t = std::sqrt(mag[win] + 0.5);
  p = p * OvQuat<T>(T(0), T(0), T(-double(qp.z) / t), T(double(qp.w) / t));
  return toZ * p.getInverse();
}

// The three stretch factors ka differ: p is the one of the 24 axis permutations (signed
// quarter and half turns) that leaves q·p nearest the identity. ka is permuted to go with p.
template <class T> OvQuat<T> snuggleAmongPermutations(const OvQuat<T>& q, T* ka)
{
  const T sqrtHalf = T(0.7071067811865476);
  T qa[4] = {q.x, q.y, q.z, q.w};
  T pa[4] = {T(0), T(0), T(0), T(0)};
  bool negative[4];
  bool parity = false;
  for (int i = 0; i < 4; ++i) {
    negative[i] = qa[i] < T(0);
    if (negative[i])
      qa[i] = -qa[i];
    parity = parity != negative[i];
  }
  // hi and lo: the indices of the largest and the second largest magnitude.
  int lo = qa[0] > qa[1] ? 0 : 1;
  int hi = qa[2] > qa[3] ? 2 : 3;
  if (qa[lo] > qa[hi]) {
    if (qa[lo ^ 1] > qa[hi]) {
      hi = lo;
      lo ^= 1;
    } else {
      const int largest = lo;
      lo = hi;
      hi = largest;
    }
  } else if (qa[hi ^ 1] > qa[lo]) {
    lo = hi ^ 1;
  }
  const double all = (double(qa[0]) + double(qa[1]) + double(qa[2]) + double(qa[3])) * 0.5;
  const double two = (double(qa[hi]) + double(qa[lo])) * double(sqrtHalf);
  const double big = double(qa[hi]);
  auto withSign = [&negative](int i, T value) { return negative[i] ? -value : value; };
  if (all > two) {
    if (all > big) {
      for (int i = 0; i < 4; ++i)
        pa[i] = withSign(i, T(0.5));
      cycleComponents(ka, parity);
    } else {
      pa[hi] = withSign(hi, T(1));
    }
  } else if (two > big) {
    pa[hi] = withSign(hi, sqrtHalf);
    pa[lo] = withSign(lo, sqrtHalf);
    if (lo > hi) {
      const int first = lo;
      lo = hi;
      hi = first;
    }
    if (hi == 3) {
      // A half turn shared with w is a quarter turn about the axis lo: it swaps the
      // other two axes.
      static const int after[3] = {1, 2, 0};
      hi = after[lo];
      lo = 3 - hi - lo;
    }
    swapComponents(ka, hi, lo);
  } else {
    pa[hi] = withSign(hi, T(1));
  }
  return OvQuat<T>(-pa[0], -pa[1], -pa[2], pa[3]);
}

// The quaternion p that permutes the axes of q (and turns freely about repeated stretch
// factors) so that q·p is the equivalent stretch rotation nearest the identity; k is
// permuted to go with q·p (Shoemake and Duff, Graphics Interface 1992).
template <class T> OvQuat<T> snuggle(const OvQuat<T>& q, OvQuat<T>& k)
{
  T ka[3] = {k.x, k.y, k.z};
  // Which axis is distinct when two factors are equal: 0, 1, 2, or 3 when all three are.
  int turn = -1;
  if (ka[0] == ka[1]) {
    turn = ka[0] == ka[2] ? 3 : 2;
  } else if (ka[0] == ka[2]) {
    turn = 1;
  } else if (ka[1] == ka[2]) {
    turn = 0;
  }
  // All three equal: any rotation will do, so the one that undoes q.
  if (turn == 3)
    return q.getInverse();
  const OvQuat<T> p = turn >= 0 ? snuggleAboutDistinctAxis(q, ka, turn) : snuggleAmongPermutations(q, ka);
  k.x = ka[0];
  k.y = ka[1];
  k.z = ka[2];
  return p;
}

template <class T, class Parts> void decompose(const T A[4][4], Parts* parts)
{
  Matrix<T> M;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      M[i][j] = A[i][j];
  parts->translation = OvQuat<T>(A[0][3], A[1][3], A[2][3], T(0));
  Matrix<T> Q;
  Matrix<T> S;
  const T det = polarDecomposition(M, Q, S);
  if (det < T(0)) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        Q[i][j] = -Q[i][j];
    parts->sign = T(-1);
  } else {
    parts->sign = T(1);
  }
  parts->rotation = quaternionOf(Q);
  Matrix<T> U;
  parts->stretch = spectralDecomposition(S, U);
  parts->stretchRotation = quaternionOf(U);
  const OvQuat<T> p = snuggle(parts->stretchRotation, parts->stretch);
  parts->stretchRotation = parts->stretchRotation * p;
}

template <class T, class Parts>
void decomposeValues(const T* values, bool isIdentity, bool& unitScale, OvVec3<T>& translation, OvQuat<T>& rotation,
                     OvVec3<T>& scale, OvQuat<T>& scaleOrientation)
{
  if (isIdentity) {
    translation = OvVec3<T>();
    rotation = OvQuat<T>();
    scale = OvVec3<T>(T(1), T(1), T(1));
    scaleOrientation = OvQuat<T>();
    return;
  }
  T A[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      A[r][c] = values[r + 4 * c];
  Parts parts;
  decomp_affine(A, &parts);
  translation = OvVec3<T>(parts.translation.x, parts.translation.y, parts.translation.z);
  rotation = parts.rotation;
  scale = OvVec3<T>(parts.sign * parts.stretch.x, parts.sign * parts.stretch.y, parts.sign * parts.stretch.z);
  scaleOrientation = parts.stretchRotation;
  unitScale = scale.x == T(1) && scale.y == T(1) && scale.z == T(1);
}

} // namespace

void decomp_affine(const float A[4][4], AffinePartsF* parts)
{
  decompose(A, parts);
}

void decomp_affine(const double A[4][4], AffinePartsD* parts)
{
  decompose(A, parts);
}

void decomposeMatrix(const float* values, bool isIdentity, bool& unitScale, OvVec3<float>& translation,
                     OvQuat<float>& rotation, OvVec3<float>& scale, OvQuat<float>& scaleOrientation)
{
  decomposeValues<float, AffinePartsF>(values, isIdentity, unitScale, translation, rotation, scale, scaleOrientation);
}

void decomposeMatrix(const double* values, bool isIdentity, bool& unitScale, OvVec3<double>& translation,
                     OvQuat<double>& rotation, OvVec3<double>& scale, OvQuat<double>& scaleOrientation)
{
  decomposeValues<double, AffinePartsD>(values, isIdentity, unitScale, translation, rotation, scale, scaleOrientation);
}

} // namespace OvFoundation
