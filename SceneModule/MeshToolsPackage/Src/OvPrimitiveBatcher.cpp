/*
 * Packs many pieces of geometry into the vertex buffer and optional index buffer of one primitive.
 * Each entry records its own range; mEntries keeps the entries in order of id, which is also the
 * order of their ranges, and the ranges follow one another without gaps. Adding appends at
 * mNbUsedVertices and mNbUsedIndices and grows the buffers when needed, while removing slides
 * later data down and lowers the later entries' starts and indices. After either, the primitive's
 * polygon range is rewritten at once if something listens to it, or marked stale and rewritten on
 * demand.
 */
#include "MeshToolsPackage/OvPrimitiveBatcher.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

unsigned char* batcherBufferBytes(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& data)
{
  OvFoundation::OvDataBuffer* buffer = data.editPointer();
  return buffer != nullptr ? buffer->editData() : nullptr;
}

// The polygons that n sequential vertices form for the type.
uint32_t batcherPolygonCount(OvPolygonIndexRange::OvPolygonType type, uint32_t n)
{
  // Signed and 64 bits wide so that short inputs go below zero and are clamped: a triangle strip
  // of 1 vertex gives -1 and so 0, one of 7 gives 5. Incomplete polygons are dropped, 8 vertices
  // making 2 triangles.
  const int64_t v = n;
  int64_t count = 0;
  switch (type) {
  case OvPolygonIndexRange::ePoints:
    count = v;
    break;
  case OvPolygonIndexRange::eLines:
    count = v / 2;
    break;
  case OvPolygonIndexRange::eLineStrip:
    count = v - 1;
    break;
  case OvPolygonIndexRange::eLineLoop:
    count = v;
    break;
  case OvPolygonIndexRange::eTriangles:
    count = v / 3;
    break;
  case OvPolygonIndexRange::eTriangleStrip:
  case OvPolygonIndexRange::eTriangleFan:
    count = v - 2;
    break;
  case OvPolygonIndexRange::eQuads:
    count = v / 4;
    break;
  case OvPolygonIndexRange::eQuadStrip:
    count = (v - 2) / 2;
    break;
  default:
    count = 0;
    break;
  }
  return count < 0 ? 0u : uint32_t(count);
}

} // namespace

// Taking this pointer marks the vertex data as modified; peekStartVertexPtr does not. Fetch it
// again after entries are added or removed, since growth may replace the storage and removal
// slides the data.
unsigned char* OvPrimitiveBatcher::Entry::getStartVertexPtr()
{
  OvVertexBuffer* vertices = mBatcher->mPrimitive->editVertexBuffer(0);
  if (vertices == nullptr)
    return nullptr;
  vertices->setDataModified();
  unsigned char* data = batcherBufferBytes(vertices->getDataBuffer());
  return data != nullptr ? data + size_t(mStartVertex) * vertices->getVertexSize() : nullptr;
}

// Stored indices count from the start of the whole vertex buffer, not of the entry: removal
// subtracts the vertices taken out before them. An entry that starts at vertex 100 therefore
// writes its first vertex as 100. Null when the batcher runs without an index buffer.
unsigned char* OvPrimitiveBatcher::Entry::getStartIndexPtr()
{
  if (!mBatcher->mHasIndexBuffer)
    return nullptr;
  OvIndexBuffer* indices = mBatcher->mPrimitive->editIndexBuffer();
  if (indices == nullptr)
    return nullptr;
  indices->setDataModified();
  unsigned char* data = batcherBufferBytes(indices->getDataBuffer());
  return data != nullptr ? data + size_t(mStartIndex) * mBatcher->mIndexSize : nullptr;
}

const OvPrimitive* OvPrimitiveBatcher::Entry::getPrimitive() const
{
  return mBatcher != nullptr ? static_cast<const OvPrimitiveBatcher*>(mBatcher)->getPrimitive() : nullptr;
}

