#include "StreamPackage/OvK4Stream.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvAttribute.h"
#include "ObjectPackage/OvAttributeContainer.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/Src/OvLoadedRoots.h"
#include "StreamPackage/Src/OvWholeFieldValue.h"
#include "StreamPackage/Src/OvWrittenAttributes.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/OvURLText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace OvFoundation {

const char* const OvK4Stream::msFileEncoding = "UTF-8";
const char* const OvK4Stream::msHeaderSection = "Header";
const char* const OvK4Stream::msFormatVersion = "FormatVersion";
const char* const OvK4Stream::msEncoding = "Encoding";
const char* const OvK4Stream::msTypesSection = "Types";
const char* const OvK4Stream::msObjectsSection = "Objects";
const char* const OvK4Stream::msReferencesSection = "References";
const char* const OvK4Stream::msRootObjectsSection = "RootObjects";
const char* const OvK4Stream::msDataSection = "Data";
const char* const OvK4Stream::msNamesSection = "Names";
const char* const OvK4Stream::msNamedObject = "Object";
const char* const OvK4Stream::msName = "Name";
const char* const OvK4Stream::msReference = "Reference";
const char* const OvK4Stream::msAttributes = "Attributes";
const char* const OvK4Stream::msStaticAttributes = "Static";
const char* const OvK4Stream::msDynamicAttributes = "Dynamic";
const char* const OvK4Stream::msSingleAttribute = "Single";
const char* const OvK4Stream::msAttributeContainer = "Container";
const char* const OvK4Stream::msProxyAttribute = "Proxy";
const char* const OvK4Stream::msComponents = "Components";
const char* const OvK4Stream::msVersion = "Version";
const char* const OvK4Stream::msFieldType = "OvField";
const OvVersion OvK4Stream::msFileFormatVersion(4, 0, 0, 0);

namespace {

using WrittenAttributes::holdsDynamicAttribute;
using WrittenAttributes::isTransient;

// Classes whose types the reader of "Objects" keeps at hand.
const std::size_t cNbRememberedClasses = 16;

// Nesting of loads that external references start on this thread.
const int cMaxReferenceDepth = 8;
thread_local int gReferenceDepth = 0;

const char* attributeKind(const OvAttributeInterface* attribute)
{
  if (dynamic_cast<const OvProxyAttribute*>(attribute))
    return OvK4Stream::msProxyAttribute;
  if (dynamic_cast<const OvAttributeContainer*>(attribute))
    return OvK4Stream::msAttributeContainer;
  return OvK4Stream::msSingleAttribute;
}

std::string fieldIdentifier(const OvAttributeInterface* attribute)
{
  if (attribute->getValueOvType())
    return "OvObjectField";
  const std::string& identifier = OvFieldManager::get().getIdentifier(attribute->getValueRTTIType());
  if (identifier == "NonSerializableField" && attribute->getValueRTTIType() == typeid(OvField))
    return OvK4Stream::msFieldType;
  return identifier;
}

bool isFieldValued(const OvAttributeInterface* attribute)
{
  return !attribute->getValueOvType() && attribute->getValueRTTIType() == typeid(OvField);
}

// A file identifier is an unsigned 32-bit number; anything else (NaN, negative, too
// large) names no object. Converting such a double would be undefined.
bool toIdentifier(double number, uint32_t& id)
{
  if (!(number >= 0.0 && number < 4294967296.0))
    return false;
  id = static_cast<uint32_t>(number);
  return true;
}

uint8_t toVersion(double number)
{
  if (!(number >= 0.0 && number < 18446744073709551616.0))
    return 0;
  return static_cast<uint8_t>(static_cast<uint64_t>(number) & 0xFFu);
}

const std::string& metaDataText(const OvAttributeInterface* attribute)
{
  if (const OvMetaData* metaData = attribute->getMetaDataObject())
    return metaData->getMetaData();
  return attribute->getMetaData();
}

// The text of a reference to the file an object is loaded from. A text without a scheme is read
// back as a local path, whole; a file URL's path is escaped where its text would cut it.
std::string referenceText(const OvURL& url)
{
  return url.checkScheme(OvURL::eFile) ? OvURLText::toText(url) : url.toString();
}

} // namespace

// Defined with the stream layer that names the value types in its files.
bool OvField::read(const std::string& identifier, OvStream& stream)
{
  if (identifier == "EmptyField")
    return true;
  const OvHolderPtrTable* table = OvFieldManager::get().getHolderPtrTableFromIdentifier(identifier);
  if (!table || !table->read) {
    // A value of a type this program does not know is passed over; a non-serializable
    // field stands as its identifier alone.
    if (identifier != OvFieldManager::cNonSerializableIdentifier)
      stream.skipCurrentObject();
    return false;
  }
  // What the field held goes back into it when its value is not read whole.
  const OvField held(*this);
  setHolderPtrTable(table);
  if (!readWholeFieldValue(stream, *this, table))
    *this = held;
  return true;
}

void OvField::write(OvStream& stream) const
{
  const OvHolderPtrTable* table = getHolderPtrTable();
  if (table && table->write)
    table->write(stream, *this, table);
}

OvK4Stream::OvK4Stream(std::streambuf* streamBuffer)
  : OvStream(streamBuffer)
  , mNextObjectId(0)
  , mCurrentObject(nullptr)
  , mCurrentSaveInfo(nullptr)
{
}

OvK4Stream::OvK4Stream(const OvK4Stream& other) = default;
OvK4Stream& OvK4Stream::operator=(const OvK4Stream& other) = default;

OvK4Stream::~OvK4Stream() = default;

namespace {

// The room of one piece of the kept object texts; a longer text has a piece of its own.
const std::size_t cObjectTextPiece = std::size_t(1) << 20;

} // namespace

