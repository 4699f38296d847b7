/*
 * Edits the shaders and textures of visited shapes: the minifying filter, the blend and alpha
 * states, the texture URLs, and the sharing of one shader among shapes whose shaders match. The
 * first three visitors reach the shader through the same helper and use a regular expression on
 * URLs; two of them look at texture unit 0 alone, the URL visitor at each unit. The sharing
 * visitor carries a list of shaders from node to node, so initialize has to run before a traversal
 * that should start with an empty one.
 */
#include "SceneToolsPackage/OvTextureVisitors.h"

#include "SceneToolsPackage/Src/OvShaderComparison.h"

#include "GraphicsPackage/OvProgramState.h"

#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ObjectPackage/OvURL.h"

using namespace OvScene;

namespace {

// The shader of the shape behind all decorators of the node, or null.
OvGraphics::OvShader* shaderBehind(const OvNodeInterface* node)
{
  if (node == nullptr)
    return nullptr;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editReference());
  return shape != nullptr ? shape->editShader() : nullptr;
}

OvGraphics::OvTexture* unitZeroTexture(OvGraphics::OvShader& shader)
{
  if (shader.getNbTextureUnitStates() == 0)
    return nullptr;
  OvGraphics::OvTextureUnitState* unit = shader.editTextureUnitState(0);
  return unit != nullptr ? unit->editTexture() : nullptr;
}

} // namespace

void OvAddMipmapVisitor::applyTo(const OvNodeInterface* node)
{
  OvGraphics::OvShader* shader = shaderBehind(node);
  OvGraphics::OvTexture* texture = shader != nullptr ? unitZeroTexture(*shader) : nullptr;
  if (texture == nullptr)
    return;
  // A negative result means no match, so a match at position 0 still counts.
  if (mTextureRegexp.search(texture->getImageURL().toString(), 0) < 0)
    return;
  texture->setMinifyFilter(mRemoveMipmap ? OvGraphics::OvTexture::eMinLinear
                                         : OvGraphics::OvTexture::eMinLinearMipmapLinear);
  texture->setParameterModified();
}

void OvBlendTextureNameVisitor::applyTo(const OvNodeInterface* node)
{
  OvGraphics::OvShader* shader = shaderBehind(node);
  OvGraphics::OvTexture* texture = shader != nullptr ? unitZeroTexture(*shader) : nullptr;
  if (texture == nullptr)
    return;
  // The name tested is the URL of the first image in the positive X set. A texture without that
  // image is left before the shader is touched.
  const OvGraphics::OvImageSet& images = texture->getImageSet(OvGraphics::OvTexture::ePositiveX);
  if (images.getNbImages() == 0 || images.getImage(0) == nullptr)
    return;
  if (mTextureRegexp.search(images.getImage(0)->getURL().toString(), 0) < 0)
    return;
  shader->setBlendFunctionActivation(mBlendActivation);
  shader->setBlendFunction(mBlendFunction);
  shader->setAlphaFunctionActivation(mAlphaActivation);
  shader->setAlphaFunction(mAlphaFunction);
}

void OvChangeTextureURLVisitor::applyTo(const OvNodeInterface* node)
{
  OvGraphics::OvShader* shader = shaderBehind(node);
  if (shader == nullptr)
    return;
  const unsigned count = shader->getNbTextureUnitStates();
  for (unsigned i = 0; i < count; ++i) {
    OvGraphics::OvTextureUnitState* unit = shader->editTextureUnitState(i);
    OvGraphics::OvTexture* texture = unit != nullptr ? unit->editTexture() : nullptr;
    if (texture == nullptr)
      continue;
    // A null URL stays null. The texture and its image set are tested separately, so one may be
    // rewritten while the other is left alone.
    if (texture->getURL() != OvFoundation::OvURL::null)
      texture->setURL(OvFoundation::OvURL(mTextureRegexp.replace(texture->getURL().toString(), mTextureReplacement),
                                          OvFoundation::OvURL::eURL));
    OvGraphics::OvImageSet& images =
        const_cast<OvGraphics::OvImageSet&>(texture->getImageSet(OvGraphics::OvTexture::ePositiveX));
    if (images.getURL() != OvFoundation::OvURL::null)
      images.setURL(OvFoundation::OvURL(mTextureRegexp.replace(images.getURL().toString(), mTextureReplacement),
                                        OvFoundation::OvURL::eURL));
  }
}

void OvSharedMaterialVisitor::initialize()
{
  // A shader left from an earlier traversal would otherwise be given to shapes of the next one.
  mShaders.clear();
  mNbSharedMaterials = 0;
}

bool OvSharedMaterialVisitor::areShadersEqual(const OvGraphics::OvShader& a, const OvGraphics::OvShader& b)
{
  if (&a == &b)
    return true;
  if (a.getNbTextureUnitStates() != b.getNbTextureUnitStates())
    return false;
  // Units are compared as pointers: two separate units with the same contents make the shaders
  // different.
  for (unsigned i = 0; i < a.getNbTextureUnitStates(); ++i)
    if (a.getTextureUnitState(i) != b.getTextureUnitState(i))
      return false;
  if (!ShaderComparison::drawStatesEqual(a, b))
    return false;
  // A shape given a shader of another program would draw with that program: the programs
  // count unless both are switched off. No program at all and an empty program state are
  // the same.
  if (a.getProgramActivation() != b.getProgramActivation())
    return false;
  if (a.getProgramActivation() == OvFoundation::eDisabled)
    return true;
  const OvGraphics::OvProgramState* programA = a.getProgramState();
  const OvGraphics::OvProgramState* programB = b.getProgramState();
  // A null state and one without labels both count as none. Two separate states that do hold
  // labels differ, even if their labels agree, because the final test compares pointers.
  const bool noneA = programA == nullptr || programA->getNbProgramLabelState() == 0;
  const bool noneB = programB == nullptr || programB->getNbProgramLabelState() == 0;
  return programA == programB || (noneA && noneB);
}

void OvSharedMaterialVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  OvShapeNode* shape = OvShapeNode::cast(const_cast<OvNodeInterface*>(node)->editDecoratedNode());
  if (shape == nullptr || shape->getShader() == nullptr)
    return;
  const OvGraphics::OvShader* shader = shape->getShader();
  // The first match wins, so the earliest shader of a group becomes the one its later shapes
  // receive. The count also rises when a shape already holds that very shader, since a shader
  // equals itself.
  for (const auto& met : mShaders) {
    if (areShadersEqual(*shader, *met)) {
      shape->setShader(met.get());
      ++mNbSharedMaterials;
      return;
    }
  }
  // Reached when nothing matched: the shape keeps its shader, which later shapes are then compared
  // with.
  mShaders.emplace_back(shader);
}