OvPrimitiveBatcher::OvPrimitiveBatcher(OvPolygonIndexRange::OvPolygonType polygonType, OvVertexFormat* format,
                                       unsigned int indexSize, unsigned int vertices, unsigned int indices)
  : mPrimitive(OvPrimitive::create())
{
  OvVertexBuffer* vertexBuffer = OvVertexBuffer::create(format, vertices, false);
  if (vertexBuffer != nullptr) {
    vertexBuffer->setCreationPolicy(eLazy);
    mPrimitive->setVertexBuffer(vertexBuffer);
  }
  const uint32_t nbIndices = indices == 0xFFFFFFFFu ? vertices : indices;
  // Only sizes 2 and 4 get a real index buffer; for others the vertices are used in sequence and
  // entries hold no indices.
  if (indexSize == 2 || indexSize == 4) {
    mPrimitive->setIndexBuffer(
        OvIndexBuffer::create(indexSize == 2 ? OvFoundation::UInt16 : OvFoundation::UInt32, nbIndices, true));
    mHasIndexBuffer = true;
    mIndexSize = indexSize;
  } else {
    mPrimitive->setIndexBuffer(OvSequentialIndexBuffer::create(0, 0));
  }
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  mPrimitive->setPolygonBuffer(polygons);
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(polygonType, 0, 0), 0xFFFFFFFFu);
}

// mEntries holds both kinds of record, so loose ones must be told from pooled ones before delete.
// A loose entry removed earlier with deleteEntry false is not in the list and stays with its
// caller.
OvPrimitiveBatcher::~OvPrimitiveBatcher()
{
  mPrimitive.reset();
  // Pooled records go with their blocks; only entries allocated one by one are deleted.
  if (mNbLooseEntries != 0)
    for (Entry* entry : mEntries)
      if (!isPooled(entry))
        delete entry;
  mEntries.clear();
}

// Grows the buffers ahead of use and leaves the used counts alone, so a later add of this size
// finds its room ready.
bool OvPrimitiveBatcher::allocMemory(unsigned int vertices, unsigned int indices)
{
  return growBuffers(mPrimitive->editVertexBuffer(0), mHasIndexBuffer ? mPrimitive->editIndexBuffer() : nullptr,
                     vertices, indices);
}

// Grows to twice the need, so a run of adds costs few reallocations. The test is >=, so an exact
// fit grows too: with room for 100, 90 used and 10 asked, the buffer goes to 200. If the index
// buffer fails after the vertex buffer has grown, the used counts are untouched and the extra room
// just stays.
bool OvPrimitiveBatcher::growBuffers(OvVertexBuffer* vertexBuffer, OvIndexBuffer* indexBuffer, unsigned int vertices,
                                     unsigned int indices)
{
  if (vertexBuffer == nullptr)
    return false;
  const uint64_t neededVertices = uint64_t(mNbUsedVertices) + vertices;
  if (neededVertices >= vertexBuffer->getNbVertices() &&
      !vertexBuffer->setNbVertices(uint32_t(std::min<uint64_t>(2 * neededVertices, 0xFFFFFFFFu)), false))
    return false;
  if (mHasIndexBuffer) {
    const uint64_t neededIndices = uint64_t(mNbUsedIndices) + indices;
    if (indexBuffer == nullptr)
      return false;
    if (neededIndices >= indexBuffer->getNbIndices()) {
      uint64_t count = 2 * neededIndices;
      if (mIndexSize == 2 && count < 0xFFFFu)
        count = 0xFFFFu;
      if (!indexBuffer->setNbIndices(uint32_t(std::min<uint64_t>(count, 0xFFFFFFFFu))))
        return false;
    }
  }
  return true;
}

OvPrimitiveBatcher::Entry* OvPrimitiveBatcher::addEntry(unsigned int vertices, unsigned int indices, unsigned int)
{
  return internalAddEntry(vertices, indices, false, true);
}

// Takes the record from a block that the batcher owns, so nobody else may delete it. With zeroed
// false the new room holds whatever bytes were there, and the caller must write all of it.
OvPrimitiveBatcher::Entry* OvPrimitiveBatcher::addPooledEntry(unsigned int vertices, unsigned int indices, bool zeroed)
{
  return internalAddEntry(vertices, indices, true, zeroed);
}

