#include "StreamPackage/OvStream.h"
#include "StreamPackage/Src/OvWholeFieldValue.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvThreadReportCount.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/OvURLText.h"

#include <algorithm>
#include <limits>

namespace OvFoundation {

namespace {

const std::streampos cInvalidPosition = std::streampos(std::streamoff(-1));

typedef OvSlot4<OvStream, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
    OvPersistentPointerSlot;

} // namespace

OvStream::OvStream(std::streambuf* streamBuffer)
  : mStreamBuffer(streamBuffer)
  , mStreamSize(0)
  , mLastTypeVersionRead(255)
  , mIsWriting(false)
  , mNextPersistentId(1)
{
  if (!mStreamBuffer)
    return;
  // A stream may open in the middle of a buffer: it reads on from there.
  const std::streampos start = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  mStreamSize = mStreamBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  mStreamBuffer->pubseekpos(start, std::ios_base::in);
}

OvStream::OvStream(const OvStream& other)
  : OvHasSlots(other)
  , mStreamBuffer(other.mStreamBuffer)
  , mObjectStack(other.mObjectStack)
  , mPostReadSet(other.mPostReadSet)
  , mStreamSize(other.mStreamSize)
  , mLastTypeVersionRead(other.mLastTypeVersionRead)
  , mIsWriting(other.mIsWriting)
  , mReadIdentifierTable(other.mReadIdentifierTable)
  , mWriteIdentifierTable(other.mWriteIdentifierTable)
  , mEndWatch(other.mEndWatch)
  , mEndsAtLink(other.mEndsAtLink)
  , mNextPersistentId(other.mNextPersistentId)
{
  // The copy keeps no watch: the entries of objects that ended under the original's are
  // dropped, and the others connected like any.
  if (other.mWriteEndWatch)
    forgetEndedWrittenObjects(other.mWriteEndWatch, other.mWriteEndsSeen);
  connectToWrittenObjects();
}

OvStream& OvStream::operator=(const OvStream& other)
{
  if (this == &other)
    return *this;
  OvHasSlots::operator=(other);
  mStreamBuffer = other.mStreamBuffer;
  mObjectStack = other.mObjectStack;
  mPostReadSet = other.mPostReadSet;
  mStreamSize = other.mStreamSize;
  mLastTypeVersionRead = other.mLastTypeVersionRead;
  mIsWriting = other.mIsWriting;
  mReadIdentifierTable = other.mReadIdentifierTable;
  mWriteIdentifierTable = other.mWriteIdentifierTable;
  mEndWatch = other.mEndWatch;
  mEndsAtLink = other.mEndsAtLink;
  mNextPersistentId = other.mNextPersistentId;
  mWriteEndWatch = nullptr;
  mWriteEndsSeen = 0;
  if (other.mWriteEndWatch)
    forgetEndedWrittenObjects(other.mWriteEndWatch, other.mWriteEndsSeen);
  connectToWrittenObjects();
  return *this;
}

OvStream::~OvStream() {}

bool OvStream::isEOF() const
{
  if (!mStreamBuffer)
    return true;
  return std::streambuf::traits_type::eq_int_type(mStreamBuffer->sgetc(), std::streambuf::traits_type::eof());
}

void OvStream::flush()
{
  if (mStreamBuffer)
    mStreamBuffer->pubsync();
}

const std::streambuf* OvStream::getStreamBuffer() const
{
  return mStreamBuffer;
}

std::streambuf* OvStream::editStreamBuffer()
{
  return mStreamBuffer;
}

bool OvStream::forward(int64_t offset)
{
  return applyOffset(offset);
}

bool OvStream::backward(int64_t offset)
{
  // Negated in unsigned arithmetic: the most negative offset stays defined.
  return applyOffset(static_cast<long long>(0ULL - static_cast<unsigned long long>(offset)));
}

bool OvStream::getPosition(std::streampos& position) const
{
  if (!mStreamBuffer)
    return false;
  position = mStreamBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  return true;
}

bool OvStream::setPosition(std::streampos position)
{
  if (!mStreamBuffer)
    return false;
  return mStreamBuffer->pubseekpos(position, std::ios_base::in | std::ios_base::out) != cInvalidPosition;
}

std::string OvStream::readString(int maxLength)
{
  std::string result;
  while (maxLength < 0 || result.size() < static_cast<std::string::size_type>(maxLength)) {
    // A stream that stops giving characters ends the text as the end of the buffer does.
    if (isEOF() || !isGood())
      break;
    char character = '\0';
    *this >> character;
    if (character == '\0')
      break;
    result += character;
  }
  return result;
}

namespace {

// What a word-reading encoding takes for one word and nothing else: no white space in it,
// not the opening of a comment, not the opening of the quoted form.
bool isPlainWord(const std::string& text)
{
  if (text.empty() || text[0] == '\x01' || text == "<!--")
    return false;
  return std::none_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

} // namespace

void OvStream::writeText(const std::string& text)
{
  if (isPlainWord(text))
    *this << text;
  else
    writeQuotedString(text);
}

void OvStream::writeBeginVectorType() {}

bool OvStream::readBeginVectorType()
{
  return true;
}

void OvStream::writeEndVectorType() {}

bool OvStream::readEndVectorType()
{
  return true;
}

OvObject* OvStream::readUnknownObject(const std::string& /*typeName*/)
{
  skipCurrentObject();
  return nullptr;
}

const OvType* OvStream::getCurrentObjectType() const
{
  return mObjectStack.empty() ? nullptr : mObjectStack.back().mType;
}

uint8_t OvStream::getCurrentObjectTypeVersion() const
{
  return mObjectStack.empty() ? 0 : mObjectStack.back().mTypeVersion;
}

void OvStream::setStep(float /*step*/) {}

void OvStream::checkProgress() {}

void OvStream::cancelLoading() {}

bool OvStream::hasToCancelLoading() const
{
  return false;
}

bool OvStream::hasAttributeChanged(const std::string& /*typeName*/, const std::string& /*attributeName*/) const
{
  return false;
}

void OvStream::postRead()
{
  // The registrations stay: a second pass calls the same objects again.
  for (OvObject* object : mPostReadSet)
    object->postRead(*this);
}

void OvStream::preWrite(const std::vector<const OvObject*>& /*objects*/) {}

bool OvStream::internalReadObject(const OvType*& /*type*/, std::string& /*typeName*/)
{
  return false;
}

bool OvStream::applyOffset(long long offset)
{
  if (!mStreamBuffer)
    return false;
  const std::ios_base::openmode bothSides = std::ios_base::in | std::ios_base::out;
  const std::streampos current = mStreamBuffer->pubseekoff(0, std::ios_base::cur, bothSides);
  if (current != cInvalidPosition) {
    // Added in unsigned arithmetic: a target beyond the range wraps and the seek refuses it.
    const std::streampos target = std::streamoff(static_cast<unsigned long long>(std::streamoff(current)) +
                                                 static_cast<unsigned long long>(offset));
    return mStreamBuffer->pubseekpos(target, bothSides) != cInvalidPosition;
  }
  // A buffer with separate read and write positions moves the side of the last operation.
  const std::ios_base::openmode side = mIsWriting ? std::ios_base::out : std::ios_base::in;
  return mStreamBuffer->pubseekoff(std::streamoff(offset), std::ios_base::cur, side) != cInvalidPosition;
}

float OvStream::getCurrentProgress() const
{
  const std::streamoff size = mStreamSize;
  if (size <= 0)
    return 0.0f;
  std::streampos position;
  if (!getPosition(position) || position == cInvalidPosition)
    return 0.0f;
  return static_cast<float>(std::streamoff(position)) / static_cast<float>(size);
}

bool OvStream::getPersistentId(const OvObject* object, int& id)
{
  if (!object) {
    id = -1;
    return false;
  }
  // An object that ended since it was written may have left its address to this one.
  if (mWriteEndWatch && mWriteEndWatch->getEnded().size() != mWriteEndsSeen)
    forgetEndedWrittenObjects();
  if (const int* entry = mWriteIdentifierTable.find(object)) {
    id = *entry;
    return false;
  }
  id = mNextPersistentId++;
  mWriteIdentifierTable.set(object, id);
  if (!mWriteEndWatch)
    connectToObject(object);
  return true;
}

bool OvStream::beginWatchedWrite(const OvObjectEndWatch* watch)
{
  if (mWriteEndWatch || !mWriteIdentifierTable.empty() || !watch)
    return false;
  mWriteEndWatch = watch;
  mWriteEndsSeen = watch->getEnded().size();
  return true;
}

void OvStream::endWatchedWrite()
{
  if (!mWriteEndWatch)
    return;
  mWriteIdentifierTable.clear();
  mWriteEndWatch = nullptr;
  mWriteEndsSeen = 0;
}

void OvStream::forgetEndedWrittenObjects()
{
  const auto& ended = mWriteEndWatch->getEnded();
  for (std::size_t i = mWriteEndsSeen; i < ended.size(); ++i)
    mWriteIdentifierTable.erase(ended[i].first);
  mWriteEndsSeen = ended.size();
}

void OvStream::forgetEndedWrittenObjects(const OvObjectEndWatch* watch, std::size_t seen)
{
  const auto& ended = watch->getEnded();
  for (std::size_t i = seen; i < ended.size(); ++i)
    mWriteIdentifierTable.erase(ended[i].first);
}

void OvStream::connectToObject(const OvObject* object)
{
  // Connecting changes only the signal, which every object lets const operations emit.
  const_cast<OvObject*>(object)->editModifiedSignal().connect(
      OvPersistentPointerSlot(this, &OvStream::removePersistentPointer));
}

void OvStream::connectToWrittenObjects()
{
  // A copy starts without connections (that of its receiver base), yet it must learn of
  // the destruction of the objects in its table as the original does. The objects still in
  // the table are alive; an equal connection is not made twice.
  mWriteIdentifierTable.forEach(
      [this](const void* object, int) { connectToObject(static_cast<const OvObject*>(object)); });
}

void OvStream::registerPostRead(OvObject* object)
{
  if (object)
    mPostReadSet.insert(object);
}

void OvStream::unregisterPostRead(OvObject* object)
{
  mPostReadSet.erase(object);
}

void OvStream::linkMemoryToPersistentId(OvObject* object, unsigned id)
{
  // Identifiers beyond the 32-bit range are never read; such a link is not kept.
  if (id > static_cast<unsigned>(std::numeric_limits<int32_t>::max()))
    return;
  mReadIdentifierTable.set(static_cast<int32_t>(id), object);
  if (mEndWatch != nullptr) {
    // Before the first end the count is 0, as for an identifier without an entry.
    const std::size_t ends = mEndWatch->getEnded().size();
    if (ends > 0)
      mEndsAtLink[static_cast<int>(id)] = ends;
    else if (!mEndsAtLink.empty())
      mEndsAtLink.erase(static_cast<int>(id));
  }
}

OvObject* OvStream::editMemoryPointer(int id)
{
  if (id < 0)
    return nullptr;
  OvObject* object = mReadIdentifierTable.find(id);
  if (mEndWatch != nullptr && object != nullptr && !mEndWatch->getEnded().empty()) {
    // An end of the object after it was recorded: a reader dropped what held it.
    const auto& ended = mEndWatch->getEnded();
    const auto link = mEndsAtLink.find(id);
    for (std::size_t i = link != mEndsAtLink.end() ? link->second : 0; i < ended.size(); ++i) {
      if (ended[i].first == object) {
        mReadIdentifierTable.set(id, nullptr);
        mEndsAtLink.erase(id);
        return nullptr;
      }
    }
  }
  return object;
}

int OvStream::getCurrentObjectPersistentId() const
{
  return mObjectStack.empty() ? -1 : mObjectStack.back().mPersistentId;
}

bool OvStream::isCurrentObjectNeedBody() const
{
  return !mObjectStack.empty() && mObjectStack.back().mNeedBody;
}

OvStream& OvStream::operator>>(long& value)
{
  long long wide = value;
  *this >> wide;
  value = static_cast<long>(wide);
  return *this;
}

OvStream& OvStream::operator>>(unsigned long& value)
{
  unsigned long long wide = value;
  *this >> wide;
  value = static_cast<unsigned long>(wide);
  return *this;
}

void OvStream::removePersistentPointer(const OvObject* object, OvObjectModificationType type,
                                       const std::string& /*name*/, unsigned /*index*/)
{
  if (type == eObjectDestroyed && object)
    mWriteIdentifierTable.erase(object);
}

OvStream& operator<<(OvStream& stream, const OvObject& object)
{
  return stream.writeObjectOperator(object);
}

OvStream& operator>>(OvStream& stream, OvObject& object)
{
  return stream.readObjectOperator(object);
}

OvStream& operator<<(OvStream& stream, const OvURL& url)
{
  stream.writeQuotedString(OvURLText::toText(url));
  return stream;
}

OvStream& operator>>(OvStream& stream, OvURL& url)
{
  std::string text;
  stream.readQuotedString(text);
  OvURLText::fromText(url, text);
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvField& field)
{
  const OvFieldManager* manager = OvFieldManager::msInstance;
  const std::string& identifier =
      manager ? manager->getIdentifier(field)
              : (field.isEmpty() ? OvFieldManager::cEmptyIdentifier : OvFieldManager::cNonSerializableIdentifier);
  stream.beginField("FieldIdentifier");
  stream.writeQuotedString(identifier);
  stream.endField();
  if (identifier == OvFieldManager::cEmptyIdentifier || identifier == OvFieldManager::cNonSerializableIdentifier)
    return stream;
  stream.beginField("FieldValue");
  const OvHolderPtrTable* table = field.getHolderPtrTable();
  if (table)
    table->write(stream, field, table);
  stream.endField();
  return stream;
}

OvStream& operator>>(OvStream& stream, OvField& field)
{
  std::string identifier;
  if (stream.readField("FieldIdentifier")) {
    stream.readQuotedString(identifier);
    stream.endField();
  }
  const OvFieldManager* manager = OvFieldManager::msInstance;
  const OvHolderPtrTable* table = manager ? manager->getHolderPtrTableFromIdentifier(identifier) : nullptr;
  // What the field held goes back into it when its value is not read whole.
  const OvField held = table ? field : OvField();
  field.setHolderPtrTable(table);
  // A field of a known type holds a value even when the file carries none, or when its
  // type's read entry reads nothing: the default value of the type.
  if (table)
    table->constructDefault(field);
  if (stream.readField("FieldValue")) {
    if (!table)
      stream.skipCurrentObject();
    else if (!readWholeFieldValue(stream, field, table))
      field = held;
    stream.endField();
  }
  return stream;
}

bool readWholeFieldValue(OvStream& stream, OvField& field, const OvHolderPtrTable* table)
{
  const unsigned long long reportsBefore = getThreadReportCount();
  table->read(stream, field, table);
  if (getThreadReportCount() == reportsBefore)
    return true;
  // The encoding reported a bad or missing part of the value and read on: what it read is
  // not the stored value, and whoever took it would be changed by a part of it. An object is
  // kept all the same: the reports then come from inside it, which reads on after them, and
  // its reader owns what it made.
  bool isObject = false;
  field.toOvObject(&isObject);
  return isObject;
}

} // namespace OvFoundation
