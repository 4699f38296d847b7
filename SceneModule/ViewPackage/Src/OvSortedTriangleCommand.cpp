#include "ViewPackage/OvSortedTriangleCommand.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ViewPackage/OvShapeCommand.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

const uint32_t cInitialNbIndices = 6;

// The key as an unsigned number that orders as the float does (both zeros alike); the
// descending order takes its complement.
uint32_t orderedBits(float key, bool descending)
{
  if (key == 0.0f)
    key = 0.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &key, 4);
  bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
  return descending ? ~bits : bits;
}

// Sorts the records by key, records of equal keys keeping the order they were gathered in,
// so that the triangles of one shape at one depth stay one run: byte-wise counting passes
// over (key, position) pairs, a pass skipped when all keys share its byte, then one gather.
void sortByKey(std::vector<OvDepthSortingUnit::OvTriangle>& triangles, bool descending)
{
  typedef OvDepthSortingUnit::OvTriangle OvTriangle;
  const size_t n = triangles.size();
  if (n > 0xFFFFFFFFu) {
    if (descending)
      std::stable_sort(triangles.begin(), triangles.end(),
                       [](const OvTriangle& a, const OvTriangle& b) { return a.mKey > b.mKey; });
    else
      std::stable_sort(triangles.begin(), triangles.end(),
                       [](const OvTriangle& a, const OvTriangle& b) { return a.mKey < b.mKey; });
    return;
  }
  static std::vector<uint64_t> pairs;
  static std::vector<uint64_t> spare;
  pairs.resize(n);
  spare.resize(n);
  for (size_t i = 0; i < n; ++i)
    pairs[i] = (uint64_t(orderedBits(triangles[i].mKey, descending)) << 32) | uint64_t(i);
  for (unsigned shift = 32; shift < 64; shift += 8) {
    size_t counts[256] = {};
    for (uint64_t pair : pairs)
      ++counts[(pair >> shift) & 0xFFu];
    if (counts[(pairs[0] >> shift) & 0xFFu] == n)
      continue;
    size_t offset = 0;
    for (size_t& count : counts) {
      const size_t here = count;
      count = offset;
      offset += here;
    }
    for (uint64_t pair : pairs)
      spare[counts[(pair >> shift) & 0xFFu]++] = pair;
    pairs.swap(spare);
  }
  bool moved = false;
  for (size_t i = 0; i < n && !moved; ++i)
    moved = uint32_t(pairs[i]) != i;
  if (!moved)
    return;
  static std::vector<OvTriangle> sorted;
  sorted.resize(n);
  for (size_t i = 0; i < n; ++i)
    sorted[i] = triangles[uint32_t(pairs[i])];
  triangles.swap(sorted);
}

} // namespace

OvSortedTriangleCommand::OvSortedTriangleCommand()
{
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, cInitialNbIndices, false);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 0), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  mGeometry.reset(OvGeometry::create());
  mGeometry->insertPrimitive(primitive, ~0u);
}

OvSortedTriangleCommand::~OvSortedTriangleCommand()
{
  if (OvPrimitive* primitive = mGeometry->editPrimitive(0))
    while (primitive->getNbVertexBuffers() > 0)
      primitive->removeVertexBuffer(0, false);
}

void OvSortedTriangleCommand::removeShape(const OvGraphicsCommand* shape)
{
  if (mRendering) {
    for (OvTriangle& triangle : mTriangles)
      if (triangle.mCommand == shape)
        triangle.mCommand = nullptr;
    return;
  }
  mTriangles.erase(std::remove_if(mTriangles.begin(), mTriangles.end(),
                                  [shape](const OvTriangle& triangle) { return triangle.mCommand == shape; }),
                   mTriangles.end());
}

