#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvSphere.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace OvFoundation {

// The convex volume bounded by six planes whose normals point inward: a point is inside
// when its signed distance to every plane is positive. The slots are 0 near, 1 far, 2 left,
// 3 right, 4 bottom, 5 top; the corner table pairs them (0, 1), (2, 3), (4, 5), and the
// triangle test measures from slot 0 and takes its normal as the viewing direction. A
// frustum has no centre, measures or merge of its own: the volume base answers those.
// Instances: int, float and double; the integer instance computes in wrapping, truncating
// integer arithmetic.
template <class T> class OvFrustum : public OvVolume<T>
{
public:
  OvFrustum()
    : mState(eNull)
  {
  }
  explicit OvFrustum(const OvPlane<T>* planes)
    : mState(eNull)
  {
    for (unsigned i = 0; i < 6; ++i)
      mPlanes[i] = planes[i];
    setFinite();
  }
  OvFrustum(const OvFrustum& other)
    : OvVolume<T>(other)
    , mState(other.mState)
  {
    for (unsigned i = 0; i < 6; ++i)
      mPlanes[i] = other.mPlanes[i];
  }
  ~OvFrustum() override {}

  OvFrustum& operator=(const OvFrustum& other)
  {
    // Made null first, a frustum assigned to itself would lose its state.
    if (this == &other)
      return *this;
    setNull();
    OvVolume<T>::operator=(other);
    for (unsigned i = 0; i < 6; ++i)
      mPlanes[i] = other.mPlanes[i];
    mState = other.mState;
    return *this;
  }
  // From a volume of another kind: null, or infinite for an infinite one (a frustum does
  // not grow around finite volumes).
  using OvVolume<T>::operator=;

  OvVolumeType getType() const override { return eFrustum; }
  // The state alone: the planes are kept in every state.
  void setNull() override { mState = eNull; }
  void setFinite() override { mState = eFinite; }
  void setInfinite() override { mState = eInfinite; }
  // There is no point form of a frustum.
  void setPoint() override { mState = eFinite; }
  OvVolumeState getState() const override { return mState; }

  // The axis-aligned box of the eight corners, in every state. A corner whose planes have
  // no common point repeats the corner before it; without corner 0 the output keeps the
  // value it came with.
  void getMaximum(OvVec3<T>& out) const override
  {
    getCorner(0, out);
    OvVec3<T> corner;
    for (unsigned i = 1; i < 8; ++i) {
      getCorner(i, corner);
      for (unsigned axis = 0; axis < 3; ++axis)
        if (corner[axis] > out[axis])
          out[axis] = corner[axis];
    }
  }
  OvVec3<T> getMaximum() const override
  {
    OvVec3<T> out;
    getMaximum(out);
    return out;
  }
  void getMinimum(OvVec3<T>& out) const override
  {
    getCorner(0, out);
    OvVec3<T> corner;
    for (unsigned i = 1; i < 8; ++i) {
      getCorner(i, corner);
      for (unsigned axis = 0; axis < 3; ++axis)
        if (corner[axis] < out[axis])
          out[axis] = corner[axis];
    }
  }
  OvVec3<T> getMinimum() const override
  {
    OvVec3<T> out;
    getMinimum(out);
    return out;
  }

  // Only a finite frustum source carries its planes over; whatever the source, this
  // frustum takes its state, so a finite source of another kind leaves the planes as they
  // were and makes this frustum finite. The source may be this frustum.
  void worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (isCarried(source))
      OvPlane<T>::worldToLocal(mPlanes, static_cast<const OvFrustum&>(source).mPlanes, 6, matrix);
    mState = source.getState();
  }
  void localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    if (isCarried(source))
      OvPlane<T>::localToWorld(mPlanes, static_cast<const OvFrustum&>(source).mPlanes, 6, matrix);
    mState = source.getState();
  }
  void frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to) override
  {
    if (isCarried(source)) {
      OvPlane<T>::localToWorld(mPlanes, static_cast<const OvFrustum&>(source).mPlanes, 6, from);
      OvPlane<T>::worldToLocal(mPlanes, mPlanes, 6, to);
    }
    mState = source.getState();
  }

  // Strictly inside every plane: a point on a face is outside, and so is every point of a
  // plane without a direction (the NaN plane of a degenerate projection): no distance to
  // it is positive.
  bool contains(const OvVec3<T>& point) const override
  {
    if (mState == eInfinite)
      return true;
    if (mState == eNull)
      return false;
    for (const OvPlane<T>& plane : mPlanes)
      if (!(plane.getNormal().dot(point) > plane.getOffset()))
        return false;
    return true;
  }

  // Spheres and boxes by their tests ("inside": the argument lies wholly inside this
  // frustum); no other kind has one.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<T>& other) const override
  {
    switch (other.getType()) {
    case eSphere:
      return containsSphere(static_cast<const OvSphere<T>&>(other));
    case eBox:
      return containsBox(static_cast<const OvBox<T>&>(other));
    default:
      return eUndetermined;
    }
  }

  // i must be 0 to 5; a larger index reads slot 5.
  const OvPlane<T>& getPlane(int i) const { return mPlanes[clampSlot(i)]; }
  const OvPlane<T>* getPlanes() const { return mPlanes; }
  // An index outside 0 to 5 is ignored, the state included.
  void setPlane(const OvPlane<T>& plane, int i)
  {
    if (i < 0 || i > 5)
      return;
    mPlanes[i] = plane;
    setFinite();
  }
  void setPlanes(const OvPlane<T>& p0, const OvPlane<T>& p1, const OvPlane<T>& p2, const OvPlane<T>& p3,
                 const OvPlane<T>& p4, const OvPlane<T>& p5)
  {
    mPlanes[0] = p0;
    mPlanes[1] = p1;
    mPlanes[2] = p2;
    mPlanes[3] = p3;
    mPlanes[4] = p4;
    mPlanes[5] = p5;
    setFinite();
  }
  void getPlanes(OvPlane<T>& p0, OvPlane<T>& p1, OvPlane<T>& p2, OvPlane<T>& p3, OvPlane<T>& p4, OvPlane<T>& p5) const
  {
    p0 = mPlanes[0];
    p1 = mPlanes[1];
    p2 = mPlanes[2];
    p3 = mPlanes[3];
    p4 = mPlanes[4];
    p5 = mPlanes[5];
  }

  // Corners 0 to 3 on the near plane, 4 to 7 on the far one, each run bottom left, bottom
  // right, top right, top left. Corner 8 and above, or three planes without a single
  // common point, leave the output unwritten.
  void getCorner(unsigned int i, OvVec3<T>& out) const
  {
    static const unsigned char cSlots[8][3] = {{0, 4, 2}, {0, 4, 3}, {0, 5, 3}, {0, 5, 2},
                                               {1, 4, 2}, {1, 4, 3}, {1, 5, 3}, {1, 5, 2}};
    if (i >= 8)
      return;
    OvPlane<T>::compute3PlanesIntersection(mPlanes[cSlots[i][0]], mPlanes[cSlots[i][1]], mPlanes[cSlots[i][2]], out);
  }

  void translate(const OvVec3<T>& v)
  {
    for (OvPlane<T>& plane : mPlanes)
      plane.translate(v);
  }

  // The triangle clipped against the six planes in slot order. Answers the distance from
  // the near plane of the nearest part left, writing that vertex to `point`, or -1. Without
  // bothFaces a triangle whose normal (b - a) × (c - a) points along the viewing direction
  // (away from the eye) is passed over and `point` stays unwritten; a triangle clipped away
  // entirely gives a point of NaNs (zeros for int).
  T intersectWithTriangle(const OvVec3<T>& a, const OvVec3<T>& b, const OvVec3<T>& c, bool bothFaces,
                          OvVec3<T>& point) const
  {
    const OvPlane<T>& nearPlane = mPlanes[0];
    if (!bothFaces) {
      const OvVec3<T> normal = (b - a).cross(c - a);
      if (normal.dot(nearPlane.getNormal()) > T(0))
        return T(-1);
    }
    // A clip keeps the inside vertices and adds two crossings per inside run, at most 3n/2
    // vertices from n: six planes take a triangle to 28 at the very most, whatever the
    // rounding of the crossings.
    OvVec3<T> buffers[2][cCapacity];
    OvVec3<T>* polygon = buffers[0];
    OvVec3<T>* clipped = buffers[1];
    unsigned count = 3;
    polygon[0] = a;
    polygon[1] = b;
    polygon[2] = c;
    for (const OvPlane<T>& plane : mPlanes) {
      if (count < 3)
        break;
      count = clip(plane, polygon, count, clipped);
      OvVec3<T>* swap = polygon;
      polygon = clipped;
      clipped = swap;
    }
    if (count == 0) {
      point.invalidate();
      return T(-1);
    }
    T nearest = std::numeric_limits<T>::max();
    for (unsigned i = 0; i < count; ++i) {
      const T distance = nearPlane.getDistanceTo(polygon[i]);
      if (distance < nearest) {
        nearest = distance;
        point = polygon[i];
      }
    }
    return nearest;
  }

