/*
 * Combines primitives and vertex buffers, adds vertex attributes, builds back-facing copies of
 * primitives and attaches a ray intersection tree. Merging primitives appends their vertices and
 * indices one after another, while merging vertex buffers puts the attributes of two buffers side
 * by side in each vertex. New skinning and user attributes take this second way: they are built in
 * a temporary zero-filled buffer, merged with buffer 0, and the result takes its place. The free
 * index searches read a format's activation bits, and the user attribute path picks its slot from
 * them.
 */
#include "MeshToolsPackage/OvPrimitiveTools.h"

#include "MeshToolsPackage/OvBufferUtilities.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"

#include <cstring>
#include <string>

namespace OvGraphics {

namespace {

// Gives null both for a missing data buffer and for one without bytes, so callers need a single
// test.
unsigned char* primitiveToolsBytes(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& data)
{
  OvFoundation::OvDataBuffer* buffer = data.editPointer();
  return buffer != nullptr ? buffer->editData() : nullptr;
}

// Ranges of these types draw the same polygons when two of them are joined end to end.
bool isListPolygonType(OvPolygonIndexRange::OvPolygonType type)
{
  // Strips and fans are left out because joining them would draw extra polygons. Two strips of 4
  // indices make 2 triangles each, but one strip of 8 makes 6.
  return type == OvPolygonIndexRange::ePoints || type == OvPolygonIndexRange::eLines ||
         type == OvPolygonIndexRange::eTriangles || type == OvPolygonIndexRange::eQuads;
}

bool samePointSize(float a, float b)
{
  // An unordered comparison (NaN) counts as different.
  return !(a < b) && !(b < a) && a == b;
}

// Replaces buffer 0 of the primitive.
void replaceFirstVertexBuffer(OvPrimitive& primitive, OvVertexBuffer* buffer)
{
  // The new buffer goes back in at index 0, so the other buffers keep their indices. It must be
  // complete before this call, as its data comes from the buffer removed here.
  primitive.removeVertexBuffer(0, true);
  primitive.insertVertexBuffer(buffer, 0);
}

} // namespace

// Tells whether two primitives can share one set of buffers and render settings. Line drawing
// mode, dash pattern and stipple factor are not compared; mergePrimitive takes those from the
// first primitive.
bool canMergePrimitive(const OvPrimitive* a, const OvPrimitive* b)
{
  if (a == nullptr || b == nullptr)
    return false;
  // The formats are compared by pointer, so both primitives must refer to the same format object.
  if (a->getVertexFormat() != b->getVertexFormat())
    return false;
  if (a->getNbVertexBuffers() != 1 || b->getNbVertexBuffers() != 1)
    return false;
  if (a->getVertexBuffer(0) == nullptr || b->getVertexBuffer(0) == nullptr ||
      a->getVertexBuffer(0)->getVertexAttributeSemanticAsString() !=
          b->getVertexBuffer(0)->getVertexAttributeSemanticAsString())
    return false;
  return a->getCullMode() == b->getCullMode() && a->getFaceMode() == b->getFaceMode() &&
         samePointSize(a->getPointSize(), b->getPointSize()) && a->getPolygonMode() == b->getPolygonMode() &&
         a->getShadeMode() == b->getShadeMode();
}

// Returns a new primitive and leaves the sources as they are. The result is null for fewer than
// two primitives, for one that does not match the first, or for totals beyond the limits below.
OvPrimitive* mergePrimitive(const std::vector<OvPrimitive*>& primitives)
{
  if (primitives.size() < 2)
    return nullptr;
  for (size_t i = 1; i < primitives.size(); ++i)
    if (!canMergePrimitive(primitives[0], primitives[i]))
      return nullptr;
  const OvPrimitive& first = *primitives[0];
  // The totals are summed in 64 bits so that they can be checked before being narrowed.
  uint64_t nbIndices = 0;
  uint64_t nbVertices = 0;
  for (const OvPrimitive* p : primitives) {
    nbIndices += p->getIndexBuffer() != nullptr ? p->getIndexBuffer()->getNbIndices() : 0;
    nbVertices += p->getVertexBuffer(0)->getNbVertices();
  }
  // Index counts are 32-bit, while the vertex offset is passed to copyIndexBuffer as a signed int,
  // hence the lower limit for vertices.
  if (nbIndices > 0xFFFFFFFFu || nbVertices > 0x7FFFFFFFu)
    return nullptr;

  OvPrimitive* result = OvPrimitive::create();
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, uint32_t(nbIndices), true);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // The vertex buffer starts with no vertices and is filled by the copies below, whereas the index
  // buffer has its full size from the start.
  OvVertexBuffer* vertices =
      OvVertexBuffer::create(const_cast<OvVertexFormat*>(first.getVertexFormat()),
                             first.getVertexBuffer(0)->getVertexAttributeSemanticAsString(), 0, false);

