/*
 * Supplies a translucent replacement for a reference shape command: a second command with the same
 * geometry, environment and transform, but with a private copy of the shader whose material
 * carries this modifier's opacity. setReference builds and refreshes that command, and
 * evaluateModified chooses between it and the reference. A new opacity is only marked when set and
 * reaches the material at the next evaluation, where a changed reference shader is copied anew as
 * well.
 */
#include "SceneGraphPackage/OvOpacityShapeModifier.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

OvOpacityShapeModifier::~OvOpacityShapeModifier()
{
  dropModifiedCommand();
}

void OvOpacityShapeModifier::dropModifiedCommand()
{
  // The command goes before the shader it was given, and the slot is cleared below so that it does
  // not keep a deleted command. With nothing built yet, all of this has no effect.
  delete mModifiedCommand;
  mModifiedCommand = nullptr;
  mModifiedSlots[0].first = nullptr;
  mPrivateShader.reset();
  mSourceShader.reset();
  mSourceMaterial.reset();
}

void OvOpacityShapeModifier::copyReferenceShader()
{
  // A copy of the reference's shader, with copies of its state objects, so that nothing done
  // to it reaches the reference's shader.
  const OvGraphics::OvShader* shader = mReference->getShader();
  // Remembers which shader, material and material version the copy was made from;
  // isReferenceShaderChanged compares against these.
  mSourceShader.reset(shader);
  mSourceMaterial.reset(shader != nullptr ? shader->getMaterial() : nullptr);
  mSourceMaterialVersion = mSourceMaterial.getPointer() != nullptr ? mSourceMaterial->getVersion() : 0;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> copy(shader != nullptr ? shader->clone()
                                                                                   : OvGraphics::OvShader::create());
  // evaluateModified writes the opacity through editMaterial() without a test, so the copy must
  // have a material even when the reference has none.
  if (copy->getMaterial() == nullptr)
    copy->setMaterial(OvGraphics::OvMaterial::create());
  copy->setTranslucent(true);
  // The command lets go of the former copy before this modifier does.
  mModifiedCommand->setShader(copy.editPointer());
  mPrivateShader = copy;
  // The copy has the material's own opacity: it takes the current one at its next evaluation.
  mOpacityChanged = true;
}

// Compares pointers and the material's version, not contents: a copy made at version 5 is out of
// date once the same material reports 6.
bool OvOpacityShapeModifier::isReferenceShaderChanged() const
{
  const OvGraphics::OvShader* shader = mReference->getShader();
  if (shader != mSourceShader.getPointer())
    return true;
  const OvGraphics::OvMaterial* material = shader != nullptr ? shader->getMaterial() : nullptr;
  return material != mSourceMaterial.getPointer() ||
         (material != nullptr && material->getVersion() != mSourceMaterialVersion);
}

void OvOpacityShapeModifier::setOpacity(float opacity)
{
  if (opacity == mOpacity)
    return;
  mOpacity = opacity;
  mOpacityChanged = true;
}

void OvOpacityShapeModifier::setReference(const OvGraphics::OvShapeCommand* reference)
{
  // Stored first because copyReferenceShader reads it.
  mReference = reference;
  if (reference == nullptr) {
    dropModifiedCommand();
  } else {
    // The command is built once and kept for later references; a different shader on a new
    // reference is noticed in evaluateModified.
    if (mModifiedCommand == nullptr) {
      mModifiedCommand = new OvGraphics::OvShapeCommand;
      mModifiedSlots[0].first = mModifiedCommand;
      mModifiedCommand->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultTranslucentUnit));
      copyReferenceShader();
    }
    // Taken over at this call only: evaluateModified does not read them again, so a change in the
    // reference needs another setReference.
    mModifiedCommand->setGeometry(reference->getGeometry());
    mModifiedCommand->setEnvironment(reference->getEnvironment());
    mModifiedCommand->setTransform(reference->getTransform());
  }
  if (mModifiedSlots[0].second != nullptr)
    mModifiedSlots[0].second->setReference(reference);
}

// Returns the reference itself without a context or at an opacity of exactly 1, so an opaque shape
// keeps its own shader. At 0.5 the first evaluation writes 0.5 into the private material, and
// later ones return the same command without writing until something changes.
const OvGraphics::OvShapeCommand* OvOpacityShapeModifier::evaluateModified(const OvNodeRendererContext* context)
{
  if (context == nullptr || mReference == nullptr || mOpacity == 1.0f)
    return mReference;
  if (isReferenceShaderChanged())
    copyReferenceShader();
  if (mOpacityChanged) {
    mPrivateShader->editMaterial()->setOpacity(mOpacity);
    mOpacityChanged = false;
  }
  return mModifiedCommand;
}

OvFoundation::OvStream& OvOpacityShapeModifier::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvShapeModifier::write(stream);
  return stream;
}

OvFoundation::OvStream& OvOpacityShapeModifier::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvShapeModifier::read(stream);
  // The stream does not hold the opacity, so an object that was read starts opaque.
  mOpacity = 1.0f;
  mOpacityChanged = true;
  return stream;
}

OV_CLASS_DEFINITION(OvOpacityShapeModifier, "OvOpacityShapeModifier", OvShapeModifier, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
