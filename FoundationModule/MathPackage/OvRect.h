#pragma once

#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec2.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <iosfwd>
#include <type_traits>

namespace OvFoundation {

// An axis-aligned rectangle covering [x, x + width] × [y, y + height], borders included.
// Nothing keeps the size non-negative. Floating rectangles with a NaN component are
// invalid; integer rectangles are always valid. Integer sums and differences wrap.
// Instances: int, float, double and int64_t.
template <class T> class OvRect
{
public:
  // Floating rectangles start invalid, integer rectangles null.
  OvRect() { invalidate(); }
  OvRect(T x, T y, T width, T height)
    : origin(x, y)
    , size(width, height)
  {
  }
  OvRect(const OvVec2<T>& rectOrigin, const OvVec2<T>& rectSize)
    : origin(rectOrigin)
    , size(rectSize)
  {
  }
  OvRect(const OvVec2<T>& rectOrigin, T width, T height)
    : origin(rectOrigin)
    , size(width, height)
  {
  }

  void setValue(T x, T y, T width, T height)
  {
    origin = OvVec2<T>(x, y);
    size = OvVec2<T>(width, height);
  }

  const OvVec2<T>& getOrigin() const { return origin; }
  void setOrigin(const OvVec2<T>& v) { origin = v; }
  const OvVec2<T>& getSize() const { return size; }
  void setSize(const OvVec2<T>& v) { size = v; }
  T getWidth() const { return size.x; }
  void setWidth(T width) { size.x = width; }
  T getHeight() const { return size.y; }
  void setHeight(T height) { size.y = height; }

  OvVec2<T> getOppositeCorner() const { return origin + size; }
  // The origin stays; a corner left of or below it gives a negative size.
  void setOppositeCorner(const OvVec2<T>& p) { size = p - origin; }
  void setCorners(const OvVec2<T>& a, const OvVec2<T>& b)
  {
    origin = a;
    size = b - a;
  }

  // Integer rectangles halve their size with truncation toward zero.
  OvVec2<T> getCenter() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return origin + size * T(0.5);
    else
      return origin + size / T(2);
  }

  void translate(const OvVec2<T>& v) { origin += v; }

  void invalidate()
  {
    origin.invalidate();
    size.invalidate();
  }
  bool isNull() const { return origin.isNull() && size.isNull(); }
  bool isValid() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return origin.isValid() && size.isValid();
    else
      return true;
  }

  bool operator==(const OvRect& r) const { return origin == r.origin && size == r.size; }
  bool operator!=(const OvRect& r) const { return !(*this == r); }

  // A NaN coordinate fails none of the tests and counts as contained.
  bool containsPoint(const OvVec2<T>& p) const
  {
    const OvVec2<T> corner = getOppositeCorner();
    return !(p.x < origin.x || p.y < origin.y || p.x > corner.x || p.y > corner.y);
  }

  // Touching rectangles intersect.
  bool isIntersectedBy(const OvRect& r) const
  {
    const OvVec2<T> corner = getOppositeCorner();
    const OvVec2<T> otherCorner = r.getOppositeCorner();
    return r.origin.x <= corner.x && r.origin.y <= corner.y && origin.x <= otherCorner.x && origin.y <= otherCorner.y;
  }

  // The null rectangle when the two do not intersect; touching rectangles give a
  // rectangle of width or height 0.
  OvRect getIntersection(const OvRect& r) const
  {
    if (!isIntersectedBy(r))
      return OvRect(T(0), T(0), T(0), T(0));
    const OvVec2<T> corner = getOppositeCorner();
    const OvVec2<T> otherCorner = r.getOppositeCorner();
    const OvVec2<T> low(std::max(origin.x, r.origin.x), std::max(origin.y, r.origin.y));
    const OvVec2<T> high(std::min(corner.x, otherCorner.x), std::min(corner.y, otherCorner.y));
    return OvRect(low, high - low);
  }

  // Grows to the bounding rectangle of both. An invalid rectangle counts as empty.
  void merge(const OvRect& r)
  {
    if (!isValid()) {
      *this = r;
      return;
    }
    if (!r.isValid())
      return;
    const OvVec2<T> corner = getOppositeCorner();
    const OvVec2<T> otherCorner = r.getOppositeCorner();
    const OvVec2<T> low(std::min(origin.x, r.origin.x), std::min(origin.y, r.origin.y));
    const OvVec2<T> high(std::max(corner.x, otherCorner.x), std::max(corner.y, otherCorner.y));
    origin = low;
    size = high - low;
  }

  // The points (at most two) that the segment from a to b shares with the border, written
  // to points[0] and points[1]; returns their number. The edges are walked bottom, right,
  // top, left from the origin, so a segment through a corner may report it twice. An edge
  // parallel to the segment is not hit. Integer rectangles find the hits exactly and
  // truncate the points toward zero.
  int isIntersectedBySegment(const OvVec2<T>& a, const OvVec2<T>& b, OvVec2<T>* points) const
  {
    return findBorderPoints(a, b, points, false);
  }

  // Clips the segment from a to b to the rectangle; false, with the outputs untouched,
  // when nothing of it is left. A border point always comes first.
  bool clampSegment(const OvVec2<T>& a, const OvVec2<T>& b, OvVec2<T>& outA, OvVec2<T>& outB) const
  {
    const bool isAInside = containsPoint(a);
    const bool isBInside = containsPoint(b);
    if (isAInside && isBInside) {
      outA = a;
      outB = b;
      return true;
    }
    // A corner lies on two edges: counted once, so that a segment through it keeps its
    // other border point or its inner end.
    OvVec2<T> points[2];
    const int count = findBorderPoints(a, b, points, true);
    if (count == 2) {
      outA = points[0];
      outB = points[1];
      return true;
    }
    if (count == 1) {
      outA = points[0];
      // With neither end inside, the segment only touches the border.
      outB = isAInside ? a : (isBInside ? b : points[0]);
      return true;
    }
    return false;
  }

  OvVec2<T> origin;
  OvVec2<T> size;

