/*
 * Sorts the triangles of one primitive into a tree of boxes and answers ray queries through it.
 * initialize takes the arrays and the bound and makes the root, spatialize then enters the
 * triangles, and rayIntersect gathers the nodes a ray meets and tests their elements. The vertex
 * arrays are borrowed and read by index, so the tree records the versions and buffers it was built
 * on. refresh compares that record with the primitive and rebuilds once the same changed data has
 * been asked about often enough.
 */
#include "ResourcePackage/OvBQOTree.h"

#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBQORayIntersectExtraInfo.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;

namespace {

// Three floats at the start of each element.
bool isFloat3(const OvAttributeArray* array)
{
  // readFloat3 copies three floats without looking at the format, so arrays of any other layout
  // must be turned down here.
  return array != nullptr && array->getAttributeFormat().getBaseType() == OvFoundation::Float &&
         array->getAttributeFormat().getNbValues() == 3;
}

OvVec3<float> readFloat3(const OvAttributeArray& array, uint32_t index)
{
  float values[3];
  std::memcpy(values, array[index], sizeof(values));
  return OvVec3<float>(values[0], values[1], values[2]);
}

} // namespace

OvBQOTree::OvBQOTree() = default;

OvBQOTree::~OvBQOTree()
{
  delete mRoot;
}

// Fails before changing any member if the positions are not three floats, so an existing tree
// survives. On success the old tree is gone and mRoot is null, and the caller has to make a new
// root.
bool OvBQOTree::takeArrays(const OvPrimitive& primitive)
{
  primitive.getVertexFormat();
  const OvAttributeArray* positions = primitive.getPositionArray();
  if (!isFloat3(positions))
    return false;
  delete mRoot;
  mRoot = nullptr;
  mVertexArray = positions;
  const OvAttributeArray* normals = primitive.getNormalArray();
  // Normals of another layout count as absent.
  mNormalArray = isFloat3(normals) ? normals : nullptr;
  mPrimitiveVersion = primitive.getVersion();
  mBuiltOn.record(primitive);
  mAskedOn = OvDataState();
  mWalksOnAsked = 0;
  return true;
}

// Keeps a pointer to the primitive, which must therefore outlive the use of this tree. The tree
// holds no triangles until spatialize is called.
bool OvBQOTree::initialize(const OvPrimitive& primitive, uint32_t maxDepth)
{
  if (!takeArrays(primitive))
    return false;
  mPrimitive = &primitive;
  mMaxDepth = maxDepth;
  const OvVec3<double>& low = primitive.getMinVertexPosition();
  const OvVec3<double>& high = primitive.getMaxVertexPosition();
  mBound.setMinMax(OvVec3<float>(static_cast<float>(low.x), static_cast<float>(low.y), static_cast<float>(low.z)),
                   OvVec3<float>(static_cast<float>(high.x), static_cast<float>(high.y), static_cast<float>(high.z)));
  mRoot = new OvBQOTreeNode(mBound);
  mRoot->evaluateSplitType();
  return true;
}

// Expects the fresh root of initialize or rebuild. It adds to what is there, so a second call on
// the same root would enter each triangle twice.
void OvBQOTree::spatialize()
{
  if (mRoot == nullptr || mPrimitive == nullptr)
    return;
  const uint32_t nbVertices = mVertexArray->getNbElements();
  bool indexPastVertices = false;
  for (OvPrimitive::OvTriangleIterator it(*mPrimitive); it.isValid(); it.next()) {
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    uint32_t i2 = 0;
    it.getCurrent(i0, i1, i2);
    // Positions are fetched by index without a bounds check, so a bad triangle must be dropped
    // before it becomes an element. With 100 vertices, index 100 is already too large. The flag
    // leads to a single report after the loop, however many triangles were skipped.
    if (std::max({i0, i1, i2}) >= nbVertices) {
      indexPastVertices = true;
      continue;
    }
    mRoot->addElement(OvBQOTreeNodeElement(this, i0, i1, i2), 0, mMaxDepth);
  }
  if (indexPastVertices)
    OvFoundation::OvError::create("OvBQOTree::spatialize() : Failed - An index passes the end of the vertices.",
                                  OvFoundation::OvError::eNormal);
}

