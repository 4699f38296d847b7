#include "MeshPackage/OvConvexHull.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

// The frame in which the plane is level (its normal along y), as the matrix from the frame to
// the input space.
template <class T> OvMat4<T> levelFrame(const OvVec3<T>& n, T offset)
{
  OvMat4<T> frame;
  if (n == OvVec3<T>(0, 1, 0))
    return frame;
  OvVec3<T> a = n.cross(OvVec3<T>(0, 1, 0));
  if (a.isNull())
    a = OvVec3<T>(1, 0, 0);
  a.normalize();
  OvVec3<T> b = a.cross(n);
  b.normalize();
  frame = OvQuat<T>(a, n, b).getMatrix();
  frame.setTranslation(n * offset);
  return frame;
}

template <class T>
bool convexHull(const std::vector<OvVec3<T>>& points, const OvPlane<T>& plane, std::vector<OvVec3<T>>& hull)
{
  if (points.size() < 3)
    return false;
  // A point or a plane term that is not a finite number, or a plane without a normal, has no
  // place in the plane's level frame: no hull is made of it, as of too few points.
  if (!plane.getNormal().isFinite() || plane.getNormal().isNull() || !std::isfinite(plane.getOffset()))
    return false;
  for (const OvVec3<T>& p : points)
    if (!p.isFinite())
      return false;
  OvVec3<T> n = plane.getNormal();
  n.normalize();
  const T offset = plane.getOffset();
  const OvMat4<T> frame = levelFrame(n, offset);
  OvMat4<T> toFrame;
  frame.getInverse(toFrame);

  std::vector<OvVec3<T>> level(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const OvVec3<T> projected = points[i] - n * (n.dot(points[i]) - offset);
    toFrame.transformPoint(projected, level[i]);
  }

  std::size_t pivot = 0;
  for (std::size_t i = 1; i < level.size(); ++i)
    if (level[i].z < level[pivot].z)
      pivot = i;

  struct Entry
  {
    std::size_t point;
    T key;
    T distance;
  };
  std::vector<Entry> order;
  for (std::size_t i = 0; i < level.size(); ++i) {
    if (i == pivot)
      continue;
    const OvVec3<T> d = level[i] - level[pivot];
    order.push_back(Entry{i, OvVec3<T>(1, 0, 0).getAngle(d), d.getSqrLength()});
  }
  // Descending keys; equal keys keep their order.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      if (order[i + 1].key > order[i].key) {
        std::swap(order[i], order[i + 1]);
        exchanged = true;
      }
    }
  }
  // The scan never removes the first entry: of the points on the ray of the largest key (their
  // keys equal up to rounding), the farthest comes first, so that the nearer ones, lying on the
  // edge back to the pivot, are removed.
  const auto farther = [](const Entry& l, const Entry& r) { return l.distance > r.distance; };
  auto direction = [&](const Entry& e) { return level[e.point] - level[pivot]; };
  auto onFirstRay = [&](const Entry& e) {
    const OvVec3<T> f = direction(order.front()), d = direction(e);
    const T cross = d.x * f.z - d.z * f.x, dot = d.x * f.x + d.z * f.z;
    return dot > T(0) && std::abs(cross) <=
                             T(64) * std::numeric_limits<T>::epsilon() * std::sqrt(d.getSqrLength() * f.getSqrLength());
  };
  if (!order.empty() && order.front().distance > T(0))
    std::stable_sort(order.begin(), std::find_if_not(order.begin(), order.end(), onFirstRay), farther);
  // The points straight along the x axis from the pivot are walked back towards it, the farthest
  // first, and the pivot closes the ring: every hull vertex survives the scan.
  auto zeros = std::find_if(order.begin(), order.end(), [](const Entry& e) { return e.key == T(0); });
  std::stable_sort(zeros, order.end(), farther);
  order.push_back(Entry{pivot, T(0), T(0)});

  std::vector<std::size_t> ring;
  for (const Entry& entry : order)
    ring.push_back(entry.point);
  std::size_t c = 0;
  for (;;) {
    const std::size_t m = (c + 1) % ring.size();
    if (m == 0 || ring.size() < 3)
      break;
    const std::size_t e = (m + 1) % ring.size();
    const OvVec3<T>& pc = level[ring[c]];
    const OvVec3<T>& pm = level[ring[m]];
    const OvVec3<T>& pe = level[ring[e]];
    const T s = pc.x * (pm.z - pe.z) + pm.x * (pe.z - pc.z) + pe.x * (pc.z - pm.z);
    if (s < T(0)) {
      c = m;
    } else {
      ring.erase(ring.begin() + m);
      if (c != 0)
        --c;
    }
  }

  // Points that all fall on one place leave that place twice, the first entry and the pivot
  // that closes the ring: the hull is the one point.
  if (ring.size() == 2 && level[ring[0]].x == level[ring[1]].x && level[ring[0]].z == level[ring[1]].z)
    ring.pop_back();

  hull.clear();
  for (std::size_t index : ring) {
    OvVec3<T> out;
    frame.transformPoint(level[index], out);
    hull.push_back(out);
  }
  return true;
}

} // namespace

bool getConvexHull(const std::vector<OvVec3<float>>& points, const OvPlane<float>& plane,
                   std::vector<OvVec3<float>>& hull)
{
  return convexHull(points, plane, hull);
}

bool getConvexHulld(const std::vector<OvVec3<double>>& points, const OvPlane<double>& plane,
                    std::vector<OvVec3<double>>& hull)
{
  return convexHull(points, plane, hull);
}

} // namespace OvGraphics
