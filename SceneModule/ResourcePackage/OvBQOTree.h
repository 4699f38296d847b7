#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ResourcePackage/OvBQOTreeNode.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvAttributeArray;
class OvIntersected;
class OvPrimitive;
struct OvIntersectionContext;

// Accelerates ray queries against the triangles of one primitive: a tree of boxes over the
// primitive's vertex bound, each node split in 2, 4 or 8 equal children. Built once from the
// primitive's current data (initialize, then spatialize) and valid while the primitive's
// version has not moved on. Tests run in single precision on float positions of three
// components. Shared by reference count; the primitive it serves is not referenced and must
// outlive every query.
class OV_SCENE_API OvBQOTree : public OvFoundation::OvReferenceCounted
{
public:
  OvBQOTree();
  ~OvBQOTree() override;
  OvBQOTree(const OvBQOTree&) = delete;
  OvBQOTree& operator=(const OvBQOTree&) = delete;

  // False, with nothing changed, when vertex buffer 0 has no position of 3 floats. A second
  // call releases the tree built before.
  bool initialize(const OvPrimitive& primitive, uint32_t maxDepth);
  // Inserts every triangle of the primitive. Triangles naming a vertex past the positions
  // are reported and left out.
  void spatialize();
  bool isUpToDate() const;
  // Up to date, and vertex buffer 0, the index buffer and the polygon buffer are still the
  // ones the tree was built on, unchanged: buffers edited through pointers kept elsewhere move
  // their own versions (or, for ranges edited in place, only their contents), not the
  // primitive's. The primitive answers through the tree only then.
  bool isBuiltOnCurrentData() const;
  unsigned getNbElements() const;
  void query(const OvFoundation::OvRay<float>& ray, std::vector<OvBQOTreeNode::OvRayIntersectInfo>& infos) const;
  // The number of hits accepted, appended to hits (the caller deletes them); 0 when the tree
  // is not up to date, its arrays being possibly gone.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context) const;

  const OvPrimitive* getPrimitive() const { return mPrimitive; }
  const OvAttributeArray* getVertexArray() const { return mVertexArray; }
  const OvAttributeArray* getNormalArray() const { return mNormalArray; }
  const OvFoundation::OvBox<float>& getBound() const { return mBound; }
  const OvBQOTreeNode* getRoot() const { return mRoot; }
  uint32_t getMaxDepth() const { return mMaxDepth; }

  // The position of a vertex the caller checked against the vertex array.
  OvFoundation::OvVec3<float> getPosition(uint32_t index) const;
  OvFoundation::OvVec3<float> getNormal(uint32_t index) const;

private:
  OvFoundation::OvBox<float> mBound;
  OvBQOTreeNode* mRoot = nullptr;
  const OvPrimitive* mPrimitive = nullptr;
  const OvAttributeArray* mVertexArray = nullptr;
  const OvAttributeArray* mNormalArray = nullptr;
  uint32_t mMaxDepth = 3;
  uint32_t mPrimitiveVersion = 0xFFFFFFFFu;

  // A buffer the tree was built on, and its version then.
  struct OvBuiltOn
  {
    const void* buffer = nullptr;
    uint32_t version = 0;
  };
  OvBuiltOn mVertices;
  OvBuiltOn mIndices;
  OvBuiltOn mPolygons;
  // The ranges walked, as (type, start, count).
  std::vector<uint32_t> mRanges;

  void recordBuffers();
  bool buffersUnchanged() const;
};

} // namespace OvGraphics
