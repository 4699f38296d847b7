#pragma once

#include "MathPackage/OvBaseType.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// Reads one number of a value's text form with the standard extraction; floating-point
// values also accept the "nan" and "inf" texts that the standard insertion writes, so that
// such values read back.
// An unsigned integer refuses a negative number, which the standard extraction would take
// modulo its range, and reads as 0 with the stream failed; minus zero is zero.
template <typename T> inline void readTextValue(std::istream& stream, T& value)
{
  if constexpr (std::is_integral<T>::value && std::is_unsigned<T>::value && sizeof(T) > 1) {
    stream >> std::ws;
    if (stream.peek() == '-') {
      long long negative = 0;
      stream >> negative;
      value = T(0);
      if (negative != 0)
        stream.setstate(std::ios_base::failbit);
      return;
    }
  }
  stream >> value;
}
OV_FOUNDATION_API void readTextValue(std::istream& stream, float& value);
OV_FOUNDATION_API void readTextValue(std::istream& stream, double& value);

// Comparison by units in the last place: a and b are equal when at most maxUlps
// representable values lie between them. -0 and +0 are equal; NaN compares by its bits.
OV_FOUNDATION_API bool isFloatAlmostEqual(float a, float b, unsigned int maxUlps);
OV_FOUNDATION_API bool isDoubleAlmostEqual(double a, double b, unsigned int maxUlps);
// The tolerance the matrix and volume code uses for floats: 4 units in the last place.
OV_FOUNDATION_API bool isAlmostEqual(float a, float b);

// Real roots of c[0] + c[1]·x + c[2]·x² = 0 written to s[0..1], larger root first; returns
// their number. Slots of roots not found are left untouched. Instances: float, double, int
// and int64_t.
template <class T> OV_FOUNDATION_API int solveQuadratic(const T* c, T* s);

// Real roots of c[3]·x³ + c[2]·x² + c[1]·x + c[0] = 0 (c[3] not zero) written to s[0..2];
// returns their number.
OV_FOUNDATION_API int solveCubic(const float* c, float* s);

// Real roots of c[4]·x⁴ + ... + c[0] = 0 (c[4] not zero) written to s[0..3]; returns their number.
OV_FOUNDATION_API int solveQuartic(const float* c, float* s);

// Nearest whole number; an exact half goes down (roundDown) or up (roundUp).
OV_FOUNDATION_API double roundDown(double x);
OV_FOUNDATION_API double roundUp(double x);

// The power of two nearest to v (a tie goes to the lower one), or the next one above v with
// roundUp. 0 gives 0; a result beyond the width of the type wraps to 0.
OV_FOUNDATION_API unsigned int getNearestPowerOfTwo(unsigned int v, bool roundUp);
OV_FOUNDATION_API uint64_t getNearestPowerOfTwo(uint64_t v, bool roundUp);

// A value from min to max, both ends included, from the shared 15-bit generator, which
// the first call of each form seeds with the current time. One thread at a time.
OV_FOUNDATION_API float getRandom(float min, float max);
OV_FOUNDATION_API double getRandom(double min, double max);

// Unpacks a byte into count fields, most significant first: 1, 2, 4 or 8 fields of 8, 4, 2
// or 1 bits.
OV_FOUNDATION_API void expand(unsigned char value, unsigned char* out, int count);

// The size in bytes of one value of a base type.
OV_FOUNDATION_API unsigned int sizeOf(OvBaseType type);

