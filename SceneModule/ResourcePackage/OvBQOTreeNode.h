#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "ResourcePackage/OvBQOTreeNodeElement.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// A box of an intersection tree, split in 2, 4 or 8 equal children across its longer axes.
// Each triangle lives in the deepest node whose box holds its three vertices. A node owns its
// children; children are made only for a triangle they hold.
class OV_SCENE_API OvBQOTreeNode : public OvFoundation::OvBox<float>
{
public:
  enum OvSplitDimension : uint8_t
  {
    eSplitX = 1,
    eSplitY = 2,
    eSplitZ = 4
  };
  enum OvSplitType : uint8_t
  {
    eTwoWay = 0,
    eFourWay = 1,
    eEightWay = 2
  };

  // A node the ray meets: the ray parameter where it enters the node's box.
  struct OvRayIntersectInfo
  {
    const OvBQOTreeNode* node = nullptr;
    double distance = 0.0;
    bool operator<(const OvRayIntersectInfo& other) const { return distance < other.distance; }
  };

  OvBQOTreeNode();
  explicit OvBQOTreeNode(const OvFoundation::OvBox<float>& box);
  ~OvBQOTreeNode() override;
  OvBQOTreeNode(const OvBQOTreeNode&) = delete;
  OvBQOTreeNode& operator=(const OvBQOTreeNode&) = delete;

  // Stored in the deepest node below this one (at depth) whose box holds it, down to
  // maxDepth; nodes are made on the way as needed.
  void addElement(const OvBQOTreeNodeElement& element, uint32_t depth, uint32_t maxDepth);
  // Appends every node with elements in this subtree whose box the ray meets; a missed node
  // is pruned with its subtree.
  void query(const OvFoundation::OvRay<float>& ray, std::vector<OvRayIntersectInfo>& infos) const;
  // The sum of this node's elements' answers; children are not visited.
  unsigned rayIntersect(const OvFoundation::OvRay<float>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context, const OvBQORayIntersectExtraInfo& extra) const;
  // Adds the elements of this node and of its subtree.
  void getNbElements(unsigned& count) const;

  uint8_t getSplitDimensions() const { return mSplitDimensions; }
  uint8_t getSplitType() const { return mSplitType; }
  uint32_t getDepth() const { return mDepth; }
  const OvBQOTreeNode* getParent() const { return mParent; }
  // Null for a child not made (or past the node's 2, 4 or 8).
  const OvBQOTreeNode* getChild(unsigned i) const { return i < 8 ? mChildren[i] : nullptr; }
  unsigned getNbChildren() const { return 2u << mSplitType; }
  bool isLeaf() const { return mIsLeaf; }
  const std::vector<OvBQOTreeNodeElement>& getElements() const { return mElements; }

  // Chooses the split axes from the proportions of the box.
  void evaluateSplitType();

protected:
  void evaluateChildBound(OvFoundation::OvBox<float>& box, unsigned child) const;
  void evaluateChildBound2Node(OvFoundation::OvBox<float>& box, unsigned child) const;
  void evaluateChildBound4Node(OvFoundation::OvBox<float>& box, unsigned child) const;
  void evaluateChildBound8Node(OvFoundation::OvBox<float>& box, unsigned child) const;
  bool isSplitDim(uint8_t dimension) const { return isBitSet(mSplitDimensions, dimension); }
  static bool isBitSet(uint8_t value, uint8_t dimension) { return (value & dimension) != 0; }

private:
  // The child of this node that holds the element, made when missing; null when none does.
  OvBQOTreeNode* findChildFor(const OvBQOTreeNodeElement& element);
  // Half the split axes of the box, the others whole.
  OvFoundation::OvVec3<float> getChildSize() const;

  uint8_t mSplitDimensions = 0;
  uint8_t mSplitType = eTwoWay;
  uint32_t mDepth = 0;
  OvBQOTreeNode* mParent = nullptr;
  OvBQOTreeNode* mChildren[8] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  bool mIsLeaf = true;
  std::vector<OvBQOTreeNodeElement> mElements;
};

} // namespace OvGraphics
