#include "ResourcePackage/OvIndexBuffer.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/Src/OvStreamLimits.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvDataBuffer;
using OvFoundation::OvRCPointer;
using OvFoundation::OvStream;

OvFoundation::OvType* OvIndexBuffer::msType = nullptr;

namespace {

const char* const cBoundInvalidSignalName = "boundInvalidSignal";
constexpr unsigned cBoundInvalidSignalAccess = 1;

void report(const char* operation, const std::string& explanation)
{
  OvFoundation::OvError::create(std::string("OvIndexBuffer::") + operation + " : " + explanation,
                                OvFoundation::OvError::eNormal);
}

bool isIndexType(OvFoundation::OvBaseType type)
{
  switch (type) {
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

OvIndexBuffer::OvIndexBuffer()
  : mDataBuffer(OvDataBuffer::create(0u, true))
  , mIndexFormat(OvAttributeFormat::ePosition, OvFoundation::UInt16, 1, false)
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

OvIndexBuffer* OvIndexBuffer::create(OvFoundation::OvBaseType baseType, uint32_t nbIndices, bool isStatic)
{
  if (!isIndexType(baseType)) {
    report("create()", "Failed - The base type is not an integer type.");
    return nullptr;
  }
  OvIndexBuffer* buffer = new OvIndexBuffer;
  OvGraphicsObjectManager::createObjectInfo(*buffer);
  buffer->mIndexFormat.setBaseType(baseType);
  if (buffer->checkSize(nbIndices, "create()"))
    buffer->mNbIndices = nbIndices;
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
  const uint64_t size = getIndexSize();
  if (size == 0 || count > 0xFFFFFFFFull || count * size > 0xFFFFFFFFull) {
    report(operation, "Failed - Too many indices.");
    return false;
  }
  return true;
}

void OvIndexBuffer::initialize()
{
  createIndexArrays();
  if (!setCapacity(mNbIndices))
    mNbIndices = 0;
  updateIndexArrays();
  setCreationPolicy(eLazy);
}

void OvIndexBuffer::createIndexArrays()
{
  destroyIndexArrays();
  mIndexArray = new OvAttributeArray(mIndexFormat);
}

void OvIndexBuffer::destroyIndexArrays()
{
  delete mIndexArray;
  mIndexArray = nullptr;
}

void OvIndexBuffer::updateIndexArrays()
{
  if (mIndexArray == nullptr)
    return;
  unsigned char* data = mDataBuffer ? mDataBuffer->editData() : nullptr;
  if (data != nullptr)
    mIndexArray->update(data, mNbIndices, getIndexSize());
  else
    mIndexArray->update(nullptr, 0, 0);
}

uint32_t OvIndexBuffer::getCapacity() const
{
  return mDataBuffer ? mDataBuffer->getSize(getIndexSize()) : 0u;
}

bool OvIndexBuffer::setCapacity(uint32_t n)
{
  if (n == getCapacity() && (n != 0 || !mDataBuffer || mDataBuffer->getSize() == 0))
    return true;
  if (n == 0) {
    if (!mDataBuffer || !mDataBuffer->isResizable() || !mDataBuffer->setSize(0))
      mDataBuffer = OvRCPointer<OvDataBuffer>(OvDataBuffer::create(0u, true));
    mNbIndices = 0;
    return true;
  }
  if (!checkSize(n, "setCapacity()"))
    return false;
  const uint32_t bytes = n * getIndexSize();
  if (!mDataBuffer || !mDataBuffer->isResizable() || !mDataBuffer->isDataOwner()) {
    OvDataBuffer* fresh = OvDataBuffer::create(bytes, true);
    if (fresh == nullptr || fresh->getData() == nullptr) {
      if (fresh != nullptr)
        fresh->destroy();
      report("setCapacity()", "Failed - Cannot allocate the indices.");
      return false;
    }
    if (mDataBuffer && mDataBuffer->getData() != nullptr)
      std::memcpy(fresh->editData(), mDataBuffer->getData(), std::min(bytes, mDataBuffer->getSize()));
    mDataBuffer = OvRCPointer<OvDataBuffer>(fresh);
  } else if (!mDataBuffer->setSize(bytes)) {
    report("setCapacity()", "Failed - Cannot allocate the indices.");
    return false;
  }
  if (mNbIndices > n)
    mNbIndices = n;
  return true;
}

void OvIndexBuffer::dataChange() const
{
  incrementVersion();
  mDataModified = true;
}

void OvIndexBuffer::usageChange() const
{
  incrementVersion();
  mDeviceUsage.setModified(true);
}

void OvIndexBuffer::setDataModified()
{
  dataChange();
}

void OvIndexBuffer::setUsageDataModified()
{
  usageChange();
}

void OvIndexBuffer::setStatic(bool isStatic)
{
  if (isStatic == mIsStatic)
    return;
  mIsStatic = isStatic;
  usageChange();
}

OvAttributeArray* OvIndexBuffer::editIndexArray()
{
  dataChange();
  return mIndexArray;
}

const unsigned char* OvIndexBuffer::getIndice(uint32_t i) const
{
  if (i >= mNbIndices || !mDataBuffer || mDataBuffer->getData() == nullptr)
    return nullptr;
  return mDataBuffer->getData() + static_cast<size_t>(i) * getIndexSize();
}

uint32_t OvIndexBuffer::getIndex(uint32_t i) const
{
  const unsigned char* at = getIndice(i);
  if (at == nullptr)
    return 0;
  switch (getIndexSize()) {
  case 1:
    return *at;
  case 2: {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
  }
  default: {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
  }
  }
}

void OvIndexBuffer::storeIndex(uint32_t position, uint32_t value)
{
  const uint32_t size = getIndexSize();
  unsigned char* at = mDataBuffer->editData() + static_cast<size_t>(position) * size;
  // Little-endian: the first bytes of the value are its low-order bytes.
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  std::memcpy(at, bytes, std::min<uint32_t>(size, 4u));
}

bool OvIndexBuffer::addIndex(uint32_t value)
{
  const uint64_t needed = static_cast<uint64_t>(mNbIndices) + 1;
  if (!checkSize(needed, "addIndex()"))
    return false;
  if (needed > getCapacity()) {
    uint64_t grown = std::max<uint64_t>(needed, 2ull * mNbIndices);
    while (grown > needed && grown * getIndexSize() > 0xFFFFFFFFull)
      grown = needed + (grown - needed) / 2;
    if (!setCapacity(static_cast<uint32_t>(grown)))
      return false;
  }
  ++mNbIndices;
  updateIndexArrays();
  storeIndex(mNbIndices - 1, value);
  dataChange();
  mDeviceUsage.setModified(true);
  return true;
}

bool OvIndexBuffer::addIndices(const void* bytes, uint32_t count)
{
  return insertIndices(mNbIndices, bytes, count);
}

bool OvIndexBuffer::insertIndex(uint32_t position, uint32_t value)
{
  const uint32_t size = getIndexSize();
  unsigned char bytes[8] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  if (size > sizeof(bytes)) {
    report("insertIndex()", "Failed - Unsupported index size.");
    return false;
  }
  return insertIndices(position, bytes, 1);
}

bool OvIndexBuffer::insertIndices(uint32_t position, const void* bytes, uint32_t count)
{
  if (count == 0)
    return true;
  if (bytes == nullptr || position > mNbIndices) {
    report("insertIndices()", "Failed - Indices out of range.");
    return false;
  }
  const uint64_t needed = static_cast<uint64_t>(mNbIndices) + count;
  if (!checkSize(needed, "insertIndices()"))
    return false;
  if (needed > getCapacity() && !setCapacity(static_cast<uint32_t>(needed)))
    return false;
  const size_t size = getIndexSize();
  unsigned char* data = mDataBuffer->editData();
  std::memmove(data + (position + static_cast<size_t>(count)) * size, data + position * size,
               (mNbIndices - position) * size);
  std::memcpy(data + position * size, bytes, count * size);
  mNbIndices = static_cast<uint32_t>(needed);
  updateIndexArrays();
  dataChange();
  mDeviceUsage.setModified(true);
  return true;
}

bool OvIndexBuffer::removeIndex(uint32_t position)
{
  return removeIndices(position, position);
}

bool OvIndexBuffer::removeIndices(uint32_t first, uint32_t last)
{
  unsigned char* data = mDataBuffer ? mDataBuffer->editData() : nullptr;
  if (first > last || last >= mNbIndices || data == nullptr) {
    report("removeIndices()", "Failed - Indices out of range.");
    return false;
  }
  const size_t size = getIndexSize();
  std::memmove(data + first * size, data + (last + 1) * size, (mNbIndices - last - 1) * size);
  mNbIndices -= last - first + 1;
  updateIndexArrays();
  usageChange();
  return true;
}

bool OvIndexBuffer::setIndex(uint32_t position, uint32_t value)
{
  if (position >= mNbIndices || !mDataBuffer || mDataBuffer->getData() == nullptr) {
    report("setIndex()", "Failed - Index out of range.");
    return false;
  }
  storeIndex(position, value);
  dataChange();
  return true;
}

bool OvIndexBuffer::setIndices(uint32_t position, const void* bytes, uint32_t count)
{
  if (count == 0)
    return true;
  if (bytes == nullptr || static_cast<uint64_t>(position) + count > mNbIndices || !mDataBuffer ||
      mDataBuffer->getData() == nullptr) {
    report("setIndices()", "Failed - Indices out of range.");
    return false;
  }
  const size_t size = getIndexSize();
  std::memcpy(mDataBuffer->editData() + position * size, bytes, count * size);
  dataChange();
  return true;
}

bool OvIndexBuffer::setNbIndices(uint32_t count)
{
  if (count == mNbIndices)
    return true;
  if (!checkSize(count, "setNbIndices()"))
    return false;
  if (count > getCapacity() && !setCapacity(count))
    return false;
  mNbIndices = count;
  updateIndexArrays();
  usageChange();
  return true;
}

bool OvIndexBuffer::setDataBuffer(const OvRCPointer<OvDataBuffer>& buffer)
{
  if (!buffer || buffer->getSize() < (mDataBuffer ? mDataBuffer->getSize() : 0u) ||
      static_cast<uint64_t>(mNbIndices) * getIndexSize() > buffer->getSize()) {
    report("setDataBuffer()", "Failed - Inconsistent buffer size.");
    return false;
  }
  mDataBuffer = buffer;
  updateIndexArrays();
  dataChange();
  return true;
}

bool OvIndexBuffer::lock(const OvLockContext& context) const
{
  if (mLocked)
    return false;
  mLockContext = context;
  mLocked = true;
  return true;
}

bool OvIndexBuffer::unlock() const
{
  if (!mLocked)
    return false;
  mLocked = false;
  switch (mLockContext.accessMode) {
  case eWrite:
  case eReadWrite:
    dataChange();
    boundInvalidSignal();
    break;
  case eDeviceWrite:
    boundInvalidSignal();
    break;
  default:
    break;
  }
  return true;
}

unsigned OvIndexBuffer::getNbSignals(bool inherited) const
{
  return inherited ? OvGraphicsObject::getNbSignals(true) + 1 : 1;
}

OvFoundation::OvSignal* OvIndexBuffer::editSignal(const std::string& name)
{
  if (name == cBoundInvalidSignalName)
    return &mBoundInvalidSignal;
  return OvGraphicsObject::editSignal(name);
}

OvFoundation::OvSignal* OvIndexBuffer::editSignal(unsigned index)
{
  const unsigned inherited = OvGraphicsObject::getNbSignals(true);
  if (index < inherited)
    return OvGraphicsObject::editSignal(index);
  return index == inherited ? &mBoundInvalidSignal : nullptr;
}

std::string OvIndexBuffer::getSignalName(const OvFoundation::OvSignal& signal)
{
  if (&signal == &mBoundInvalidSignal)
    return cBoundInvalidSignalName;
  return OvGraphicsObject::getSignalName(signal);
}

unsigned OvIndexBuffer::getSignalAccess(const OvFoundation::OvSignal& signal) const
{
  if (&signal == &mBoundInvalidSignal)
    return cBoundInvalidSignalAccess;
  return OvGraphicsObject::getSignalAccess(signal);
}

OvStream& OvIndexBuffer::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("format");
  mIndexFormat.write(stream);
  stream.endField();
  const bool hasData = mDataBuffer && mDataBuffer->getData() != nullptr;
  const uint32_t count = hasData ? mNbIndices : 0u;
  stream.beginField("nbIndices");
  stream << count;
  stream.endField();
  stream.beginField("indices");
  if (count > 0)
    stream.writeData(mDataBuffer->getData(), count * getIndexSize());
  stream.endField();
  return stream;
}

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
      mNbIndices = std::min(mNbIndices, getCapacity());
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
      report("read()", "Failed - The index count exceeds the data of the file.");
      count = 0;
    }
    mNbIndices = count;
    createIndexArrays();
    if (!setCapacity(mNbIndices))
      mNbIndices = 0;
    updateIndexArrays();
  }
  if (stream.readField("indices")) {
    const uint32_t bytes = mNbIndices * getIndexSize();
    if (bytes > 0 && mDataBuffer && mDataBuffer->getData() != nullptr)
      stream.readData(mDataBuffer->editData(), bytes);
    stream.endField();
  }
  usageChange();
  return stream;
}

const OvFoundation::OvType& OvIndexBuffer::getObjectType() const
{
  return msType != nullptr ? *msType : OvGraphicsObject::getObjectType();
}

void OvIndexBuffer::initializeClass()
{
  if (msType != nullptr)
    return;
  msType =
      new OvFoundation::OvType("OvIndexBuffer", const_cast<OvFoundation::OvType*>(&OvGraphicsObject::getType()), 0);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvIndexBuffer::create(); });
}

void OvIndexBuffer::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
