/*
 * Packs many small blocks of vertices and indices into the buffers of one primitive, so that a
 * single polygon range covers them all. Entries lie in mEntries in buffer order with no gaps,
 * which lets the end of the last entry serve as the used count, while the buffers' own counts are
 * capacity. Removing an inner entry leaves a hole that still takes up space until compact() slides
 * the later entries down and rebases their indices. Adding, trimming and compacting finish with
 * updateRange(), which keeps the drawn count in step. Offsets held in an Entry can therefore
 * change on a removal and must be read again afterwards.
 */
#include "ResourcePackage/OvPrimitiveBatcher.h"

#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

// The value is given inside the class; this definition gives the constant storage, for uses that
// bind a reference to it.
const uint32_t OvPrimitiveBatcher::cHole;

namespace {

// The buffers keep their counts at their capacity; the batcher counts what is used.
uint32_t grown(uint32_t capacity, uint32_t needed)
{
  // Doubling keeps repeated additions cheap: capacity 100 with 250 needed goes 200, then 400. The
  // sum is 64-bit because doubling 0x80000000 would wrap to 0 in 32 bits and loop forever; here it
  // is clamped on return.
  uint64_t next = std::max<uint64_t>(capacity, 16u);
  while (next < needed)
    next *= 2;
  return uint32_t(std::min<uint64_t>(next, 0xFFFFFFFFu));
}

unsigned char* vertexData(OvVertexBuffer* buffer)
{
  OvFoundation::OvDataBuffer* data = buffer->getDataBuffer().editPointer();
  return data != nullptr ? data->editData() : nullptr;
}

unsigned char* indexData(OvIndexBuffer* buffer)
{
  OvFoundation::OvDataBuffer* data = buffer->getDataBuffer().editPointer();
  return data != nullptr ? data->editData() : nullptr;
}

} // namespace

// An index size other than 2 or 4 gives a batcher without an index buffer, whose range then counts
// vertices.
OvPrimitiveBatcher::OvPrimitiveBatcher(OvPolygonIndexRange::OvPolygonType polygonType, OvVertexFormat* vertexFormat,
                                       unsigned indexSize, uint32_t vertexCapacity, uint32_t indexCapacity)
  : mPolygonType(polygonType)
  , mIndexSize(indexSize == 2 || indexSize == 4 ? indexSize : 0)
  , mPrimitive(OvPrimitive::create())
  , mNextNumber(0)
  , mNbHoles(0)
  , mHoleVertices(0)
{
  mPrimitive->addReference();
  // 0xFFFFFFFF stands for "as many indices as vertices".
  if (indexCapacity == 0xFFFFFFFFu)
    indexCapacity = vertexCapacity;
  mPrimitive->setVertexBuffer(OvVertexBuffer::create(vertexFormat, std::max<uint32_t>(vertexCapacity, 1), false));
  if (mIndexSize != 0)
    mPrimitive->setIndexBuffer(OvIndexBuffer::create(mIndexSize == 2 ? OvFoundation::UInt16 : OvFoundation::UInt,
                                                     std::max<uint32_t>(indexCapacity, 1), false));
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // The one range starts empty; updateRange() rewrites it in place at position 0 from then on.
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(polygonType, 0, 0), 0xFFFFFFFFu);
  mPrimitive->setPolygonBuffer(polygons);
  mPrimitive->setCullMode(OvPrimitive::eDisabled);
}

OvPrimitiveBatcher::~OvPrimitiveBatcher()
{
  // Deletes holes as well as live entries, so no Entry pointer handed out by addEntry() outlives
  // the batcher.
  for (Entry* entry : mEntries)
    delete entry;
  mPrimitive->removeReference();
  mPrimitive->destroy(true);
}

uint32_t OvPrimitiveBatcher::getNbVertices() const
{
  // Inner holes are included: a last entry starting at 120 with 30 vertices gives 150, whatever
  // was removed before it.
  return mEntries.empty() ? 0 : mEntries.back()->mFirstVertex + mEntries.back()->mNbVertices;
}

uint32_t OvPrimitiveBatcher::getNbIndices() const
{
  return mEntries.empty() ? 0 : mEntries.back()->mFirstIndex + mEntries.back()->mNbIndices;
}

uint32_t OvPrimitiveBatcher::getVertexSize() const
{
  const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0);
  return vertices != nullptr ? vertices->getVertexSize() : 0;
}

