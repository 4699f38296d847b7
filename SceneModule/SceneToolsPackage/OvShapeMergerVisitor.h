#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "MathPackage/OvBaseType.h"

#include "OvSceneExport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvIndexBuffer;
class OvPrimitive;
} // namespace OvGraphics

namespace OvScene {

class OvShapeNode;

// Lets the primitives of many shapes share vertex buffers and, by default, one index buffer
// per group, without changing the scene graph. The walk groups the primitives of the visited
// shapes (the visited node or the node its decorator wraps directly) by the merge predicate,
// called with the group's first primitive, the candidate, the parent of the group's first
// shape and the candidate's parent; without one, primitives group when their shapes have the
// same parent. A primitive met twice (held by two shapes) is recorded once. The end step
// gives each group of two or more members one vertex buffer of the union vertex format and
// rebases every member's indices (or, for a primitive drawn without indices, its polygon
// ranges) onto its place in it. When indices would pass the index type, the member keeps its
// index buffer and opens a new shared vertex buffer at offset 0. A primitive of more than one
// vertex buffer takes no part and keeps its buffers. The groups stay until initialize(). Main
// thread only.
class OV_SCENE_API OvShapeMergerVisitor : public OvOptimizerVisitor
{
public:
  typedef std::function<bool(const OvGraphics::OvPrimitive* first, const OvGraphics::OvPrimitive* candidate,
                             const OvNodeInterface* firstParent, const OvNodeInterface* candidateParent)>
      OvMergePredicate;

  enum OvOption : unsigned short
  {
    eShareIndexBuffers = 1,
    eOwnIndexBuffers = 2,
    eIndices32 = 4,
    eIndices16 = 8
  };

  OvShapeMergerVisitor() = default;
  explicit OvShapeMergerVisitor(OvMergePredicate predicate)
    : mPredicate(std::move(predicate))
  {
  }
  ~OvShapeMergerVisitor() override = default;

  void applyTo(const OvNodeInterface* node) override;

  // Bit flags: 1 share index buffers (before 2), 2 one index buffer per primitive, 4 32-bit
  // indices (before 8), 8 16-bit indices; a setting whose flags are all left out is kept.
  void setOptions(unsigned short options);
  // 1 or 2 combined with 4 or 8; 5 by default.
  unsigned short getOptions() const;

  // Forgets the groups.
  void initialize();
  // The number of groups recorded (of one member or more).
  unsigned getNbGroups() const { return unsigned(mGroups.size()); }

private:
  struct OvGroup
  {
    std::deque<std::pair<OvGraphics::OvPrimitive*, OvShapeNode*>> members;
    const OvNodeInterface* parent = nullptr;
  };

  void endActionVirtual(OvNodeInterface* root) override;
  static bool canMerge(const OvGraphics::OvPrimitive*, const OvGraphics::OvPrimitive*, const OvNodeInterface* a,
                       const OvNodeInterface* b)
  {
    return a == b;
  }
  void mergePrimitives(OvGroup& group);
  // Gives primitives of one vertex format one shared vertex buffer.
  void mergeBuffers(const std::vector<OvGraphics::OvPrimitive*>& members);
  bool mergeIndexBuffers(OvGraphics::OvIndexBuffer*& shared, const OvGraphics::OvIndexBuffer& source, uint32_t offset,
                         bool& appended, bool& shiftRanges) const;
  static bool updateIndexBuffers(OvGraphics::OvPrimitive& primitive, uint32_t offset);
  static void updatePolygonBuffer(OvGraphics::OvPrimitive& primitive, uint32_t shift);

  std::map<const OvGraphics::OvPrimitive*, OvGroup> mGroups;
  std::set<const OvGraphics::OvPrimitive*> mRecorded;
  OvMergePredicate mPredicate;
  OvFoundation::OvBaseType mIndexType = OvFoundation::UInt32;
  bool mShareIndexBuffers = true;
};

} // namespace OvScene
