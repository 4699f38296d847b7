#include "ViewPackage/OvFrameBufferManager.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"

#include <algorithm>
#include <string>

namespace OvGraphics {

namespace {

void report(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eCanvas, nullptr);
}

void reportUnmade(const OvFoundation::OvVec2<int>& size)
{
  report("OvFrameBufferManager::lock() : Cannot make a frame buffer of " + std::to_string(size.x) + " x " +
         std::to_string(size.y) + " for its format.");
}

} // namespace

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
  // A size of nothing gives no frame buffer: a pooled one would be handed out at its old size.
  if (size.x < 1 || size.y < 1) {
    reportUnmade(size);
    return nullptr;
  }
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(format);
  const auto range = mFrameBuffers.equal_range(key);
  for (auto it = range.first; it != range.second;) {
    OvFrameBuffer* frameBuffer = it->second.get();
    // The key is the address of the pass's format, which the pass edits in place: textures
    // made for what the format said before are made again for what it says now, or the pass
    // would draw into buffers it no longer has (or lack those it now asks for).
    if (frameBuffer->getFrameBufferFormat() != *format) {
      const OvFoundation::OvVec2<int> current = frameBuffer->getSize();
      if (!frameBuffer->generate(unsigned(std::max(current.x, 1)), unsigned(std::max(current.y, 1)), *format)) {
        // Its buffers are those of a format the pass no longer has: it leaves the pool.
        report("OvFrameBufferManager::lock() : Cannot make the frame buffer again for its edited format - it "
               "leaves the pool.");
        it = mFrameBuffers.erase(it);
        continue;
      }
      if (mipmapAttachments != 0)
        frameBuffer->enableMipmap(mipmapAttachments, true);
    }
    if ((frameBuffer->getAttachmentBitfield() & mipmapAttachments) != frameBuffer->getMipmapEnabled()) {
      ++it;
      continue;
    }
    if (fitsAny) {
      frameBuffer->resize(unsigned(size.x), unsigned(size.y));
      return frameBuffer;
    }
    if (frameBuffer->getSize() == requestedSize)
      return frameBuffer;
    ++it;
  }
  OvFrameBuffer* frameBuffer = OvFrameBuffer::create();
  // The format without buffers (a pass's own until it asks for some) gives a frame buffer
  // without buffers; any other format that cannot be made gives none.
  if (!frameBuffer->generate(unsigned(size.x), unsigned(size.y), *format) && *format != OvFrameBufferFormat()) {
    frameBuffer->destroy(true);
    reportUnmade(size);
    return nullptr;
  }
  frameBuffer->setPersistent(true);
  if (mipmapAttachments != 0)
    frameBuffer->enableMipmap(mipmapAttachments, true);
  mFrameBuffers.emplace_hint(mFrameBuffers.upper_bound(key), key, frameBuffer);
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
