/*
 * Tests one triangle of a tree, kept as three vertex indices, against boxes and rays. Positions
 * and normals are fetched through the tree on each call, so an element sees the current content of
 * the vertex arrays. Hits go into a list shared by successive calls, and the context's maximum
 * distance, narrowed by each hit, links one call to the next.
 */
#include "ResourcePackage/OvBQOTreeNodeElement.h"

#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBQORayIntersectExtraInfo.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include <algorithm>

using namespace OvGraphics;
using OvFoundation::OvBox;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;

OvBQOTreeNodeElement::OvBQOTreeNodeElement(OvBQOTree* tree, uint32_t i0, uint32_t i1, uint32_t i2)
  : mTree(tree)
  , mIndices{i0, i1, i2}
{
}

bool OvBQOTreeNodeElement::isInside(const OvBox<float>& box) const
{
  // All three corners must lie in the box; a triangle that merely crosses it is rejected.
  for (uint32_t index : mIndices)
    if (!box.contains(mTree->getPosition(index)))
      return false;
  return true;
}

unsigned OvBQOTreeNodeElement::rayIntersect(const OvRay<float>& ray, std::vector<OvIntersected*>& hits,
                                            const OvIntersectionContext& context,
                                            const OvBQORayIntersectExtraInfo& extra) const
{
  const OvAttributeArray* vertices = mTree->getVertexArray();
  // Vertices removed in place since the build leave the triangle out.
  if (vertices == nullptr || std::max({mIndices[0], mIndices[1], mIndices[2]}) >= vertices->getNbElements())
    return 0;
  const uint32_t i0 = mIndices[0];
  // Without keepWinding the last two corners swap: indices 4, 7, 9 are used as 4, 9, 7. The face
  // normal flips, and u, v and the reported indices follow the swapped order.
  const uint32_t i1 = extra.keepWinding ? mIndices[1] : mIndices[2];
  const uint32_t i2 = extra.keepWinding ? mIndices[2] : mIndices[1];
  const OvVec3<float> a = mTree->getPosition(i0);
  const OvVec3<float> b = mTree->getPosition(i1);
  const OvVec3<float> c = mTree->getPosition(i2);
  float u = 0.0f;
  float v = 0.0f;
  const float t = ray.intersectWithTriangle(a, b, c, extra.twoSided, u, v);
  // The negated comparisons also reject a NaN distance. In nearest mode a tie keeps the earlier
  // hit: with a maximum of 5, t = 5 is dropped and t = 4.9 accepted.
  if (!(t >= 0.0f) || (context.isNearestOnly() && !(t < context.maxDistance)))
    return 0;

  OvIntersected* hit = nullptr;
  // In nearest mode a record beyond firstHit is overwritten. With firstHit 2, a list of two gets a
  // new entry, and a list of three has its last one reused.
  if (context.isNearestOnly() && hits.size() > extra.firstHit) {
    hit = hits.back();
  } else {
    hit = context.createIntersected != nullptr ? context.createIntersected() : OvIntersectedPrimitive::create();
    if (hit == nullptr)
      return 0;
    hits.push_back(hit);
  }

  OvVec3<float> normal(0.0f, 0.0f, 0.0f);
  if (context.isComputeNormal()) {
    const OvAttributeArray* normals = mTree->getNormalArray();
    if (context.isInterpolateNormal() && normals != nullptr && std::max({i0, i1, i2}) < normals->getNbElements()) {
      // The barycentric weights of the hit: 1 - u - v for the first vertex.
      normal = mTree->getNormal(i0) * (1.0f - u - v) + mTree->getNormal(i1) * u + mTree->getNormal(i2) * v;
    } else {
      normal = (b - a).cross(c - a);
    }
    normal.normalize();
  }

  const OvVec3<float>& origin = ray.getOrigin();
  const OvVec3<float> position = origin + ray.getDirection() * t;
  hit->setDistance(t);
  hit->setOrigin(OvVec3<double>(origin.x, origin.y, origin.z));
  hit->setPosition(OvVec3<double>(position.x, position.y, position.z));
  hit->setNormal(OvVec3<double>(normal.x, normal.y, normal.z));
  if (OvIntersectedPrimitive* onPrimitive = OvIntersectedPrimitive::cast(hit)) {
    onPrimitive->setPrimitive(mTree->getPrimitive());
    onPrimitive->setTriangleInformation(i0, i1, i2, u, v);
    onPrimitive->setPolygonRangeIndex(0);
  }
  // Set only once the hit is recorded, so a failed record creation does not shrink the search
  // range.
  context.maxDistance = t;
  return 1;
}