// Appends a zeroed block after the last entry and returns its record, or null when a limit is
// reached or a buffer cannot grow. Holes are not reused here.
OvPrimitiveBatcher::Entry* OvPrimitiveBatcher::addEntry(uint32_t nbVertices, uint32_t nbIndices, int32_t)
{
  OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0);
  if (vertices == nullptr)
    return nullptr;
  const uint64_t usedVertices = getNbVertices();
  const uint64_t usedIndices = getNbIndices();
  // 16-bit indices reach vertices 0 to 65535, hence at most 0x10000 vertices. The sums below are
  // 64-bit so that they cannot wrap past the test.
  const uint64_t vertexLimit = mIndexSize == 2 ? 0x10000u : 0xFFFFFFFFu;
  if (usedVertices + nbVertices > vertexLimit || usedIndices + nbIndices > 0xFFFFFFFFu)
    return nullptr;
  const uint32_t vertexSize = vertices->getVertexSize();
  if (usedVertices + nbVertices > vertices->getNbVertices() &&
      !vertices->setNbVertices(grown(vertices->getNbVertices(), uint32_t(usedVertices + nbVertices)), true))
    return nullptr;
  // The space may still hold bytes of an entry removed earlier, so it is cleared before use.
  if (unsigned char* data = vertexData(vertices))
    std::memset(data + usedVertices * vertexSize, 0, size_t(nbVertices) * vertexSize);
  if (mIndexSize != 0) {
    OvIndexBuffer* indices = mPrimitive->editIndexBuffer();
    // A failure here may leave the vertex buffer larger, but the used counts are unchanged because
    // they come from mEntries.
    if (usedIndices + nbIndices > indices->getNbIndices() &&
        !indices->setNbIndices(grown(indices->getNbIndices(), uint32_t(usedIndices + nbIndices))))
      return nullptr;
    if (unsigned char* data = indexData(indices))
      std::memset(data + usedIndices * mIndexSize, 0, size_t(nbIndices) * mIndexSize);
    indices->setDataModified();
  }
  vertices->setDataModified();
  // cHole marks removed entries, so the counter skips it and a live entry never carries that
  // number.
  if (mNextNumber == cHole)
    mNextNumber = 0;
  Entry* entry = new Entry{this, mNextNumber++, uint32_t(usedVertices), nbVertices, uint32_t(usedIndices), nbIndices};
  mEntries.push_back(entry);
  updateRange();
  return entry;
}

// The last entry is deleted at once; an inner one becomes a hole, and its record stays in the list
// until a compaction or a trim deletes it. Treat the pointer as dead after the call in both cases.
void OvPrimitiveBatcher::removeEntry(Entry* entry, bool)
{
  if (entry == nullptr || entry->mBatcher != this || entry->mNumber == cHole)
    return;
  // Entries are in vertex order: the one removed is found by its first vertex.
  auto found = std::lower_bound(mEntries.begin(), mEntries.end(), entry->mFirstVertex,
                                [](const Entry* a, uint32_t first) { return a->mFirstVertex < first; });
  // An entry with no vertices shares its first vertex with the next one, so the search goes on to
  // the exact pointer.
  while (found != mEntries.end() && *found != entry)
    ++found;
  if (found == mEntries.end())
    return;
  if (found + 1 == mEntries.end()) {
    mEntries.pop_back();
    delete entry;
    // Holes just before the removed entry are now at the end, where they would inflate the used
    // counts.
    dropTrailingHoles();
    updateRange();
    return;
  }
  // A hole until the next compaction: its indices draw nothing.
  if (mIndexSize != 0) {
    OvIndexBuffer* indices = mPrimitive->editIndexBuffer();
    if (unsigned char* data = indices != nullptr ? indexData(indices) : nullptr)
      std::memset(data + size_t(entry->mFirstIndex) * mIndexSize, 0, size_t(entry->mNbIndices) * mIndexSize);
  }
  setIndicesModified();
  entry->mNumber = cHole;
  ++mNbHoles;
  mHoleVertices += entry->mNbVertices;
  // Compacts once holes make up half of the vertices or half of the entries: 300 hole vertices out
  // of 1000 wait, 500 do not. With two entries, removing the first compacts at once.
  if (mHoleVertices * 2 >= getNbVertices() || mNbHoles * 2 >= mEntries.size())
    compact();
}

void OvPrimitiveBatcher::dropTrailingHoles()
{
  while (!mEntries.empty() && mEntries.back()->mNumber == cHole) {
    mHoleVertices -= mEntries.back()->mNbVertices;
    --mNbHoles;
    delete mEntries.back();
    mEntries.pop_back();
  }
}

