#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <cmath>

namespace OvFoundation {

// The oriented bounding box: a centre, three edge directions of its own and the full side
// length along each (width, height, length; not half lengths). Its transforms keep the
// orientation instead of growing an axis-aligned box around it, and leave the state as it
// was, so a box transformed into a fresh one stays null until its caller makes it finite.
// Other kinds see it only through its centre, extents, radius and the corners of the
// axis-aligned box of the same centre and extents. Instances: float and double.
template <class T> class OvOBox : public OvVolume<T>
{
public:
  OvOBox()
    : mAxes{OvVec3<T>(T(1), T(0), T(0)), OvVec3<T>(T(0), T(1), T(0)), OvVec3<T>(T(0), T(0), T(1))}
    , mState(eNull)
  {
  }
  OvOBox(const OvOBox& other)
    : OvVolume<T>(other)
    , mCenter(other.mCenter)
    , mAxes{other.mAxes[0], other.mAxes[1], other.mAxes[2]}
    , mExtents(other.mExtents)
    , mState(other.mState)
  {
  }
  ~OvOBox() override {}

  OvOBox& operator=(const OvOBox& other)
  {
    OvVolume<T>::operator=(other);
    mCenter = other.mCenter;
    for (unsigned i = 0; i < 3; ++i)
      mAxes[i] = other.mAxes[i];
    mExtents = other.mExtents;
    mState = other.mState;
    return *this;
  }
  // From a volume of another kind: null, or infinite for an infinite one (an oriented box
  // does not grow around finite volumes).
  using OvVolume<T>::operator=;

  // Only an infinite argument changes this box: it becomes infinite.
  OvOBox& operator+(const OvOBox& other)
  {
    this->merge(other);
    return *this;
  }

  OvVolumeType getType() const override { return eOBox; }
  void setNull() override
  {
    mExtents = OvVec3<T>();
    mState = eNull;
  }
  void setFinite() override { mState = eFinite; }
  void setInfinite() override
  {
    mExtents = OvVec3<T>(T(-1), T(-1), T(-1));
    mState = eInfinite;
  }
  void setPoint() override
  {
    mExtents = OvVec3<T>();
    mState = eFinite;
  }
  OvVolumeState getState() const override { return mState; }
  bool isPoint() const override
  {
    return mState == eFinite && mExtents.x == T(0) && mExtents.y == T(0) && mExtents.z == T(0);
  }
  const OvVec3<T>& getCenter() const override { return mCenter; }
  // The corners of the axis-aligned bound of the box: each half axis reaches as far along
  // a world axis as the absolute value of its component there. Not finite: the centre.
  void getMaximum(OvVec3<T>& out) const override
  {
    out = mCenter;
    if (mState == eFinite)
      out += getReach();
  }
  OvVec3<T> getMaximum() const override
  {
    OvVec3<T> out;
    getMaximum(out);
    return out;
  }
  void getMinimum(OvVec3<T>& out) const override
  {
    out = mCenter;
    if (mState == eFinite)
      out -= getReach();
  }
  OvVec3<T> getMinimum() const override
  {
    OvVec3<T> out;
    getMinimum(out);
    return out;
  }
  T getWidth() const override { return mState == eInfinite ? T(-1) : mExtents.x; }
  T getHeight() const override { return mState == eInfinite ? T(-1) : mExtents.y; }
  T getLength() const override { return mState == eInfinite ? T(-1) : mExtents.z; }
  // Half the diagonal.
  T getRadius() const override { return mState == eInfinite ? T(-1) : T(0.5) * mExtents.getLength(); }
  T getArea() const override
  {
    if (mState == eInfinite)
      return T(-1);
    return T(2) * ((mExtents.y + mExtents.z) * mExtents.x + mExtents.y * mExtents.z);
  }
  T getVolume() const override
  {
    if (mState == eInfinite)
      return T(-1);
    return mExtents.x * mExtents.y * mExtents.z;
  }

  // The three transforms accept only a finite oriented box as source; any other source
  // leaves this box unchanged. The source may be this box.
  void worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (!isCarried(source))
      return;
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    carry(static_cast<const OvOBox&>(source), inverse, nullptr);
  }
  void localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (!isCarried(source))
      return;
    carry(static_cast<const OvOBox&>(source), matrix, nullptr);
  }
  // Points and directions go through `from`, then through the inverse of `to`.
  void frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to) override
  {
    if (!isCarried(source))
      return;
    OvMat4<T> inverse;
    to.getInverse(inverse);
    carry(static_cast<const OvOBox&>(source), from, &inverse);
  }

  // Faces included. The axes are used as stored: with axes that are not of unit length
  // the extents are read in axis units.
  bool contains(const OvVec3<T>& point) const override
  {
    if (mState == eInfinite)
      return true;
    if (mState == eNull)
      return false;
    const OvVec3<T> d = mCenter - point;
    for (unsigned i = 0; i < 3; ++i) {
      const T projection = mAxes[i].dot(d);
      const T half = mExtents[i] * T(0.5);
      // A NaN in the point or in the box leaves the point outside.
      if (!(projection >= -half && projection <= half))
        return false;
    }
    return true;
  }

  // An axis-aligned box: its place relative to this box's slabs ("inside" when it lies
  // within all three). Another oriented box: the same test run in this box's frame with
  // the roles exchanged, so there "inside" tells that this box lies inside the other.
  // Only this box's face directions separate: boxes apart along another direction are
  // answered as intersecting.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<T>& other) const override
  {
    switch (other.getType()) {
    case eBox: {
      const OvBox<T>& box = static_cast<const OvBox<T>&>(other);
      const OvVec3<T> c = box.getCenter();
      const OvVec3<T> h = box.getSize() * T(0.5);
      bool isStraddling = false;
      for (unsigned i = 0; i < 3; ++i) {
        // A flat extent is a slab of no thickness, whose two faces coincide: a box must
        // reach the plane to meet it. An inverted extent, or an axis without a direction,
        // sets no limit; a NaN extent or axis holds nothing.
        const T axisLength = mAxes[i].getLength();
        if (std::isnan(mExtents[i]) || std::isnan(axisLength))
          return eOutside;
        if (!(mExtents[i] >= T(0)) || !(axisLength > T(0)))
          continue;
        const OvVec3<T> n = mAxes[i] / axisLength;
        const T r = h.x * std::fabs(n.x) + h.y * std::fabs(n.y) + h.z * std::fabs(n.z);
        const OvVec3<T> halfAxis = mAxes[i] * (mExtents[i] * T(0.5));
        const OvVec3<T> low = mCenter - halfAxis;
        // A NaN box, or a NaN in this one, lies within no slab: outside.
        T s = n.dot(c) - low.dot(n);
        if (!(s + r >= T(0)))
          return eOutside;
        if (s - r < T(0))
          isStraddling = true;
        const OvVec3<T> m = -n;
        const OvVec3<T> high = mCenter + halfAxis;
        s = m.dot(c) - high.dot(m);
        if (!(s + r >= T(0)))
          return eOutside;
        if (s - r < T(0))
          isStraddling = true;
      }
      return isStraddling ? eIntersecting : eInside;
    }
    case eOBox: {
      const OvBox<T> self(OvVec3<T>(), mExtents);
      OvMat4<T> frame;
      getLocalFrame(frame);
      OvOBox local;
      local.worldToLocal(other, frame);
      return local.intersectsCaseFinite(self);
    }
    default:
      return eUndetermined;
    }
  }

  // A null box becomes a finite point box here; otherwise only the centre moves.
  void setCenter(const OvVec3<T>& center)
  {
    mCenter = center;
    if (mState == eNull)
      setPoint();
  }
  // (-1, -1, -1) asks for an infinite box; any other extents, negative ones included, give
  // a finite box.
  void setExtents(const OvVec3<T>& extents)
  {
    mExtents = extents;
    if (extents.x == T(-1) && extents.y == T(-1) && extents.z == T(-1))
      setInfinite();
    else
      setFinite();
  }
  const OvVec3<T>& getExtents() const { return mExtents; }
  // Stored as given: neither normalised nor made perpendicular to the other axes. An index
  // above 2 is ignored.
  void setAxis(unsigned int i, const OvVec3<T>& axis)
  {
    if (i < 3)
      mAxes[i] = axis;
  }
  // An index above 2 reads axis 2.
  const OvVec3<T>& getAxis(unsigned int i) const { return mAxes[i < 3 ? i : 2]; }

  // Box coordinates (centred, in axis units; the extents are not in it) to the world.
  // Written element by element, so the matrix keeps neither identity nor rotation flag.
  void getLocalFrame(OvMat4<T>& m) const
  {
    for (unsigned column = 0; column < 3; ++column) {
      for (unsigned row = 0; row < 3; ++row)
        m(row, column) = mAxes[column][row];
      m(3, column) = T(0);
    }
    for (unsigned row = 0; row < 3; ++row)
      m(row, 3) = mCenter[row];
    m(3, 3) = T(1);
  }

