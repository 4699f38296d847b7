#include "ViewPackage/OvFrameBufferManager.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"

#include <algorithm>

namespace OvGraphics {

OvFrameBufferManager* OvFrameBufferManager::create()
{
  return new OvFrameBufferManager;
}

OvFrameBufferManager::~OvFrameBufferManager()
{
  // In the pool's order.
  for (auto& entry : mFrameBuffers)
    entry.second.reset();
}

OvFrameBuffer* OvFrameBufferManager::lock(const OvFoundation::OvVec2<int>& requestedSize,
                                          const OvFoundation::OvVec2<int>& fallbackSize,
                                          const OvFrameBufferFormat* format, uint32_t mipmapAttachments)
{
  if (format == nullptr)
    return nullptr;
  const OvFoundation::OvVec2<int> size(requestedSize.x < 1 ? fallbackSize.x : requestedSize.x,
                                       requestedSize.y < 1 ? fallbackSize.y : requestedSize.y);
  const bool fitsAny = requestedSize.x < 1 || requestedSize.y < 1;
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(format);
  const auto range = mFrameBuffers.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    OvFrameBuffer* frameBuffer = it->second.get();
    // The key is the address of the pass's format, which the pass edits in place: textures
    // made for what the format said before are made again for what it says now, or the pass
    // would draw into buffers it no longer has (or lack those it now asks for).
    if (frameBuffer->getFrameBufferFormat() != *format) {
      const OvFoundation::OvVec2<int> current = frameBuffer->getSize();
      if (!frameBuffer->generate(unsigned(std::max(current.x, 1)), unsigned(std::max(current.y, 1)), *format))
        continue;
      if (mipmapAttachments != 0)
        frameBuffer->enableMipmap(mipmapAttachments, true);
    }
    if ((frameBuffer->getAttachmentBitfield() & mipmapAttachments) != frameBuffer->getMipmapEnabled())
      continue;
    if (fitsAny) {
      frameBuffer->resize(unsigned(size.x < 0 ? 0 : size.x), unsigned(size.y < 0 ? 0 : size.y));
      return frameBuffer;
    }
    if (frameBuffer->getSize() == requestedSize)
      return frameBuffer;
  }
  OvFrameBuffer* frameBuffer =
      OvFrameBuffer::create(unsigned(size.x < 0 ? 0 : size.x), unsigned(size.y < 0 ? 0 : size.y), *format, true);
  frameBuffer->setPersistent(true);
  if (mipmapAttachments != 0)
    frameBuffer->enableMipmap(mipmapAttachments, true);
  mFrameBuffers.emplace_hint(range.second, key, frameBuffer);
  return frameBuffer;
}

void OvFrameBufferManager::destroy(bool force)
{
  std::multimap<std::uintptr_t, OvGraphicsObjectPointer<OvFrameBuffer>> frameBuffers;
  frameBuffers.swap(mFrameBuffers);
  // Ended with the caller's flag rather than the pointer's.
  for (auto& entry : frameBuffers)
    entry.second.handOver()->destroy(force);
  delete this;
}

OV_CLASS_DEFINITION(OvFrameBufferManager, "OvFrameBufferManager", OvObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return OvFrameBufferManager::create(); });
  block.constructor("create", &OvFrameBufferManager::create);
}

} // namespace OvGraphics
