#pragma once

#include "GraphicsPackage/OvGraphicsObject.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {
namespace Detail {

// An object read from a field, and whether the stream made it for this read (a "def") or
// found it by its identifier (a "use", owned by whoever took it first).
struct OvReadObject
{
  OvFoundation::OvObject* object = nullptr;
  bool isNew = false;
};

inline OvReadObject readFieldObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type)
{
  OvReadObject read;
  read.object = stream.createObject(type);
  const OvFoundation::OvK3Stream* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(&stream);
  // Streams that cannot tell give objects that are never destroyed here.
  read.isNew = read.object != nullptr && k3 != nullptr && k3->isLastObjectNew();
  return read;
}

// Destroys a new object that nobody holds a reference to, after the stream forgets its
// identifier; objects found by identifier or still referenced are left alone.
inline void disposeReadObject(OvFoundation::OvStream& stream, const OvReadObject& read)
{
  if (read.object == nullptr || !read.isNew)
    return;
  if (const OvGraphicsObject* graphics = dynamic_cast<const OvGraphicsObject*>(read.object))
    if (graphics->getNbReferences() > 0)
      return;
  if (OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream))
    k3->forgetObject(read.object);
  read.object->destroy();
}

} // namespace Detail
} // namespace OvGraphics
