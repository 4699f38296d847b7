#include "ResourcePackage/OvPrimitiveBatcher.h"

#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

// The buffers keep their counts at their capacity; the batcher counts what is used.
uint32_t grown(uint32_t capacity, uint32_t needed)
{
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

OvPrimitiveBatcher::OvPrimitiveBatcher(OvPolygonIndexRange::OvPolygonType polygonType, OvVertexFormat* vertexFormat,
                                       unsigned indexSize, uint32_t vertexCapacity, uint32_t indexCapacity)
  : mPolygonType(polygonType)
  , mIndexSize(indexSize == 2 || indexSize == 4 ? indexSize : 0)
  , mPrimitive(OvPrimitive::create())
  , mNextNumber(0)
{
  mPrimitive->addReference();
  if (indexCapacity == 0xFFFFFFFFu)
    indexCapacity = vertexCapacity;
  mPrimitive->setVertexBuffer(OvVertexBuffer::create(vertexFormat, std::max<uint32_t>(vertexCapacity, 1), false));
  if (mIndexSize != 0)
    mPrimitive->setIndexBuffer(OvIndexBuffer::create(mIndexSize == 2 ? OvFoundation::UInt16 : OvFoundation::UInt,
                                                     std::max<uint32_t>(indexCapacity, 1), false));
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(polygonType, 0, 0), 0xFFFFFFFFu);
  mPrimitive->setPolygonBuffer(polygons);
  mPrimitive->setCullMode(OvPrimitive::eDisabled);
}

OvPrimitiveBatcher::~OvPrimitiveBatcher()
{
  for (Entry* entry : mEntries)
    delete entry;
  mPrimitive->removeReference();
  mPrimitive->destroy(true);
}

uint32_t OvPrimitiveBatcher::getNbVertices() const
{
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

OvPrimitiveBatcher::Entry* OvPrimitiveBatcher::addEntry(uint32_t nbVertices, uint32_t nbIndices, int32_t)
{
  OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0);
  if (vertices == nullptr)
    return nullptr;
  const uint64_t usedVertices = getNbVertices();
  const uint64_t usedIndices = getNbIndices();
  const uint64_t vertexLimit = mIndexSize == 2 ? 0x10000u : 0xFFFFFFFFu;
  if (usedVertices + nbVertices > vertexLimit || usedIndices + nbIndices > 0xFFFFFFFFu)
    return nullptr;
  const uint32_t vertexSize = vertices->getVertexSize();
  if (usedVertices + nbVertices > vertices->getNbVertices() &&
      !vertices->setNbVertices(grown(vertices->getNbVertices(), uint32_t(usedVertices + nbVertices)), true))
    return nullptr;
  if (unsigned char* data = vertexData(vertices))
    std::memset(data + usedVertices * vertexSize, 0, size_t(nbVertices) * vertexSize);
  if (mIndexSize != 0) {
    OvIndexBuffer* indices = mPrimitive->editIndexBuffer();
    if (usedIndices + nbIndices > indices->getNbIndices() &&
        !indices->setNbIndices(grown(indices->getNbIndices(), uint32_t(usedIndices + nbIndices))))
      return nullptr;
    if (unsigned char* data = indexData(indices))
      std::memset(data + usedIndices * mIndexSize, 0, size_t(nbIndices) * mIndexSize);
    indices->setDataModified();
  }
  vertices->setDataModified();
  Entry* entry = new Entry{this, mNextNumber++, uint32_t(usedVertices), nbVertices, uint32_t(usedIndices), nbIndices};
  mEntries.push_back(entry);
  updateRange();
  return entry;
}

void OvPrimitiveBatcher::removeEntry(Entry* entry, bool)
{
  if (entry == nullptr || entry->mBatcher != this)
    return;
  // Entries are in vertex order: the one removed is found by its first vertex.
  auto found = std::lower_bound(mEntries.begin(), mEntries.end(), entry, [](const Entry* a, const Entry* b) {
    return a->mFirstVertex < b->mFirstVertex || (a->mFirstVertex == b->mFirstVertex && a->mFirstIndex < b->mFirstIndex);
  });
  while (found != mEntries.end() && *found != entry)
    ++found;
  if (found == mEntries.end())
    return;
  const uint32_t usedVertices = getNbVertices();
  const uint32_t usedIndices = getNbIndices();
  OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0);
  const uint32_t vertexSize = vertices->getVertexSize();
  if (unsigned char* data = vertexData(vertices)) {
    const uint32_t tail = usedVertices - (entry->mFirstVertex + entry->mNbVertices);
    std::memmove(data + size_t(entry->mFirstVertex) * vertexSize,
                 data + size_t(entry->mFirstVertex + entry->mNbVertices) * vertexSize, size_t(tail) * vertexSize);
  }
  vertices->setDataModified();
  if (mIndexSize != 0) {
    OvIndexBuffer* indices = mPrimitive->editIndexBuffer();
    if (unsigned char* data = indexData(indices)) {
      const uint32_t from = entry->mFirstIndex + entry->mNbIndices;
      const uint32_t shift = entry->mNbVertices;
      unsigned char* target = data + size_t(entry->mFirstIndex) * mIndexSize;
      if (mIndexSize == 2) {
        const uint16_t* source = reinterpret_cast<const uint16_t*>(data) + from;
        uint16_t* out = reinterpret_cast<uint16_t*>(target);
        for (uint32_t i = from; i < usedIndices; ++i, ++source, ++out)
          *out = uint16_t(*source - shift);
      } else {
        const uint32_t* source = reinterpret_cast<const uint32_t*>(data) + from;
        uint32_t* out = reinterpret_cast<uint32_t*>(target);
        for (uint32_t i = from; i < usedIndices; ++i, ++source, ++out)
          *out = *source - shift;
      }
    }
    indices->setDataModified();
  }
  for (auto after = found + 1; after != mEntries.end(); ++after) {
    (*after)->mFirstVertex -= entry->mNbVertices;
    (*after)->mFirstIndex -= entry->mNbIndices;
  }
  mEntries.erase(found);
  delete entry;
  updateRange();
}

void OvPrimitiveBatcher::updateRange()
{
  const uint32_t count = mIndexSize != 0 ? getNbIndices() : getNbVertices();
  OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
  polygons->setPolygonIndexRange(OvPolygonIndexRange(mPolygonType, 0, count), 0);
}

unsigned char* OvPrimitiveBatcher::editVertex(uint32_t vertex)
{
  OvVertexBuffer* vertices = const_cast<OvVertexBuffer*>(mPrimitive->getVertexBuffer(0));
  unsigned char* data = vertices != nullptr ? vertexData(vertices) : nullptr;
  return data != nullptr ? data + size_t(vertex) * vertices->getVertexSize() : nullptr;
}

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
  uint64_t size = sizeof(*this) + mEntries.size() * (sizeof(Entry) + sizeof(Entry*));
  if (const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0))
    size += uint64_t(vertices->getNbVertices()) * vertices->getVertexSize();
  if (const OvIndexBuffer* indices = mPrimitive->getIndexBuffer())
    size += uint64_t(indices->getNbIndices()) * indices->getIndexSize();
  return unsigned(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

} // namespace OvGraphics
