/*
 * Collects time-stamped commands, sorts them by time in either direction and hands them to the
 * consumer, drawing runs of neighbours with equal state as one triangle list where the consumer
 * leads to a painter. push fills the entry list; flush takes it out, sorts it and grows each run
 * with mergeablePrimitive and drawsLike. drawMerged then copies the run's geometry into one reused
 * primitive and draws it straight on the device. Only neighbours in sorted order are joined, so
 * the drawing order stays the same, and a run that cannot be merged is pushed command by command.
 */
#include "ViewPackage/OvDecalSortingUnit.h"

#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace OvGraphics {

namespace {

// At most this many vertices go into one merged draw; a longer run is drawn in several.
const uint32_t cMaxMergedVertices = 1u << 20;

// The device of the painter that `consumer` reaches through plain pipelines only (they hand
// every command on unchanged); null when anything else stands between, or at the end.
OvGraphicsDevice* paintingDevice(OvGraphicsCommandConsumer* consumer)
{
  // The walk looks at 8 consumers at most, so pipelines linked in a ring cannot keep it going
  // forever.
  for (int depth = 0; consumer != nullptr && depth < 8; ++depth) {
    // typeid asks for the exact class. A class derived from the painter or a pipeline could treat
    // commands in its own way, so it ends the walk with null and nothing is merged.
    const std::type_info& type = typeid(*consumer);
    if (type == typeid(OvPainter))
      return static_cast<OvPainter*>(consumer)->getGraphicsDevice();
    if (type != typeid(OvFlushFilterGraphicsCommandPipeline) && type != typeid(OvGraphicsCommandPipeline))
      return nullptr;
    consumer = static_cast<OvGraphicsCommandPipeline*>(consumer)->getConsumer();
  }
  return nullptr;
}

bool sameBits(float a, float b)
{
  // Compares bit patterns, not values: 0.0f and -0.0f count as different, while a NaN matches a
  // NaN of the same bits, which == would deny. A difference that does not matter costs no more
  // than a missed merge.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameColor(const OvFoundation::OvColor& a, const OvFoundation::OvColor& b)
{
  return sameBits(a.getRed(), b.getRed()) && sameBits(a.getGreen(), b.getGreen()) &&
         sameBits(a.getBlue(), b.getBlue()) && sameBits(a.getAlpha(), b.getAlpha());
}

// The values the material section sends for each.
bool sameMaterial(const OvMaterial* a, const OvMaterial* b)
{
  if (a == b)
    return true;
  if (a == nullptr || b == nullptr)
    return false;
  // Specular colour and intensity are compared as a product, since that is the value sent: a red
  // of 0.5 at intensity 1 and a red of 1 at intensity 0.5 give the same red.
  return sameColor(a->getEmissive(), b->getEmissive()) && sameColor(a->getAmbient(), b->getAmbient()) &&
         sameColor(a->getDiffuse(), b->getDiffuse()) &&
         sameColor(a->getSpecular() * a->getSpecularIntensity(), b->getSpecular() * b->getSpecularIntensity()) &&
         sameBits(a->getShininess(), b->getShininess());
}

// Whether render() chooses no program for the shader on this device.
bool drawsWithoutProgram(const OvShader& shader, const OvGraphicsDevice& device)
{
  // The section's default activation counts only when the shader leaves the choice to it. If the
  // program is not ruled out that way, the shader must have no program state of its own and the
  // section's default quality must be 0.
  const OvProgramSection& section = device.getProgramSection();
  if (shader.getProgramActivation() == OvFoundation::eDisabled ||
      (shader.getProgramActivation() == OvFoundation::eDefaultActivation && section.getDefaultActivation() == 1))
    return true;
  return shader.getProgramState() == nullptr && section.getDefaultProgramStateQuality() == 0;
}

// Two plain shaders (no program on the device, the same texture unit states) that hand the
// device the same values: rendering either leaves the same state.
bool sameShaderState(const OvShader& a, const OvShader& b, const OvGraphicsDevice& device)
{
  if (&a == &b)
    return true;
  // Exact types only, because a derived shader may render in its own way. Both must draw without a
  // program, as program states are not compared below.
  if (typeid(a) != typeid(OvShader) || typeid(b) != typeid(OvShader) || !drawsWithoutProgram(a, device) ||
      !drawsWithoutProgram(b, device))
    return false;
  // Activations are compared as stored: eDefaultActivation and eEnabled count as different even
  // where the device would resolve the default to enabled.
  if (a.getTexturingActivation() != b.getTexturingActivation() ||
      a.getMaterialActivation() != b.getMaterialActivation() ||
      a.getMaterialColorTrackMode() != b.getMaterialColorTrackMode() ||
      a.getLightModelTwoSideActivation() != b.getLightModelTwoSideActivation() ||
      a.getAlphaToCoverageActivation() != b.getAlphaToCoverageActivation() ||
      a.getAlphaFunctionActivation() != b.getAlphaFunctionActivation() ||
      a.getBlendFunctionActivation() != b.getBlendFunctionActivation() ||
      a.getDepthFunctionActivation() != b.getDepthFunctionActivation() ||
      a.getOffsetFunctionActivation() != b.getOffsetFunctionActivation() ||
      a.getColorFunctionActivation() != b.getColorFunctionActivation() ||
      a.getProgramActivation() != b.getProgramActivation())
    return false;
  if (a.getNbTextureUnitStates() != b.getNbTextureUnitStates())
    return false;
  for (unsigned i = 0; i < a.getNbTextureUnitStates(); ++i)
    if (a.getTextureUnitState(i) != b.getTextureUnitState(i))
      return false;
  if (!sameMaterial(a.getMaterial(), b.getMaterial()))
    return false;
  // A function is sent only while enabled.
  if (a.getAlphaFunctionActivation() == OvFoundation::eEnabled) {
    // Asking for a's activation is enough here and in the blocks below, since the comparison above
    // has shown that b's is the same.
    const OvAlphaFunction &fa = a.getAlphaFunction(), &fb = b.getAlphaFunction();
    if (fa.getFunction() != fb.getFunction() || !sameBits(fa.getReferenceValue(), fb.getReferenceValue()))
      return false;
  }
  if (a.getBlendFunctionActivation() == OvFoundation::eEnabled) {
    const OvBlendFunction &fa = a.getBlendFunction(), &fb = b.getBlendFunction();
    if (fa.getSource() != fb.getSource() || fa.getDestination() != fb.getDestination() ||
        fa.getOperation() != fb.getOperation() || !sameColor(fa.getConstantColor(), fb.getConstantColor()) ||
        fa.isSeparateBlending() != fb.isSeparateBlending() ||
        fa.getSeparateAlphaSource() != fb.getSeparateAlphaSource() ||
        fa.getSeparateAlphaDestination() != fb.getSeparateAlphaDestination() ||
        fa.getSeparateAlphaOperation() != fb.getSeparateAlphaOperation())
      return false;
  }
  if (a.getDepthFunctionActivation() == OvFoundation::eEnabled) {
    const OvDepthFunction &fa = a.getDepthFunction(), &fb = b.getDepthFunction();
    if (fa.getFunction() != fb.getFunction() || fa.getWritingMask() != fb.getWritingMask())
      return false;
  }
  if (a.getOffsetFunctionActivation() == OvFoundation::eEnabled) {
    const OvOffsetFunction &fa = a.getOffsetFunction(), &fb = b.getOffsetFunction();
    if (fa.getMode() != fb.getMode() || !sameBits(fa.getBias(), fb.getBias()) ||
        !sameBits(fa.getOffset(), fb.getOffset()))
      return false;
  }
  if (a.getColorFunctionActivation() == OvFoundation::eEnabled &&
      a.getColorFunction().getWritingMask() != b.getColorFunction().getWritingMask())
    return false;
  return true;
}

bool sameFrame(const OvTransform* a, const OvTransform* b)
{
  if (a == b)
    return true;
  // A null transform does not match an identity matrix: drawMerged sets a transform only if the
  // first command has one, and otherwise leaves the device's current transform in place.
  return a != nullptr && b != nullptr && a->getMatrix() == b->getMatrix();
}

bool samePrimitiveFields(const OvPrimitive& a, const OvPrimitive& b)
{
  // Apart from the vertex format, these are the fields that copyDrawingModes passes to the merged
  // primitive. The two lists must stay in step: a field missing here would let commands that
  // differ in it be drawn with the first one's value.
  return a.getVertexFormat() == b.getVertexFormat() && a.getPolygonMode() == b.getPolygonMode() &&
         a.getShadeMode() == b.getShadeMode() && a.getCullMode() == b.getCullMode() &&
         a.getFaceMode() == b.getFaceMode() && sameBits(a.getPointSize(), b.getPointSize()) &&
         a.getLineDrawingMode() == b.getLineDrawingMode() && a.getStippleFactor() == b.getStippleFactor() &&
         a.getLineDrawingCustomDashPatternAsInteger() == b.getLineDrawingCustomDashPatternAsInteger();
}

// The shape command of a plain class whose geometry (of a plain class) draws exactly one
// visible primitive: one interleaved vertex buffer and one list of triangles by 16- or 32-bit
// indices, all in application memory. Null for anything else. (Whether the indices stay within
// the vertices is checked as they are copied.)
const OvPrimitive* mergeablePrimitive(const OvGraphicsCommand* command, const OvShapeCommand*& shape)
{
  // Set only together with a non-null result, so a caller that gets a primitive may use shape
  // without a further test.
  shape = nullptr;
  if (command == nullptr || typeid(*command) != typeid(OvShapeCommand))
    return nullptr;
  const OvShapeCommand* candidate = static_cast<const OvShapeCommand*>(command);
  const OvGeometry* geometry = candidate->getGeometry();
  if (geometry == nullptr || typeid(*geometry) != typeid(OvGeometry) || geometry->getNbPrimitives() != 1 ||
      !geometry->isPrimitiveVisible(0u))
    return nullptr;
  const OvPrimitive* primitive = geometry->getPrimitive(0);
  if (primitive == nullptr || !primitive->isValid() || primitive->getNbVertexBuffers() != 1 ||
      primitive->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
    return nullptr;
  const OvVertexBuffer* vertices = primitive->getVertexBuffer(0);
  const OvIndexBuffer* indices = primitive->getIndexBuffer();
  const OvPolygonBuffer* polygons = primitive->getPolygonBuffer();
  // The triangles are merged by copying bytes on the CPU, hence the demand for readable vertices,
  // a creation policy of eNever and real 16- or 32-bit indices. A nonzero divisor makes attributes
  // advance per instance instead of per vertex, which appended vertices could not reproduce.
  if (vertices == nullptr || indices == nullptr || polygons == nullptr || vertices->getNbVertices() == 0 ||
      vertices->getVertexAttributeDivisor() != 0 || vertices->getVertex(0) == nullptr ||
      vertices->getUsedCreationPolicy() != eNever || indices->getUsedCreationPolicy() != eNever ||
      OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(indices)) != nullptr ||
      (indices->getIndexSize() != 2 && indices->getIndexSize() != 4) || polygons->getNbPolygonIndexRanges() != 1)
    return nullptr;
  // The count must be a multiple of 3, or the leftover indices would shift the triangles of every
  // command appended after it. The end is summed in 64 bits: start 4294967290 plus 12 indices
  // gives 4294967302 and is refused, where a 32-bit sum would wrap to 6 and could pass.
  const OvPolygonIndexRange& range = polygons->getPolygonIndexRange(0);
  if (range.getPolygonType() != OvPolygonIndexRange::eTriangles || range.getNbIndices() == 0 ||
      range.getNbIndices() % 3 != 0 || uint64_t(range.getStartIndex()) + range.getNbIndices() > indices->getNbIndices())
    return nullptr;
  if (!indices->getDataBuffer() || indices->getDataBuffer()->getData() == nullptr)
    return nullptr;
  shape = candidate;
  return primitive;
}

// Whether `shape` draws with the state of `first` (its primitive `model`).
bool drawsLike(const OvShapeCommand& first, const OvPrimitive& model, const OvShapeCommand& shape,
               const OvPrimitive& primitive, const OvGraphicsDevice& device)
{
  // Each candidate is compared with the first command of the run, not with its neighbour, because
  // drawMerged sets the first one's state for all of them.
  if (first.getLODFadeMode() != shape.getLODFadeMode() || !sameBits(first.getLODFadeValue(), shape.getLODFadeValue()) ||
      first.getEnvironment() != shape.getEnvironment() || !sameFrame(first.getTransform(), shape.getTransform()) ||
      !samePrimitiveFields(model, primitive))
    return false;
  // A command without a shader stands for the default shader, the same fallback drawMerged uses,
  // so it can share a run with one that names the default explicitly.
  const OvShader* a = first.getShader() != nullptr ? first.getShader() : OvShader::getDefault();
  const OvShader* b = shape.getShader() != nullptr ? shape.getShader() : OvShader::getDefault();
  if (a == b)
    return true;
  return a != nullptr && b != nullptr && sameShaderState(*a, *b, device);
}

} // namespace

OvDecalSortingUnit::OvDecalSortingUnit(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                       float priority, OvDecalSortingOrder order)
  : OvSortingUnit(sorter, sortPath, priority)
  , mDecalSortingOrder(order)
{
}

OvDecalSortingUnit::~OvDecalSortingUnit()
{
  // Made on demand by drawMerged and owned by this unit; null as long as no merge has been tried.
  if (mMerged != nullptr)
    mMerged->destroy(true);
}

OvSortingUnit* OvDecalSortingUnit::createOlderToNewer(OvSorter& sorter,
                                                      const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                      float priority)
{
  return new OvDecalSortingUnit(sorter, sortPath, priority, eOlderToNewer);
}

OvSortingUnit* OvDecalSortingUnit::createNewerToOlder(OvSorter& sorter,
                                                      const OvFoundation::OvRCPointer<OvSortPath>& sortPath,
                                                      float priority)
{
  return new OvDecalSortingUnit(sorter, sortPath, priority, eNewerToOlder);
}

void OvDecalSortingUnit::push(const OvGraphicsCommand* command)
{
  // A null command, or one that is not a time stamp decorator, is ignored as well: the cast gives
  // null and there would be no time to sort by.
  const OvTimeStampedGraphicsCommandDecorator* decorator =
      dynamic_cast<const OvTimeStampedGraphicsCommandDecorator*>(command);
  // A decorator without a command has nothing to draw.
  if (decorator == nullptr || decorator->getReference() == nullptr)
    return;
  // Both pointers are kept: the reference is what gets drawn, while the decorator is the other
  // name under which the entry can be removed.
  mEntries.push_back(OvEntry{decorator->getTimeStamp().getTime(), decorator->getReference(), command});
}

void OvDecalSortingUnit::flush()
{
  if (!mEntries.empty() && mConsumer != nullptr) {
    typedef OvEntry Entry;
    // Taken out first: what a drawing pushes meanwhile goes into the emptied list.
    std::vector<Entry> entries;
    entries.swap(mEntries);
    // The sort is stable, so commands with equal times keep the order in which they were pushed,
    // in both directions. For a, b, c with times 3, 1, 3, newer to older gives a, c, b and older
    // to newer gives b, a, c.
    if (mDecalSortingOrder == eNewerToOlder)
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.mTime > b.mTime; });
    else
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.mTime < b.mTime; });
    // The counters describe one flush. A flush without entries or without a consumer leaves the
    // former values standing.
    mNbMergedDraws = 0;
    mNbMergedCommands = 0;
    const OvHandingOn handingOn(*this);
    // The entries being drawn sit in a local list that remove() does not search, so each is
    // checked again just before use. Both pointers are asked for, as either may be the one that
    // was removed.
    auto dropped = [this](const Entry& entry) { return isDropped(entry.mCommand) || isDropped(entry.mDecorator); };
    OvGraphicsDevice* device = paintingDevice(mConsumer);
    size_t i = 0;
    while (i < entries.size()) {
      if (dropped(entries[i])) {
        ++i;
        continue;
      }
      const OvShapeCommand* first = nullptr;
      // Without a device model stays null, the run stays at one entry and everything goes through
      // the consumer.
      const OvPrimitive* model = device != nullptr ? mergeablePrimitive(entries[i].mCommand, first) : nullptr;
      // end is one past the run. It starts at i + 1, so each pass of the outer loop moves on by at
      // least one entry.
      size_t end = i + 1;
      if (model != nullptr) {
        uint64_t vertices = model->getVertexBuffer(0)->getNbVertices();
        const OvShapeCommand* shape = nullptr;
        for (; end < entries.size(); ++end) {
          // A dropped entry ends the run; the outer loop then skips it and starts a new run behind
          // it.
          if (dropped(entries[end]))
            break;
          const OvPrimitive* primitive = mergeablePrimitive(entries[end].mCommand, shape);
          if (primitive == nullptr || !drawsLike(*first, *model, *shape, *primitive, *device))
            break;
          // The sum is tested before end moves on, so the command that would pass the limit stays
          // out and begins the next run. With 600000 vertices each, a second command would make
          // 1200000, above 1048576, and both are drawn singly.
          vertices += primitive->getVertexBuffer(0)->getNbVertices();
          if (vertices > cMaxMergedVertices)
            break;
        }
      }
      // A run of one gains nothing from merging. For a longer run device is not null, because the
      // run only grows once a model was found, and that needs the device.
      if (end - i >= 2 && drawMerged(*device, entries, i, end)) {
        ++mNbMergedDraws;
        mNbMergedCommands += unsigned(end - i);
      } else {
        // After a refused merge the whole run goes out one by one and i jumps to its end; no
        // shorter run is tried.
        for (size_t k = i; k < end; ++k)
          if (!dropped(entries[k]))
            mConsumer->push(entries[k].mCommand);
      }
      i = end;
    }
    // The storage is kept for the next frame unless a drawing pushed into the new list.
    entries.clear();
    if (mEntries.empty())
      mEntries.swap(entries);
  } else {
    // Without a consumer the waiting entries are discarded, not kept for a later flush.
    mEntries.clear();
  }
  // The consumer is flushed even when this unit had no entries, and after all of them have been
  // handed on.
  if (mConsumer != nullptr)
    mConsumer->flush();
}

