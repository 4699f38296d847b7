#pragma once

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <vector>

namespace OvGraphics {
namespace Detail {

// An object read from a field, and whether the stream made it for this read (a "def") or
// found it by its identifier (a "use", owned by whoever took it first).
//
// Who owns what a read hands over:
// - A new object belongs to the reader, which either keeps it (it, or the holder it gives the
//   object to, takes a reference) or ends it with disposeReadObject.
// - A new object may be a resource of the resource manager that took the place of the record:
//   a level-of-detail set stands aside for the managed resource of its largest level, and an
//   object named by URL is fetched through the cache. Its references are the manager's (its
//   loader item's and its cache entry's); the reader's share is a claim, not a reference. The
//   reader keeps it like any other object, by a reference, but can never make it the content
//   of another loader item; when it drops it, disposeReadObject hands the claim back with
//   destroy(true), and the manager lets the resource go on its next update once nobody holds
//   it.
// - A new object may be part of another: a set loaded from a URL whose image a texture
//   already holds is that texture's own set. It stays with its owner.
// - An object found by its identifier is never ended here.
struct OvReadObject
{
  OvFoundation::OvObject* object = nullptr;
  bool isNew = false;
  // Whether a stream that tells found the object by its identifier: it belongs to whoever
  // took it first. False for a new object, and for any object of a stream that cannot tell.
  bool isFound = false;
};

// The resource of the resource manager that the object is, or null.
inline OvResourceCacheData* managedResource(OvFoundation::OvObject* object)
{
  OvResourceCacheData* data = dynamic_cast<OvResourceCacheData*>(object);
  return data != nullptr && data->isInResourceManager() ? data : nullptr;
}

inline OvReadObject readFieldObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type)
{
  OvReadObject read;
  read.object = stream.createObject(type);
  if (read.object == nullptr)
    return read;
  // Streams that cannot tell give objects that are never destroyed here.
  if (const OvFoundation::OvK3Stream* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(&stream)) {
    read.isNew = k3->isLastObjectNew();
    read.isFound = !read.isNew;
  } else if (const OvFoundation::OvK4Stream* k4 = dynamic_cast<const OvFoundation::OvK4Stream*>(&stream)) {
    read.isNew = k4->isLastObjectNew();
    read.isFound = !read.isNew;
  }
  return read;
}

// Whether the read handed over a new object that no loader item holds as its content yet:
// only such an object may become the content of one.
inline bool isFreeResource(const OvReadObject& read)
{
  const OvResourceCacheData* data = dynamic_cast<const OvResourceCacheData*>(read.object);
  return read.isNew && data != nullptr && data->getLoader() == nullptr;
}

// Ends what the reader drops of a read: a new object that nobody holds a reference to is
// destroyed after the stream forgets its identifier (a K4 load takes it back and ends it when
// it ends); a managed resource gets the reader's claim
// back (see OvReadObject); objects found by identifier, or that another holder took meanwhile,
// are left to their holders.
inline void disposeReadObject(OvFoundation::OvStream& stream, const OvReadObject& read)
{
  if (read.object == nullptr)
    return;
  OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream);
  if (!read.isNew) {
    if (k3 != nullptr)
      k3->leaveFoundObject(read.object);
    return;
  }
  if (OvResourceCacheData* managed = managedResource(read.object)) {
    // The manager may release it before the stream ends (its update runs on the main thread
    // while a loader thread reads): no later reference may find it, unless someone holds it.
    if (!managed->hasHoldersOutsideManager() && k3 != nullptr)
      k3->forgetObject(managed);
    managed->destroy(true);
    return;
  }
  if (const OvGraphicsObject* graphics = dynamic_cast<const OvGraphicsObject*>(read.object))
    if (graphics->getNbReferences() > 0)
      return;
  // A load from a URL hands back the set that already holds the loaded image: when a texture
  // owns that set it is part of the texture, never ended on its own.
  if (const OvImageSet* set = OvImageSet::cast(read.object))
    if (set->getOwner() != nullptr)
      return;
  // An object of a K4 file goes back to its load, which ends it when the load ends unless a
  // later field gives it to another reader.
  if (OvFoundation::OvK4Stream* k4 = dynamic_cast<OvFoundation::OvK4Stream*>(&stream)) {
    k4->returnLoadedObject(read.object);
    return;
  }
  if (k3 != nullptr) {
    // What only the object holds ends with it: later references to those must not find them.
    if (const OvGraphicsObject* graphics = dynamic_cast<const OvGraphicsObject*>(read.object)) {
      std::vector<const OvGraphicsObject*> held;
      graphics->getSubGraphicsObjects(held, true);
      for (const OvGraphicsObject* object : held)
        if (object->getNbReferences() <= 1)
          k3->forgetObject(object);
    }
    k3->forgetObject(read.object);
  }
  read.object->destroy();
}

} // namespace Detail
} // namespace OvGraphics