protected:
  // "inside": the sphere lies wholly inside; it is outside as soon as one plane leaves it
  // wholly on its outer side, the surface touching the plane included. A plane whose
  // distance is NaN holds nothing on its inner side: outside.
  OvVolumeIntersectionState containsSphere(const OvSphere<T>& sphere) const
  {
    const double radius = double(sphere.getRadius());
    bool isCrossing = false;
    for (const OvPlane<T>& plane : mPlanes) {
      const double s = double(plane.getDistanceTo(sphere.getCenter()));
      if (!(s > -radius))
        return eOutside;
      if (s < radius)
        isCrossing = true;
    }
    return isCrossing ? eIntersecting : eInside;
  }

  // The projected-radius form: the box's half size projected on each normal against the
  // centre's distance, one dot product per plane. As for spheres, a NaN distance is outside.
  OvVolumeIntersectionState containsBox(const OvBox<T>& box) const
  {
    using namespace MathDetail;
    const OvVec3<T> center = box.getCenter();
    const OvVec3<T>& size = box.getSize();
    const OvVec3<T> half(fromDouble<T>(double(size.x) * 0.5), fromDouble<T>(double(size.y) * 0.5),
                         fromDouble<T>(double(size.z) * 0.5));
    bool isCrossing = false;
    for (const OvPlane<T>& plane : mPlanes) {
      const OvVec3<T>& n = plane.getNormal();
      const T r = add(add(mul(half.x, magnitude(n.x)), mul(half.y, magnitude(n.y))), mul(half.z, magnitude(n.z)));
      const T s = plane.getDistanceTo(center);
      if (!(add(s, r) >= T(0)))
        return eOutside;
      if (sub(s, r) < T(0))
        isCrossing = true;
    }
    return isCrossing ? eIntersecting : eInside;
  }

  OvVolumeIntersectionState containsFrustum(const OvFrustum& /*frustum*/) const { return eUndetermined; }

