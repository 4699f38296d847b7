/*
 * Adds tangent data to primitives whose first vertex buffer does not list it. applyTo only gathers
 * the primitives of the visited shapes in mPrimitives; endActionVirtual then does the generation
 * and empties the collection for the next run.
 */
#include "SceneToolsPackage/OvGenerateTangentSpaceVisitor.h"

#include "MeshToolsPackage/OvTangentSpace.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <sstream>
#include <string>

using namespace OvScene;

namespace {

// Compares whole names split at white space, so a list such as "Position Tangent" matches, while a
// longer name that merely contains the word does not.
bool listsTangentSemantic(const OvGraphics::OvVertexBuffer& buffer)
{
  std::istringstream names(buffer.getVertexAttributeSemanticAsString());
  std::string name;
  while (names >> name)
    if (name == "Tangent")
      return true;
  return false;
}

} // namespace

void OvGenerateTangentSpaceVisitor::applyTo(const OvNodeInterface* node)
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

void OvGenerateTangentSpaceVisitor::endActionVirtual(OvNodeInterface*)
{
  for (OvGraphics::OvPrimitive* primitive : mPrimitives) {
    // Only buffer 0 is examined, and a primitive without one is skipped.
    const OvGraphics::OvVertexBuffer* buffer =
        primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
    if (buffer != nullptr && !listsTangentSemantic(*buffer))
      OvGraphics::generateTangentSpace(*primitive, 0);
  }
  mPrimitives.clear();
}
