#pragma once

#include "MathPackage/OvMathUtils.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// A two-component value: x then y and nothing else, so that an array of vectors is an
// array of components. Instances: int, float, double and int64_t. The integer instances
// wrap on overflow and truncate toward zero wherever a result passes through double.
template <class T> class OvVec2
{
public:
  constexpr OvVec2()
    : x(T(0))
    , y(T(0))
  {
  }
  constexpr OvVec2(T px, T py)
    : x(px)
    , y(py)
  {
  }

  // float and double vectors convert into each other.
  template <class U, typename std::enable_if<std::is_floating_point<T>::value && std::is_floating_point<U>::value &&
                                                 !std::is_same<T, U>::value,
                                             int>::type = 0>
  OvVec2(const OvVec2<U>& other)
    : x(T(other.x))
    , y(T(other.y))
  {
  }

  T& operator[](unsigned int index) { return index == 0 ? x : y; }
  const T& operator[](unsigned int index) const { return index == 0 ? x : y; }
  const T* getValue() const { return &x; }

  const OvVec2& operator+() const { return *this; }
  OvVec2 operator-() const { return OvVec2(MathDetail::neg(x), MathDetail::neg(y)); }
  OvVec2 getInverse() const { return -*this; }
  void invert() { *this = -*this; }

  OvVec2 operator+(const OvVec2& v) const { return OvVec2(MathDetail::add(x, v.x), MathDetail::add(y, v.y)); }
  OvVec2 operator-(const OvVec2& v) const { return OvVec2(MathDetail::sub(x, v.x), MathDetail::sub(y, v.y)); }
  OvVec2& operator+=(const OvVec2& v) { return *this = *this + v; }
  OvVec2& operator-=(const OvVec2& v) { return *this = *this - v; }

  OvVec2 operator*(T s) const { return OvVec2(MathDetail::mul(x, s), MathDetail::mul(y, s)); }
  OvVec2& operator*=(T s) { return *this = *this * s; }
  OvVec2 operator/(T s) const
  {
    if constexpr (std::is_floating_point<T>::value) {
      const T r = T(1) / s;
      return OvVec2(x * r, y * r);
    } else {
      return OvVec2(MathDetail::div(x, s), MathDetail::div(y, s));
    }
  }
  OvVec2& operator/=(T s) { return *this = *this / s; }

  // Dot product.
  T operator*(const OvVec2& v) const { return dot(v); }
  T dot(const OvVec2& v) const { return MathDetail::add(MathDetail::mul(x, v.x), MathDetail::mul(y, v.y)); }
  // The z component of the three-dimensional cross product.
  T cross(const OvVec2& v) const { return MathDetail::sub(MathDetail::mul(x, v.y), MathDetail::mul(y, v.x)); }

  bool operator==(const OvVec2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const OvVec2& v) const { return !(*this == v); }

  T getSqrLength() const { return dot(*this); }
  T getLength() const
  {
    if constexpr (std::is_integral<T>::value) {
      const T components[] = {x, y};
      return MathDetail::integerLengthAsValue(components, 2);
    } else {
      return MathDetail::sqrt(getSqrLength());
    }
  }
  T getSum() const { return MathDetail::add(x, y); }

  bool isNull() const { return x == T(0) && y == T(0); }
  void setNull() { x = y = T(0); }
  // Floating vectors become NaN; integer vectors have no invalid value and become zero.
  void invalidate()
  {
    if constexpr (std::is_floating_point<T>::value)
      x = y = std::numeric_limits<T>::quiet_NaN();
    else
      setNull();
  }
  bool isValid() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return !std::isnan(x) && !std::isnan(y);
    else
      return true;
  }
  bool isFinite() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::isfinite(x) && std::isfinite(y);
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
    } else {
      T components[] = {x, y};
      MathDetail::normalizeInteger(components, 2);
      x = components[0];
      y = components[1];
    }
  }
  OvVec2 normalized() const
  {
    OvVec2 v(*this);
    v.normalize();
    return v;
  }

  // normalize for a floating vector whose squared length is zero, not a number, or beyond
  // the range of T.
  void normalizeBeyondRange(T squaredLength)
  {
    const int exponent = MathDetail::normalisingExponent(&x, 2, squaredLength);
    if (exponent != 0) {
      x = std::ldexp(x, exponent);
      y = std::ldexp(y, exponent);
      squaredLength = getSqrLength();
    }
    const T length = MathDetail::sqrt(squaredLength);
    if (length == T(0))
      return;
    const T r = T(1) / length;
    x *= r;
    y *= r;
  }

  // Turns the vector by angle radians, clockwise for a positive angle with y up.
  void rotate(double angle)
  {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = double(x);
    const double dy = double(y);
    x = MathDetail::fromDouble<T>(dx * c + dy * s);
    y = MathDetail::fromDouble<T>(dy * c - dx * s);
  }

  T x;
  T y;
};

typedef OvVec2<int> OvVec2i;
typedef OvVec2<float> OvVec2f;
typedef OvVec2<double> OvVec2d;
typedef OvVec2<int64_t> OvVec2i64;

// The components in order, separated by one blank, in the stream's number format; read
// back from the same form with any white space between the components. A read that fails
// on any component fails the stream and leaves the vector as it was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvVec2<T>& v);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvVec2<T>& v);

OV_FOUNDATION_EXTERN_TEMPLATE OvVec2<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec2<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec2<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVec2<int64_t>;

} // namespace OvFoundation
