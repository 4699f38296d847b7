/*
 * Ties vertex buffers, an index buffer and a polygon buffer together with the drawing settings,
 * and derives from them a position bound and a vertex format. Both are computed on demand: edits
 * only mark them stale, and the getters evaluate them again. Slots on the buffers' bound signals
 * mark the bound stale when a buffer changes by itself; of the vertex buffers only the first is
 * listened to, since the positions come from it. With a sequential index buffer, a second slot on
 * the polygon buffer extends the sequence to the highest index the ranges use. Reading restores
 * the vertices before the indices and polygons because that check needs them.
 */
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/Src/OvIndexValue.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ResourcePackage/Src/OvStreamLimits.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvSignal0;
using OvFoundation::OvStream;
using OvFoundation::OvVec3;

namespace OvGraphics {
std::atomic<uint64_t> OvPrimitive::msMinMaxStaleCount{1};

// These tables are indexed by the enum value when writing and searched when reading, so moving an
// entry changes which value a name stands for. The names differ from those registered for the
// enumerations: eNoPen is "NoLine" here.
const char* gPolygonModeNames[OvPrimitive::eNbPolygonModes] = {"Point", "Line", "Fill", "Default"};
const char* gCullModeNames[OvPrimitive::eNbCullModes] = {"CullFront", "CullBack", "Disabled"};
const char* gFaceModeNames[OvPrimitive::eNbFaceModes] = {"Counterclockwise", "Clockwise"};
const char* gShadeModeNames[OvPrimitive::eNbShadeModes] = {"Flat", "Gouraud"};
const char* gLineDrawingModeNames[OvPrimitive::eNbLineDrawingModes] = {"NoLine",  "Solid",      "Dash",          "Dot",
                                                                       "DashDot", "DashDotDot", "CustomDashLine"};
} // namespace OvGraphics

namespace {

// Must equal the container name registered at the end of this file, since listeners of
// modifiedSignal receive it as the name of what changed.
const char* const cDashPatternAttribute = "LineDrawingCustomDashPattern";

// Only records the error; the caller decides whether to stop or carry on.
void report(const char* operation, const std::string& explanation)
{
  OvFoundation::OvError::create(std::string("OvPrimitive::") + operation + " : " + explanation,
                                OvFoundation::OvError::eNormal);
}

typedef OvFoundation::OvSlot0<OvPrimitive> OvPrimitiveSlot;

// Index p of the index buffer as a vertex index, read as the device draws it (a negative
// 32-bit index names no vertex there is); false past the indices.
bool readVertexIndex(const OvIndexBuffer& indices, uint32_t p, uint32_t& index)
{
  if (indices.getIndice(p) == nullptr || indices.getIndexArray() == nullptr)
    return false;
  index = IndexValue::read(*indices.getIndexArray(), p);
  return true;
}

// Types outside this list, floating point ones included, make evaluateMinMaxVertexPosition stop
// early and leave the bound at zero.
bool isIndexBaseType(OvFoundation::OvBaseType type)
{
  switch (type) {
  case OvFoundation::Int:
  case OvFoundation::Int32:
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
  case OvFoundation::Char:
  case OvFoundation::Int8:
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
  case OvFoundation::Int16:
  case OvFoundation::UInt16:
  // Drawn from 32-bit copies; one too large for 32 bits is read as past every vertex.
  case OvFoundation::Int64:
  case OvFoundation::UInt64:
    return true;
  default:
    return false;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Life

OvPrimitive::OvPrimitive()
  : mDashPattern(computeLineDrawingCustomDashPatternVector(0xFFFF))
{
  mVertexBuffers.reserve(1);
}

OvPrimitive::~OvPrimitive()
{
  // finalize released the buffers; an object ended without it still gives them up.
  setRayIntersectAccelerator(nullptr);
  releaseVertexBuffers();
  mIndexBuffer.reset();
  mPolygonBuffer.reset();
  mVertexFormat.reset();
}

// Takes the buffers from the back, so the one that empties the list is the first buffer, the only
// one connected. With three buffers, 2 and 1 are simply let go and 0 is disconnected before its
// release. Each pointer leaves the vector before it is reset, so the list never shows a buffer
// that is being given up.
void OvPrimitive::releaseVertexBuffers()
{
  while (!mVertexBuffers.empty()) {
    OvGraphicsObjectPointer<OvVertexBuffer> buffer(std::move(mVertexBuffers.back()));
    mVertexBuffers.pop_back();
    if (mVertexBuffers.empty() && buffer != nullptr && isConnectToBuffersSignal())
      disconnectFrom(buffer->editBoundInvalidSignal());
    buffer.reset();
  }
}

OvPrimitive* OvPrimitive::create()
{
  OvPrimitive* primitive = new OvPrimitive;
  OvGraphicsObjectManager::createObjectInfo(*primitive);
  return primitive;
}

OvPrimitive* OvPrimitive::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvPrimitive*>(object) : nullptr;
}

void OvPrimitive::finalize(bool /*flag*/)
{
  if (!mVertexBuffers.empty() && mVertexBuffers[0] != nullptr) {
    // Counts down from the last buffer to 1, leaving 0 for the end. Removing buffer 0 first would
    // connect its successor to the bound signal each time, just to disconnect it again.
    for (unsigned i = getNbVertexBuffers(); i-- > 1;)
      removeVertexBuffer(i, true);
    removeVertexBuffer(0, true);
  }
  setIndexBuffer(nullptr);
  setPolygonBuffer(nullptr);
  // Removing the vertex buffers cleared the flag, so this build finds no buffers and sets the
  // format to null, which lets go of the one held.
  if (isAutoVertexFormatEvaluationEnabled() && !hasFlag(cVertexFormatBuilt)) {
    buildVertexFormat();
    setFlag(cVertexFormatBuilt, true);
  }
}

// The direct buffers are listed whatever recursive says; the flag is only passed on to the base
// class. Null entries are left out.
void OvPrimitive::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  for (const OvGraphicsObjectPointer<OvVertexBuffer>& buffer : mVertexBuffers)
    if (buffer != nullptr)
      objects.push_back(buffer.get());
  if (mIndexBuffer != nullptr)
    objects.push_back(mIndexBuffer.get());
  if (mPolygonBuffer != nullptr)
    objects.push_back(mPolygonBuffer.get());
  OvGraphicsObject::getSubGraphicsObjects(objects, recursive);
}

// Tests that the parts are present and that there is at least one polygon. It does not look at
// whether the indices name existing vertices; that comes out when the bound is evaluated.
bool OvPrimitive::isValid() const
{
  return !mVertexBuffers.empty() && mVertexBuffers[0] != nullptr && mIndexBuffer != nullptr &&
         mPolygonBuffer != nullptr && mPolygonBuffer->getNbPolygons() != 0;
}

// Adds the bytes of the first vertex buffer and of the indices in 64 bits and caps the result. For
// example, 100,000,000 vertices of 48 bytes are 4,800,000,000 bytes and give 4,294,967,295, where
// a plain cast would give 505,032,704.
uint32_t OvPrimitive::getSize() const
{
  uint64_t size = 0;
  if (!mVertexBuffers.empty() && mVertexBuffers[0] != nullptr)
    size += static_cast<uint64_t>(mVertexBuffers[0]->getVertexSize()) * mVertexBuffers[0]->getNbVertices();
  if (mIndexBuffer != nullptr)
    size += static_cast<uint64_t>(mIndexBuffer->getIndexSize()) * mIndexBuffer->getNbIndices();
  return static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFull));
}