  uint32_t vertexOffset = 0;
  uint32_t indexOffset = 0;
  bool building = false;
  // The latest range is held back here until the next one proves unable to extend it.
  OvPolygonIndexRange pending;
  for (const OvPrimitive* p : primitives) {
    copyVertexBuffer(*vertices, *p->getVertexBuffer(0));
    const OvIndexBuffer* source = p->getIndexBuffer();
    const uint32_t count = source != nullptr ? source->getNbIndices() : 0;
    // If the first primitive has 4 vertices and 6 indices, the second is copied with a vertex
    // offset of 4, starting at index position 6.
    if (source != nullptr)
      copyIndexBuffer(*indices, *source, int(vertexOffset), indexOffset);
    // Range by range, shifted by the indices before this primitive.
    if (const OvPolygonBuffer* ranges = p->getPolygonBuffer())
      for (const OvPolygonIndexRange& range : ranges->getPolygonIndexRanges()) {
        const OvPolygonIndexRange shifted(range.getPolygonType(), range.getStartIndex() + indexOffset,
                                          range.getNbIndices());
        // Joining also needs the ranges to touch. Triangles at 0 to 5 followed by a range shifted
        // to 6 to 8 become one range of 9 indices, which saves a separate range.
        if (building && pending.getPolygonType() == shifted.getPolygonType() &&
            isListPolygonType(shifted.getPolygonType()) &&
            pending.getStartIndex() + pending.getNbIndices() == shifted.getStartIndex()) {
          pending = OvPolygonIndexRange(pending.getPolygonType(), pending.getStartIndex(),
                                        pending.getNbIndices() + shifted.getNbIndices());
          continue;
        }
        if (building)
          polygons->insertPolygonIndexRange(pending, 0xFFFFFFFFu);
        pending = shifted;
        building = true;
      }
    // The offsets advance after the primitive's ranges have been shifted, since they must count
    // the earlier primitives and not this one.
    vertexOffset += p->getVertexBuffer(0)->getNbVertices();
    indexOffset += count;
  }
  // The last range is still held back when the loop ends.
  if (building)
    polygons->insertPolygonIndexRange(pending, 0xFFFFFFFFu);

  vertices->setStatic(true);
  result->insertVertexBuffer(vertices, 0xFFFFFFFFu);
  result->setIndexBuffer(indices);
  result->setPolygonBuffer(polygons);
  result->setFaceMode(first.getFaceMode());
  result->setCullMode(first.getCullMode());
  if (result->getLineDrawingCustomDashPattern() != first.getLineDrawingCustomDashPattern())
    result->setLineDrawingCustomDashPattern(first.getLineDrawingCustomDashPattern());
  result->setLineDrawingMode(first.getLineDrawingMode());
  result->setPointSize(first.getPointSize());
  result->setPolygonMode(first.getPolygonMode());
  result->setShadeMode(first.getShadeMode());
  result->setStippleFactor(first.getStippleFactor());
  return result;
}

