#pragma once

#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// A rotation as a quaternion: the vector part x, y, z first, the scalar part w last. The
// unit quaternion (a·sin(θ/2), cos(θ/2)) turns by θ radians about the unit axis a, by the
// right-hand rule, acting on column vectors as the matrices do. Nothing here renormalises
// behind the caller's back: callers keep their quaternions of unit length.
// Instances: float and double.
template <class T> class OvQuat
{
public:
  // The identity rotation.
  constexpr OvQuat()
    : x(T(0))
    , y(T(0))
    , z(T(0))
    , w(T(1))
  {
  }
  constexpr OvQuat(T px, T py, T pz, T pw)
    : x(px)
    , y(py)
    , z(pz)
    , w(pw)
  {
  }
  OvQuat(const OvVec3<T>& axis, T angle)
    : OvQuat()
  {
    setAxisAngle(axis, angle);
  }
  // From Euler angles, as setEulerAngles.
  explicit OvQuat(const OvVec3<T>& angles)
    : OvQuat()
  {
    setEulerAngles(angles);
  }
  // From the three columns of a rotation matrix.
  OvQuat(const OvVec3<T>& column0, const OvVec3<T>& column1, const OvVec3<T>& column2)
    : OvQuat()
  {
    OvMat3<T> m;
    for (unsigned r = 0; r < 3; ++r) {
      m(r, 0) = column0[r];
      m(r, 1) = column1[r];
      m(r, 2) = column2[r];
    }
    setRotation(m);
  }

  // The tolerance of the angle, axis and interpolation tests, one per instance (1e-7 by
  // default). A class-wide setting without a lock: set it once at start-up.
  static double getGranularity() { return msGranularity; }
  static void setGranularity(double granularity) { msGranularity = granularity; }

  T& operator[](unsigned int index) { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }
  const T& operator[](unsigned int index) const { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }
  const T* getValue() const { return &x; }

  // Exactly the identity rotation, no tolerance.
  bool isNull() const { return x == T(0) && y == T(0) && z == T(0) && w == T(1); }
  void setNull() { *this = OvQuat(); }
  void invalidate() { x = y = z = w = std::numeric_limits<T>::quiet_NaN(); }

  bool operator==(const OvQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const OvQuat& q) const { return !(*this == q); }
  OvQuat operator+(const OvQuat& q) const { return OvQuat(x + q.x, y + q.y, z + q.z, w + q.w); }
  OvQuat operator-(const OvQuat& q) const { return OvQuat(x - q.x, y - q.y, z - q.z, w - q.w); }

  T getSqrLength() const { return x * x + y * y + z * z + w * w; }
  T getLength() const { return MathDetail::sqrt(getSqrLength()); }
  T getSum() const { return x + y + z + w; }

  // A zero quaternion becomes NaN. One whose squared length lies beyond the range of T, by
  // underflow or by overflow, is first scaled by a power of two into it, so that it still
  // comes out of unit length.
  void normalize()
  {
    const int exponent = MathDetail::normalisingExponent(&x, 4, getSqrLength());
    if (exponent != 0) {
      x = std::ldexp(x, exponent);
      y = std::ldexp(y, exponent);
      z = std::ldexp(z, exponent);
      w = std::ldexp(w, exponent);
    }
    const T r = T(1) / getLength();
    x *= r;
    y *= r;
    z *= r;
    w *= r;
  }
  OvQuat normalized() const
  {
    OvQuat q(*this);
    q.normalize();
    return q;
  }

  // The conjugate: the inverse of a unit quaternion only.
  OvQuat getInverse() const { return OvQuat(-x, -y, -z, w); }
  void invert() { *this = getInverse(); }

  // The Hamilton product: (a·b) applied to a vector turns by b first, then by a.
  OvQuat operator*(const OvQuat& b) const
  {
    const OvQuat& a = *this;
    return OvQuat(a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
                  a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
  }
  OvQuat& operator*=(const OvQuat& b) { return *this = *this * b; }

  // The vector turned by this rotation: q·(v, 0)·q⁻¹.
  OvVec3<T> rotate(const OvVec3<T>& v) const
  {
    const OvQuat r = *this * OvQuat(v.x, v.y, v.z, T(0)) * getInverse();
    return OvVec3<T>(r.x, r.y, r.z);
  }

  // The axis is not normalised; an exactly zero axis gives the identity.
  void setAxisAngle(const OvVec3<T>& axis, T angle)
  {
    if (axis.isNull()) {
      setNull();
      return;
    }
    const double half = double(angle) * 0.5;
    const T s = T(std::sin(half));
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = T(std::cos(half));
  }

  // In radians from 0 to 2π; 0 when |w| is within the granularity of 1.
  T getAngle() const
  {
    if (isNoTurn())
      return T(0);
    // Near no turn and near a full turn w = cos(θ/2) has lost the digits of the angle that the
    // vector part, of length sin(θ/2), still holds: a unit quaternion reads the angle from
    // both. Any other quaternion reads it from w alone.
    const double s = std::sqrt(double(x) * double(x) + double(y) * double(y) + double(z) * double(z));
    const double c = double(w);
    if (std::fabs(s * s + c * c - 1.0) <= 8.0 * std::numeric_limits<double>::epsilon())
      return T(2.0 * std::atan2(s, c));
    return T(2.0 * std::acos(c));
  }

  // The unit axis; (0, 0, 1) when |w| is within the granularity of 1.
  OvVec3<T> getAxis() const
  {
    if (isNoTurn())
      return OvVec3<T>(T(0), T(0), T(1));
    const double r = 1.0 / std::sin(std::acos(double(w)));
    OvVec3<T> axis(T(double(x) * r), T(double(y) * r), T(double(z) * r));
    axis.normalize();
    return axis;
  }

  // The 3x3 rotation matrix, each element clamped to [-1, 1]; the quaternion is taken as
  // unit length. The rotation flag is set, the identity flag when this is the identity.
  void getMatrix(OvMat3<T>& m) const
  {
    m.at(0, 0) = clamp(T(1) - T(2) * (y * y + z * z));
    m.at(0, 1) = clamp(T(2) * (x * y - w * z));
    m.at(0, 2) = clamp(T(2) * (x * z + w * y));
    m.at(1, 0) = clamp(T(2) * (x * y + w * z));
    m.at(1, 1) = clamp(T(1) - T(2) * (x * x + z * z));
    m.at(1, 2) = clamp(T(2) * (y * z - w * x));
    m.at(2, 0) = clamp(T(2) * (x * z - w * y));
    m.at(2, 1) = clamp(T(2) * (y * z + w * x));
    m.at(2, 2) = clamp(T(1) - T(2) * (x * x + y * y));
    m.mIsRotation = true;
    m.mIsIdentity = isNull();
  }

  // The 4x4 identity with this rotation in its 3x3 block (normalising, OvMat4::setRotation).
  OvMat4<T> getMatrix() const
  {
    OvMat4<T> m;
    m.setRotation(*this);
    return m;
  }

  // The quaternion of a rotation matrix.
  void setRotation(const OvMat3<T>& m)
  {
    const T trace = (m(1, 1) + m(0, 0)) + m(2, 2);
    if (double(trace) > msGranularity) {
      const double qw = std::sqrt(double(trace) + 1.0) / 2.0;
      const double s = 0.25 / qw;
      x = T((double(m(2, 1)) - double(m(1, 2))) * s);
      y = T((double(m(0, 2)) - double(m(2, 0))) * s);
      z = T((double(m(1, 0)) - double(m(0, 1))) * s);
      w = T(qw);
      return;
    }
    // Near a half turn: start from the largest diagonal element, ties to the lower index.
    unsigned i = 0;
    if (m(1, 1) > m(0, 0))
      i = 1;
    if (m(2, 2) > m(i, i))
      i = 2;
    const unsigned j = (i + 1) % 3;
    const unsigned k = (i + 2) % 3;
    const double r = std::sqrt(double(m(i, i)) - (double(m(k, k)) + double(m(j, j))) + 1.0);
    const double half = r / 2.0;
    const double s = 0.25 / half;
    (*this)[i] = T(half);
    w = T((double(m(k, j)) - double(m(j, k))) * s);
    (*this)[j] = T((double(m(i, j)) + double(m(j, i))) * s);
    (*this)[k] = T((double(m(i, k)) + double(m(k, i))) * s);
  }

  // (α, β, γ) with this rotation = Ry(α)·Rx(β)·Rz(γ), as the 3x3 matrix gives them.
  OvVec3<T> getEulerAngles() const
  {
    OvMat3<T> m;
    getMatrix(m);
    return m.getEulerAngles();
  }

  // The rotation Ry(angles.x)·Rx(angles.y)·Rz(angles.z).
  void setEulerAngles(const OvVec3<T>& angles)
  {
    const double s1 = std::sin(double(angles.x) * 0.5);
    const double c1 = std::cos(double(angles.x) * 0.5);
    const double s2 = std::sin(double(angles.y) * 0.5);
    const double c2 = std::cos(double(angles.y) * 0.5);
    const double s3 = std::sin(double(angles.z) * 0.5);
    const double c3 = std::cos(double(angles.z) * 0.5);
    x = T(s2 * c1 * c3 + c2 * s1 * s3);
    y = T(c2 * s1 * c3 - s2 * c1 * s3);
    z = T(c2 * c1 * s3 - s2 * s1 * c3);
    w = T(c2 * c1 * c3 + s2 * s1 * s3);
  }

  // The viewing direction: the rotated -Z axis.
  OvVec3<T> getFrontDirection() const
  {
    return OvVec3<T>(-(T(2) * (x * z + w * y)), -(T(2) * (y * z - w * x)), -(T(1) - T(2) * (x * x + y * y)));
  }

  // The shortest rotation taking -Z to the unit direction d.
  void setFrontDirection(const OvVec3<T>& d)
  {
    if (std::fabs(d.z) == T(1)) {
      // Straight ahead, or straight back: then the axis is undefined and a half turn about
      // Y is taken.
      *this = d.z == T(-1) ? OvQuat() : OvQuat(T(0), T(1), T(0), T(0));
      return;
    }
    const OvVec3<T> minusZ(T(0), T(0), T(-1));
    OvVec3<T> axis = minusZ.cross(d);
    // A direction of unit length within rounding may have a cosine just beyond ±1.
    const double cosine = std::max(-1.0, std::min(1.0, double(d.dot(minusZ))));
    const T angle = T(std::acos(cosine));
    axis.normalize();
    if (axis.isNull())
      // Along the Z axis within rounding: straight back is the half turn of the exact case.
      *this = d.z > T(0) ? OvQuat(T(0), T(1), T(0), T(0)) : OvQuat();
    else if (angle == T(0))
      setNull();
    else
      setAxisAngle(axis, angle);
  }

  // The frame of a viewer looking along the unit vector front, turned by twist radians
  // about it; "up" follows +Y as far as front allows.
  void setFrontDirectionAndTwist(const OvVec3<T>& front, T twist)
  {
    // Along the Y axis front × Y vanishes, and right follows the sign of front.y instead;
    // that holds for a front of unit length within rounding as for an exact one.
    OvVec3<T> right;
    if (front.x == T(0) && front.z == T(0))
      right = OvVec3<T>(front.y > T(0) ? T(1) : (front.y < T(0) ? T(-1) : T(0)), T(0), T(0));
    else
      right = front.cross(OvVec3<T>(T(0), T(1), T(0)));
    if (twist != T(0)) {
      setAxisAngle(front, twist);
      right = rotate(right);
    }
    right.normalize();
    const OvVec3<T> up = right.cross(front);
    *this = OvQuat(right, up, -front);
  }

  // Spherical interpolation from this (t = 0) to b (t = 1) along the shorter arc; nearly
  // equal rotations blend linearly. The result is normalised.
  //
  // The cosine and the weights are double sums. In single precision the products of the
  // cosine are float products, the blended components are rounded to float, and the result
  // is normalised by the double reciprocal of its float length, so that the key-frame
  // animations of rotations give the same bits wherever they are played.
  OvQuat slerp(const OvQuat& b, T t) const
  {
    double d = 0.0;
    if constexpr (std::is_same<T, float>::value)
      d = double(x * b.x) + double(y * b.y) + double(z * b.z) + double(w * b.w);
    else
      d = double(x) * double(b.x) + double(y) * double(b.y) + double(z) * double(b.z) + double(w) * double(b.w);
    OvQuat other(b);
    if (d < 0.0) {
      other = OvQuat(-b.x, -b.y, -b.z, -b.w);
      d = -d;
    }
    double k0;
    double k1;
    const double dt = double(t);
    if (1.0 - d > msGranularity) {
      const double theta = std::acos(d);
      const double sinTheta = std::sin(theta);
      k0 = std::sin((1.0 - dt) * theta) / sinTheta;
      k1 = std::sin(dt * theta) / sinTheta;
    } else {
      k0 = 1.0 - dt;
      k1 = dt;
    }
    OvQuat result(T(double(x) * k0 + double(other.x) * k1), T(double(y) * k0 + double(other.y) * k1),
                  T(double(z) * k0 + double(other.z) * k1), T(double(w) * k0 + double(other.w) * k1));
    if constexpr (std::is_same<T, float>::value) {
      // A squared length that overflows or underflows, or none at all, takes the scaling
      // path of normalize().
      const float squares = result.getSqrLength();
      if (std::isnormal(squares)) {
        const double inverse = 1.0 / double(float(std::sqrt(double(squares))));
        result = OvQuat(float(double(result.x) * inverse), float(double(result.y) * inverse),
                        float(double(result.z) * inverse), float(double(result.w) * inverse));
        return result;
      }
    }
    result.normalize();
    return result;
  }

  T x;
  T y;
  T z;
  T w;

private:
  bool isNoTurn() const { return std::fabs(double(w)) - 1.0 > -msGranularity; }
  static T clamp(T value) { return value < T(-1) ? T(-1) : (value > T(1) ? T(1) : value); }

  static double msGranularity;
};

template <class T> double OvQuat<T>::msGranularity = 1e-7;

typedef OvQuat<float> OvQuatf;
typedef OvQuat<double> OvQuatd;

// The four components x, y, z, w separated by one blank, in the stream's number format;
// read back from the same form with any white space between them. A read that fails on any
// component fails the stream and leaves the quaternion as it was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvQuat<T>& q);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvQuat<T>& q);

OV_FOUNDATION_EXTERN_TEMPLATE OvQuat<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvQuat<double>;

} // namespace OvFoundation
