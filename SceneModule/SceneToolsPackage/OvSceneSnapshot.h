#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec2.h"

namespace OvGraphics {
class OvImageInterface;
}

namespace OvScene {

class OvNodeInterface;
class OvSceneView;

// The point of a node's bounding box, per axis, that recenterNode moves to the origin.
enum OvCenterParameter : int32_t
{
  eCenterMinimum = 0,
  eCenterMiddle = 1,
  eCenterMaximum = 2,
  eCenterUnchanged = 3
};

// Renders what the view's camera sees into an off-screen canvas of its own and returns the
// picture, owned by the caller. The requested size (width, height) is bounded by the size
// the device layer gives the canvas. With keepAspect the requested height is not used: the
// height follows the width at the view's viewport ratio, and both shrink together when the
// canvas is too low. Null for a null view, a canvas that cannot be started, a width or height
// of 0, or (with keepAspect) a viewport of width or height 0. Rendering thread only; the
// calling thread's current device may change.
OV_SCENE_API OvGraphics::OvImageInterface*
renderToImage(const OvSceneView* view, const OvFoundation::OvVec2<unsigned short>& size, bool keepAspect);

// Wraps the node in a new transform node, returned, whose translation moves the chosen point
// of the node's bounding box to the origin (per axis x, y, z). A value outside the enumeration
// is reported as an exception and leaves that axis in place. The node becomes the transform
// node's last child, taken from its former parent; its box is the one it has there, whatever
// frame that parent gave it. The caller places the transform node in the graph.
OV_SCENE_API OvNodeInterface* recenterNode(OvNodeInterface* node, OvCenterParameter x, OvCenterParameter y,
                                           OvCenterParameter z);

} // namespace OvScene
