#pragma once

#include "OvSceneExport.h"

#include "ObjectPackage/OvReferenceCounted.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvIndexBuffer;
class OvPrimitive;
class OvVertexBuffer;
class OvVertexFormat;

// One growable primitive shared by many pieces of one polygon type and vertex format, drawn
// with one call. Each piece is an entry: a run of consecutive vertices and a run of
// consecutive indices. Entries lie back to back in the order they were added; removing one
// moves the data behind it down at once (indices renumbered), so the primitive always covers
// exactly the used vertices and indices, as polygon range 0 (as seen through getPrimitive, or
// at once by a listener of the primitive or its polygon buffer). The owner writes an entry's
// vertices and indices through its start pointers; the indices are absolute vertex numbers
// of the shared buffer. New vertices and indices read zero until written (zero indices draw
// degenerate triangles and lines). Memory never shrinks, only counts do.
// Reference counted; not copyable (two copies would own the same entries and primitive).
// One thread at a time.
class OV_SCENE_API OvPrimitiveBatcher : public OvFoundation::OvReferenceCounted
{
public:
  // Seven 32-bit words on a 32-bit system.
  struct OV_SCENE_API Entry
  {
    Entry() = default;
    explicit Entry(OvPrimitiveBatcher* batcher)
      : mBatcher(batcher)
    {
    }

    // Marks vertex buffer 0 modified; the address of vertex mStartVertex. Valid until the
    // next addEntry or removeEntry of the batcher.
    unsigned char* getStartVertexPtr();
    // Null without an index buffer; otherwise marks it modified and returns the address of
    // index mStartIndex.
    unsigned char* getStartIndexPtr();
    const OvPrimitive* getPrimitive() const;
    bool operator<(const Entry& other) const { return mId < other.mId; }

    OvPrimitiveBatcher* mBatcher = nullptr;
    // Order of creation; never reused.
    uint32_t mId = 0;
    uint32_t mStartVertex = 0;
    uint32_t mNbVertices = 0;
    // Both 0 without an index buffer.
    uint32_t mStartIndex = 0;
    uint32_t mNbIndices = 0;
    uint32_t mReserved = 0;
  };

  // indexSize 2 gives a static 16-bit index buffer, 4 a 32-bit one, anything else a
  // sequential index buffer in place of a real one (range 0 then counts polygons). An index
  // count of 0xFFFFFFFF takes the vertex count.
  OvPrimitiveBatcher(OvPolygonIndexRange::OvPolygonType polygonType, OvVertexFormat* format, unsigned int indexSize,
                     unsigned int vertices, unsigned int indices);
  ~OvPrimitiveBatcher() override;
  OvPrimitiveBatcher(const OvPrimitiveBatcher&) = delete;
  OvPrimitiveBatcher& operator=(const OvPrimitiveBatcher&) = delete;

  // The new entry at the end, owned by the batcher; null when a 16-bit batcher would pass
  // vertex 65535, or the buffers cannot grow. The third argument is ignored.
  Entry* addEntry(unsigned int vertices, unsigned int indices, unsigned int ignored = 0xFFFFFFFFu);
  // The same as addEntry, with the entry's record taken from blocks of records that the batcher
  // keeps instead of allocated on its own. Removing it with delete true, or the batcher's end,
  // gives the record back to the batcher; removed with delete false, the record stays valid
  // until the batcher ends and is not the caller's to delete.
  // With `zeroed` false, the new vertices and indices are not cleared: the caller writes every
  // byte of them (or clears what it does not write) before anything reads them.
  Entry* addPooledEntry(unsigned int vertices, unsigned int indices, bool zeroed = true);
  // Frees the entry's space, moving the later entries down; deletes the entry object when
  // deleteEntry is true. An entry not in this batcher is ignored.
  void removeEntry(Entry* entry, bool deleteEntry);
  // Removes every entry of the list in one pass over the buffers: the same vertices, indices,
  // entry starts and range as removing them one by one with removeEntry, in linear time
  // whatever their order. Entries not in this batcher and repeats are ignored.
  void removeEntries(const std::vector<Entry*>& entries, bool deleteEntries);
  // The addresses of the entry's first vertex and first index (null without vertex data or
  // without an index buffer), as getStartVertexPtr and getStartIndexPtr give them but without
  // marking the buffers modified again: for filling an entry just added, whose addition marked
  // them. Valid until the next addition or removal.
  unsigned char* peekStartVertexPtr(const Entry& entry) const;
  unsigned char* peekStartIndexPtr(const Entry& entry) const;
  // True when reserving that many more vertices and indices would take new memory (the
  // buffers' storage is full); false when it fits in what they hold.
  bool needsMoreMemory(unsigned int vertices, unsigned int indices) const;

