/*
 * Records points, lines, quads and polygons into the vertex, index and polygon buffers of a
 * primitive, and derives edge connectivity and vertex normals from the recorded triangles. A begin
 * call checks and locks the buffers picked by its flags and caches raw pointers into them; the
 * setters and add methods write through those pointers until end unlocks the buffers and trims
 * them to the recorded counts. While recording, a buffer's own size is a capacity, and mNbVertices
 * and mNbIndices tell how much of it is used. Growing a buffer rebuilds the cached pointers, since
 * its storage may have moved. The connectivity table belongs to the builder and is built on first
 * request.
 */
#include "MeshToolsPackage/OvPrimitiveBuilder.h"

#include "MeshPackage/OvTessTriangulator.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace OvGraphics {

using OvFoundation::OvColor;
using OvFoundation::OvVec3;

namespace {

// These bits are kept in mFlags beside the caller's begin flags and note which kinds of element
// were added, so that end can pick a type for a polygon range it has to create. A successful begin
// overwrites mFlags and so drops the marks of the previous recording.
const uint32_t cTriangleRecorded = 0x100;
const uint32_t cLineRecorded = 0x200;
const uint32_t cPointRecorded = 0x400;

// Gives null both for a missing data buffer and for one without storage, so callers need a single
// test before they form attribute pointers.
unsigned char* editBytes(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& buffer)
{
  OvFoundation::OvDataBuffer* data = buffer.editPointer();
  return data != nullptr ? data->editData() : nullptr;
}

void report(const char* text)
{
  OvFoundation::OvException::create(std::string("OvPrimitiveBuilder => ") + text);
}

// Whether vertex i is one of vertex buffer 0's vertices, the memory that the attribute pointers
// address. A vertex past them is neither read nor written.
bool holdsVertex(const OvPrimitive* primitive, unsigned int i)
{
  const OvVertexBuffer* vertices =
      primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->getVertexBuffer(0) : nullptr;
  // The limit is the buffer's current size, not mNbVertices. With 5 vertices recorded in a buffer
  // grown to 16, vertex 10 is still accepted, because its memory exists.
  return vertices != nullptr && i < vertices->getNbVertices();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

OvPrimitiveBuilder::OvPrimitiveBuilder(OvTriangulatorAlgorithm algorithm)
  : mTriangulatorAlgorithm(algorithm)
  , mPositionPtr(nullptr)
  , mNormalPtr(nullptr)
  , mColorPtr(nullptr)
  , mTexCoordPtr(nullptr)
  , mTexCoordDimension(0)
  , mIndexPtr(nullptr)
  , mCurrentColor(0xFFFFFFFFu)
  , mCurrentNormal(0.0f, 0.0f, 0.0f)
  , mCurrentTexCoord(0.0f, 0.0f, 0.0f)
  , mNbVertices(0)
  , mNbIndices(0)
  , mVertexStride(0)
  , mConnectivity(nullptr)
  , mPrimitive(nullptr)
  , mFlags(0)
  , mTessTriangulator(nullptr)
  , mNbConnectedTriangles(0)
  , mVertexCapacity(0)
  , mIndexCapacity(0)
  , mRecording(false)
  , mPolygonRangePending(false)
  , mRange(nullptr)
{
}

OvPrimitiveBuilder::OvPrimitiveBuilder(const OvPrimitiveBuilder& other)
  : mConnectivity(nullptr)
  , mTessTriangulator(nullptr)
{
  copyFrom(other);
}

// The self test is needed because releaseTables would otherwise delete the very connectivity table
// that copyFrom is about to read.
OvPrimitiveBuilder& OvPrimitiveBuilder::operator=(const OvPrimitiveBuilder& other)
{
  if (this != &other) {
    releaseTables();
    copyFrom(other);
  }
  return *this;
}

OvPrimitiveBuilder::~OvPrimitiveBuilder()
{
  releaseTables();
}

// Expects that this object owns no tables, since the two owning pointers are overwritten without a
// delete; that is why operator= calls releaseTables first. The copy refers to the same primitive
// and the same buffer memory as the source, and also takes over its recording state.
void OvPrimitiveBuilder::copyFrom(const OvPrimitiveBuilder& other)
{
  mTriangulatorAlgorithm = other.mTriangulatorAlgorithm;
  mPositionPtr = other.mPositionPtr;
  mNormalPtr = other.mNormalPtr;
  mColorPtr = other.mColorPtr;
  mTexCoordPtr = other.mTexCoordPtr;
  mTexCoordDimension = other.mTexCoordDimension;
  mIndexPtr = other.mIndexPtr;
  mCurrentColor = other.mCurrentColor;
  mCurrentNormal = other.mCurrentNormal;
  mCurrentTexCoord = other.mCurrentTexCoord;
  mNbVertices = other.mNbVertices;
  mNbIndices = other.mNbIndices;
  mVertexStride = other.mVertexStride;
  mPrimitive = other.mPrimitive;
  mFlags = other.mFlags;
  mVertexCapacity = other.mVertexCapacity;
  mIndexCapacity = other.mIndexCapacity;
  mRecording = other.mRecording;
  mPolygonRangePending = other.mPolygonRangePending;
  mRange = other.mRange;
  // The tessellator is made again on demand; the table is copied.
  mTessTriangulator = nullptr;
  // Count and pointer are cleared before the allocation below, so if new throws during an
  // assignment the object is left with no table and a matching count of 0.
  mNbConnectedTriangles = 0;
  mConnectivity = nullptr;
  if (other.mConnectivity != nullptr) {
    mConnectivity = new OvEdge[size_t(other.mNbConnectedTriangles) * 3 + 1];
    std::copy(other.mConnectivity, other.mConnectivity + size_t(other.mNbConnectedTriangles) * 3, mConnectivity);
    mNbConnectedTriangles = other.mNbConnectedTriangles;
  }
}

// Besides freeing, this resets the pointers and the count, so it can run twice and the next
// connectivity query builds a fresh table.
void OvPrimitiveBuilder::releaseTables()
{
  delete mTessTriangulator;
  mTessTriangulator = nullptr;
  delete[] mConnectivity;
  mConnectivity = nullptr;
  mNbConnectedTriangles = 0;
}

// ---------------------------------------------------------------------------------------
// Formats and primitives

bool OvPrimitiveBuilder::isVertexFormatValid(const OvVertexFormat& format)
{
  // Accepts just the layouts that the typed pointers can step through: each permitted attribute is
  // made of 4-byte floats or of four single bytes, so the vertex size is a multiple of 4. One
  // unsupported attribute rejects the whole format, and a format without attributes passes.
  for (unsigned i = 0; i < format.getNbAttributes(); ++i) {
    const OvAttributeFormat& attribute = format.getAttribute(i);
    const OvFoundation::OvBaseType type = attribute.getBaseType();
    const unsigned count = attribute.getNbValues();
    switch (attribute.getAttributeType()) {
    case OvAttributeFormat::ePosition:
    case OvAttributeFormat::eNormal:
      if (type != OvFoundation::Float || count != 3)
        return false;
      break;
    case OvAttributeFormat::eColor:
      // Float colours pass this test, but buildVertexPointers sets mColorPtr for byte colours
      // alone. With float colours the colour setters do nothing and getVertexColor returns black.
      if ((type != OvFoundation::Byte && type != OvFoundation::Float) || count != 4)
        return false;
      break;
    case OvAttributeFormat::eTextureCoord0:
      if (type != OvFoundation::Float || count > 3)
        return false;
      break;
    default:
      return false;
    }
  }
  return true;
}

OvPrimitive* OvPrimitiveBuilder::create(const std::string& formatName)
{
  // An unknown name that yields no format gives a null primitive, which begin then refuses with a
  // report.
  const OvVertexFormat* format = OvVertexFormat::create(formatName);
  return format != nullptr ? create(*format) : nullptr;
}

OvPrimitive* OvPrimitiveBuilder::create(const OvVertexFormat& format)
{
  // The buffers start with no elements; begin gives them their first storage. The format is not
  // checked here but when begin opens the vertex buffer.
  OvVertexBuffer* vertices = OvVertexBuffer::create(const_cast<OvVertexFormat*>(&format), 0, true);
  // The index type has to be UInt32, the one type openBuffers accepts, because indices are written
  // through a uint32_t pointer.
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

// ---------------------------------------------------------------------------------------
// Opening and closing

bool OvPrimitiveBuilder::begin(OvPrimitive* primitive, unsigned int flags)
{
  return beginRecording(primitive, flags, true);
}

bool OvPrimitiveBuilder::begin(const OvPrimitive* primitive, unsigned int flags)
{
  // The read-only form still reaches the buffers through the editing accessors.
  return beginRecording(const_cast<OvPrimitive*>(primitive), flags, false);
}

bool OvPrimitiveBuilder::beginRecording(OvPrimitive* primitive, unsigned int flags, bool editable)
{
  // Cleared first, so that a failed begin leaves the builder closed even if an earlier recording
  // was still open.
  mRecording = false;
  // The cached range points into the polygon buffer of the previous recording and must not be used
  // for the next one.
  mRange = nullptr;
  if (openBuffers(primitive, flags, editable)) {
    mFlags = flags;
    mRecording = true;
    return true;
  }
  // Nothing is recorded until the next successful begin.
  mVertexCapacity = 0;
  // With a capacity of 0 the add methods cannot take their fast path: addPoint falls through to
  // reserveIndices, which returns false because mRecording is off, and the index is dropped.
  mIndexCapacity = 0;
  return false;
}

bool OvPrimitiveBuilder::openBuffers(OvPrimitive* primitive, unsigned int flags, bool editable)
{
  if (primitive == nullptr) {
    report("Invalid primitive : pointer is null");
    return false;
  }
  mPrimitive = primitive;
  // Resetting is ignored for a read-only begin, so the existing content stays counted.
  const bool reset = editable && (flags & cReset) != 0;
  const OvAccessMode mode = editable ? eWrite : eRead;
  if ((flags & cVertices) != 0) {
    OvVertexBuffer* vertices = primitive->getNbVertexBuffers() > 0 ? primitive->editVertexBuffer(0) : nullptr;
    if (vertices == nullptr) {
      report("Invalid primitive : no vertex buffer, needs one");
      return false;
    }
    if (vertices->getVertexFormat() == nullptr || !isVertexFormatValid(*vertices->getVertexFormat())) {
      report("Invalid primitive : invalid vertex format");
      return false;
    }
    // The stride is counted in 4-byte units, so one value serves the float and the uint32_t
    // pointers. Position, normal, byte colour and two texture coordinates take 12 + 12 + 4 + 8 =
    // 36 bytes, a stride of 9, and the position of vertex 2 starts 18 floats after that of vertex
    // 0.
    mVertexStride = vertices->getVertexFormat()->getVertexSize() / 4;
    // The count is read before the buffer is enlarged and the capacity after it. An empty buffer
    // therefore ends up with 0 recorded vertices and room for 16.
    mNbVertices = vertices->getNbVertices();
    if (mNbVertices == 0 && editable)
      vertices->setNbVertices(16, false);
    // A reset forgets the content but keeps the storage: a buffer of 100 vertices restarts at 0
    // recorded with a capacity of 100.
    if (reset)
      mNbVertices = 0;
    mVertexCapacity = vertices->getNbVertices();
    vertices->lock(OvVertexBuffer::OvLockContext(mode));
    // The pointers are taken after the resize and the lock, because an address fetched earlier
    // could refer to storage that has been replaced.
    buildVertexPointers();
  } else {
    // With null pointers the attribute setters do nothing and the getters return their defaults,
    // so a recording without cVertices needs no further checks there.
    resetVertexPointers();
    mVertexCapacity = 0;
  }
  if ((flags & cIndices) != 0) {
    OvIndexBuffer* indices = primitive->editIndexBuffer();
    if (indices == nullptr) {
      report("Invalid primitive : no index buffer, needs one");
      return false;
    }
    if (indices->getIndexFormat().getBaseType() != OvFoundation::UInt32) {
      report("Invalid primitive : only unsinged 32 bit indices are supported");
      return false;
    }
    // Same order as for the vertices: count first, then first storage, then reset, then capacity,
    // lock and pointer.
    mNbIndices = indices->getNbIndices();
    if (mNbIndices == 0 && editable)
      indices->setNbIndices(16);
    if (reset)
      mNbIndices = 0;
    mIndexCapacity = indices->getNbIndices();
    indices->lock(OvIndexBuffer::OvLockContext(mode));
    buildIndexPointer();
  } else {
    resetIndexPointer();
    mIndexCapacity = 0;
  }
  if ((flags & cPolygons) != 0) {
    OvPolygonBuffer* polygons = primitive->editPolygonBuffer();
    if (polygons == nullptr) {
      report("Invalid primitive : no polygon buffer, needs one");
      return false;
    }
    // Recording maintains range 0 alone and end stretches it over all indices, which could not
    // describe a buffer divided into several ranges.
    if (polygons->getNbPolygonIndexRanges() > 1) {
      report("Invalid primitive : only one polygon index range is supported per polygon buffer");
      return false;
    }
    polygons->lock(OvPolygonBuffer::OvLockContext(uint32_t(mode)));
  }
  return true;
}

void OvPrimitiveBuilder::end()
{
  // Makes a second end, or an end after a failed begin, do nothing, so the buffers are not
  // unlocked twice.
  if (!mRecording || mPrimitive == nullptr)
    return;
  mRecording = false;
  mRange = nullptr;
  // Nothing more is recorded until the next begin.
  mVertexCapacity = 0;
  mIndexCapacity = 0;
  // Has to come before the unlock below: the flush releases the polygon lock for a moment and
  // takes it again in its earlier mode, and that lock is the one released here.
  flushPolygonRange();
  if ((mFlags & cPolygons) != 0) {
    if (OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer()) {
      if (polygons->getNbPolygonIndexRanges() == 0) {
        // A buffer without a range gets one for everything recorded. Triangles take precedence
        // over lines and lines over points, so a recording that mixes lines and points becomes a
        // line range. If nothing was added, no range is created.
        const OvPolygonIndexRange::OvPolygonType type = (mFlags & cTriangleRecorded) != 0
                                                            ? OvPolygonIndexRange::eTriangles
                                                        : (mFlags & cLineRecorded) != 0 ? OvPolygonIndexRange::eLines
                                                                                        : OvPolygonIndexRange::ePoints;
        if ((mFlags & (cTriangleRecorded | cLineRecorded | cPointRecorded)) != 0)
          polygons->insertPolygonIndexRange(OvPolygonIndexRange(type, 0, mNbIndices), 0xFFFFFFFFu);
      }
      // Brings the range up to the final index count, whether it was just inserted or existed
      // before the recording.
      if (polygons->getNbPolygonIndexRanges() > 0)
        polygons->editPolygonIndexRange(0).setNbIndices(mNbIndices);
      polygons->unlock();
    }
  }
  if ((mFlags & cVertices) != 0) {
    if (OvVertexBuffer* vertices = mPrimitive->editVertexBuffer(0)) {
      vertices->unlock();
      // Cuts the spare capacity: after 5 recorded vertices in a buffer of 16, the buffer ends with
      // 5. The index buffer is trimmed in the same way below.
      vertices->setNbVertices(mNbVertices, false);
    }
  }
  if ((mFlags & cIndices) != 0) {
    if (OvIndexBuffer* indices = mPrimitive->editIndexBuffer()) {
      indices->unlock();
      indices->setNbIndices(mNbIndices);
    }
  }
}

void OvPrimitiveBuilder::resetVertexPointers()
{
  mPositionPtr = nullptr;
  mNormalPtr = nullptr;
  mColorPtr = nullptr;
  mTexCoordPtr = nullptr;
}

void OvPrimitiveBuilder::buildVertexPointers()
{
  // Cleared first, so an attribute missing from the format, or a buffer without storage, leaves a
  // null pointer instead of an address from an earlier buffer.
  resetVertexPointers();
  const OvVertexBuffer* vertices = mPrimitive != nullptr ? mPrimitive->getVertexBuffer(0) : nullptr;
  if (vertices == nullptr || vertices->getVertexFormat() == nullptr)
    return;
  unsigned char* base = editBytes(vertices->getDataBuffer());
  if (base == nullptr)
    return;
  const OvVertexFormat& format = *vertices->getVertexFormat();
  unsigned offset = 0;
  for (unsigned i = 0; i < format.getNbAttributes(); ++i) {
    const OvAttributeFormat& attribute = format.getAttribute(i);
    const OvFoundation::OvBaseType type = attribute.getBaseType();
    const unsigned count = attribute.getNbValues();
    unsigned char* at = base + offset;
    switch (attribute.getAttributeType()) {
    case OvAttributeFormat::ePosition:
      if (type == OvFoundation::Float && count == 3)
        mPositionPtr = reinterpret_cast<float*>(at);
      break;
    case OvAttributeFormat::eNormal:
      if (type == OvFoundation::Float && count == 3)
        mNormalPtr = reinterpret_cast<float*>(at);
      break;
    case OvAttributeFormat::eColor:
      if (type == OvFoundation::Byte && count == 4)
        mColorPtr = reinterpret_cast<uint32_t*>(at);
      break;
    case OvAttributeFormat::eTextureCoord0:
      if (type == OvFoundation::Float && count <= 3) {
        mTexCoordPtr = reinterpret_cast<float*>(at);
        mTexCoordDimension = count;
      }
      break;
    default:
      break;
    }
    // The offset advances for every attribute, also for one that got no pointer, because the later
    // attributes lie behind it. With position, normal, byte colour and texture coordinates the
    // offsets are 0, 12, 24 and 28.
    offset += attribute.getElementSize();
  }
}

void OvPrimitiveBuilder::buildIndexPointer()
{
  const OvIndexBuffer* indices = mPrimitive != nullptr ? mPrimitive->getIndexBuffer() : nullptr;
  mIndexPtr = indices != nullptr ? reinterpret_cast<uint32_t*>(editBytes(indices->getDataBuffer())) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Recording

bool OvPrimitiveBuilder::growVertices()
{
  OvVertexBuffer* vertices =
      mRecording && (mFlags & cVertices) != 0 && mPrimitive != nullptr ? mPrimitive->editVertexBuffer(0) : nullptr;
  if (vertices == nullptr)
    return false;
  // Doubled until the next vertex fits; an empty buffer (opened read-only) starts at 16.
  uint32_t count = vertices->getNbVertices() == 0 ? 16u : vertices->getNbVertices();
  // A full buffer of 16 goes to 32. The upper bound ends the loop before another doubling would
  // wrap the 32-bit count to 0 and make it run forever.
  while (count <= mNbVertices && count < 0x80000000u)
    count *= 2;
  if (count > mNbVertices && vertices->setNbVertices(count, false)) {
    mVertexCapacity = vertices->getNbVertices();
    buildVertexPointers();
  }
  // Judged by the capacity and not by the resize result: if the buffer could not grow, the
  // capacity is unchanged and the caller learns that there is no room.
  return mVertexCapacity > mNbVertices;
}

bool OvPrimitiveBuilder::reserveIndices(unsigned int n)
{
  // Strictly greater, so one slot stays free after the new indices. With a capacity of 16 and 14
  // indices recorded, a line needs 16 and already triggers growth to 32.
  if (mIndexCapacity > mNbIndices + n)
    return mIndexPtr != nullptr;
  OvIndexBuffer* indices =
      mRecording && (mFlags & cIndices) != 0 && mPrimitive != nullptr ? mPrimitive->editIndexBuffer() : nullptr;
  if (indices == nullptr)
    return false;
  // Doubled (from 32 for an empty buffer) until a slot stays free after the new indices.
  uint32_t count = indices->getNbIndices() == 0 ? 32u : indices->getNbIndices();
  while (count <= mNbIndices + n && count < 0x80000000u)
    count *= 2;
  if (indices->setNbIndices(count)) {
    mIndexCapacity = indices->getNbIndices();
    buildIndexPointer();
  }
  // A postponed polygon range update is delivered whenever recording reaches this growth path, and
  // otherwise at end.
  flushPolygonRange();
  // An exact fit is enough here, so if the resize failed, the last free slots can still be filled.
  return mIndexCapacity >= mNbIndices + n && mIndexPtr != nullptr;
}

void OvPrimitiveBuilder::addPoint(unsigned int i)
{
  // Repeats the test of reserveIndices to spare the call while there is room. If no room can be
  // made, the point is dropped without a report and neither the count nor the flags change.
  if (mIndexCapacity <= mNbIndices + 1 && !reserveIndices(1))
    return;
  mFlags |= cPointRecorded;
  mIndexPtr[mNbIndices++] = i;
}

void OvPrimitiveBuilder::addLine(unsigned int i, unsigned int j)
{
  if (mIndexCapacity <= mNbIndices + 2 && !reserveIndices(2))
    return;
  mFlags |= cLineRecorded;
  uint32_t* out = mIndexPtr + mNbIndices;
  out[0] = i;
  out[1] = j;
  mNbIndices += 2;
}

void OvPrimitiveBuilder::findPolygonRange()
{
  // mPrimitive is used without a test, so a primitive must have been set by begin.
  OvPolygonBuffer* polygons = const_cast<OvPolygonBuffer*>(mPrimitive->getPolygonBuffer());
  if (polygons == nullptr)
    return;
  if (polygons->getNbPolygonIndexRanges() == 0) {
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, mNbIndices), 0xFFFFFFFFu);
    mRange = &polygons->editPolygonIndexRange(0);
    return;
  }
  // The address is kept in mRange to avoid looking it up for each element; beginRecording and end
  // clear it.
  mRange = &polygons->editPolygonIndexRange(0);
  updatePolygonRange();
}

void OvPrimitiveBuilder::flushPolygonRange()
{
  if (!mPolygonRangePending || mPrimitive == nullptr)
    return;
  // Cleared before the work, so one pending update leads to one write lock, however many elements
  // were added since the last flush.
  mPolygonRangePending = false;
  OvPolygonBuffer* polygons = mPrimitive->editPolygonBuffer();
  if (polygons == nullptr)
    return;
  // The lock of begin, if any, is the one end releases: this update keeps its mode.
  const OvPolygonBuffer::OvLockContext previous = polygons->getLockContext();
  polygons->lock(OvPolygonBuffer::OvLockContext(eWrite));
  polygons->unlock();
  polygons->lock(previous);
}

void OvPrimitiveBuilder::addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
  // Splits along the diagonal from a to c and keeps the winding: quad 0 1 2 3 gives 0 1 2 and 2 3
  // 0. The triangles run along the diagonal in opposite directions, which is what
  // buildConnectivity needs to pair them.
  addTriangle(a, b, c);
  addTriangle(c, d, a);
}

void OvPrimitiveBuilder::addPolygon(const int* indices, unsigned int count)
{
  if (count < 3) {
    report("Unable to add polygon : array contains less than 3 points!");
    return;
  }
  if (count == 3) {
    addTriangle(unsigned(indices[0]), unsigned(indices[1]), unsigned(indices[2]));
    return;
  }
  // Stays false if the chosen triangulation fails or the algorithm is neither of the two below,
  // and both cases end in the same report.
  bool done = false;
  if (mTriangulatorAlgorithm == eTess)
    done = tessTriangulate(indices, count);
  else if (mTriangulatorAlgorithm == eDelaunay)
    done = delaunayTriangulate(indices, count);
  if (!done)
    report("Unable to triangulate");
}

// ---------------------------------------------------------------------------------------
// Single vertices

void OvPrimitiveBuilder::setVertexPosition(unsigned int i, float x, float y, float z)
{
  // The null test covers formats without positions and recordings without cVertices. The index
  // test keeps the write inside the buffer, and a vertex outside it is ignored.
  if (mPositionPtr == nullptr || !holdsVertex(mPrimitive, i))
    return;
  float* p = mPositionPtr + size_t(mVertexStride) * i;
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

void OvPrimitiveBuilder::setVertexNormal(unsigned int i, float x, float y, float z)
{
  if (mNormalPtr == nullptr || !holdsVertex(mPrimitive, i))
    return;
  float* n = mNormalPtr + size_t(mVertexStride) * i;
  n[0] = x;
  n[1] = y;
  n[2] = z;
}

void OvPrimitiveBuilder::setVertexColor(unsigned int i, const OvColor& color)
{
  if (mColorPtr != nullptr && holdsVertex(mPrimitive, i))
    mColorPtr[size_t(mVertexStride) * i] = color.toR8G8B8A8();
}

void OvPrimitiveBuilder::setVerticesColor(unsigned int first, unsigned int last, const OvColor& color)
{
  if (mColorPtr == nullptr || first >= last)
    return;
  const uint32_t packed = color.toR8G8B8A8();
  // Covers first up to but not including last. As i only rises, the first vertex outside the
  // buffer ends the loop, which also bounds the work when last is huge.
  for (unsigned int i = first; i < last && holdsVertex(mPrimitive, i); ++i)
    mColorPtr[size_t(mVertexStride) * i] = packed;
}

void OvPrimitiveBuilder::setVertexTexCoord(unsigned int i, float u, float v, float w)
{
  if (mTexCoordPtr == nullptr || mTexCoordDimension < 1 || mTexCoordDimension > 3 || !holdsVertex(mPrimitive, i))
    return;
  float* t = mTexCoordPtr + size_t(mVertexStride) * i;
  // Components beyond the dimension are ignored, because writing them would overwrite the next
  // attribute or the next vertex. With two coordinates w is dropped.
  t[0] = u;
  if (mTexCoordDimension >= 2)
    t[1] = v;
  if (mTexCoordDimension == 3)
    t[2] = w;
}

OvColor OvPrimitiveBuilder::getVertexColor(unsigned int i) const
{
  if (mColorPtr == nullptr || !holdsVertex(mPrimitive, i))
    return OvColor::black;
  unsigned char bytes[4];
  // The four bytes are read in memory order as red, green, blue and alpha and scaled to the range
  // 0 to 1, so a byte of 51 becomes 0.2.
  std::memcpy(bytes, mColorPtr + size_t(mVertexStride) * i, 4);
  return OvColor(float(bytes[0] / 255.0), float(bytes[1] / 255.0), float(bytes[2] / 255.0), float(bytes[3] / 255.0));
}

OvVec3<float> OvPrimitiveBuilder::getVertexPosition(unsigned int i) const
{
  if (mPositionPtr == nullptr || !holdsVertex(mPrimitive, i))
    return OvVec3<float>(0.0f, 0.0f, 0.0f);
  const float* p = mPositionPtr + size_t(mVertexStride) * i;
  return OvVec3<float>(p[0], p[1], p[2]);
}

OvVec3<float> OvPrimitiveBuilder::getVertexNormal(unsigned int i) const
{
  if (mNormalPtr == nullptr || !holdsVertex(mPrimitive, i))
    return OvVec3<float>(0.0f, 0.0f, 0.0f);
  const float* n = mNormalPtr + size_t(mVertexStride) * i;
  return OvVec3<float>(n[0], n[1], n[2]);
}

OvVec3<float> OvPrimitiveBuilder::getVertexTexCoord(unsigned int i) const
{
  // Starts at zero so that components the format lacks read as 0.
  OvVec3<float> result(0.0f, 0.0f, 0.0f);
  if (mTexCoordPtr == nullptr || mTexCoordDimension < 1 || mTexCoordDimension > 3 || !holdsVertex(mPrimitive, i))
    return result;
  const float* t = mTexCoordPtr + size_t(mVertexStride) * i;
  for (uint32_t c = 0; c < mTexCoordDimension; ++c)
    result[c] = t[c];
  return result;
}

// ---------------------------------------------------------------------------------------
// Connectivity and normals

bool OvPrimitiveBuilder::getTriangleVertices(unsigned int triangle, unsigned int vertices[3]) const
{
  if (triangle >= getNumberOfTriangles() || mIndexPtr == nullptr)
    return false;
  for (unsigned k = 0; k < 3; ++k)
    vertices[k] = mIndexPtr[3 * size_t(triangle) + k];
  return true;
}

bool OvPrimitiveBuilder::getEdgeVertices(OvEdge edge, unsigned int vertices[2]) const
{
  // Edge e runs from corner e to the next corner, and edge 2 closes the triangle. Edge 2 of
  // triangle 4 therefore reads index slots 14 and 12.
  const uint32_t t = edge.getTriangle(), e = edge.getEdge();
  if (t >= getNumberOfTriangles() || e > 2 || mIndexPtr == nullptr)
    return false;
  vertices[0] = mIndexPtr[3 * size_t(t) + e];
  vertices[1] = mIndexPtr[3 * size_t(t) + (e + 1) % 3];
  return true;
}

OvPrimitiveBuilder::OvEdge OvPrimitiveBuilder::getOppositeEdge(OvEdge edge)
{
  // The table is kept for as long as the triangle count matches. Changing indices in place without
  // changing the count does not trigger a rebuild here.
  if (mConnectivity == nullptr || mNbConnectedTriangles != getNumberOfTriangles())
    buildConnectivity();
  const uint32_t t = edge.getTriangle(), e = edge.getEdge();
  // A default OvEdge stands for no neighbour, both for an edge outside the table and, inside the
  // table, for a border edge.
  if (mConnectivity == nullptr || t >= mNbConnectedTriangles || e > 2)
    return OvEdge();
  return mConnectivity[3 * size_t(t) + e];
}

bool OvPrimitiveBuilder::getTriangleConnectivity(unsigned int triangle, OvEdge edges[3])
{
  if (mConnectivity == nullptr || mNbConnectedTriangles != getNumberOfTriangles())
    buildConnectivity();
  if (mConnectivity == nullptr || triangle >= mNbConnectedTriangles)
    return false;
  for (unsigned k = 0; k < 3; ++k)
    edges[k] = mConnectivity[3 * size_t(triangle) + k];
  return true;
}

void OvPrimitiveBuilder::buildConnectivity()
{
  delete[] mConnectivity;
  mConnectivity = nullptr;
  mNbConnectedTriangles = 0;
  if (mIndexPtr == nullptr)
    return;
  const uint32_t n = getNumberOfTriangles();
  // The extra element keeps the array from being empty when there are no triangles.
  mConnectivity = new OvEdge[size_t(n) * 3 + 1];
  mNbConnectedTriangles = n;
  // The edges by start vertex, each vertex's edges in increasing order of triangle and edge.
  std::vector<std::pair<uint32_t, uint32_t>> starts;
  starts.reserve(size_t(n) * 3);
  for (uint32_t t = 0; t < n; ++t)
    for (uint32_t k = 0; k < 3; ++k)
      starts.emplace_back(mIndexPtr[3 * size_t(t) + k], OvEdge(t, k).mValue);
  std::stable_sort(
      starts.begin(), starts.end(),
      [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) { return a.first < b.first; });
  for (uint32_t t = 0; t < n; ++t) {
    for (uint32_t k = 0; k < 3; ++k) {
      // The neighbour of edge s to d is an edge from d to s. For triangles 0 1 2 and 2 1 3, edge 1
      // of the first runs 1 to 2; among the edges starting at 2, edge 0 of the second ends at 1
      // and is the match. Triangles that run along a shared edge in the same direction are not
      // paired.
      const uint32_t s = mIndexPtr[3 * size_t(t) + k];
      const uint32_t d = mIndexPtr[3 * size_t(t) + (k + 1) % 3];
      // The comparison looks at the start vertex alone, so the 0 in the search key has no effect.
      // Sorting lets this lookup replace a scan over all edges.
      auto range = std::equal_range(starts.begin(), starts.end(), std::make_pair(d, 0u),
                                    [](const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) {
                                      return a.first < b.first;
                                    });
      OvEdge found;
      for (auto it = range.first; it != range.second; ++it) {
        const OvEdge candidate(it->second);
        const uint32_t ct = candidate.getTriangle(), ck = candidate.getEdge();
        // The search goes on after a match, so if several edges fit, the last one wins. The stable
        // sort makes that the one with the highest triangle number, and the result is repeatable.
        if (mIndexPtr[3 * size_t(ct) + (ck + 1) % 3] == s)
          found = candidate;
      }
      mConnectivity[3 * size_t(t) + k] = found;
    }
  }
}

void OvPrimitiveBuilder::computeVerticesNormal()
{
  if (mNormalPtr == nullptr || mIndexPtr == nullptr || mPositionPtr == nullptr)
    return;
  // The sums are kept in double: the face normal of a triangle grows with the square of its
  // sides, which single precision takes to infinity (or to 0) for sides of long (or very short)
  // but finite length.
  std::vector<double> sums(size_t(mNbVertices) * 3, 0.0);
  const uint32_t n = getNumberOfTriangles();
  for (uint32_t t = 0; t < n; ++t) {
    const uint32_t* corners = mIndexPtr + 3 * size_t(t);
    // A triangle naming a vertex the buffer does not hold has no face to add, and its corners
    // have no normals to add it to.
    if (corners[0] >= mNbVertices || corners[1] >= mNbVertices || corners[2] >= mNbVertices)
      continue;
    const OvVec3<float> p0 = getVertexPosition(corners[0]);
    const OvVec3<float> p1 = getVertexPosition(corners[1]);
    const OvVec3<float> p2 = getVertexPosition(corners[2]);
    const OvVec3<double> a(double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z);
    const OvVec3<double> b(double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z);
    // The cross product is left unnormalised, so larger faces weigh more: right-angled sides of
    // length 1 add a vector of length 1, sides of length 2 one of length 4. Its direction follows
    // the order of the corners.
    const OvVec3<double> f = a.cross(b);
    // Sums of float differences stay finite: a face that is not comes from a corner that is no
    // finite number, has no direction, and would take the normals of its sound neighbours too.
    if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z))
      continue;
    for (unsigned k = 0; k < 3; ++k) {
      double* sum = &sums[3 * size_t(corners[k])];
      sum[0] += f.x;
      sum[1] += f.y;
      sum[2] += f.z;
    }
  }
  for (uint32_t v = 0; v < mNbVertices; ++v) {
    const double* sum = &sums[3 * size_t(v)];
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // A sum of zero arises for a vertex in no usable triangle or where faces cancel out. It has no
    // direction, and dividing by its length would give no valid number, so a zero normal is
    // stored.
    if (length == 0.0 || !std::isfinite(length)) {
      setVertexNormal(v, 0.0f, 0.0f, 0.0f);
    } else {
      const double r = 1.0 / length;
      setVertexNormal(v, float(sum[0] * r), float(sum[1] * r), float(sum[2] * r));
    }
  }
}

} // namespace OvGraphics
