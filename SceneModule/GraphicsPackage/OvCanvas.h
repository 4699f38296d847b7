#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"

#include <cstdint>

namespace OvGraphics {

class OvGraphicsDevice;

// A render target: a window (its window-system id, stored at pointer width) or, without one,
// an off-screen buffer whose handle is the canvas's device object. Not owned by its device.
class OV_SCENE_API OvCanvas : public OvGraphicsObject
{
public:
  OvCanvas(unsigned width, unsigned height, uintptr_t windowId = 0);
  ~OvCanvas() override;

  unsigned getWidth() const { return mWidth; }
  unsigned getHeight() const { return mHeight; }
  // The flag is kept for callers that resize buffers themselves; the size is stored either way.
  void setSize(unsigned width, unsigned height, bool);

  uintptr_t getWindowId() const { return mWindowId; }
  bool hasWindow() const { return mWindowId != 0; }

  OvGraphicsDevice* getGraphicsDevice() const { return mDevice; }
  void setGraphicsDevice(OvGraphicsDevice* device) { mDevice = device; }

private:
  unsigned mWidth;
  unsigned mHeight;
  uintptr_t mWindowId;
  OvGraphicsDevice* mDevice;
};

} // namespace OvGraphics
