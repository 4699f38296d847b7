#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRCPointer.h"

#include "OvSceneExport.h"

#include <cstdint>
#include <set>

namespace OvGraphics {
class OvPrimitive;
}

namespace OvScene {

// Builds a ray-intersection accelerator (OvBQOTree of the visitor's depth, 4 by default) for
// every primitive of the shapes of a sub-graph (the visited node or the node its decorator
// wraps directly), each once however many shapes hold it. In the end step a primitive gets
// one when it has exactly one vertex buffer, no accelerator yet (or force regeneration is
// set), a static vertex buffer (or generate-for-dynamic is set) and at least the minimal
// number of triangles (64 by default); the recorded primitives are then forgotten.
class OV_SCENE_API OvGenerateRayIntersectAcceleratorVisitor : public OvOptimizerVisitor
{
public:
  OvGenerateRayIntersectAcceleratorVisitor() = default;
  OvGenerateRayIntersectAcceleratorVisitor& operator=(const OvGenerateRayIntersectAcceleratorVisitor&) = delete;
  ~OvGenerateRayIntersectAcceleratorVisitor() override = default;

  void applyTo(const OvNodeInterface* node) override;
  // A new visitor with the same settings and nothing recorded, owned by the caller.
  virtual OvGenerateRayIntersectAcceleratorVisitor* clone() const;

  void setDepth(unsigned depth) { mDepth = depth; }
  void setForceRegeneration(bool force) { mForceRegeneration = force; }
  void setGenerateForDynamicPrimitive(bool generate) { mGenerateForDynamic = generate; }
  void setPrimitiveMinimalNumberOfTriangles(unsigned count) { mMinimalNbTriangles = count; }

private:
  OvGenerateRayIntersectAcceleratorVisitor(const OvGenerateRayIntersectAcceleratorVisitor& other);
  void endActionVirtual(OvNodeInterface* root) override;

  std::set<OvGraphics::OvPrimitive*> mPrimitives;
  uint32_t mDepth = 4;
  bool mForceRegeneration = false;
  bool mGenerateForDynamic = false;
  uint32_t mMinimalNbTriangles = 64;
};

// Hands one load attribute to every cache group node of a sub-graph (the visited node or the
// node its decorator wraps directly) during the walk. With overwrite set, or on a node
// without a load attribute, the node takes the visitor's attribute (the node keeps its own
// copy; a null attribute clears the node's). Otherwise the visitor's attribute is merged
// into the node's in place: its property values replace those of the same name, a
// "WorldFrame" left at the identity becomes the node's world frame, and copies of its
// post-processes are appended (so merging twice appends them twice). Holds one reference on
// its attribute.
class OV_SCENE_API OvPropagateLoadAttributeVisitor : public OvOptimizerVisitor
{
public:
  OvPropagateLoadAttributeVisitor() = default;
  OvPropagateLoadAttributeVisitor& operator=(const OvPropagateLoadAttributeVisitor&) = delete;
  ~OvPropagateLoadAttributeVisitor() override = default;

  void applyTo(const OvNodeInterface* node) override;
  // A new visitor sharing the attribute, owned by the caller.
  virtual OvPropagateLoadAttributeVisitor* clone() const;

  void setOverwrite(bool overwrite) { mOverwrite = overwrite; }
  void setLoadAttribute(const OvFoundation::OvLoadAttribute* attribute)
  {
    mLoadAttribute = const_cast<OvFoundation::OvLoadAttribute*>(attribute);
  }
  const OvFoundation::OvLoadAttribute* getLoadAttribute() const { return mLoadAttribute.getPointer(); }

protected:
  OvPropagateLoadAttributeVisitor(const OvPropagateLoadAttributeVisitor& other) = default;

private:
  void endActionVirtual(OvNodeInterface*) override {}

  bool mOverwrite = false;
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> mLoadAttribute;
};

} // namespace OvScene
