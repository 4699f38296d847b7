/*
 * Stores vertices in one interleaved memory block laid out by a vertex format, and exposes each
 * attribute as a strided view into that block. Edits validate their range or size, change the
 * block or the count, then refresh the views and signal the change. The views hold raw addresses,
 * so code that replaces the block has to run updateAttributeArrays() afterwards. Sizes are derived
 * from the format, so it must be set before a vertex count can be checked or allocated; creation
 * and stream reading both follow that order.
 */
#include "ResourcePackage/OvVertexBuffer.h"
#include "ObjectPackage/OvAssert.h"

#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvStringFunctions.h"
#include "ResourcePackage/Src/OvStreamLimits.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvDataBuffer;
using OvFoundation::OvRCPointer;
using OvFoundation::OvStream;

namespace {

void report(const char* operation, const std::string& explanation)
{
  OvFoundation::OvError::create(std::string("OvVertexBuffer::") + operation + " : " + explanation,
                                OvFoundation::OvError::eNormal);
}

} // namespace

OvVertexBuffer::OvVertexBuffer() = default;

OvVertexBuffer::~OvVertexBuffer()
{
  // A buffer that received canvas pixels on the device is no longer the holder of that name.
  if (getDeviceObject() != cInvalidDeviceObject && OvGraphicsDeviceServices::get() != nullptr)
    OvGraphicsDeviceServices::get()->setDeviceObjectToGraphicsObject(*this, cInvalidDeviceObject);
  destroyAttributeArrays();
  // A buffer ended without destroy() leaves its shared format to the format's other holders
  // (finalize(false) does the same).
  mVertexFormat.handOver();
}

OvVertexBuffer* OvVertexBuffer::create()
{
  OvVertexBuffer* buffer = new OvVertexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  return buffer;
}

// Returns null only when the format is missing. A count refused by checkSize() or a failed
// allocation still yields a buffer, just without the requested vertices, so callers that need them
// must look at the count.
OvVertexBuffer* OvVertexBuffer::create(OvVertexFormat* format, uint32_t nbVertices, bool isStatic)
{
  if (format == nullptr) {
    report("create()", "Failed - No vertex format.");
    return nullptr;
  }
  OvVertexBuffer* buffer = create();
  // The format comes first because checkSize() needs its vertex size.
  buffer->setFormat(format);
  buffer->mIsStatic = isStatic;
  if (buffer->checkSize(nbVertices, "create()"))
    buffer->mNbRecords = nbVertices;
  buffer->initialize();
  return buffer;
}

OvVertexBuffer* OvVertexBuffer::create(OvVertexFormat* format, const std::string& semantic, uint32_t nbVertices,
                                       bool isStatic)
{
  // The attribute arrays that receive the semantic names exist only once this overload has run
  // initialize(), so the names are applied afterwards.
  OvVertexBuffer* buffer = create(format, nbVertices, isStatic);
  if (buffer != nullptr)
    buffer->setVertexAttributeSemantic(semantic);
  return buffer;
}

OvVertexBuffer* OvVertexBuffer::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvVertexBuffer*>(object)
                                                                        : nullptr;
}

// Changes the format only. The attribute arrays and the capacity still match the previous format
// until they are rebuilt, which create() does through initialize() and read() does with its own
// calls.
void OvVertexBuffer::setFormat(OvVertexFormat* format)
{
  mVertexFormat.reset(format);
}

std::string OvVertexBuffer::getVertexFormatName() const
{
  return mVertexFormat != nullptr ? mVertexFormat->getFormatName() : std::string();
}

uint32_t OvVertexBuffer::getVertexSize() const
{
  return mVertexFormat != nullptr ? mVertexFormat->getVertexSize() : 0u;
}

uint32_t OvVertexBuffer::getCapacity() const
{
  return getRecordCapacity(getVertexSize());
}

