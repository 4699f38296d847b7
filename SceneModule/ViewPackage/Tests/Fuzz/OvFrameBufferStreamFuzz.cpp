#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding frame buffers and their textures: the first byte
// chooses the text or the binary form, the rest is the file. Every frame buffer read is asked
// for its attachments and faces, resized and regenerated, then every object is released as
// its holders release it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3InputChosenByFirstByte(data, size);
  // A texture may stand in the list and in a frame buffer: every graphics object gets the
  // list's reference before any is released.
  const std::vector<OvGraphics::OvGraphicsObject*> held = OvFuzzing::holdRoots(objects);
  for (OvGraphics::OvGraphicsObject* object : held) {
    OvGraphics::OvFrameBuffer* frameBuffer = OvGraphics::OvFrameBuffer::cast(object);
    if (frameBuffer == nullptr)
      continue;
    uint32_t faces = frameBuffer->getZBufferTextureFace() ^ frameBuffer->getStencilTextureFace();
    for (unsigned i = 0; i < frameBuffer->getNbColorTexture(); ++i)
      faces ^= frameBuffer->getColorTextureFace(i);
    (void)faces;
    (void)frameBuffer->getAttachmentBitfield();
    frameBuffer->enableMipmap(0x30003u, true);
    (void)frameBuffer->getMipmapEnabled();
    frameBuffer->resize(3, 2);
    frameBuffer->enableMipmap(0x30003u, false);
  }
  OvFuzzing::releaseRoots(held);
  return 0;
}
