#pragma once

#include "GraphicsPackage/OvCanvasUnit.h"
#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvFrameBuffer;
class OvGraphicsDevice;
class OvGraphicsObject;

// The unit of the canvas section that binds render targets: it turns a frame buffer into an
// OpenGL framebuffer object with its texture attachments, binds it, chooses the draw buffers
// and rebuilds the object when the frame buffer or one of its textures changed. The frame
// buffer last bound is kept without a reference; a destroyed frame buffer is forgotten
// through removeFrameBufferObject. Thread of the device's context only.
class OV_SCENE_API OvFrameBufferCanvasUnit : public OvCanvasUnit
{
public:
  explicit OvFrameBufferCanvasUnit(OvCanvasSection& section);
  ~OvFrameBufferCanvasUnit() override;

  // Makes the frame buffer the current render target. Nothing is sent when it is the current
  // binding and neither it nor its textures changed since. The window's own frame buffer
  // (no attachment) binds framebuffer 0; a user-managed one is bound by the name it carries
  // and never rebuilt.
  void setFrameBuffer(OvFrameBuffer& frameBuffer);
  const OvFrameBuffer* getCurrentFrameBuffer() const { return mCurrentFrameBuffer; }
  void removeFrameBufferObject(const OvGraphicsObject& object);

  // Builds the framebuffer object of the frame buffer on the context current now (device may
  // be null: the current device). Textures whose size differs from the first attachment's are
  // left out. An incomplete object is deleted and cInvalidDeviceObject recorded. Clears the
  // frame buffer's modified bit; leaves framebuffer 0 bound.
  static void createFrameBufferDeviceObject(OvFrameBuffer& frameBuffer, OvGraphicsDevice* device);
  static void destroyFrameBufferDeviceObject(OvFrameBuffer& frameBuffer);

  void initialize() override { disable(); }
  void finalize() override {}
  // Binds the window's frame buffer and forgets the current one, so that binding that one
  // again is not taken for the binding in place.
  void removeState() override
  {
    bindScreenFramebuffer();
    mCurrentFrameBuffer = nullptr;
  }
  // Binds the current frame buffer again, or the window's frame buffer when there is none.
  void synchronizeState() override;

private:
  void bindScreenFramebuffer();

  OvFrameBuffer* mCurrentFrameBuffer = nullptr;
  uint32_t mCurrentFrameBufferVersion = 0;
};

} // namespace OvGraphics
