#include "MeshPackage/OvEarClippingTriangulator.h"

#include <cmath>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

// Drops every entry of the remaining polygon whose point equals the point before it (the last
// entry's follower being the first), and the tip of every spike that goes out and comes back
// along itself (its neighbours are one point), until none is left: they make only ears of no
// area, which are never cut, and an ear cut beside a spike would lie outside the polygon.
void dropRepeatsAndSpikes(const std::vector<OvVec3<float>>& points, std::vector<unsigned int>& polygon)
{
  for (bool dropped = true; dropped && polygon.size() > 1;) {
    dropped = false;
    for (std::size_t k = 0; polygon.size() > 1 && k < polygon.size();) {
      const std::size_t previous = (k + polygon.size() - 1) % polygon.size();
      const std::size_t next = (k + 1) % polygon.size();
      if (points[polygon[k]] == points[polygon[previous]] || points[polygon[previous]] == points[polygon[next]]) {
        polygon.erase(polygon.begin() + k);
        dropped = true;
      } else {
        ++k;
      }
    }
  }
}

// After a cut, only the entries beside it can have become a repeat or a spike tip: the entry
// at `at` (the one before the cut) and the one after it are checked, and each one dropped
// brings its two neighbours together, which are checked next, until none is dropped. `at`
// is left at the entry before the cut, or before the last entry dropped.
void dropRepeatsAndSpikesBeside(const std::vector<OvVec3<float>>& points, std::vector<unsigned int>& polygon,
                                unsigned int& at)
{
  while (polygon.size() > 1) {
    const std::size_t m = polygon.size();
    const std::size_t a = at % m;
    const std::size_t b = (a + 1) % m;
    const auto isDropped = [&points, &polygon, m](std::size_t k) {
      const std::size_t previous = (k + m - 1) % m;
      const std::size_t next = (k + 1) % m;
      return points[polygon[k]] == points[polygon[previous]] || points[polygon[previous]] == points[polygon[next]];
    };
    std::size_t drop;
    if (isDropped(b)) {
      drop = b;
      at = static_cast<unsigned int>(b == 0 ? a - 1 : a);
    } else if (isDropped(a)) {
      drop = a;
      at = static_cast<unsigned int>(a == 0 ? m - 2 : a - 1);
    } else {
      at = static_cast<unsigned int>(a);
      return;
    }
    polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(drop));
  }
}

} // namespace

OvEarClippingTriangulator::OvEarClippingTriangulator()
  : mEpsilon(1.0e-10f)
  , mCoord(0)
{
}

float OvEarClippingTriangulator::u(const OvVec3<float>& p) const
{
  return mCoord == 1 ? p.y : p.x;
}

float OvEarClippingTriangulator::w(const OvVec3<float>& p) const
{
  return mCoord == 0 ? p.y : p.z;
}

void OvEarClippingTriangulator::computeCoord(const std::vector<OvVec3<float>>& points)
{
  OvVec3<float> n = (points[2] - points[1]).cross(points[0] - points[1]);
  // First three points in line say nothing of the plane: the polygon's own normal (Newell's sum)
  // does, so that a corner on a straight edge does not flatten the polygon into a line.
  if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const OvVec3<float>& a = points[i];
      const OvVec3<float>& b = points[(i + 1) % points.size()];
      n += OvVec3<float>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
  }
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay && ax > az)
    mCoord = 1;
  else if (ax <= ay && ay > az)
    mCoord = 2;
  else
    mCoord = 0;
}

float OvEarClippingTriangulator::getSignedArea(const std::vector<OvVec3<float>>& points) const
{
  const std::size_t n = points.size();
  auto term = [&](std::size_t i) {
    const std::size_t next = (i + 1) % n, previous = (i + n - 1) % n;
    return u(points[i]) * (w(points[next]) - w(points[previous]));
  };
  float area = 0.0f;
  for (std::size_t i = 1; i + 1 < n; ++i)
    area += term(i);
  area += term(n - 1);
  area += term(0);
  return area;
}

float OvEarClippingTriangulator::getSignedArea(const std::vector<OvVec3<float>>& points, unsigned int position) const
{
  const std::size_t m = mPolygonIndices.size();
  const OvVec3<float>& a = points[mPolygonIndices[position]];
  const OvVec3<float>& b = points[mPolygonIndices[(position + 1) % m]];
  const OvVec3<float>& c = points[mPolygonIndices[(position + 2) % m]];
  return u(c) * (w(a) - w(b)) + u(b) * (w(c) - w(a)) + u(a) * (w(b) - w(c));
}

