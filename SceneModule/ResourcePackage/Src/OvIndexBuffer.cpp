/*
 * Stores indices as packed records of one format in a byte buffer and offers an attribute array
 * over the same bytes. The format decides the record size, so it is set before anything is sized
 * or read. When the buffer, the count or the format changes, updateIndexArrays() must give the
 * array the new address, count and stride, or it would go on with the old ones. Ranges of indices
 * go through shared record methods such as insertCheckedRecords(), while single values are turned
 * into bytes here.
 */
#include "ResourcePackage/OvIndexBuffer.h"
#include "ObjectPackage/OvAssert.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/Src/OvIndexValue.h"
#include "ResourcePackage/Src/OvStreamLimits.h"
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
  OvFoundation::OvError::create(std::string("OvIndexBuffer::") + operation + " : " + explanation,
                                OvFoundation::OvError::eNormal);
}

// The base types an index buffer holds: the integer types, 64-bit ones too, and Float, whose
// rows stand for the integers they truncate to.
bool isIndexType(OvFoundation::OvBaseType type)
{
  switch (type) {
  case OvFoundation::Float:
  case OvFoundation::Int64:
  case OvFoundation::UInt64:
  case OvFoundation::Int:
  case OvFoundation::UInt:
  case OvFoundation::Char:
  case OvFoundation::Byte:
  case OvFoundation::Int8:
  case OvFoundation::Int16:
  case OvFoundation::Int32:
  case OvFoundation::UInt8:
  case OvFoundation::UInt16:
  case OvFoundation::UInt32:
    return true;
  default:
    return false;
  }
}

} // namespace

// An index is one unsigned 16-bit value until another format is set. The index array is not made
// here but in initialize().
OvIndexBuffer::OvIndexBuffer()
  : mIndexFormat(OvAttributeFormat::ePosition, OvFoundation::UInt16, 1, false)
{
}

OvIndexBuffer::~OvIndexBuffer()
{
  destroyIndexArrays();
}

OvIndexBuffer* OvIndexBuffer::create()
{
  OvIndexBuffer* buffer = new OvIndexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  buffer->initialize();
  return buffer;
}

// A base type that cannot hold indices gives null, whereas a count that is too large is reported
// and the buffer comes back all the same, without that count.
OvIndexBuffer* OvIndexBuffer::create(OvFoundation::OvBaseType baseType, uint32_t nbIndices, bool isStatic)
{
  if (!isIndexType(baseType)) {
    report("create()", "Failed - The base type is not an integer type.");
    return nullptr;
  }
  OvIndexBuffer* buffer = new OvIndexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  // Set before checkSize() and initialize(), which both depend on the record size.
  buffer->mIndexFormat.setBaseType(baseType);
  if (buffer->checkSize(nbIndices, "create()"))
    buffer->mNbRecords = nbIndices;
  buffer->mIsStatic = isStatic;
  buffer->initialize();
  return buffer;
}

OvIndexBuffer* OvIndexBuffer::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvIndexBuffer*>(object) : nullptr;
}

bool OvIndexBuffer::checkSize(uint64_t count, const char* operation) const
{
  if (count == 0)
    return true;
  if (!fitsInSizes(count, getIndexSize())) {
    report(operation, "Failed - Too many indices.");
    return false;
  }
  return true;
}

// The array is updated after setCapacity(), which may have put the data elsewhere. If the
// allocation fails, the count drops to 0 so that it does not stand for records without memory.
void OvIndexBuffer::initialize()
{
  createIndexArrays();
  if (!setCapacity(mNbRecords))
    mNbRecords = 0;
  updateIndexArrays();
  setCreationPolicy(eLazy);
}

// The array receives the format when it is built, so a new format needs a new array.
void OvIndexBuffer::createIndexArrays()
{
  destroyIndexArrays();
  mIndexArray = new OvAttributeArray(mIndexFormat);
}

void OvIndexBuffer::destroyIndexArrays()
{
  // Deleting null does nothing, so this may run when there is no array, and more than once.
  delete mIndexArray;
  mIndexArray = nullptr;
}

void OvIndexBuffer::reportFailure(const char* operation, const std::string& explanation) const
{
  report(operation, explanation);
}

void OvIndexBuffer::updateIndexArrays()
{
  if (mIndexArray == nullptr)
    return;
  // Without data the array is set to null and 0, so that it does not keep the address of bytes
  // that are gone.
  unsigned char* data = mDataBuffer ? mDataBuffer->editData() : nullptr;
  if (data != nullptr)
    mIndexArray->update(data, mNbRecords, getIndexSize());
  else
    mIndexArray->update(nullptr, 0, 0);
}

uint32_t OvIndexBuffer::getCapacity() const
{
  return getRecordCapacity(getIndexSize());
}

bool OvIndexBuffer::setCapacity(uint32_t n)
{
  return changeRecordCapacity(n, "Failed - Cannot allocate the indices.");
}

