#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"
#include "MathPackage/OvRect.h"
#include "ResourcePackage/OvAccessMode.h"

#include <cstdint>

namespace OvGraphics {

class OvFrameBuffer;
class OvGraphicsDevice;

// A render target: a window (its window-system id, stored at pointer width) or, without one,
// an off-screen buffer whose handle is the canvas's device object. Not owned by its device.
class OV_SCENE_API OvCanvas : public OvGraphicsObject
{
public:
  // What a copy out of the canvas reads: the access mode (bit 3 set: the copy may stay in
  // device memory), the canvas unit (OvCanvasSection::OvCanvasUnitId: 1 colour, 2 depth,
  // 4 stencil) and, when given, the rectangle of the canvas to read.
  class OV_SCENE_API OvLockContext
  {
  public:
    explicit OvLockContext(OvAccessMode mode = eRead, uint32_t canvasUnit = 1)
      : mAccessMode(mode)
      , mCanvasUnit(canvasUnit)
      , mHasRectangle(false)
    {
    }
    OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode, uint32_t canvasUnit = 1)
      : mAccessMode(mode)
      , mCanvasUnit(canvasUnit)
      , mRectangle(rectangle)
      , mHasRectangle(true)
    {
    }

    OvAccessMode getAccessMode() const { return mAccessMode; }
    uint32_t getCanvasUnit() const { return mCanvasUnit; }
    const OvFoundation::OvRect<int>& getRectangle() const { return mRectangle; }
    bool hasRectangle() const { return mHasRectangle; }

  private:
    OvAccessMode mAccessMode;
    uint32_t mCanvasUnit;
    OvFoundation::OvRect<int> mRectangle;
    bool mHasRectangle;
  };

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

  // Records the context that the next copies out of the canvas follow; always true.
  bool lock(const OvLockContext& context);
  // Back to the default context (colour buffer, whole canvas); always true.
  bool unlock();
  const OvLockContext& getLockContext() const { return mLockContext; }
  // The lock context's rectangle when it has one, else (0, 0, width, height).
  OvFoundation::OvRect<int> getRegion() const;

  // The frame buffer that copies out of the canvas read from; null: the window's own.
  // Not owned: the caller keeps it alive while it is set.
  void setOutputFrameBuffer(OvFrameBuffer* frameBuffer) { mOutputFrameBuffer = frameBuffer; }
  OvFrameBuffer* getOutputFrameBuffer() const { return mOutputFrameBuffer; }

  // The part of the canvas its views draw into, when it is not the whole canvas.
  void setViewportRectangle(const OvFoundation::OvRect<int>& rectangle);
  void resetViewportRectangle() { mHasViewport = false; }
  bool hasViewportRectangle() const { return mHasViewport; }
  const OvFoundation::OvRect<int>& getViewportRectangle() const { return mViewport; }

private:
  unsigned mWidth;
  unsigned mHeight;
  uintptr_t mWindowId;
  OvGraphicsDevice* mDevice;
  OvLockContext mLockContext;
  OvFrameBuffer* mOutputFrameBuffer = nullptr;
  OvFoundation::OvRect<int> mViewport;
  bool mHasViewport = false;
};

} // namespace OvGraphics
