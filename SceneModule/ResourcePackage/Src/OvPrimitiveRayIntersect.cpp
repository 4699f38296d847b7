/*
 * Finds where a ray meets a primitive and appends the hits to the caller's list. rayIntersect()
 * hands the query to the acceleration tree when that is usable, and otherwise scans the data: a
 * vertex pick for points, a single-precision loop for one plain triangle list, and a
 * double-precision walk for the rest. Both triangle walks put the corners in tested order and pass
 * them to OvQuery::test(), which applies the culling and distance rules and fills the hit. The
 * context's maxDistance is updated as hits are accepted, so it carries state between triangles and
 * between queries that share the context.
 */
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/Src/OvIndexValue.h"

#include "MathPackage/OvRay.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;

namespace {

// Three components of element i (a missing y or z is 0): floats and doubles read in place,
// other base types converted.
template <class T> OvVec3<T> readVector(const OvAttributeArray& array, uint32_t i)
{
  // Capping at three keeps the copies below inside their local arrays: a four-component position
  // loses its last value.
  const unsigned count = std::min<unsigned>(array.getAttributeFormat().getNbValues(), 3u);
  T values[3] = {T(0), T(0), T(0)};
  const unsigned char* element = array[i];
  switch (array.getAttributeFormat().getBaseType()) {
  case OvFoundation::Float: {
    float read[3] = {0.0f, 0.0f, 0.0f};
    std::memcpy(read, element, sizeof(float) * count);
    for (unsigned c = 0; c < count; ++c)
      values[c] = T(read[c]);
    break;
  }
  case OvFoundation::Double: {
    double read[3] = {0.0, 0.0, 0.0};
    std::memcpy(read, element, sizeof(double) * count);
    for (unsigned c = 0; c < count; ++c)
      values[c] = T(read[c]);
    break;
  }
  default:
    for (unsigned c = 0; c < count; ++c)
      values[c] = T(array.getAsFloat(i, c));
    break;
  }
  return OvVec3<T>(values[0], values[1], values[2]);
}

// The face rules and the hit bookkeeping of one query.
struct OvQuery
{
  const OvPrimitive& primitive;
  std::vector<OvIntersected*>& hits;
  const OvIntersectionContext& context;
  const OvAttributeArray* normals;
  bool twoSided;
  bool keepWinding;
  // Counts accepted triangles, replacements included: a hit at 9 overwritten by one at 4 gives 2,
  // though the list grew by one.
  unsigned accepted;

  OvQuery(const OvPrimitive& p, std::vector<OvIntersected*>& h, const OvIntersectionContext& c)
    : primitive(p)
    , hits(h)
    , context(c)
    , normals(p.getNormalArray())
    , accepted(0)
  {
    // Both sides count when either the primitive does not cull or the context does not ask for
    // back faces to be dropped.
    twoSided = p.getCullMode() == OvPrimitive::eDisabled || !c.isBackFaceCulled();
    keepWinding = p.getFaceMode() == OvPrimitive::eCounterclockwise;
    // Culling front faces is done by reversing the tested order, so the triangle test itself only
    // ever has to reject back faces. A counterclockwise primitive that culls its front gets its
    // corners swapped.
    if (!twoSided && p.getCullMode() == OvPrimitive::eCullFront)
      keepWinding = !keepWinding;
  }

  OvIntersected* newHit() const
  {
    return context.createIntersected != nullptr ? context.createIntersected() : OvIntersectedPrimitive::create();
  }

