#include "MathPackage/OvSphere.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OvFoundation {

using namespace MathDetail;

namespace {

// The machine epsilon of T; 0 for int, where coincident centres are never told apart.
template <class T> constexpr T getTolerance()
{
  if constexpr (std::is_floating_point<T>::value)
    return std::numeric_limits<T>::epsilon();
  else
    return T(0);
}

template <class T> T getSqrColumnLength(const OvMat4<T>& m, unsigned column)
{
  return add(add(mul(m(0, column), m(0, column)), mul(m(1, column), m(1, column))), mul(m(2, column), m(2, column)));
}

// The square root of the largest (or smallest) squared column length of the 3x3 block:
// float sums in float and takes the root through double, int truncates the root.
template <class T> T getColumnScale(const OvMat4<T>& m, bool isLargest)
{
  T extreme = getSqrColumnLength(m, 0);
  for (unsigned column = 1; column < 3; ++column) {
    const T length = getSqrColumnLength(m, column);
    if (isLargest ? length > extreme : length < extreme)
      extreme = length;
  }
  return MathDetail::sqrt(extreme);
}

// The largest factor by which the 3x3 block stretches a vector (its largest singular value),
// in double: the square root of the largest eigenvalue of BᵀB, found in closed form. Unlike
// the longest column it bounds the image of a sphere under any linear map, a rotation
// followed by a non-uniform scale or a shear included; for a scale followed by a rotation
// the two agree.
template <class T> double getStretch(const OvMat4<T>& m)
{
  // A block with an infinite or NaN element (the inverse of a singular matrix) stretches
  // without bound.
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j)
      if (!std::isfinite(double(m(i, j))))
        return std::numeric_limits<double>::infinity();
  double a[3][3];
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j)
      a[i][j] =
          double(m(0, i)) * double(m(0, j)) + double(m(1, i)) * double(m(1, j)) + double(m(2, i)) * double(m(2, j));
  const double offDiagonal = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  double largest;
  if (offDiagonal == 0.0) {
    largest = std::max(a[0][0], std::max(a[1][1], a[2][2]));
  } else {
    const double mean = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
    const double d0 = a[0][0] - mean;
    const double d1 = a[1][1] - mean;
    const double d2 = a[2][2] - mean;
    const double spread = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2.0 * offDiagonal) / 6.0);
    // The determinant of (BᵀB - mean·I) / spread, halved: the cosine of three times the angle.
    const double determinant = d0 * (d1 * d2 - a[1][2] * a[1][2]) - a[0][1] * (a[0][1] * d2 - a[1][2] * a[0][2]) +
                               a[0][2] * (a[0][1] * a[1][2] - d1 * a[0][2]);
    const double cosine = std::max(-1.0, std::min(1.0, determinant / (2.0 * spread * spread * spread)));
    largest = mean + 2.0 * spread * std::cos(std::acos(cosine) / 3.0);
  }
  return std::sqrt(std::max(0.0, largest));
}

// The radius times the stretch of the block: float and double through double, int by the
// truncated root of the largest squared column length, as the integer arithmetic allows.
template <class T> T stretchRadius(T radius, const OvMat4<T>& m)
{
  if constexpr (std::is_floating_point<T>::value)
    return T(double(radius) * getStretch(m));
  else
    return mul(radius, getColumnScale(m, true));
}

// The Hamilton product a·b, components x, y, z, w, in wrapping integer arithmetic.
OvQuat<int> multiplyWrapping(const OvQuat<int>& a, const OvQuat<int>& b)
{
  return OvQuat<int>(sub(add(add(mul(a.x, b.w), mul(a.w, b.x)), mul(a.y, b.z)), mul(a.z, b.y)),
                     sub(add(add(mul(a.y, b.w), mul(a.w, b.y)), mul(a.z, b.x)), mul(a.x, b.z)),
                     sub(add(add(mul(a.z, b.w), mul(a.w, b.z)), mul(a.x, b.y)), mul(a.y, b.x)),
                     sub(sub(sub(mul(a.w, b.w), mul(a.x, b.x)), mul(a.y, b.y)), mul(a.z, b.z)));
}

} // namespace

// Both constants are finite: built through the two-argument constructor while the library
// loads, read only afterwards.
template <class T> const OvSphere<T> OvSphere<T>::null(OvVec3<T>(), T(0));
template <class T> const OvSphere<T> OvSphere<T>::unity(OvVec3<T>(), T(1));

