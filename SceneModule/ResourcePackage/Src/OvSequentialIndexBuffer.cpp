/*
 * Builds an index buffer whose value at position i is start + step * i, where step is spare + 1.
 * The indices follow from these two numbers alone, so streams store only them, and
 * setMaximumIndex() computes the indices on demand. Growth only appends, because the values at
 * lower positions don't change.
 */
#include "ResourcePackage/OvSequentialIndexBuffer.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvStream.h"

#include <vector>

using namespace OvGraphics;
using OvFoundation::OvStream;

OvSequentialIndexBuffer::OvSequentialIndexBuffer()
{
  setIndexFormat(OvAttributeFormat(OvAttributeFormat::ePosition, OvFoundation::UInt32, 1, false));
  setStatic(false);
}

OvSequentialIndexBuffer::~OvSequentialIndexBuffer() = default;

OvSequentialIndexBuffer* OvSequentialIndexBuffer::create()
{
  OvSequentialIndexBuffer* buffer = new OvSequentialIndexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  buffer->initialize();
  return buffer;
}

OvSequentialIndexBuffer* OvSequentialIndexBuffer::create(uint16_t spare, uint16_t start)
{
  OvSequentialIndexBuffer* buffer = new OvSequentialIndexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  // The step has 32 bits, so a spare of 65535 gives 65536. Spare 2 with start 5 yields 5, 8, 11.
  buffer->mStep = static_cast<uint32_t>(spare) + 1u;
  buffer->mStart = start;
  buffer->initialize();
  buffer->setCreationPolicy(eNever);
  return buffer;
}

OvSequentialIndexBuffer* OvSequentialIndexBuffer::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvSequentialIndexBuffer*>(object)
                                                                        : nullptr;
}

void OvSequentialIndexBuffer::initialize()
{
  OvIndexBuffer::initialize();
  // Set after the base class's initialize(), so that this policy has the last word.
  setCreationPolicy(eNever);
}

uint32_t OvSequentialIndexBuffer::getMaximumIndex() const
{
  // The values rise with the position, so the last one is the largest.
  return getNbIndices() == 0 ? 0u : getIndex(getNbIndices() - 1);
}

bool OvSequentialIndexBuffer::setMaximumIndex(uint32_t maximum)
{
  const uint32_t target = maximum == 1 ? 2u : maximum;
  if (getMaximumIndex() >= target)
    return true;
  // Counted in 64 bits, so a target of 0xFFFFFFFF gives 0x100000000 for checkSize() to judge
  // instead of wrapping to 0. As the step is at least 1, target + 1 indices reach the target or
  // pass it: with start 0 and step 1, a maximum of 3 gives 0, 1, 2, 3.
  const uint64_t count = static_cast<uint64_t>(target) + 1;
  if (!checkSize(count, "setMaximumIndex()"))
    return false;
  // A lock the caller already holds is kept; only one taken here is released.
  const bool wasLocked = isLocked();
  if (!wasLocked)
    lock(OvLockContext(eWrite));
  const uint32_t old = getNbIndices();
  setStatic(false);
  const bool grown = setNbIndices(static_cast<uint32_t>(count));
  if (grown) {
    for (uint64_t position = old; position < count; ++position)
      storeIndex(static_cast<uint32_t>(position),
                 static_cast<uint32_t>(static_cast<uint64_t>(mStart) + static_cast<uint64_t>(mStep) * position));
  }
  setStatic(true);
  if (!wasLocked)
    unlock();
  return grown;
}

OvStream& OvSequentialIndexBuffer::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Calls OvObject's write() and not OvIndexBuffer's, so the indices themselves are not written
  // here.
  OvFoundation::OvObject::write(stream);
  stream.beginField("spare");
  stream << getSpare();
  stream.endField();
  stream.beginField("start");
  stream << mStart;
  stream.endField();
  return stream;
}

OvStream& OvSequentialIndexBuffer::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvFoundation::OvObject::read(stream);
  // A field that is missing leaves the current step or start as it is.
  if (stream.readField("spare")) {
    uint16_t spare = 0;
    stream >> spare;
    stream.endField();
    mStep = static_cast<uint32_t>(spare) + 1u;
  }
  if (stream.readField("start")) {
    stream >> mStart;
    stream.endField();
  }
  return stream;
}

OvFoundation::OvObject* OvSequentialIndexBuffer::createObject(OvStream& stream, const OvFoundation::OvType* type)
{
  // The object stream's own creation reads the header, follows a "url" field through the
  // default IO manager (local files and resources only) or reads the body, and links the
  // object to its persistent identifier.
  OvFoundation::OvObject* object = OvFoundation::OvObject::createObject(stream, type);
  if (object == nullptr || !stream.isCurrentObjectNeedBody())
    return object;
  if (OvSequentialIndexBuffer* buffer = cast(object))
    buffer->initialize();
  return object;
}

OV_CLASS_DEFINITION(OvSequentialIndexBuffer, "OvSequentialIndexBuffer", OvIndexBuffer, 0)
{
  // Spare 0 and start 0 give the plain sequence 0, 1, 2.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(0, 0); });
  block.getType().setSerializationMethods(&OvFoundation::OvObject::writeObject, &OvSequentialIndexBuffer::createObject,
                                          &OvFoundation::OvObject::readObject);
  block.constructor("create",
                    static_cast<OvSequentialIndexBuffer* (*)(uint16_t, uint16_t)>(&OvSequentialIndexBuffer::create));
}