// Builds a new buffer whose vertices hold the attributes of a followed by those of b. Neither
// input is changed, and the caller has to insert or destroy the result. Null is returned when a
// format is missing, the vertex counts differ or the attributes overlap.
OvVertexBuffer* mergeVertexBufferAttributes(const OvVertexBuffer& a, const OvVertexBuffer& b)
{
  const OvVertexFormat* fa = a.getVertexFormat();
  const OvVertexFormat* fb = b.getVertexFormat();
  if (fa == nullptr || fb == nullptr || a.getNbVertices() != b.getNbVertices())
    return nullptr;
  // Each active attribute has its own bit, so a common bit means that both buffers hold the same
  // attribute, which one format cannot carry twice.
  if ((fa->getAttributeActivations() & fb->getAttributeActivations()) != 0)
    return nullptr;
  // This order, a before b, must match the order in which the bytes are copied below.
  std::vector<OvAttributeFormat> attributes;
  for (unsigned i = 0; i < fa->getNbAttributes(); ++i)
    attributes.push_back(fa->getAttribute(i));
  for (unsigned i = 0; i < fb->getNbAttributes(); ++i)
    attributes.push_back(fb->getAttribute(i));
  OvVertexFormat* format = OvVertexFormat::create(attributes);
  if (format == nullptr)
    return nullptr;
  // Each string ends in a space after its last word: the words are joined by one space.
  std::string semantic = a.getVertexAttributeSemanticAsString();
  // Without this trimming, the space added below would double the one at the end.
  while (!semantic.empty() && semantic.back() == ' ')
    semantic.pop_back();
  semantic += " " + b.getVertexAttributeSemanticAsString();
  const uint32_t count = a.getNbVertices();
  OvVertexBuffer* merged = OvVertexBuffer::create(format, semantic, count, true);
  if (merged == nullptr)
    return nullptr;
  const unsigned char* bytesA = primitiveToolsBytes(a.getDataBuffer());
  const unsigned char* bytesB = primitiveToolsBytes(b.getDataBuffer());
  unsigned char* out = primitiveToolsBytes(merged->getDataBuffer());
  const size_t sizeA = a.getVertexSize();
  const size_t sizeB = b.getVertexSize();
  const bool locked = merged->lock(OvRecordBuffer::OvLockContext(eWrite));
  if (out != nullptr && bytesA != nullptr && bytesB != nullptr)
    for (uint32_t v = 0; v < count; ++v) {
      // With sizes of 12 and 8 bytes, vertex 2 starts at byte 40: bytes 40 to 51 come from a and
      // 52 to 59 from b. This relies on the new format packing its attributes without gaps.
      std::memcpy(out + v * (sizeA + sizeB), bytesA + v * sizeA, sizeA);
      std::memcpy(out + v * (sizeA + sizeB) + sizeA, bytesB + v * sizeB, sizeB);
    }
  if (locked)
    merged->unlock();
  return merged;
}

// Folds all vertex buffers of the primitive into one, from left to right: 0 with 1, that result
// with 2, and so on. A primitive with no buffer or a single one is already done and gives true.
bool mergeVertexBufferOfPrimitive(OvPrimitive& primitive, bool* flag)
{
  if (flag != nullptr)
    *flag = false;
  if (primitive.getNbVertexBuffers() < 2)
    return true;
  OvVertexBuffer* merged = nullptr;
  for (unsigned i = 1; i < primitive.getNbVertexBuffers(); ++i) {
    const OvVertexBuffer& left = merged != nullptr ? *merged : *primitive.getVertexBuffer(0);
    OvVertexBuffer* next = mergeVertexBufferAttributes(left, *primitive.getVertexBuffer(i));
    // The previous intermediate result has been copied into next, so it can go, whether or not
    // this merge succeeded.
    if (merged != nullptr)
      merged->destroy(true);
    // The primitive has not been touched yet, so a failure leaves it with its original buffers.
    if (next == nullptr)
      return false;
    merged = next;
  }
  // The old buffers are removed after the last merge, because each step reads from them.
  while (primitive.getNbVertexBuffers() > 0)
    primitive.removeVertexBuffer(0, true);
  primitive.insertVertexBuffer(merged, 0xFFFFFFFFu);
  return true;
}

// Gives buffer 0 a weight and a matrix index attribute, each with as many float values as there
// are influences. The primitive stays as it is when influences is 0 or when buffer 0 already has
// one of the two attributes, as the merge then refuses.
void addSkinningAttributes(OvPrimitive& primitive, uint8_t influences)
{
  if (influences == 0)
    return;
  const OvVertexBuffer* first = primitive.getNbVertexBuffers() > 0 ? primitive.getVertexBuffer(0) : nullptr;
  const uint32_t count = first != nullptr ? first->getNbVertices() : 0;
  OvVertexFormat* format = OvVertexFormat::create(
      {OvAttributeFormat(OvAttributeFormat::eWeight, OvFoundation::Float, influences, false),
       OvAttributeFormat(OvAttributeFormat::eMatrixIndex, OvFoundation::Float, influences, false)});
  if (format == nullptr)
    return;
  OvVertexBuffer* skinning = OvVertexBuffer::create(format, 0, true);
  if (skinning == nullptr)
    return;
  if (count > 0) {
    // The weights and matrix indices start at zero for every existing vertex. Widening count to
    // size_t keeps the byte size from overflowing 32 bits.
    const std::vector<unsigned char> zeros(size_t(count) * format->getVertexSize(), 0);
    skinning->addVertices(zeros.data(), count);
  }
  // With no vertices to extend, the empty skinning buffer itself becomes buffer 0.
  if (first == nullptr) {
    primitive.insertVertexBuffer(skinning, 0);
    return;
  }
  OvVertexBuffer* merged = mergeVertexBufferAttributes(*first, *skinning);
  // The merged buffer holds its own copy of the bytes, so the temporary one is no longer needed.
  skinning->destroy(true);
  if (merged != nullptr)
    replaceFirstVertexBuffer(primitive, merged);
}