// Only a sphere source is accepted. Its state is copied as stored; a source that is not
// finite leaves the centre and radius as they were.
template <class T> void OvSphere<T>::localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix)
{
  if (source.getType() != eSphere)
    return;
  mState = source.getState();
  if (mState != eFinite)
    return;
  OvVec3<T> center;
  matrix.transformPoint(source.getCenter(), center);
  T radius = source.getRadius();
  if (!matrix.isRotation())
    radius = stretchRadius(radius, matrix);
  mCenter = center;
  mRadius = radius;
}

template <class T> void OvSphere<T>::worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix)
{
  if (source.getType() != eSphere)
    return;
  mState = source.getState();
  if (mState != eFinite)
    return;
  OvMat4<T> inverse;
  matrix.getInverse(inverse);
  OvVec3<T> center;
  inverse.transformPoint(source.getCenter(), center);
  T radius = source.getRadius();
  if (!matrix.isRotation()) {
    if constexpr (std::is_floating_point<T>::value) {
      // The stretch of the inverse: a singular matrix, whose inverse is not finite, gives
      // an infinite radius.
      radius = stretchRadius(radius, inverse);
    } else {
      // The integer divisor is 0 for any column shorter than 1: the radius then stays.
      const T divisor = getColumnScale(matrix, false);
      if (divisor != T(0))
        radius = div(radius, divisor);
    }
  }
  mCenter = center;
  mRadius = radius;
}

template <class T> void OvSphere<T>::frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to)
{
  if (source.getType() != eSphere)
    return;
  mState = source.getState();
  if (mState != eFinite)
    return;
  OvMat4<T> inverse;
  to.getInverse(inverse);
  OvVec3<T> world;
  from.transformPoint(source.getCenter(), world);
  OvVec3<T> center;
  inverse.transformPoint(world, center);
  T radius = source.getRadius();
  if (!(from.isRotation() && to.isRotation())) {
    OvMat4<T> product;
    product.multiply(inverse, from);
    radius = stretchRadius(radius, product);
  }
  mCenter = center;
  mRadius = radius;
}

template <class T> OvVolumeIntersectionState OvSphere<T>::intersectsCaseFinite(const OvVolume<T>& other) const
{
  switch (other.getType()) {
  case eSphere:
  case eBox:
  case eOBox: {
    const T otherRadius = other.getRadius();
    const T sqrDistance = (other.getCenter() - mCenter).getSqrLength();
    const T reach = add(otherRadius, mRadius);
    if (sqrDistance > mul(reach, reach))
      return eOutside;
    // Inside only when the other volume lies strictly within this sphere: the gap must be
    // this radius minus the other's, not its square taken either way round.
    const T gap = sub(mRadius, otherRadius);
    if (gap > T(0) && sqrDistance < mul(gap, gap))
      return eInside;
    return eIntersecting;
  }
  case eFrustum: {
    const OvVolumeIntersectionState answer = other.intersectsCaseFinite(*this);
    return answer == eInside ? eIntersecting : answer;
  }
  default:
    return eUndetermined;
  }
}

namespace {

// The sphere that a merge takes for another volume: its centre and radius, except for a
// frustum, whose centre is the origin and whose radius is 0 whatever its planes: there the
// sphere about the box of its corners.
template <class T> void getBoundingSphere(const OvVolume<T>& volume, OvVec3<T>& center, T& radius)
{
  if (volume.getType() != eFrustum) {
    center = volume.getCenter();
    radius = volume.getRadius();
    return;
  }
  const OvVec3<T> low = volume.getMinimum();
  const OvVec3<T> high = volume.getMaximum();
  const OvVec3<double> lowD(low.x, low.y, low.z);
  const OvVec3<double> highD(high.x, high.y, high.z);
  const OvVec3<double> middle = (lowD + highD) * 0.5;
  if constexpr (std::is_floating_point<T>::value) {
    center = OvVec3<T>(T(middle.x), T(middle.y), T(middle.z));
    const OvVec3<double> centerD(center.x, center.y, center.z);
    // From the centre as rounded, to the farther corner, rounded up by one step.
    const double reach = std::max((highD - centerD).getLength(), (centerD - lowD).getLength());
    radius = std::nextafter(T(reach), std::numeric_limits<T>::infinity());
  } else {
    center = OvVec3<T>(fromDouble<T>(std::round(middle.x)), fromDouble<T>(std::round(middle.y)),
                       fromDouble<T>(std::round(middle.z)));
    const OvVec3<double> centerD(center.x, center.y, center.z);
    radius = fromDouble<T>(std::ceil(std::max((highD - centerD).getLength(), (centerD - lowD).getLength())));
  }
}

} // namespace

