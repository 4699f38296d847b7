/*
 * Replaces the triangles of a primitive with triangle strips, through one of two generators. Both
 * entry points flatten the primitive's polygon ranges into one list of corner indices, run their
 * generator, then gather its output in one index list with a range for each strip or group. Last,
 * new index and polygon buffers are installed on the primitive. The second entry point can also
 * renumber the vertices, in which case the vertex buffers are reordered to match the new indices.
 */
#include "MeshToolsPackage/OvPrimitiveStrips.h"

#include "MeshPackage/OvStripifier.h"
#include "MeshToolsPackage/OvTriangleStripKit.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace OvGraphics {

namespace {

// Returns three indices per triangle, whatever polygon types the ranges hold.
std::vector<uint32_t> stripsTrianglesOf(const OvPrimitive& primitive)
{
  std::vector<uint32_t> indices;
  if (const OvIndexBuffer* buffer = primitive.getIndexBuffer())
    indices.reserve(buffer->getNbIndices());
  // Plain triangle lists of unsigned indices are read from the index memory directly.
  OvPrimitive::OvFastUIntTriangleIterator fast(primitive);
  // An iterator that is invalid from the start means the fast path offers nothing, so the general
  // iterator below takes over. It also covers a primitive without triangles, which gives an empty
  // list.
  if (fast.isValid()) {
    for (; fast.isValid(); fast.next()) {
      uint32_t a = 0, b = 0, c = 0;
      fast.getCurrent(a, b, c);
      indices.push_back(a);
      indices.push_back(b);
      indices.push_back(c);
    }
    return indices;
  }
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t a = 0, b = 0, c = 0;
    it.getCurrent(a, b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  return indices;
}

// The triangles of a primitive as one flat list of indices, in iterator order: the index
// memory itself when a single range of packed 32-bit indices holds them all, else a copy.
class StripsTriangleList
{
public:
  // After a successful packed read of a single range, mData points into the primitive's own index
  // memory. The list must therefore be read before that index buffer is replaced.
  explicit StripsTriangleList(const OvPrimitive& primitive)
  {
    if (!readPacked(primitive)) {
      mCopy = stripsTrianglesOf(primitive);
      mData = mCopy.data();
      mCount = mCopy.size();
    }
  }

  const uint32_t* data() const { return mData; }
  size_t size() const { return mCount; }
  const uint32_t* begin() const { return mData; }
  const uint32_t* end() const { return mData + mCount; }

private:
  // False, with nothing read, unless every range with indices is a triangle list over one
  // packed array of aligned 32-bit indices.
  bool readPacked(const OvPrimitive& primitive)
  {
    const OvIndexBuffer* buffer = primitive.getIndexBuffer();
    const OvPolygonBuffer* polygons = primitive.getPolygonBuffer();
    const OvAttributeArray* array = buffer != nullptr ? buffer->getIndexArray() : nullptr;
    // The stride must equal the index size, because the memory is then walked as a plain uint32_t
    // array.
    if (polygons == nullptr || array == nullptr || buffer->getIndexFormat().getBaseType() != OvFoundation::UInt32 ||
        array->getAttributeFormat().getElementSize() != sizeof(uint32_t) || array->getStride() != sizeof(uint32_t))
      return false;
    const uint32_t nbStored = array->getNbElements();
    const unsigned char* bytes = nbStored != 0 ? (*array)[0] : nullptr;
    if (bytes != nullptr && reinterpret_cast<uintptr_t>(bytes) % alignof(uint32_t) != 0)
      return false;
    const std::vector<OvPolygonIndexRange>& ranges = polygons->getPolygonIndexRanges();
    // An empty range of another type draws nothing and does not prevent the direct read.
    for (const OvPolygonIndexRange& range : ranges)
      if (range.getNbIndices() != 0 && range.getPolygonType() != OvPolygonIndexRange::eTriangles)
        return false;
    const uint32_t* stored = reinterpret_cast<const uint32_t*>(bytes);
    // The whole triangles of each range that the array holds.
    auto triangleIndices = [nbStored](const OvPolygonIndexRange& range) -> uint32_t {
      const uint32_t start = range.getStartIndex();
      // Testing the start first keeps nbStored - start from wrapping below zero. With 20 stored
      // indices, a range of 12 starting at 10 has 10 available, of which 9 make whole triangles.
      return start >= nbStored ? 0 : std::min(range.getNbIndices(), nbStored - start) / 3 * 3;
    };
    size_t total = 0;
    size_t filled = 0;
    for (const OvPolygonIndexRange& range : ranges)
      if (const uint32_t n = triangleIndices(range)) {
        total += n;
        ++filled;
        // This pointer is final when one range holds all the triangles. With more, it is replaced
        // below by the joined copy, since the ranges need not be adjacent. With none, it stays
        // null and the count is 0.
        mData = stored + range.getStartIndex();
      }
    mCount = total;
    if (filled > 1) {
      mCopy.reserve(total);
      for (const OvPolygonIndexRange& range : ranges)
        if (const uint32_t n = triangleIndices(range))
          mCopy.insert(mCopy.end(), stored + range.getStartIndex(), stored + range.getStartIndex() + n);
      mData = mCopy.data();
    }
    return true;
  }

  std::vector<uint32_t> mCopy;
  const uint32_t* mData = nullptr;
  size_t mCount = 0;
};

// Installs the indices and ranges on the primitive.
void stripsInstall(OvPrimitive& primitive, const std::vector<uint32_t>& indices,
                   const std::vector<OvPolygonIndexRange>& ranges)
{
  // max_element returns the end of an empty list, which must not be read, hence the separate case.
  const uint32_t highest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
  // Both the number of indices and the highest vertex number must fit in 16 bits. Three indices
  // naming vertex 70000 need the wide format, and so do 70000 indices over 100 vertices.
  const bool narrow = indices.size() <= 0xFFFFu && highest <= 0xFFFFu;
  OvIndexBuffer* buffer =
      OvIndexBuffer::create(narrow ? OvFoundation::UInt16 : OvFoundation::UInt32, uint32_t(indices.size()), true);
  if (indices.empty()) {
  } else if (narrow) {
    // The conversion loses nothing, because the highest index was checked above.
    std::vector<uint16_t> narrowIndices(indices.begin(), indices.end());
    buffer->setIndices(0, narrowIndices.data(), uint32_t(narrowIndices.size()));
  } else {
    buffer->setIndices(0, indices.data(), uint32_t(indices.size()));
  }
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  for (const OvPolygonIndexRange& range : ranges)
    polygons->insertPolygonIndexRange(range, 0xFFFFFFFFu);
  primitive.setIndexBuffer(buffer);
  primitive.setPolygonBuffer(polygons);
}

// Reorders the vertices of every buffer holding at least nbVertices: new vertex k is old
// vertex oldOfNew[k].
void stripsReorderVertices(OvPrimitive& primitive, const std::vector<uint32_t>& oldOfNew)
{
  const uint32_t nbVertices = uint32_t(oldOfNew.size());
  std::vector<unsigned char> copy;
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b) {
    OvVertexBuffer* buffer = primitive.editVertexBuffer(b);
    // Buffers with too few vertices for the new order are left untouched. In larger ones, the
    // vertices from nbVertices on keep their place.
    if (buffer == nullptr || buffer->getNbVertices() < nbVertices || buffer->getVertexSize() == 0)
      continue;
    OvFoundation::OvDataBuffer* data = buffer->getDataBuffer().editPointer();
    if (data == nullptr || data->editData() == nullptr)
      continue;
    const size_t size = buffer->getVertexSize();
    unsigned char* bytes = data->editData();
    // The move needs a snapshot, as writing in place destroys vertices still to be read. With
    // oldOfNew = {1, 0}, new vertex 0 overwrites old vertex 0 before new vertex 1 has taken it.
    copy.assign(bytes, bytes + size * nbVertices);
    for (uint32_t k = 0; k < nbVertices; ++k)
      std::memcpy(bytes + size * k, copy.data() + size * oldOfNew[k], size);
    // The bytes were written straight into memory, so the buffer has to be told of the change.
    buffer->setDataModified();
  }
}

} // namespace

