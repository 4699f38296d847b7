#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace OvFoundation {

// The sphere volume: a centre and a radius. Radius by state: null 0 (as setNull leaves it),
// finite at least 0 (a point is a finite sphere of radius 0), infinite -1. The measures set
// only the infinite state apart; the corners and getRadius read the stored radius in every
// state, which the rebuild operations may leave stale in the null and infinite states. The
// integer instance squares and sums in wrapping 32-bit arithmetic and truncates toward zero
// wherever a value passes through double. Instances: int, float, double.
template <class T> class OvSphere : public OvVolume<T>
{
public:
  // A finite point at the origin, not a null volume.
  static const OvSphere null;
  // Radius 1 about the origin.
  static const OvSphere unity;

  OvSphere()
    : mRadius(T(0))
    , mState(eNull)
  {
  }
  // A negative or NaN radius makes the sphere infinite.
  OvSphere(const OvVec3<T>& center, T radius)
    : mCenter(center)
    , mRadius(T(0))
    , mState(eNull)
  {
    setRadius(radius);
  }
  OvSphere(const OvSphere& other)
    : OvVolume<T>(other)
    , mCenter(other.mCenter)
    , mRadius(other.mRadius)
    , mState(other.mState)
  {
  }
  ~OvSphere() override {}

  OvSphere& operator=(const OvSphere& other)
  {
    mCenter = other.mCenter;
    mRadius = other.mRadius;
    mState = other.mState;
    return *this;
  }
  // This sphere becomes null, infinite or its bounding sphere of a finite volume of any kind.
  OvSphere& operator=(const OvVolume<T>& other)
  {
    OvVolume<T>::operator=(other);
    return *this;
  }

  // Merges the other sphere into this one, the left operand, which is returned.
  OvSphere& operator+(OvSphere& other)
  {
    this->merge(other);
    return *this;
  }

  OvVolumeType getType() const override { return eSphere; }
  void setNull() override
  {
    mRadius = T(0);
    mState = eNull;
  }
  void setFinite() override
  {
    mState = eFinite;
    mRadius = absolute(mRadius);
  }
  void setInfinite() override
  {
    mState = eInfinite;
    mRadius = T(-1);
  }
  void setPoint() override
  {
    mState = eFinite;
    mRadius = T(0);
  }
  OvVolumeState getState() const override { return mState; }
  bool isPoint() const override { return mState == eFinite && mRadius == T(0); }
  const OvVec3<T>& getCenter() const override { return mCenter; }
  void getMaximum(OvVec3<T>& out) const override { out = getMaximum(); }
  OvVec3<T> getMaximum() const override { return mCenter + OvVec3<T>(mRadius, mRadius, mRadius); }
  void getMinimum(OvVec3<T>& out) const override { out = getMinimum(); }
  OvVec3<T> getMinimum() const override { return mCenter - OvVec3<T>(mRadius, mRadius, mRadius); }
  T getWidth() const override { return getDiameter(); }
  T getHeight() const override { return getDiameter(); }
  T getLength() const override { return getDiameter(); }
  T getRadius() const override { return mRadius; }
  // The full surface 4·pi·r², in double.
  T getArea() const override
  {
    if (mState == eInfinite)
      return T(-1);
    const double r = double(mRadius);
    return MathDetail::fromDouble<T>(r * 12.566370614359172 * r);
  }
  // 4·pi·r³ / 3, in double.
  T getVolume() const override
  {
    if (mState == eInfinite)
      return T(-1);
    const double r = double(mRadius);
    return MathDetail::fromDouble<T>(r * 12.566370614359172 * r * r / 3.0);
  }
  void worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix) override;
  void localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix) override;
  void frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to) override;
  // The surface counts as inside.
  bool contains(const OvVec3<T>& point) const override
  {
    if (mState == eInfinite)
      return true;
    if (mState == eNull)
      return false;
    return (point - mCenter).getSqrLength() <= MathDetail::mul(mRadius, mRadius);
  }
  // Spheres, boxes and oriented boxes are taken as their bounding spheres (touching ones
  // intersect); a frustum answers through its own test, its "inside" (this sphere lies in
  // the frustum) being no inside here. Other kinds: undetermined.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<T>& other) const override;

  // The volume test stays visible beside the ray test.
  using OvVolume<T>::intersects;
  // The distance along the ray to the sphere (its exit point for a ray starting inside),
  // -1 for a miss and for a null sphere, 0 for an infinite sphere (the origin lies inside).
  virtual T intersects(const OvRay<T>& ray) const
  {
    if (mState == eNull)
      return T(-1);
    // Every origin lies inside an infinite sphere.
    if (mState == eInfinite)
      return T(0);
    const OvRay<T> local(ray.getOrigin() - mCenter, ray.getDirection());
    OvVec3<T> normal;
    return local.intersectWithSphere(mRadius, normal);
  }

  // A null sphere becomes a point there.
  void setCenter(const OvVec3<T>& center)
  {
    mCenter = center;
    if (mState == eNull)
      setPoint();
  }
  // A negative or NaN radius makes the sphere infinite.
  void setRadius(T radius)
  {
    if (radius >= T(0)) {
      mRadius = radius;
      setFinite();
    } else {
      setInfinite();
    }
  }
  void translate(const OvVec3<T>& v) { mCenter += v; }
  // Finite spheres only: the centre component by component, the radius by the largest
  // magnitude among the factors.
  void scale(const OvVec3<T>& v)
  {
    if (mState != eFinite)
      return;
    mCenter.scale(v);
    // The largest magnitude: a negative factor mirrors the sphere and stretches it all the
    // same, so (-4, 1, 1) takes the radius 4 times and (-1, -1, -1) keeps it.
    auto magnitude = [](T x) { return x < T(0) ? MathDetail::neg(x) : x; };
    const T factor = std::max(magnitude(v.x), std::max(magnitude(v.y), magnitude(v.z)));
    mRadius = MathDetail::mul(mRadius, factor);
  }
  // The centre turned about the frame origin by the unit quaternion q; radius and state
  // stay.
  void rotate(const OvQuat<T>& q);

private:
  // Grows to the smallest sphere enclosing this one and the other volume's bounding
  // sphere; a null sphere takes the other's bounding sphere as it is.
  void mergeCaseFinite(const OvVolume<T>& other) override;

  T getDiameter() const { return mState == eInfinite ? T(-1) : MathDetail::mul(T(2), mRadius); }

  // Integers through double, saturating: the absolute value of the most negative integer
  // does not exist.
  static T absolute(T value)
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::fabs(value);
    else
      return MathDetail::fromDouble<T>(std::fabs(double(value)));
  }

  OvVec3<T> mCenter;
  T mRadius;
  OvVolumeState mState;
};

typedef OvSphere<int> OvSpherei;
typedef OvSphere<float> OvSpheref;
typedef OvSphere<double> OvSphered;

OV_FOUNDATION_EXTERN_TEMPLATE OvSphere<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvSphere<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvSphere<double>;

} // namespace OvFoundation