private:
  // The segment a→b against the edge p→q: t along the segment, u along the edge, both in
  // [0, 1] for a hit. Integer rectangles work in double, where the quotients are exact
  // enough to tell a hit, and truncate the point back.
  // The border points of the segment, edge by edge from the origin, at most two; with
  // isDistinct a point equal to the one found before (a corner) is not counted again.
  int findBorderPoints(const OvVec2<T>& a, const OvVec2<T>& b, OvVec2<T>* points, bool isDistinct) const
  {
    const OvVec2<T> corner = getOppositeCorner();
    const OvVec2<T> border[5] = {origin, OvVec2<T>(corner.x, origin.y), corner, OvVec2<T>(origin.x, corner.y), origin};
    int count = 0;
    for (int edge = 0; edge < 4 && count < 2; ++edge) {
      OvVec2<T> point;
      if (!intersectEdge(a, b, border[edge], border[edge + 1], point))
        continue;
      if (isDistinct && count == 1 && point == points[0])
        continue;
      points[count++] = point;
    }
    return count;
  }

  static bool intersectEdge(const OvVec2<T>& a, const OvVec2<T>& b, const OvVec2<T>& p, const OvVec2<T>& q,
                            OvVec2<T>& point)
  {
    typedef typename std::conditional<std::is_floating_point<T>::value, T, double>::type R;
    const R dx = R(b.x) - R(a.x);
    const R dy = R(b.y) - R(a.y);
    const R ex = R(q.x) - R(p.x);
    const R ey = R(q.y) - R(p.y);
    const R apx = R(a.x) - R(p.x);
    const R apy = R(a.y) - R(p.y);
    const R den = dx * ey - dy * ex;
    if (den == R(0))
      return false;
    const R t = (apy * ex - apx * ey) / den;
    const R u = (dx * apy - dy * apx) / den;
    if (!(t >= R(0) && t <= R(1) && u >= R(0) && u <= R(1)))
      return false;
    if constexpr (std::is_floating_point<T>::value) {
      point = a + (b - a) * t;
    } else {
      point = OvVec2<T>(MathDetail::fromDouble<T>(R(a.x) + dx * t), MathDetail::fromDouble<T>(R(a.y) + dy * t));
    }
    return true;
  }
};

typedef OvRect<int> OvRecti;
typedef OvRect<float> OvRectf;
typedef OvRect<double> OvRectd;
typedef OvRect<int64_t> OvRecti64;

// The origin and the size, each as a vector, separated by one blank: x, y, width, height.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvRect<T>& r);
// Leaves the rectangle unchanged when the four numbers cannot be read.
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvRect<T>& r);

OV_FOUNDATION_EXTERN_TEMPLATE OvRect<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvRect<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvRect<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvRect<int64_t>;

} // namespace OvFoundation
