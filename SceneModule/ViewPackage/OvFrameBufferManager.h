#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <map>

namespace OvGraphics {

class OvFrameBuffer;
class OvFrameBufferFormat;

// The pool of frame buffers that passes without one of their own render into, one per
// multipass view. Frame buffers are pooled by the address of the format object given to
// lock (each pass's own format member), so every pass has its own entries; equal keys keep
// their insertion order. Holds one reference on each frame buffer it made.
class OV_SCENE_API OvFrameBufferManager : public OvFoundation::OvObject
{
public:
  static OvFrameBufferManager* create();

  // A frame buffer of the format's pool whose mipmapped attachments are exactly those of
  // mipmapAttachments it has: with a component of requestedSize below 1, the first such one
  // resized to the requested size completed by fallbackSize; otherwise the first of exactly
  // the requested size. A new one (persistent, mipmapped on mipmapAttachments) when none
  // qualifies. Null for a null format, and null with a report for a size of nothing or a
  // format other than the one without buffers that no frame buffer can be made of; a pooled
  // frame buffer that cannot be made again for its edited format leaves the pool, reported.
  // The frame buffer is not reserved.
  OvFrameBuffer* lock(const OvFoundation::OvVec2<int>& requestedSize, const OvFoundation::OvVec2<int>& fallbackSize,
                      const OvFrameBufferFormat* format, uint32_t mipmapAttachments);
  void unlock(OvFrameBuffer*) {}
  void setPreviousFrameBuffer(OvFrameBuffer*) {}

  unsigned getNbFrameBuffers() const { return static_cast<unsigned>(mFrameBuffers.size()); }

  // Releases every frame buffer (force handed to its destroy) and deletes the manager.
  void destroy(bool force);
  void destroy() override { destroy(true); }

  // The type exists once initializeClass is called explicitly (no library start does);
  // before, a manager answers the object type.
  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvFrameBufferManager, OvFoundation::OvObject)

protected:
  OvFrameBufferManager() = default;
  ~OvFrameBufferManager() override;

private:
  // Keys at pointer width: the address of a format object.
  std::multimap<std::uintptr_t, OvGraphicsObjectPointer<OvFrameBuffer>> mFrameBuffers;
};

} // namespace OvGraphics