// The change is reported when the array is handed out, because writes made through it later do not
// pass through this class.
OvAttributeArray* OvIndexBuffer::editIndexArray()
{
  dataChange();
  return mIndexArray;
}

const unsigned char* OvIndexBuffer::getIndice(uint32_t i) const
{
  return getRecord(i, getIndexSize());
}

// Brings a record of any supported size to 32 bits. A position without a record gives 0, which the
// caller cannot tell from a stored 0.
uint32_t OvIndexBuffer::getIndex(uint32_t i) const
{
  const unsigned char* at = getIndice(i);
  if (at == nullptr)
    return 0;
  // A stored 2.7 is index 2. The range is tested before the cast because converting a float that
  // does not fit uint32_t is undefined.
  if (mIndexFormat.getBaseType() == OvFoundation::Float) {
    float value;
    std::memcpy(&value, at, 4);
    // Truncated toward zero; what no index stands for (negative, too large, not a number)
    // is 0.
    return value >= 0.0f && value < 4294967296.0f ? static_cast<uint32_t>(value) : 0u;
  }
  switch (getIndexSize()) {
  case 1:
    return *at;
  case 2: {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
  }
  case 8: {
    uint64_t value;
    std::memcpy(&value, at, 8);
    return IndexValue::narrowed(value);
  }
  default: {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
  }
  }
}

// The caller makes sure that the record exists, as addIndex() does by raising the count and
// setIndex() by its range test. For the value 300, a 16-bit record gets the bytes 44 and 1.
void OvIndexBuffer::storeIndex(uint32_t position, uint32_t value)
{
  const uint32_t size = getIndexSize();
  unsigned char* at = editRecord(position, size);
  // Little-endian: the first bytes of the value are its low-order bytes; a 64-bit index gets
  // a high half of zeros, not what the record held before.
  const unsigned char bytes[8] = {static_cast<unsigned char>(value),
                                  static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 24),
                                  0,
                                  0,
                                  0,
                                  0};
  // The record size decides how many bytes are taken, and the limit keeps the copy within the
  // eight that are there.
  std::memcpy(at, bytes, std::min<uint32_t>(size, 8u));
}

bool OvIndexBuffer::addIndex(uint32_t value)
{
  // Computed in 64 bits: after 4294967295 indices the sum is 4294967296, where 32 bits would wrap
  // to 0 and pass checkSize() as an empty count.
  const uint64_t needed = static_cast<uint64_t>(mNbRecords) + 1;
  if (!checkSize(needed, "addIndex()"))
    return false;
  // Memory grows only when the buffer is full, and before the count changes, so a failed
  // allocation leaves the count as it was.
  if (isFull(getIndexSize()) && !setCapacity(getGrownCapacity(getIndexSize())))
    return false;
  // The count goes up first, so that the new record lies within it when storeIndex() asks for it.
  ++mNbRecords;
  updateIndexArrays();
  storeIndex(mNbRecords - 1, value);
  dataChange();
  mDeviceUsage.setModified(true);
  return true;
}

// Appending is inserting at the count. The bytes must already be in the index format of the
// buffer.
bool OvIndexBuffer::addIndices(const void* bytes, uint32_t count)
{
  return insertIndices(mNbRecords, bytes, count);
}

bool OvIndexBuffer::insertIndex(uint32_t position, uint32_t value)
{
  const uint32_t size = getIndexSize();
  // The four bytes not listed are zero and make the high half of a 64-bit index.
  unsigned char bytes[8] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  // insertIndices() takes one whole record from the array, so a larger record would be read past
  // its end.
  if (size > sizeof(bytes)) {
    report("insertIndex()", "Failed - Unsupported index size.");
    return false;
  }
  return insertIndices(position, bytes, 1);
}

// The position may equal the count, which appends. With a count of 0 the assertion asks nothing of
// the other arguments.
bool OvIndexBuffer::insertIndices(uint32_t position, const void* bytes, uint32_t count)
{
  OV_ASSERT(count == 0 || (bytes != nullptr && position <= mNbRecords),
            "OvIndexBuffer::insertIndices: the indices must be given and the position at most the count");
  return insertCheckedRecords(position, bytes, count, "insertIndices()", "Failed - Indices out of range.");
}

bool OvIndexBuffer::removeIndex(uint32_t position)
{
  return removeIndices(position, position);
}

// Both ends belong to the range: 2 and 4 remove three indices, and removeIndex() passes its
// position twice.
bool OvIndexBuffer::removeIndices(uint32_t first, uint32_t last)
{
  OV_ASSERT(first <= last && last < mNbRecords, "OvIndexBuffer::removeIndices: the range must lie below the count");
  return eraseCheckedRecords(first, last, "removeIndices()", "Failed - Indices out of range.",
                             "Failed - Indices out of range.");
}

