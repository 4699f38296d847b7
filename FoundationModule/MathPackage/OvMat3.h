#pragma once

#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

template <class T> class OvQuat;

namespace MathDetail {

// The angles (α, β, γ) of a rotation R = Ry(α)·Rx(β)·Rz(γ), from the elements that the
// decomposition reads. β = ±π/2 is the gimbal lock; there γ is 0 and α takes the whole turn
// about the vertical, so that the triple still rebuilds R. A matrix that is not a rotation
// may give NaN.
template <class T> OvVec3<T> eulerAngles(T m00, T m01, T m02, T m10, T m11, T m12, T m22)
{
  // A rotation at the lock may carry an m(1,2) a few roundings beyond ±1, as the product of
  // two tilts that make a quarter turn together does; that is the lock, not a NaN.
  double sinBeta = -double(m12);
  const double slack = 4.0 * double(std::numeric_limits<T>::epsilon());
  if (sinBeta > 1.0 && sinBeta <= 1.0 + slack)
    sinBeta = 1.0;
  else if (sinBeta < -1.0 && sinBeta >= -1.0 - slack)
    sinBeta = -1.0;
  const T beta = fromDouble<T>(std::asin(sinBeta));
  const T halfPi = fromDouble<T>(1.5707963267948966);
  // m(0,2) and m(2,2) are sin α·cos β and cos α·cos β, m(1,2) is -sin β. Once cos β is below
  // the square root of the precision (relative to m(1,2), so that a scaled matrix is judged
  // alike) they hold little more than rounding (a rotation built from a quaternion misses the
  // lock by an ulp), α and γ read from them no longer rebuild R, and the lock branch, which
  // reads α from m(0,0) and m(0,1), is the nearer answer.
  const bool isNearLock = std::hypot(double(m02), double(m22)) <
                          std::sqrt(double(std::numeric_limits<T>::epsilon())) * std::fabs(double(m12));
  T alpha;
  T gamma;
  if (!(beta < halfPi) || (isNearLock && beta > T(0))) {
    // Also the branch of a NaN β.
    alpha = fromDouble<T>(-std::atan2(-double(m01), double(m00)));
    gamma = T(0);
  } else if (!(beta > -halfPi) || isNearLock) {
    // Ry(α)·Rx(-π/2) has m(0,0) = cos α and m(0,1) = -sin α.
    alpha = fromDouble<T>(std::atan2(-double(m01), double(m00)));
    gamma = T(0);
  } else {
    alpha = fromDouble<T>(std::atan2(double(m02), double(m22)));
    gamma = fromDouble<T>(std::atan2(double(m10), double(m11)));
  }
  return OvVec3<T>(alpha, beta, gamma);
}

} // namespace MathDetail

