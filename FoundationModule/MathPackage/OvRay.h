#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

template <class T> class OvRay;

// The origin, then the direction, six numbers separated by one blank in the stream's number
// format. Reading takes six numbers as they are (the direction is not normalised); when
// they cannot all be read the stream fails and the ray is left as it was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvRay<T>& ray);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvRay<T>& ray);

// A half-line: the points origin + t·direction for t >= 0. The direction is kept of unit
// length by the constructor and setDirection (a zero direction stays zero), so the
// parameter t of a hit is also its distance from the origin. Every test answers -1 for a
// miss. Exported instances: float and double; the integer volumes use int and int64_t
// internally (truncating integer arithmetic, exact zero tests).
template <class T> class OvRay
{
public:
  OvRay() {}
  OvRay(const OvVec3<T>& origin, const OvVec3<T>& direction)
    : mOrigin(origin)
    , mDirection(direction)
  {
    mDirection.normalize();
  }

  const OvVec3<T>& getOrigin() const { return mOrigin; }
  const OvVec3<T>& getDirection() const { return mDirection; }
  void setOrigin(const OvVec3<T>& origin) { mOrigin = origin; }
  void setDirection(const OvVec3<T>& direction)
  {
    mDirection = direction;
    mDirection.normalize();
  }

  bool operator==(const OvRay& other) const { return mOrigin == other.mOrigin && mDirection == other.mDirection; }
  bool operator!=(const OvRay& other) const { return !(*this == other); }

  // The sphere of the given radius about the frame origin. A ray starting inside answers
  // its exit point. `normal` receives the unit outward normal at the hit.
  T intersectWithSphere(T radius, OvVec3<T>& normal) const
  {
    using namespace MathDetail;
    // The int ray forms its coefficients 64 bits wide: the squared distance of an origin
    // some 46341 units away, or of a radius as long, does not fit in an int.
    typedef typename std::conditional<std::is_same<T, int>::value, int64_t, T>::type C;
    const OvVec3<C> origin(C(mOrigin.x), C(mOrigin.y), C(mOrigin.z));
    const OvVec3<C> direction(C(mDirection.x), C(mDirection.y), C(mDirection.z));
    const C a = direction.getSqrLength();
    const C b = mul(C(2), origin.dot(direction));
    const C c = sub(origin.getSqrLength(), mul(C(radius), C(radius)));
    const C coefficients[3] = {c, b, a};
    C roots[2] = {C(std::numeric_limits<T>::max()), C(std::numeric_limits<T>::max())};
    const int count = solveQuadratic(coefficients, roots);
    if (count == 0)
      return T(-1);
    T t0 = toRayParameter(roots[0]);
    T t1 = toRayParameter(roots[1]);
    if (t0 > t1) {
      t0 = roots[1];
      t1 = roots[0];
    }
    T t;
    if (count == 1) {
      if (t0 < T(0))
        return T(-1);
      t = t0;
    } else if (t0 >= T(0)) {
      t = t0;
    } else if (t1 >= T(0)) {
      t = t1;
    } else {
      return T(-1);
    }
    normal = mOrigin + mDirection * t;
    normal.normalize();
    return t;
  }

  // The infinite cylinder of the given radius about the frame's y axis; the nearest hit
  // strictly in front of the origin.
  T intersectWithInfiniteCylinder(T radius, OvVec3<T>& normal) const
  {
    const double k = 1.0 / (double(radius) * double(radius));
    const T ox = mOrigin.x;
    const T oz = mOrigin.z;
    const T dx = mDirection.x;
    const T dz = mDirection.z;
    const T coefficients[3] = {T(double(ox * ox + oz * oz) * k - 1.0), T(2.0 * double(ox * dx + oz * dz) * k),
                               T(double(dx * dx + dz * dz) * k)};
    T roots[2] = {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
    const int count = solveQuadratic(coefficients, roots);
    bool isHit = false;
    T t = T(0);
    for (int i = 0; i < count; ++i) {
      if (roots[i] > T(0) && (!isHit || roots[i] < t)) {
        t = roots[i];
        isHit = true;
      }
    }
    if (!isHit)
      return T(-1);
    normal = OvVec3<T>((ox + t * dx) / radius, T(0), (oz + t * dz) / radius);
    return t;
  }

  // The slab test against the box from `minimum` to `maximum`, faces included: the entry
  // parameter (0 from inside), with the exit parameter written to `exit` on a hit only.
  // `point` and `flag` take no part.
  T intersectWithBox(const OvVec3<T>& minimum, const OvVec3<T>& maximum, OvVec3<T>& /*point*/, T& exit,
                     bool /*flag*/) const
  {
    using namespace MathDetail;
    T entry = T(0);
    T leave = std::numeric_limits<T>::max();
    for (unsigned axis = 0; axis < 3; ++axis) {
      const T o = mOrigin[axis];
      const T d = mDirection[axis];
      if (isParallel(d)) {
        if (!(o >= minimum[axis] && o <= maximum[axis]))
          return T(-1);
        continue;
      }
      T t1 = div(sub(minimum[axis], o), d);
      T t2 = div(sub(maximum[axis], o), d);
      // A NaN corner (or origin) gives no slab to enter: a miss, not an entry at 0.
      if (t1 != t1 || t2 != t2)
        return T(-1);
      if (t1 > t2) {
        const T swap = t1;
        t1 = t2;
        t2 = swap;
      }
      if (t1 > entry)
        entry = t1;
      if (leave > t2)
        leave = t2;
      if (entry > leave || leave < T(0))
        return T(-1);
    }
    exit = leave;
    return entry;
  }

  // Möller-Trumbore. `u` and `v` receive the barycentric weights of b and c (on a miss they
  // may hold intermediate values). One-sided, only triangles whose corners run
  // counter-clockwise seen from the origin are hit. The answer is not tested for sign: a
  // triangle behind the origin gives a negative parameter.
  //
  // The weights are allowed a rounding's worth beyond the triangle's sides: computed for each
  // of two triangles that share an edge, a ray through that edge could otherwise fall just
  // outside both and pass through a surface drawn without a gap.
  T intersectWithTriangle(const OvVec3<T>& a, const OvVec3<T>& b, const OvVec3<T>& c, bool isTwoSided, T& u, T& v) const
  {
    const T slack = T(std::sqrt(std::numeric_limits<T>::epsilon()) * 0.01);
    const OvVec3<T> e1 = b - a;
    const OvVec3<T> e2 = c - a;
    const OvVec3<T> p = mDirection.cross(e2);
    const T det = e1.dot(p);
    if (det == T(0))
      return T(-1);
    const OvVec3<T> s = mOrigin - a;
    const OvVec3<T> q = s.cross(e1);
    if (isTwoSided) {
      const T f = T(1) / det;
      u = s.dot(p) * f;
      if (u < -slack || u > T(1) + slack)
        return T(-1);
      v = mDirection.dot(q) * f;
      if (v < -slack || u + v > T(1) + slack)
        return T(-1);
      return e2.dot(q) * f;
    }
    // Back faces (a negative determinant) fail the first test whatever the weights.
    const T low = -slack * det;
    const T high = det + slack * det;
    u = s.dot(p);
    if (u < low || u > high)
      return T(-1);
    v = mDirection.dot(q);
    if (v < low || u + v > high)
      return T(-1);
    const T f = T(1) / det;
    u *= f;
    v *= f;
    return e2.dot(q) * f;
  }

  // -1 for a null volume, 0 for an infinite one (the origin lies inside it); spheres and
  // boxes by their own tests, the normal written by the sphere test only; frusta by the
  // distance to the face where the ray enters (from inside: leaves), that face's normal
  // written, or -1 when the ray misses the frustum; the other kinds give -1.
  T intersectWithVolume(const OvVolume<T>& volume, OvVec3<T>& normal) const;

  // The number (0, 1 or 2) of points where the whole line meets the closed cylinder whose
  // axis runs from p0 to p1; negative parameters count too. Every test is written as what a
  // meeting line satisfies, so a NaN in the line or the cylinder meets nothing.
  int intersectWithCylinder(const OvVec3<T>& p0, const OvVec3<T>& p1, T radius) const
  {
    const OvVec3<T> axis = p1 - p0;
    const T height = axis.getLength();
    const OvVec3<T> w = axis.normalized();
    const OvVec3<T> center = (p0 + p1) * T(0.5);
    const T half = height * T(0.5);
    const T rr = radius * radius;
    OvVec3<T> u;
    OvVec3<T> v;
    OvVec3<T> basisW;
    w.orthonormalBasis(u, v, basisW, true);

    const OvVec3<T> d = mOrigin - center;
    const OvVec3<T> p(u.dot(d), v.dot(d), w.dot(d));
    const T dz = w.dot(mDirection);
    const T absDz = dz < T(0) ? -dz : dz;
    if (isAlmostEqual(absDz, T(1)))
      return rr - p.x * p.x - p.y * p.y >= T(0) ? 2 : 0;

    const OvVec3<T> dir(u.dot(mDirection), v.dot(mDirection), dz);
    const T a0 = p.x * p.x + p.y * p.y - rr;
    const T a1 = p.x * dir.x + p.y * dir.y;
    const T a2 = dir.x * dir.x + dir.y * dir.y;
    const T disc = a1 * a1 - a0 * a2;

    if (isAlmostEqual(absDz, T(0))) {
      if (!((p.z < T(0) ? -p.z : p.z) <= half))
        return 0;
      if (!(disc >= T(0)))
        return 0;
      return isAlmostEqual(disc, T(0)) ? 1 : 2;
    }

    // The end discs first, then the wall between them.
    const T t0 = (-half - p.z) / dz;
    const T t1 = (half - p.z) / dz;
    int count = 0;
    for (const T t : {t0, t1}) {
      const T x = p.x + t * dir.x;
      const T y = p.y + t * dir.y;
      if (x * x + y * y <= rr)
        ++count;
    }
    if (count == 2)
      return 2;
    if (!(disc >= T(0)))
      return 0;
    // A line running against the axis meets the far disc first: the wall lies between the
    // two disc parameters whatever their order.
    const T low = t0 < t1 ? t0 : t1;
    const T high = t0 < t1 ? t1 : t0;
    auto isOnWall = [&](T s) { return s >= low && s <= high; };
    if (isAlmostEqual(disc, T(0))) {
      if (isOnWall(-a1 / a2))
        ++count;
      return count;
    }
    const T q = MathDetail::sqrt(disc);
    if (isOnWall((-a1 - q) / a2))
      ++count;
    if (count == 2)
      return 2;
    if (isOnWall((-a1 + q) / a2))
      ++count;
    return count;
  }

  // The point of this ray's line where it meets the other's line, by the first of three
  // coordinate projections that is not degenerate. Lines that do not meet give the point
  // of that projection.
  OvVec3<T> intersectWith(const OvRay& other) const
  {
    const OvVec3<T>& d = mDirection;
    const OvVec3<T>& e = other.mDirection;
    const OvVec3<T> w = mOrigin - other.mOrigin;
    const double tolerance = 2.220446049250313e-16;
    auto isOutside = [tolerance](T value) { return double(value) < -tolerance || double(value) > tolerance; };
    T k = d.x * e.y - d.y * e.x;
    T t;
    if (isOutside(k)) {
      t = (e.x * w.y - e.y * w.x) / k;
    } else {
      k = d.z * e.y - e.z * d.y;
      if (isOutside(k)) {
        t = (e.z * w.y - e.y * w.z) / k;
      } else {
        k = d.z * e.x - e.z * d.x;
        t = (e.z * w.x - e.x * w.z) / k;
      }
    }
    return mOrigin + d * t;
  }

  // The midpoint of the points of both lines found by a solve in two coordinates (x with y,
  // or x with z when this direction has no y).
  OvVec3<T> fastIntersectWith(const OvRay& other) const
  {
    typedef typename std::conditional<std::is_same<T, float>::value, double, T>::type C;
    const C ox = mOrigin.x, oy = mOrigin.y, oz = mOrigin.z;
    const C dx = mDirection.x, dy = mDirection.y, dz = mDirection.z;
    const C px = other.mOrigin.x, py = other.mOrigin.y, pz = other.mOrigin.z;
    const C ex = other.mDirection.x, ey = other.mDirection.y, ez = other.mDirection.z;
    C s;
    C t;
    if (mDirection.y == T(0)) {
      const C g = -dx / dz;
      s = (ox + g * oz - px - g * pz) / (ex + g * ez);
      t = (ez * s + pz - oz) / dz;
    } else {
      const C g = -dx / dy;
      s = (ox + g * oy - px - g * py) / (ex + g * ey);
      t = (ey * s + py - oy) / dy;
    }
    const OvVec3<T> first(T(ox + t * dx), T(oy + t * dy), T(oz + t * dz));
    const OvVec3<T> second(T(px + s * ex), T(py + s * ey), T(pz + s * ez));
    return (first + second) * T(0.5);
  }

  // The squared distance between the two rays (parameters limited to >= 0); the parameters
  // of the closest pair are written where the pointers are not null.
  T getClosestDistance(OvRay& other, T* thisParameter, T* otherParameter) const
  {
    typedef typename std::conditional<std::is_same<T, float>::value, double, T>::type C;
    const OvVec3<C> d(mDirection.x, mDirection.y, mDirection.z);
    const OvVec3<C> e(other.mDirection.x, other.mDirection.y, other.mDirection.z);
    const OvVec3<C> diff(C(mOrigin.x) - C(other.mOrigin.x), C(mOrigin.y) - C(other.mOrigin.y),
                         C(mOrigin.z) - C(other.mOrigin.z));
    const C a00 = d.dot(d);
    const C a01 = -d.dot(e);
    const C a11 = e.dot(e);
    const C b0 = diff.dot(d);
    const C c = diff.dot(diff);
    const C determinant = a00 * a11 - a01 * a01;
    const C det = determinant < C(0) ? -determinant : determinant;
    C s;
    C t;
    C result;
    if (det >= C(1e-6)) {
      const C b1 = -diff.dot(e);
      s = a01 * b1 - a11 * b0;
      t = a01 * b0 - a00 * b1;
      if (s >= C(0) && t >= C(0)) {
        const C f = C(1) / det;
        s *= f;
        t *= f;
        result = s * (a00 * s + a01 * t + C(2) * b0) + t * (a01 * s + a11 * t + C(2) * b1) + c;
      } else if (s >= C(0)) {
        t = C(0);
        if (b0 >= C(0)) {
          s = C(0);
          result = c;
        } else {
          s = -b0 / a00;
          result = b0 * s + c;
        }
      } else if (t >= C(0)) {
        s = C(0);
        if (b1 >= C(0)) {
          t = C(0);
          result = c;
        } else {
          t = -b1 / a11;
          result = b1 * t + c;
        }
      } else if (b0 < C(0)) {
        s = -b0 / a00;
        t = C(0);
        result = b0 * s + c;
      } else {
        s = C(0);
        if (b1 >= C(0)) {
          t = C(0);
          result = c;
        } else {
          t = -b1 / a11;
          result = b1 * t + c;
        }
      }
    } else if (a01 > C(0)) {
      // Parallel, opposite directions.
      t = C(0);
      if (b0 >= C(0)) {
        s = C(0);
        result = c;
      } else {
        s = -b0 / a00;
        result = b0 * s + c;
      }
    } else if (b0 >= C(0)) {
      // Parallel, same direction, this origin ahead of the other.
      s = C(0);
      const C b1 = -diff.dot(e);
      t = -b1 / a11;
      result = b1 * t + c;
    } else {
      s = -b0 / a00;
      t = C(0);
      result = b0 * s + c;
    }
    if (thisParameter)
      *thisParameter = T(s);
    if (otherParameter)
      *otherParameter = T(t);
    return T(result < C(0) ? -result : result);
  }

  // The closest points of the two infinite lines; parallel lines give non-finite points.
  void getClosestPoints(OvRay& other, OvVec3<T>& thisPoint, OvVec3<T>& otherPoint) const
  {
    const OvVec3<T> w = other.mOrigin - mOrigin;
    const T a = mDirection.dot(mDirection);
    const T b = mDirection.dot(other.mDirection);
    const T c = other.mDirection.dot(other.mDirection);
    const T d = mDirection.dot(w);
    const T e = other.mDirection.dot(w);
    const T den = a * c - b * b;
    const T s = (d * c - e * b) / den;
    const T t = (d * b - e * a) / den;
    const OvVec3<T> first = mOrigin + mDirection * s;
    otherPoint = other.mOrigin + other.mDirection * t;
    thisPoint = first;
  }

  // The source carried by the matrix: the origin as a point, the direction by the 3x3 block
  // and made unit length again. The source may be this ray.
  void localToWorld(const OvRay& source, const OvMat4<T>& matrix)
  {
    OvVec3<T> origin;
    OvVec3<T> direction;
    matrix.transformPoint(source.mOrigin, origin);
    matrix.transformVector(source.mDirection, direction);
    mOrigin = origin;
    mDirection = direction;
    if (!mDirection.isNull())
      mDirection.normalize();
  }

  void worldToLocal(const OvRay& source, const OvMat4<T>& matrix)
  {
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    localToWorld(source, inverse);
  }

  // From the frame `from` into the frame `to`.
  void frameToFrame(const OvRay& source, const OvMat4<T>& from, const OvMat4<T>& to)
  {
    OvRay world;
    world.localToWorld(source, from);
    worldToLocal(world, to);
  }

protected:
  // numerator / denominator limited to [0, 1]; 0 for a zero denominator.
  static T clampParameter(T numerator, T denominator)
  {
    if (denominator == T(0))
      return T(0);
    T q;
    if constexpr (std::is_same<T, float>::value)
      q = float(double(numerator) / double(denominator));
    else
      q = MathDetail::div(numerator, denominator);
    if (q < T(0))
      return T(0);
    if (q > T(1))
      return T(1);
    return q;
  }

private:
  friend std::istream& operator>><T>(std::istream& stream, OvRay<T>& ray);

  // A root of the sphere test back in T: the int ray's 64-bit roots held to the range of int.
  template <class C> static T toRayParameter(C root)
  {
    if constexpr (std::is_same<C, T>::value)
      return root;
    else
      return T(std::min<C>(std::max<C>(root, C(std::numeric_limits<T>::min())), C(std::numeric_limits<T>::max())));
  }

  // A direction component that leaves the slab parameters undefined: within 4 units in the
  // last place of zero (the tolerance of isAlmostEqual), that is a magnitude of at most the
  // fourth subnormal. Read from the bits here: the slab test asks it on every axis.
  static bool isParallel(T d)
  {
    if constexpr (std::is_same<T, double>::value) {
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return (bits & 0x7FFFFFFFFFFFFFFFu) <= 4u;
    } else if constexpr (std::is_same<T, float>::value) {
      uint32_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return (bits & 0x7FFFFFFFu) <= 4u;
    } else {
      return d == T(0);
    }
  }

  static bool isAlmostEqual(T a, T b)
  {
    if constexpr (std::is_same<T, float>::value)
      return isFloatAlmostEqual(a, b, 4);
    else if constexpr (std::is_same<T, double>::value)
      return isDoubleAlmostEqual(a, b, 4);
    else
      return a == b;
  }

  OvVec3<T> mOrigin;
  OvVec3<T> mDirection;
};

typedef OvRay<float> OvRayf;
typedef OvRay<double> OvRayd;

OV_FOUNDATION_EXTERN_TEMPLATE OvRay<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvRay<double>;

} // namespace OvFoundation