// The primitive must not be null. Its triangles are copied out first, so its buffers can be
// replaced at the end.
bool stripifyPrimitive(OvPrimitive* primitive)
{
  std::vector<uint32_t> flat = stripsTrianglesOf(*primitive);
  // The stripifier's tables go by vertex number: numbers far above the number of corners
  // (triangles naming vertices the buffer does not hold, up to 0xFFFFFFFF) are renumbered by
  // rank first, which keeps their order and so the strips, and numbered back afterwards.
  std::vector<uint32_t> used;
  // The limit is computed in 64 bits so that it cannot wrap. Two triangles have 6 corners, which
  // gives 4 * 6 + 1024 = 1048: a vertex number of 1048 or more starts the renumbering.
  if (!flat.empty() && *std::max_element(flat.begin(), flat.end()) >= 4 * uint64_t(flat.size()) + 1024) {
    used = flat;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // Each number becomes its position in the sorted list without duplicates. With used = {5,
    // 900000, 4294967295}, vertex 900000 becomes 1, and numberBack(1) gives 900000 again.
    for (uint32_t& v : flat)
      v = uint32_t(std::lower_bound(used.begin(), used.end(), v) - used.begin());
  }
  const auto numberBack = [&used](uint32_t v) { return used.empty() ? v : used[v]; };
  std::vector<OvGraphics::OvStripifier::OvTriangle> triangles(flat.size() / 3);
  for (size_t t = 0; t < triangles.size(); ++t)
    std::copy(flat.begin() + 3 * t, flat.begin() + 3 * t + 3, triangles[t].mIndices);
  OvGraphics::OvStripifier stripifier;
  stripifier.setTriangles(triangles);
  stripifier.strip();
  std::vector<uint32_t> indices;
  std::vector<OvPolygonIndexRange> ranges;
  for (const std::vector<unsigned int>& strip : stripifier.getTriangleStrips()) {
    // The range is recorded before its indices are appended, so indices.size() is still the
    // strip's start.
    ranges.emplace_back(OvPolygonIndexRange::eTriangleStrip, uint32_t(indices.size()), uint32_t(strip.size()));
    for (const unsigned int v : strip)
      indices.push_back(numberBack(v));
  }
  // Triangles that joined no strip share one plain list range after the strips, so none of them is
  // lost.
  const std::vector<OvGraphics::OvStripifier::OvTriangle>& rest = stripifier.getUnstripedTriangles();
  if (!rest.empty()) {
    ranges.emplace_back(OvPolygonIndexRange::eTriangles, uint32_t(indices.size()), uint32_t(3 * rest.size()));
    for (const OvGraphics::OvStripifier::OvTriangle& t : rest)
      for (const unsigned int v : t.mIndices)
        indices.push_back(numberBack(v));
  }
  stripsInstall(*primitive, indices, ranges);
  return true;
}

