#include "MathPackage/OvMathUtils.h"

#include "PlatformLayer/OvPlatformRandom.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <limits>
#include <cstring>
#include <ctime>

namespace OvFoundation {

bool isFloatAlmostEqual(float a, float b, unsigned int maxUlps)
{
  uint32_t ia;
  uint32_t ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  // Negative numbers are mirrored below the positive ones so that the integer order is the
  // numeric order and -0 meets +0; all of it modulo 2^32.
  if (int32_t(ia) < 0)
    ia = 0x80000000u - ia;
  if (int32_t(ib) < 0)
    ib = 0x80000000u - ib;
  const uint32_t difference = ia - ib;
  const uint32_t distance = int32_t(difference) < 0 ? 0u - difference : difference;
  return distance <= maxUlps;
}

bool isDoubleAlmostEqual(double a, double b, unsigned int maxUlps)
{
  uint64_t ia;
  uint64_t ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  if (int64_t(ia) < 0)
    ia = 0x8000000000000000u - ia;
  if (int64_t(ib) < 0)
    ib = 0x8000000000000000u - ib;
  const uint64_t difference = ia - ib;
  const uint64_t distance = int64_t(difference) < 0 ? 0u - difference : difference;
  return distance <= uint64_t(maxUlps);
}

bool isAlmostEqual(float a, float b)
{
  return isFloatAlmostEqual(a, b, 4);
}

template <class T> int solveQuadratic(const T* c, T* s)
{
  using namespace MathDetail;
  if (isZero(c[2])) {
    if (isZero(c[1]))
      return 0;
    s[0] = neg(div(c[0], c[1]));
    return 1;
  }

  T p;
  if constexpr (std::is_integral<T>::value)
    p = fromDouble<T>(double(c[1]) / (double(c[2]) * 2.0));
  else if constexpr (std::is_same<T, float>::value)
    p = float(double(c[1]) / (2.0 * double(c[2])));
  else
    p = c[1] / (2.0 * c[2]);
  const T q = div(c[0], c[2]);
  if constexpr (std::is_integral<T>::value) {
    // p² − q taken twice as wide as T: in T it overflows for |p| beyond the square root
    // of T's range and would wrap to a wrong sign or to zero (x² + 2^30·x has the roots 0
    // and −2^30, not the one double root a wrapped discriminant of 0 gives).
    __extension__ typedef __int128 Wide;
    const Wide disc = Wide(p) * Wide(p) - Wide(q);
    if (disc == Wide(0)) {
      s[0] = s[1] = neg(p);
      return 1;
    }
    if (disc < Wide(0))
      return 0;
    const double w = std::sqrt(double(disc));
    s[0] = fromDouble<T>(w - double(p));
    s[1] = fromDouble<T>(-w - double(p));
    return 2;
  } else {
    const T disc = p * p - q;
    if (isZero(disc)) {
      s[0] = s[1] = -p;
      return 1;
    }
    if (disc < T(0))
      return 0;
    const T w = MathDetail::sqrt(disc);
    s[0] = w - p;
    s[1] = -w - p;
    return 2;
  }
}

template OV_FOUNDATION_API int solveQuadratic<float>(const float* c, float* s);
template OV_FOUNDATION_API int solveQuadratic<double>(const double* c, double* s);
template OV_FOUNDATION_API int solveQuadratic<int>(const int* c, int* s);
template OV_FOUNDATION_API int solveQuadratic<int64_t>(const int64_t* c, int64_t* s);

namespace {

// 1/3 and 2/27 in the precision of the solver: the float cubic runs in single precision
// throughout (square roots, powers and angles taken in double and rounded).
template <class F> struct CubicConstants;
template <> struct CubicConstants<float>
{
  static constexpr float cThird = 0.3333333432674408f;
  static constexpr float cTwoTwentySevenths = 0.07407407462596893f;
};
template <> struct CubicConstants<double>
{
  static constexpr double cThird = 1.0 / 3.0;
  static constexpr double cTwoTwentySevenths = 2.0 / 27.0;
};
const double cPiOverThree = 1.0471975511965976;

template <class F> F cubicRoot(F x)
{
  const double third = double(CubicConstants<F>::cThird);
  if (x > F(0))
    return F(std::pow(double(x), third));
  if (x < F(0))
    return -F(std::pow(double(-x), third));
  return F(0);
}

template <class F> int cubicRoots(const F* c, F* s)
{
  using MathDetail::isZero;
  const F cThird = CubicConstants<F>::cThird;

  // Normal form x³ + A·x² + B·x + C = 0, then x = y − A/3 gives y³ + 3p·y + 2q = 0.
  const F A = c[2] / c[3];
  const F B = c[1] / c[3];
  const F C = c[0] / c[3];
  const F sqA = A * A;
  const F p = (B - sqA * cThird) * cThird;
  const F q = (CubicConstants<F>::cTwoTwentySevenths * A * sqA - A * cThird * B + C) * F(0.5);
  const F cbP = p * p * p;
  const F D = q * q + cbP;

  int count;
  if (isZero(D)) {
    if (isZero(q)) {
      s[0] = F(0);
      count = 1;
    } else {
      const F u = cubicRoot(-q);
      s[0] = F(2) * u;
      s[1] = -u;
      count = 2;
    }
  } else if (D < F(0)) {
    // Three real roots.
    const F cosine = -q / F(std::sqrt(double(-cbP)));
    const F phi = F(std::acos(double(cosine))) * cThird;
    const F t = F(2) * F(std::sqrt(double(-p)));
    s[0] = t * F(std::cos(double(phi)));
    s[1] = -t * F(std::cos(double(phi) + cPiOverThree));
    s[2] = -t * F(std::cos(double(phi) - cPiOverThree));
    count = 3;
  } else {
    const F w = F(std::sqrt(double(D)));
    s[0] = cubicRoot(w - q) - cubicRoot(w + q);
    count = 1;
  }

  const F shift = A * cThird;
  for (int i = 0; i < count; ++i)
    s[i] -= shift;
  return count;
}

} // namespace

int solveCubic(const float* c, float* s)
{
  return cubicRoots(c, s);
}

int solveQuartic(const float* c, float* s)
{
  using MathDetail::isZero;

  // The closed form runs in double precision and rounds the roots to float: in single
  // precision the resolvent cubic lost most of the digits, and four real roots well apart
  // came out a tenth off or not at all.
  // Normal form x⁴ + A·x³ + B·x² + C·x + D = 0, then x = y − A/4 gives y⁴ + p·y² + q·y + r = 0.
  const double A = double(c[3]) / double(c[4]);
  const double B = double(c[2]) / double(c[4]);
  const double C = double(c[1]) / double(c[4]);
  const double D = double(c[0]) / double(c[4]);
  const double sqA = A * A;
  const double p = B - 0.375 * sqA;
  const double q = 0.125 * sqA * A - 0.5 * A * B + C;
  const double r = -0.01171875 * sqA * sqA + 0.0625 * sqA * B - 0.25 * A * C + D;

  double coeffs[4];
  double roots[4];
  int count;
  if (isZero(r)) {
    // No constant term: y·(y³ + p·y + q) = 0.
    coeffs[0] = q;
    coeffs[1] = p;
    coeffs[2] = 0.0;
    coeffs[3] = 1.0;
    count = cubicRoots(coeffs, roots);
    roots[count++] = 0.0;
  } else {
    // One root of the resolvent cubic splits the quartic into two quadratics.
    coeffs[0] = 0.5 * r * p - 0.125 * q * q;
    coeffs[1] = -r;
    coeffs[2] = -0.5 * p;
    coeffs[3] = 1.0;
    // Its largest root z is at least p/2, and then z² − r = q²/(4·(2z − p)) is not negative
    // either: below zero u and v are rounding (x⁴ − 5x² + 4 lands there) and count as 0.
    const int resolventCount = cubicRoots(coeffs, roots);
    const double z = *std::max_element(roots, roots + resolventCount);

    const double u = std::sqrt(std::max(0.0, z * z - r));
    const double v = std::sqrt(std::max(0.0, 2.0 * z - p));

    coeffs[0] = z - u;
    coeffs[1] = q < 0.0 ? -v : v;
    coeffs[2] = 1.0;
    count = solveQuadratic(coeffs, roots);
    coeffs[0] = z + u;
    coeffs[1] = q < 0.0 ? v : -v;
    coeffs[2] = 1.0;
    count += solveQuadratic(coeffs, roots + count);
  }

  const double shift = 0.25 * A;
  for (int i = 0; i < count; ++i)
    s[i] = float(roots[i] - shift);
  return count;
}

double roundDown(double x)
{
  const double f = std::floor(x);
  return x - f > 0.5 ? std::ceil(x) : f;
}

double roundUp(double x)
{
  const double f = std::floor(x);
  return x - f >= 0.5 ? std::ceil(x) : f;
}

namespace {

template <class U> U nearestPowerOfTwo(U v, bool roundUp)
{
  if (v == 0)
    return 0;
  U high = v;
  while ((high & (high - 1)) != 0)
    high &= high - 1;
  if (high == v)
    return v;
  // Unsigned arithmetic: the next power wraps to 0 past the top bit, and so do the
  // differences compared below; callers rely on those results for huge values.
  const U up = U(high << 1);
  if (roundUp)
    return up;
  return U(up - v) < U(v - high) ? up : high;
}

// min + (draw / 32767)·(max − min), held to the range: the highest draw is max itself, which
// the rounded width may miss by a unit, and a width beyond the largest value of T is taken
// as the two ends weighted apart instead of an infinite one (or NaN at the lowest draw).
template <class T> T randomInRange(int draw, T min, T max, T top)
{
  if (draw == Platform::cCrtRandMax)
    return max;
  const T t = T(draw) / top;
  const T width = max - min;
  T value =
      std::isinf(width) && std::isfinite(min) && std::isfinite(max) ? (T(1) - t) * min + t * max : min + t * width;
  const T low = std::min(min, max);
  const T high = std::max(min, max);
  if (value < low)
    value = low;
  if (value > high)
    value = high;
  return value;
}

} // namespace

unsigned int getNearestPowerOfTwo(unsigned int v, bool roundUp)
{
  return nearestPowerOfTwo<unsigned int>(v, roundUp);
}

uint64_t getNearestPowerOfTwo(uint64_t v, bool roundUp)
{
  return nearestPowerOfTwo<uint64_t>(v, roundUp);
}

float getRandom(float min, float max)
{
  // Each form seeds the shared generator on its own first call.
  static bool sFirstCall = true;
  if (sFirstCall) {
    Platform::crtSrand(unsigned(std::time(nullptr)));
    sFirstCall = false;
  }
  return randomInRange(Platform::crtRand(), min, max, 32767.0f);
}

double getRandom(double min, double max)
{
  static bool sFirstCall = true;
  if (sFirstCall) {
    Platform::crtSrand(unsigned(std::time(nullptr)));
    sFirstCall = false;
  }
  return randomInRange(Platform::crtRand(), min, max, 32767.0);
}

void expand(unsigned char value, unsigned char* out, int count)
{
  int shift;
  int mask;
  switch (count) {
  case 1:
    shift = 8;
    mask = 0xFF;
    break;
  case 2:
    shift = 4;
    mask = 0x0F;
    break;
  case 4:
    shift = 2;
    mask = 0x03;
    break;
  case 8:
    shift = 1;
    mask = 0x01;
    break;
  default:
    shift = count;
    mask = count;
    break;
  }
  for (int k = 0; k < count; ++k) {
    // The shift count is taken modulo 32, as the processor does for a 32-bit shift.
    const unsigned amount = (unsigned(count - 1 - k) * unsigned(shift)) & 31u;
    out[k] = (unsigned char)((unsigned(value) >> amount) & unsigned(mask));
  }
}

unsigned int sizeOf(OvBaseType type)
{
  return baseTypeSize(type);
}

namespace {

bool matchesWord(std::istream& stream, const char* word)
{
  for (const char* letter = word; *letter; ++letter) {
    const int c = stream.peek();
    if (c == std::char_traits<char>::eof() || std::tolower(static_cast<unsigned char>(c)) != *letter)
      return false;
    stream.get();
  }
  return true;
}

template <typename F> void readFloatingText(std::istream& stream, F& value)
{
  stream >> std::ws;
  int c = stream.peek();
  bool negative = false;
  if (c == '-' || c == '+') {
    stream.get();
    const int next = stream.peek();
    if (next != 'n' && next != 'N' && next != 'i' && next != 'I') {
      stream.unget();
      stream >> value;
      return;
    }
    negative = c == '-';
    c = next;
  }
  if (c == 'n' || c == 'N') {
    if (matchesWord(stream, "nan")) {
      value = std::copysign(std::numeric_limits<F>::quiet_NaN(), negative ? F(-1) : F(1));
      return;
    }
  } else if (c == 'i' || c == 'I') {
    if (matchesWord(stream, "inf")) {
      matchesWord(stream, "inity");
      value = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
      return;
    }
  } else {
    stream >> value;
    return;
  }
  // Like the standard extraction, a number that cannot be read becomes zero.
  value = F(0);
  stream.setstate(std::ios_base::failbit);
}

} // namespace

void readTextValue(std::istream& stream, float& value)
{
  readFloatingText(stream, value);
}

void readTextValue(std::istream& stream, double& value)
{
  readFloatingText(stream, value);
}

} // namespace OvFoundation
