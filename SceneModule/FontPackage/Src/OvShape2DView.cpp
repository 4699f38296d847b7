/*
 * Holds a list of 2D shapes and draws them over the canvas in stacking order. setMode and
 * updateProjection choose the orthographic frustum, in pixels or from 0 to 1; doRender sorts the
 * list, then draws it with the depth function set to always pass, so that order decides what
 * covers what. The view destroys its shapes when it ends unless mAutoDestroyShapes is off;
 * removing a shape gives it back undestroyed.
 */
#include "FontPackage/OvShape2DView.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "FontPackage/OvShape2D.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <algorithm>

namespace OvGraphics {

OvShape2DView::OvShape2DView()
  : mMode(ePixelCoordinates)
  , mAutoDestroyShapes(true)
  , mAlwaysDepth(new OvDepthFunction(OvDepthFunction::eAlways, false))
  , mSavedDepth(new OvDepthFunction)
{
}

OvShape2DView::~OvShape2DView()
{
  // In list order, before the depth functions.
  for (OvFoundation::OvDestroyingPointer<OvShape2D>& shape : mShapes)
    if (mAutoDestroyShapes)
      shape.reset();
    else
      shape.release();
  // The holders are empty by now, so clearing the list destroys nothing.
  mShapes.clear();
  mAlwaysDepth = nullptr;
  mSavedDepth = nullptr;
}

OvShape2DView* OvShape2DView::create()
{
  OvShape2DView* view = new OvShape2DView;
  // The projection stays the identity until updateProjection or setMode replaces it, though the
  // mode starts as pixel coordinates.
  view->editViewpoint().setMatrix(OvFoundation::OvMat4<double>());
  view->editProjection().setMatrix(OvFoundation::OvMat4<double>());
  view->setClearOrder(0);
  return view;
}

OvShape2DView* OvShape2DView::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvShape2DView*>(object) : nullptr;
}

void OvShape2DView::addShape2D(OvShape2D* shape)
{
  // A shape held twice would be destroyed twice, so a second add is ignored, as is null.
  if (shape == nullptr || findShape2D(shape) != mShapes.end())
    return;
  mShapes.emplace_back(shape);
}

std::vector<OvFoundation::OvDestroyingPointer<OvShape2D>>::iterator OvShape2DView::findShape2D(const OvShape2D* shape)
{
  return std::find_if(
      mShapes.begin(), mShapes.end(),
      [shape](const OvFoundation::OvDestroyingPointer<OvShape2D>& held) { return held.get() == shape; });
}

void OvShape2DView::removeShape2D(OvShape2D* shape)
{
  auto found = findShape2D(shape);
  if (found == mShapes.end())
    return;
  // Released first, as erasing a holder that still has its shape would destroy it.
  found->release();
  mShapes.erase(found);
}

void OvShape2DView::removeAllShapes2D()
{
  for (OvFoundation::OvDestroyingPointer<OvShape2D>& shape : mShapes)
    shape.release();
  mShapes.clear();
}

void OvShape2DView::setPixelFrustum()
{
  const OvViewport& viewport = getView().getViewport();
  // One unit is one pixel, counted from the lower left corner: an 800 by 600 viewport spans 0 to
  // 800 and 0 to 600.
  editProjection().setOrthographicFrustum(0.0, double(viewport.getWidth()), 0.0, double(viewport.getHeight()), -100.0,
                                          100.0);
}

void OvShape2DView::setMode(OvMode mode)
{
  if (mode == mMode)
    return;
  mMode = mode;
  if (mode == ePixelCoordinates)
    setPixelFrustum();
  else
    editProjection().setOrthographicFrustum(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
}

// Needed after the viewport changes size; the 0 to 1 frustum does not depend on it.
void OvShape2DView::updateProjection()
{
  if (mMode == ePixelCoordinates)
    setPixelFrustum();
}

void OvShape2DView::doRender()
{
  if (mShapes.empty())
    return;
  OvCanvas* canvas = editCanvas();
  OvGraphicsDevice* device = canvas != nullptr ? canvas->getGraphicsDevice() : nullptr;
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (device == nullptr || manager == nullptr)
    return;
  // The current device and the depth state are put back at the end, so that what is drawn next
  // finds them as they were.
  OvGraphicsDevice* previous = const_cast<OvGraphicsDevice*>(manager->getCurrent());
  manager->setCurrent(device, false);
  OvEnvironment::getIdentity().render(*device);
  *mSavedDepth = device->getDepthFunction();
  const OvFoundation::OvActivationState savedActivation = device->getDepthFunctionActivation();
  device->setDepthFunction(*mAlwaysDepth);
  // Ascending stacking order; equal orders keep their places. Each pass ends at the last swap
  // of the one before.
  size_t end = mShapes.size();
  // Orders 3, 1, 2 become 1, 3, 2 and then 1, 2, 3 in the first pass, with the last swap at 2; the
  // second pass swaps nothing, so end becomes 0 and the loop stops. The list stays sorted, so a
  // later frame with the same orders needs one pass.
  while (end > 1) {
    size_t lastSwap = 0;
    for (size_t i = 1; i < end; ++i)
      if (mShapes[i - 1]->getZOrder() > mShapes[i]->getZOrder()) {
        std::swap(mShapes[i - 1], mShapes[i]);
        lastSwap = i;
      }
    end = lastSwap;
  }
  for (const OvFoundation::OvDestroyingPointer<OvShape2D>& shape : mShapes)
    shape->render(*device);
  device->setDepthFunction(*mSavedDepth);
  device->setDepthFunctionActivation(savedActivation);
  manager->setCurrent(previous, false);
}

OV_CLASS_DEFINITION(OvShape2DView, "OvShape2DView", OvGraphicsView, 0)
{
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvShape2DView::create(); });
  msType->pushConstructor("create", OvFoundation::createStaticMethod(&OvShape2DView::create));
}

} // namespace OvGraphics
