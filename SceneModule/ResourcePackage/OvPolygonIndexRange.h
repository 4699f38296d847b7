#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvFoundation {
class OvStream;
}

namespace OvGraphics {

class OvPolygonBuffer;

// From index position startIndex, nbIndices indices drawn as polygons of one type. A range
// held by a polygon buffer tells it of every change; a copy belongs to no buffer.
class OV_SCENE_API OvPolygonIndexRange
{
public:
  enum OvPolygonType : uint32_t
  {
    ePoints = 0,
    eLines = 1,
    eLineStrip = 2,
    eLineLoop = 3,
    eTriangles = 4,
    eTriangleStrip = 5,
    eTriangleFan = 6,
    eQuads = 7,
    eQuadStrip = 8,
    eNbPolygonTypes = 9
  };

  OvPolygonIndexRange() = default;
  OvPolygonIndexRange(OvPolygonType type, uint32_t startIndex, uint32_t nbIndices)
    : mPolygonType(type)
    , mStartIndex(startIndex)
    , mNbIndices(nbIndices)
  {
  }
  OvPolygonIndexRange(const OvPolygonIndexRange& other)
    : mPolygonType(other.mPolygonType)
    , mStartIndex(other.mStartIndex)
    , mNbIndices(other.mNbIndices)
  {
  }
  OvPolygonIndexRange& operator=(const OvPolygonIndexRange& other) = default;

  OvPolygonType getPolygonType() const { return mPolygonType; }
  uint32_t getStartIndex() const { return mStartIndex; }
  uint32_t getNbIndices() const { return mNbIndices; }
  // A differing value is stored and the owning buffer's bound-invalid signal emitted.
  void setPolygonType(OvPolygonType type);
  void setStartIndex(uint32_t index);
  void setNbIndices(uint32_t count);

  uint32_t getNbPolygons() const;
  uint32_t getNbTriangles() const;

  const OvPolygonBuffer* getOwner() const { return mOwner; }
  void setOwner(OvPolygonBuffer* owner) { mOwner = owner; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream);

  bool operator==(const OvPolygonIndexRange& other) const
  {
    return mPolygonType == other.mPolygonType && mStartIndex == other.mStartIndex && mNbIndices == other.mNbIndices;
  }

private:
  void notifyOwner() const;

  OvPolygonType mPolygonType = ePoints;
  uint32_t mStartIndex = 0;
  uint32_t mNbIndices = 0;
  OvPolygonBuffer* mOwner = nullptr;
};

OV_SCENE_API extern const char* gPolygonTypeNames[OvPolygonIndexRange::eNbPolygonTypes];

} // namespace OvGraphics
