/*
 * Ties a window to the canvas drawn in it and settles how that canvas and its device end. The link
 * runs both ways: the window points at the canvas, and the canvas holds the window and its id, so
 * setCanvas and destroyCanvas update both sides. Stereo requests are passed on to the canvas,
 * while the show mode is kept here once it has been applied.
 */
#include "GraphicsPackage/OvWindow.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsObjectPackage/OvFrameEnds.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvWindow::OvWindow()
  : mDeviceFormat(640, 480, 32, true, 24, 8, true, false, 0, 0, 4294967296.0f, false)
{
}

// The canvas is not copied: two windows sharing one would both end it in their destructors.
OvWindow::OvWindow(const OvWindow& other)
  : OvFoundation::OvObject(other)
  , mFirstValue(other.mFirstValue)
  , mSecondValue(other.mSecondValue)
  , mDeviceFormat(other.mDeviceFormat)
  , mShowMode(other.mShowMode)
  , mFlag(other.mFlag)
{
}

OvWindow& OvWindow::operator=(const OvWindow& other)
{
  OvFoundation::OvObject::operator=(other);
  mFirstValue = other.mFirstValue;
  mSecondValue = other.mSecondValue;
  mDeviceFormat = other.mDeviceFormat;
  mShowMode = other.mShowMode;
  mFlag = other.mFlag;
  return *this;
}

OvWindow::~OvWindow()
{
  destroyCanvas();
}

void OvWindow::setCanvas(OvCanvas* canvas)
{
  // The former canvas is detached but not ended, so it remains the caller's to end. Setting the
  // same canvas again only refreshes its id and window.
  if (mCanvas != nullptr && mCanvas != canvas) {
    mCanvas->setWindowId(0);
    mCanvas->setWindow(nullptr);
  }
  mCanvas = canvas;
  if (mCanvas != nullptr) {
    mCanvas->setWindowId(getWindowId());
    mCanvas->setWindow(this);
  }
}

void OvWindow::destroyCanvas()
{
  OvCanvas* canvas = mCanvas;
  // Cleared before the canvas is told anything, so a call back into this window finds no canvas
  // and a second destroyCanvas does nothing.
  mCanvas = nullptr;
  if (canvas == nullptr)
    return;
  // Closed by what the canvas draws, the canvas is still in its frame and ends after it.
  canvas->setWindow(nullptr);
  canvas->endAfterFrame();
}

void OvWindow::destroyManagedDeviceAndCanvas()
{
  OvGraphicsDevice* device = editGraphicsDevice();
  if (mCanvas != nullptr && device != nullptr && OvGraphicsDeviceManager::get() != nullptr) {
    if (OvFrameEnds::isDrawing(mCanvas)) {
      // The view drawing finishes its passes with the device, which ends with the canvas once
      // the frame is over.
      mCanvas->endDeviceWithCanvas();
    } else {
      // The canvas lets go of the device first, so it never points at a destroyed one.
      mCanvas->setGraphicsDevice(nullptr);
      OvGraphicsDeviceManager::get()->destroyDevice(*device);
    }
  }
  destroyCanvas();
}

OvGraphicsDevice* OvWindow::editGraphicsDevice() const
{
  return mCanvas != nullptr ? mCanvas->getGraphicsDevice() : nullptr;
}

void OvWindow::setStereoMode(OvCanvas::OvStereoMode mode)
{
  if (mCanvas == nullptr)
    return;
  // The automatic mode is settled now: off without a device, active when the device format is
  // stereo, side by side otherwise. A device set later does not repeat the choice.
  if (mode == OvCanvas::eStereoAutomatic) {
    const OvGraphicsDevice* device = mCanvas->getGraphicsDevice();
    if (device == nullptr)
      mode = OvCanvas::eStereoOff;
    else if (device->getGraphicsDeviceFormat() != nullptr && device->getGraphicsDeviceFormat()->isStereo())
      mode = OvCanvas::eStereoActive;
    else
      mode = OvCanvas::eStereoSideBySide;
  }
  mCanvas->setStereoMode(mode);
}

OvCanvas::OvStereoMode OvWindow::getStereoMode() const
{
  return mCanvas != nullptr ? mCanvas->getStereoMode() : OvCanvas::eStereoOff;
}

bool OvWindow::setShowMode(OvShowMode mode)
{
  if (mode == mShowMode)
    return true;
  const bool applied = applyShowMode(mode);
  // The mode is remembered only on success, so a failed request can be repeated instead of being
  // taken as already done.
  if (applied)
    mShowMode = mode;
  return applied;
}

OV_CLASS_DEFINITION(OvWindow, "OvWindow", OvObject, 0)
{
  // Windows are made by their platform classes: no factory, no constructor.
}

} // namespace OvGraphics