private:
  // An axis without a component along a world axis adds nothing there, so that a box with
  // the world's axes reaches exactly half its extents, whatever they hold.
  OvVec3<T> getReach() const
  {
    OvVec3<T> reach;
    for (unsigned k = 0; k < 3; ++k) {
      T sum = T(0);
      for (unsigned i = 0; i < 3; ++i)
        if (mAxes[i][k] != T(0))
          sum += std::fabs(mAxes[i][k]) * (mExtents[i] * T(0.5));
      reach[k] = sum;
    }
    return reach;
  }

  void mergeCaseFinite(const OvVolume<T>& /*other*/) override {}

  static bool isCarried(const OvVolume<T>& source) { return source.getState() == eFinite && source.getType() == eOBox; }

  // The source carried by `first` and then, when given, by `second`: centre as a point,
  // axes as directions scaled by their extents so that the extents take the scale. An
  // extent at or below 2^-52 (or NaN) has no length to carry: it becomes 0 and only its
  // direction is carried. Each axis reads its own source fields before writing them.
  void carry(const OvOBox& source, const OvMat4<T>& first, const OvMat4<T>* second)
  {
    const T epsilon = T(2.220446049250313e-16);
    OvVec3<T> center;
    first.transformPoint(source.mCenter, center);
    if (second)
      second->transformPoint(center, center);
    mCenter = center;
    bool hadDirection[3];
    for (unsigned i = 0; i < 3; ++i) {
      hadDirection[i] = !source.mAxes[i].isNull();
      const T extent = source.mExtents[i];
      if (!(extent > epsilon)) {
        OvVec3<T> axis;
        first.transformVector(source.mAxes[i], axis);
        if (second)
          second->transformVector(axis, axis);
        axis.normalize();
        mAxes[i] = axis;
        mExtents[i] = T(0);
      } else {
        OvVec3<T> v;
        first.transformVector(source.mAxes[i] * extent, v);
        if (second)
          second->transformVector(v, v);
        const T length = v.getLength();
        mExtents[i] = length;
        // A matrix that flattens the box maps the axis to the zero vector: it stays zero
        // (with extent 0) rather than taking the NaN of 0/0.
        v.normalize();
        mAxes[i] = v;
      }
    }
    // An axis that the matrix flattened away still has a direction: the normal of the face
    // the other two span, as long as they are left. Containment then keeps to the flat box.
    for (unsigned i = 0; i < 3; ++i)
      if (hadDirection[i] && mAxes[i].isNull()) {
        OvVec3<T> normal = mAxes[(i + 1) % 3].cross(mAxes[(i + 2) % 3]);
        normal.normalize();
        mAxes[i] = normal;
      }
  }

  OvVec3<T> mCenter;
  OvVec3<T> mAxes[3];
  OvVec3<T> mExtents;
  OvVolumeState mState;
};

typedef OvOBox<float> OvOBoxf;
typedef OvOBox<double> OvOBoxd;

OV_FOUNDATION_EXTERN_TEMPLATE OvOBox<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvOBox<double>;

} // namespace OvFoundation
