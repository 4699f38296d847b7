#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// An oriented, unbounded plane: the points p with normal · p = offset. The signed distance
// normal · p - offset is positive on the side the normal points to. In term form
// a·x + b·y + c·z = d the offset is d, not negated: (0, 0, 1, 5) is the plane z = 5.
// Everything that takes four terms, a normal or three points leaves a unit normal (as far
// as T allows); setNormal stores its vector as given. The integer instance runs the same
// steps in truncating integer arithmetic with exact tests. Instances: int, float, double.
// A value, not a volume: the virtual destructor is its only virtual operation.
template <class T> class OvPlane
{
public:
  // The plane of four zero terms: all NaN for float and double, all 0 for int. A plane
  // still to be determined starts as a copy of it.
  static const OvPlane null;

  OvPlane()
    : mOffset(T(0))
  {
  }
  OvPlane(const OvPlane& other)
    : mNormal(other.mNormal)
    , mOffset(other.mOffset)
  {
  }
  OvPlane(T a, T b, T c, T d)
    : mOffset(T(0))
  {
    setValue(a, b, c, d);
  }
  explicit OvPlane(const T* terms)
    : mOffset(T(0))
  {
    setValue(terms);
  }
  OvPlane(const OvVec3<T>& normal, const OvVec3<T>& point)
    : mOffset(T(0))
  {
    setValue(normal, point);
  }
  OvPlane(const OvVec3<T>& p1, const OvVec3<T>& p2, const OvVec3<T>& p3)
    : mOffset(T(0))
  {
    setPoints(p1, p2, p3);
  }
  virtual ~OvPlane() {}

  OvPlane& operator=(const OvPlane& other)
  {
    mNormal = other.mNormal;
    mOffset = other.mOffset;
    return *this;
  }

  const OvVec3<T>& getNormal() const { return mNormal; }
  T getOffset() const { return mOffset; }
  // Normal x, y, z, then the offset.
  void getTerms(T* terms) const
  {
    terms[0] = mNormal.x;
    terms[1] = mNormal.y;
    terms[2] = mNormal.z;
    terms[3] = mOffset;
  }
  // 0, 1, 2: the normal's components; every index from 3 on: the offset.
  T& operator[](unsigned int index) { return index < 3 ? mNormal[index] : mOffset; }
  const T& operator[](unsigned int index) const { return index < 3 ? mNormal[index] : mOffset; }

  // The normal (a, b, c) and the offset d both scaled by the reciprocal of the normal's
  // length, formed in double; a normal too small or too large to square is scaled into
  // range first. No test for a zero normal: float and double then give NaN
  // components and an infinite (or NaN) offset. The integer instance scales by the
  // truncated reciprocal, which keeps the normal only when its length is 1; a zero normal
  // gives offset 0 there instead of an undefined conversion of an infinite quotient.
  void setValue(T a, T b, T c, T d)
  {
    mNormal = OvVec3<T>(a, b, c);
    if constexpr (std::is_floating_point<T>::value) {
      // Terms whose squares underflow or overflow describe a plane all the same: all four
      // are first scaled by one power of two (exactly) into range.
      const int exponent = MathDetail::normalisingExponent(&mNormal.x, 3, mNormal.getSqrLength());
      if (exponent != 0) {
        mNormal = OvVec3<T>(std::ldexp(a, exponent), std::ldexp(b, exponent), std::ldexp(c, exponent));
        d = std::ldexp(d, exponent);
      }
    }
    const T length = mNormal.getLength();
    if constexpr (std::is_same<T, float>::value) {
      const double r = 1.0 / double(length);
      mOffset = float(double(d) * r);
      mNormal *= float(r);
    } else if constexpr (std::is_same<T, double>::value) {
      const double r = 1.0 / length;
      mOffset = d * r;
      mNormal *= r;
    } else {
      if (length == T(0)) {
        mNormal = OvVec3<T>();
        mOffset = T(0);
        return;
      }
      const double r = 1.0 / double(length);
      mOffset = MathDetail::fromDouble<T>(double(d) * r);
      mNormal *= MathDetail::fromDouble<T>(r);
    }
  }
  void setValue(const T* terms) { setValue(terms[0], terms[1], terms[2], terms[3]); }

  // The normal normalised (a zero normal stays zero), passing through the point.
  void setValue(const OvVec3<T>& normal, const OvVec3<T>& point)
  {
    mNormal = normal;
    mNormal.normalize();
    mOffset = mNormal.dot(point);
  }

  // The plane through three points, its normal toward the side from which they run
  // counter-clockwise. Collinear points give a zero normal and offset 0.
  void setPoints(const OvVec3<T>& p1, const OvVec3<T>& p2, const OvVec3<T>& p3)
  {
    OvVec3<T> normal = (p2 - p1).cross(p3 - p2);
    normal.normalize();
    mNormal = normal;
    mOffset = mNormal.dot(p1);
  }

  // Stored as given, not normalised; the offset stays.
  void setNormal(const OvVec3<T>& normal) { mNormal = normal; }
  void setOffset(T offset) { mOffset = offset; }
  // The offset that makes the plane pass through p; the normal stays as it is.
  void setPassingPoint(const OvVec3<T>& point) { mOffset = mNormal.dot(point); }
  // For a unit normal: offset + normal · v.
  void translate(const OvVec3<T>& v) { mOffset = mNormal.dot(getOriginProjection() + v); }

  // Signed: positive on the side the normal points to.
  T getDistanceTo(const OvVec3<T>& point) const { return MathDetail::sub(mNormal.dot(point), mOffset); }

  // Within the machine epsilon of T (2^-23, 2^-52) of the plane, both bounds included;
  // exactly on it for int.
  bool hasPoint(const OvVec3<T>& point) const { return isWithinTolerance(getDistanceTo(point)); }

  // normal · offset: for a unit normal the point of the plane nearest to the origin.
  OvVec3<T> getOriginProjection() const { return mNormal * mOffset; }

  // Three points of the plane: the origin projection, a second point found by fixing two
  // coordinates and solving for the third, and a third point a quarter turn about the
  // normal from the second. Every zero test is exact (a NaN is not zero).
  void getPoints(OvVec3<T>* points) const
  {
    using namespace MathDetail;
    const OvVec3<T>& n = mNormal;
    const T d = mOffset;
    const OvVec3<T> p0 = getOriginProjection();
    OvVec3<T> p1;
    if (p0.x != T(0)) {
      p1.x = p0.x;
      if (n.z != T(0)) {
        p1.y = stepAway(p0.y);
        p1.z = div(sub(sub(d, mul(n.x, p1.x)), mul(n.y, p1.y)), n.z);
      } else if (n.y != T(0)) {
        p1.z = stepAway(p0.z);
        p1.y = div(sub(sub(d, mul(n.x, p1.x)), mul(n.z, p1.z)), n.y);
      } else {
        p1.y = T(1);
        p1.z = T(1);
      }
    } else if (p0.y != T(0)) {
      p1.y = p0.y;
      if (n.z != T(0)) {
        p1.x = stepAway(p0.x);
        p1.z = div(sub(sub(d, mul(n.x, p1.x)), mul(n.y, p1.y)), n.z);
      } else if (n.x != T(0)) {
        p1.z = stepAway(p0.z);
        p1.x = div(sub(sub(d, mul(n.y, p1.y)), mul(n.z, p1.z)), n.x);
      } else {
        p1.x = T(1);
        p1.z = T(1);
      }
    } else {
      p1.z = p0.z;
      if (n.x != T(0)) {
        p1.y = stepAway(p0.y);
        p1.x = div(sub(sub(d, mul(n.y, p1.y)), mul(n.z, p1.z)), n.x);
      } else if (n.y != T(0)) {
        p1.x = stepAway(p0.x);
        p1.y = div(sub(sub(d, mul(n.x, p1.x)), mul(n.z, p1.z)), n.y);
      } else {
        p1.x = T(1);
        p1.y = T(1);
      }
    }
    points[0] = p0;
    points[1] = p1;
    points[2] = p0 + n.cross(p1 - p0);
  }

  // Where the line point + t·direction meets the plane. A line parallel to the plane gives
  // three quiet NaNs (zeros for int).
  OvVec3<T> projectPoint(const OvVec3<T>& point, const OvVec3<T>& direction) const
  {
    using namespace MathDetail;
    const T s = mNormal.dot(direction);
    if (s == T(0)) {
      OvVec3<T> invalid;
      invalid.invalidate();
      return invalid;
    }
    const T t = neg(div(getDistanceTo(point), s));
    return point + direction * t;
  }

  // The ray taken as a whole line: a meeting point behind the origin is returned too, with
  // `behind` set. Parallel within the tolerance of hasPoint, or a NaN in the plane or the
  // ray: false, outputs untouched.
  bool intersectsRay(const OvVec3<T>& origin, const OvVec3<T>& direction, OvVec3<T>& point, bool& behind) const
  {
    using namespace MathDetail;
    const T s = mNormal.dot(direction);
    if (isWithinTolerance(s))
      return false;
    const T t = div(neg(getDistanceTo(origin)), s);
    // A NaN plane or ray meets nothing.
    const OvVec3<T> meeting = origin + direction * t;
    if (hasNaN(meeting))
      return false;
    behind = t < T(0);
    point = meeting;
    return true;
  }

  // The common line: its unit direction this normal × the other's, and its point nearest
  // to the origin. Parallel planes, or a NaN in either: false, outputs untouched.
  bool intersectsPlane(const OvPlane& other, OvVec3<T>& point, OvVec3<T>& direction) const
  {
    using namespace MathDetail;
    const OvVec3<T>& n = mNormal;
    const OvVec3<T>& m = other.mNormal;
    const T d = mOffset;
    const T e = other.mOffset;
    const T a = n.dot(n);
    const T b = m.dot(m);
    const T c = n.dot(m);
    const T det = sub(mul(a, b), mul(c, c));
    if (det == T(0))
      return false;
    if constexpr (std::is_floating_point<T>::value) {
      if ((det < T(0) ? -det : det) < tolerance())
        return false;
    }
    OvVec3<T> line = n.cross(m);
    line.normalize();
    OvVec3<T> nearest;
    if constexpr (std::is_same<T, double>::value) {
      const double r = 1.0 / det;
      const double k = (d * b - e * c) * r;
      const double l = (e * a - d * c) * r;
      nearest = n * k + m * l;
    } else {
      // float and int: the coefficients in double, each product brought back to T (rounded
      // or truncated) before the sum.
      const double r = 1.0 / double(det);
      const double k = (double(d) * double(b) - double(e) * double(c)) * r;
      const double l = (double(e) * double(a) - double(d) * double(c)) * r;
      nearest = scaled(n, k) + scaled(m, l);
    }
    // A NaN plane has no line in common with any other.
    if (hasNaN(nearest) || hasNaN(line))
      return false;
    point = nearest;
    direction = line;
    return true;
  }

  // The point common to three planes; false, point untouched, when their normals are
  // linearly dependent (within the tolerance of hasPoint) or a plane holds a NaN. The
  // reciprocal of the determinant is taken in T, so the integer instance finds the origin
  // unless that determinant is 1 or -1.
  static bool compute3PlanesIntersection(const OvPlane& a, const OvPlane& b, const OvPlane& c, OvVec3<T>& point)
  {
    using namespace MathDetail;
    const OvVec3<T> bc = b.mNormal.cross(c.mNormal);
    const T det = a.mNormal.dot(bc);
    if (isWithinTolerance(det))
      return false;
    const OvVec3<T> ca = c.mNormal.cross(a.mNormal);
    const OvVec3<T> ab = a.mNormal.cross(b.mNormal);
    const T r = div(T(1), det);
    const OvVec3<T> common = (bc * a.mOffset + ca * b.mOffset + ab * c.mOffset) * r;
    // A NaN plane has no point in common with others.
    if (hasNaN(common))
      return false;
    point = common;
    return true;
  }

  // Exact, offset first; a NaN anywhere makes the planes unequal.
  bool operator==(const OvPlane& other) const
  {
    return mOffset == other.mOffset && mNormal.x == other.mNormal.x && mNormal.y == other.mNormal.y &&
           mNormal.z == other.mNormal.z;
  }
  bool operator!=(const OvPlane& other) const { return !(*this == other); }

  // Equal within the machine epsilon of T (absolute, bounds included; exact for int), in
  // either orientation: the opposite normal and offset describe the same set of points.
  bool isEqual(const OvPlane& other) const
  {
    using namespace MathDetail;
    if (isWithinTolerance(sub(mOffset, other.mOffset)) && isWithinTolerance(sub(mNormal.x, other.mNormal.x)) &&
        isWithinTolerance(sub(mNormal.y, other.mNormal.y)) && isWithinTolerance(sub(mNormal.z, other.mNormal.z)))
      return true;
    return isWithinTolerance(add(mOffset, other.mOffset)) && isWithinTolerance(add(mNormal.x, other.mNormal.x)) &&
           isWithinTolerance(add(mNormal.y, other.mNormal.y)) && isWithinTolerance(add(mNormal.z, other.mNormal.z));
  }

  // This plane becomes the source carried by the matrix: a point of the source moved as a
  // point, the normal by the inverse transpose, normalised. The source may be this plane.
  void localToWorld(const OvPlane& source, const OvMat4<T>& matrix) { carry(source, matrix, getNormalMatrix(matrix)); }
  // The source carried by the inverse of the matrix.
  void worldToLocal(const OvPlane& source, const OvMat4<T>& matrix)
  {
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    carry(source, inverse, getNormalMatrix(inverse));
  }
  // The source carried by `from`, then by the inverse of `to`.
  void frameToFrame(const OvPlane& source, const OvMat4<T>& from, const OvMat4<T>& to)
  {
    localToWorld(source, from);
    worldToLocal(*this, to);
  }

  // The same for count planes, in[i] into out[i]; out may be in. The normal matrix is
  // computed once per call.
  static void localToWorld(OvPlane* out, const OvPlane* in, int count, const OvMat4<T>& matrix)
  {
    if (count < 1)
      return;
    const OvMat4<T> normalMatrix = getNormalMatrix(matrix);
    for (int i = 0; i < count; ++i)
      out[i].carry(in[i], matrix, normalMatrix);
  }
  static void worldToLocal(OvPlane* out, const OvPlane* in, int count, const OvMat4<T>& matrix)
  {
    if (count < 1)
      return;
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    const OvMat4<T> normalMatrix = getNormalMatrix(inverse);
    for (int i = 0; i < count; ++i)
      out[i].carry(in[i], inverse, normalMatrix);
  }
  static void frameToFrame(OvPlane* out, const OvPlane* in, int count, const OvMat4<T>& from, const OvMat4<T>& to)
  {
    if (count < 1)
      return;
    const OvMat4<T> fromNormal = getNormalMatrix(from);
    OvMat4<T> inverse;
    to.getInverse(inverse);
    const OvMat4<T> toNormal = getNormalMatrix(inverse);
    for (int i = 0; i < count; ++i) {
      out[i].carry(in[i], from, fromNormal);
      out[i].carry(out[i], inverse, toNormal);
    }
  }

private:
  // The transpose of the inverse; a flagged identity is its own normal matrix.
  static OvMat4<T> getNormalMatrix(const OvMat4<T>& matrix)
  {
    if (matrix.isIdentity())
      return matrix;
    OvMat4<T> normalMatrix;
    matrix.getInverse(normalMatrix);
    normalMatrix.transpose();
    return normalMatrix;
  }

  void carry(const OvPlane& source, const OvMat4<T>& matrix, const OvMat4<T>& normalMatrix)
  {
    OvVec3<T> point;
    matrix.transformPoint(source.getOriginProjection(), point);
    OvVec3<T> normal;
    normalMatrix.transformVector(source.mNormal, normal);
    normal.normalize();
    mNormal = normal;
    mOffset = normal.dot(point);
  }

  // The machine epsilon of T; 0 for int.
  static constexpr T tolerance()
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::numeric_limits<T>::epsilon();
    else
      return T(0);
  }
  static bool isWithinTolerance(T value) { return value >= -tolerance() && value <= tolerance(); }
  // The coordinate 1 - c of the second point of getPoints, or c + 1 where 1 - c would come
  // within 1/2 of c (c near 1/2): the second point must stand apart from the first, or the
  // three points would not span the plane.
  static T stepAway(T c)
  {
    if (std::fabs(1.0 - 2.0 * double(c)) < 0.5)
      return MathDetail::add(c, T(1));
    return MathDetail::sub(T(1), c);
  }
  static bool hasNaN(const OvVec3<T>& v)
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
    else
      return false;
  }

  // v·k for a double k: float rounds each product, int truncates it toward zero.
  static OvVec3<T> scaled(const OvVec3<T>& v, double k)
  {
    return OvVec3<T>(MathDetail::fromDouble<T>(double(v.x) * k), MathDetail::fromDouble<T>(double(v.y) * k),
                     MathDetail::fromDouble<T>(double(v.z) * k));
  }

  OvVec3<T> mNormal;
  T mOffset;
};

typedef OvPlane<int> OvPlanei;
typedef OvPlane<float> OvPlanef;
typedef OvPlane<double> OvPlaned;

OV_FOUNDATION_EXTERN_TEMPLATE OvPlane<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvPlane<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvPlane<double>;

} // namespace OvFoundation