namespace {

// The steps of OvDecalSortingUnit::drawMerged. Appends the vertices of the primitive's first
// vertex buffer and the indices of its first range, renumbered past the vertices before them;
// false when an index lies past the primitive's own vertices.
bool appendTriangles(const OvPrimitive& primitive, uint32_t vertexSize, std::vector<unsigned char>& mergedVertices,
                     std::vector<uint32_t>& mergedIndices)
{
  const OvVertexBuffer& vertices = *primitive.getVertexBuffer(0);
  const OvIndexBuffer& indices = *primitive.getIndexBuffer();
  const OvPolygonIndexRange& range = primitive.getPolygonBuffer()->getPolygonIndexRange(0);
  // Taken before this primitive's vertices are added, so it is the number already merged. With 4
  // vertices in place, the indices 0, 1, 2 become 4, 5, 6.
  const uint32_t base = uint32_t(mergedVertices.size() / vertexSize);
  const uint32_t count = vertices.getNbVertices();
  const unsigned char* bytes = vertices.getVertex(0);
  // Copies the vertices as one block of count * vertexSize bytes. vertexSize comes from the first
  // command of the run; the vertex format shared by the run is what lets one size serve for all.
  mergedVertices.insert(mergedVertices.end(), bytes, bytes + size_t(count) * vertexSize);
  const unsigned char* data = indices.getDataBuffer()->getData();
  const uint32_t start = range.getStartIndex(), end = start + range.getNbIndices();
  // The test is against this primitive's own vertex count. In a primitive of 4 vertices, index 5
  // would otherwise land on a vertex of the next command once merged. On false the vectors hold a
  // partial merge, which the caller must not draw.
  bool inside = true;
  if (indices.getIndexSize() == 2) {
    const uint16_t* index = reinterpret_cast<const uint16_t*>(data);
    for (uint32_t i = start; i < end; ++i) {
      inside = inside && index[i] < count;
      mergedIndices.push_back(base + index[i]);
    }
  } else {
    const uint32_t* index = reinterpret_cast<const uint32_t*>(data);
    for (uint32_t i = start; i < end; ++i) {
      inside = inside && index[i] < count;
      mergedIndices.push_back(base + index[i]);
    }
  }
  return inside;
}

// The merged primitive draws the way the first command's does.
void copyDrawingModes(OvPrimitive& to, const OvPrimitive& from)
{
  // Needed at each merged draw, because the reused primitive still carries the modes of the run
  // before.
  to.setPolygonMode(from.getPolygonMode());
  to.setShadeMode(from.getShadeMode());
  to.setCullMode(from.getCullMode());
  to.setFaceMode(from.getFaceMode());
  to.setPointSize(from.getPointSize());
  to.setLineDrawingMode(from.getLineDrawingMode());
  to.setStippleFactor(from.getStippleFactor());
  to.setLineDrawingCustomDashPatternAsInteger(from.getLineDrawingCustomDashPatternAsInteger());
}

} // namespace