bool OvIndexBuffer::setIndex(uint32_t position, uint32_t value)
{
  OV_ASSERT(position < mNbRecords, "OvIndexBuffer::setIndex: the position must be below the count");
  // The count alone does not prove that there is memory behind it, so the buffer and its data are
  // tested too.
  if (position >= mNbRecords || !mDataBuffer || mDataBuffer->getData() == nullptr) {
    report("setIndex()", "Failed - Index out of range.");
    return false;
  }
  storeIndex(position, value);
  dataChange();
  return true;
}

bool OvIndexBuffer::setIndices(uint32_t position, const void* bytes, uint32_t count)
{
  // The sum is made in 64 bits, since position 4294967295 plus 2 would wrap to 1 in 32 bits and
  // seem to be in range.
  OV_ASSERT(count == 0 || (bytes != nullptr && static_cast<uint64_t>(position) + count <= mNbRecords),
            "OvIndexBuffer::setIndices: the indices must be given and end at most at the count");
  return assignCheckedRecords(position, bytes, count, "setIndices()", "Failed - Indices out of range.");
}

bool OvIndexBuffer::setNbIndices(uint32_t count)
{
  return setCheckedRecordCount(count, false, "setNbIndices()");
}

// Replaces the bytes but neither the count nor the format, so the new buffer must hold the present
// number of indices: 1000 of 16 bits need 2000 bytes. It must also be no smaller than the buffer
// it replaces.
bool OvIndexBuffer::setDataBuffer(const OvRCPointer<OvDataBuffer>& buffer)
{
  if (!buffer || buffer->getSize() < (mDataBuffer ? mDataBuffer->getSize() : 0u) ||
      static_cast<uint64_t>(mNbRecords) * getIndexSize() > buffer->getSize()) {
    report("setDataBuffer()", "Failed - Inconsistent buffer size.");
    return false;
  }
  mDataBuffer = buffer;
  updateIndexArrays();
  dataChange();
  return true;
}

OvStream& OvIndexBuffer::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("format");
  mIndexFormat.write(stream);
  stream.endField();
  // A count without data is written as 0, so that the reader does not expect bytes that do not
  // follow.
  const bool hasData = mDataBuffer && mDataBuffer->getData() != nullptr;
  const uint32_t count = hasData ? mNbRecords : 0u;
  stream.beginField("nbIndices");
  stream << count;
  stream.endField();
  stream.beginField("indices");
  if (count > 0)
    stream.writeData(mDataBuffer->getData(), count * getIndexSize());
  stream.endField();
  return stream;
}

// The fields come in the order of write(), and each builds on the one before: the format gives the
// bytes per index, and the count gives the bytes to read. A field that is absent is passed over.
OvStream& OvIndexBuffer::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("format")) {
    OvAttributeFormat format;
    format.read(stream);
    stream.endField();
    if (isIndexType(format.getBaseType()) && format.getNbValues() == 1) {
      // The held bytes are seen in the new size: only whole indices that they hold remain.
      mIndexFormat = format;
      // getCapacity() already answers in the new size here: 8 held bytes are four 16-bit indices
      // but only two of 32 bits.
      mNbRecords = std::min(mNbRecords, getCapacity());
      createIndexArrays();
      updateIndexArrays();
    } else
      report("read()", "Failed - The index format is not one integer.");
  }
  if (stream.readField("nbIndices")) {
    uint32_t count = 0;
    stream >> count;
    stream.endField();
    if (count != 0 && !checkSize(count, "read()")) {
      count = 0;
    } else if (count != 0 && !fitsInStream(stream, static_cast<uint64_t>(count) * getIndexSize())) {
      // Found before the allocation, so that a false count does not ask for memory that the stream
      // could not fill.
      report("read()", "Failed - The index count exceeds the data of the file.");
      count = 0;
    }
    mNbRecords = count;
    createIndexArrays();
    if (!setCapacity(mNbRecords))
      mNbRecords = 0;
    updateIndexArrays();
  }
  if (stream.readField("indices")) {
    // Taken from mNbRecords and not from the count in the stream: a refused count or a failed
    // allocation has made it 0, and then nothing is read.
    const uint32_t bytes = mNbRecords * getIndexSize();
    if (bytes > 0 && mDataBuffer && mDataBuffer->getData() != nullptr)
      stream.readData(mDataBuffer->editData(), bytes);
    stream.endField();
  }
  usageChange();
  return stream;
}

OV_CLASS_DEFINITION(OvIndexBuffer, "OvIndexBuffer", OvGraphicsObject, 0)
{
  block.signal("boundInvalidSignal", &OvIndexBuffer::mBoundInvalidSignal, OvFoundation::eAccessWrite);
  // Objects made through the type go through create() as well, so they get their object record and
  // their index array.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create",
                    static_cast<OvIndexBuffer* (*)(OvFoundation::OvBaseType, uint32_t, bool)>(&OvIndexBuffer::create));
  const OvFoundation::OvMethod* getNbIndices = block.method("getNbIndices", &OvIndexBuffer::getNbIndices);
  block.attribute("NumberOfIndices", getNbIndices, nullptr);
}
