#include "SceneGraphPackage/OvDepthOffsetModifier.h"

#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <cmath>
#include <limits>

namespace OvScene {

namespace {
// The window depth of eye depth z, from the projection's third row.
float windowDepth(float a, float b, float z)
{
  return ((a * z + b) / -z + 1.0f) * 0.5f;
}
} // namespace

OvDepthOffsetModifier::OvDepthOffsetModifier(float offset)
{
  setOffset(offset);
}

void OvDepthOffsetModifier::setOffset(float offset)
{
  if (std::fabs(offset) <= std::numeric_limits<float>::epsilon())
    return;
  mOffset = offset;
}

const OvGraphics::OvShapeCommand* OvDepthOffsetModifier::evaluateModified(const OvNodeRendererContext* context)
{
  const OvGraphics::OvShapeCommand* command = mReference;
  if (!mActive || context == nullptr || context->getGraphicsPipe() == nullptr || command == nullptr ||
      command->getTransform() == nullptr || command->getShader() == nullptr || command->getGeometry() == nullptr)
    return command;
  const OvGraphics::OvView* view = context->getGraphicsPipe()->getContext().getReferenceView();
  if (view == nullptr)
    return command;
  OvGraphics::OvShader* shader = command->editShader();

  // The depth is that of the shape where it is drawn: its bound centre is taken through the
  // shape's own transform first, then into the camera's frame.
  OvFoundation::OvVec3<double> world, centre;
  command->getTransform()->getMatrix().transformPoint(command->getGeometry()->getBound().getCenter(), world);
  view->getViewpoint().getInverseMatrix().transformPoint(world, centre);
  const float z = float(centre.z);
  const OvFoundation::OvMat4<double>& projection = view->getProjection().getMatrix();
  const float a = float(projection(2, 2));
  const float b = float(projection(2, 3));
  const float z2 = z + mOffset;
  if (z2 == 0.0f || z == 0.0f)
    return command;

  OvGraphics::OvOffsetFunction& function = shader->editOffsetFunction();
  const float depthUnits = (windowDepth(a, b, z2) - windowDepth(a, b, z)) * 4000000.0f;
  if (depthUnits != function.getOffset()) {
    function.setOffset(depthUnits);
    if (mComputeBias) {
      const float sign = depthUnits > 0.0f ? 1.0f : (depthUnits < 0.0f ? -1.0f : 0.0f);
      // The projected depth of (0, 0, z) (no division by w), over z.
      const float qz = (float(projection(2, 2)) * z + float(projection(2, 3))) / z;
      function.setBias((qz + 1.0f) * sign * 2.0f);
    }
  }
  shader->setOffsetFunctionActivation(OvFoundation::eEnabled);
  return command;
}

OV_CLASS_DEFINITION(OvDepthOffsetModifier, "OvDepthOffsetModifier", OvShapeModifier, 0)
{
  block.setFactory();
  block.constructor<float>();
}

} // namespace OvScene
