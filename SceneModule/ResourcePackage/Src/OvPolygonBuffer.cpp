/*
 * Keeps a list of polygon index ranges and, beside it, two cached totals of polygons and
 * triangles. Each range points back to the buffer as its owner, so a setter called on a range can
 * reach the buffer. Inserting, removing or replacing a range ends in changed(), which raises the
 * version, recounts the totals and only then emits the bound signal. Edits made between lock and
 * unlock are announced by unlock when the lock asked for write access.
 */
#include "ResourcePackage/OvPolygonBuffer.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "StreamPackage/OvStream.h"

#include <limits>

using namespace OvGraphics;
using OvFoundation::OvStream;

OvPolygonBuffer::OvPolygonBuffer() = default;

OvPolygonBuffer::~OvPolygonBuffer()
{
  mRanges.clear();
}

OvPolygonBuffer* OvPolygonBuffer::create()
{
  OvPolygonBuffer* buffer = new OvPolygonBuffer;
  buffer->initialize();
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  return buffer;
}

// Gives null for a null object, for an object of another type and while msType is still unset.
OvPolygonBuffer* OvPolygonBuffer::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvPolygonBuffer*>(object)
                                                                        : nullptr;
}

void OvPolygonBuffer::validateConnection()
{
  for (OvPolygonIndexRange& range : mRanges)
    range.setOwner(this);
}

// Insertion passes relink as true because it can move ranges to other addresses or slots. The
// signal comes last, so a slot that asks for the totals gets the new ones.
void OvPolygonBuffer::changed(bool relink)
{
  if (relink)
    validateConnection();
  incrementVersion();
  updateNbTriangles();
  updateNbPolygons();
  mBoundInvalidSignal();
}

namespace {

// A total that does not fit stays at the largest count: wrapped, it would read as a few
// polygons, or none, where there are more than any count holds.
uint32_t saturated(uint64_t total)
{
  // Two ranges of 3,000,000,000 points total 6,000,000,000 and give 4,294,967,295; a plain cast
  // would give 1,705,032,704.
  return total > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(total);
}

} // namespace

void OvPolygonBuffer::updateNbTriangles() const
{
  uint64_t total = 0;
  for (const OvPolygonIndexRange& range : mRanges)
    total += range.getNbTriangles();
  mNbTriangles = saturated(total);
}

void OvPolygonBuffer::updateNbPolygons() const
{
  uint64_t total = 0;
  for (const OvPolygonIndexRange& range : mRanges)
    total += range.getNbPolygons();
  mNbPolygons = saturated(total);
}

void OvPolygonBuffer::insertPolygonIndexRange(const OvPolygonIndexRange& range, unsigned position)
{
  // Copied first, so a range that is itself an element of mRanges is not read while the vector
  // shifts. A position past the end appends.
  const OvPolygonIndexRange copy(range);
  if (position <= mRanges.size())
    mRanges.insert(mRanges.begin() + position, copy);
  else
    mRanges.push_back(copy);
  changed(true);
}

void OvPolygonBuffer::removePolygonIndexRange(unsigned position)
{
  if (position >= mRanges.size())
    return;
  mRanges[position].setOwner(nullptr);
  mRanges.erase(mRanges.begin() + position);
  changed(false);
}

bool OvPolygonBuffer::setPolygonIndexRange(const OvPolygonIndexRange& range, unsigned position)
{
  if (position >= mRanges.size())
    return false;
  OvPolygonIndexRange& slot = mRanges[position];
  slot = OvPolygonIndexRange(range);
  slot.setOwner(this);
  changed(false);
  return true;
}

bool OvPolygonBuffer::lock(const OvLockContext& context) const
{
  mLockContext = context;
  return true;
}

bool OvPolygonBuffer::unlock() const
{
  // The access mode is the one the last lock stored. After write access the ranges may differ in
  // number or content, so the totals are recounted before the signal goes out.
  if ((mLockContext.accessMode & eWrite) != 0) {
    incrementVersion();
    updateNbTriangles();
    updateNbPolygons();
    mBoundInvalidSignal();
  }
  return true;
}

OvStream& OvPolygonBuffer::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("ranges");
  stream.beginArray();
  for (const OvPolygonIndexRange& range : mRanges) {
    range.write(stream);
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

// Ranges read are added behind those already held; nothing is cleared first.
OvStream& OvPolygonBuffer::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("ranges")) {
    if (stream.readArray()) {
      OvPolygonIndexRange range;
      do {
        std::streampos before;
        const bool hasPosition = stream.getPosition(before);
        range.read(stream);
        if (!stream.isGood())
          break;
        // One past the current size takes the appending branch of insertPolygonIndexRange.
        insertPolygonIndexRange(range, static_cast<unsigned>(mRanges.size()) + 1u);
        // A range that consumed nothing would repeat without end.
        std::streampos after;
        if (hasPosition && stream.getPosition(after) && after == before)
          break;
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  incrementVersion();
  return stream;
}

OV_CLASS_DEFINITION(OvPolygonBuffer, "OvPolygonBuffer", OvGraphicsObject, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvPolygonBuffer* (*)()>(&OvPolygonBuffer::create));
  const OvFoundation::OvMethod* getNbPolygonIndexRanges =
      block.method("getNbPolygonIndexRanges", &OvPolygonBuffer::getNbPolygonIndexRanges);
  const OvFoundation::OvMethod* getNbTriangles = block.method("getNbTriangles", &OvPolygonBuffer::getNbTriangles);
  // Both counts are derived from the ranges, so the attributes get no setter.
  block.attribute("NumberOfPolygonIndexRanges", getNbPolygonIndexRanges, nullptr);
  block.attribute("NumberOfTriangles", getNbTriangles, nullptr);
  block.signal("boundInvalidSignal", &OvPolygonBuffer::mBoundInvalidSignal, OvFoundation::eAccessWrite);
}
