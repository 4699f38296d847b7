/*
 * Holds two visitors that prepare a scene around loading. The first gathers primitives during the
 * traversal and builds a ray intersection tree for the suitable ones in endActionVirtual. The
 * second acts at once on each cache group node, where it sets the load attribute or merges its own
 * values into the one already there.
 */
#include "SceneToolsPackage/OvLoadPreparationVisitors.h"

#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvMat4.h"
#include "StreamPackage/OvCodecPostProcess.h"

#include <new>
#include <string>

using namespace OvScene;

// Copies the settings only. The base is default-constructed and mPrimitives starts empty, so a
// clone does not take over primitives gathered by the original.
OvGenerateRayIntersectAcceleratorVisitor::OvGenerateRayIntersectAcceleratorVisitor(
    const OvGenerateRayIntersectAcceleratorVisitor& other)
  : OvOptimizerVisitor()
  , mDepth(other.mDepth)
  , mForceRegeneration(other.mForceRegeneration)
  , mGenerateForDynamic(other.mGenerateForDynamic)
  , mMinimalNbTriangles(other.mMinimalNbTriangles)
{
}

OvGenerateRayIntersectAcceleratorVisitor* OvGenerateRayIntersectAcceleratorVisitor::clone() const
{
  return new (std::nothrow) OvGenerateRayIntersectAcceleratorVisitor(*this);
}

void OvGenerateRayIntersectAcceleratorVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i)
    if (OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i))
      mPrimitives.insert(primitive);
}

void OvGenerateRayIntersectAcceleratorVisitor::endActionVirtual(OvNodeInterface*)
{
  for (OvGraphics::OvPrimitive* primitive : mPrimitives) {
    // Trees are built only for primitives with exactly one, non-null vertex buffer.
    if (primitive->getNbVertexBuffers() != 1 || primitive->getVertexBuffer(0) == nullptr)
      continue;
    if (!mForceRegeneration && primitive->getRayIntersectAccelerator() != nullptr)
      continue;
    OvFoundation::OvRCPointer<OvGraphics::OvBQOTree> tree(new (std::nothrow) OvGraphics::OvBQOTree);
    if (tree == nullptr || !tree->initialize(*primitive, mDepth))
      continue;
    // A missing polygon buffer counts as 0 triangles. With mMinimalNbTriangles at 1000, a
    // primitive of 999 gets no accelerator and one of 1000 does, provided its vertex buffer is
    // static or mGenerateForDynamic is set.
    const OvGraphics::OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
    const uint32_t triangles = polygons != nullptr ? polygons->getNbTriangles() : 0;
    if ((primitive->getVertexBuffer(0)->isStatic() || mGenerateForDynamic) && triangles >= mMinimalNbTriangles) {
      // Spatializing is left until the tree is known to be kept; a rejected tree is released by
      // its pointer at the end of the iteration.
      tree->spatialize();
      primitive->setRayIntersectAccelerator(tree.editPointer());
    }
  }
  mPrimitives.clear();
}

OvPropagateLoadAttributeVisitor* OvPropagateLoadAttributeVisitor::clone() const
{
  return new (std::nothrow) OvPropagateLoadAttributeVisitor(*this);
}

void OvPropagateLoadAttributeVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvCacheGroupNode* group = OvCacheGroupNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (group == nullptr)
    return;
  const OvFoundation::OvLoadAttribute* own = group->getLoadAttribute();
  // With mOverwrite the visitor's attribute replaces the node's, even when it is null. A node with
  // no attribute gets it in either mode.
  if (mOverwrite || own == nullptr) {
    group->setLoadAttribute(mLoadAttribute.getPointer());
    return;
  }
  if (mLoadAttribute == nullptr)
    return;
  // The node's attribute is changed in place: its loader item holds it for the next load.
  OvFoundation::OvLoadAttribute& target = const_cast<OvFoundation::OvLoadAttribute&>(*own);
  // Properties are merged by name: those of the visitor win, and those that only the node's
  // attribute has stay as they are.
  for (const std::string& name : mLoadAttribute->getPropertyNames())
    target.setPropertyValue(name, mLoadAttribute->getPropertyValue(name));
  // This comes after the merge, so it also sees a WorldFrame just copied from the visitor. A
  // matrix equal to a default-constructed one is replaced by the group's own world frame; any
  // other value is kept.
  const OvFoundation::OvField frame = target.getPropertyValue("WorldFrame");
  if (!frame.isEmpty() && frame.getValue<OvFoundation::OvMat4<double>>() == OvFoundation::OvMat4<double>())
    target.setPropertyValue("WorldFrame", OvFoundation::OvField(group->getWorldFrame()));
  // Each post process is cloned, so nodes do not share one instance, and is pushed in the order of
  // the visitor's list.
  for (unsigned i = 0; i < mLoadAttribute->getNbPostProcess(); ++i) {
    const OvFoundation::OvLoadAttribute::OvPostProcessPointer process = mLoadAttribute->getPostProcess(i);
    if (process != nullptr)
      target.pushPostProcess(OvFoundation::OvLoadAttribute::OvPostProcessPointer(process->clone()));
  }
}
