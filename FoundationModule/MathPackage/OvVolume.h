#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <cstdint>

namespace OvFoundation {

// The kind of a volume, by which one volume recognises another.
enum OvVolumeType : int32_t
{
  eVolume = 0,
  eSphere = 1,
  eBox = 2,
  eFrustum = 3,
  eCylinder = 4,
  eOBox = 5,
  eVoidVolume = 6
};

// A point is a finite volume of zero extent; there is no state of its own for it.
enum OvVolumeState : int32_t
{
  eNull = 0,
  eFinite = 1,
  eInfinite = 2
};

// The place of the argument relative to the volume asked.
enum OvVolumeIntersectionState : int32_t
{
  eOutside = 0,
  eIntersecting = 1,
  eInside = 2,
  eUndetermined = 3
};

// The base of every bounding volume. It holds no data: state, centre and extents live in
// the derived kinds, and a plain OvVolume behaves as a null volume. `intersects`, `merge`
// and the assignment settle every case with a null, infinite or void operand here, so the
// kinds only answer for two finite volumes. Instances: int, float, double and int64_t.
template <class T> class OvVolume
{
public:
  OvVolume() {}
  // Volumes carry their values in the derived kinds: there is nothing here to copy.
  OvVolume(const OvVolume&) {}
  virtual ~OvVolume() {}

  // The virtual operations below keep this order: every volume kind of every library
  // shares the table.
  virtual OvVolumeType getType() const { return eVolume; }
  virtual void setNull() {}
  virtual void setFinite() {}
  virtual void setInfinite() {}
  virtual void setPoint() {}
  virtual OvVolumeState getState() const { return eNull; }
  // Ordered comparison of the corners' differences with zero: a NaN corner is no point.
  virtual bool isPoint() const
  {
    if (getState() != eFinite)
      return false;
    const OvVec3<T> difference = getMaximum() - getMinimum();
    return difference.x == T(0) && difference.y == T(0) && difference.z == T(0);
  }
  virtual const OvVec3<T>& getCenter() const
  {
    static const OvVec3<T> sZero;
    return sZero;
  }
  virtual void getMaximum(OvVec3<T>& out) const { out = OvVec3<T>(); }
  virtual OvVec3<T> getMaximum() const { return OvVec3<T>(); }
  virtual void getMinimum(OvVec3<T>& out) const { out = OvVec3<T>(); }
  virtual OvVec3<T> getMinimum() const { return OvVec3<T>(); }
  virtual T getWidth() const { return T(0); }
  virtual T getHeight() const { return T(0); }
  virtual T getLength() const { return T(0); }
  virtual T getRadius() const { return T(0); }
  virtual T getArea() const { return T(0); }
  virtual T getVolume() const { return T(0); }
  // This volume becomes (a bound of) the source carried by the inverse of the matrix.
  virtual void worldToLocal(const OvVolume& /*source*/, const OvMat4<T>& /*matrix*/) {}
  // This volume becomes (a bound of) the source carried by the matrix.
  virtual void localToWorld(const OvVolume& /*source*/, const OvMat4<T>& /*matrix*/) {}
  // This volume becomes (a bound of) the source carried by `from`, then by the inverse of `to`.
  virtual void frameToFrame(const OvVolume& /*source*/, const OvMat4<T>& /*from*/, const OvMat4<T>& /*to*/) {}
  virtual bool contains(const OvVec3<T>& /*point*/) const { return false; }
  // Called only with both volumes finite.
  virtual OvVolumeIntersectionState intersectsCaseFinite(const OvVolume& /*other*/) const { return eUndetermined; }

  bool isNull() const { return getState() == eNull; }
  bool isFinite() const { return getState() == eFinite; }
  bool isInfinite() const { return getState() == eInfinite; }

  // Any value but the three states does nothing.
  void setState(OvVolumeState state)
  {
    switch (state) {
    case eNull:
      setNull();
      break;
    case eFinite:
      setFinite();
      break;
    case eInfinite:
      setInfinite();
      break;
    default:
      break;
    }
  }

  // A void operand meets everything. A null volume meets nothing, not even an infinite
  // argument; an infinite volume holds every argument, a null one included. Only two
  // finite volumes reach intersectsCaseFinite.
  OvVolumeIntersectionState intersects(const OvVolume& other) const;

  // Grows this volume to enclose the other one. Void volumes take part in no merge; an
  // infinite volume stays infinite.
  void merge(const OvVolume& other);

  // This volume, of its own kind, becomes a bound of the other one: null, infinite, or
  // for a kind that grows by mergeCaseFinite, its bound of a finite volume.
  OvVolume& operator=(const OvVolume& other);

private:
  // Grows a volume that is not infinite to enclose a finite one; a null volume becomes a
  // bound of it. The kinds without an override do not grow.
  virtual void mergeCaseFinite(const OvVolume& /*other*/) {}
};

typedef OvVolume<int> OvVolumei;
typedef OvVolume<float> OvVolumef;
typedef OvVolume<double> OvVolumed;
typedef OvVolume<int64_t> OvVolumei64;

OV_FOUNDATION_EXTERN_TEMPLATE OvVolume<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVolume<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVolume<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvVolume<int64_t>;

} // namespace OvFoundation
