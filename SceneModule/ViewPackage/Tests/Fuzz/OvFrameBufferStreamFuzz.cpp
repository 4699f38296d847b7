#include "GraphicsPackage/OvGraphicsObject.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"
#include "ViewPackage/OvFrameBuffer.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as an object file holding frame buffers and their textures: the first byte
// chooses the text or the binary form, the rest is the file. Every frame buffer read is asked
// for its attachments and faces, resized and regenerated, then every object is released as
// its holders release it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  if (size == 0)
    return 0;
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if ((data[0] & 1) == 0) {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("KOA_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  // A texture may stand in the list and in a frame buffer: every graphics object gets the
  // list's reference before any is released.
  const std::set<OvFoundation::OvObject*> distinct(objects.begin(), objects.end());
  std::vector<OvGraphics::OvGraphicsObject*> held;
  for (OvFoundation::OvObject* object : distinct) {
    if (OvGraphics::OvGraphicsObject* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->addReference();
      held.push_back(graphics);
    } else if (object != nullptr) {
      object->destroy();
    }
  }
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
  for (OvGraphics::OvGraphicsObject* object : held) {
    object->removeReference();
    object->destroy(true);
  }
  return 0;
}