// Adds a zeroed attribute in the first free user slot of buffer 0 and returns its array inside the
// merged buffer. Pointers to the old buffer 0 must not be used afterwards, as it has been
// replaced. A null result leaves the primitive unchanged.
OvAttributeArray* addUserAttribute(OvPrimitive& primitive, OvFoundation::OvBaseType baseType, unsigned int count,
                                   const char* semantic)
{
  const OvVertexBuffer* first = primitive.getNbVertexBuffers() > 0 ? primitive.getVertexBuffer(0) : nullptr;
  std::vector<unsigned int> free;
  findFreeUserAttributeIndexes(first, free);
  // A missing buffer 0 adds no free index, so this test also guards the uses of first below. The
  // type check keeps the lookup in the short name table within its range.
  if (free.empty() || unsigned(baseType) > unsigned(OvFoundation::UInt64))
    return nullptr;
  // The format name is the slot, the value count and the type's short name in a row: slot 2 with 3
  // values gives U23 and then the type.
  const std::string name =
      "U" + std::to_string(free.front()) + std::to_string(count) + OvFoundation::gBaseTypeShortNames[baseType];
  OvVertexFormat* format = OvVertexFormat::create(name);
  if (format == nullptr)
    return nullptr;
  OvVertexBuffer* user = semantic != nullptr ? OvVertexBuffer::create(format, semantic, first->getNbVertices(), true)
                                             : OvVertexBuffer::create(format, first->getNbVertices(), true);
  if (user == nullptr || user->getNbAttributes() == 0)
    return nullptr;
  // The new attribute reads 0 until written.
  if (unsigned char* bytes = primitiveToolsBytes(user->getDataBuffer()))
    std::memset(bytes, 0, size_t(user->getNbVertices()) * user->getVertexSize());
  // The semantic is read before the temporary buffer is destroyed, as it is the key for finding
  // the attribute again in the merged buffer.
  const int32_t userSemantic = user->getAttributeArray(0)->getSemantic();
  OvVertexBuffer* merged = mergeVertexBufferAttributes(*first, *user);
  user->destroy(true);
  if (merged == nullptr)
    return nullptr;
  replaceFirstVertexBuffer(primitive, merged);
  return merged->editAttributeArrayBySemantic(userSemantic);
}

// Free indexes are appended in rising order and the list is not cleared first. A null buffer adds
// nothing, while a buffer without a format counts as having all seven slots free.
void findFreeTextureAttributeIndexes(const OvVertexBuffer* buffer, std::vector<unsigned int>& indexes)
{
  if (buffer == nullptr)
    return;
  const uint32_t active =
      buffer->getVertexFormat() != nullptr ? buffer->getVertexFormat()->getAttributeActivations() : 0;
  for (unsigned t = 0; t < 7; ++t)
    if ((active & (1u << (OvAttributeFormat::eTextureCoord0 + t))) == 0)
      indexes.push_back(t);
}

// Works like the texture search, over 15 user slots. With slots 0 and 2 active, it appends 1, 3, 4
// and so on up to 14.
void findFreeUserAttributeIndexes(const OvVertexBuffer* buffer, std::vector<unsigned int>& indexes)
{
  if (buffer == nullptr)
    return;
  const uint32_t active =
      buffer->getVertexFormat() != nullptr ? buffer->getVertexFormat()->getAttributeActivations() : 0;
  for (unsigned u = 0; u < 15; ++u)
    if ((active & (1u << (OvAttributeFormat::eUser0 + u))) == 0)
      indexes.push_back(u);
}

