#pragma once

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <cmath>

namespace OvFoundation {

// The closed finite cylinder: an axis segment of full length `height` through the centre,
// along a unit direction (zero while unset or degenerate), with caps of the cap radius at
// both ends. In its local frame the axis is z and the centre the origin. Other kinds bound
// it by its axis-aligned box (corners, width, height, length) and its bounding sphere
// (centre, radius); getHeight is therefore the bound's extent along y, not the axis length
// that setHeight stores. A zero direction leaves the ball of the cap radius about the
// centre. Instances: float and double.
template <class T> class OvCylinder : public OvVolume<T>
{
public:
  OvCylinder()
    : mHeight(T(0))
    , mCapRadius(T(0))
    , mState(eNull)
  {
  }
  // The axis from p0 to p1; coinciding points give a zero direction and height 0.
  OvCylinder(const OvVec3<T>& p0, const OvVec3<T>& p1, T radius)
    : mCenter((p0 + p1) * T(0.5))
    , mDirection(p1 - p0)
    , mHeight(T(0))
    , mCapRadius(radius)
    , mState(eFinite)
  {
    mHeight = mDirection.getLength();
    mDirection.normalize();
  }
  // The radius comes before the height, as in the constructor from two points.
  OvCylinder(const OvVec3<T>& center, const OvVec3<T>& direction, T radius, T height)
    : mCenter(center)
    , mDirection(direction)
    , mHeight(height)
    , mCapRadius(radius)
    , mState(eFinite)
  {
    mDirection.normalize();
  }
  OvCylinder(const OvCylinder& other)
    : OvVolume<T>(other)
    , mCenter(other.mCenter)
    , mDirection(other.mDirection)
    , mHeight(other.mHeight)
    , mCapRadius(other.mCapRadius)
    , mState(other.mState)
  {
  }
  ~OvCylinder() override {}

  OvCylinder& operator=(const OvCylinder& other)
  {
    OvVolume<T>::operator=(other);
    mCenter = other.mCenter;
    mDirection = other.mDirection;
    mHeight = other.mHeight;
    mCapRadius = other.mCapRadius;
    mState = other.mState;
    return *this;
  }
  // From a volume of another kind: null, or infinite for an infinite one (a cylinder does
  // not grow around finite volumes).
  using OvVolume<T>::operator=;

  OvVolumeType getType() const override { return eCylinder; }
  void setNull() override
  {
    mHeight = T(0);
    mCapRadius = T(0);
    mState = eNull;
  }
  void setFinite() override { mState = eFinite; }
  void setInfinite() override
  {
    mHeight = T(-1);
    mCapRadius = T(-1);
    mState = eInfinite;
  }
  void setPoint() override
  {
    mHeight = T(0);
    mCapRadius = T(0);
    mState = eFinite;
  }
  OvVolumeState getState() const override { return mState; }
  const OvVec3<T>& getCenter() const override { return mCenter; }

  // The axis-aligned bound: on each world axis the half axis projected plus the caps'
  // reach across it. Computed from the fields in every state.
  void getMaximum(OvVec3<T>& out) const override { out = mCenter + getHalfExtents(); }
  OvVec3<T> getMaximum() const override { return mCenter + getHalfExtents(); }
  void getMinimum(OvVec3<T>& out) const override { out = mCenter - getHalfExtents(); }
  OvVec3<T> getMinimum() const override { return mCenter - getHalfExtents(); }
  // The extents of that bound; -1 when infinite.
  T getWidth() const override { return mState == eInfinite ? T(-1) : getHalfExtents().x * T(2); }
  T getHeight() const override { return mState == eInfinite ? T(-1) : getHalfExtents().y * T(2); }
  T getLength() const override { return mState == eInfinite ? T(-1) : getHalfExtents().z * T(2); }
  // The sphere about the centre through the rims of the caps; -1 when infinite.
  T getRadius() const override
  {
    if (mState == eInfinite)
      return T(-1);
    const T half = mHeight * T(0.5);
    return MathDetail::sqrt(half * half + mCapRadius * mCapRadius);
  }
  // The closed surface, both caps included, and the enclosed volume, from the fields in
  // every state.
  T getArea() const override { return (mHeight * mCapRadius + mCapRadius * mCapRadius) * T(6.283185307179586); }
  T getVolume() const override { return mCapRadius * T(3.141592653589793) * mCapRadius * mHeight; }

  // A finite cylinder source is carried by its two end points and its cap radius; any
  // source gives this cylinder its state, so a null or infinite source, or a finite one of
  // another kind, changes nothing else. The source may be this cylinder.
  void worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (isCarried(source)) {
      OvMat4<T> inverse;
      matrix.getInverse(inverse);
      carry(static_cast<const OvCylinder&>(source), inverse, nullptr);
    }
    mState = source.getState();
  }
  void localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (isCarried(source))
      carry(static_cast<const OvCylinder&>(source), matrix, nullptr);
    mState = source.getState();
  }
  // Points and directions go through `from`, then through the inverse of `to`.
  void frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to) override
  {
    if (isCarried(source)) {
      OvMat4<T> inverse;
      to.getInverse(inverse);
      carry(static_cast<const OvCylinder&>(source), from, &inverse);
    }
    mState = source.getState();
  }

  // The lateral surface and the caps count as inside.
  bool contains(const OvVec3<T>& point) const override
  {
    if (mState == eInfinite)
      return true;
    if (mState == eNull)
      return false;
    const T t = mDirection.dot(point - mCenter);
    const OvVec3<T> foot = mCenter + mDirection * t;
    const T sqrDistance = (foot - point).getSqrLength();
    const T half = mHeight * T(0.5);
    // Written as what a point inside meets, so that a NaN anywhere (in the point or in the
    // cylinder) leaves it outside.
    return sqrDistance <= mCapRadius * mCapRadius && t >= -half && t <= half;
  }

  // Here "inside" tells that this cylinder lies inside the other volume. Boxes are taken by
  // their corners, oriented boxes by their own faces, frusta by their six inward planes.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<T>& other) const override
  {
    switch (other.getType()) {
    case eOBox: {
      const OvOBox<T>& box = static_cast<const OvOBox<T>&>(other);
      const OvVec3<T>& center = box.getCenter();
      bool isInside = true;
      for (unsigned i = 0; i < 3; ++i) {
        const OvVec3<T>& axis = box.getAxis(i);
        const T length = axis.getLength();
        // An axis without direction bounds nothing.
        if (!(length > T(0)))
          continue;
        const OvVec3<T> n = axis * (T(1) / length);
        const T half = box.getExtents()[i] * T(0.5);
        const T middle = center.dot(n);
        // The two faces across this axis, with outward normals, in the order of the box's.
        const OvVolumeIntersectionState answers[2] = {classifyBound(-n, half - middle),
                                                      classifyBound(n, middle + half)};
        for (OvVolumeIntersectionState answer : answers) {
          if (answer == eOutside)
            return eOutside;
          if (answer != eInside)
            isInside = false;
        }
      }
      return isInside ? eInside : eIntersecting;
    }
    case eBox: {
      const OvVec3<T> minimum = other.getMinimum();
      const OvVec3<T> maximum = other.getMaximum();
      // Outward normals: "inside" for a face is the cylinder wholly behind it.
      const OvVec3<T> normals[6] = {OvVec3<T>(T(-1), T(0), T(0)), OvVec3<T>(T(0), T(-1), T(0)),
                                    OvVec3<T>(T(0), T(0), T(-1)), OvVec3<T>(T(1), T(0), T(0)),
                                    OvVec3<T>(T(0), T(1), T(0)),  OvVec3<T>(T(0), T(0), T(1))};
      const T offsets[6] = {-minimum.x, -minimum.y, -minimum.z, maximum.x, maximum.y, maximum.z};
      bool isInside = true;
      for (unsigned i = 0; i < 6; ++i) {
        const OvVolumeIntersectionState answer = classifyBound(normals[i], offsets[i]);
        if (answer == eOutside)
          return eOutside;
        if (answer != eInside)
          isInside = false;
      }
      return isInside ? eInside : eIntersecting;
    }
    case eFrustum: {
      const OvFrustum<T>& frustum = static_cast<const OvFrustum<T>&>(other);
      bool isInside = true;
      for (int slot = 0; slot < 6; ++slot) {
        const OvPlane<T>& plane = frustum.getPlane(slot);
        const T s = mCenter.dot(plane.getNormal()) - plane.getOffset();
        const T e = getHalfExtent(plane.getNormal());
        // A plane without a direction (NaN) holds nothing, as the frustum's own tests take it.
        if (!(s + e >= T(0)))
          return eOutside;
        if (!(s - e > T(0)))
          isInside = false;
      }
      return isInside ? eInside : eIntersecting;
    }
    default:
      return eUndetermined;
    }
  }

  virtual OvVec3<T> getDirection() const { return mDirection; }

  // Columns u, v, w = direction, centre, with u, v the right-handed orthonormal basis
  // around the direction as stored (taken to be of unit length; a zero direction gives
  // non-finite u and v). Written element by element, so the matrix keeps neither identity
  // nor rotation flag.
  virtual void getLocalFrame(OvMat4<T>& m) const
  {
    const OvVec3<T>& w = mDirection;
    OvVec3<T> u;
    if (std::fabs(w.x) < std::fabs(w.y)) {
      const T l = MathDetail::sqrt(w.z * w.z + w.y * w.y);
      u = OvVec3<T>(T(0), w.z / l, -w.y / l);
    } else {
      const T l = MathDetail::sqrt(w.z * w.z + w.x * w.x);
      u = OvVec3<T>(-w.z / l, T(0), w.x / l);
    }
    const OvVec3<T> v = w.cross(u);
    const OvVec3<T>* columns[4] = {&u, &v, &w, &mCenter};
    for (unsigned column = 0; column < 4; ++column) {
      for (unsigned row = 0; row < 3; ++row)
        m(row, column) = (*columns[column])[row];
      m(3, column) = column == 3 ? T(1) : T(0);
    }
  }

  // These keep the state: a null cylinder stays null.
  void setCenter(const OvVec3<T>& center) { mCenter = center; }
  // The full length of the axis segment.
  void setHeight(T height) { mHeight = height; }
  void setCapRadius(T radius) { mCapRadius = radius; }
  void setDirection(const OvVec3<T>& direction)
  {
    mDirection = direction;
    mDirection.normalize();
  }
  T getAxisLength() const { return mHeight; }
  T getCapRadius() const { return mCapRadius; }

  // Against a plane with a unit normal: "outside" wholly on its positive side, "inside"
  // wholly on its negative side, otherwise (crossing or touching) "intersecting".
  OvVolumeIntersectionState intersectsWithPlane(const OvPlane<T>& plane) const
  {
    return classify(plane.getNormal(), plane.getOffset());
  }

