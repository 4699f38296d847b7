/*
 * Makes shapes without normals visible by their ambient colour alone, since the diffuse and
 * specular terms of lighting depend on a normal. applyTo looks for a primitive lacking normals and
 * then gives the shape the visitor's ready-made shader, or adapts the shader the shape has.
 * mNbModifiedNodes counts the shapes changed.
 */
#include "SceneToolsPackage/OvNormalMissingShaderVisitor.h"

#include "GraphicsPackage/OvMaterial.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvColor.h"

#include <sstream>
#include <string>

using namespace OvScene;

namespace {

bool listsNormalSemantic(const OvGraphics::OvVertexBuffer& buffer)
{
  std::istringstream names(buffer.getVertexAttributeSemanticAsString());
  std::string name;
  while (names >> name)
    if (name == "Normal")
      return true;
  return false;
}

void makeAmbientOnly(OvGraphics::OvMaterial& material)
{
  material.setDiffuseRGB(OvFoundation::OvColor::black);
  material.setSpecularRGB(OvFoundation::OvColor::black);
  material.setAmbientRGB(OvFoundation::OvColor::white);
}

} // namespace

// The shader and material made here serve all shapes that have none of their own, so one visitor
// can hand the same objects to many nodes.
OvNormalMissingShaderVisitor::OvNormalMissingShaderVisitor()
  : mShader(OvGraphics::OvShader::create())
{
  mMaterial = OvGraphics::OvMaterial::create();
  makeAmbientOnly(*mMaterial);
  mShader->setMaterial(mMaterial);
  mShader->setMaterialActivation(OvFoundation::eEnabled);
}

OvNormalMissingShaderVisitor::~OvNormalMissingShaderVisitor() = default;

void OvNormalMissingShaderVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getGeometry() == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  bool lacksNormals = false;
  // One primitive without normals is enough, because the shader applies to the whole shape; the
  // loop stops there. Only the first vertex buffer of a primitive is consulted, and a primitive
  // without one does not count as lacking normals.
  for (unsigned i = 0; i < geometry->getNbPrimitives() && !lacksNormals; ++i) {
    const OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(i);
    const OvGraphics::OvVertexBuffer* buffer =
        primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
    lacksNormals = buffer != nullptr && !listsNormalSemantic(*buffer);
  }
  if (!lacksNormals)
    return;
  const OvGraphics::OvShader* current = shape->getShader();
  if (current == nullptr) {
    shape->setShader(mShader.get());
  } else {
    // With a single reference the shape is the only holder, so the shader is edited directly.
    // Otherwise a clone is edited, and the other holders keep their shader.
    OvGraphics::OvShader* shader =
        current->getNbReferences() == 1 ? const_cast<OvGraphics::OvShader*>(current) : current->clone();
    // A failed clone leaves the shape unchanged and uncounted.
    if (shader == nullptr)
      return;
    if (shader->editMaterial() == nullptr) {
      shader->setMaterial(mMaterial);
      shader->setMaterialActivation(OvFoundation::eEnabled);
    } else {
      makeAmbientOnly(*shader->editMaterial());
    }
    shape->setShader(shader);
  }
  ++mNbModifiedNodes;
}