// Moves live entries down in list order. Each destination is at or below its source, so a forward
// pass never overwrites data still to be read.
void OvPrimitiveBatcher::compact()
{
  if (mNbHoles == 0)
    return;
  OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0);
  const uint32_t vertexSize = vertices->getVertexSize();
  unsigned char* vertexBytes = vertexData(vertices);
  OvIndexBuffer* indices = mIndexSize != 0 ? mPrimitive->editIndexBuffer() : nullptr;
  unsigned char* indexBytes = indices != nullptr ? indexData(indices) : nullptr;
  uint32_t nextVertex = 0;
  uint32_t nextIndex = 0;
  size_t kept = 0;
  for (Entry* entry : mEntries) {
    if (entry->mNumber == cHole) {
      delete entry;
      continue;
    }
    // Stored indices count from the start of the shared vertex buffer, so they drop by the same
    // shift as the vertices. After a hole of 4 vertices, indices 4, 5, 6 become 0, 1, 2.
    const uint32_t shift = entry->mFirstVertex - nextVertex;
    if (shift != 0 && vertexBytes != nullptr)
      std::memmove(vertexBytes + size_t(nextVertex) * vertexSize,
                   vertexBytes + size_t(entry->mFirstVertex) * vertexSize, size_t(entry->mNbVertices) * vertexSize);
    if (indexBytes != nullptr && (shift != 0 || entry->mFirstIndex != nextIndex)) {
      if (mIndexSize == 2) {
        uint16_t* data = reinterpret_cast<uint16_t*>(indexBytes);
        for (uint32_t i = 0; i < entry->mNbIndices; ++i)
          data[nextIndex + i] = uint16_t(data[entry->mFirstIndex + i] - shift);
      } else {
        uint32_t* data = reinterpret_cast<uint32_t*>(indexBytes);
        for (uint32_t i = 0; i < entry->mNbIndices; ++i)
          data[nextIndex + i] = data[entry->mFirstIndex + i] - shift;
      }
    }
    entry->mFirstVertex = nextVertex;
    entry->mFirstIndex = nextIndex;
    nextVertex += entry->mNbVertices;
    nextIndex += entry->mNbIndices;
    // kept never passes the entry being visited, so the list can be rewritten while it is walked.
    mEntries[kept++] = entry;
  }
  mEntries.resize(kept);
  mNbHoles = 0;
  mHoleVertices = 0;
  vertices->setDataModified();
  if (indices != nullptr)
    indices->setDataModified();
  updateRange();
}

void OvPrimitiveBatcher::updateRange()
{
  // The buffers are usually larger than what is used, so the range must carry the used count and
  // not the capacity.
  const uint32_t count = mIndexSize != 0 ? getNbIndices() : getNbVertices();
  OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
  polygons->setPolygonIndexRange(OvPolygonIndexRange(mPolygonType, 0, count), 0);
}

// Does not flag the buffer: call setVerticesModified() after writing. Fetch the pointer again
// after adding or removing entries, since the storage may grow or the entry may move.
unsigned char* OvPrimitiveBatcher::editVertex(uint32_t vertex)
{
  OvVertexBuffer* vertices = const_cast<OvVertexBuffer*>(mPrimitive->getVertexBuffer(0));
  unsigned char* data = vertices != nullptr ? vertexData(vertices) : nullptr;
  return data != nullptr ? data + size_t(vertex) * vertices->getVertexSize() : nullptr;
}

// Stores the value as given, so it must already include the entry's first vertex. The change is
// flagged separately by setIndicesModified().
void OvPrimitiveBatcher::setIndex(uint32_t index, uint32_t value)
{
  OvIndexBuffer* indices = const_cast<OvIndexBuffer*>(mPrimitive->getIndexBuffer());
  unsigned char* data = indices != nullptr ? indexData(indices) : nullptr;
  if (data == nullptr)
    return;
  if (mIndexSize == 2) {
    const uint16_t narrow = uint16_t(value);
    std::memcpy(data + size_t(index) * 2, &narrow, 2);
  } else {
    std::memcpy(data + size_t(index) * 4, &value, 4);
  }
}

// Same rules as setIndex(), but the data pointer is fetched once for the whole run, and 32-bit
// values are copied in one block.
void OvPrimitiveBatcher::setIndices(uint32_t index, const uint32_t* values, uint32_t count)
{
  OvIndexBuffer* indices = const_cast<OvIndexBuffer*>(mPrimitive->getIndexBuffer());
  unsigned char* data = indices != nullptr ? indexData(indices) : nullptr;
  if (data == nullptr)
    return;
  if (mIndexSize == 2) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t narrow = uint16_t(values[i]);
      std::memcpy(data + (size_t(index) + i) * 2, &narrow, 2);
    }
  } else {
    std::memcpy(data + size_t(index) * 4, values, size_t(count) * 4);
  }
}

void OvPrimitiveBatcher::setVerticesModified()
{
  if (OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0))
    vertices->setDataModified();
}

void OvPrimitiveBatcher::setIndicesModified()
{
  if (OvIndexBuffer* indices = mPrimitive->editIndexBuffer())
    indices->setDataModified();
}

unsigned OvPrimitiveBatcher::getSize() const
{
  // Buffers are counted by capacity: room for 100 vertices of 32 bytes adds 3200 even if 10 are
  // used.
  uint64_t size = sizeof(*this) + mEntries.size() * (sizeof(Entry) + sizeof(Entry*));
  if (const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0))
    size += uint64_t(vertices->getNbVertices()) * vertices->getVertexSize();
  if (const OvIndexBuffer* indices = mPrimitive->getIndexBuffer())
    size += uint64_t(indices->getNbIndices()) * indices->getIndexSize();
  return unsigned(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

} // namespace OvGraphics