namespace {

// A copy of a vertex buffer with its normals turned round.
OvVertexBuffer* backFaceVertices(const OvVertexBuffer& from)
{
  OvVertexBuffer* vertices = OvVertexBuffer::create(const_cast<OvVertexFormat*>(from.getVertexFormat()),
                                                    from.getNbVertices(), from.isStatic());
  if (const unsigned char* bytes = primitiveToolsBytes(from.getDataBuffer()))
    vertices->setVertices(0, bytes, from.getNbVertices());
  for (unsigned a = 0; a < vertices->getNbAttributes(); ++a) {
    OvAttributeArray* array = vertices->editAttributeArray(a);
    if (array->getAttributeFormat().getAttributeType() != OvAttributeFormat::eNormal)
      continue;
    const OvFoundation::OvBaseType type = array->getAttributeFormat().getBaseType();
    // At most three values are negated, so a fourth value in the attribute stays as it was.
    const unsigned components = std::min<unsigned>(array->getAttributeFormat().getNbValues(), 3);
    for (uint32_t v = 0; v < array->getNbElements(); ++v) {
      unsigned char* element = (*array)[v];
      // Byte 3 of a little-endian float holds the sign, so flipping its top bit negates the value
      // without any arithmetic: 0.5, stored as 3F000000, becomes BF000000.
      if (type == OvFoundation::Float) {
        // The sign bit of each float.
        for (unsigned c = 0; c < components; ++c)
          element[4 * c + 3] ^= 0x80u;
      } else {
        // Other base types go through a typed accessor, which reads each value as a double and
        // writes it back negated.
        auto access = OvTypeReadMemory<double, double>::create(type, element);
        for (unsigned c = 0; c < components; ++c)
          access->write(c, -access->read(c));
      }
    }
  }
  return vertices;
}

} // namespace

// Adds to the geometry a twin of each primitive that has vertices, facing the other way. The
// indices keep their order: the opposite face mode turns the twin round, and its normals are
// negated to suit.
void createGeometryBackFaces(OvGeometry& geometry)
{
  // The twins are inserted after the loop. Inserted during it, they would raise getNbPrimitives
  // and be taken as sources themselves, without end.
  std::vector<OvPrimitive*> twins;
  for (unsigned i = 0; i < geometry.getNbPrimitives(); ++i) {
    const OvPrimitive* source = geometry.getPrimitive(i);
    const OvVertexBuffer* first =
        source != nullptr && source->getNbVertexBuffers() > 0 ? source->getVertexBuffer(0) : nullptr;
    if (first == nullptr || first->getNbVertices() == 0 || first->getVertexFormat() == nullptr)
      continue;
    OvPrimitive* twin = OvPrimitive::create();
    twin->setName(source->getName() + "-BackFace");
    twin->setCullMode(source->getCullMode());
    twin->setShadeMode(source->getShadeMode());
    twin->setPolygonMode(source->getPolygonMode());
    twin->setFaceMode(source->getFaceMode() == OvPrimitive::eCounterclockwise ? OvPrimitive::eClockwise
                                                                              : OvPrimitive::eCounterclockwise);
    // The index and polygon buffers are shared with the source and not copied, so a later edit of
    // their contents shows in both primitives. The vertex buffers are separate copies because
    // their normals differ.
    twin->setIndexBuffer(const_cast<OvIndexBuffer*>(source->getIndexBuffer()));
    twin->setPolygonBuffer(const_cast<OvPolygonBuffer*>(source->getPolygonBuffer()));
    // Every vertex buffer of the source, in its order, so that the twin draws with all of the
    // source's attributes; normals are negated in whichever buffer holds them.
    for (unsigned b = 0; b < source->getNbVertexBuffers(); ++b) {
      const OvVertexBuffer* from = source->getVertexBuffer(b);
      if (from == nullptr || from->getVertexFormat() == nullptr)
        continue;
      twin->insertVertexBuffer(backFaceVertices(*from), 0xFFFFFFFFu);
    }
    twins.push_back(twin);
  }
  for (OvPrimitive* twin : twins)
    geometry.insertPrimitive(twin, 0xFFFFFFFFu);
}

// Builds the tree for the given depth and hands it to the primitive. It returns false for a null
// primitive or a failed build.
bool generatePrimitiveRayIntersectAccelerator(OvPrimitive* primitive, uint32_t depth)
{
  if (primitive == nullptr)
    return false;
  // Held here until the primitive holds it, so that a failed build ends it.
  OvFoundation::OvRCPointer<OvBQOTree> tree(new OvBQOTree);
  const bool initialized = tree->initialize(*primitive, depth);
  // The tree is spatialized after a successful initialize and before the primitive receives it.
  if (initialized)
    tree->spatialize();
  // A failed build sets null, so an accelerator from an earlier call does not stay on the
  // primitive.
  primitive->setRayIntersectAccelerator(initialized ? tree.editPointer() : nullptr);
  return initialized;
}

} // namespace OvGraphics
