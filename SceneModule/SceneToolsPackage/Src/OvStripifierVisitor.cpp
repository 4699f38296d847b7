/*
 * Gathers the distinct primitives of the visited shapes during a traversal and hands them to the
 * stripifier or the tootlelizer when the action ends. Both visitors collect through the same
 * function, and applyTo does nothing but fill sets. A primitive shared by several shapes is held
 * once in a set, so it is processed once. endActionVirtual empties the sets after the work, so the
 * next traversal starts afresh.
 */
#include "SceneToolsPackage/OvStripifierVisitor.h"

#include "MeshToolsPackage/OvPrimitiveStrips.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

using namespace OvScene;

namespace {

void collectPrimitives(const OvNodeInterface* node, std::set<OvGraphics::OvPrimitive*>& primitives,
                       std::set<OvGraphics::OvPrimitive*>* keepVertexOrder = nullptr)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i) {
    geometry->invalidateBound();
    if (OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i)) {
      primitives.insert(primitive);
      // The cast also accepts types derived from OvShapeNode. One use under such a node is enough
      // to keep a primitive's vertex order, even when a plain shape holds the same primitive.
      if (keepVertexOrder != nullptr && shape->getObjectType() != OvShapeNode::getType())
        keepVertexOrder->insert(primitive);
    }
  }
}

} // namespace

void OvStripifierVisitor::applyTo(const OvNodeInterface* node)
{
  collectPrimitives(node, mPrimitives, &mKeepVertexOrder);
}

void OvStripifierVisitor::endActionVirtual(OvNodeInterface*)
{
  for (OvGraphics::OvPrimitive* primitive : mPrimitives) {
    // Remapping reorders the vertices in their buffers: a buffer that other primitives draw
    // from too keeps its order, or their indices would name other vertices.
    bool sharedVertices = mKeepVertexOrder.count(primitive) != 0;
    // One buffer with more than one reference turns remapping off for the whole primitive; the
    // primitive is still stripified.
    for (unsigned b = 0; b < primitive->getNbVertexBuffers(); ++b)
      if (const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(b))
        sharedVertices = sharedVertices || buffer->getNbReferences() > 1;
    OvGraphics::NVstripifyPrimitive(primitive, mOptions.remapIndices && !sharedVertices, mOptions.cacheSize,
                                    mOptions.stitchStrips, mOptions.minStripSize, mOptions.listsOnly);
  }
  mPrimitives.clear();
  mKeepVertexOrder.clear();
}

void OvTootlelizerVisitor::applyTo(const OvNodeInterface* node)
{
  collectPrimitives(node, mPrimitives);
}

void OvTootlelizerVisitor::endActionVirtual(OvNodeInterface*)
{
  OvGraphics::OvTootlelizer tootlelizer;
  tootlelizer.setSettings(mSettings);
  for (OvGraphics::OvPrimitive* primitive : mPrimitives)
    tootlelizer.tootlelize(primitive);
  mPrimitives.clear();
}