// Scalar operations shared by the maths templates. The integer instances of vectors and
// matrices wrap on overflow and truncate toward zero, which signed C++ arithmetic and
// floating-to-integer conversions do not define; these spell out that behaviour once.
namespace MathDetail {

template <class T> constexpr T add(T a, T b)
{
  if constexpr (std::is_integral<T>::value) {
    typedef typename std::make_unsigned<T>::type U;
    return T(U(U(a) + U(b)));
  } else {
    return a + b;
  }
}

template <class T> constexpr T sub(T a, T b)
{
  if constexpr (std::is_integral<T>::value) {
    typedef typename std::make_unsigned<T>::type U;
    return T(U(U(a) - U(b)));
  } else {
    return a - b;
  }
}

template <class T> constexpr T mul(T a, T b)
{
  if constexpr (std::is_integral<T>::value) {
    typedef typename std::make_unsigned<T>::type U;
    return T(U(U(a) * U(b)));
  } else {
    return a * b;
  }
}

template <class T> constexpr T neg(T a)
{
  if constexpr (std::is_integral<T>::value) {
    typedef typename std::make_unsigned<T>::type U;
    return T(U(U(0) - U(a)));
  } else {
    return -a;
  }
}

// Truncating integer division; a zero divisor gives 0 and the one overflowing quotient
// (minimum / -1) wraps to the minimum.
template <class T> constexpr T div(T a, T b)
{
  if constexpr (std::is_integral<T>::value) {
    if (b == T(0))
      return T(0);
    if (std::is_signed<T>::value && b == T(-1))
      return neg(a);
    return T(a / b);
  } else {
    return a / b;
  }
}

// A double brought back to T: floating types round; integer types truncate toward zero,
// saturate outside their range and give 0 for NaN.
template <class T> inline T fromDouble(double d)
{
  if constexpr (std::is_integral<T>::value) {
    if (std::isnan(d))
      return T(0);
    // Both bounds are exact as doubles: the minimum (0 or -2^digits) and the maximum + 1.
    const double low = double(std::numeric_limits<T>::min());
    const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (d <= low)
      return std::numeric_limits<T>::min();
    if (d >= high)
      return std::numeric_limits<T>::max();
    return T(d);
  } else {
    return T(d);
  }
}

// Square root as the maths types take it: float through double precision, integers
// through double and truncated.
template <class T> inline T sqrt(T x)
{
  if constexpr (std::is_same<T, double>::value)
    return std::sqrt(x);
  else
    return fromDouble<T>(std::sqrt(double(x)));
}

// The length of an integer vector: the square root of the sum of the squared components,
// truncated toward zero. The squares and their sum are taken 128 bits wide, so a vector
// whose squared length overflows T still has its true length (Vec2i(46341, 0) is 46341
// long, not the root of a wrapped square).
__extension__ typedef unsigned __int128 OvWideLength;
template <class T> inline OvWideLength integerLength(const T* components, unsigned int count)
{
  static_assert(std::is_integral<T>::value && sizeof(T) <= 8, "an integer vector of up to 64 bits");
  OvWideLength sum = 0;
  for (unsigned int k = 0; k < count; ++k) {
    const OvWideLength magnitude =
        components[k] < T(0) ? OvWideLength(0) - OvWideLength(components[k]) : OvWideLength(components[k]);
    sum += magnitude * magnitude;
  }
  // The root in long double lies within a few units of the true one; step to the exact
  // floor from there.
  OvWideLength root = OvWideLength(std::sqrt(static_cast<long double>(sum)));
  while (root > 0 && root * root > sum)
    --root;
  while ((root + 1) * (root + 1) <= sum)
    ++root;
  return root;
}

// That length as T, saturated at the largest T when the true length lies beyond it.
template <class T> inline T integerLengthAsValue(const T* components, unsigned int count)
{
  const OvWideLength length = integerLength(components, count);
  const OvWideLength largest = OvWideLength(std::numeric_limits<T>::max());
  return T(length > largest ? largest : length);
}

// Divides each integer component by the vector's true length, truncating toward zero; the
// quotients all lie in [-1, 1]. A zero vector stays as it is.
template <class T> inline void normalizeInteger(T* components, unsigned int count)
{
  const OvWideLength length = integerLength(components, count);
  if (length == 0)
    return;
  for (unsigned int k = 0; k < count; ++k) {
    const bool negative = components[k] < T(0);
    const OvWideLength magnitude =
        negative ? OvWideLength(0) - OvWideLength(components[k]) : OvWideLength(components[k]);
    const T quotient = T(magnitude / length);
    components[k] = negative ? T(-quotient) : quotient;
  }
}

// The power of two, as its exponent, that brings the largest magnitude among the components
// into [1, 2), for a floating vector whose squared length underflows to a subnormal or zero,
// or overflows, although its components are finite and not all zero; 0 for every other
// vector, which then normalises exactly as it did. Scaling by it (std::ldexp) is exact, so
// a vector so brought into range normalises to the same direction.
template <class T> inline int normalisingExponent(const T* components, unsigned int count, T squaredLength)
{
  if constexpr (std::is_floating_point<T>::value) {
    if (squaredLength >= std::numeric_limits<T>::min() && squaredLength <= std::numeric_limits<T>::max())
      return 0;
    T largest = T(0);
    for (unsigned int k = 0; k < count; ++k) {
      if (!std::isfinite(components[k]))
        return 0;
      largest = std::max(largest, std::fabs(components[k]));
    }
    if (largest == T(0))
      return 0;
    return -std::ilogb(largest);
  } else {
    return 0;
  }
}

// The tolerance of the polynomial solvers: the machine epsilon of T.
template <class T> constexpr bool isZero(T x)
{
  if constexpr (std::is_integral<T>::value)
    return x == T(0);
  else
    return x >= -std::numeric_limits<T>::epsilon() && x <= std::numeric_limits<T>::epsilon();
}

} // namespace MathDetail

} // namespace OvFoundation
