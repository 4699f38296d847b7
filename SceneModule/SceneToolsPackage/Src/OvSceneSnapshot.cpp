/*
 * Provides two scene helpers. renderToImage draws the scene seen by a view's camera into a
 * temporary canvas and returns the picture as an image, and recenterNode puts a node under a new
 * transform that shifts its bounding box to the origin. Both return null for a null argument, and
 * both hand the caller a new object.
 */
#include "SceneToolsPackage/OvSceneSnapshot.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvRCPointer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace OvScene {

namespace {
// Canvas reads that may stay in device memory (bit 3 of the access mode).
const OvGraphics::OvAccessMode cSnapshotReadBack = static_cast<OvGraphics::OvAccessMode>(4);
const char* const cAxisNames[3] = {"X", "Y", "Z"};
} // namespace

// Returns null for an empty size, an empty viewport when the aspect is kept, or a canvas that
// cannot be initialized or does not accept the view. With keepAspect, size.y is ignored and the
// height follows from the width.
OvGraphics::OvImageInterface* renderToImage(const OvSceneView* view, const OvFoundation::OvVec2<unsigned short>& size,
                                            bool keepAspect)
{
  if (view == nullptr || size.x == 0 || (!keepAspect && size.y == 0))
    return nullptr;
  double ratio = 0.0;
  if (keepAspect) {
    const OvGraphics::OvViewport& viewport = view->getViewSafe()->getViewport();
    if (viewport.getWidth() == 0 || viewport.getHeight() == 0)
      return nullptr;
    // Height over width: a viewport of 800 by 600 gives 0.75, so a requested width of 400 asks for
    // a height of 300.
    ratio = double(viewport.getHeight()) / double(viewport.getWidth());
  }
  // The canvas asks for the picture's size; the device layer bounds it.
  const unsigned requestedHeight = keepAspect ? std::max(1u, unsigned(double(size.x) * ratio)) : unsigned(size.y);
  std::unique_ptr<OvGraphics::OvCanvas> canvas(new OvGraphics::OvCanvas(size.x, requestedHeight));
  const unsigned unspecified = std::numeric_limits<unsigned>::max();
  const OvGraphics::OvGraphicsDeviceFormat format(unspecified, unspecified, 32, true, 24, 8, false, false, 0, 0,
                                                  4294967296.0f, false);
  if (!canvas->initialize(format, false))
    return nullptr;
  canvas->editRendererTask().setAutoSwapEnabled(false);

  // The canvas may have come out smaller than requested, so the picture is limited to what it
  // really offers.
  unsigned width = std::min(unsigned(size.x), canvas->getWidth());
  unsigned height = std::min(unsigned(size.y), canvas->getHeight());
  if (keepAspect) {
    height = unsigned(double(width) * ratio);
    // Example: with ratio 0.75 on a canvas of 1024 by 512, a width of 1024 would need a height of
    // 768. The height becomes 512 and the width 682, which keeps the proportions.
    if (height > canvas->getHeight()) {
      height = canvas->getHeight();
      width = unsigned(double(height) / ratio);
    }
  }
  // Truncation can bring a side down to 0, as with width 1 and ratio 0.75.
  if (width == 0 || height == 0)
    return nullptr;

  // A separate view with pipes of its own is used, so the caller's view is only read; the two have
  // the camera node in common.
  OvSceneView* own = OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  own->setCameraNode(view->getCameraNode());
  if (!canvas->insertGraphicsView(own, -1)) {
    // The canvas did not take the view, so it has to be destroyed here.
    own->destroy();
    return nullptr;
  }
  if (canvas->getWidth() != width || canvas->getHeight() != height)
    canvas->setSize(width, height, true);
  OvGraphics::OvProjection& projection = own->getViewSafe()->editProjection();
  const float left = float(projection.getLeft());
  const float right = float(projection.getRight());
  const float bottom = float(projection.getBottom());
  const float top = float(projection.getTop());
  projection.setLeft(left);
  projection.setRight(right);
  projection.setBottom(bottom);
  projection.setTop(top);

  // Draws the frame. The size and the projection must be settled before this, and the read-back
  // has to come after it.
  canvas->editRendererTask().update();

  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
  OvGraphics::OvImage* image = nullptr;
  if (texture != nullptr) {
    // The canvas stays locked around the copy and is unlocked even if the texture could not be
    // locked.
    canvas->lock(OvGraphics::OvCanvas::OvLockContext(cSnapshotReadBack, OvGraphics::OvCanvasSection::eColorUnit));
    if (texture->lock(OvGraphics::OvTexture::OvLockContext(OvGraphics::eWrite))) {
      if (OvGraphics::OvGraphicsDevice* device = canvas->getGraphicsDevice())
        device->editTextureSection().copyData(*canvas, *texture, 0, 0, true, true);
      texture->unlock();
    }
    canvas->unlock();
    image = const_cast<OvGraphics::OvImage*>(texture->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getImage(0));
    // The image is the texture's own: it is held through the texture's end, then handed over
    // to the caller without a reference, as an image just made is.
    const OvFoundation::OvRCPointer<OvGraphics::OvImage> pin(image);
    texture->destroy(true);
  }
  // The view is taken out while the canvas still exists; only then is the canvas released.
  canvas->removeGraphicsView(*own, true);
  canvas.reset();
  return image;
}

// Returns the new transform, with the node as its child. On the x axis, a box from 2 to 6 is
// shifted by -2 for eCenterMinimum, -4 for eCenterMiddle and -6 for eCenterMaximum, ending at 0 to
// 4, -2 to 2 or -4 to 0.
OvNodeInterface* recenterNode(OvNodeInterface* node, OvCenterParameter x, OvCenterParameter y, OvCenterParameter z)
{
  if (node == nullptr)
    return nullptr;
  // The node leaves its former parent first: its box is measured where it will stand, under
  // the new transform, not in the frame of the parent it had.
  OvTransformNode* transform = OvTransformNode::create();
  transform->insertChild(node, -1);
  const OvFoundation::OvVolume<double>& bound = node->getBound();
  // The corners and the centre are copied out of the bound reference, so setting the frame later
  // cannot alter the values the shift is computed from.
  const OvFoundation::OvVec3<double> minimum = bound.getMinimum();
  const OvFoundation::OvVec3<double> maximum = bound.getMaximum();
  const OvFoundation::OvVec3<double> centre = bound.getCenter();
  const OvCenterParameter parameters[3] = {x, y, z};
  // Starts at zero, which is what eCenterUnchanged and an invalid value leave on their axis.
  OvFoundation::OvVec3<double> translation(0.0, 0.0, 0.0);
  for (int axis = 0; axis < 3; ++axis) {
    switch (parameters[axis]) {
    case eCenterMinimum:
      translation[axis] = -minimum[axis];
      break;
    case eCenterMiddle:
      translation[axis] = -centre[axis];
      break;
    case eCenterMaximum:
      translation[axis] = -maximum[axis];
      break;
    case eCenterUnchanged:
      break;
    default:
      OvFoundation::OvException::create(std::string("[RecenterNode]> Invalid Enum Value on ") + cAxisNames[axis] +
                                        " Axis");
      break;
    }
  }
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(translation);
  transform->setWorldFrame(frame);
  return transform;
}

} // namespace OvScene