// The two shortcuts answer without a search and depend on mNbLooseEntries being exact. Otherwise
// the address is compared with each block; an address below a block wraps to a huge unsigned
// number, so one comparison tests both ends.
bool OvPrimitiveBatcher::isPooled(const Entry* entry) const
{
  if (mEntryBlocks.empty())
    return false;
  if (mNbLooseEntries == 0)
    return true;
  const uintptr_t at = reinterpret_cast<uintptr_t>(entry);
  for (const auto& block : mEntryBlocks)
    if (at - reinterpret_cast<uintptr_t>(block.first.get()) < block.second * sizeof(Entry))
      return true;
  return false;
}

void OvPrimitiveBatcher::releaseEntry(Entry* entry, bool deleteEntry)
{
  // Must be asked before the count drops: once the last loose entry is counted out and blocks
  // exist, isPooled would take it for a pooled one and it would not be deleted.
  if (!isPooled(entry)) {
    // An entry kept by its caller is no longer the batcher's.
    --mNbLooseEntries;
    if (deleteEntry)
      delete entry;
    return;
  }
  if (!deleteEntry)
    return;
  *entry = Entry();
  mFreeEntries.push_back(entry);
}

// Refusals come before any count changes, so a null return leaves the entries and used counts as
// they were.
OvPrimitiveBatcher::Entry* OvPrimitiveBatcher::internalAddEntry(unsigned int vertices, unsigned int indices,
                                                                bool pooled, bool zeroed)
{
  // A 16-bit index reaches vertices 0 to 65535, hence 65536 at most: with 65530 used, 6 more fit
  // and 7 do not.
  const uint64_t vertexLimit = mIndexSize == 2 ? 0x10000u : 0xFFFFFFFFu;
  if (uint64_t(mNbUsedVertices) + vertices > vertexLimit || uint64_t(mNbUsedIndices) + indices > 0x7FFFFFFFu)
    return nullptr;
  // Each buffer is taken for editing once: the growth and the new room go through the same
  // handles.
  OvVertexBuffer* vertexBuffer = mPrimitive->editVertexBuffer(0);
  OvIndexBuffer* indexBuffer = mHasIndexBuffer ? mPrimitive->editIndexBuffer() : nullptr;
  if (!growBuffers(vertexBuffer, indexBuffer, vertices, indices))
    return nullptr;
  // The new room reads zero until its owner writes it.
  if (unsigned char* data = zeroed ? batcherBufferBytes(vertexBuffer->getDataBuffer()) : nullptr)
    std::memset(data + size_t(mNbUsedVertices) * vertexBuffer->getVertexSize(), 0,
                size_t(vertices) * vertexBuffer->getVertexSize());
  Entry* entry = nullptr;
  if (pooled) {
    if (mFreeEntries.empty()) {
      const size_t count = cEntriesPerBlock;
      // Each block is a separate array, so records keep their addresses when mEntryBlocks itself
      // grows. The list is filled backwards, and pop_back then hands records out from the start of
      // the block.
      mEntryBlocks.emplace_back(std::unique_ptr<Entry[]>(new Entry[count]), count);
      for (size_t i = count; i-- > 0;)
        mFreeEntries.push_back(&mEntryBlocks.back().first[i]);
    }
    entry = mFreeEntries.back();
    mFreeEntries.pop_back();
    entry->mBatcher = this;
  } else {
    entry = new Entry(this);
    ++mNbLooseEntries;
  }
  // Ids are handed out in rising order, which keeps mEntries sorted by id; both removal paths
  // search on that.
  entry->mId = mNextEntryId++;
  entry->mStartVertex = mNbUsedVertices;
  entry->mNbVertices = vertices;
  if (mHasIndexBuffer) {
    entry->mStartIndex = mNbUsedIndices;
    entry->mNbIndices = indices;
    if (unsigned char* data = zeroed ? batcherBufferBytes(indexBuffer->getDataBuffer()) : nullptr)
      std::memset(data + size_t(mNbUsedIndices) * mIndexSize, 0, size_t(indices) * mIndexSize);
  }
  mNbUsedVertices += vertices;
  mNbUsedIndices += indices;
  vertexBuffer->setDataModified();
  rangeChanged();
  if (indexBuffer != nullptr)
    indexBuffer->setDataModified();
  mEntries.push_back(entry);
  return entry;
}