bool OvEarClippingTriangulator::isInside(const OvVec3<float>& a, const OvVec3<float>& ab, const OvVec3<float>& ac,
                                         const OvVec3<float>& p) const
{
  const OvVec3<float> q = p - a;
  const float d00 = ab.dot(ab), d01 = ab.dot(ac), d11 = ac.dot(ac), d20 = ab.dot(q), d21 = ac.dot(q);
  const float r = 1.0f / (d00 * d11 - d01 * d01);
  const float s = (d00 * d21 - d20 * d01) * r;
  const float t = (d20 * d11 - d21 * d01) * r;
  return s > 0.0f && t > 0.0f && s + t < 1.0f;
}

bool OvEarClippingTriangulator::snip(const std::vector<OvVec3<float>>& points, unsigned int i, unsigned int j,
                                     unsigned int k) const
{
  const OvVec3<float>& a = points[mPolygonIndices[i]];
  const OvVec3<float> ab = points[mPolygonIndices[j]] - a;
  const OvVec3<float> ac = points[mPolygonIndices[k]] - a;
  if (mEpsilon > ab.cross(ac).getSqrLength())
    return false;
  const float acLength = ac.getSqrLength();
  for (unsigned int p = 0; p < mPolygonIndices.size(); ++p) {
    if (p == i || p == j || p == k)
      continue;
    const OvVec3<float>& point = points[mPolygonIndices[p]];
    if (isInside(a, ab, ac, point))
      return false;
    // A corner on the cut itself, between its ends, would be left pinched between the two sides
    // of the remaining polygon, which could then no longer be cut whole.
    const OvVec3<float> ap = point - a;
    const float along = ap.dot(ac);
    if (along > 0.0f && along < acLength && !(point == a) && !(point == points[mPolygonIndices[k]]) &&
        ap.cross(ac).getSqrLength() <= 1.0e-10f * acLength * ap.getSqrLength())
      return false;
  }
  return true;
}

bool OvEarClippingTriangulator::triangulate(const std::vector<OvVec3<float>>& points)
{
  mIndices.clear();
  mPolygonIndices.clear();
  const unsigned int n = static_cast<unsigned int>(points.size());
  if (n < 3)
    return false;
  // A point that is no finite number gives no plane and no ear a sound test: nothing is cut.
  for (const OvVec3<float>& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return false;
  mPolygonIndices.resize(n);
  mIndices.reserve(3 * (n - 2));
  computeCoord(points);
  const float area = getSignedArea(points);
  for (unsigned int i = 0; i < n; ++i)
    mPolygonIndices[i] = area > 0.0f ? i : n - 1 - i;
  dropRepeatsAndSpikes(points, mPolygonIndices);
  const unsigned int distinct = static_cast<unsigned int>(mPolygonIndices.size());
  if (distinct < 3)
    return false;

  unsigned int t = distinct - 2;
  for (unsigned int tries = 0; tries < distinct; ++tries) {
    if (getSignedArea(points, t) * area > 0.0f)
      break;
    t = (t + 1) % distinct;
  }

  unsigned int guard = 2 * distinct;
  for (;;) {
    if (guard == 0)
      return false;
    --guard;
    const unsigned int m = static_cast<unsigned int>(mPolygonIndices.size());
    const unsigned int i = t % m, j = (i + 1) % m, k = (j + 1) % m;
    t = j;
    if (getSignedArea(points, i) > 0.0f && snip(points, i, j, k)) {
      mIndices.insert(mIndices.end(), {mPolygonIndices[i], mPolygonIndices[j], mPolygonIndices[k]});
      mPolygonIndices.erase(mPolygonIndices.begin() + j);
      // The cut can bring together two entries of one point, or make a spike, beside it.
      unsigned int at = j == 0 ? i - 1 : i;
      dropRepeatsAndSpikesBeside(points, mPolygonIndices, at);
      guard = 2 * static_cast<unsigned int>(mPolygonIndices.size());
      t = at;
    }
    if (mPolygonIndices.size() < 3)
      return true;
  }
}

} // namespace OvGraphics