// Compares the primitive's version number alone; isBuiltOnCurrentData also compares the buffers
// and polygon ranges.
bool OvBQOTree::isUpToDate() const
{
  return mPrimitive != nullptr && mPrimitive->getVersion() == mPrimitiveVersion;
}

bool OvBQOTree::isBuiltOnCurrentData() const
{
  return isUpToDate() && mBuiltOn.matches(*mPrimitive);
}

// True means the tree matches the current data. Calls that return false count towards a rebuild,
// and another change of the data restarts the count, so data that keeps changing does not cause a
// build on each call.
bool OvBQOTree::refresh()
{
  if (mPrimitive == nullptr)
    return false;
  if (isBuiltOnCurrentData())
    return true;
  if (!mAskedOn.matches(*mPrimitive)) {
    mAskedOn.record(*mPrimitive);
    mWalksOnAsked = 0;
  }
  // With a maximum depth of 8 the threshold is 4 * 9 = 36: 35 calls return false and the 36th
  // rebuilds. The 64-bit arithmetic keeps the largest depth from wrapping to 0.
  const uint64_t walksPerBuild = 4 * (uint64_t(mMaxDepth) + 1);
  // The count stops at the threshold, so a rebuild that takeArrays turns down is tried again on
  // the next call instead of after another full wait.
  if (mWalksOnAsked < walksPerBuild)
    ++mWalksOnAsked;
  if (mWalksOnAsked < walksPerBuild)
    return false;
  return rebuild() && isBuiltOnCurrentData();
}

// Measures the bound from the vertices that triangles use, where initialize takes the primitive's
// stored minimum and maximum. Vertices outside the triangles do not widen it.
bool OvBQOTree::rebuild()
{
  const OvPrimitive& primitive = *mPrimitive;
  if (!takeArrays(primitive))
    return false;
  // The limits start inverted so that the first point replaces both. If they are still inverted
  // after the loop, no triangle contributed and the box is set to null.
  OvVec3<float> low(FLT_MAX, FLT_MAX, FLT_MAX);
  OvVec3<float> high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  const uint32_t nbVertices = mVertexArray->getNbElements();
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t i[3] = {0, 0, 0};
    it.getCurrent(i[0], i[1], i[2]);
    if (std::max({i[0], i[1], i[2]}) >= nbVertices)
      continue; // reported by spatialize
    for (uint32_t index : i) {
      const OvVec3<float> p = readFloat3(*mVertexArray, index);
      low = OvVec3<float>::getMinimum(low, p);
      high = OvVec3<float>::getMaximum(high, p);
    }
  }
  if (low.x <= high.x)
    mBound.setMinMax(low, high);
  else
    mBound.setNull();
  mRoot = new OvBQOTreeNode(mBound);
  mRoot->evaluateSplitType();
  spatialize();
  return true;
}

namespace {

// The address is kept for comparison only and is not followed later; the version reveals changes
// made within the same buffer.
template <class T> void record(const T* buffer, const void*& recorded, uint32_t& version)
{
  recorded = buffer;
  version = buffer != nullptr ? buffer->getVersion() : 0u;
}

template <class T> bool unchanged(const T* buffer, const void* recorded, uint32_t version)
{
  return buffer == recorded && (buffer == nullptr || buffer->getVersion() == version);
}

// Flattens each range into three numbers, so two ranges give six entries.
void listRanges(const OvPolygonBuffer* polygons, std::vector<uint32_t>& list)
{
  list.clear();
  if (polygons == nullptr)
    return;
  for (const OvPolygonIndexRange& range : polygons->getPolygonIndexRanges())
    list.insert(list.end(),
                {static_cast<uint32_t>(range.getPolygonType()), range.getStartIndex(), range.getNbIndices()});
}

} // namespace

// The leading :: selects the free template above, which this member's own name would otherwise
// hide.
void OvBQOTree::OvDataState::record(const OvPrimitive& primitive)
{
  ::record(primitive.getVertexBuffer(0), vertices.buffer, vertices.version);
  ::record(primitive.getIndexBuffer(), indices.buffer, indices.version);
  ::record(primitive.getPolygonBuffer(), polygons.buffer, polygons.version);
  listRanges(primitive.getPolygonBuffer(), ranges);
  primitiveVersion = primitive.getVersion();
  set = true;
}