// Takes one entry out and closes the gap. With entries of 4, 6 and 5 vertices, removing the second
// moves 5 vertices from 10 down to 4, and the third entry then starts at 4. Each call moves the
// whole tail, so removeEntries is cheaper for several. Null and entries of another batcher are
// ignored.
void OvPrimitiveBatcher::removeEntry(Entry* entry, bool deleteEntry)
{
  if (entry == nullptr || entry->mBatcher != this)
    return;
  // Entries lie in the order of their start vertices (and ids): a binary search by id finds
  // it, a linear one covers entries of no vertices sharing a start.
  auto found = std::lower_bound(mEntries.begin(), mEntries.end(), entry,
                                [](const Entry* a, const Entry* b) { return a->mId < b->mId; });
  if (found == mEntries.end() || *found != entry)
    found = std::find(mEntries.begin(), mEntries.end(), entry);
  if (found == mEntries.end())
    return;
  const bool isLast = found + 1 == mEntries.end();
  const uint32_t nbVertices = entry->mNbVertices;
  const uint32_t nbIndices = entry->mNbIndices;

  OvVertexBuffer* vertexBuffer = mPrimitive->editVertexBuffer(0);
  vertexBuffer->setDataModified();
  if (!isLast) {
    const size_t vertexSize = vertexBuffer->getVertexSize();
    if (unsigned char* data = batcherBufferBytes(vertexBuffer->getDataBuffer()))
      std::memmove(data + size_t(entry->mStartVertex) * vertexSize,
                   data + size_t(entry->mStartVertex + nbVertices) * vertexSize,
                   size_t(mNbUsedVertices - entry->mStartVertex - nbVertices) * vertexSize);
  }
  vertexBuffer->setNbVertices(mNbUsedVertices - nbVertices, false);
  mNbUsedVertices -= nbVertices;

  if (mHasIndexBuffer) {
    OvIndexBuffer* indexBuffer = mPrimitive->editIndexBuffer();
    indexBuffer->setDataModified();
    if (!isLast) {
      unsigned char* data = batcherBufferBytes(indexBuffer->getDataBuffer());
      // Indices after the gap refer to vertices that moved, so each is copied down and lowered by
      // nbVertices: index 12 becomes 6 after 6 vertices go. Copying in place in rising order works
      // because the target never lies after the source.
      const uint32_t from = entry->mStartIndex + nbIndices;
      const uint32_t count = mNbUsedIndices - from;
      if (data != nullptr && mIndexSize == 2) {
        uint16_t* target = reinterpret_cast<uint16_t*>(data) + entry->mStartIndex;
        const uint16_t* source = reinterpret_cast<const uint16_t*>(data) + from;
        const uint16_t shift = uint16_t(nbVertices);
        for (uint32_t i = 0; i < count; ++i)
          target[i] = uint16_t(source[i] - shift);
      } else if (data != nullptr) {
        uint32_t* target = reinterpret_cast<uint32_t*>(data) + entry->mStartIndex;
        const uint32_t* source = reinterpret_cast<const uint32_t*>(data) + from;
        for (uint32_t i = 0; i < count; ++i)
          target[i] = source[i] - nbVertices;
      }
    }
    indexBuffer->setNbIndices(mNbUsedIndices - nbIndices);
    mNbUsedIndices -= nbIndices;
  }

  if (!isLast)
    for (auto later = found + 1; later != mEntries.end(); ++later) {
      (*later)->mStartVertex -= nbVertices;
      (*later)->mStartIndex -= nbIndices;
    }
  mEntries.erase(found);
  releaseEntry(entry, deleteEntry);
  rangeChanged();
}

