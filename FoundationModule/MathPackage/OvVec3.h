#pragma once

#include "MathPackage/OvMathUtils.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// A three-component value: x, y, z contiguous and nothing else; matrices, streams and the
// graphics device read vectors as arrays of components. Instances: int, float, double and
// int64_t. The integer instances wrap on overflow and truncate toward zero wherever a
// result passes through double.
template <class T> class OvVec3
{
public:
  constexpr OvVec3()
    : x(T(0))
    , y(T(0))
    , z(T(0))
  {
  }
  constexpr OvVec3(T px, T py, T pz)
    : x(px)
    , y(py)
    , z(pz)
  {
  }

  // float and double vectors convert into each other on request.
  template <class U, typename std::enable_if<std::is_floating_point<T>::value && std::is_floating_point<U>::value &&
                                                 !std::is_same<T, U>::value,
                                             int>::type = 0>
  explicit OvVec3(const OvVec3<U>& other)
    : x(T(other.x))
    , y(T(other.y))
    , z(T(other.z))
  {
  }

  T& operator[](unsigned int index) { return index == 0 ? x : (index == 1 ? y : z); }
  const T& operator[](unsigned int index) const { return index == 0 ? x : (index == 1 ? y : z); }
  const T* getValue() const { return &x; }

  const OvVec3& operator+() const { return *this; }
  OvVec3 operator-() const { return OvVec3(MathDetail::neg(x), MathDetail::neg(y), MathDetail::neg(z)); }
  OvVec3 getInverse() const { return -*this; }
  void invert() { *this = -*this; }

  OvVec3 operator+(const OvVec3& v) const
  {
    return OvVec3(MathDetail::add(x, v.x), MathDetail::add(y, v.y), MathDetail::add(z, v.z));
  }
  OvVec3 operator-(const OvVec3& v) const
  {
    return OvVec3(MathDetail::sub(x, v.x), MathDetail::sub(y, v.y), MathDetail::sub(z, v.z));
  }
  OvVec3& operator+=(const OvVec3& v) { return *this = *this + v; }
  OvVec3& operator-=(const OvVec3& v) { return *this = *this - v; }

  OvVec3 operator*(T s) const { return OvVec3(MathDetail::mul(x, s), MathDetail::mul(y, s), MathDetail::mul(z, s)); }
  OvVec3& operator*=(T s) { return *this = *this * s; }

  // Integer vectors scaled by a double: each component through double, truncated back.
  template <class S,
            typename std::enable_if<std::is_integral<T>::value && std::is_same<S, double>::value, int>::type = 0>
  OvVec3 operator*(S s) const
  {
    return OvVec3(MathDetail::fromDouble<T>(double(x) * s), MathDetail::fromDouble<T>(double(y) * s),
                  MathDetail::fromDouble<T>(double(z) * s));
  }

  OvVec3 operator/(T s) const
  {
    if constexpr (std::is_floating_point<T>::value) {
      const T r = T(1) / s;
      return OvVec3(x * r, y * r, z * r);
    } else {
      return OvVec3(MathDetail::div(x, s), MathDetail::div(y, s), MathDetail::div(z, s));
    }
  }
  OvVec3& operator/=(T s) { return *this = *this / s; }

  // Component-wise product, in place.
  void scale(const OvVec3& v)
  {
    x = MathDetail::mul(x, v.x);
    y = MathDetail::mul(y, v.y);
    z = MathDetail::mul(z, v.z);
  }

  // Dot product.
  T operator*(const OvVec3& v) const { return dot(v); }
  T dot(const OvVec3& v) const
  {
    return MathDetail::add(MathDetail::add(MathDetail::mul(x, v.x), MathDetail::mul(y, v.y)), MathDetail::mul(z, v.z));
  }

  // Right-handed cross product this × b.
  OvVec3 cross(const OvVec3& b) const
  {
    using namespace MathDetail;
    return OvVec3(sub(mul(y, b.z), mul(z, b.y)), sub(mul(z, b.x), mul(x, b.z)), sub(mul(x, b.y), mul(y, b.x)));
  }
  // This vector becomes a × b; either operand may be this vector.
  void setCross(const OvVec3& a, const OvVec3& b) { *this = a.cross(b); }

  bool operator==(const OvVec3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const OvVec3& v) const { return !(*this == v); }

  // Component-wise comparisons, not an ordering: both can be false.
  bool operator<=(const OvVec3& v) const { return x <= v.x && y <= v.y && z <= v.z; }
  bool operator>=(const OvVec3& v) const { return x >= v.x && y >= v.y && z >= v.z; }
  static OvVec3 getMinimum(const OvVec3& a, const OvVec3& b)
  {
    return OvVec3(b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z);
  }
  static OvVec3 getMaximum(const OvVec3& a, const OvVec3& b)
  {
    return OvVec3(b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z);
  }

  T getSqrLength() const { return dot(*this); }
  T getLength() const
  {
    if constexpr (std::is_integral<T>::value) {
      const T components[] = {x, y, z};
      return MathDetail::integerLengthAsValue(components, 3);
    } else {
      return MathDetail::sqrt(getSqrLength());
    }
  }
  T getSum() const { return MathDetail::add(MathDetail::add(x, y), z); }

  bool isNull() const { return x == T(0) && y == T(0) && z == T(0); }
  void setNull() { x = y = z = T(0); }
  // Floating vectors become NaN; integer vectors have no invalid value and become zero.
  void invalidate()
  {
    if constexpr (std::is_floating_point<T>::value)
      x = y = z = std::numeric_limits<T>::quiet_NaN();
    else
      setNull();
  }
  bool isValid() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
    else
      return true;
  }
  bool isFinite() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    else
      return true;
  }

  // A zero vector stays as it is. A floating vector whose squared length lies beyond the
  // range of T, by underflow or by overflow, is first scaled by a power of two into it, so
  // that it still comes out of unit length. Integer vectors divide by their truncated
  // length, so most of them become zero; that length is the true one even where the squared
  // length overflows T.
  void normalize()
  {
    if constexpr (std::is_floating_point<T>::value) {
      const T squaredLength = getSqrLength();
      // The usual vector: its square lies in range, so its length is neither 0 nor infinite.
      if (!(squaredLength >= std::numeric_limits<T>::min() && squaredLength <= std::numeric_limits<T>::max())) {
        normalizeBeyondRange(squaredLength);
        return;
      }
      const T r = T(1) / MathDetail::sqrt(squaredLength);
      x *= r;
      y *= r;
      z *= r;
    } else {
      T components[] = {x, y, z};
      MathDetail::normalizeInteger(components, 3);
      x = components[0];
      y = components[1];
      z = components[2];
    }
  }
  OvVec3 normalized() const
  {
    OvVec3 v(*this);
    v.normalize();
    return v;
  }

  // normalize for a floating vector whose squared length is zero, not a number, or beyond
  // the range of T.
  void normalizeBeyondRange(T squaredLength)
  {
    const int exponent = MathDetail::normalisingExponent(&x, 3, squaredLength);
    if (exponent != 0) {
      x = std::ldexp(x, exponent);
      y = std::ldexp(y, exponent);
      z = std::ldexp(z, exponent);
      squaredLength = getSqrLength();
    }
    const T length = MathDetail::sqrt(squaredLength);
    if (length == T(0))
      return;
    const T r = T(1) / length;
    x *= r;
    y *= r;
    z *= r;
  }

  // The unsigned angle to another vector in radians; 0 when either is null or when both
  // directions agree within 4 units in the last place.
  T getAngle(const OvVec3& other) const
  {
    if (isNull() || other.isNull())
      return T(0);
    const OvVec3 a = normalized();
    const OvVec3 b = other.normalized();
    if (almostEqual(a.x, b.x) && almostEqual(a.y, b.y) && almostEqual(a.z, b.z))
      return T(0);
    const double d = double(a.dot(b));
    if (d > 1.0)
      return T(0);
    if (d < -1.0)
      return T(3.141592653589793);
    return MathDetail::fromDouble<T>(std::acos(d));
  }

  // A right-handed orthonormal basis (u, v, w) with w along this vector: u × v = w. u is
  // zero on the axis, x or y, where w is the smaller.
  void orthonormalBasis(OvVec3& u, OvVec3& v, OvVec3& w, bool isNormalized) const
  {
    using namespace MathDetail;
    w = *this;
    if (!isNormalized)
      w.normalize();
    // Integer bases divide 1 by the truncated length: 1 for a length of 1, 0 above (and 0
    // for a zero length, which integer normalisation can produce).
    if (magnitudeLess(w.x, w.y)) {
      const T l = MathDetail::sqrt(add(mul(w.z, w.z), mul(w.y, w.y)));
      const T r = div(T(1), l);
      u = OvVec3(T(0), mul(w.z, r), neg(mul(w.y, r)));
    } else {
      const T l = MathDetail::sqrt(add(mul(w.z, w.z), mul(w.x, w.x)));
      const T r = div(T(1), l);
      u = OvVec3(neg(mul(w.z, r)), T(0), mul(w.x, r));
    }
    v = w.cross(u);
  }

  T x;
  T y;
  T z;