// Tells whether that many vertices of the current format can be held, and reports the reason if
// not. Zero vertices pass even without a format, while any other count needs a format with a
// non-zero size. The count is 64 bits wide so that addVertex() can pass one more than 4294967295
// without wrapping to 0.
bool OvVertexBuffer::checkSize(uint64_t count, const char* operation) const
{
  if (count == 0)
    return true;
  const uint64_t size = getVertexSize();
  if (size == 0) {
    report(operation, "Failed - The vertex format '" + getVertexFormatName() + "' has no size.");
    return false;
  }
  if (!fitsInSizes(count, size)) {
    report(operation, "Failed - Too many vertices.");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Arrays and capacity

void OvVertexBuffer::initialize()
{
  createAttributeArrays();
  // A block that already has exactly the right capacity is kept. A count of zero goes through
  // setCapacity() regardless, even when the capacity is zero too.
  if (getCapacity() != mNbRecords || mNbRecords == 0) {
    // If the memory cannot be had, the count drops to zero so that it does not promise vertices
    // that have no storage.
    if (!setCapacity(mNbRecords))
      mNbRecords = 0;
  }
  // Comes last, because setCapacity() may have replaced the block that the arrays point into.
  updateAttributeArrays();
}

void OvVertexBuffer::createAttributeArrays()
{
  // Rebuilding discards the old arrays together with any semantics set on them; each new array
  // starts with the one deduced from its attribute. The arrays are created in format order, on
  // which the offsets in updateAttributeArrays() rely.
  destroyAttributeArrays();
  if (mVertexFormat == nullptr)
    return;
  for (unsigned i = 0; i < mVertexFormat->getNbAttributes(); ++i) {
    OvAttributeArray* array = new OvAttributeArray(mVertexFormat->getAttribute(i));
    array->setSemantic(array->deduceSemantic());
    mAttributeArrays.push_back(array);
  }
}

// The buffer owns the arrays through plain pointers. Clearing the list afterwards keeps a later
// rebuild or the destructor from deleting them a second time.
void OvVertexBuffer::destroyAttributeArrays()
{
  for (OvAttributeArray* array : mAttributeArrays)
    delete array;
  mAttributeArrays.clear();
}

void OvVertexBuffer::reportFailure(const char* operation, const std::string& explanation) const
{
  report(operation, explanation);
}

// Points each array at its attribute within the first vertex. The offset is the sum of the
// preceding element sizes, and all arrays share the vertex size as stride: elements of 12, 12 and
// 8 bytes start at 0, 12 and 24 with a stride of 32. Call it whenever the block, the count or the
// format has changed.
void OvVertexBuffer::updateAttributeArrays()
{
  const uint32_t stride = getVertexSize();
  unsigned char* data = mDataBuffer ? mDataBuffer->editData() : nullptr;
  unsigned offset = 0;
  for (OvAttributeArray* array : mAttributeArrays) {
    // Without data an array views nothing, still one vertex from one element to the next.
    if (data != nullptr)
      array->update(data + offset, mNbRecords, stride);
    else
      array->update(nullptr, 0, stride);
    offset += array->getAttributeFormat().getElementSize();
  }
}

// Changes the room for vertices, not the number in use. Its callers here refresh the attribute
// arrays afterwards, since the block may have moved.
bool OvVertexBuffer::setCapacity(uint32_t n)
{
  return changeRecordCapacity(n, "Failed - Cannot allocate the vertices.");
}

// ---------------------------------------------------------------------------------------
// Access

const OvAttributeArray* OvVertexBuffer::getAttributeArray(unsigned i) const
{
  return i < mAttributeArrays.size() ? mAttributeArrays[i] : nullptr;
}

OvAttributeArray* OvVertexBuffer::editAttributeArray(unsigned i)
{
  // The change is signalled when the array is handed out, because writes made through the returned
  // pointer do not pass through this class. The signal is sent even if the index is out of range
  // and null is returned.
  dataChange();
  return i < mAttributeArrays.size() ? mAttributeArrays[i] : nullptr;
}

std::vector<OvAttributeArray*>& OvVertexBuffer::editAttributeArrays()
{
  dataChange();
  return mAttributeArrays;
}

const OvAttributeArray* OvVertexBuffer::getAttributeArrayByType(OvAttributeFormat::OvAttributeType type,
                                                                unsigned* offset) const
{
  // Adds up element sizes until the first array of the wanted type: behind a 12-byte position, a
  // normal gets offset 12. The caller's offset is written only on success, so it keeps its old
  // value when null is returned.
  unsigned at = 0;
  for (const OvAttributeArray* array : mAttributeArrays) {
    if (array->getAttributeFormat().getAttributeType() == type) {
      if (offset != nullptr)
        *offset = at;
      return array;
    }
    at += array->getAttributeFormat().getElementSize();
  }
  return nullptr;
}

const OvAttributeArray* OvVertexBuffer::getAttributeArrayBySemantic(int32_t semantic) const
{
  // When several arrays carry the same semantic, the first one in format order is returned.
  for (const OvAttributeArray* array : mAttributeArrays)
    if (array->getSemantic() == semantic)
      return array;
  return nullptr;
}

OvAttributeArray* OvVertexBuffer::editAttributeArrayBySemantic(int32_t semantic)
{
  for (OvAttributeArray* array : mAttributeArrays)
    if (array->getSemantic() == semantic)
      return array;
  return nullptr;
}

const unsigned char* OvVertexBuffer::getVertex(uint32_t i) const
{
  return getRecord(i, getVertexSize());
}

// ---------------------------------------------------------------------------------------
// Editing

bool OvVertexBuffer::setVertex(uint32_t i, const void* bytes)
{
  return setVertices(i, bytes, 1);
}

bool OvVertexBuffer::setVertices(uint32_t first, const void* bytes, uint32_t count)
{
  // The sum is made in 64 bits so that it cannot wrap before the comparison: 4294967295 + 2 would
  // become 1 in 32 bits and look like a valid end.
  OV_ASSERT(count == 0 || (bytes != nullptr && static_cast<uint64_t>(first) + count <= mNbRecords),
            "OvVertexBuffer::setVertices: the vertices must be given and end at most at the count");
  return assignCheckedRecords(first, bytes, count, "setVertices()", "Failed - Vertices out of range.");
}

bool OvVertexBuffer::addVertex(const void* bytes)
{
  if (bytes == nullptr) {
    report("addVertex()", "Failed - No vertex.");
    return false;
  }
  const uint64_t needed = static_cast<uint64_t>(mNbRecords) + 1;
  if (!checkSize(needed, "addVertex()"))
    return false;
  const uint32_t size = getVertexSize();
  // Room is made before the count is raised, so a failed allocation returns with the old count
  // still in place. Growing beyond the single vertex needed spares repeated additions a new
  // allocation each time.
  if (isFull(size) && !setCapacity(getGrownCapacity(size)))
    return false;
  ++mNbRecords;
  // The arrays keep their memory unless the block moved: then only their count grows.
  const OvAttributeArray* first = mAttributeArrays.empty() ? nullptr : mAttributeArrays.front();
  // The first array stands for all of them, as they are laid out together. Its attribute has
  // offset 0, so if it still starts at the block and has the current stride, the addresses of the
  // others are valid too. A moved block or another vertex size takes the full update instead.
  if (first != nullptr && first->getBegin().getData() == getRecordData() && first->getStride() == size) {
    for (OvAttributeArray* array : mAttributeArrays)
      array->setNbElements(mNbRecords);
  } else
    updateAttributeArrays();
  // The count already includes the new vertex, hence the index of count minus one. The caller must
  // supply a full vertex of getVertexSize() bytes, as nothing here can verify the length.
  std::memcpy(editRecord(mNbRecords - 1, size), bytes, size);
  dataChange();
  mDeviceUsage.setModified(true);
  return true;
}

bool OvVertexBuffer::addVertices(const void* bytes, uint32_t count)
{
  return insertVertices(mNbRecords, bytes, count);
}

bool OvVertexBuffer::insertVertex(uint32_t index, const void* bytes)
{
  return insertVertices(index, bytes, 1);
}

bool OvVertexBuffer::insertVertices(uint32_t index, const void* bytes, uint32_t count)
{
  // An index equal to the count is allowed and means appending, which is how addVertices() uses
  // this method.
  OV_ASSERT(count == 0 || (bytes != nullptr && index <= mNbRecords),
            "OvVertexBuffer::insertVertices: the vertices must be given and the position at most the count");
  return insertCheckedRecords(index, bytes, count, "insertVertices()", "Failed - Vertices out of range.");
}

bool OvVertexBuffer::removeVertex(uint32_t index)
{
  return removeVertices(index, index);
}

// Both ends of the range are included: 2 to 4 removes three vertices, and equal ends remove a
// single one, as removeVertex() does.
bool OvVertexBuffer::removeVertices(uint32_t first, uint32_t last)
{
  OV_ASSERT(first <= last && last < mNbRecords, "OvVertexBuffer::removeVertices: the range must lie below the count");
  return eraseCheckedRecords(first, last, "removeVertices()", "Failed - Vertices out of range.",
                             "Failed - The vertices were released.");
}

bool OvVertexBuffer::setNbVertices(uint32_t count, bool forceCapacity)
{
  return setCheckedRecordCount(count, forceCapacity, "setNbVertices()");
}

bool OvVertexBuffer::reserve(uint32_t count)
{
  // This method only grows the room. A count that already fits succeeds without touching anything,
  // and the number of vertices in use stays the same either way.
  if (count <= getCapacity())
    return true;
  if (!checkSize(count, "reserve()") || !setCapacity(count))
    return false;
  updateAttributeArrays();
  return true;
}

// Works in two modes. With an explicit count, the given block must be large enough for that many
// vertices: 100 vertices of 32 bytes need 3200 bytes. With cKeepCount, the current count stays and
// the given block may not be smaller than the one it replaces.
bool OvVertexBuffer::setDataBuffer(const OvRCPointer<OvDataBuffer>& buffer, uint32_t count)
{
  if (!buffer) {
    report("setDataBuffer()", "Failed - No buffer.");
    return false;
  }
  if (count != cKeepCount) {
    // All checks run before the first assignment, so a refused buffer leaves the count, the block
    // and the arrays untouched.
    if (!checkSize(count, "setDataBuffer()"))
      return false;
    if (static_cast<uint64_t>(count) * getVertexSize() > buffer->getSize()) {
      report("setDataBuffer()", "Failed - Inconsistent buffer size.");
      return false;
    }
    // New contents alone are covered by dataChange(). The device usage is also marked modified
    // when the number of vertices differs, as addVertex() does.
    const bool changed = count != mNbRecords;
    mNbRecords = count;
    mDataBuffer = buffer;
    updateAttributeArrays();
    if (changed)
      mDeviceUsage.setModified(true);
    dataChange();
    return true;
  }
  if (buffer->getSize() < (mDataBuffer ? mDataBuffer->getSize() : 0u)) {
    report("setDataBuffer()", "Failed - Inconsistent buffer size.");
    return false;
  }
  mDataBuffer = buffer;
  updateAttributeArrays();
  dataChange();
  return true;
}

void OvVertexBuffer::freeApplicationData()
{
  // The count in mNbRecords is kept although the block is let go. The refreshed arrays then view
  // nothing, and write() stores a count of 0 while no block is held.
  mDataBuffer = OvDataBuffer::nullRCPointer;
  updateAttributeArrays();
}

// ---------------------------------------------------------------------------------------
// Semantics

void OvVertexBuffer::setVertexAttributeSemantic(const std::string& semantic)
{
  if (semantic.empty())
    return;
  std::vector<std::string> words;
  OvFoundation::splitString(semantic, " ", words, true);
  OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  if (semantics == nullptr)
    return;
  // Words and arrays are paired by position: "Position Normal" names the first two arrays. Surplus
  // words are ignored, and arrays without a word keep their semantic. A word the manager does not
  // know yet is added to it as a new semantic.
  for (size_t i = 0; i < words.size() && i < mAttributeArrays.size(); ++i) {
    mAttributeArrays[i]->setSemantic(semantics->addOrRetrieveSemantic(words[i]));
    dataChange();
  }
}

std::string OvVertexBuffer::getVertexAttributeSemanticAsString() const
{
  std::string text;
  const OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  for (const OvAttributeArray* array : mAttributeArrays) {
    text += semantics != nullptr ? semantics->getSemanticName(array->getSemantic()) : std::string();
    // A space follows each name, the last one included, so two arrays can give "Position Normal ".
    // setVertexAttributeSemantic() splits on that same space when the text is read back.
    text += ' ';
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Life

void OvVertexBuffer::finalize(bool destroy)
{
  if (destroy) {
    mVertexFormat.reset();
    return;
  }
  // Without destroy the format is only let go of, as in the destructor.
  mVertexFormat.handOver();
}

// ---------------------------------------------------------------------------------------
// Stream

OvStream& OvVertexBuffer::write(OvStream& stream) const
{
  // The field order is shared with read(), which needs the format before the count and the count
  // before the vertex bytes. A field added here needs a higher type version and a matching version
  // test there.
  stream.writeTypeVersion(*msType);
  stream.beginField("deviceUsage");
  mDeviceUsage.write(stream);
  stream.endField();
  stream.beginField("format");
  stream << getVertexFormatName();
  stream.endField();
  // Without application memory the count is written as 0, so the stream does not announce vertices
  // whose bytes it lacks.
  const bool hasData = mDataBuffer && mDataBuffer->getData() != nullptr;
  const uint32_t count = hasData ? mNbRecords : 0u;
  stream.beginField("nbVertices");
  stream << count;
  stream.endField();
  stream.beginField("vertexAttributeSemanticField");
  stream.writeQuotedString(getVertexAttributeSemanticAsString());
  stream.endField();
  stream.beginField("VertexAttributeDivisorField");
  stream << mVertexAttributeDivisor;
  stream.endField();
  stream.beginField("vertices");
  if (count > 0)
    stream.writeData(mDataBuffer->getData(), count * getVertexSize());
  stream.endField();
  return stream;
}

// The stored version decides which fields are expected: semantics from version 1, the divisor from
// version 2. With older data the arrays keep their deduced semantics and the divisor keeps its
// current value.
OvStream& OvVertexBuffer::read(OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("deviceUsage")) {
    mDeviceUsage.read(stream);
    stream.endField();
  }
  if (stream.readField("format")) {
    std::string name;
    stream >> name;
    stream.endField();
    // An unknown name leaves the buffer without a format: it then holds no vertices.
    setFormat(OvVertexFormat::create(name));
  }
  if (stream.readField("nbVertices")) {
    uint32_t count = 0;
    stream >> count;
    stream.endField();
    // The product is made in 64 bits: 200000000 vertices of 32 bytes are 6400000000 bytes, which
    // would wrap in 32 bits. It is compared with what the stream can supply before any allocation,
    // so a damaged count does not reserve memory for data that is not there.
    const uint64_t bytes = static_cast<uint64_t>(count) * getVertexSize();
    if (count != 0 && !checkSize(count, "read()")) {
      count = 0;
    } else if (count != 0 && !fitsInStream(stream, bytes)) {
      report("read()", "Failed - The vertex count exceeds the data of the file.");
      count = 0;
    }
    mNbRecords = count;
    // The arrays have to exist before the semantic field is read, because its words are attached
    // to them by position.
    createAttributeArrays();
    if (!setCapacity(mNbRecords))
      mNbRecords = 0;
    updateAttributeArrays();
  }
  if (version >= 1 && stream.readField("vertexAttributeSemanticField")) {
    std::string semantic;
    stream.readQuotedString(semantic);
    stream.endField();
    setVertexAttributeSemantic(semantic);
  }
  if (version >= 2 && stream.readField("VertexAttributeDivisorField")) {
    stream >> mVertexAttributeDivisor;
    stream.endField();
  }
  if (stream.readField("vertices")) {
    // After a rejected count or a failed allocation this is 0, so no bytes are read, yet the field
    // is still closed below.
    const uint32_t bytes = mNbRecords * getVertexSize();
    if (bytes > 0 && mDataBuffer && mDataBuffer->getData() != nullptr)
      stream.readData(mDataBuffer->editData(), bytes);
    stream.endField();
  }
  usageChange();
  return stream;
}

// ---------------------------------------------------------------------------------------
// Type

OV_CLASS_DEFINITION(OvVertexBuffer, "OvVertexBuffer", OvGraphicsObject, 2)
{
  block.signal("boundInvalidSignal", &OvVertexBuffer::mBoundInvalidSignal, OvFoundation::eAccessWrite);
  // The factory uses the overload without arguments, so the new buffer has no requested format or
  // vertices; read() can supply both.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create",
                    static_cast<OvVertexBuffer* (*)(OvVertexFormat*, uint32_t, bool)>(&OvVertexBuffer::create));
  block.constructor("create", static_cast<OvVertexBuffer* (*)(OvVertexFormat*, const std::string&, uint32_t, bool)>(
                                  &OvVertexBuffer::create));
  // The returned method descriptors are kept because the attributes registered further down are
  // built on them.
  const OvFoundation::OvMethod* getVertexAttributeSemanticAsString =
      block.method("getVertexAttributeSemanticAsString", &OvVertexBuffer::getVertexAttributeSemanticAsString);
  const OvFoundation::OvMethod* getNbVertices = block.method("getNbVertices", &OvVertexBuffer::getNbVertices);
  const OvFoundation::OvMethod* getVertexFormatName =
      block.method("getVertexFormatName", &OvVertexBuffer::getVertexFormatName);
  block.method("setDataModified", static_cast<void (OvVertexBuffer::*)()>(&OvVertexBuffer::setDataModified));
  block.method("setUsageDataModified", static_cast<void (OvVertexBuffer::*)()>(&OvVertexBuffer::setUsageDataModified));
  block.attribute("NumberOfVertices", getNbVertices, nullptr);
  block.attribute("VertexFormat", getVertexFormatName, nullptr);
  block.attribute("Semantic", getVertexAttributeSemanticAsString, nullptr);
}