namespace {

// Moves a kept entry's vertices down by vertexShift and its indices down by indexShift, the
// indices rebased by the vertices removed before the entry. Null data is left alone.
void moveEntryDown(const OvPrimitiveBatcher::Entry& entry, uint32_t vertexShift, uint32_t indexShift,
                   unsigned char* vertexData, size_t vertexSize, unsigned char* indexData, uint32_t indexSize)
{
  if (vertexShift != 0 && vertexData != nullptr && entry.mNbVertices != 0)
    std::memmove(vertexData + size_t(entry.mStartVertex - vertexShift) * vertexSize,
                 vertexData + size_t(entry.mStartVertex) * vertexSize, size_t(entry.mNbVertices) * vertexSize);
  // A vertex shift alone still calls for a pass, because the index values change even when their
  // place does not.
  if ((vertexShift == 0 && indexShift == 0) || indexData == nullptr || entry.mNbIndices == 0)
    return;
  const uint32_t from = entry.mStartIndex;
  const uint32_t to = entry.mStartIndex - indexShift;
  if (indexSize == 2) {
    uint16_t* data = reinterpret_cast<uint16_t*>(indexData);
    const uint16_t shift = uint16_t(vertexShift);
    for (uint32_t k = 0; k < entry.mNbIndices; ++k)
      data[to + k] = uint16_t(data[from + k] - shift);
  } else {
    uint32_t* data = reinterpret_cast<uint32_t*>(indexData);
    for (uint32_t k = 0; k < entry.mNbIndices; ++k)
      data[to + k] = data[from + k] - vertexShift;
  }
}

} // namespace

// Picks the entries of this batcher, each once however often the caller lists it, and returns
// false when there are none. In marked mode the answer is in mRemovalMarks, one byte per id from
// firstId, and doomed stays empty; otherwise it is in doomed, sorted by id as compactEntries
// needs.
bool OvPrimitiveBatcher::selectRemovals(const std::vector<Entry*>& entries, bool marked, uint32_t firstId,
                                        uint64_t span, std::vector<Entry*>& doomed)
{
  if (marked) {
    size_t nbMarked = 0;
    mRemovalMarks.assign(size_t(span), 0);
    for (Entry* entry : entries)
      if (entry != nullptr && entry->mBatcher == this && entry->mId >= firstId && entry->mId - firstId < span) {
        unsigned char& mark = mRemovalMarks[entry->mId - firstId];
        nbMarked += mark == 0 ? 1 : 0;
        mark = 1;
      }
    return nbMarked != 0;
  }
  doomed.reserve(entries.size());
  for (Entry* entry : entries)
    if (entry != nullptr && entry->mBatcher == this)
      doomed.push_back(entry);
  if (doomed.empty())
    return false;
  std::sort(doomed.begin(), doomed.end(), [](const Entry* a, const Entry* b) { return a->mId < b->mId; });
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  return true;
}