void OvSortedTriangleCommand::render(OvGraphicsDevice& device) const
{
  // A drawing of this command reached from one of its own draws would sort the records being
  // drawn: it draws nothing.
  if (mTriangles.empty() || mRendering)
    return;
  struct OvRendering
  {
    explicit OvRendering(bool& flag)
      : mFlag(flag)
    {
      mFlag = true;
    }
    ~OvRendering() { mFlag = false; }
    bool& mFlag;
  } rendering(mRendering);
  sortByKey(mTriangles, mOrder != 0);

  OvPrimitive* primitive = mGeometry->editPrimitive(0);
  mGeometry->invalidateBound();
  primitive->invalidateBound();

  // The runs: consecutive records of one shape and one vertex buffer. The indices of every
  // run are written into the index buffer at once, one run after the other, and each run
  // draws its own range of them.
  struct Run
  {
    size_t begin;
    size_t end;
  };
  // The list takes the room of the last one; a sorted command drawn from a drawing of this
  // one (another pipe flushed meanwhile) finds no spare and builds its own.
  static std::vector<Run> spare;
  std::vector<Run> runs;
  runs.swap(spare);
  runs.clear();
  uint32_t largest = 0;
  size_t nbDrawn = 0;
  for (size_t begin = 0; begin < mTriangles.size();) {
    const OvShapeCommand* shape = mTriangles[begin].mCommand;
    const OvVertexBuffer* vertices = mTriangles[begin].mVertexBuffer;
    size_t end = begin + 1;
    while (end < mTriangles.size() && mTriangles[end].mCommand == shape && mTriangles[end].mVertexBuffer == vertices)
      ++end;
    if (shape != nullptr && vertices != nullptr) {
      runs.push_back(Run{begin, end});
      nbDrawn += end - begin;
      for (size_t t = begin; t < end; ++t)
        for (uint32_t index : mTriangles[t].mIndices)
          largest = std::max(largest, index);
    }
    begin = end;
  }
  if (runs.empty()) {
    if (runs.capacity() > spare.capacity())
      spare.swap(runs);
    return;
  }

  // 16-bit indices cannot address the vertices past 65,535: a frame that does gets a 32-bit
  // buffer, which the command keeps from then on.
  OvIndexBuffer* indices = primitive->editIndexBuffer();
  if (largest > 0xFFFFu && indices->getIndexSize() < 4) {
    indices = OvIndexBuffer::create(OvFoundation::UInt32, std::max(indices->getNbIndices(), cInitialNbIndices), false);
    primitive->setIndexBuffer(indices);
  }
  const uint32_t nbIndices = uint32_t(3 * nbDrawn);
  uint32_t capacity = std::max(indices->getNbIndices(), cInitialNbIndices);
  while (capacity < nbIndices)
    capacity *= 2;
  indices->setNbIndices(capacity);
  // Written in one call, in the buffer's own width.
  const uint32_t width = indices->getIndexSize();
  static std::vector<unsigned char> bytes;
  bytes.resize(size_t(nbIndices) * width);
  unsigned char* out = bytes.data();
  for (const Run& run : runs)
    for (size_t t = run.begin; t < run.end; ++t)
      for (uint32_t index : mTriangles[t].mIndices) {
        if (width == 4) {
          std::memcpy(out, &index, 4);
        } else {
          const uint16_t narrow = uint16_t(index);
          std::memcpy(out, &narrow, 2);
        }
        out += width;
      }
  indices->setIndices(0, bytes.data(), nbIndices);
  indices->setDataModified();

  uint32_t first = 0;
  bool told = false;
  for (const Run& run : runs) {
    // Read at each draw: a shape removed by an earlier draw has no records left to draw.
    const OvShapeCommand* shape = mTriangles[run.begin].mCommand;
    const OvVertexBuffer* vertices = mTriangles[run.begin].mVertexBuffer;
    const uint32_t count = uint32_t(3 * (run.end - run.begin));
    if (shape == nullptr) {
      first += count;
      continue;
    }
    if (primitive->getNbVertexBuffers() == 0 || primitive->getVertexBuffer(0) != vertices)
      primitive->setVertexBuffer(const_cast<OvVertexBuffer*>(vertices));
    // The primitive hears of its new ranges once a frame; later runs move the range alone,
    // which each draw reads.
    OvPolygonBuffer* ranges =
        !told ? primitive->editPolygonBuffer() : const_cast<OvPolygonBuffer*>(primitive->getPolygonBuffer());
    told = true;
    ranges->setPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, first, count), 0);
    first += count;

    // The shape draws this command's geometry in place of its own, for this draw only: both
    // geometries are held by their owners throughout, so the pointer is swapped without
    // taking references (each of which locks the resource manager).
    OvShapeCommand* edited = const_cast<OvShapeCommand*>(shape);
    const OvGeometry* own = edited->mGeometry;
    edited->mGeometry = mGeometry.get();
    shape->render(device);
    edited->mGeometry = own;
  }
  // The vertex buffers stay their shapes' own.
  while (primitive->getNbVertexBuffers() > 0)
    primitive->removeVertexBuffer(0, false);
  if (runs.capacity() > spare.capacity())
    spare.swap(runs);
}

} // namespace OvGraphics