// Used when buffers are swapped or handed out for editing, because it also marks the device usage
// as modified. The drawing settings go through plainChange() instead.
void OvPrimitive::usageChange() const
{
  mDeviceUsage.setModified(true);
  incrementVersion();
}

// ---------------------------------------------------------------------------------------
// Connections

void OvPrimitive::connectTo(OvSignal0& signal)
{
  // Connecting and disconnecting both test this setting, so a pair of calls matches only while the
  // setting stays the same between them.
  if (isConnectToBuffersSignal())
    signal.connect(OvPrimitiveSlot(this, &OvPrimitive::invalidateBound));
}

void OvPrimitive::disconnectFrom(OvSignal0& signal)
{
  if (isConnectToBuffersSignal())
    signal.disconnect(OvPrimitiveSlot(this, &OvPrimitive::invalidateBound));
}

// Does not depend on isConnectToBuffersSignal(): a sequential index buffer has to follow the
// polygon ranges even when the bound does not follow the buffers. The polygon buffer's signal can
// therefore carry two slots of this primitive at once.
void OvPrimitive::connectCheck(OvSignal0& signal)
{
  signal.connect(OvPrimitiveSlot(this, &OvPrimitive::checkPolygonBufferChanges));
}

void OvPrimitive::disconnectCheck(OvSignal0& signal)
{
  signal.disconnect(OvPrimitiveSlot(this, &OvPrimitive::checkPolygonBufferChanges));
}