// A kept entry moves at most once, by the sum of all removed before it. With 4, 6, 5 and 3
// vertices and the middle two removed, the last entry moves from 15 to 4 in one step. The shifts
// come back as totals for shrinkUsed; the buffers are not resized here, so the data pointers stay
// good throughout.
void OvPrimitiveBatcher::compactEntries(bool marked, uint32_t firstId, const std::vector<Entry*>& doomed,
                                        OvVertexBuffer* vertexBuffer, OvIndexBuffer* indexBuffer, uint32_t& vertexShift,
                                        uint32_t& indexShift)
{
  unsigned char* vertexData = vertexBuffer != nullptr ? batcherBufferBytes(vertexBuffer->getDataBuffer()) : nullptr;
  unsigned char* indexData = indexBuffer != nullptr ? batcherBufferBytes(indexBuffer->getDataBuffer()) : nullptr;
  const size_t vertexSize = vertexBuffer != nullptr ? vertexBuffer->getVertexSize() : 0;
  std::vector<Entry*>& removed = mRemovedScratch;
  removed.clear();
  auto next = doomed.begin();
  size_t kept = 0;
  vertexShift = 0;
  indexShift = 0;
  for (size_t i = 0; i < mEntries.size(); ++i) {
    Entry* entry = mEntries[i];
    bool remove = false;
    if (marked) {
      remove = mRemovalMarks[entry->mId - firstId] != 0;
    } else {
      // Doomed entries that are no longer in the list (removed before) are passed over.
      while (next != doomed.end() && (*next)->mId < entry->mId)
        ++next;
      if (next != doomed.end() && *next == entry) {
        remove = true;
        ++next;
      }
    }
    if (remove) {
      vertexShift += entry->mNbVertices;
      indexShift += entry->mNbIndices;
      removed.push_back(entry);
      continue;
    }
    moveEntryDown(*entry, vertexShift, indexShift, vertexData, vertexSize, indexData, mIndexSize);
    entry->mStartVertex -= vertexShift;
    entry->mStartIndex -= indexShift;
    mEntries[kept++] = entry;
  }
  if (!removed.empty())
    mEntries.resize(kept);
}

// Runs after the data has moved, because it cuts the buffers to the remaining counts.
void OvPrimitiveBatcher::shrinkUsed(OvVertexBuffer* vertexBuffer, OvIndexBuffer* indexBuffer, uint32_t vertexShift,
                                    uint32_t indexShift)
{
  if (vertexBuffer != nullptr) {
    vertexBuffer->setDataModified();
    vertexBuffer->setNbVertices(mNbUsedVertices - vertexShift, false);
  }
  mNbUsedVertices -= vertexShift;
  if (mHasIndexBuffer) {
    if (indexBuffer != nullptr) {
      indexBuffer->setDataModified();
      indexBuffer->setNbIndices(mNbUsedIndices - indexShift);
    }
    mNbUsedIndices -= indexShift;
  }
}

void OvPrimitiveBatcher::removeEntries(const std::vector<Entry*>& entries, bool deleteEntries)
{
  if (mEntries.empty() || entries.empty())
    return;
  // Ids grow along the list. When they span little more than the list (the usual case: ids of
  // entries removed long ago lie before the first one), the entries to remove are marked by
  // their id's place in that span, in one pass; otherwise they are sorted by id.
  const uint32_t firstId = mEntries.front()->mId;
  const uint64_t span = uint64_t(mEntries.back()->mId) - firstId + 1;
  // 100 entries with ids 1000 to 1099 span 100, under the limit of 464, and are marked; 10 entries
  // spanning 5000 exceed 104 and are sorted, which spares a large mark table.
  const bool marked = span <= 4 * uint64_t(mEntries.size()) + 64;
  std::vector<Entry*> doomed;
  if (!selectRemovals(entries, marked, firstId, span, doomed))
    return;

  OvVertexBuffer* vertexBuffer = mPrimitive->editVertexBuffer(0);
  OvIndexBuffer* indexBuffer = mHasIndexBuffer ? mPrimitive->editIndexBuffer() : nullptr;
  // Walk the list once: a removed entry widens the gap, a kept one moves down over it.
  uint32_t vertexShift = 0;
  uint32_t indexShift = 0;
  compactEntries(marked, firstId, doomed, vertexBuffer, indexBuffer, vertexShift, indexShift);
  // Chosen entries may belong to this batcher and yet have left the list earlier; then nothing
  // changed.
  if (mRemovedScratch.empty())
    return;
  shrinkUsed(vertexBuffer, indexBuffer, vertexShift, indexShift);
  for (Entry* entry : mRemovedScratch)
    releaseEntry(entry, deleteEntries);
  mRemovedScratch.clear();
  rangeChanged();
}

unsigned char* OvPrimitiveBatcher::peekStartVertexPtr(const Entry& entry) const
{
  const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0);
  if (vertices == nullptr)
    return nullptr;
  unsigned char* data = batcherBufferBytes(vertices->getDataBuffer());
  return data != nullptr ? data + size_t(entry.mStartVertex) * vertices->getVertexSize() : nullptr;
}