// Returns false, with the primitive unchanged, when the generator fails. The primitive must not be
// null.
bool NVstripifyPrimitive(OvPrimitive* primitive, bool remap, unsigned int cacheSize, bool stitchStrips,
                         unsigned int minimumStripSize, bool listsOnly)
{
  namespace Kit = OvTriangleStripKit;
  const StripsTriangleList flat(*primitive);
  // The generator takes these options from the kit and not as arguments, so they must be set
  // before generateStrips runs.
  Kit::setCacheSize(cacheSize);
  Kit::setStitchStrips(stitchStrips);
  Kit::setMinStripSize(minimumStripSize);
  Kit::setListsOnly(listsOnly);
  Kit::OvPrimitiveGroup* groups = nullptr;
  uint32_t nbGroups = 0;
  if (!Kit::generateStrips(flat.data(), uint32_t(flat.size()), &groups, &nbGroups, false))
    return false;
  std::vector<uint32_t> oldOfNew;
  const OvVertexBuffer* first = primitive->getVertexBuffer(0);
  const uint32_t nbVertices = first != nullptr ? first->getNbVertices() : 0;
  // Renumbering needs every index to name a vertex of buffer 0. Otherwise the request is passed
  // over, the strips keep the old vertex numbers, and the call can still succeed.
  if (remap && nbVertices > 0 &&
      std::all_of(flat.begin(), flat.end(), [nbVertices](uint32_t i) { return i < nbVertices; })) {
    Kit::OvPrimitiveGroup* remapped = nullptr;
    oldOfNew.resize(nbVertices);
    Kit::remapIndices(groups, nbGroups, nbVertices, &remapped, oldOfNew.data());
    // The first groups are freed once the renumbered ones have been made from them. From here
    // groups names the new set, so the final freeGroups releases whichever set is left.
    Kit::freeGroups(groups, nbGroups);
    groups = remapped;
  }
  std::vector<uint32_t> indices;
  std::vector<OvPolygonIndexRange> ranges;
  for (uint32_t g = 0; g < nbGroups; ++g) {
    const Kit::OvPrimitiveGroup& group = groups[g];
    const OvPolygonIndexRange::OvPolygonType type = group.mType == Kit::eList    ? OvPolygonIndexRange::eTriangles
                                                    : group.mType == Kit::eStrip ? OvPolygonIndexRange::eTriangleStrip
                                                                                 : OvPolygonIndexRange::eTriangleFan;
    ranges.emplace_back(type, uint32_t(indices.size()), group.mNbIndices);
    indices.insert(indices.end(), group.mIndices, group.mIndices + group.mNbIndices);
  }
  // A filled table means the indices now use new vertex numbers. The vertices and the indices must
  // change together, or triangles would draw with the wrong vertices.
  if (!oldOfNew.empty())
    stripsReorderVertices(*primitive, oldOfNew);
  stripsInstall(*primitive, indices, ranges);
  Kit::freeGroups(groups, nbGroups);
  return true;
}

} // namespace OvGraphics
