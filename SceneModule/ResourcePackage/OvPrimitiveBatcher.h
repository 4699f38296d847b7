#pragma once

#include "OvSceneExport.h"
#include "ResourcePackage/OvPolygonIndexRange.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvPrimitive;
class OvVertexFormat;

// One growable primitive shared by many owners: each entry is a contiguous range of its
// vertices and of its indices. Entries are added at the end. Removing the last one shortens
// the primitive; removing another one first turns its indices degenerate (they draw nothing),
// and once the holes hold as many vertices as the live entries, the data after them moves
// down in one pass (indices with it), so that the primitive stays contiguous and is drawn
// whole, as one polygon range of the batcher's type, at an amortised cost per removal. Vertices and indices of a new entry are
// zero until their owner writes them (zero indices make degenerate triangles and lines).
// Indices are absolute vertex numbers of the primitive.
class OV_SCENE_API OvPrimitiveBatcher
{
public:
  struct Entry
  {
    OvPrimitiveBatcher* mBatcher;
    uint32_t mNumber;
    uint32_t mFirstVertex;
    uint32_t mNbVertices;
    uint32_t mFirstIndex;
    uint32_t mNbIndices;
  };

  // indexSize 2 gives 16-bit indices, 4 gives 32-bit ones, anything else a sequential
  // primitive without index buffer. An index capacity of 0xFFFFFFFF takes the vertex capacity.
  OvPrimitiveBatcher(OvPolygonIndexRange::OvPolygonType polygonType, OvVertexFormat* vertexFormat, unsigned indexSize,
                     uint32_t vertexCapacity, uint32_t indexCapacity = 0xFFFFFFFFu);
  ~OvPrimitiveBatcher();
  OvPrimitiveBatcher(const OvPrimitiveBatcher&) = delete;
  OvPrimitiveBatcher& operator=(const OvPrimitiveBatcher&) = delete;

  // The new entry at the end; null when the counts would pass what the index size can
  // address (a 16-bit batcher holds at most 65,536 vertices). `position` is ignored.
  Entry* addEntry(uint32_t nbVertices, uint32_t nbIndices, int32_t position = -1);
  // Removes and frees the entry; `deleteEntry` is kept for callers, the entry is always freed.
  void removeEntry(Entry* entry, bool deleteEntry);
  unsigned getNbEntries() const { return unsigned(mEntries.size() - mNbHoles); }
  // Moves every live entry down over the holes left by removals.
  void compact();

  const OvPrimitive* getPrimitive() const { return mPrimitive; }
  OvPrimitive* editPrimitive() { return mPrimitive; }
  unsigned getIndexSize() const { return mIndexSize; }
  // Vertices and indices in use, the holes of removed entries included.
  uint32_t getNbVertices() const;
  uint32_t getNbIndices() const;
  // Bytes used by the primitive's buffers and the entry records.
  unsigned getSize() const;

  // Raw access to the vertices and indices of an entry, for writing; the caller then marks
  // the buffers modified (setVerticesModified / setIndicesModified).
  unsigned char* editVertex(uint32_t vertex);
  uint32_t getVertexSize() const;
  void setIndex(uint32_t index, uint32_t value);
  // Indices index to index + count - 1, in the batcher's index width.
  void setIndices(uint32_t index, const uint32_t* values, uint32_t count);
  void setVerticesModified();
  void setIndicesModified();

private:
  void updateRange();
  void dropTrailingHoles();

  // Removed entries waiting for the next compaction: number 0xFFFFFFFF.
  static const uint32_t cHole = 0xFFFFFFFFu;

  OvPolygonIndexRange::OvPolygonType mPolygonType;
  unsigned mIndexSize;
  OvPrimitive* mPrimitive;
  std::vector<Entry*> mEntries;
  uint32_t mNextNumber;
  size_t mNbHoles;
  uint64_t mHoleVertices;
};

} // namespace OvGraphics