unsigned char* OvPrimitiveBatcher::peekStartIndexPtr(const Entry& entry) const
{
  if (!mHasIndexBuffer)
    return nullptr;
  const OvIndexBuffer* indices = mPrimitive->getIndexBuffer();
  if (indices == nullptr)
    return nullptr;
  unsigned char* data = batcherBufferBytes(indices->getDataBuffer());
  return data != nullptr ? data + size_t(entry.mStartIndex) * mIndexSize : nullptr;
}

// Compares with the capacity, not the current count: with a capacity of 100 and 90 used, 10 more
// need memory and 9 do not. A missing buffer counts as no need.
bool OvPrimitiveBatcher::needsMoreMemory(unsigned int vertices, unsigned int indices) const
{
  const OvVertexBuffer* vertexBuffer = mPrimitive->getVertexBuffer(0);
  if (vertexBuffer != nullptr && uint64_t(mNbUsedVertices) + vertices >= vertexBuffer->getCapacity())
    return true;
  const OvIndexBuffer* indexBuffer = mHasIndexBuffer ? mPrimitive->getIndexBuffer() : nullptr;
  return indexBuffer != nullptr && uint64_t(mNbUsedIndices) + indices >= indexBuffer->getCapacity();
}

uint32_t OvPrimitiveBatcher::getVertexSize() const
{
  const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0);
  return vertices != nullptr ? vertices->getVertexSize() : 0;
}

bool OvPrimitiveBatcher::isRangeObserved() const
{
  if (mPrimitive->editBoundInvalidSignal().hasAnySlot())
    return true;
  const OvPolygonBuffer* polygons = mPrimitive->getPolygonBuffer();
  if (polygons == nullptr)
    return false;
  // The primitive's own slots on its polygon buffer: the bound's and, over a sequential index
  // buffer, the count check. Any other slot, typed or generic, is a listener outside.
  const OvFoundation::OvSignal0& signal = polygons->editBoundInvalidSignal();
  if (signal.hasGenericSlots())
    return true;
  const unsigned slots = signal.getNbConnectedSlots();
  if (slots == 0)
    return false;
  // One slot for the bound when connected, and one more when the indices are sequential. With
  // both, 2 slots are the primitive's own and a third means a listener; as many slots but none of
  // the primitive's means one too.
  const unsigned own = (mPrimitive->isConnectToBuffersSignal() ? 1u : 0u) + (mHasIndexBuffer ? 0u : 1u);
  return slots > own || !signal.hasConnectedSlots(mPrimitive.getPointer());
}

// A listener has to see each change when it happens. Without one, a run of adds only sets the flag
// and costs a single rewrite later.
void OvPrimitiveBatcher::rangeChanged()
{
  if (isRangeObserved())
    updateRange();
  else
    mRangeStale = true;
}

void OvPrimitiveBatcher::updateRange() const
{
  // Cleared first, so a call to getSize while the range is written does not start another rewrite.
  mRangeStale = false;
  OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
  if (polygons == nullptr || polygons->getNbPolygonIndexRanges() == 0)
    return;
  const OvPolygonIndexRange::OvPolygonType type = polygons->getPolygonIndexRange(0).getPolygonType();
  const uint32_t count = mHasIndexBuffer ? mNbUsedIndices : batcherPolygonCount(type, mNbUsedVertices);
  polygons->setPolygonIndexRange(OvPolygonIndexRange(type, 0, count), 0);
}

// Refreshes a stale range first and stops at 0xFFFFFFFF rather than wrapping. Records waiting in
// the free list are not counted.
unsigned int OvPrimitiveBatcher::getSize() const
{
  if (mRangeStale)
    updateRange();
  const uint64_t size = uint64_t(mPrimitive->getSize()) + uint64_t(mEntries.size()) * sizeof(Entry);
  return unsigned(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

OvIPrimitiveBatcher::~OvIPrimitiveBatcher() = default;

} // namespace OvGraphics