  // The primitive's size plus one entry record per entry.
  unsigned int getSize() const;
  unsigned int getNbEntries() const { return unsigned(mEntries.size()); }
  bool hasIndexBuffer() const { return mHasIndexBuffer; }
  // The primitive with its range covering every entry: a range change left pending by the
  // additions and removals before (see rangeChanged) is made here.
  OvPrimitive* getPrimitive()
  {
    if (mRangeStale)
      updateRange();
    return mPrimitive.editPointer();
  }
  const OvPrimitive* getPrimitive() const
  {
    if (mRangeStale)
      updateRange();
    return mPrimitive.getPointer();
  }
  uint32_t getNbUsedVertices() const { return mNbUsedVertices; }
  // Bytes of one vertex and of one index (0 without an index buffer), read without settling
  // the range.
  uint32_t getVertexSize() const;
  uint32_t getIndexSize() const { return mIndexSize; }
  uint32_t getNbUsedIndices() const { return mNbUsedIndices; }

protected:
  // Grows the buffers for a reservation of that size; false when they cannot grow.
  bool allocMemory(unsigned int vertices, unsigned int indices);

private:
  Entry* internalAddEntry(unsigned int vertices, unsigned int indices, bool pooled, bool zeroed);
  // After an entry left the list: deletes an entry allocated on its own, or gives a pooled
  // record back, when deleteEntry is true; a pooled record kept by the caller stays in its block.
  void releaseEntry(Entry* entry, bool deleteEntry);
  bool isPooled(const Entry* entry) const;
  bool growBuffers(OvVertexBuffer* vertexBuffer, OvIndexBuffer* indexBuffer, unsigned int vertices,
                   unsigned int indices);
  // After entries were added or removed: sets range 0 at once when something outside the
  // primitive listens to it or to its polygon buffer, else leaves it pending until the primitive
  // is next asked for, so that a run of changes sets the range and signals once.
  void rangeChanged();
  bool isRangeObserved() const;
  void updateRange() const;

  // The steps of removeEntries. The entries of this batcher among `entries`: marked by their
  // id's place in [firstId, firstId + span) in mRemovalMarks when `marked`, else sorted by id
  // without repeats into doomed; false when there is none.
  bool selectRemovals(const std::vector<Entry*>& entries, bool marked, uint32_t firstId, uint64_t span,
                      std::vector<Entry*>& doomed);
  // One walk of the list: the selected entries go to mRemovedScratch and widen the gap, every
  // kept one moves down over it, data and indices included; the shifts are the vertices and
  // indices removed.
  void compactEntries(bool marked, uint32_t firstId, const std::vector<Entry*>& doomed, OvVertexBuffer* vertexBuffer,
                      OvIndexBuffer* indexBuffer, uint32_t& vertexShift, uint32_t& indexShift);
  // The used counts of the batcher and its buffers lowered by the shifts.
  void shrinkUsed(OvVertexBuffer* vertexBuffer, OvIndexBuffer* indexBuffer, uint32_t vertexShift, uint32_t indexShift);

  std::vector<Entry*> mEntries;
  OvGraphics::OvGraphicsObjectPointer<OvPrimitive> mPrimitive;
  bool mHasIndexBuffer = false;
  uint32_t mNbUsedVertices = 0;
  uint32_t mNbUsedIndices = 0;
  uint32_t mNextEntryId = 0;
  // 2 or 4 with an index buffer, else 0.
  uint32_t mIndexSize = 0;
  mutable bool mRangeStale = false;
  // The pooled records: blocks of records, small enough to stay among the heap's small blocks,
  // and the free ones.
  static const size_t cEntriesPerBlock = 256;
  std::vector<std::pair<std::unique_ptr<Entry[]>, size_t>> mEntryBlocks;
  std::vector<Entry*> mFreeEntries;
  // Entries in the list that were allocated one by one.
  size_t mNbLooseEntries = 0;
  // Room kept from one removeEntries to the next: the marks of the entries to remove, by id
  // from the first entry's, and the removed entries.
  std::vector<unsigned char> mRemovalMarks;
  std::vector<Entry*> mRemovedScratch;
};

// The base of batcher interfaces: no data, no operations.
class OV_SCENE_API OvIPrimitiveBatcher : public OvFoundation::OvReferenceCounted
{
public:
  OvIPrimitiveBatcher() = default;
  OvIPrimitiveBatcher(const OvIPrimitiveBatcher&) = default;
  OvIPrimitiveBatcher& operator=(const OvIPrimitiveBatcher&) = default;
  ~OvIPrimitiveBatcher() override;
};

} // namespace OvGraphics