// A 3x3 linear transform acting on column vectors, stored column by column (element (r, c)
// at r + 3c), followed by two cached facts about it. A set flag is always true of the
// elements; a clear flag only means "not known". Instances: float and double.
template <class T> class OvMat3
{
public:
  // The identity, both flags set.
  static const OvMat3 cIdentity;

  constexpr OvMat3()
    : mValues{T(1), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(1)}
    , mIsIdentity(true)
    , mIsRotation(true)
  {
  }

  void identity() { *this = OvMat3(); }

  // Any writable access clears both flags, whatever the caller then writes.
  T& operator()(unsigned int row, unsigned int col)
  {
    mIsIdentity = false;
    mIsRotation = false;
    return mValues[row + 3 * col];
  }
  const T& operator()(unsigned int row, unsigned int col) const { return mValues[row + 3 * col]; }

  // The elements in storage order, column-major.
  const T* getValue() const { return mValues; }

  bool isIdentity() const { return mIsIdentity; }
  // A pure rotation: orthonormal with determinant +1.
  bool isRotation() const { return mIsRotation; }

  T getDeterminant() const
  {
    const OvMat3& m = *this;
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(1, 0) * (m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1)) +
           m(2, 0) * (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1));
  }

  // The classical adjugate, the transposed matrix of cofactors.
  void getAdjoint(OvMat3& out) const
  {
    if (mIsIdentity) {
      out.identity();
      return;
    }
    const OvMat3& m = *this;
    OvMat3 a;
    a.at(0, 0) = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    a.at(0, 1) = -(m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1));
    a.at(0, 2) = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    a.at(1, 0) = -(m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0));
    a.at(1, 1) = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
    a.at(1, 2) = -(m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0));
    a.at(2, 0) = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    a.at(2, 1) = -(m(0, 0) * m(2, 1) - m(0, 1) * m(2, 0));
    a.at(2, 2) = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    a.mIsIdentity = false;
    a.mIsRotation = false;
    out = a;
  }
  void getAdjugate(OvMat3& out) const { getAdjoint(out); }

  // A singular matrix gives infinite or NaN elements; callers that must know test
  // getDeterminant() first.
  void getInverse(OvMat3& out) const
  {
    if (mIsIdentity) {
      out.identity();
      return;
    }
    if (mIsRotation) {
      OvMat3 t(*this);
      t.transposeElements();
      t.mIsIdentity = false;
      t.mIsRotation = true;
      out = t;
      return;
    }
    const T determinant = getDeterminant();
    if constexpr (std::is_floating_point<T>::value) {
      if (!std::isnormal(determinant) && getRescaledInverse(out))
        return;
    }
    const double r = 1.0 / double(determinant);
    OvMat3 a;
    getAdjoint(a);
    for (T& value : a.mValues)
      value = T(double(value) * r);
    a.mIsIdentity = false;
    a.mIsRotation = false;
    out = a;
  }

  void invert()
  {
    if (mIsIdentity)
      return;
    OvMat3 inverse;
    getInverse(inverse);
    *this = inverse;
  }

  void transpose()
  {
    if (mIsIdentity)
      return;
    transposeElements();
    mIsRotation = false;
  }

  void swapRows(int i, int j)
  {
    for (unsigned c = 0; c < 3; ++c) {
      const T value = at(unsigned(i), c);
      at(unsigned(i), c) = at(unsigned(j), c);
      at(unsigned(j), c) = value;
    }
    keepFlagsOnlyIf(i == j);
  }

  void swapColumns(int i, int j)
  {
    for (unsigned r = 0; r < 3; ++r) {
      const T value = at(r, unsigned(i));
      at(r, unsigned(i)) = at(r, unsigned(j));
      at(r, unsigned(j)) = value;
    }
    keepFlagsOnlyIf(i == j);
  }

  // (α, β, γ) with this matrix = Ry(α)·Rx(β)·Rz(γ), in radians.
  OvVec3<T> getEulerAngles() const
  {
    const OvMat3& m = *this;
    return MathDetail::eulerAngles(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 2));
  }

  // The product with a column vector.
  OvVec3<T> operator*(const OvVec3<T>& v) const
  {
    if (mIsIdentity)
      return v;
    const OvMat3& m = *this;
    return OvVec3<T>(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                     m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z);
  }

  // Two identities are equal whatever their elements; otherwise the nine elements decide.
  bool operator==(const OvMat3& other) const
  {
    if (mIsIdentity && other.mIsIdentity)
      return true;
    for (unsigned k = 0; k < 9; ++k)
      if (!(mValues[k] == other.mValues[k]))
        return false;
    return true;
  }
  bool operator!=(const OvMat3& other) const { return !(*this == other); }

private:
  template <class U> friend class OvQuat;

  T& at(unsigned row, unsigned col) { return mValues[row + 3 * col]; }
  // A matrix of finite elements whose determinant overflows or underflows (a scale of 1e110 has
  // the determinant 1e330) is inverted at a power-of-two scale, which changes no digit, and
  // scaled back. False when no scale helps; the determinant then decides as for any other matrix.
  bool getRescaledInverse(OvMat3& out) const
  {
    if constexpr (!std::is_floating_point<T>::value) {
      (void)out;
      return false;
    } else {
      T largest = T(0);
      for (const T value : mValues)
        largest = std::max(largest, T(std::fabs(value)));
      if (!(largest > T(0)) || !std::isfinite(largest))
        return false;
      const int exponent = std::ilogb(largest);
      if (exponent == 0)
        return false;
      OvMat3 scaled(*this);
      for (T& value : scaled.mValues)
        value = std::ldexp(value, -exponent);
      scaled.mIsIdentity = false;
      scaled.mIsRotation = false;
      if (!std::isnormal(scaled.getDeterminant()))
        return false;
      scaled.getInverse(out);
      for (T& value : out.mValues)
        value = std::ldexp(value, -exponent);
      return true;
    }
  }

  void transposeElements()
  {
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = r + 1; c < 3; ++c) {
        const T value = at(r, c);
        at(r, c) = at(c, r);
        at(c, r) = value;
      }
  }

  void keepFlagsOnlyIf(bool condition)
  {
    mIsIdentity = mIsIdentity && condition;
    mIsRotation = mIsRotation && condition;
  }

  T mValues[9];
  bool mIsIdentity;
  bool mIsRotation;
};

template <class T> const OvMat3<T> OvMat3<T>::cIdentity{};

typedef OvMat3<float> OvMat3f;
typedef OvMat3<double> OvMat3d;

// One line per row: "[", then a blank and the element for each column, then "]" and an end
// of line. Reading takes the nine numbers row by row (brackets, when present, are passed
// over) and clears both flags; a failed read fails the stream and leaves the matrix as it
// was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvMat3<T>& m);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvMat3<T>& m);

OV_FOUNDATION_EXTERN_TEMPLATE OvMat3<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvMat3<double>;

} // namespace OvFoundation
