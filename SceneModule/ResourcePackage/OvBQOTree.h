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
  // Asked by its primitive for each query the tree cannot answer (not built on the current
  // data), which the primitive then answers by walking its triangles. Once the walks made on
  // the same data add up to the cost of a build, the tree is built again over that data, to
  // the same depth, and true is returned: it answers from then on. A build costs about
  // 4 x (depth + 1) walks (13 walks at depth 3, 37 at depth 8, over 100,000 triangles), so
  // queries that each follow an edit never pay for one, and unchanged data never costs more
  // than twice what the better of walking and building would have. False, with nothing
  // built, when the primitive no longer has positions of 3 floats.
  bool refresh();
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
  // What the primitive's data was at one moment: the buffers a walk reads and the ranges.
  struct OvDataState
  {
    OvBuiltOn vertices;
    OvBuiltOn indices;
    OvBuiltOn polygons;
    // The ranges walked, as (type, start, count).
    std::vector<uint32_t> ranges;
    uint32_t primitiveVersion = 0xFFFFFFFFu;
    bool set = false;

    void record(const OvPrimitive& primitive);
    bool matches(const OvPrimitive& primitive) const;
  };
  // The data the tree was built on, and that of the last query it could not answer, with
  // the number of queries answered by the walk on it.
  OvDataState mBuiltOn;
  OvDataState mAskedOn;
  uint32_t mWalksOnAsked = 0;

  // Builds the tree again over the primitive's current data, within the box of the triangles
  // walked (the primitive's own bound may not have been told of edits).
  bool rebuild();
  // Drops the nodes and takes the primitive's position and normal arrays, its version and its
  // buffers as the data the next build stands on; false, with nothing changed, when the
  // positions are not three floats.
  bool takeArrays(const OvPrimitive& primitive);
};

} // namespace OvGraphics