private:
  static const unsigned cCapacity = 32;

  static bool isCarried(const OvVolume<T>& source)
  {
    return source.getState() == eFinite && source.getType() == eFrustum;
  }

  static unsigned clampSlot(int i) { return i < 0 ? 0u : (i > 5 ? 5u : unsigned(i)); }

  // |x| without the overflow of the most negative integer (which wraps to itself).
  static T magnitude(T x) { return x < T(0) ? MathDetail::neg(x) : x; }

  // Sutherland-Hodgman: the part of the polygon on the non-negative side of the plane,
  // written to `out`; returns its vertex count.
  static unsigned clip(const OvPlane<T>& plane, const OvVec3<T>* polygon, unsigned count, OvVec3<T>* out)
  {
    using namespace MathDetail;
    unsigned emitted = 0;
    for (unsigned i = 0; i < count; ++i) {
      const OvVec3<T>& v = polygon[i];
      const OvVec3<T>& w = polygon[(i + 1) % count];
      const bool isVInside = plane.getDistanceTo(v) >= T(0);
      const bool isWInside = plane.getDistanceTo(w) >= T(0);
      if (isVInside != isWInside) {
        const OvVec3<T> edge = w - v;
        const T t = div(sub(plane.getOffset(), plane.getNormal().dot(v)), plane.getNormal().dot(edge));
        out[emitted++] = v + edge * t;
      }
      if (isWInside)
        out[emitted++] = w;
    }
    return emitted;
  }

  OvPlane<T> mPlanes[6];
  OvVolumeState mState;
};

typedef OvFrustum<int> OvFrustumi;
typedef OvFrustum<float> OvFrustumf;
typedef OvFrustum<double> OvFrustumd;

OV_FOUNDATION_EXTERN_TEMPLATE OvFrustum<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvFrustum<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvFrustum<double>;

} // namespace OvFoundation
