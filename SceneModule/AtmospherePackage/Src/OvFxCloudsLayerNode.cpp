/*
 * Draws a cloud layer as an effect node: the constructor ties the cloud object to the node's shape
 * command and sets its starting values, and each render of an enabled node brings the cloud up to
 * date before pushing that command. The bound is computed on demand from the command's geometry.
 */
#include "AtmospherePackage/OvFxCloudsLayerNode.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"

namespace OvScene {

OvFxCloudsLayerNode* OvFxCloudsLayerNode::create()
{
  OvFxCloudsLayerNode* node = new OvFxCloudsLayerNode;
  node->initialize();
  return node;
}

OvFxCloudsLayerNode::OvFxCloudsLayerNode()
{
  setName("Aerix CloudsLayer Node");
  mCloud.configureShapeCommand(&editCommand());
  mCloud.setAltitude(150.0f);
  mCloud.setThickness(0.2f);
  // Updated once here, after the altitude and thickness are set, so that the cloud does not wait
  // for the first render.
  mCloud.update();
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath("FxCloudSortingUnit"));
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

OvFxCloudsLayerNode::~OvFxCloudsLayerNode() = default;

void OvFxCloudsLayerNode::setVoidVolumeBound(bool voidBound)
{
  mVoidVolumeBound = voidBound;
  geometryModified();
}

const OvFoundation::OvVolume<double>& OvFxCloudsLayerNode::getBound() const
{
  // With the void option on, the geometry is not consulted and the base class answers.
  if (mVoidVolumeBound)
    return OvFxNode::getBound();
  if (!isBoundValid()) {
    const OvGraphics::OvGeometry* geometry = getCommand().getGeometry();
    // A command without geometry passes null, so the bound is still settled here.
    validateBoundFrom(geometry != nullptr ? &geometry->getBound() : nullptr);
  }
  return *mBound;
}

void OvFxCloudsLayerNode::render(OvNodeRendererContext& context)
{
  if (!isEnabled())
    return;
  // Must come before the push, so that the command handed to the pipe reflects the latest cloud
  // settings.
  mCloud.update();
  pushCommand(context);
}

OV_CLASS_DEFINITION(OvFxCloudsLayerNode, "OvFxCloudsLayerNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxCloudsLayerNode", &OvFxCloudsLayerNode::create);
}

} // namespace OvScene