  // Tests the triangle (tested order already applied) and fills its hit when accepted.
  template <class T>
  void test(const OvRay<T>& ray, uint32_t i0, uint32_t i1, uint32_t i2, const OvVec3<T>& a, const OvVec3<T>& b,
            const OvVec3<T>& c, uint32_t range)
  {
    T u = T(0);
    T v = T(0);
    const T t = ray.intersectWithTriangle(a, b, c, twoSided, u, v);
    // Written as negated comparisons so that a NaN distance is rejected too. The strict limit
    // keeps the first of two triangles at the same distance.
    if (!(t >= T(0)) || (context.isNearestOnly() && !(double(t) < context.maxDistance)))
      return;
    OvIntersected* hit = nullptr;
    // In nearest-only mode, once this query has added a hit it is the last in the list, so a
    // nearer triangle overwrites it. Hits already there from earlier queries are not touched.
    if (context.isNearestOnly() && accepted > 0) {
      hit = hits.back();
    } else {
      hit = newHit();
      // Leaves before accepted and maxDistance change, so a hit that could not be created does not
      // hide later triangles.
      if (hit == nullptr)
        return;
      hits.push_back(hit);
    }
    ++accepted;

    OvVec3<T> normal(T(0), T(0), T(0));
    if (context.isComputeNormal()) {
      // Falls back to the face normal when a corner has no normal of its own. With u = 0.25 and v
      // = 0.5 the three weights are 0.25, 0.25 and 0.5.
      if (context.isInterpolateNormal() && normals != nullptr && std::max({i0, i1, i2}) < normals->getNbElements()) {
        // The barycentric weights of the hit: 1 - u - v for the first vertex.
        normal = readVector<T>(*normals, i0) * (T(1) - u - v) + readVector<T>(*normals, i1) * u +
                 readVector<T>(*normals, i2) * v;
      } else {
        // The sign follows the tested order, so swapped corners flip this normal even when both
        // sides are accepted.
        normal = (b - a).cross(c - a);
      }
      normal.normalize();
    }
    const OvVec3<T>& origin = ray.getOrigin();
    // t is measured in lengths of the direction vector, so the stored distance is a true length
    // only for a unit direction.
    const OvVec3<T> position = origin + ray.getDirection() * t;
    hit->setDistance(float(t));
    hit->setOrigin(OvVec3<double>(origin.x, origin.y, origin.z));
    hit->setPosition(OvVec3<double>(position.x, position.y, position.z));
    hit->setNormal(OvVec3<double>(normal.x, normal.y, normal.z));
    // The context's factory may create another kind of hit, which then gets only the common
    // fields. Indices are stored in tested order, so u belongs to i1 and v to i2.
    if (OvIntersectedPrimitive* onPrimitive = OvIntersectedPrimitive::cast(hit)) {
      onPrimitive->setPrimitive(&primitive);
      onPrimitive->setTriangleInformation(i0, i1, i2, float(u), float(v));
      onPrimitive->setPolygonRangeIndex(range);
    }
    // In nearest-only mode this is the limit the next triangle must beat. It is written through a
    // const context, so the member has to stay mutable.
    context.maxDistance = double(t);
  }
};

// Every triangle of every walkable range, positions read in double precision.
unsigned walkTriangles(OvQuery& query, const OvRay<double>& ray, const OvAttributeArray& positions)
{
  const uint32_t nbVertices = positions.getNbElements();
  for (OvPrimitive::OvTriangleIterator it(query.primitive); it.isValid(); it.next()) {
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    uint32_t i2 = 0;
    it.getCurrent(i0, i1, i2);
    // A triangle that names a vertex beyond the position array is skipped, and the walk goes on.
    if (std::max({i0, i1, i2}) >= nbVertices)
      continue;
    if (!query.keepWinding)
      std::swap(i1, i2);
    query.test(ray, i0, i1, i2, readVector<double>(positions, i0), readVector<double>(positions, i1),
               readVector<double>(positions, i2), it.getCurrentRange());
  }
  return query.accepted;
}

// One "Triangles" range over three float components, in single precision.
unsigned walkTriangleList(OvQuery& query, const OvRay<double>& ray, const OvAttributeArray& positions,
                          const OvPolygonIndexRange& range)
{
  // The caller has already checked that the index buffer exists and that positions are three
  // floats, which at() below relies on when it copies them raw.
  const OvAttributeArray* indices = query.primitive.getIndexBuffer()->getIndexArray();
  if (indices == nullptr)
    return 0;
  const OvVec3<double>& o = ray.getOrigin();
  const OvVec3<double>& d = ray.getDirection();
  // The ray is narrowed once, outside the loop, which selects the float version of test().
  OvRay<float> narrow;
  narrow.setOrigin(OvVec3<float>(float(o.x), float(o.y), float(o.z)));
  narrow.setDirection(OvVec3<float>(float(d.x), float(d.y), float(d.z)));
  const uint32_t stored = indices->getNbElements();
  const uint32_t start = range.getStartIndex();
  // Must come before the subtraction below, which would wrap if start lay past the stored indices.
  if (start >= stored)
    return 0;
  // Limited to what is stored, with leftovers dropped: start 6, 20 stored and a range of 30 leave
  // 14 indices, hence 4 triangles.
  const uint32_t count = std::min(range.getNbIndices(), stored - start) / 3;
  const uint32_t nbVertices = positions.getNbElements();
  auto at = [&positions](uint32_t i) {
    float v[3];
    std::memcpy(v, positions[i], sizeof(v));
    return OvVec3<float>(v[0], v[1], v[2]);
  };
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t first = start + 3 * k;
    const uint32_t i0 = IndexValue::read(*indices, first);
    uint32_t i1 = IndexValue::read(*indices, first + 1);
    uint32_t i2 = IndexValue::read(*indices, first + 2);
    if (std::max({i0, i1, i2}) >= nbVertices)
      continue;
    if (!query.keepWinding)
      std::swap(i1, i2);
    // The range number is 0 because this path is taken only when the primitive has a single range.
    query.test(narrow, i0, i1, i2, at(i0), at(i1), at(i2), 0u);
  }
  return query.accepted;
}