bool OvPrimitive::isIndexBufferSequential() const
{
  return mIndexBuffer != nullptr && OvSequentialIndexBuffer::cast(mIndexBuffer.get()) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Vertex buffers

OvVertexBuffer* OvPrimitive::editVertexBuffer(unsigned i)
{
  // The caller gets a writable pointer, so the change is assumed before it happens. The vertex
  // format may change through any buffer, the bound only through the first.
  if (i >= mVertexBuffers.size())
    return nullptr;
  setFlag(cVertexFormatBuilt, false);
  usageChange();
  if (i == 0)
    invalidateBound();
  return mVertexBuffers[i].get();
}

// A null buffer is ignored, and a position at or past the end appends. An insertion into an empty
// list makes the buffer the first one whatever position was asked for.
void OvPrimitive::insertVertexBuffer(OvVertexBuffer* buffer, unsigned position)
{
  if (buffer == nullptr)
    return;
  setFlag(cVertexFormatBuilt, false);
  const bool first = position == 0 || mVertexBuffers.empty();
  if (position < mVertexBuffers.size())
    mVertexBuffers.insert(mVertexBuffers.begin() + position, OvGraphicsObjectPointer<OvVertexBuffer>(buffer));
  else
    mVertexBuffers.emplace_back(buffer);
  usageChange();
  if (!first)
    return;
  connectTo(buffer->editBoundInvalidSignal());
  // The former first buffer has moved to index 1. It no longer supplies the positions, so its
  // signal must stop invalidating the bound.
  if (mVertexBuffers.size() >= 2 && mVertexBuffers[1] != nullptr)
    disconnectFrom(mVertexBuffers[1]->editBoundInvalidSignal());
  invalidateBound();
}

// A buffer replaces only the first entry and leaves the others in place, while null removes them
// all, from the last to the first. The result is null in either case.
OvVertexBuffer* OvPrimitive::setVertexBuffer(OvVertexBuffer* buffer)
{
  if (buffer != nullptr) {
    if (mVertexBuffers.empty())
      insertVertexBuffer(buffer, 0);
    else
      setVertexBuffer(buffer, 0);
    return nullptr;
  }
  if (!mVertexBuffers.empty() && mVertexBuffers[0] != nullptr) {
    for (unsigned i = getNbVertexBuffers(); i-- > 1;)
      removeVertexBuffer(i, true);
    removeVertexBuffer(0, true);
  }
  return nullptr;
}

// Replaces an existing entry and never appends: null, an index past the end or the buffer already
// there changes nothing.
OvVertexBuffer* OvPrimitive::setVertexBuffer(OvVertexBuffer* buffer, unsigned i)
{
  if (buffer == nullptr || i >= mVertexBuffers.size() || mVertexBuffers[i].get() == buffer)
    return nullptr;
  // Holding the old buffer here keeps it usable for the format comparison and for the
  // disconnection below, after its slot has been refilled.
  OvGraphicsObjectPointer<OvVertexBuffer> old(std::move(mVertexBuffers[i]));
  // The built format stays current only when both buffers use the very same format object.
  if (old == nullptr || old->getVertexFormat() != buffer->getVertexFormat())
    setFlag(cVertexFormatBuilt, false);
  mVertexBuffers[i] = OvGraphicsObjectPointer<OvVertexBuffer>(buffer);
  if (i == 0) {
    if (old != nullptr)
      disconnectFrom(old->editBoundInvalidSignal());
    connectTo(buffer->editBoundInvalidSignal());
    invalidateBound();
  }
  old.reset();
  usageChange();
  return nullptr;
}

// With destroy set, this primitive gives up its hold and null is returned, so the caller gets no
// pointer to a buffer that may be gone. An index past the end changes nothing.
OvVertexBuffer* OvPrimitive::removeVertexBuffer(unsigned i, bool destroy)
{
  if (i >= mVertexBuffers.size())
    return nullptr;
  setFlag(cVertexFormatBuilt, false);
  // Moved out before the erase, so the buffer outlives its slot and can still be disconnected.
  OvGraphicsObjectPointer<OvVertexBuffer> held(std::move(mVertexBuffers[i]));
  mVertexBuffers.erase(mVertexBuffers.begin() + i);
  OvVertexBuffer* buffer = held.get();
  if (i == 0) {
    if (buffer != nullptr)
      disconnectFrom(buffer->editBoundInvalidSignal());
    // The buffer behind the removed one now supplies the positions and takes over the connection.
    if (!mVertexBuffers.empty() && mVertexBuffers[0] != nullptr)
      connectTo(mVertexBuffers[0]->editBoundInvalidSignal());
  }
  if (destroy) {
    held.reset();
    buffer = nullptr;
  } else if (buffer != nullptr) {
    // Without destroy the caller takes the buffer over unreferenced.
    held.handOver();
  }
  usageChange();
  if (i == 0)
    invalidateBound();
  return buffer;
}

// ---------------------------------------------------------------------------------------
// Index and polygon buffers

OvIndexBuffer* OvPrimitive::editIndexBuffer()
{
  // Counted as a change even if the caller writes nothing, since later writes through the pointer
  // are not seen here.
  usageChange();
  invalidateBound();
  return mIndexBuffer.get();
}

OvPolygonBuffer* OvPrimitive::editPolygonBuffer()
{
  usageChange();
  invalidateBound();
  return mPolygonBuffer.get();
}

// What is listened to depends on the kind of index buffer. A sequential one is sized by the
// polygon ranges, so checkPolygonBufferChanges is connected to the polygon buffer; for another
// kind, the index buffer's own signal invalidates the bound. The old buffer's connections are
// undone by the same distinction before the new ones are made.
void OvPrimitive::setIndexBuffer(OvIndexBuffer* buffer)
{
  if (buffer == mIndexBuffer.get())
    return;
  if (OvGraphicsObjectPointer<OvIndexBuffer> old = std::move(mIndexBuffer)) {
    if (OvSequentialIndexBuffer::cast(old.get()) != nullptr) {
      if (mPolygonBuffer != nullptr)
        disconnectCheck(mPolygonBuffer->editBoundInvalidSignal());
    } else {
      disconnectFrom(old->editBoundInvalidSignal());
    }
  }
  // Stored before the check below, because checkPolygonBufferChanges reads mIndexBuffer.
  mIndexBuffer.reset(buffer);
  if (buffer != nullptr) {
    if (OvSequentialIndexBuffer::cast(buffer) != nullptr) {
      if (mPolygonBuffer != nullptr) {
        connectCheck(mPolygonBuffer->editBoundInvalidSignal());
        checkPolygonBufferChanges();
      }
    } else {
      connectTo(buffer->editBoundInvalidSignal());
    }
  }
  usageChange();
  invalidateBound();
}

void OvPrimitive::setPolygonBuffer(OvPolygonBuffer* buffer)
{
  if (buffer == mPolygonBuffer.get())
    return;
  const bool sequential = isIndexBufferSequential();
  // The new buffer is held before the old one is let go, so it stays alive even if the old one was
  // what kept it.
  OvGraphicsObjectPointer<OvPolygonBuffer> held(buffer);
  if (buffer != nullptr)
    connectTo(buffer->editBoundInvalidSignal());
  if (OvGraphicsObjectPointer<OvPolygonBuffer> old = std::move(mPolygonBuffer)) {
    disconnectFrom(old->editBoundInvalidSignal());
    if (sequential)
      disconnectCheck(old->editBoundInvalidSignal());
  }
  // Must precede checkPolygonBufferChanges, which reads the ranges from mPolygonBuffer.
  mPolygonBuffer = std::move(held);
  if (sequential && buffer != nullptr) {
    connectCheck(buffer->editBoundInvalidSignal());
    checkPolygonBufferChanges();
  }
  usageChange();
  invalidateBound();
}

// Raises the sequence's maximum index to the highest value the polygon ranges reach. It does
// nothing unless there is a polygon buffer and the index buffer is sequential. The change is
// announced before the limits are tested, so ranges that are then refused still make the bound
// stale.
void OvPrimitive::checkPolygonBufferChanges()
{
  OvSequentialIndexBuffer* sequence =
      mIndexBuffer != nullptr ? OvSequentialIndexBuffer::cast(mIndexBuffer.get()) : nullptr;
  if (mPolygonBuffer == nullptr || sequence == nullptr)
    return;
  usageChange();
  invalidateBound();
  // Position p of the sequence holds p * stride + start. With spare 1 and start 10 the stride is
  // 2, so a range of 3 indices from position 6 ends at position 8 and reaches vertex 26. Thirty
  // vertices allow that, twenty do not.
  const uint64_t stride = static_cast<uint64_t>(sequence->getSpare()) + 1u;
  const uint64_t start = sequence->getStart();
  uint64_t highest = 0;
  for (const OvPolygonIndexRange& range : mPolygonBuffer->getPolygonIndexRanges()) {
    // An empty range has no last index: with start 0 the subtraction below would wrap to the
    // largest 64-bit value.
    if (range.getNbIndices() == 0)
      continue;
    const uint64_t last = static_cast<uint64_t>(range.getStartIndex()) + range.getNbIndices() - 1u;
    highest = std::max(highest, last * stride + start);
  }
  // The sequence never names vertices that do not exist: with vertices (or while reading,
  // where the vertices come first) it is extended only as far as they go.
  const OvVertexBuffer* vertices = mVertexBuffers.empty() ? nullptr : mVertexBuffers[0].get();
  if ((vertices != nullptr || mReading) && highest != 0) {
    // Without vertices while reading the count is 0, so any reach above 0 is refused. Outside
    // reading, a primitive without vertices skips this test and only the 32-bit limit applies.
    const uint64_t count = vertices != nullptr ? vertices->getNbVertices() : 0u;
    if (highest >= count) {
      report("checkPolygonBufferChanges()", "Failed - The polygon index ranges reach past the vertices.");
      return;
    }
  }
  if (highest > 0xFFFFFFFFull) {
    report("checkPolygonBufferChanges()", "Failed - The polygon index ranges reach past the vertices.");
    return;
  }
  // The maximum is otherwise only raised, so ranges that become shorter leave the sequence as long
  // as it was. A reach of 0 means no indices, or none beyond vertex 0.
  if (highest == 0)
    sequence->setMaximumIndex(1);
  else if (highest > sequence->getMaximumIndex())
    sequence->setMaximumIndex(static_cast<uint32_t>(highest));
}

// ---------------------------------------------------------------------------------------
// Vertex format

const OvVertexFormat* OvPrimitive::getVertexFormat() const
{
  // Buffer edits merely clear cVertexFormatBuilt; the work happens here, once for however many
  // edits came before. With automatic evaluation off, the stored format is returned as it is.
  if (isAutoVertexFormatEvaluationEnabled() && !hasFlag(cVertexFormatBuilt)) {
    buildVertexFormat();
    setFlag(cVertexFormatBuilt, true);
  }
  return mVertexFormat.get();
}

const OvAttributeArray* OvPrimitive::getPositionArray() const
{
  const OvVertexBuffer* vertices = mVertexBuffers.empty() ? nullptr : mVertexBuffers[0].get();
  if (vertices == nullptr || vertices->getVertexFormat() == nullptr)
    return nullptr;
  // A negative id means that the format has no position attribute; it must be caught before the
  // cast to unsigned.
  const int32_t positionId = vertices->getVertexFormat()->getPositionAttributeId();
  if (positionId < 0)
    return nullptr;
  return vertices->getAttributeArray(static_cast<unsigned>(positionId));
}

const OvAttributeArray* OvPrimitive::getNormalArray() const
{
  const OvVertexBuffer* vertices = mVertexBuffers.empty() ? nullptr : mVertexBuffers[0].get();
  return vertices != nullptr ? vertices->getAttributeArrayByType(OvAttributeFormat::eNormal) : nullptr;
}

void OvPrimitive::setRayIntersectAccelerator(OvBQOTree* tree)
{
  if (tree == mRayIntersectAccelerator.getPointer())
    return;
  mRayIntersectAccelerator = OvFoundation::OvRCPointer<OvBQOTree>(tree);
}

void OvPrimitive::setVertexFormat(OvVertexFormat* format)
{
  if (format == mVertexFormat.get())
    return;
  // The built flag is not touched. With automatic evaluation on, the next rebuild replaces this
  // format by the one derived from the buffers.
  mVertexFormat.reset(format);
  plainChange();
}

void OvPrimitive::setAutoVertexFormatEvaluationEnabled(bool enabled)
{
  if (enabled == isAutoVertexFormatEvaluationEnabled())
    return;
  plainChange();
  setFlag(cAutoVertexFormatEvaluation, enabled);
}

// A single buffer lends its own format object. Several buffers get a format created from their
// format names joined in buffer order, so the order of the buffers matters; null entries add
// nothing. Without buffers the format becomes null.
void OvPrimitive::buildVertexFormat() const
{
  OvVertexFormat* format = nullptr;
  if (mVertexBuffers.size() == 1 && mVertexBuffers[0] != nullptr) {
    format = const_cast<OvVertexFormat*>(mVertexBuffers[0]->getVertexFormat());
  } else if (mVertexBuffers.size() > 1) {
    std::string name;
    for (const OvGraphicsObjectPointer<OvVertexBuffer>& buffer : mVertexBuffers)
      if (buffer != nullptr)
        name += buffer->getVertexFormatName();
    format = OvVertexFormat::create(name);
  }
  mVertexFormat.reset(format);
}

// ---------------------------------------------------------------------------------------
// Bound

const OvVec3<double>& OvPrimitive::getMinVertexPosition() const
{
  // One evaluation fills both corners, so asking for the maximum afterwards costs nothing more.
  // With automatic evaluation off, the last stored values are returned even when they are stale.
  if (isAutoMinMaxVertexPositionEnabled() && !isMinMaxVertexPositionValid()) {
    evaluateMinMaxVertexPosition();
    validateMinMaxVertexPosition();
  }
  return mMinVertexPosition;
}

const OvVec3<double>& OvPrimitive::getMaxVertexPosition() const
{
  if (isAutoMinMaxVertexPositionEnabled() && !isMinMaxVertexPositionValid()) {
    evaluateMinMaxVertexPosition();
    validateMinMaxVertexPosition();
  }
  return mMaxVertexPosition;
}

// Marks the given corners as valid, so the getters keep them until the next invalidateBound().
// Calling invalidateBound() here instead of boundInvalidSignal() would discard them at once.
void OvPrimitive::setMinMaxVertexPosition(const OvVec3<float>& min, const OvVec3<float>& max)
{
  mMinVertexPosition = OvVec3<double>(min.x, min.y, min.z);
  mMaxVertexPosition = OvVec3<double>(max.x, max.y, max.z);
  validateMinMaxVertexPosition();
  boundInvalidSignal();
}

// Runs as a slot of the buffers' signals and directly after edits. The stale mark is set before
// the signal, so a listener that asks for the bound straight away gets a new evaluation.
void OvPrimitive::invalidateBound()
{
  invalidateMinMaxVertexPosition();
  // Ranges edited in place signal without a version change: the drawing code finds how far
  // the indices reach again.
  mIndexReach.vertices = UINT64_MAX;
  boundInvalidSignal();
}

// Visits the vertices that the polygon ranges reach through the indices, so vertices that are
// never drawn do not widen the bound. Both corners start at zero, and each early return below
// leaves them there.
void OvPrimitive::evaluateMinMaxVertexPosition() const
{
  mMinVertexPosition = OvVec3<double>();
  mMaxVertexPosition = OvVec3<double>();
  const OvVertexBuffer* vertices = mVertexBuffers.empty() ? nullptr : mVertexBuffers[0].get();
  if (vertices == nullptr || mIndexBuffer == nullptr || mPolygonBuffer == nullptr ||
      mPolygonBuffer->getNbPolygons() == 0 || vertices->getVertexFormat() == nullptr)
    return;
  const int32_t positionId = vertices->getVertexFormat()->getPositionAttributeId();
  if (positionId < 0 || static_cast<unsigned>(positionId) >= vertices->getNbAttributes())
    return;
  if (!isIndexBaseType(mIndexBuffer->getIndexFormat().getBaseType()))
    return;
  const OvAttributeArray& positions = *vertices->getAttributeArray(static_cast<unsigned>(positionId));
  if (positions.getNbElements() == 0)
    return;
  const unsigned components = std::min<unsigned>(positions.getAttributeFormat().getNbValues(), 3u);
  if (components == 0)
    return;

  // Starting from the opposite extremes lets the first vertex set both corners. The maximum starts
  // at -FLT_MAX because FLT_MIN is a tiny positive number and would hide maxima below zero.
  float min[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
  float max[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  // Positions with fewer than three components are flat in the missing ones: two components give z
  // from 0 to 0.
  for (unsigned c = components; c < 3; ++c)
    min[c] = max[c] = 0.0f;
  const uint32_t vertexSize = vertices->getVertexSize();
  // Plain floats are copied straight from memory, with the vertex size as the step between
  // positions. For 32-byte vertices, the y of vertex 5 lies 5 * 32 + 4 = 164 bytes after base.
  // Other types are converted by getAsFloat.
  const bool fast = positions.getAttributeFormat().getBaseType() == OvFoundation::Float && vertexSize % 4 == 0;
  const unsigned char* base = positions[0];
  const uint32_t nbVertices = positions.getNbElements();
  const uint32_t nbIndices = mIndexBuffer->getNbIndices();
  // Problems are noted here and reported after the loops, so many bad indices give one report each
  // kind and not one per index.
  bool rangePastIndices = false;
  bool indexPastVertices = false;
  for (const OvPolygonIndexRange& range : mPolygonBuffer->getPolygonIndexRanges()) {
    // Added in 64 bits so that a large start and count cannot wrap. With 25 indices, a range of 20
    // from index 10 ends at 30; it is flagged, and indices 10 to 24 are still used.
    const uint64_t end = static_cast<uint64_t>(range.getStartIndex()) + range.getNbIndices();
    if (end > nbIndices)
      rangePastIndices = true;
    const uint32_t last = static_cast<uint32_t>(std::min<uint64_t>(end, nbIndices));
    for (uint32_t p = range.getStartIndex(); p < last; ++p) {
      uint32_t index = 0;
      // An index that cannot be read or names no vertex is passed over, and the rest of the range
      // still counts.
      if (!readVertexIndex(*mIndexBuffer, p, index) || index >= nbVertices) {
        indexPastVertices = true;
        continue;
      }
      for (unsigned c = 0; c < components; ++c) {
        float value;
        if (fast)
          std::memcpy(&value, base + static_cast<size_t>(index) * vertexSize + c * sizeof(float), sizeof(float));
        else
          value = positions.getAsFloat(index, c);
        // The order of the arguments matters: std::min and std::max return their first argument
        // when a comparison with NaN fails, so a NaN coordinate leaves the bound as it was.
        min[c] = std::min(min[c], value);
        max[c] = std::max(max[c], value);
      }
    }
  }
  if (rangePastIndices)
    report("evaluateMinMaxVertexPosition()", "Failed - A polygon index range passes the end of the indices.");
  if (indexPastVertices)
    report("evaluateMinMaxVertexPosition()", "Failed - An index passes the end of the vertices.");
  mMinVertexPosition = OvVec3<double>(min[0], min[1], min[2]);
  mMaxVertexPosition = OvVec3<double>(max[0], max[1], max[2]);
}

// ---------------------------------------------------------------------------------------
// Drawing settings

void OvPrimitive::setPolygonMode(OvPolygonMode mode)
{
  // Setting the value already held announces nothing. The other plain settings below follow the
  // same pattern.
  if (mode == mPolygonMode)
    return;
  mPolygonMode = mode;
  plainChange();
}

void OvPrimitive::setCullMode(OvCullMode mode)
{
  if (mode == mCullMode)
    return;
  mCullMode = mode;
  plainChange();
}

void OvPrimitive::setFaceMode(OvFaceMode mode)
{
  if (mode == mFaceMode)
    return;
  mFaceMode = mode;
  plainChange();
}

void OvPrimitive::setShadeMode(OvShadeMode mode)
{
  if (mode == mShadeMode)
    return;
  mShadeMode = mode;
  plainChange();
}

// The size is corrected before it is compared, so setting -1 on a primitive whose size is already
// 0 is no change.
void OvPrimitive::setPointSize(float size)
{
  // NaN counts as negative.
  if (!(size >= 0.0f))
    size = 0.0f;
  if (size == mPointSize)
    return;
  mPointSize = size;
  plainChange();
}

void OvPrimitive::setLineDrawingMode(OvLineDrawingMode mode)
{
  if (mode == mLineDrawingMode)
    return;
  mLineDrawingMode = mode;
  plainChange();
}

void OvPrimitive::setStippleFactor(int32_t factor)
{
  if (factor == mStippleFactor)
    return;
  mStippleFactor = factor;
  plainChange();
}

// ---------------------------------------------------------------------------------------
// Dash pattern

uint16_t OvPrimitive::computeLineDrawingCustomDashPattern(const std::vector<uint16_t>& pattern)
{
  // Runs alternate between dash and gap, starting with a dash at bit 15 and going down. {4, 4, 8}
  // sets bits 15 to 12, skips 11 to 8 and sets 7 to 0, giving 0xF0FF. What passes the 16th bit is
  // cut off: {12, 2, 10} gives 0xFFF3. A first run of 0 makes the word start with a gap.
  uint32_t word = 0;
  int cursor = 16;
  bool dash = true;
  for (size_t i = 0; i < pattern.size() && cursor > 0; ++i) {
    const int length = pattern[i];
    if (dash) {
      const int low = std::max(cursor - length, 0);
      for (int bit = cursor - 1; bit >= low; --bit)
        word |= 1u << bit;
    }
    cursor -= std::min(length, cursor);
    dash = !dash;
  }
  return static_cast<uint16_t>(word);
}

// Measures runs of equal bits from bit 0 upwards and then reverses them, so the run holding bit 15
// comes first. 0xF0FF is collected as 8, 4, 4 and returned as {4, 4, 8}; 0xFFFF gives the single
// run {16}, which is what a new primitive starts with.
std::vector<uint16_t> OvPrimitive::computeLineDrawingCustomDashPatternVector(uint16_t pattern)
{
  std::vector<uint16_t> runs;
  uint16_t length = 0;
  bool current = (pattern & 1u) != 0;
  for (int bit = 0; bit < 16; ++bit) {
    const bool value = ((pattern >> bit) & 1u) != 0;
    if (value == current) {
      ++length;
    } else {
      runs.push_back(length);
      current = value;
      length = 1;
    }
  }
  // The run that ends at bit 15 is not closed by a change of value, so it is added here. The
  // lengths add up to 16.
  runs.push_back(length);
  std::reverse(runs.begin(), runs.end());
  return runs;
}

// The list and the 16-bit word are two forms of one setting and are updated together. The list
// holds more, since runs past 16 bits do not show in the word.
void OvPrimitive::setLineDrawingCustomDashPattern(const std::vector<uint16_t>& pattern)
{
  if (pattern == mDashPattern)
    return;
  mDashPattern = pattern;
  mDashPatternAsInteger = computeLineDrawingCustomDashPattern(mDashPattern);
  plainChange();
}

void OvPrimitive::setLineDrawingCustomDashPatternAsInteger(uint16_t pattern)
{
  if (pattern == mDashPatternAsInteger)
    return;
  mDashPatternAsInteger = pattern;
  mDashPattern = computeLineDrawingCustomDashPatternVector(pattern);
  plainChange();
}

// An index past the end gives 0, the same as a run of length 0.
uint16_t OvPrimitive::getDashElement(unsigned i) const
{
  return i < mDashPattern.size() ? mDashPattern[i] : 0u;
}

void OvPrimitive::setDashElement(uint16_t value, unsigned i)
{
  if (i >= mDashPattern.size() || mDashPattern[i] == value)
    return;
  // The whole word is computed again because one length shifts all the runs after it: changing the
  // first run of {4, 4, 8} to 2 turns 0xF0FF into 0xC3FC.
  mDashPattern[i] = value;
  mDashPatternAsInteger = computeLineDrawingCustomDashPattern(mDashPattern);
}

void OvPrimitive::insertDashElement(uint16_t value, unsigned i)
{
  // An index past the end appends. Inserting a run swaps dash and gap for those behind it: 4 put
  // before {16} gives {4, 16}, and the word becomes 0xF000.
  const unsigned at = std::min<unsigned>(i, getNbDashElements());
  mDashPattern.insert(mDashPattern.begin() + at, value);
  mDashPatternAsInteger = computeLineDrawingCustomDashPattern(mDashPattern);
  modifiedSignal(this, OvFoundation::eAttributeValueAdded, cDashPatternAttribute, i);
}

void OvPrimitive::removeDashElement(unsigned i, bool /*flag*/)
{
  if (i >= mDashPattern.size())
    return;
  mDashPattern.erase(mDashPattern.begin() + i);
  mDashPatternAsInteger = computeLineDrawingCustomDashPattern(mDashPattern);
  modifiedSignal(this, OvFoundation::eAttributeValueRemoved, cDashPatternAttribute, i);
}

// ---------------------------------------------------------------------------------------
// Stream

namespace {

// Stores a value only if the field exists, the name is known and the value differs; otherwise the
// current setting stays. It sets a flag and leaves plainChange() to the caller, so reading many
// settings announces one change.
template <class Enum>
void readEnumField(OvStream& stream, const char* field, const char** names, uint32_t count, Enum& stored, bool& changed)
{
  if (!stream.readField(field))
    return;
  uint32_t value = 0;
  if (stream.readEnum(names, count, value) && value < count && static_cast<Enum>(value) != stored) {
    stored = static_cast<Enum>(value);
    changed = true;
  }
  stream.endField();
}

} // namespace

// The fields go out in the order in which read() asks for them. The line drawing mode precedes the
// stipple factor and the dash pattern because it decides whether those two are present, for the
// writer and the reader alike.
OvStream& OvPrimitive::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("polygonMode");
  stream.writeEnum(static_cast<uint32_t>(mPolygonMode), gPolygonModeNames);
  stream.endField();
  stream.beginField("cullMode");
  stream.writeEnum(static_cast<uint32_t>(mCullMode), gCullModeNames);
  stream.endField();
  stream.beginField("faceMode");
  stream.writeEnum(static_cast<uint32_t>(mFaceMode), gFaceModeNames);
  stream.endField();
  stream.beginField("shadeMode");
  stream.writeEnum(static_cast<uint32_t>(mShadeMode), gShadeModeNames);
  stream.endField();
  stream.beginField("pointSize");
  stream << mPointSize;
  stream.endField();
  stream.beginField("lineDrawingMode");
  stream.writeEnum(static_cast<uint32_t>(mLineDrawingMode), gLineDrawingModeNames);
  stream.endField();
  if (mLineDrawingMode != eSolidLine) {
    stream.beginField("stippleFactor");
    stream << mStippleFactor;
    stream.endField();
  }
  if (mLineDrawingMode == eCustomDashLine) {
    stream.beginField("lineDrawingCustomDashPattern");
    // The count goes first, so the reader can check it against the stream before making room for
    // the elements.
    stream << static_cast<uint32_t>(mDashPattern.size());
    for (uint16_t element : mDashPattern) {
      stream.writeSeparator();
      stream << element;
    }
    stream.endField();
  }
  stream.beginField("vertexBuffer");
  stream.writeObject(mVertexBuffers.empty() ? nullptr : mVertexBuffers[0].get());
  stream.endField();
  stream.beginField("indexBuffer");
  stream.writeObject(mIndexBuffer.get());
  stream.endField();
  stream.beginField("polygonBuffer");
  stream.writeObject(mPolygonBuffer.get());
  stream.endField();
  // The vertex buffers after the first (from version 3 on), last so that everything before
  // keeps the form of the earlier versions.
  stream.beginField("moreVertexBuffers");
  // The test for an empty list keeps size() - 1 from wrapping.
  stream << static_cast<uint32_t>(mVertexBuffers.empty() ? 0u : mVertexBuffers.size() - 1);
  stream.beginArray();
  for (size_t i = 1; i < mVertexBuffers.size(); ++i) {
    stream.writeObject(mVertexBuffers[i].get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

namespace {
// The buffer a field holds when the object read is one. Another object made for this read is
// ended; one found by its identifier (this primitive, say, or what holds it) is left alone.
template <class T> T* readBufferObject(OvStream& stream)
{
  const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
  T* buffer = T::cast(read.object);
  if (buffer == nullptr)
    Detail::disposeReadObject(stream, read);
  return buffer;
}
} // namespace

OvStream& OvPrimitive::read(OvStream& stream)
{
  // The version tells which fields to expect: the line drawing mode and dash pattern from 1, the
  // stipple factor from 2, the further vertex buffers from 3.
  const uint8_t version = stream.readTypeVersion(*msType);
  // While this is set, checkPolygonBufferChanges treats missing vertices as a count of 0 and does
  // not extend a sequence without them.
  mReading = true;
  bool changed = false;
  readEnumField(stream, "polygonMode", gPolygonModeNames, eNbPolygonModes, mPolygonMode, changed);
  readEnumField(stream, "cullMode", gCullModeNames, eNbCullModes, mCullMode, changed);
  readEnumField(stream, "faceMode", gFaceModeNames, eNbFaceModes, mFaceMode, changed);
  readEnumField(stream, "shadeMode", gShadeModeNames, eNbShadeModes, mShadeMode, changed);
  if (stream.readField("pointSize")) {
    float size = 0.0f;
    stream >> size;
    stream.endField();
    if (!(size >= 0.0f))
      size = 0.0f;
    if (size != mPointSize) {
      mPointSize = size;
      changed = true;
    }
  }
  if (version >= 1)
    readEnumField(stream, "lineDrawingMode", gLineDrawingModeNames, eNbLineDrawingModes, mLineDrawingMode, changed);
  // Depends on the mode read just above, under the same condition as in write().
  if (version >= 2 && mLineDrawingMode != eSolidLine && stream.readField("stippleFactor")) {
    int32_t factor = mStippleFactor;
    stream >> factor;
    stream.endField();
    if (factor != mStippleFactor) {
      mStippleFactor = factor;
      changed = true;
    }
  }
  if (version >= 1 && mLineDrawingMode == eCustomDashLine && stream.readField("lineDrawingCustomDashPattern")) {
    uint32_t count = 0;
    stream >> count;
    // Each element takes at least one byte of the stream.
    if (count >= 0x80000000u || !fitsInStream(stream, count)) {
      report("read()", "Failed - The dash pattern is longer than the file.");
    } else {
      std::vector<uint16_t> pattern;
      pattern.reserve(count);
      // Stops as soon as the stream fails, so a cut-off stream does not run through the whole
      // announced count.
      for (uint32_t i = 0; i < count && stream.isGood(); ++i) {
        uint16_t element = 0;
        stream.readSeparator();
        stream >> element;
        pattern.push_back(element);
      }
      if (pattern != mDashPattern) {
        mDashPattern = pattern;
        mDashPatternAsInteger = computeLineDrawingCustomDashPattern(mDashPattern);
        changed = true;
      }
    }
    stream.endField();
  }
  if (changed)
    plainChange();
  if (stream.readField("vertexBuffer")) {
    OvVertexBuffer* buffer = readBufferObject<OvVertexBuffer>(stream);
    // Empties the whole list first, because setting a buffer alone would replace only the first
    // entry and keep further ones from before the read. If no vertex buffer was read, the
    // primitive ends up without any.
    setVertexBuffer(nullptr);
    setVertexBuffer(buffer);
    stream.endField();
  }
  if (stream.readField("indexBuffer")) {
    OvIndexBuffer* buffer = readBufferObject<OvIndexBuffer>(stream);
    setIndexBuffer(buffer);
    stream.endField();
  }
  if (stream.readField("polygonBuffer")) {
    OvPolygonBuffer* buffer = readBufferObject<OvPolygonBuffer>(stream);
    // Comes after the vertex and index buffers, so with a sequential index buffer the check made
    // inside compares the ranges with the vertices just read.
    setPolygonBuffer(buffer);
    stream.endField();
  }
  if (version >= 3 && stream.readField("moreVertexBuffers")) {
    uint32_t count = 0;
    stream >> count;
    if (stream.readArray()) {
      for (uint32_t i = 0; i < count && stream.isGood(); ++i) {
        const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
        if (read.object == nullptr)
          break;
        OvVertexBuffer* buffer = OvVertexBuffer::cast(read.object);
        // A further buffer is taken only behind a first one. In an empty list, insertVertexBuffer
        // would make it the first and take the positions from it.
        if (buffer == nullptr || mVertexBuffers.empty())
          Detail::disposeReadObject(stream, read);
        else
          insertVertexBuffer(buffer, getNbVertexBuffers());
        stream.readElementSeparator();
      }
      stream.endArray();
    }
    stream.endField();
  }
  mReading = false;
  // Built here whether or not automatic evaluation is on. The flag is set afterwards because the
  // buffer calls above cleared it, and getVertexFormat() would otherwise build again.
  buildVertexFormat();
  setFlag(cVertexFormatBuilt, true);
  usageChange();
  return stream;
}

// ---------------------------------------------------------------------------------------
// Type

OV_CLASS_DEFINITION(OvPrimitive, "OvPrimitive", OvGraphicsObject, 3)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvPrimitive* (*)()>(&OvPrimitive::create));
  block.enumeration("OvPolygonMode", {{"ePoint", ePoint},
                                      {"eLine", eLine},
                                      {"eFill", eFill},
                                      {"eDefault", eDefault},
                                      {"eNbPolygonModes", eNbPolygonModes}});
  block.enumeration("OvShadeMode", {{"eFlat", eFlat}, {"eGouraud", eGouraud}, {"eNbShadeModes", eNbShadeModes}});
  block.enumeration(
      "OvCullMode",
      {{"eCullFront", eCullFront}, {"eCullBack", eCullBack}, {"eDisabled", eDisabled}, {"eNbCullModes", eNbCullModes}});
  block.enumeration(
      "OvFaceMode",
      {{"eCounterclockwise", eCounterclockwise}, {"eClockwise", eClockwise}, {"eNbFaceModes", eNbFaceModes}});
  block.enumeration("OvLineDrawingMode", {{"eNoPen", eNoPen},
                                          {"eSolidLine", eSolidLine},
                                          {"eDashLine", eDashLine},
                                          {"eDotLine", eDotLine},
                                          {"eDashDotLine", eDashDotLine},
                                          {"eDashDotDotLine", eDashDotDotLine},
                                          {"eCustomDashLine", eCustomDashLine},
                                          {"eNbLineDrawingModes", eNbLineDrawingModes}});
  const OvFoundation::OvMethod* insertVertexBuffer =
      block.method("insertVertexBuffer", &OvPrimitive::insertVertexBuffer);
  // The cast picks the overload that takes an index, which the container below needs for setting
  // one entry.
  const OvFoundation::OvMethod* setVertexBuffer = block.method(
      "setVertexBuffer",
      static_cast<OvVertexBuffer* (OvPrimitive::*)(OvVertexBuffer*, unsigned)>(&OvPrimitive::setVertexBuffer));
  const OvFoundation::OvMethod* removeVertexBuffer =
      block.method("removeVertexBuffer", &OvPrimitive::removeVertexBuffer);
  const OvFoundation::OvMethod* getVertexBuffer = block.method("getVertexBuffer", &OvPrimitive::getVertexBuffer);
  const OvFoundation::OvMethod* editVertexBuffer = block.method("editVertexBuffer", &OvPrimitive::editVertexBuffer);
  const OvFoundation::OvMethod* getNbVertexBuffers =
      block.method("getNbVertexBuffers", &OvPrimitive::getNbVertexBuffers);
  const OvFoundation::OvMethod* setIndexBuffer = block.method("setIndexBuffer", &OvPrimitive::setIndexBuffer);
  const OvFoundation::OvMethod* getIndexBuffer = block.method("getIndexBuffer", &OvPrimitive::getIndexBuffer);
  const OvFoundation::OvMethod* editIndexBuffer = block.method("editIndexBuffer", &OvPrimitive::editIndexBuffer);
  const OvFoundation::OvMethod* setPolygonBuffer = block.method("setPolygonBuffer", &OvPrimitive::setPolygonBuffer);
  const OvFoundation::OvMethod* getPolygonBuffer = block.method("getPolygonBuffer", &OvPrimitive::getPolygonBuffer);
  const OvFoundation::OvMethod* editPolygonBuffer = block.method("editPolygonBuffer", &OvPrimitive::editPolygonBuffer);
  const OvFoundation::OvMethod* setPolygonMode = block.method("setPolygonMode", &OvPrimitive::setPolygonMode);
  const OvFoundation::OvMethod* getPolygonMode = block.method("getPolygonMode", &OvPrimitive::getPolygonMode);
  const OvFoundation::OvMethod* setCullMode = block.method("setCullMode", &OvPrimitive::setCullMode);
  const OvFoundation::OvMethod* getCullMode = block.method("getCullMode", &OvPrimitive::getCullMode);
  const OvFoundation::OvMethod* getFaceMode = block.method("getFaceMode", &OvPrimitive::getFaceMode);
  const OvFoundation::OvMethod* setFaceMode = block.method("setFaceMode", &OvPrimitive::setFaceMode);
  const OvFoundation::OvMethod* setShadeMode = block.method("setShadeMode", &OvPrimitive::setShadeMode);
  const OvFoundation::OvMethod* getShadeMode = block.method("getShadeMode", &OvPrimitive::getShadeMode);
  const OvFoundation::OvMethod* setPointSize = block.method("setPointSize", &OvPrimitive::setPointSize);
  const OvFoundation::OvMethod* getPointSize = block.method("getPointSize", &OvPrimitive::getPointSize);
  const OvFoundation::OvMethod* getLineDrawingMode =
      block.method("getLineDrawingMode", &OvPrimitive::getLineDrawingMode);
  const OvFoundation::OvMethod* setLineDrawingMode =
      block.method("setLineDrawingMode", &OvPrimitive::setLineDrawingMode);
  const OvFoundation::OvMethod* getStippleFactor = block.method("getStippleFactor", &OvPrimitive::getStippleFactor);
  const OvFoundation::OvMethod* setStippleFactor = block.method("setStippleFactor", &OvPrimitive::setStippleFactor);
  const OvFoundation::OvMethod* getDashElement = block.method("getDashElement", &OvPrimitive::getDashElement);
  const OvFoundation::OvMethod* setDashElement = block.method("setDashElement", &OvPrimitive::setDashElement);
  const OvFoundation::OvMethod* getNbDashElements = block.method("getNbDashElements", &OvPrimitive::getNbDashElements);
  const OvFoundation::OvMethod* insertDashElement = block.method("insertDashElement", &OvPrimitive::insertDashElement);
  const OvFoundation::OvMethod* removeDashElement = block.method("removeDashElement", &OvPrimitive::removeDashElement);
  // The handles returned by block.method are passed on here, so each method must be registered
  // before the attribute or container that uses it.
  block.attribute("PointSize", getPointSize, setPointSize);
  block.attribute("CullMode", getCullMode, setCullMode);
  block.attribute("FaceMode", getFaceMode, setFaceMode);
  block.attribute("PolygonMode", getPolygonMode, setPolygonMode);
  block.attribute("ShadeMode", getShadeMode, setShadeMode);
  block.attribute("IndexBuffer", getIndexBuffer, setIndexBuffer, editIndexBuffer);
  block.attribute("PolygonBuffer", getPolygonBuffer, setPolygonBuffer, editPolygonBuffer);
  block.attribute("LineDrawingMode", getLineDrawingMode, setLineDrawingMode);
  block.attribute("StippleFactor", getStippleFactor, setStippleFactor);
  block.container("VertexBuffers", getVertexBuffer, setVertexBuffer, editVertexBuffer, getNbVertexBuffers,
                  insertVertexBuffer, removeVertexBuffer);
  // The elements are plain numbers, so there is no edit method to give.
  block.container("LineDrawingCustomDashPattern", getDashElement, setDashElement, nullptr, getNbDashElements,
                  insertDashElement, removeDashElement);
  block.signal("boundInvalidSignal", &OvPrimitive::mBoundInvalidSignal, OvFoundation::eAccessWrite);
}
