#pragma once

#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <ios>

namespace OvScene {
namespace Detail {

// Reads the array of object records that stands at the stream's position. Each object read is
// offered to `take(object, isNew)`, isNew telling whether the record made it (rather than
// naming an object read before); an object that `take` refuses and the record made is
// forgotten by the stream and ended, since nobody else holds it (a version-4 load ends it as it
// ends, unless a later reader takes it). An element that takes nothing from the stream ends the
// array.
template <class Take> void readObjectArray(OvFoundation::OvStream& stream, Take take)
{
  if (!stream.readArray())
    return;
  do {
    std::streampos before;
    const bool placed = stream.getPosition(before);
    OvFoundation::OvObject* object = stream.createObject(nullptr);
    OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream);
    OvFoundation::OvK4Stream* k4 = k3 == nullptr ? dynamic_cast<OvFoundation::OvK4Stream*>(&stream) : nullptr;
    const bool isNew =
        object != nullptr && ((k3 != nullptr && k3->isLastObjectNew()) || (k4 != nullptr && k4->isLastObjectNew()));
    if (object != nullptr && !take(object, isNew)) {
      if (k3 != nullptr)
        k3->dropObject(object, isNew);
      else if (k4 != nullptr && isNew)
        k4->returnLoadedObject(object);
    }
    std::streampos after;
    if (!stream.isGood() || !placed || !stream.getPosition(after) || after == before)
      break;
  } while (stream.readElementSeparator());
  stream.endArray();
}

} // namespace Detail
} // namespace OvScene