// The vertex nearest to the line of the ray, among those not behind its origin.
unsigned pickPoint(OvQuery& query, const OvRay<double>& ray, const OvAttributeArray& positions)
{
  // Scans the vertices directly, without reading indices or ranges, so a vertex that no index
  // names can be picked too.
  const uint32_t nbVertices = std::min(query.primitive.getVertexBuffer(0)->getNbVertices(), positions.getNbElements());
  const OvVec3<double>& origin = ray.getOrigin();
  const OvVec3<double>& direction = ray.getDirection();
  bool found = false;
  double bestDistance = HUGE_VAL;
  double bestT = 0.0;
  OvVec3<double> bestPosition;
  for (uint32_t i = 0; i < nbVertices; ++i) {
    const OvVec3<double> p = readVector<double>(positions, i);
    // For a unit direction this is how far along the ray the vertex projects; a negative value
    // means it lies behind the origin.
    const double t = (p - origin).dot(direction);
    // A ray or a vertex that is not finite gives no number to compare: never a winner.
    if (!(t >= 0.0))
      continue;
    const double squared = (p - (origin + direction * t)).getSqrLength();
    // Closeness to the line decides, not depth. From the origin along z, vertex (1, 0, 9) beats
    // (3, 0, 5) because 1 is less than 9. On a tie the lower vertex number stays.
    if (squared < bestDistance) {
      found = true;
      bestDistance = squared;
      bestT = t;
      bestPosition = p;
    }
  }
  if (!found)
    return 0;
  OvIntersected* hit = query.newHit();
  if (hit == nullptr)
    return 0;
  query.hits.push_back(hit);
  hit->setDistance(float(bestT));
  hit->setOrigin(origin);
  // The position is the vertex itself, not the point of the ray closest to it.
  hit->setPosition(bestPosition);
  if (OvIntersectedPrimitive* onPrimitive = OvIntersectedPrimitive::cast(hit))
    onPrimitive->setPrimitive(&query.primitive);
  // The limit is only ever lowered here, and it does not filter the pick: a vertex beyond
  // maxDistance is still reported.
  if (bestT < query.context.maxDistance)
    query.context.maxDistance = bestT;
  return 1;
}

} // namespace

unsigned OvPrimitive::rayIntersect(const OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                   const OvIntersectionContext& context) const
{
  if (mRayIntersectAccelerator != nullptr) {
    // A tree left behind by an edit is built again once the data holds still (see refresh).
    OvBQOTree* tree = mRayIntersectAccelerator.editPointer();
    // A tree that belongs to another primitive is used only while it is current; refresh() is
    // tried only on this primitive's own tree. If neither holds, the scan below answers the query.
    if (tree->isBuiltOnCurrentData() || (tree->getPrimitive() == this && tree->refresh()))
      return tree->rayIntersect(ray, hits, context);
  }
  // The helpers below use these buffers without checking them again. An index buffer is required
  // even for points.
  if (mVertexBuffers.empty() || mVertexBuffers[0] == nullptr || mIndexBuffer == nullptr || mPolygonBuffer == nullptr ||
      mPolygonBuffer->getNbPolygonIndexRanges() == 0)
    return 0;
  getVertexFormat();
  const OvAttributeArray* positions = getPositionArray();
  if (positions == nullptr)
    return 0;
  const unsigned components = positions->getAttributeFormat().getNbValues();
  const OvFoundation::OvBaseType baseType = positions->getAttributeFormat().getBaseType();

  OvQuery query(*this, hits, context);
  const OvPolygonIndexRange& first = mPolygonBuffer->getPolygonIndexRange(0);
  // The type of the first range decides for the whole primitive: if it is points, later ranges are
  // not looked at.
  if (first.getPolygonType() == OvPolygonIndexRange::ePoints) {
    if (baseType != OvFoundation::Float && baseType != OvFoundation::Double)
      return 0;
    return pickPoint(query, ray, *positions);
  }
  // The fast path needs all of these conditions, since it copies three raw floats per vertex and
  // reads one range as separate triangles. Anything else goes through the iterator and
  // readVector().
  if (baseType == OvFoundation::Float && mPolygonBuffer->getNbPolygonIndexRanges() == 1 &&
      first.getPolygonType() == OvPolygonIndexRange::eTriangles && components == 3)
    return walkTriangleList(query, ray, *positions, first);
  return walkTriangles(query, ray, *positions);
}
