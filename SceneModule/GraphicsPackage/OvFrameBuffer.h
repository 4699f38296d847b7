#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "MathPackage/OvVec2.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvAssert.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvGraphicsDevice;
class OvPixelFormat;
class OvTexture;

// A render target on the data side: the textures that receive colour, depth and stencil
// output, their size and the format they were generated from. The device object is the
// OpenGL framebuffer name: cInvalidDeviceObject while there is none (initially and after a
// failure), 0 for the window's own frame buffer. Every change of the attachments sets the
// usage-modified bit, which tells the device to rebuild its object at the next bind.
//
// Attachment bits: bit i (below 16) for colour attachment i, cDepthAttachment, and
// cStencilAttachment. Holds one reference on each texture it stores. Rendering thread only.
class OV_SCENE_API OvFrameBuffer : public OvDeviceDataObject
{
public:
  static constexpr uint32_t cDepthAttachment = 0x10000u;
  static constexpr uint32_t cStencilAttachment = 0x20000u;
  static constexpr uint32_t cColorAttachments = 0xFFFFu;

  // An empty frame buffer (the window's own frame buffer is one).
  static OvFrameBuffer* create();
  // With generateNow, an empty frame buffer then generate(width, height, format); otherwise
  // one that only records the format and the size and has no textures.
  static OvFrameBuffer* create(unsigned width, unsigned height, const OvFrameBufferFormat& format, bool generateNow);
  static OvFrameBuffer* create(unsigned width, unsigned height, unsigned nbColor, OvPixelFormat* color,
                               OvPixelFormat* zBuffer, OvPixelFormat* stencil, bool generateNow);
  // Wraps a framebuffer object made elsewhere (policy "UserManaged"): the handle is its device
  // object, the colour texture (may be null) attachment 0; the modified bit is clear.
  static OvFrameBuffer* create(unsigned handle, OvTexture* color, unsigned width, unsigned height);
  static OvFrameBuffer* cast(OvFoundation::OvObject* object);
  static const OvFrameBuffer* cast(const OvFoundation::OvObject* object);

  const OvFoundation::OvVec2<int>& getSize() const { return mSize; }
  int getWidth() const { return mSize.x; }
  int getHeight() const { return mSize.y; }
  const OvFrameBufferFormat& getFrameBufferFormat() const { return mFrameBufferFormat; }

  // Makes textures of that size and format (colour faces 0xFFFFFFFF, depth and stencil faces
  // 0). True when the frame buffer now matches; the same size and format change nothing.
  // False, changing nothing, for a zero size, an invalid format or a user-managed frame
  // buffer.
  bool generate(unsigned width, unsigned height, const OvFrameBufferFormat& format);
  // Keeps the textures and gives each a new image 0 of face 0 in that size; every face
  // becomes 0. With the used policy "Never" or "UserManaged" only the size is stored. False
  // for a zero size otherwise.
  bool resize(unsigned width, unsigned height);

  unsigned getNbColorTexture() const { return static_cast<unsigned>(mColorTextures.size()); }
  // Null when index is not below the count.
  const OvTexture* getColorTexture(unsigned index) const;
  OvTexture* editColorTexture(unsigned index);
  // index must be below the count (asserted).
  uint32_t getColorTextureFace(unsigned index) const
  {
    OV_ASSERT(index < mColorTextureFaces.size(),
              "OvFrameBuffer::getColorTextureFace: the index must be below the count");
    return mColorTextureFaces[index];
  }
  // Before that position, or appended when index is not below the count.
  bool insertColorTexture(OvTexture* texture, uint32_t face, unsigned index);
  // False when index is not below the count.
  bool setColorTexture(OvTexture* texture, uint32_t face, unsigned index);
  bool removeColorTexture(unsigned index);
  void removeAllColorTexture();
  const OvTexture* getZBufferTexture() const { return mZBufferTexture.get(); }
  OvTexture* editZBufferTexture() { return mZBufferTexture.get(); }
  uint32_t getZBufferTextureFace() const { return mZBufferTextureFace; }
  void setZBufferTexture(OvTexture* texture, uint32_t face);
  const OvTexture* getStencilTexture() const { return mStencilTexture.get(); }
  OvTexture* editStencilTexture() { return mStencilTexture.get(); }
  uint32_t getStencilTextureFace() const { return mStencilTextureFace; }
  void setStencilTexture(OvTexture* texture, uint32_t face);
  // (1 << number of colour textures) - 1, plus the depth and stencil bits when present. A
  // null colour texture counts.
  uint32_t getAttachmentBitfield() const;