private:
  // |a| < |b|, without the overflow of the integer abs() of the most negative value.
  static bool magnitudeLess(T a, T b)
  {
    if constexpr (std::is_floating_point<T>::value) {
      return std::fabs(a) < std::fabs(b);
    } else {
      typedef typename std::make_unsigned<T>::type U;
      const U ua = a < T(0) ? U(U(0) - U(a)) : U(a);
      const U ub = b < T(0) ? U(U(0) - U(b)) : U(b);
      return ua < ub;
    }
  }

  static bool almostEqual(T a, T b)
  {
    if constexpr (std::is_same<T, float>::value)
      return isFloatAlmostEqual(a, b, 4);
    else if constexpr (std::is_same<T, double>::value)
      return isDoubleAlmostEqual(a, b, 4);
    else
      return a == b;
  }
};

typedef OvVec3<int> OvVec3i;
typedef OvVec3<float> OvVec3f;
typedef OvVec3<double> OvVec3d;
typedef OvVec3<int64_t> OvVec3i64;

// The components in order, separated by one blank, in the stream's number format; read
// back from the same form with any white space between the components. A read that fails
// on any component fails the stream and leaves the vector as it was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvVec3<T>& v);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvVec3<T>& v);

OV_FOUNDATION_EXTERN_TEMPLATE OvVec3<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec3<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec3<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec3<int64_t>;

} // namespace OvFoundation