// The cheap comparisons come first and the walk over the ranges last. Comparing ranges by value
// notices an edit even when the polygon buffer's version has stayed the same.
bool OvBQOTree::OvDataState::matches(const OvPrimitive& primitive) const
{
  if (!set || primitive.getVersion() != primitiveVersion ||
      !unchanged(primitive.getVertexBuffer(0), vertices.buffer, vertices.version) ||
      !unchanged(primitive.getIndexBuffer(), indices.buffer, indices.version) ||
      !unchanged(primitive.getPolygonBuffer(), polygons.buffer, polygons.version))
    return false;
  const OvPolygonBuffer* polygonBuffer = primitive.getPolygonBuffer();
  if (polygonBuffer == nullptr)
    return ranges.empty();
  const std::vector<OvPolygonIndexRange>& current = polygonBuffer->getPolygonIndexRanges();
  // Must precede the loop, which reads up to entry 3 * k + 2 of ranges.
  if (current.size() * 3 != ranges.size())
    return false;
  for (size_t k = 0; k < current.size(); ++k)
    if (static_cast<uint32_t>(current[k].getPolygonType()) != ranges[3 * k] ||
        current[k].getStartIndex() != ranges[3 * k + 1] || current[k].getNbIndices() != ranges[3 * k + 2])
      return false;
  return true;
}

unsigned OvBQOTree::getNbElements() const
{
  unsigned count = 0;
  if (mRoot != nullptr)
    mRoot->getNbElements(count);
  return count;
}

void OvBQOTree::query(const OvRay<float>& ray, std::vector<OvBQOTreeNode::OvRayIntersectInfo>& infos) const
{
  if (mRoot != nullptr)
    mRoot->query(ray, infos);
}

// Returns the number of hits. A tree that has fallen behind the primitive's version gives 0 and
// does not consult its nodes.
unsigned OvBQOTree::rayIntersect(const OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                 const OvIntersectionContext& context) const
{
  if (mRoot == nullptr || !isUpToDate())
    return 0;
  const OvVec3<double>& o = ray.getOrigin();
  const OvVec3<double>& d = ray.getDirection();
  OvRay<float> narrow;
  narrow.setOrigin(OvVec3<float>(static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z)));
  narrow.setDirection(OvVec3<float>(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)));
  std::vector<OvBQOTreeNode::OvRayIntersectInfo> infos;
  query(narrow, infos);

  OvBQORayIntersectExtraInfo extra;
  extra.twoSided = mPrimitive->getCullMode() == OvPrimitive::eDisabled || !context.isBackFaceCulled();
  // Counterclockwise faces keep their winding, and culling the front instead of the back reverses
  // the choice: counterclockwise with eCullFront ends up false.
  extra.keepWinding = mPrimitive->getFaceMode() == OvPrimitive::eCounterclockwise;
  if (!extra.twoSided && mPrimitive->getCullMode() == OvPrimitive::eCullFront)
    extra.keepWinding = !extra.keepWinding;
  // The caller's list may already contain hits, so this marks where those of this call begin.
  extra.firstHit = hits.size();

  unsigned count = 0;
  if (!context.isNearestOnly()) {
    for (const OvBQOTreeNode::OvRayIntersectInfo& info : infos)
      count += info.node->rayIntersect(narrow, hits, context, extra);
    return count;
  }
  // Nearest nodes must come first for the early exit below to be valid. The stable sort keeps
  // equally distant nodes in tree order.
  std::stable_sort(infos.begin(), infos.end());
  for (const OvBQOTreeNode::OvRayIntersectInfo& info : infos) {
    // With maxDistance at 5, nodes at 0 and 3 are tested and one at 7 ends the loop, since the
    // later ones start no nearer. A node at distance 0 is tested whatever the limit is.
    if (info.distance != 0.0 && !(info.distance < context.maxDistance))
      break;
    count += info.node->rayIntersect(narrow, hits, context, extra);
  }
  return count;
}

OvVec3<float> OvBQOTree::getPosition(uint32_t index) const
{
  return readFloat3(*mVertexArray, index);
}

// Requires mNormalArray, which is null when the primitive has no normals of three floats.
OvVec3<float> OvBQOTree::getNormal(uint32_t index) const
{
  return readFloat3(*mNormalArray, index);
}
