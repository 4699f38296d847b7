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