  // Switching on sets manual mipmap generation and turns a nearest or linear minify filter
  // into its mipmap-linear form; switching off turns mipmap filters back into nearest or
  // linear. Absent textures are skipped.
  void enableMipmap(uint32_t attachments, bool enable);
  // The attachments whose texture has a mipmapping minify filter.
  uint32_t getMipmapEnabled() const;
  bool isMipmapEnabled() const { return getMipmapEnabled() != 0; }
  // Regenerates on the current context the mipmaps of each requested, mipmapped attachment
  // whose texture has a device texture; (bits done, bits failed).
  std::pair<uint32_t, uint32_t> generateMipmap(OvGraphicsDevice* device, uint32_t attachments);

  // Only with the used policy "UserManaged": records the handle and the size and clears the
  // modified bit; false otherwise. The second form first replaces the colour textures by the
  // one given (face 0).
  bool updateFrameBufferHandle(unsigned handle, unsigned width, unsigned height);
  bool updateFrameBufferHandle(unsigned handle, OvTexture* color, unsigned width, unsigned height);
  void resetDataModified() { mDeviceUsage.resetModified(); }

  // Set on what the frame-buffer manager makes; a pass clears it on its own frame buffer
  // when it lets go of it.
  bool isPersistent() const { return mPersistent; }
  void setPersistent(bool persistent) { mPersistent = persistent; }
  // Stored and streamed only.
  bool isAutoResize() const { return mAutoResize; }
  void setAutoResize(bool autoResize) { mAutoResize = autoResize; }

  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  // The window's own frame buffer: no attachment, between staticInitialize and
  // staticFinalize.
  static OvFrameBuffer* msDefault;
  static void staticInitialize();
  static void staticFinalize();

  OV_CLASS_REGISTRATION(OvFrameBuffer)

protected:
  OvFrameBuffer();
  ~OvFrameBuffer() override;

  // The type version, "colorBuffersCount", "colorBuffers" (objects), "colorFaces",
  // "ZBuffer", "ZBufferFace", "stencil", "stencilFace", "autoResize", "isPersistent".
  // Reading appends the colour textures read to the current ones, keeps the faces read
  // (0 where a face is missing) and sets the modified bit.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFrameBuffer(const OvFrameBuffer&) = delete;
  OvFrameBuffer& operator=(const OvFrameBuffer&) = delete;

  void markModified() { mDeviceUsage.setModified(true); }
  // References the new texture, then releases the old one.
  static void replaceTexture(OvGraphicsObjectPointer<OvTexture>& member, OvTexture* texture);
  OvTexture* getAttachmentTexture(unsigned bit) const;

  std::vector<OvGraphicsObjectPointer<OvTexture>> mColorTextures;
  std::vector<uint32_t> mColorTextureFaces;
  OvGraphicsObjectPointer<OvTexture> mZBufferTexture;
  uint32_t mZBufferTextureFace = 0;
  OvGraphicsObjectPointer<OvTexture> mStencilTexture;
  uint32_t mStencilTextureFace = 0;
  bool mAutoResize = false;
  OvFoundation::OvVec2<int> mSize;
  OvFrameBufferFormat mFrameBufferFormat;
  bool mPersistent = true;
};

} // namespace OvGraphics