template <class T> void OvSphere<T>::mergeCaseFinite(const OvVolume<T>& other)
{
  OvVec3<T> otherCenter;
  T otherRadius;
  getBoundingSphere(other, otherCenter, otherRadius);
  // A volume with a NaN centre or radius encloses nothing: merging it changes nothing, as
  // it would otherwise leave NaN in this sphere.
  if constexpr (std::is_floating_point<T>::value) {
    if (std::isnan(otherCenter.x) || std::isnan(otherCenter.y) || std::isnan(otherCenter.z) || std::isnan(otherRadius))
      return;
  }
  if (mState == eNull) {
    setFinite();
    mCenter = otherCenter;
    mRadius = otherRadius;
    return;
  }
  const T distance = (otherCenter - mCenter).getLength();
  const T diff = sub(otherRadius, mRadius);
  if (neg(diff) > distance)
    return;
  if (diff > distance) {
    mCenter = otherCenter;
    mRadius = otherRadius;
    return;
  }
  const T e = getTolerance<T>();
  if (-e < distance && distance < e) {
    if (otherRadius > mRadius)
      mRadius = otherRadius;
    return;
  }
  // The new centre lies k of the way toward the other centre, k = (R - r) / d for the new
  // radius R, so the new sphere touches both old ones from outside.
  const double k = (double(diff) * 0.5) / double(distance) + 0.5;
  if constexpr (std::is_same<T, double>::value) {
    mCenter = mCenter + (otherCenter - mCenter) * k;
    mRadius = (otherRadius + mRadius + distance) * 0.5;
  } else if constexpr (std::is_same<T, float>::value) {
    mCenter = mCenter + (otherCenter - mCenter) * float(k);
    mRadius = float(double(otherRadius + mRadius + distance) * 0.5);
  } else {
    // Whole numbers cannot hold that centre and radius; truncating k (to 0 unless the other
    // sphere is the larger by the whole distance) and the radius would leave part of the
    // spheres outside: (0, 0, 0) with radius 1 and (4, 0, 0) with radius 1 would merge into
    // (0, 0, 0) with radius 3. The centre goes to the whole point nearest to k of the way,
    // from the exact distance, and the radius is the smallest whole one that reaches round
    // both spheres from there.
    const OvVec3<double> from(mCenter.x, mCenter.y, mCenter.z);
    const OvVec3<double> to(otherCenter.x, otherCenter.y, otherCenter.z);
    const double exactDistance = (to - from).getLength();
    if (exactDistance == 0.0) {
      // Equal spheres: the truncated distance is 0 only for equal centres here.
      mRadius = std::max(mRadius, otherRadius);
      return;
    }
    const double exactK = (double(diff) * 0.5) / exactDistance + 0.5;
    const OvVec3<double> exactCenter = from + (to - from) * exactK;
    const OvVec3<double> center(std::round(exactCenter.x), std::round(exactCenter.y), std::round(exactCenter.z));
    const double reach =
        std::max((center - from).getLength() + double(mRadius), (center - to).getLength() + double(otherRadius));
    mCenter = OvVec3<T>(fromDouble<T>(center.x), fromDouble<T>(center.y), fromDouble<T>(center.z));
    mRadius = fromDouble<T>(std::ceil(reach));
  }
}

template <class T> void OvSphere<T>::rotate(const OvQuat<T>& q)
{
  if constexpr (std::is_floating_point<T>::value) {
    mCenter = q.rotate(mCenter);
  } else {
    const OvQuat<T> conjugate(neg(q.x), neg(q.y), neg(q.z), q.w);
    const OvQuat<T> r =
        multiplyWrapping(multiplyWrapping(q, OvQuat<T>(mCenter.x, mCenter.y, mCenter.z, T(0))), conjugate);
    mCenter = OvVec3<T>(r.x, r.y, r.z);
  }
}

template class OvSphere<int>;
template class OvSphere<float>;
template class OvSphere<double>;

} // namespace OvFoundation
