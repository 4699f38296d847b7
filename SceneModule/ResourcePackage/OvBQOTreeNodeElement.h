#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvBQOTree;
class OvIntersected;
struct OvBQORayIntersectExtraInfo;
struct OvIntersectionContext;

// One triangle of an intersection tree: three vertex indices of the tree's primitive, in the
// order the triangle iterator gave them. Positions are read from the tree's vertex array.
class OV_SCENE_API OvBQOTreeNodeElement
{
public:
  OvBQOTreeNodeElement(OvBQOTree* tree, uint32_t i0, uint32_t i1, uint32_t i2);
  virtual ~OvBQOTreeNodeElement() = default;
  OvBQOTreeNodeElement(const OvBQOTreeNodeElement&) = default;
  OvBQOTreeNodeElement& operator=(const OvBQOTreeNodeElement&) = default;

  // The box holds all three vertex positions (faces included).
  virtual bool isInside(const OvFoundation::OvBox<float>& box) const;
  // 0 or 1: the triangle test of the float ray, and the hit filled when accepted.
  unsigned rayIntersect(const OvFoundation::OvRay<float>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context, const OvBQORayIntersectExtraInfo& extra) const;

  uint32_t getIndex(unsigned k) const { return mIndices[k]; }

private:
  OvBQOTree* mTree;
  uint32_t mIndices[3];
};

} // namespace OvGraphics