private:
  void mergeCaseFinite(const OvVolume<T>& /*other*/) override {}

  static bool isCarried(const OvVolume<T>& source)
  {
    return source.getState() == eFinite && source.getType() == eCylinder;
  }

  // The cylinder's half extent along a unit vector n: the caps' reach across n plus the
  // half axis projected on n.
  T getHalfExtent(const OvVec3<T>& n) const
  {
    const T k = std::fabs(mDirection.dot(n));
    return MathDetail::sqrt(std::fabs(T(1) - k * k)) * mCapRadius + mHeight * T(0.5) * k;
  }
  OvVec3<T> getHalfExtents() const
  {
    return OvVec3<T>(getHalfExtent(OvVec3<T>(T(1), T(0), T(0))), getHalfExtent(OvVec3<T>(T(0), T(1), T(0))),
                     getHalfExtent(OvVec3<T>(T(0), T(0), T(1))));
  }

  OvVolumeIntersectionState classify(const OvVec3<T>& normal, T offset) const
  {
    const T s = mCenter.dot(normal) - offset;
    const T e = getHalfExtent(normal);
    if (s - e > T(0))
      return eOutside;
    if (s + e < T(0))
      return eInside;
    return eIntersecting;
  }

  // The same against a face of a volume that bounds the cylinder: a NaN face, or a NaN
  // cylinder, finds nothing inside, so the volume test answers outside.
  OvVolumeIntersectionState classifyBound(const OvVec3<T>& normal, T offset) const
  {
    const T s = mCenter.dot(normal) - offset;
    const T e = getHalfExtent(normal);
    if (std::isnan(s) || std::isnan(e))
      return eOutside;
    return classify(normal, offset);
  }
  // The end points are carried as points. The cap circle goes with two unit directions
  // across the axis; its image is an ellipse, and the new cap radius is the largest
  // distance of that ellipse from the new axis, so that a scale across the axis widens the
  // cylinder by its larger factor (a rotation with a uniform scale s gives s·r). A map
  // that tilts the caps against the new axis lengthens the cylinder by what the tilted
  // rims reach beyond the end points: the result always holds the carried cylinder.
  void carry(const OvCylinder& source, const OvMat4<T>& first, const OvMat4<T>* second)
  {
    const OvVec3<T> halfAxis = source.mDirection * (source.mHeight * T(0.5));
    OvVec3<T> a = source.mCenter - halfAxis;
    OvVec3<T> b = source.mCenter + halfAxis;
    const T r = source.mCapRadius;
    first.transformPoint(a, a);
    first.transformPoint(b, b);
    if (second) {
      second->transformPoint(a, a);
      second->transformPoint(b, b);
    }
    auto carryDirection = [&](OvVec3<T>& v) {
      first.transformVector(v, v);
      if (second)
        second->transformVector(v, v);
    };
    mCenter = (a + b) * T(0.5);
    mDirection = b - a;
    mHeight = mDirection.getLength();
    mDirection.normalize();
    if (source.mDirection.isNull()) {
      // No axis: the cylinder is the ball of the cap radius about its centre, carried as
      // the direction (r, r, r).
      OvVec3<T> radius(r, r, r);
      carryDirection(radius);
      mCapRadius = radius.getLength() / T(1.7320508075688772);
      return;
    }
    OvVec3<T> across0;
    OvVec3<T> across1;
    OvVec3<T> along;
    source.mDirection.orthonormalBasis(across0, across1, along, false);
    carryDirection(across0);
    carryDirection(across1);
    const T axial0 = across0.dot(mDirection);
    const T axial1 = across1.dot(mDirection);
    across0 -= mDirection * axial0;
    across1 -= mDirection * axial1;
    // The largest singular value of the two directions across the new axis.
    const T g00 = across0.dot(across0);
    const T g01 = across0.dot(across1);
    const T g11 = across1.dot(across1);
    const T mean = (g00 + g11) * T(0.5);
    const T half = (g00 - g11) * T(0.5);
    const T largest = mean + MathDetail::sqrt(half * half + g01 * g01);
    const T magnitude = std::fabs(r);
    mCapRadius = magnitude * MathDetail::sqrt(largest);
    mHeight += T(2) * magnitude * MathDetail::sqrt(axial0 * axial0 + axial1 * axial1);
  }

  OvVec3<T> mCenter;
  OvVec3<T> mDirection;
  T mHeight;
  T mCapRadius;
  OvVolumeState mState;
};

typedef OvCylinder<float> OvCylinderf;
typedef OvCylinder<double> OvCylinderd;

// How many boundary points (0, 1 or 2) of the closed cylinder with the axis from p0 to p1
// the whole line origin + t·direction meets, points behind the origin included: the count
// of OvRay<float>::intersectWithCylinder, with the direction taken as given. It is
// expected to be of unit length, since a line parallel to the axis is recognised by
// comparing with 1; p0 and p1 must differ.
OV_FOUNDATION_API int intersectRayWithCylinder(const OvVec3<float>& origin, const OvVec3<float>& direction,
                                               const OvVec3<float>& p0, const OvVec3<float>& p1, float radius);

OV_FOUNDATION_EXTERN_TEMPLATE OvCylinder<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvCylinder<double>;

} // namespace OvFoundation
