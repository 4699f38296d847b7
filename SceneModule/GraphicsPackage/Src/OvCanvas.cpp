#include "GraphicsPackage/OvCanvas.h"

using namespace OvGraphics;

OvCanvas::OvCanvas(unsigned width, unsigned height, uintptr_t windowId)
  : mWidth(width)
  , mHeight(height)
  , mWindowId(windowId)
  , mDevice(nullptr)
{
}

OvCanvas::~OvCanvas() = default;

void OvCanvas::setSize(unsigned width, unsigned height, bool)
{
  mWidth = width;
  mHeight = height;
}

bool OvCanvas::lock(const OvLockContext& context)
{
  mLockContext = context;
  return true;
}

bool OvCanvas::unlock()
{
  mLockContext = OvLockContext();
  return true;
}

OvFoundation::OvRect<int> OvCanvas::getRegion() const
{
  if (mLockContext.hasRectangle())
    return mLockContext.getRectangle();
  return OvFoundation::OvRect<int>(0, 0, int(mWidth), int(mHeight));
}

void OvCanvas::setViewportRectangle(const OvFoundation::OvRect<int>& rectangle)
{
  mViewport = rectangle;
  mHasViewport = true;
}
