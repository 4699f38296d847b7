/*
 * Draws a shape whose vertices are moved by bone matrices in the shader. Before each draw,
 * render() writes the bone count and the matrices into the shader's automatic parameters for the
 * device's current program label, then leaves the drawing to OvShapeCommand. When skinning is off
 * or there are no bones, it writes a count of zero instead.
 */
#include "ViewPackage/OvSkinningCommand.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvSorter.h"

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createSkinningCommand()
{
  return new OvSkinningCommand;
}

// "NB_BONES" of the set: the define's first value when the define exists, else the value the
// define takes once it is made.
void setNbBones(OvAutoParameterSet& set, float value)
{
  for (unsigned i = 0; i < set.getNbDefineParameters(); ++i) {
    const OvAutoParameter* define = set.getDefineParameter(i);
    if (define != nullptr && define->getParameterName() == "NB_BONES" && define->getSize() > 0) {
      const_cast<OvAutoParameter*>(define)->setValue(value, 0);
      return;
    }
  }
  set.setParameterValue("NB_BONES", value, 0);
}

} // namespace

OvSkinningCommand::OvSkinningCommand()
  : mGPUSkinningActivation(OvFoundation::eDefaultActivation)
{
}

OvSkinningCommand::~OvSkinningCommand() = default;

void OvSkinningCommand::render(OvGraphicsDevice& device) const
{
  if (OvShader* shader = editShader()) {
    // The command's own setting wins; the application-wide switch counts only when that setting is
    // the default one.
    const bool gpuSkinning = mGPUSkinningActivation == OvFoundation::eEnabled ||
                             (mGPUSkinningActivation == OvFoundation::eDefaultActivation &&
                              OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled);
    const unsigned n = unsigned(mBonesMatrix.size());
    const int label = device.getProgramLabelId();
    if (gpuSkinning && n > 0) {
      if (OvAutoParameterSet* set = shader->generateAutoParameterSet(label))
        setNbBones(*set, float(n));
      if (OvAutoParameterSet* set = shader->generateAutoParameterSet(label))
        for (unsigned i = 0; i < n; ++i)
          set->setParameterValue("uBonesMatrix", mBonesMatrix[i], i);
    } else if (OvAutoParameterSet* set = shader->generateAutoParameterSet(label)) {
      // The zero must be written, not skipped: the parameters stay with the shader, so a count of
      // 40 from an earlier draw would otherwise still apply to this one.
      setNbBones(*set, 0.0f);
    }
  }
  // The base call comes last because it renders the shader, which must have its parameters by
  // then.
  OvShapeCommand::render(device);
}

OvFoundation::OvStream& OvSkinningCommand::write(OvFoundation::OvStream& stream) const
{
  // Only the type version is added to the base fields; the bone matrices and the activation
  // setting are not streamed.
  stream.writeTypeVersion(*msType);
  return OvShapeCommand::write(stream);
}

OvFoundation::OvStream& OvSkinningCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvShapeCommand::read(stream);
}

OV_CLASS_DEFINITION(OvSkinningCommand, "OvSkinningCommand", OvShapeCommand, 0)
{
  block.setFactory(&createSkinningCommand);
  block.constructor<>();
}

} // namespace OvGraphics