bool OvDecalSortingUnit::drawMerged(OvGraphicsDevice& device, const std::vector<OvEntry>& entries, size_t first,
                                    size_t last)
{
  // The casts and unchecked pointers here rely on mergeablePrimitive having accepted each entry
  // from first up to, but not including, last. Every return of false comes before the first change
  // to the device, so the caller can still push the same commands singly without drawing anything
  // twice.
  const OvShapeCommand& lead = static_cast<const OvShapeCommand&>(*entries[first].mCommand);
  const OvPrimitive& model = *lead.getGeometry()->getPrimitive(0);
  const OvVertexBuffer& modelVertices = *model.getVertexBuffer(0);
  const uint32_t vertexSize = modelVertices.getVertexSize();
  // The primitive and its buffers are reused from draw to draw and rebuilt only when the vertex
  // format changes.
  if (mMerged == nullptr || mMerged->getVertexFormat() != model.getVertexFormat()) {
    if (mMerged != nullptr)
      mMerged->destroy(true);
    mMerged = nullptr;
    OvVertexBuffer* vertices =
        OvVertexBuffer::create(const_cast<OvVertexFormat*>(modelVertices.getVertexFormat()), 0, false);
    OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, false);
    OvPolygonBuffer* polygons = OvPolygonBuffer::create();
    if (vertices == nullptr || indices == nullptr || polygons == nullptr) {
      // If one of the three could not be created, the others are destroyed here, since no
      // primitive holds them yet. mMerged stays null, so the next merge tries again.
      for (OvGraphicsObject* object :
           {static_cast<OvGraphicsObject*>(vertices), static_cast<OvGraphicsObject*>(indices),
            static_cast<OvGraphicsObject*>(polygons)})
        if (object != nullptr)
          object->destroy(true);
      return false;
    }
    vertices->setCreationPolicy(eNever);
    indices->setCreationPolicy(eNever);
    // An empty range is put in now so that later merges can replace range 0 in place with the real
    // index count.
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 0), 0);
    mMerged = OvPrimitive::create();
    mMerged->setVertexBuffer(vertices);
    mMerged->setIndexBuffer(indices);
    mMerged->setPolygonBuffer(polygons);
    mMerged->setCreationPolicy(eNever);
  }
  // The merged buffer must step through the bytes at the size with which they are appended,
  // otherwise the vertices after the first would be read from wrong offsets.
  if (mMerged->getVertexBuffer(0)->getVertexSize() != vertexSize)
    return false;
  // The triangles of every command, in order, each renumbered past the vertices before it.
  mMergedVertices.clear();
  mMergedIndices.clear();
  // Triangles of one draw take effect in index order, so appending in sorted order lets
  // overlapping decals cover or blend with each other as separate draws would.
  for (size_t k = first; k < last; ++k) {
    const OvPrimitive& primitive =
        *static_cast<const OvShapeCommand*>(entries[k].mCommand)->getGeometry()->getPrimitive(0);
    // An index past its vertices is refused by the primitive section: each command goes its own way.
    if (!appendTriangles(primitive, vertexSize, mMergedVertices, mMergedIndices))
      return false;
  }
  OvVertexBuffer* vertices = mMerged->editVertexBuffer(0);
  OvIndexBuffer* indices = mMerged->editIndexBuffer();
  const uint32_t nbVertices = uint32_t(mMergedVertices.size() / vertexSize);
  const uint32_t nbIndices = uint32_t(mMergedIndices.size());
  // Each step runs only if the one before it succeeded, and both buffers are sized before they are
  // filled.
  if (!vertices->setNbVertices(nbVertices, false) || !vertices->setVertices(0, mMergedVertices.data(), nbVertices) ||
      !indices->setNbIndices(nbIndices) || !indices->setIndices(0, mMergedIndices.data(), nbIndices) ||
      !mMerged->editPolygonBuffer()->setPolygonIndexRange(
          OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, nbIndices), 0))
    return false;
  copyDrawingModes(*mMerged, model);

  // What the first command's render does, with the merged list in place of its geometry.
  const OvGraphicsDevice::OvLODFadeMode savedMode = device.getLODFadeMode();
  const float savedValue = device.getLODFadeValue();
  // Only the two LOD fade settings are put back after the draw. Environment, transform, shader and
  // primitive stay as set here, so whatever draws next must set its own.
  device.setLODFadeMode(lead.getLODFadeMode());
  device.setLODFadeValue(lead.getLODFadeValue());
  if (lead.getEnvironment() != nullptr)
    device.setEnvironment(*lead.getEnvironment());
  if (const OvTransform* transform = lead.getTransform())
    device.editTransformSection().setTransform(transform->getMatrix().isIdentity() ? OvTransform::getIdentity()
                                                                                   : *transform);
  const OvShader* shader = lead.getShader() != nullptr ? lead.getShader() : OvShader::getDefault();
  if (shader != nullptr)
    shader->render(device);
  // The geometries are not rendered themselves, so their use is reported here, for every command
  // of the run and not just the first.
  if (OvResourceManager* manager = OvResourceManager::get())
    for (size_t k = first; k < last; ++k)
      manager->used(*static_cast<const OvShapeCommand*>(entries[k].mCommand)->getGeometry());
  device.editPrimitiveSection().setPrimitive(mMerged);
  device.drawPrimitive();
  device.setLODFadeMode(savedMode);
  device.setLODFadeValue(savedValue);
  return true;
}

void OvDecalSortingUnit::remove(const OvGraphicsCommand* command)
{
  // Matches the decorator as well as the command it wraps, and takes out every matching entry, for
  // instance when one command was pushed under two decorators. The base class is called even if
  // nothing matched, since a running flush has its entries outside this list.
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(),
                                [command](const OvEntry& entry) {
                                  return entry.mCommand == command || entry.mDecorator == command;
                                }),
                 mEntries.end());
  OvSortingUnit::remove(command);
}

void OvDecalSortingUnit::clear()
{
  // Entries still waiting are dropped without being drawn; those a running flush has already taken
  // out are not in this list.
  mEntries.clear();
  OvSortingUnit::clear();
}

} // namespace OvGraphics
