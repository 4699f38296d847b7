/*
 * Describes one run of indices by polygon type, first index and index count, and works out how
 * many polygons and triangles that run draws. A setter that changes a value tells the owning
 * buffer, if there is one. Reading goes through the same setters, so it notifies the owner too.
 */
#include "ResourcePackage/OvPolygonIndexRange.h"

#include "ResourcePackage/OvPolygonBuffer.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

namespace OvGraphics {
// Indexed by the enum value for both writing and reading, so the order must follow OvPolygonType.
const char* gPolygonTypeNames[OvPolygonIndexRange::eNbPolygonTypes] = {
    "Points", "Lines", "LineStrip", "LineLoop", "Triangles", "TriangleStrip", "TriangleFan", "Quads", "QuadStrip"};
}

void OvPolygonIndexRange::notifyOwner() const
{
  if (mOwner != nullptr)
    mOwner->boundInvalidSignal();
}

void OvPolygonIndexRange::setPolygonType(OvPolygonType type)
{
  if (type == mPolygonType)
    return;
  mPolygonType = type;
  notifyOwner();
}

void OvPolygonIndexRange::setStartIndex(uint32_t index)
{
  if (index == mStartIndex)
    return;
  mStartIndex = index;
  notifyOwner();
}

void OvPolygonIndexRange::setNbIndices(uint32_t count)
{
  if (count == mNbIndices)
    return;
  mNbIndices = count;
  notifyOwner();
}

uint32_t OvPolygonIndexRange::getNbPolygons() const
{
  const uint32_t n = mNbIndices;
  // Indices that do not complete a polygon are dropped. Eight indices make 8 loop segments (the
  // last one closes the loop), 7 strip segments, 2 triangles, 6 strip triangles, 2 quads or 3
  // strip quads.
  switch (mPolygonType) {
  case ePoints:
  case eLineLoop:
    return n;
  case eLines:
    return n / 2;
  case eLineStrip:
    return n >= 1 ? n - 1 : 0;
  case eTriangles:
    return n / 3;
  case eTriangleStrip:
  case eTriangleFan:
    return n >= 2 ? n - 2 : 0;
  case eQuads:
    return n / 4;
  case eQuadStrip:
    return (n >= 2 ? n - 2 : 0) / 2;
  default:
    return 0;
  }
}

uint32_t OvPolygonIndexRange::getNbTriangles() const
{
  const uint32_t n = mNbIndices;
  // Points and lines count as a third of a triangle each: a line strip of 10 indices has 9 lines
  // and gives 3.
  switch (mPolygonType) {
  case ePoints:
  case eLines:
  case eLineStrip:
  case eLineLoop:
    return getNbPolygons() / 3;
  case eTriangles:
    return n / 3;
  case eTriangleStrip:
  case eTriangleFan:
  case eQuadStrip:
    return n >= 2 ? n - 2 : 0;
  case eQuads:
    return 2 * (n / 4);
  default:
    return 0;
  }
}

OvStream& OvPolygonIndexRange::write(OvStream& stream) const
{
  stream.beginField("OvPolygonIndexRange");
  stream << static_cast<unsigned char>(0);
  stream.endField();
  stream.writeEnum(static_cast<uint32_t>(mPolygonType), gPolygonTypeNames);
  stream.writeSeparator();
  stream << mStartIndex;
  stream.writeSeparator();
  stream << mNbIndices;
  return stream;
}

OvStream& OvPolygonIndexRange::read(OvStream& stream)
{
  if (stream.readField("OvPolygonIndexRange")) {
    unsigned char version = 0;
    stream >> version;
    stream.endField();
  }
  // A type that cannot be read becomes ePoints.
  uint32_t type = 0;
  if (stream.readEnum(gPolygonTypeNames, eNbPolygonTypes, type) && type < eNbPolygonTypes)
    setPolygonType(static_cast<OvPolygonType>(type));
  else
    setPolygonType(ePoints);
  uint32_t value = mStartIndex;
  stream.readSeparator();
  stream >> value;
  setStartIndex(value);
  value = mNbIndices;
  stream.readSeparator();
  stream >> value;
  setNbIndices(value);
  return stream;
}