OvK4Stream::OvObjectTextBuffer::int_type OvK4Stream::OvObjectTextBuffer::overflow(int_type character)
{
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  reserveMore(1);
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

std::streamsize OvK4Stream::OvObjectTextBuffer::xsputn(const char* characters, std::streamsize count)
{
  if (count <= 0)
    return 0;
  const std::size_t size = static_cast<std::size_t>(count);
  if (static_cast<std::size_t>(epptr() - pptr()) < size)
    reserveMore(size);
  std::memcpy(pptr(), characters, size);
  const std::size_t written = this->size() + size;
  setp(pbase(), epptr());
  for (std::size_t left = written; left > 0;) {
    const std::size_t step = std::min<std::size_t>(left, static_cast<std::size_t>(std::numeric_limits<int>::max()));
    pbump(static_cast<int>(step));
    left -= step;
  }
  return count;
}

void OvK4Stream::OvObjectTextBuffer::reserveMore(std::size_t count)
{
  const std::size_t size = this->size();
  const std::size_t room = static_cast<std::size_t>(epptr() - pbase());
  if (room - size >= count)
    return;
  const std::size_t newRoom = std::max<std::size_t>({2 * room, size + count, 256});
  std::unique_ptr<char[]> storage(new char[newRoom]);
  if (size)
    std::memcpy(storage.get(), pbase(), size);
  mStorage = std::move(storage);
  setp(mStorage.get(), mStorage.get() + newRoom);
  for (std::size_t left = size; left > 0;) {
    const std::size_t step = std::min<std::size_t>(left, static_cast<std::size_t>(std::numeric_limits<int>::max()));
    pbump(static_cast<int>(step));
    left -= step;
  }
}

void OvK4Stream::releaseSaveInfos()
{
  mObjectSaveInfos.clear();
  mReferenceSaveInfos.clear();
  mSavedObjects.clear();
  mCurrentSaveInfo = nullptr;
  mSaveInfoStore.clear();
  mSaveLevels.clear();
  mNbWritingLevels = 0;
  mObjectTexts.clear();
  mLastSavedType = nullptr;
}

OvK4Stream::OvObjectSaveInfoStruct* OvK4Stream::beginObjectText(const OvObject* object)
{
  OvObjectSaveInfoStruct* info = &mSaveInfoStore.emplace_back();
  info->mId = mNextObjectId++;
  info->mObject = object;
  info->mType = &object->getObjectType();
  if (mNbWritingLevels == mSaveLevels.size())
    mSaveLevels.emplace_back();
  OvObjectSaveLevel& level = mSaveLevels[mNbWritingLevels++];
  level.mBuffer.clear();
  level.mNbFieldNames = 0;
  level.mIndent.assign(4, '\t');
  info->mLevel = &level;
  return info;
}

void OvK4Stream::keepObjectText(OvObjectSaveInfoStruct* info)
{
  const OvObjectTextBuffer& buffer = info->mLevel->mBuffer;
  const std::size_t size = buffer.size();
  info->mLevel = nullptr;
  --mNbWritingLevels;
  info->mTextSize = size;
  if (size == 0)
    return;
  if (mObjectTexts.empty() || mObjectTexts.back().capacity() - mObjectTexts.back().size() < size) {
    mObjectTexts.emplace_back();
    mObjectTexts.back().reserve(std::max(cObjectTextPiece, size));
  }
  std::vector<char>& piece = mObjectTexts.back();
  // Within the room reserved: the piece never moves, nor the texts it holds.
  piece.insert(piece.end(), buffer.data(), buffer.data() + size);
  info->mText = piece.data() + piece.size() - size;
}

bool OvK4Stream::save(const std::string& /*headerFieldName*/, const std::vector<const OvObject*>& objects)
{
  preWrite(objects);
  releaseSaveInfos();
  mSavedTypes.clear();
  mSavedTypeOrder.clear();
  mNextObjectId = 0;
  mWriteFailed = false;
  for (const OvObject* object : objects) {
    if (!object) {
      OvException::create("NULL object to save in OvK4Stream::save()");
      continue;
    }
    writeObject(object);
  }
  setCurrentSaveInfo(nullptr);
  writeBeginObjectV4(std::string());

  writeBeginObjectV4(msHeaderSection);
  writeHeaderContents();
  writeEndObjectV4(true);

  writeTypesSection();
  writeObjectsSection();
  writeReferencesSection();
  writeRootObjectsSection(objects);
  writeDataSection();
  writeNamesSection();
  writeEndObjectV4(false);

  mSavedTypes.clear();
  mSavedTypeOrder.clear();
  releaseSaveInfos();
  if (mWriteFailed)
    OvException::create("Not all the bytes were written in the stream in OvK4Stream::save().");
  return !mWriteFailed;
}

void OvK4Stream::writeTypesSection()
{
  // By class name, so that the bytes do not depend on where the types lie in memory.
  // Two classes of one name (which the registry does not make) keep the order they were met in.
  std::vector<const OvType*> types = mSavedTypeOrder;
  std::stable_sort(types.begin(), types.end(),
                   [](const OvType* left, const OvType* right) { return left->getName() < right->getName(); });
  writeBeginObjectV4(msTypesSection);
  for (const OvType* type : types) {
    writeBeginObjectV4(type->getName());
    writeIdentifier(msVersion);
    writeValue(static_cast<int>(type->getVersion()), true);
    OvType::OvNamedAttributeVector attributes;
    type->getAllAttributes(attributes, false);
    for (const OvType::OvNamedAttribute& named : attributes) {
      if (!named.second || isTransient(named.second))
        continue;
      writeBeginArrayV4(named.first, false);
      writeValue(std::string(attributeKind(named.second)), true);
      writeValue(fieldIdentifier(named.second), false);
      writeEndArrayV4();
    }
    writeEndObjectV4(true);
  }
  writeEndObjectV4(true);
}

void OvK4Stream::writeObjectsSection()
{
  // In the order of "Data": a reader that creates the objects as listed then finds each
  // record's object next to the one before, not anywhere in memory.
  writeBeginObjectV4(msObjectsSection);
  for (const OvObjectSaveInfoStruct* info : mSavedObjects) {
    writeIdentifier(info->mType->getName());
    writeValue(static_cast<int>(info->mId), true);
  }
  writeEndObjectV4(true);
}

void OvK4Stream::writeReferencesSection()
{
  // In the order of the identifiers, which is the order the save met the references in.
  std::vector<const OvObjectSaveInfoStruct*> references;
  references.reserve(mReferenceSaveInfos.size());
  for (const auto& entry : mReferenceSaveInfos)
    references.push_back(entry.second);
  std::sort(
      references.begin(), references.end(),
      [](const OvObjectSaveInfoStruct* left, const OvObjectSaveInfoStruct* right) { return left->mId < right->mId; });
  writeBeginArrayV4(msReferencesSection, true);
  for (const OvObjectSaveInfoStruct* reference : references) {
    writeBeginObjectV4(std::string());
    writeIdentifier(reference->mType->getName());
    writeValue(static_cast<int>(reference->mId), true);
    writeIdentifier(msReference);
    if (reference->mTextSize != 0)
      if (editStreamBuffer()->sputn(reference->mText, static_cast<std::streamsize>(reference->mTextSize)) !=
          static_cast<std::streamsize>(reference->mTextSize))
        mWriteFailed = true;
    writeEndObjectV4(true);
  }
  writeEndArrayV4();
}

void OvK4Stream::writeRootObjectsSection(const std::vector<const OvObject*>& objects)
{
  writeBeginArrayV4(msRootObjectsSection, false);
  for (const OvObject* object : objects) {
    if (!object)
      continue;
    auto found = mObjectSaveInfos.find(object);
    const OvObjectSaveInfoStruct* info = nullptr;
    if (found != mObjectSaveInfos.end())
      info = found->second;
    else {
      auto reference = mReferenceSaveInfos.find(object);
      if (reference != mReferenceSaveInfos.end())
        info = reference->second;
    }
    if (!info)
      continue;
    *this << static_cast<unsigned int>(info->mId);
    editStreamBuffer()->sputc(',');
  }
  writeEndArrayV4();
}

void OvK4Stream::writeDataSection()
{
  writeBeginArrayV4(msDataSection, true);
  for (const OvObjectSaveInfoStruct* info : mSavedObjects) {
    writeBeginObjectV4(std::string());
    writeIdentifier("Id");
    writeValue(static_cast<int>(info->mId), true);
    writeBeginObjectV4(msAttributes);
    if (info->mTextSize != 0)
      if (editStreamBuffer()->sputn(info->mText, static_cast<std::streamsize>(info->mTextSize)) !=
          static_cast<std::streamsize>(info->mTextSize))
        mWriteFailed = true;
    writeEndObjectV4(false);
    writeEndObjectV4(true);
  }
  writeEndArrayV4();
}

void OvK4Stream::writeNamesSection()
{
  // The data records hold what each object's write produces, which for most classes is not
  // the name: the names of the objects written in full stand in a section of their own, in
  // the order of "Data".
  auto isNamed = [](const OvObjectSaveInfoStruct* info) { return info->mNamed; };
  if (std::any_of(mSavedObjects.begin(), mSavedObjects.end(), isNamed)) {
    writeBeginArrayV4(msNamesSection, true);
    for (const OvObjectSaveInfoStruct* info : mSavedObjects) {
      if (!isNamed(info))
        continue;
      writeNameEntry(info->mId, info->mObject->getName());
    }
    writeEndArrayV4();
  }
}

void OvK4Stream::writeNameEntry(uint32_t id, const std::string& name)
{
  writeValue(static_cast<int>(id), true);
  writeValue(name, true);
}

void OvK4Stream::writeHeaderContents()
{
  writeIdentifier(msFormatVersion);
  *this << msFileFormatVersion;
  writeIdentifier(msEncoding);
  writeValue(std::string(msFileEncoding), true);
}

bool OvK4Stream::readHeaderContent(std::string& key)
{
  if (key == msFormatVersion) {
    OvVersion version;
    *this >> version;
    return version == msFileFormatVersion;
  }
  if (key == msEncoding) {
    std::string text;
    return readString(&text) && text == msFileEncoding;
  }
  return false;
}

void OvK4Stream::setCurrentSaveInfo(OvObjectSaveInfoStruct* saveInfo)
{
  mCurrentSaveInfo = saveInfo;
}

bool OvK4Stream::writeObject(const OvObject* object)
{
  if (!object) {
    writeObjectId(nullptr);
    return true;
  }
  auto found = mObjectSaveInfos.find(object);
  if (found != mObjectSaveInfos.end()) {
    writeObjectId(found->second);
    return true;
  }
  found = mReferenceSaveInfos.find(object);
  if (found != mReferenceSaveInfos.end()) {
    writeObjectId(found->second);
    return true;
  }
  OvObjectSaveInfoStruct* info = beginObjectText(object);
  // A class entered once entered its class levels too.
  if (info->mType != mLastSavedType) {
    for (const OvType* type = info->mType; type; type = type->getParent())
      if (mSavedTypes.insert(type).second)
        mSavedTypeOrder.push_back(type);
    mLastSavedType = info->mType;
  }
  OvObjectSaveInfoStruct* remembered = mCurrentSaveInfo;
  setCurrentSaveInfo(info);
  if (object->hasURLAttribute() && !object->getURL().toString().empty()) {
    mReferenceSaveInfos[object] = info;
    writeValue(referenceText(object->getURL()), true);
  } else {
    // Entered before writing, so that a cycle back to the object stands as its identifier.
    mObjectSaveInfos[object] = info;
    object->writeWrapper(*this);
    info->mNamed = object->hasNameAttribute() && !object->getName().empty();
    mSavedObjects.push_back(info);
  }
  setCurrentSaveInfo(remembered);
  keepObjectText(info);
  writeObjectId(info);
  return true;
}

OvStream& OvK4Stream::writeObjectOperator(const OvObject& object)
{
  writeObject(&object);
  return *this;
}

OvStream& OvK4Stream::operator<<(const OvObject& object)
{
  return object.writeWrapper(*this);
}
OvStream& OvK4Stream::operator>>(OvObject& object)
{
  return object.readWrapper(*this);
}

bool OvK4Stream::readObject(OvObject* /*object*/)
{
  int ignored = 0;
  *this >> ignored;
  return false;
}

OvStream& OvK4Stream::readObjectOperator(OvObject& object)
{
  readObject(&object);
  return *this;
}

OvObject* OvK4Stream::findReferencedObject(double number, const char* reader) const
{
  uint32_t id = 0;
  OvObject* object = nullptr;
  if (!toIdentifier(number, id) || !getLoadedObject(id, object))
    OvException::create(std::string(reader) + " : Use of an undefined object.");
  return object;
}

bool OvK4Stream::getLoadedObject(uint32_t id, OvObject*& object) const
{
  if (id < mLoadedObjectsById.size()) {
    object = mLoadedObjectsById[id];
    return mLoadedObjectsPresent[id] != 0;
  }
  const auto found = mLoadedObjects.find(id);
  object = found == mLoadedObjects.end() ? nullptr : found->second;
  return found != mLoadedObjects.end();
}

void OvK4Stream::setLoadedObject(uint32_t id, OvObject* object)
{
  mLoadedObjectsViewIsStale = true;
  // A writer numbers from 0 up: the index stays dense for its files and small for a file of
  // large numbers.
  if (id >= mLoadedObjectsById.size() && id < 2 * (mNbLoadedObjectEntries + 1) + 4096) {
    const std::size_t size = std::max<std::size_t>(id + 1, 2 * mLoadedObjectsById.size());
    mLoadedObjectsById.resize(size, nullptr);
    mLoadedObjectsPresent.resize(size, 0);
    mLoadedStatesById.resize(size, 0);
    // The entries of the map that the index covers now move into it.
    for (auto entry = mLoadedObjects.begin(); entry != mLoadedObjects.end();) {
      if (entry->first < size) {
        mLoadedObjectsById[entry->first] = entry->second;
        mLoadedObjectsPresent[entry->first] = 1;
        entry = mLoadedObjects.erase(entry);
      } else
        ++entry;
    }
  }
  if (id < mLoadedObjectsById.size()) {
    if (!mLoadedObjectsPresent[id])
      ++mNbLoadedObjectEntries;
    mLoadedObjectsById[id] = object;
    mLoadedObjectsPresent[id] = 1;
    return;
  }
  if (mLoadedObjects.emplace(id, object).second)
    ++mNbLoadedObjectEntries;
  else
    mLoadedObjects[id] = object;
}

const std::unordered_map<uint32_t, OvObject*>& OvK4Stream::getLoadedObjects() const
{
  if (mLoadedObjectsViewIsStale) {
    mLoadedObjectsView = mLoadedObjects;
    for (std::size_t id = 0; id < mLoadedObjectsById.size(); ++id)
      if (mLoadedObjectsPresent[id])
        mLoadedObjectsView[static_cast<uint32_t>(id)] = mLoadedObjectsById[id];
    mLoadedObjectsViewIsStale = false;
  }
  return mLoadedObjectsView;
}

OvObject* OvK4Stream::readObjectReference(OvLoadedObjectState*& state)
{
  mLastObjectIsNew = false;
  state = nullptr;
  readIdentifier(nullptr);
  double number = 0.0;
  if (!readDouble(&number)) {
    passMissingObjectNumber("OvK4Stream::createObject()");
    return nullptr;
  }
  if (number == -1.0)
    return nullptr;
  OvObject* object = findReferencedObject(number, "OvK4Stream::createObject()");
  // An object that names itself neither takes nor keeps itself.
  if (object != nullptr && object != mCurrentObject)
    state = loadedStateOf(number, object);
  return object;
}

OvObject* OvK4Stream::createObject(const OvType* expectedType)
{
  // A dynamic attribute's value points to an object without holding it.
  if (mReadingAttributeValues && expectedType == nullptr)
    return createReferencedObject();
  OvLoadedObjectState* state = nullptr;
  OvObject* object = readObjectReference(state);
  if (object && expectedType && !object->isA(*expectedType))
    return nullptr;
  // The reader that receives the object answers for it from now on.
  if (state) {
    mLastObjectIsNew = state->mUnclaimed && !state->mRoot;
    state->mUnclaimed = false;
  }
  return object;
}

OvObject* OvK4Stream::createReferencedObject()
{
  OvLoadedObjectState* state = nullptr;
  OvObject* object = readObjectReference(state);
  if (state)
    state->mLinked = true;
  return object;
}

void OvK4Stream::readReferencedValue(OvField& value)
{
  const WrittenAttributes::OvAttributeValueScope values(mReadingAttributeValues, true);
  *this >> value;
}

namespace {

typedef OvSlot4<OvK4Stream, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvLoadedObjectSlot;

} // namespace

OvK4Stream::OvLoadedObjectState* OvK4Stream::loadedStateOf(const OvObject* object)
{
  if (object == nullptr)
    return nullptr;
  const uint32_t* index = mLoadedStateIndex.find(object);
  return index == nullptr ? nullptr : &mLoadedStates[*index];
}

OvK4Stream::OvLoadedObjectState* OvK4Stream::loadedStateOf(double number, const OvObject* object)
{
  uint32_t id = 0;
  if (object != nullptr && toIdentifier(number, id) && id < mLoadedStatesById.size()) {
    const uint32_t position = mLoadedStatesById[id];
    if (position != 0 && mLoadedStates[position - 1].mObject == object)
      return &mLoadedStates[position - 1];
  }
  return loadedStateOf(object);
}

void OvK4Stream::trackLoadedObject(uint32_t id, OvObject* object, bool created)
{
  if (!object)
    return;
  OvLoadedObjectState* known = loadedStateOf(object);
  if (known == nullptr) {
    mLoadedStateIndex.set(object, static_cast<uint32_t>(mLoadedStates.size()));
    mLoadedStates.emplace_back();
    known = &mLoadedStates.back();
    known->mObject = object;
    known->mFirstId = id;
    object->editModifiedSignal().connect(OvLoadedObjectSlot(this, &OvK4Stream::loadedObjectModified));
  } else
    known->mMoreIds.push_back(id);
  if (id < mLoadedStatesById.size())
    mLoadedStatesById[id] = static_cast<uint32_t>(known - mLoadedStates.data()) + 1;
  OvLoadedObjectState& state = *known;
  if (created) {
    state.mUnclaimed = true;
    state.mCreated = true;
  }
}

bool OvK4Stream::returnLoadedObject(const OvObject* object)
{
  OvLoadedObjectState* state = loadedStateOf(object);
  if (state == nullptr)
    return false;
  if (state->mRoot)
    return true;
  if (!state->mCreated)
    return false;
  state->mUnclaimed = true;
  return true;
}

void OvK4Stream::claimLoadedObject(const OvObject* object)
{
  if (OvLoadedObjectState* state = loadedStateOf(object))
    state->mUnclaimed = false;
}

void OvK4Stream::forgetLoadRoles()
{
  for (OvLoadedObjectState& state : mLoadedStates) {
    state.mUnclaimed = false;
    state.mCreated = false;
    state.mRoot = false;
    state.mLinked = false;
  }
}

void OvK4Stream::loadedObjectModified(const OvObject* object, OvObjectModificationType type,
                                      const std::string& /*name*/, unsigned /*index*/)
{
  if (type != eObjectDestroyed || std::this_thread::get_id() != mLoadingThread)
    return;
  OvLoadedObjectState* state = loadedStateOf(object);
  if (state == nullptr)
    return;
  // A reader that destroyed an object it was given must not hand it to the next one.
  auto forget = [this, object](uint32_t id) {
    OvObject* entry = nullptr;
    if (getLoadedObject(id, entry) && entry == object)
      setLoadedObject(id, nullptr);
  };
  forget(state->mFirstId);
  for (uint32_t id : state->mMoreIds)
    forget(id);
  mLoadedStateIndex.erase(object);
  *state = OvLoadedObjectState();
  if (mCurrentObject == object)
    mCurrentObject = nullptr;
}

void OvK4Stream::releaseUnclaimedObjects(std::vector<OvObject*>& objects)
{
  // Identifier order, so that a release is repeatable. Nobody holds an unclaimed object,
  // yet destroying one may end others (those it was given): each is checked again first.
  // One that a proxy or a value links to is not ended under the link: the caller gets it.
  std::vector<std::pair<uint32_t, const OvObject*>> unclaimed;
  for (const OvLoadedObjectState& state : mLoadedStates) {
    if (state.mObject == nullptr || !state.mUnclaimed)
      continue;
    uint32_t first = state.mFirstId;
    for (uint32_t id : state.mMoreIds)
      first = std::min(first, id);
    unclaimed.emplace_back(first, state.mObject);
  }
  std::sort(unclaimed.begin(), unclaimed.end());
  for (const auto& entry : unclaimed) {
    OvLoadedObjectState* state = loadedStateOf(entry.second);
    if (state == nullptr || !state->mUnclaimed || state->mLinked)
      continue;
    state->mUnclaimed = false;
    const_cast<OvObject*>(entry.second)->destroy();
  }
  for (const auto& entry : unclaimed) {
    OvLoadedObjectState* state = loadedStateOf(entry.second);
    if (state == nullptr || !state->mUnclaimed)
      continue;
    state->mUnclaimed = false;
    objects.push_back(const_cast<OvObject*>(entry.second));
  }
}

uint8_t OvK4Stream::readTypeVersion(const OvType& type)
{
  auto found = mTypeDescriptions.find(type.getName());
  return found == mTypeDescriptions.end() ? 255 : found->second.mVersion;
}

uint8_t OvK4Stream::getCurrentObjectTypeVersion() const
{
  if (!mCurrentObject)
    return 0;
  auto found = mTypeDescriptions.find(mCurrentObject->getObjectType().getName());
  return found == mTypeDescriptions.end() ? 0 : found->second.mVersion;
}

bool OvK4Stream::load(const std::string& /*headerFieldName*/, std::vector<OvObject*>& objects,
                      const OvLoadAttribute* /*loadAttribute*/)
{
  mContextStack.clear();
  mCurrentObject = nullptr;
  mTypeDescriptions.clear();
  mLoadedObjects.clear();
  mLoadedObjectsView.clear();
  mLoadedObjectsViewIsStale = false;
  mNbLoadedObjectEntries = 0;
  mLoadedObjectsPresent.clear();
  mLoadedObjectsById.clear();
  mLoadedStatesById.clear();
  mLoadedStates.clear();
  mLoadedStateIndex.clear();
  mLoadingThread = std::this_thread::get_id();
  mReadingAttributeValues = false;
  if (!readBeginObjectV4(nullptr))
    return false;
  std::string key;
  if (!readBeginObjectV4(&key) || key != msHeaderSection)
    return false;
  while (!readEndObjectV4()) {
    if (!readIdentifier(&key) || !readHeaderContent(key))
      return false;
  }
  const size_t firstRoot = objects.size();
  const bool loaded = loadTypes() && loadObjects() && loadReferences() && loadRootObjects(objects) && loadData();
  mCurrentObject = nullptr;
  if (loaded)
    loadNames();
  if (loaded)
    postRead();
  // Also after a complete load: an object of a record nobody reads (its reader's class is
  // unknown, or the reader stops early) would be left to nobody.
  const size_t firstLinked = objects.size();
  releaseUnclaimedObjects(objects);
  // A root that only such objects held ended with them, and a reader may have destroyed
  // one it was given: the caller receives null in their place.
  for (size_t i = firstRoot; i < firstLinked; ++i)
    if (objects[i] && mLoadedStateIndex.find(objects[i]) == nullptr)
      objects[i] = nullptr;
  // The load no longer answers for anything it made.
  forgetLoadRoles();
  return loaded;
}

bool OvK4Stream::loadTypes()
{
  std::string key;
  if (!readBeginObjectV4(&key) || key != msTypesSection)
    return false;
  while (!readEndObjectV4()) {
    std::string className;
    if (!readBeginObjectV4(&className))
      return false;
    if (!readIdentifier(&key) || key != msVersion)
      return false;
    double number = 0.0;
    if (className == "OvBhEventProtoParameter")
      number = 0.0;
    readDouble(&number);
    OvTypeDescription description;
    description.mVersion = toVersion(number);
    std::string attributeName;
    while (readBeginArrayV4(&attributeName)) {
      std::string kind;
      std::string identifier;
      if (!readString(&kind) || !readString(&identifier) || !readEndArrayV4())
        return false;
      description.mAttributes[attributeName] = std::make_pair(kind, identifier);
    }
    if (!readEndObjectV4())
      return false;
    mTypeDescriptions[className] = std::move(description);
  }
  return true;
}

bool OvK4Stream::loadObjects()
{
  std::string key;
  if (!readBeginObjectV4(&key) || key != msObjectsSection)
    return false;
  // The first classes met, so that their names are looked up once, not once an object.
  std::vector<std::pair<std::string, const OvType*>> types;
  std::string className;
  while (!readEndObjectV4()) {
    if (!readIdentifier(&className))
      return false;
    double number = 0.0;
    const bool hasNumber = readDouble(&number);
    uint32_t id = 0;
    if (!hasNumber || !toIdentifier(number, id))
      return false;
    const auto known =
        std::find_if(types.begin(), types.end(), [&className](const auto& entry) { return entry.first == className; });
    const OvType* type = nullptr;
    if (known != types.end())
      type = known->second;
    else {
      type = OvType::getType(className);
      if (types.size() < cNbRememberedClasses)
        types.emplace_back(className, type);
    }
    // An unknown class goes to the factory by name, which reports it.
    OvObject* object = type ? OvObject::create(*type) : OvObject::create(className.c_str());
    // A repeated identifier would leave the first object without owner.
    OvObject* previous = nullptr;
    if (getLoadedObject(id, previous) && previous && previous != object) {
      claimLoadedObject(previous);
      previous->destroy();
    }
    setLoadedObject(id, object);
    trackLoadedObject(id, object, true);
  }
  return true;
}

namespace {

// A reference text as a URL: a text with a scheme ("file://", "resource://", ...) is URL
// text; anything else, a text written on Windows with a drive or back-slashes included, is
// a local path, relative to the folder of the file being read unless it is absolute. A file
// URL's scheme may be written in any case ("FILE://"); it stays as written, so that the
// reference is written back with the text it was read from.
OvURL referenceURL(const std::string& text)
{
  OvURL url(text, OvURL::eURL);
  if (url.getScheme().size() > 1 && !url.checkScheme(OvURL::eFile))
    return url;
  if (url.checkScheme(OvURL::eFile) && url.getHost().empty()) {
    OvURLText::unescapePath(url);
    const std::string localPath = url.getLocalPath();
    OvURL local(localPath, OvURL::eFile);
    if (!local.getScheme().empty())
      local.setScheme(url.getScheme());
    return local;
  }
  return OvURL(text, OvURL::eFile);
}

} // namespace

OvObject* OvK4Stream::loadReference(const std::string& className, const std::string& text, bool& isNew)
{
  isNew = false;
  OvURL url = referenceURL(text);
  // The folder of the file being read, which the object codec makes the thread directory.
  const OvURL directory = OvResource::getThreadDirectory();
  if (url.isRelative() && !directory.isEmpty())
    url = url.getAbsoluteURL(directory);
  // A file must not make the loader reach out to the network or run a plug-in: only file
  // and resource URLs are followed (a relative one is found by the IO manager's search
  // paths), and only object codecs that are no plug-in codec may open them.
  if (!url.isRelative() && !url.checkScheme(OvURL::eFile) && !url.checkScheme(OvURL::eResource)) {
    OvException::create("OvK4Stream::load: the reference <" + text + "> is neither a file nor a resource.");
    return nullptr;
  }
  const OvType* type = OvType::getType(className);
  OvObject* object = nullptr;
  if (type && type->getLoadObjectFromURLMethod())
    object = type->getLoadObjectFromURLMethod()(url);
  else if (OvIOManager::msDefaultInstance && gReferenceDepth < cMaxReferenceDepth) {
    OvIOManager& manager = *OvIOManager::msDefaultInstance;
    OvRCPointer<OvLoadAttribute> attribute(new OvLoadAttribute);
    attribute->mOnlyPreferredCodecs = true;
    std::vector<OvCodec*> codecs;
    manager.getCompliantCodecs(url, nullptr, codecs);
    for (const OvCodec* codec : codecs) {
      const std::string& name = codec->getObjectType().getName();
      if (!codec->isA("OvPluginCodec") &&
          std::find(attribute->mPreferredCodecs.begin(), attribute->mPreferredCodecs.end(), name) ==
              attribute->mPreferredCodecs.end())
        attribute->mPreferredCodecs.push_back(name);
    }
    std::vector<OvObject*> loaded;
    // The depth bounds files that refer to each other in a circle. Without any codec left
    // the IO manager reports that none is compliant.
    ++gReferenceDepth;
    manager.loadObjects(url, loaded, *attribute);
    --gReferenceDepth;
    for (OvObject* candidate : loaded)
      if (!object && candidate)
        object = candidate;
    // The others end, each once, and the object taken does not end with them.
    LoadedRoots::endAllBut(loaded, object);
    // The IO manager gives new objects: this load answers for the one it keeps, as for those
    // of "Objects". What a class's own function gives stays that function's (a cache's).
    isNew = object != nullptr;
  }
  if (!object)
    OvException::create("OvK4Stream::load: the reference <" + text + "> could not be loaded.");
  return object;
}

bool OvK4Stream::loadReferences()
{
  std::string key;
  if (!readBeginArrayV4(&key) || key != msReferencesSection)
    return false;
  while (!readEndArrayV4()) {
    if (!readBeginObjectV4(nullptr))
      return false;
    std::string className;
    if (!readIdentifier(&className))
      return false;
    double number = 0.0;
    const bool hasNumber = readDouble(&number);
    if (!readIdentifier(&key) || key != msReference)
      return false;
    std::string text;
    if (readString(&text)) {
      uint32_t id = 0;
      // An identifier that maps to an object of "Objects" keeps it (nothing would own it
      // any more); one without object, or mapped to null, takes the reference.
      const bool isIdentifier = hasNumber && toIdentifier(number, id);
      OvObject* found = nullptr;
      if (isIdentifier && (!getLoadedObject(id, found) || !found)) {
        bool isNew = false;
        if (OvObject* object = loadReference(className, text, isNew)) {
          setLoadedObject(id, object);
          trackLoadedObject(id, object, isNew);
        } else if (!getLoadedObject(id, found)) {
          // The reference was reported; the identifier is the file's, its uses read null.
          setLoadedObject(id, nullptr);
        }
      }
    }
    if (!readEndObjectV4())
      return false;
  }
  return true;
}

bool OvK4Stream::loadRootObjects(std::vector<OvObject*>& objects)
{
  std::string key;
  if (!readBeginArrayV4(&key) || key != msRootObjectsSection)
    return false;
  while (!readEndArrayV4()) {
    double number = 0.0;
    // An element that is not a number would be tried again without end.
    if (!readDouble(&number))
      return false;
    OvObject* root = findReferencedObject(number, "OvK4Stream::load()");
    if (OvLoadedObjectState* state = loadedStateOf(number, root)) {
      state->mUnclaimed = false;
      state->mRoot = true;
    }
    objects.push_back(root);
  }
  return true;
}

bool OvK4Stream::loadData()
{
  std::string key;
  if (!readBeginArrayV4(&key) || key != msDataSection)
    return false;
  while (!readEndArrayV4()) {
    if (!readBeginObjectV4(nullptr))
      return false;
    if (!readIdentifier(&key) || key != "Id")
      return false;
    double number = 0.0;
    if (!readDouble(&number))
      return false;
    mCurrentObject = findReferencedObject(number, "OvK4Stream::load()");
    bool attributesClosed = false;
    if (!readIdentifier(&key) || key != msAttributes || !readBeginObjectV4(nullptr))
      return false;
    // An object is read once: a record repeated in the file would read into it again. The
    // data of a record without object (its class is unknown) is passed over.
    OvLoadedObjectState* state = loadedStateOf(number, mCurrentObject);
    if (state && !state->mRead) {
      state->mRead = true;
      mCurrentObject->readWrapper(*this);
    } else {
      if (!skipEntries())
        return false;
      attributesClosed = true;
    }
    mCurrentObject = nullptr;
    if ((!attributesClosed && !readEndObjectV4()) || !readEndObjectV4())
      return false;
  }
  return true;
}

void OvK4Stream::loadNames()
{
  // A document without the section ends here; an entry of another key is left alone.
  std::string key;
  if (!readBeginArrayV4(&key))
    return;
  if (key != msNamesSection)
    return;
  std::vector<std::pair<OvObject*, std::string>> names;
  bool isWellFormed = true;
  while (isWellFormed && !readEndArrayV4()) {
    double number = 0.0;
    std::string name;
    // An entry is the identifier and the name; in files written before, an object of the
    // two entries "Object" and "Name".
    if (readBeginObjectV4(nullptr))
      isWellFormed = readIdentifier(&key) && key == msNamedObject && readDouble(&number) && readIdentifier(&key) &&
                     key == msName && readString(&name) && readEndObjectV4();
    else
      isWellFormed = readDouble(&number) && readString(&name);
    // A number without object was written by no writer: reported, it names nothing. One
    // whose object did not load was reported where that object stands.
    OvObject* object = isWellFormed ? findReferencedObject(number, "OvK4Stream::load()") : nullptr;
    if (object)
      names.emplace_back(object, std::move(name));
  }
  if (!isWellFormed) {
    OvException::create("OvK4Stream::load() : Unreadable object names - no object is named.");
    return;
  }
  // Each object is asked and named in one visit: in a large file it has long left the cache
  // since its data was read.
  for (auto& entry : names)
    if (entry.first->hasNameAttribute())
      entry.first->setName(entry.second);
}

bool OvK4Stream::readFieldValue(const std::string& identifier, OvField& value, bool& structureFailed)
{
  structureFailed = false;
  if (identifier == msFieldType) {
    if (!readBeginArrayV4(nullptr)) {
      structureFailed = true;
      return false;
    }
    *this >> value;
    if (!readEndArrayV4()) {
      structureFailed = true;
      return false;
    }
    return true;
  }
  return value.read(identifier, *this);
}

bool OvK4Stream::skipValue()
{
  const uint64_t before = getConsumedCount();
  if (readBeginObjectV4(nullptr))
    return skipEntries();
  if (readBeginArrayV4(nullptr)) {
    while (!readEndArrayV4()) {
      if (!skipValue())
        return false;
    }
    return true;
  }
  if (readString(nullptr) || readDouble(nullptr))
    return true;
  bool flag = false;
  *this >> flag;
  return getConsumedCount() != before;
}

bool OvK4Stream::skipEntries()
{
  while (!readEndObjectV4()) {
    // A string that no colon follows was a value without key.
    const uint64_t before = getConsumedCount();
    if (!readIdentifier(nullptr) && getConsumedCount() != before)
      continue;
    if (!skipValue())
      return false;
  }
  return true;
}

OvStream& OvK4Stream::writeAttributes(const OvType& type, const OvObject* object)
{
  writeBeginObjectV4(msStaticAttributes);
  OvType::OvNamedAttributeVector attributes;
  type.getAllAttributes(attributes, false);
  for (const OvType::OvNamedAttribute& named : attributes) {
    const std::string& name = named.first;
    const OvAttributeInterface* attribute = named.second;
    if (!attribute || isTransient(attribute))
      continue;
    const OvObject::OvAttributeSavingMode mode =
        object ? object->hasToSaveAttribute(attribute, *this) : OvObject::eSaveAttribute;
    if (mode == OvObject::eSaveProxyLinkOnly) {
      if (const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(attribute)) {
        writeIdentifier(name);
        writeProxyAttribute(proxy);
      }
      continue;
    }
    if (dynamic_cast<const OvProxyAttribute*>(attribute))
      continue;
    if (const OvAttributeContainer* container = dynamic_cast<const OvAttributeContainer*>(attribute)) {
      writeIdentifier(name);
      writeBeginArrayV4(std::string(), true);
      unsigned count = 0;
      attribute->getNbValues(object, count);
      for (unsigned index = 0; index < count; ++index) {
        OvField value;
        attribute->getValue(object, value, index);
        if (mode == OvObject::eSaveAskEachValue && !object->hasToSaveAttributeContainerValue(container, value, *this))
          continue;
        if (isFieldValued(attribute)) {
          writeBeginArrayV4(std::string(), false);
          *this << value;
          writeEndArrayV4();
        } else
          value.write(*this);
      }
      writeEndArrayV4();
      continue;
    }
    OvField value;
    attribute->getValue(object, value, 0);
    if (mode == OvObject::eSaveAskEachValue && !object->hasToSaveAttributeValue(attribute, value, *this))
      continue;
    writeIdentifier(name);
    if (isFieldValued(attribute)) {
      writeBeginArrayV4(std::string(), false);
      *this << value;
      writeEndArrayV4();
    } else
      value.write(*this);
  }
  writeEndObjectV4(true);
  return *this;
}

OvStream& OvK4Stream::readAttributes(const OvType& type, OvObject* object)
{
  static const OvTypeDescription emptyDescription;
  auto foundDescription = mTypeDescriptions.find(type.getName());
  const OvTypeDescription& description =
      foundDescription == mTypeDescriptions.end() ? emptyDescription : foundDescription->second;
  std::string key;
  if (!readBeginObjectV4(&key))
    return *this;
  if (key != msStaticAttributes) {
    // Another class level's object: passed over whole, so that the levels stay in step.
    skipEntries();
    return *this;
  }
  while (!readEndObjectV4()) {
    // Counted from the key: a value without text (a type the field manager does not know,
    // an empty field) stands as its key alone, and the next key follows.
    const uint64_t before = getConsumedCount();
    std::string name;
    if (!readIdentifier(&name))
      break;
    auto entry = description.mAttributes.find(name);
    if (entry == description.mAttributes.end())
      break;
    const std::string& kind = entry->second.first;
    const std::string& identifier = entry->second.second;
    bool goOn = true;
    if (kind == msProxyAttribute)
      readProxyAttributeEntry(type, object, name);
    else if (kind == msSingleAttribute)
      goOn = readSingleAttributeEntry(type, object, name, identifier);
    else if (kind == msAttributeContainer)
      goOn = readContainerAttributeEntry(type, object, name, identifier);
    if (!goOn || getConsumedCount() == before)
      break;
  }
  return *this;
}

void OvK4Stream::readProxyAttributeEntry(const OvType& type, OvObject* object, const std::string& name)
{
  std::string targetName;
  std::string metaData;
  readQuotedString(targetName);
  bool synchronized = true;
  *this >> synchronized;
  if (!synchronized)
    readQuotedString(metaData);
  OvObject* target = createReferencedObject();
  if (!target)
    return;
  OvProxyAttribute* proxy =
      const_cast<OvProxyAttribute*>(dynamic_cast<const OvProxyAttribute*>(type.getAttribute(name)));
  if (proxy) {
    proxy->setTarget(target, targetName);
    proxy->setMetadataSynchronized(synchronized);
    if (!synchronized)
      proxy->setMetaData(metaData);
  } else if (object)
    object->attributeDoesNotExist(name, OvField());
}

OvObject* OvK4Stream::objectMadeForTheValue(const OvField& value) const
{
  OvObject* referenced = OvDynamicAttribute::getReferencedObject(value);
  return referenced != nullptr && isLastObjectNew() ? referenced : nullptr;
}

bool OvK4Stream::readSingleAttributeEntry(const OvType& type, OvObject* object, const std::string& name,
                                          const std::string& identifier)
{
  OvField value;
  if (hasAttributeChanged(type.getName(), name)) {
    if (object)
      object->attributeTypeMismatch(name, value, *this);
  } else {
    bool structureFailed = false;
    readFieldValue(identifier, value, structureFailed);
    if (structureFailed)
      return false;
  }
  // An object made for a value that no attribute takes (the class has no such attribute, or
  // one of another type) goes back to the load.
  OvObject* madeForTheValue = objectMadeForTheValue(value);
  const OvAttribute* attribute = dynamic_cast<const OvAttribute*>(type.getAttribute(name));
  bool taken = false;
  if (object) {
    if (!attribute)
      object->attributeDoesNotExist(name, value);
    else if (!value.isEmpty() && !(taken = attribute->setValue(object, value, 0)))
      object->attributeTypeMismatch(name, value, *this);
  }
  if (madeForTheValue != nullptr && !taken)
    returnLoadedObject(madeForTheValue);
  return true;
}

bool OvK4Stream::readContainerAttributeEntry(const OvType& type, OvObject* object, const std::string& name,
                                             const std::string& identifier)
{
  const OvAttributeContainer* attribute = dynamic_cast<const OvAttributeContainer*>(type.getAttribute(name));
  if (object) {
    if (!attribute)
      object->attributeContainerDoesNotExist(name);
    else {
      unsigned count = 0;
      attribute->getNbValues(object, count);
      for (unsigned index = 0; index < count; ++index) {
        OvField removed;
        attribute->removeValue(object, removed, 0, false);
      }
    }
  }
  if (!readBeginArrayV4(nullptr))
    return false;
  unsigned index = 0;
  while (!readEndArrayV4()) {
    const uint64_t valueStart = getConsumedCount();
    OvField value;
    bool structureFailed = false;
    readFieldValue(identifier, value, structureFailed);
    if (structureFailed || getConsumedCount() == valueStart)
      return false;
    OvObject* madeForTheValue = objectMadeForTheValue(value);
    bool taken = false;
    if (!value.isEmpty() && attribute && object && !(taken = attribute->addValue(object, value, index)))
      object->attributeTypeMismatch(name, value, *this);
    else if (!value.isEmpty() && !attribute && object)
      object->attributeContainerValueRefused(name, value, *this);
    if (madeForTheValue != nullptr && !taken)
      returnLoadedObject(madeForTheValue);
    ++index;
  }
  return true;
}

void OvK4Stream::writeProxyAttribute(const OvProxyAttribute* proxy)
{
  if (!proxy)
    return;
  *this << proxy->getTargetAttributeName();
  *this << proxy->isMetadataSynchronized();
  if (!proxy->isMetadataSynchronized())
    *this << metaDataText(proxy);
  writeObject(proxy->getTargetObject());
}

void OvK4Stream::readProxyAttribute(OvProxyAttribute* proxy)
{
  if (!proxy)
    return;
  std::string targetName;
  readString(&targetName);
  bool synchronized = true;
  *this >> synchronized;
  proxy->setMetadataSynchronized(synchronized);
  if (!synchronized) {
    std::string metaData;
    readString(&metaData);
    if (OvMetaData* parsed = proxy->getMetaDataObject())
      parsed->setMetaData(metaData, false);
    else
      proxy->setMetaData(metaData);
  }
  OvObject* target = createReferencedObject();
  proxy->setTarget(target, targetName);
}

OvStream& OvK4Stream::writeDynamicAttributes(const OvDynamicObject* object)
{
  writeBeginArrayV4(msDynamicAttributes, true);
  if (object) {
    OvObject::OvNamedAttributeVector attributes;
    object->getAllAttributes(attributes, false);
    for (const OvObject::OvNamedAttribute& named : attributes) {
      const std::string& name = named.first;
      const OvAttributeInterface* attribute = named.second;
      if (!attribute || !object->isDynamicAttribute(name) || isTransient(attribute))
        continue;
      const OvObject::OvAttributeSavingMode mode = object->hasToSaveAttribute(attribute, *this);
      // An attribute removed meanwhile is left out; one removed amid its elements ends there.
      if (mode == OvObject::eSaveProxyLinkOnly || !holdsDynamicAttribute(object, name, attribute))
        continue;
      if (const OvDynamicAttribute* single = dynamic_cast<const OvDynamicAttribute*>(attribute)) {
        OvField value;
        single->getValue(object, value, 0);
        if (mode == OvObject::eSaveAskEachValue && (!object->hasToSaveAttributeValue(attribute, value, *this) ||
                                                    !holdsDynamicAttribute(object, name, attribute)))
          continue;
        writeBeginArrayV4(std::string(), true);
        *this << std::string(msSingleAttribute) << name << single->isReadOnly() << metaDataText(single);
        *this << value;
        writeEndArrayV4();
      } else if (const OvDynamicAttributeContainer* container =
                     dynamic_cast<const OvDynamicAttributeContainer*>(attribute)) {
        writeBeginArrayV4(std::string(), true);
        *this << std::string(msAttributeContainer) << name << container->isReadOnly() << metaDataText(container);
        *this << container->getDefaultValue();
        WrittenAttributes::writeHeldElements(object, name, container, mode, *this,
                                             [this](const OvField& value) { *this << value; });
        writeEndArrayV4();
      } else if (const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(attribute)) {
        writeBeginArrayV4(std::string(), true);
        *this << std::string(msProxyAttribute) << name << proxy->isReadOnly() << metaDataText(proxy);
        writeProxyAttribute(proxy);
        writeEndArrayV4();
      }
    }
  }
  writeEndArrayV4();
  return *this;
}

OvStream& OvK4Stream::readDynamicAttributes(OvDynamicObject* object)
{
  const WrittenAttributes::OvAttributeValueScope values(mReadingAttributeValues, true);
  std::string key;
  readIdentifier(&key);
  if (key != msDynamicAttributes || !readBeginArrayV4(nullptr))
    return *this;
  while (readBeginArrayV4(nullptr)) {
    std::string kind;
    std::string name;
    std::string metaData;
    if (!readString(&kind) || !readString(&name))
      return *this;
    bool readOnly = true;
    *this >> readOnly;
    if (!readString(&metaData))
      return *this;
    const OvAttributeInterface* existing = object ? object->getAttribute(name) : nullptr;
    if (kind == msSingleAttribute) {
      const OvAttribute* attribute = nullptr;
      if (object && !existing) {
        OvDynamicAttributeWithSignal* created = new OvDynamicAttributeWithSignal(object, name, readOnly, false);
        if (object->addAttribute(created))
          attribute = created;
        else
          delete created;
      } else
        attribute = dynamic_cast<const OvAttribute*>(existing);
      if (attribute && !dynamic_cast<const OvAttributeContainer*>(existing) &&
          !dynamic_cast<const OvProxyAttribute*>(existing))
        const_cast<OvAttribute*>(attribute)->setMetaData(metaData);
      else
        attribute = nullptr;
      OvField value;
      *this >> value;
      if (attribute && !value.isEmpty() && !attribute->setValue(object, value, 0))
        OvException::create("Dynamic attribute <" + name + "> could not be set on object <" + object->getName() + ">");
      if (!readEndArrayV4())
        return *this;
    } else if (kind == msAttributeContainer) {
      OvField defaultValue;
      *this >> defaultValue;
      const OvAttributeContainer* container = dynamic_cast<const OvAttributeContainer*>(existing);
      if (object && !existing) {
        OvDynamicAttributeContainerWithSignal* created =
            new OvDynamicAttributeContainerWithSignal(object, name, defaultValue, readOnly, false);
        if (object->addAttribute(created))
          container = created;
        else
          delete created;
      }
      if (container) {
        const_cast<OvAttributeContainer*>(container)->setMetaData(metaData);
        unsigned count = 0;
        container->getNbValues(object, count);
        for (unsigned index = 0; index < count; ++index) {
          OvField removed;
          container->removeValue(object, removed, 0, false);
        }
      }
      unsigned index = 0;
      while (!readEndArrayV4()) {
        const uint64_t before = getConsumedCount();
        OvField value;
        *this >> value;
        if (getConsumedCount() == before)
          return *this;
        if (container && !value.isEmpty() && !container->addValue(object, value, index))
          OvException::create("A value of the dynamic attribute container <" + name + "> could not be set on object <" +
                              object->getName() + ">");
        ++index;
      }
    } else if (kind == msProxyAttribute) {
      OvProxyAttribute* proxy = const_cast<OvProxyAttribute*>(dynamic_cast<const OvProxyAttribute*>(existing));
      if (object && !existing) {
        OvProxyAttribute* created = new OvProxyAttribute(object, name, false);
        if (object->addAttribute(created))
          proxy = created;
        else
          delete created;
      }
      readProxyAttribute(proxy);
      if (!readEndArrayV4())
        return *this;
    } else if (!readEndArrayV4())
      return *this;
  }
  readEndArrayV4();
  return *this;
}

void OvK4Stream::writeComponents(const OvObject* object)
{
  writeBeginArrayV4(msComponents, false);
  if (object) {
    for (unsigned index = 0; index < object->getNbComponents(); ++index) {
      const OvComponent* component = object->getComponent(index);
      if (!component || component->isTransient())
        continue;
      writeObject(component);
    }
  }
  writeEndArrayV4();
}

void OvK4Stream::readComponents(OvObject* object)
{
  std::string key;
  if (!readIdentifier(&key) || key != msComponents || !readBeginArrayV4(nullptr))
    return;
  while (!readEndArrayV4()) {
    double number = 0.0;
    if (!readDouble(&number))
      return;
    if (number == -1.0)
      continue;
    OvComponent* component = OvComponent::cast(findReferencedObject(number, "OvK4Stream::readComponents()"));
    // Only an attached component has a holder: one that the object refuses (it is held
    // already, or would hold its own holder) stays the load's to end if nobody takes it.
    if (component && object && component != object && object->addComponent(component))
      claimLoadedObject(component);
  }
}

} // namespace OvFoundation
