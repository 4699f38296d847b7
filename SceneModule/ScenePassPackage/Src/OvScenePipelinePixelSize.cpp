#include "SceneGraphPackage/OvScenePipeline.h"

#include "SceneGraphPackage/OvModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "ScenePassPackage/OvShapeNode.h"

namespace OvScene {

// The pipeline's pixel-size culling, which keeps the shapes a fixed-size modifier draws: it
// lives beside the shape node and that modifier.

bool OvScenePipeline::isCulledByPixelSize(OvNodeInterface& node) const
{
  if (mPixelSizeCulling == 0.0f)
    return false;
  const OvFoundation::OvVolume<double>& bound = node.getBound();
  if (bound.getState() != OvFoundation::eFinite)
    return false;
  OvNodeInterface* reference = node.editReference();
  OvShapeNode* shape = reference != nullptr ? dynamic_cast<OvShapeNode*>(reference) : nullptr;
  if (shape == nullptr)
    return false;
  // A fixed-size shape keeps its screen size whatever its bound says.
  const OvShapeModifier& modifier = shape->getShapeModifier();
  for (unsigned slot = 0; slot < modifier.getNbModifiedSlots(); ++slot) {
    if (dynamic_cast<const OvFixedSizeModifier*>(modifier.getModifier(slot)) != nullptr)
      return false;
  }
  const OvFoundation::OvVec3<double> c = bound.getCenter();
  const double r = bound.getRadius();
  float p[4];
  mNodeRenderer.getNodeRendererContext().getPixelSizeVector(p);
  const double denominator = double(p[0]) * c[0] + double(p[1]) * c[1] + double(p[2]) * c[2] + double(p[3]);
  const float size = float(r / denominator);
  if (!(size > 0.0f))
    return false;
  return mPixelSizeCulling > size;
}

} // namespace OvScene
