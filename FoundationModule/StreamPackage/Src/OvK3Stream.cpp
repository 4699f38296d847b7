/*
 * Saves objects as records of named fields, arrays and separators, and builds objects again from
 * such records, on top of primitives that an encoding supplies. Writing goes from save through
 * writeObject to the write method of the object's type; reading goes from load through
 * readRootArray and createObject to the type's create method. Writers and readers of attributes,
 * dynamic attributes, proxies and components come in pairs that must keep the same field order,
 * since the binary encoding stores no names. The mLast... flags describe the object createObject
 * returned last and must be consulted before another is read. Definition marks and end watches let
 * a dropped object be forgotten before a later reference can find it.
 */
#include "StreamPackage/OvK3Stream.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvAttribute.h"
#include "ObjectPackage/OvAttributeContainer.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/OvVersion.h"
#include "StreamPackage/OvLookAheadBuffer.h"
#include "StreamPackage/Src/OvWrittenAttributes.h"

#include <algorithm>
#include <unordered_map>

namespace OvFoundation {

// These strings are part of the saved format: writers and readers share them, so a changed one no
// longer matches data saved before. Most name fields, but Single, Container and Proxy are values
// of the Type field that choose how a record's body is read. MetaData and Metadata differ only in
// case and are two fields: the first stands in the header of a dynamic attribute, the second in
// the body of a proxy.
const std::string OvK3Stream::msDefField = "def";
const std::string OvK3Stream::msUseField = "use";
const std::string OvK3Stream::msNameField = "name";
const std::string OvK3Stream::msURLField = "url";
const std::string OvK3Stream::msExportField = "export";
const std::string OvK3Stream::msAttributesField = "Attributes";
const std::string OvK3Stream::msDynamicAttributesField = "DynamicAttributes";
const std::string OvK3Stream::msComponentsField = "Components";
const std::string OvK3Stream::msAttributeField = "Attribute";
const std::string OvK3Stream::msTypeField = "Type";
const std::string OvK3Stream::msSingleType = "Single";
const std::string OvK3Stream::msContainerType = "Container";
const std::string OvK3Stream::msProxyType = "Proxy";
const std::string OvK3Stream::msNameAttributeField = "Name";
const std::string OvK3Stream::msValueField = "Value";
const std::string OvK3Stream::msReadOnlyField = "ReadOnly";
const std::string OvK3Stream::msMetaDataField = "MetaData";
const std::string OvK3Stream::msDefaultValueField = "DefaultValue";
const std::string OvK3Stream::msTargetObjectField = "TargetObject";
const std::string OvK3Stream::msTargetAttributeNameField = "TargetAttributeName";
const std::string OvK3Stream::msSyncMetadataField = "SyncMetadata";
const std::string OvK3Stream::msMetadataField = "Metadata";

namespace {

using WrittenAttributes::holdsDynamicAttribute;
using WrittenAttributes::isTransient;

// Stands for a position the stream cannot tell; hasAdvanced takes it as progress.
const std::streampos cInvalidPosition = std::streampos(std::streamoff(-1));

} // namespace

// Only a seekable buffer gets a look-ahead, which then replaces it as mStreamBuffer. mSourceBuffer
// keeps the buffer the caller gave, and that is the one the accessors return.
OvK3Stream::OvK3Stream(std::streambuf* streamBuffer)
  : OvStream(streamBuffer)
  , mSourceBuffer(streamBuffer)
{
  if (OvLookAheadBuffer::isSeekable(streamBuffer)) {
    // A small input (an object cloned through memory) needs no larger window than itself.
    const std::streamoff size = mStreamSize;
    // An unknown or zero size, or one not below the default, takes the default window. A smaller
    // one is used as it is, but not under 256: with a default above both, a size of 100 gives 256
    // and a size of 1000 gives 1000.
    const std::size_t window = size > 0 && static_cast<std::size_t>(size) < OvLookAheadBuffer::cDefaultWindowSize
                                   ? std::max<std::size_t>(static_cast<std::size_t>(size), 256)
                                   : OvLookAheadBuffer::cDefaultWindowSize;
    mLookAhead = std::make_shared<OvLookAheadBuffer>(streamBuffer, window, OvLookAheadBuffer::cDefaultKeptSize);
    mStreamBuffer = mLookAhead.get();
  }
  // The stack starts with a body section, so there is a section to look at before any record is
  // opened.
  mSectionStack.push_back(eBodySection);
}

// The copy shares the source buffer and the look-ahead with the original instead of duplicating
// them, so reading through one moves the input of the other. The section stack and the definition
// tables are copied by value and diverge from then on.
OvK3Stream::OvK3Stream(const OvK3Stream& other)
  : OvStream(other)
  , mSourceBuffer(other.mSourceBuffer)
  , mLookAhead(other.mLookAhead)
  , mSectionStack(other.mSectionStack)
  , mDefinedIdentifiers(other.mDefinedIdentifiers)
  , mLatestDefinitionByIndex(other.mLatestDefinitionByIndex)
  , mLatestDefinition(other.mLatestDefinition)
{
}

OvK3Stream& OvK3Stream::operator=(const OvK3Stream& other)
{
  if (this != &other) {
    OvStream::operator=(other);
    mSourceBuffer = other.mSourceBuffer;
    mLookAhead = other.mLookAhead;
    mSectionStack = other.mSectionStack;
    mDefinedIdentifiers = other.mDefinedIdentifiers;
    mLatestDefinitionByIndex = other.mLatestDefinitionByIndex;
    mLatestDefinition = other.mLatestDefinition;
  }
  return *this;
}

OvK3Stream::~OvK3Stream() {}

const std::streambuf* OvK3Stream::getStreamBuffer() const
{
  // The caller may use the source buffer directly after this, so the look-ahead hands back before
  // the pointer is given out.
  if (mLookAhead)
    mLookAhead->handBack();
  return mSourceBuffer;
}

std::streambuf* OvK3Stream::editStreamBuffer()
{
  return getOutputBuffer();
}

// Same course as getStreamBuffer, but for a buffer that may be modified. It is const because it
// changes only what the look-ahead points to, not the stream's own members.
std::streambuf* OvK3Stream::getOutputBuffer() const
{
  if (mLookAhead)
    mLookAhead->handBack();
  return mSourceBuffer;
}

// ---------------------------------------------------------------------------------------
// Files

bool OvK3Stream::save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects)
{
  // An object ended during the save (a temporary one a writer made) must not be taken for
  // a later one at its address; the watch tells of such ends without a connection to every
  // object written.
  OvObjectEndWatch ended;
  // The watch is a local object, so endWatchedWrite must be reached before this method returns;
  // there is no early return in between.
  beginWatchedWrite(&ended);
  mWrittenTooDeep = false;
  preWrite(objects);
  writeStreamHeader();
  beginField(headerFieldName);
  beginArray();
  for (const OvObject* object : objects) {
    if (!object) {
      // A null entry is reported and gets neither a record nor a separator, so the element count
      // still matches the records written.
      OvException::create("Invalid object to save in OvK3Stream::save");
      continue;
    }
    writeObject(object);
    writeElementSeparator();
  }
  endArray();
  endField();
  endWatchedWrite();
  // The data has been written in full even when this returns false; false tells the caller that
  // some object was nested too deep to be read back.
  return !mWrittenTooDeep;
}

// The result tells only whether the stream header was readable. Roots that failed to read are
// simply absent from the vector, and one that ended during the load is a null entry, so the caller
// must check the entries.
bool OvK3Stream::load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
                      const OvLoadAttribute* loadAttribute)
{
  if (!readStreamHeader())
    return false;
  readField(headerFieldName);
  readRootArray(objects, loadAttribute);
  return true;
}

void OvK3Stream::readRootArray(std::vector<OvObject*>& objects, const OvLoadAttribute* loadAttribute)
{
  const OvType* expectedType = loadAttribute ? loadAttribute->mRequestedType : nullptr;
  // A negative limit means no limit.
  const int32_t maxNbObjects = loadAttribute ? loadAttribute->mMaxNbObjects : -1;
  // A root already read is held to the end of the load: a later record may name it and then be
  // dropped, and that record's release must not end an object the caller is about to receive.
  // One that ends all the same (a dropped record owned it) is handed back as null.
  const std::size_t firstRoot = objects.size();
  // The watch records the address of an object that ends, with the mark in force at that moment.
  // It must outlive the setEndWatch calls below, and the lists cleared here hold positions into
  // its record of ends.
  OvObjectEndWatch ended;
  mReferenceOnlyObjects.clear();
  mReferenceOnlyIndex.clear();
  // A record that names an object ended during the load finds nothing.
  setEndWatch(&ended);
  if (readArray()) {
    do {
      // A cancelled load reads no further object.
      if (hasToCancelLoading())
        break;
      const std::streampos before = currentPosition();
      // The limit is compared with the whole vector, including entries it held before the call:
      // with a limit of 5 and 2 entries on entry, 3 more roots are kept. Records beyond it are
      // still passed over one by one, so that the array can be closed properly.
      if (maxNbObjects >= 0 && objects.size() >= static_cast<std::size_t>(maxNbObjects)) {
        skipCurrentObject();
      } else {
        OvObject* object = createObject(expectedType);
        if (object) {
          object->holdWhileRead(true);
          objects.push_back(object);
          // The mark is the number of roots after this one was added. Root 0 sets it to 1, so an
          // end noted while root 0 is in the vector carries at least 1, while one noted before
          // carries 0.
          ended.setMark(objects.size());
        }
      }
      // An element that consumed nothing would be met again at the next turn, and the loop would
      // not finish.
      if (!hasAdvanced(before, "load"))
        break;
    } while (readElementSeparator());
    endArray();
  }
  endField();
  // Done while the watch is still set, so that an object ending in this step is recorded too. The
  // watch is detached right after, before the local object goes away.
  postRead();
  setEndWatch(nullptr);
  // A new object that only references kept, and that did not end with what it was given to,
  // goes to the caller with the roots.
  for (const OvReferenceOnlyObject& kept : mReferenceOnlyObjects) {
    // Some reader took the object as its own, so it is that reader's to hold and not a result for
    // the caller.
    if (kept.mOwnerClaims > 0)
      continue;
    bool hasEnded = false;
    // Ends recorded before the object was noted belong to an earlier object at the same address.
    // With mEndsBefore at 3, the entries 0 to 2 are passed over and the search starts at entry 3.
    for (std::size_t i = kept.mEndsBefore; i < ended.getEnded().size() && !hasEnded; ++i)
      hasEnded = ended.getEnded()[i].first == kept.mObject;
    if (!hasEnded)
      objects.push_back(const_cast<OvObject*>(kept.mObject));
  }
  mReferenceOnlyObjects.clear();
  mReferenceOnlyIndex.clear();
  // Root i ended when an object at its address ended after it was read (a mark above i): an
  // end before that was of another object, and none can come while the root lives.
  if (!ended.getEnded().empty()) {
    // One entry per address is enough: the marks only grow during the load, so the last end, which
    // overwrites the earlier ones, has the largest mark.
    std::unordered_map<const OvObject*, std::size_t> lastEnd;
    for (const auto& end : ended.getEnded())
      lastEnd[end.first] = end.second;
    for (std::size_t i = firstRoot; i < objects.size(); ++i) {
      const auto found = lastEnd.find(objects[i]);
      // If root 2 was read and its address ended under mark 3, then 3 > 2 and the entry becomes
      // null. An end under mark 2 came before root 2 was added, so it was of another object and
      // the entry stays.
      if (found != lastEnd.end() && found->second > i)
        objects[i] = nullptr;
    }
  }
  // The holds are released last, after ended roots have become null, because this loop calls into
  // the objects that remain.
  for (std::size_t i = firstRoot; i < objects.size(); ++i)
    if (objects[i] != nullptr)
      objects[i]->holdWhileRead(false);
}

// Reads an object for someone who will only point to it. Such an object has no owner yet, so it is
// either dropped at once, when nothing can name it later, or noted so that readRootArray can hand
// it to the caller if no owner turns up.
OvObject* OvK3Stream::createReferencedObject()
{
  // What the object reads of its own is read as anywhere else.
  const WrittenAttributes::OvAttributeValueScope values(mReadingAttributeValues, false);
  const std::size_t definitions = getDefinitionMark();
  OvObject* object = createObject(nullptr);
  if (object != nullptr && isLastObjectUnreachable()) {
    // Identifiers are forgotten before the object is destroyed: first those defined while it was
    // read, as what it holds may end with it, then the object itself. The other order would leave
    // the table pointing to ended objects for a while.
    forgetObjectsDefinedBetween(definitions, getDefinitionMark());
    forgetReadObject(object);
    object->destroy();
    return nullptr;
  }
  // Relies on the flags createObject has just set, so nothing may be read between the two calls.
  noteReferenceOnly(object);
  return object;
}

// Sets the flag for the time of one value, so that an object read in it goes through
// createReferencedObject. The scope object puts the previous state back on leaving.
void OvK3Stream::readReferencedValue(OvField& value)
{
  const WrittenAttributes::OvAttributeValueScope values(mReadingAttributeValues, true);
  *this >> value;
}

// For an object a reader got and does not want. A found one belongs to another holder, so only the
// claim made by naming it is withdrawn; a new one has no holder and is destroyed. The caller
// passes isNew because the flag in the stream may since describe another object.
void OvK3Stream::dropObject(OvObject* object, bool isNew)
{
  if (!isNew) {
    leaveFoundObject(object);
    return;
  }
  forgetReadObject(object);
  object->destroy();
}

// Undoes the claim createObject counted when it found a reference-only object, as this reader does
// not take it. Example: an object is made for a proxy with 0 claims; a second proxy names it,
// createObject raises the count to 1 and this method brings it back to 0. Had an owner named it,
// the count would have stayed at 1 and the load would not hand the object out as a root.
void OvK3Stream::noteReferenceOnly(const OvObject* object)
{
  // Counted even outside a load, before the early return, because releaseUntakenValue compares
  // this counter to learn whether a claim was already withdrawn.
  if (object != nullptr && !mLastObjectIsNew)
    ++mWithdrawnClaims;
  if (object == nullptr || mEndWatch == nullptr)
    return;
  const auto found = mReferenceOnlyIndex.find(object);
  if (found != mReferenceOnlyIndex.end()) {
    // Named again by a reader that does not take it: that was no claim.
    OvReferenceOnlyObject& kept = mReferenceOnlyObjects[found->second];
    if (!mLastObjectIsNew && kept.mOwnerClaims > 0)
      --kept.mOwnerClaims;
    return;
  }
  // An object without an identifier cannot be named by a later record, so there is nothing to keep
  // track of.
  if (mLastObjectIsNew && mLastObjectHasIdentifier) {
    // The index stored is the place the next line's push_back fills, so the two lines must stay in
    // this order.
    mReferenceOnlyIndex.emplace(object, mReferenceOnlyObjects.size());
    mReferenceOnlyObjects.push_back({object, mEndWatch->getEnded().size(), 0});
  }
}

// ---------------------------------------------------------------------------------------
// Values with a form of this layer

OvStream& OvK3Stream::operator<<(const OvVersion& value)
{
  // The cast chooses the unsigned long long overload on platforms where the 64-bit type is another
  // integer type; the reader uses the same type.
  return *this << static_cast<unsigned long long>(value.toUInt64());
}

OvStream& OvK3Stream::operator>>(OvVersion& value)
{
  // A value that cannot be read leaves the version as it was.
  unsigned long long packed = value.toUInt64();
  *this >> packed;
  // Runs even after a failed read. As packed started from the current value, that gives the
  // version back its own number.
  value.fromUInt64(static_cast<uint64_t>(packed));
  return *this;
}

// Red, green, blue and alpha, with a separator between two components and none after the last. The
// reader below must ask for separators at the same places.
OvStream& OvK3Stream::operator<<(const OvColor& value)
{
  *this << value.red;
  writeSeparator();
  *this << value.green;
  writeSeparator();
  *this << value.blue;
  writeSeparator();
  *this << value.alpha;
  return *this;
}

// The components are read straight into value, so a colour that breaks off in the middle may be
// left partly changed.
OvStream& OvK3Stream::operator>>(OvColor& value)
{
  *this >> value.red;
  readSeparator();
  *this >> value.green;
  readSeparator();
  *this >> value.blue;
  readSeparator();
  *this >> value.alpha;
  return *this;
}

// ---------------------------------------------------------------------------------------
// Objects

bool OvK3Stream::writeObject(const OvObject* object)
{
  if (!object) {
    writeNull();
    return true;
  }
  // The type of the object itself, not the static type of the pointer, chooses the method. A type
  // without one falls back on the general form of OvObject.
  const OvType::OvWriteObjectMethod method = object->getObjectType().getWriteObjectMethod();
  if (method)
    method(*this, object);
  else
    OvObject::writeObject(*this, object);
  return true;
}

OvStream& OvK3Stream::writeObjectOperator(const OvObject& object)
{
  return object.writeWrapper(*this);
}

OvStream& OvK3Stream::readObjectOperator(OvObject& object)
{
  return object.readWrapper(*this);
}

// Reads one record and returns a new object, an existing one the record refers to, or null. Null
// stands for a null value, a record nested too deep, an object of the wrong type or an unknown
// type that could not be rebuilt. The mLast... flags are meaningful only when the result is not
// null, since the first returns leave them as they were.
OvObject* OvK3Stream::createObject(const OvType* expectedType)
{
  // A dynamic attribute's value points to an object without holding it.
  if (mReadingAttributeValues && expectedType == nullptr)
    return createReferencedObject();
  if (readNull())
    return nullptr;
  // The nesting uses the call stack, one createObject inside another, so the depth is limited here
  // and the record is passed over without recursion.
  if (mObjectStack.size() >= cMaxObjectDepth) {
    skipTooDeepObject("OvK3Stream::createObject()");
    return nullptr;
  }
  const OvType* type = nullptr;
  std::string typeName;
  OvObject* object = nullptr;
  // Cleared before the content is read and set again after it: objects nested in this one go
  // through here as well and overwrite the flags with their own state.
  mLastObjectIsNew = false;
  mLastObjectHasIdentifier = false;
  mLastObjectIsFirstClaim = false;
  // Both are taken before the record is opened. Sections beyond this count are ones this record
  // left open, and identifiers from this mark on were defined while it was read.
  const std::size_t sections = mSectionStack.size();
  const std::size_t definitions = getDefinitionMark();
  if (internalReadObject(type, typeName) && type) {
    const OvType::OvCreateObjectMethod method = type->getCreateObjectMethod();
    object = method ? method(*this, expectedType) : OvObject::createObject(*this, expectedType);
    // A create method that returns a reference straight after readHeader leaves the header
    // open, and its ">" in the way of the end tag.
    while (mSectionStack.size() > sections && mSectionStack.back() == eHeaderSection)
      endHeader();
    // A resolved reference ("use") leaves the record without a body.
    mLastObjectIsNew = object != nullptr && isCurrentObjectNeedBody();
    // Asked before endObject, while this record is still the current one.
    mLastObjectHasIdentifier = getCurrentObjectPersistentId() >= 0;
    // Outside a load nothing tells who holds a found object.
    mLastObjectIsFirstClaim = object != nullptr && !mLastObjectIsNew && mEndWatch == nullptr;
    if (object != nullptr && !mLastObjectIsNew && !mReferenceOnlyIndex.empty()) {
      // A reader names an object kept so far only by references: it takes it, unless it
      // says otherwise (noteReferenceOnly, leaveFoundObject).
      const auto found = mReferenceOnlyIndex.find(object);
      // Only the step from 0 to 1 is a first claim. A second owner raises the count to 2 and is
      // told the object is already taken.
      if (found != mReferenceOnlyIndex.end())
        mLastObjectIsFirstClaim = ++mReferenceOnlyObjects[found->second].mOwnerClaims == 1;
    }
    if (object && expectedType && !object->isA(*expectedType)) {
      OvException::create("OvObject::create(OvStream& pStream): The created object is not of the expected type. "
                          "Expected " +
                          expectedType->getName() + ", got " + object->getTypeName());
      // A referenced object belongs to whoever took it first; a new one is destroyed, and a
      // later reference to its identifier must not find it.
      if (mLastObjectIsNew) {
        // What it holds may end with it.
        forgetObjectsDefinedBetween(definitions, getDefinitionMark());
        forgetReadObject(object);
        object->destroy();
      } else {
        // Being found here was counted as a claim, but the caller gets null and holds nothing, so
        // the claim is given back.
        leaveFoundObject(object);
      }
      object = nullptr;
      mLastObjectIsNew = false;
      mLastObjectIsFirstClaim = false;
    }
  } else {
    // The type is not known or the header was not readable; the record still has to be consumed so
    // that what follows it can be read.
    object = readUnknownObject(typeName);
  }
  // Closes the record on both paths. It comes after the checks above, which ask about the current
  // record.
  endObject();
  return object;
}

// Fills an object that already exists, where createObject makes one. It returns false, with the
// record passed over, for a null value, nesting that is too deep, an unreadable header or a null
// object.
bool OvK3Stream::readObject(OvObject* object)
{
  if (readNull()) {
    OvException::create("Null value found.");
    return false;
  }
  if (mObjectStack.size() >= cMaxObjectDepth) {
    skipTooDeepObject("OvK3Stream::readObject()");
    return false;
  }
  // Compared after a failure to learn whether internalReadObject had opened a record; only then is
  // there something to skip and close.
  const std::size_t depth = mObjectStack.size();
  const OvType* type = nullptr;
  std::string typeName;
  if (!internalReadObject(type, typeName) || !type || !object) {
    // An object opened but not read would leave its record open and its contents in the way
    // of what follows: it is passed over and closed as createObject does.
    if (mObjectStack.size() > depth) {
      skipCurrentObject();
      endObject();
    }
    return false;
  }
  // The type named in the record chooses the method, not the type of the object passed in, so the
  // caller must pass an object that this method can fill.
  const OvType::OvReadObjectMethod method = type->getReadObjectMethod();
  if (method)
    method(*this, *object);
  else
    OvObject::readObject(*this, *object);
  endObject();
  return true;
}

// Uses the same limit as createObject and readObject, so that what the readers would refuse is
// noticed while saving. The flag keeps the report to one per save, and save returns its opposite.
void OvK3Stream::noteWrittenObjectDepth()
{
  if (mObjectStack.size() < cMaxObjectDepth || mWrittenTooDeep)
    return;
  mWrittenTooDeep = true;
  OvException::create("OvK3Stream::save() : Objects nested deeper than " + std::to_string(cMaxObjectDepth) +
                      " levels cannot be read back - the objects are not saved.");
}

// Opens the record only to have something to skip. No create or read method is called, so the
// depth of the call stack does not grow, and the input ends up behind the record.
void OvK3Stream::skipTooDeepObject(const char* where)
{
  OvException::create(std::string(where) + " : Objects nested too deeply - skipping the object.");
  const std::size_t depth = mObjectStack.size();
  const OvType* type = nullptr;
  std::string typeName;
  internalReadObject(type, typeName);
  skipCurrentObject();
  // The header may have been unreadable and no record opened; closing one then would close the
  // record around it.
  if (mObjectStack.size() > depth)
    endObject();
}

// Remembers the order in which identifiers are defined and the latest position of each. Small
// identifiers use a table indexed by identifier, others a map, so that one huge identifier does
// not allocate a huge table: with no definition yet, 4096 still goes to the table and 1000000 goes
// to the map.
void OvK3Stream::noteDefinedIdentifier(int32_t id)
{
  if (id < 0)
    return;
  const std::size_t index = static_cast<std::size_t>(id);
  if (index < mLatestDefinitionByIndex.size() || index <= 2 * mDefinedIdentifiers.size() + 4096) {
    // Growing to at least twice the size keeps the number of reallocations low when identifiers
    // come in rising order.
    if (index >= mLatestDefinitionByIndex.size())
      mLatestDefinitionByIndex.resize(std::max(index + 1, 2 * mLatestDefinitionByIndex.size()), 0);
    // The table stores the position plus one, as 0 means not defined; the map stores the plain
    // position. If identifier 7 is the third definition, its position is 2 and the table holds 3.
    mLatestDefinitionByIndex[index] = mDefinedIdentifiers.size() + 1;
  } else
    mLatestDefinition[id] = mDefinedIdentifiers.size();
  // Must come last: the positions stored above are the size of the list before this entry is
  // added.
  mDefinedIdentifiers.push_back(id);
}

// Gives the position of the last definition of an identifier, or returns false and leaves position
// alone.
bool OvK3Stream::findLatestDefinition(int32_t id, std::size_t& position) const
{
  const std::size_t index = static_cast<std::size_t>(id);
  // The table is asked before the map because it has the newer answer. An identifier may have gone
  // to the map while the table was small, but once the table covers its index, later definitions
  // are stored there.
  if (id >= 0 && index < mLatestDefinitionByIndex.size() && mLatestDefinitionByIndex[index] != 0) {
    position = mLatestDefinitionByIndex[index] - 1;
    return true;
  }
  const auto latest = mLatestDefinition.find(id);
  if (latest == mLatestDefinition.end())
    return false;
  position = latest->second;
  return true;
}

// Makes the identifiers defined at positions begin to end, end excluded, find nothing. It serves
// to drop an object together with what was read inside it.
void OvK3Stream::forgetObjectsDefinedBetween(std::size_t begin, std::size_t end)
{
  end = std::min(end, mDefinedIdentifiers.size());
  for (std::size_t i = begin; i < end; ++i) {
    const int32_t id = mDefinedIdentifiers[i];
    std::size_t latest = 0;
    // An identifier defined again after the range now names another object, which must stay
    // reachable. With a range of 2 to 5 and identifier 9 defined at 3 and again at 6, the latest
    // position 6 is not below 5 and the entry is kept.
    if (!findLatestDefinition(id, latest) || latest >= end)
      continue;
    mReadIdentifierTable.set(id, nullptr);
  }
}

void OvK3Stream::forgetReadObject(const OvObject* object)
{
  mReadIdentifierTable.forget(object);
}

// Turns a failed query into the one value that hasAdvanced knows.
std::streampos OvK3Stream::currentPosition() const
{
  std::streampos position = cInvalidPosition;
  if (!getPosition(position))
    return cInvalidPosition;
  return position;
}

// Guards the array loops against an element that consumes no input. When either position is
// unknown it assumes progress, and the loop then ends by the element separator alone.
bool OvK3Stream::hasAdvanced(std::streampos position, const char* where)
{
  if (position == cInvalidPosition)
    return true;
  const std::streampos now = currentPosition();
  // Stream positions have no ordering of their own, so they are compared as offsets.
  if (now == cInvalidPosition || std::streamoff(now) > std::streamoff(position))
    return true;
  OvException::create(std::string("OvK3Stream::") + where +
                      "() : Unreadable element - skipping the rest of the array.");
  return false;
}

// ---------------------------------------------------------------------------------------
// Reflected attributes

OvStream& OvK3Stream::writeAttributes(const OvType& type, const OvObject* object)
{
  beginField(msAttributesField);
  beginArray();
  OvType::OvNamedAttributeVector attributes;
  type.getAllAttributes(attributes, false);
  for (const OvType::OvNamedAttribute& named : attributes) {
    const std::string& name = named.first;
    const OvAttributeInterface* attribute = named.second;
    if (!attribute || isTransient(attribute))
      continue;
    // Without an object the mode is eSaveAttribute, so the calls on object further down, which
    // need eSaveAskEachValue, are not reached.
    const OvObject::OvAttributeSavingMode mode =
        object ? object->hasToSaveAttribute(attribute, *this) : OvObject::eSaveAttribute;
    // An element separator follows each record written, and only those: a value left out
    // takes no element, so that the binary encoding's element count matches its records.
    bool isWritten = false;
    if (mode == OvObject::eSaveProxyLinkOnly) {
      if (const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(attribute)) {
        beginField(msAttributeField);
        beginField(msTypeField);
        writeQuotedString(msProxyType);
        endField();
        beginField(msNameAttributeField);
        writeQuotedString(name);
        endField();
        writeProxyAttribute(proxy);
        endField();
        isWritten = true;
      }
    } else if (dynamic_cast<const OvAttribute*>(attribute)) {
      OvField value;
      attribute->getValue(object, value, 0);
      // The value is fetched first because the object is asked about this very value.
      if (mode != OvObject::eSaveAskEachValue || object->hasToSaveAttributeValue(attribute, value, *this)) {
        beginField(msAttributeField);
        beginField(msTypeField);
        writeQuotedString(msSingleType);
        endField();
        beginField(msNameAttributeField);
        writeQuotedString(name);
        endField();
        beginField(msValueField);
        *this << value;
        endField();
        endField();
        isWritten = true;
      }
    } else if (const OvAttributeContainer* container = dynamic_cast<const OvAttributeContainer*>(attribute)) {
      beginField(msAttributeField);
      beginField(msTypeField);
      writeQuotedString(msContainerType);
      endField();
      beginField(msNameAttributeField);
      writeQuotedString(name);
      endField();
      beginField(msValueField);
      beginArray();
      unsigned count = 0;
      attribute->getNbValues(object, count);
      for (unsigned index = 0; index < count; ++index) {
        OvField value;
        attribute->getValue(object, value, index);
        // A value the object refuses leaves no gap: of three values with the middle one refused,
        // two elements are written, and the reader numbers them 0 and 1.
        if (mode == OvObject::eSaveAskEachValue && !object->hasToSaveAttributeContainerValue(container, value, *this))
          continue;
        *this << value;
        writeElementSeparator();
      }
      endArray();
      endField();
      endField();
      // A container counts as written even with no element. The record matters then too, because
      // reading it empties the container of the object.
      isWritten = true;
    }
    if (isWritten)
      writeElementSeparator();
  }
  endArray();
  endField();
  return *this;
}

// Called before a value is read. The mark it returns lets releaseUntakenValue forget the
// identifiers that were defined while reading the value.
std::size_t OvK3Stream::beginAttributeValue()
{
  // Cleared first, so that an object read before the value does not pass for one read for it.
  mLastObjectIsNew = false;
  mLastObjectIsFirstClaim = false;
  return getDefinitionMark();
}

// Deals with an object that was read as a value but that no attribute accepted. The argument
// handled watches from the end of the read, so an object that a handler has already destroyed is
// not touched again; withdrawals is the counter at that same moment.
void OvK3Stream::releaseUntakenValue(const OvField& value, std::size_t definitions, const OvObjectEndWatch& handled,
                                     unsigned withdrawals)
{
  OvObject* object = OvDynamicAttribute::getReferencedObject(value);
  if (object == nullptr || handled.hasEnded(object))
    return;
  if (!mLastObjectIsNew) {
    // Found by its identifier: it stays with the record that holds it, and naming it here
    // was no claim.
    if (mWithdrawnClaims == withdrawals)
      leaveFoundObject(object);
    return;
  }
  // Made for the value and taken by nobody: it ends with what it holds, and later references
  // to their identifiers find nothing.
  forgetObjectsDefinedBetween(definitions, getDefinitionMark());
  forgetReadObject(object);
  mLastObjectIsNew = false;
  object->destroy();
}

// Reads the records in the order found and matches them to attributes by name. Values the type or
// the object cannot take go to the object's handlers, and what is left over is released. Without
// an object the values are still read, so that the stream moves on.
OvStream& OvK3Stream::readAttributes(const OvType& type, OvObject* object)
{
  if (!readField(msAttributesField))
    return *this;
  if (readArray()) {
    // Both live outside the loop, so a record that lacks one of the two fields goes by the one
    // before it.
    std::string kind;
    std::string name;
    do {
      const std::streampos before = currentPosition();
      if (readField(msAttributeField)) {
        if (readField(msTypeField)) {
          readQuotedString(kind);
          endField();
        }
        if (readField(msNameAttributeField)) {
          readQuotedString(name);
          endField();
        }
        if (kind == msSingleType) {
          OvField value;
          const std::size_t definitions = beginAttributeValue();
          // For a changed attribute the value is not read here: attributeTypeMismatch is called
          // with the stream still in front of the value field.
          if (!hasAttributeChanged(type.getName(), name)) {
            if (readField(msValueField)) {
              *this >> value;
              endField();
            }
          } else if (object) {
            object->attributeTypeMismatch(name, value, *this);
          }
          // Taken after the read and before the attribute or a handler sees the value, so that
          // both show only what the handling did.
          const unsigned withdrawals = mWithdrawnClaims;
          OvObjectEndWatch handled;
          const OvAttribute* attribute = dynamic_cast<const OvAttribute*>(type.getAttribute(name));
          bool taken = false;
          if (object) {
            if (!attribute)
              object->attributeDoesNotExist(name, value);
            else if (!value.isEmpty() && !(taken = attribute->setValue(object, value, 0)))
              object->attributeTypeMismatch(name, value, *this);
          }
          // An object accepted by setValue is now the attribute's affair. In the other cases
          // nobody holds it, unless a handler dealt with it, which the arguments reveal.
          if (!taken)
            releaseUntakenValue(value, definitions, handled, withdrawals);
        } else if (kind == msContainerType) {
          const OvAttributeContainer* attribute = dynamic_cast<const OvAttributeContainer*>(type.getAttribute(name));
          if (object) {
            if (!attribute) {
              object->attributeContainerDoesNotExist(name);
            } else {
              // The stored elements replace the present ones instead of being added to them. The
              // count is taken once and the element at 0 is removed that many times, as the next
              // one moves to the front: three values take three removals at index 0.
              unsigned count = 0;
              attribute->getNbValues(object, count);
              for (unsigned index = 0; index < count; ++index) {
                OvField removed;
                attribute->removeValue(object, removed, 0, true);
              }
            }
          }
          if (readField(msValueField)) {
            if (readArray()) {
              unsigned index = 0;
              do {
                const std::streampos valueStart = currentPosition();
                OvField value;
                const std::size_t definitions = beginAttributeValue();
                *this >> value;
                const unsigned withdrawals = mWithdrawnClaims;
                OvObjectEndWatch handled;
                bool taken = false;
                if (!value.isEmpty() && attribute && object) {
                  if (!(taken = attribute->addValue(object, value, index)))
                    object->attributeTypeMismatch(name, value, *this);
                } else if (!value.isEmpty() && object) {
                  object->attributeContainerValueRefused(name, value, *this);
                }
                if (!taken)
                  releaseUntakenValue(value, definitions, handled, withdrawals);
                // Advances for refused and empty elements as well, so an index is the place of the
                // element in the record: if element 1 is refused, the next one is still offered at
                // 2.
                ++index;
                if (!hasAdvanced(valueStart, "readAttributes"))
                  break;
              } while (readElementSeparator());
              endArray();
            }
            endField();
          }
        } else if (kind == msProxyType) {
          OvProxyAttribute* proxy =
              const_cast<OvProxyAttribute*>(dynamic_cast<const OvProxyAttribute*>(type.getAttribute(name)));
          // The proxy's body must be consumed even when the attribute is gone, so the branch below
          // reads past it instead of leaving it.
          if (!proxy && object)
            object->proxyAttributeDoesNotExist(name);
          if (proxy)
            readProxyAttribute(proxy);
          else
            skipProxyAttribute();
        }
        endField();
      }
      if (!hasAdvanced(before, "readAttributes"))
        break;
    } while (readElementSeparator());
    endArray();
  }
  endField();
  return *this;
}

// ---------------------------------------------------------------------------------------
// Proxy attributes

void OvK3Stream::writeProxyAttribute(const OvProxyAttribute* proxy)
{
  if (!proxy)
    return;
  // Taken before the target is written: writing it may remove the proxy from its object.
  const std::string targetName = proxy->getTargetAttributeName();
  const bool synchronized = proxy->isMetadataSynchronized();
  // Left empty for a synchronized proxy, as it is not written in that case.
  const std::string metaData = synchronized ? std::string() : proxy->getMetaData();
  beginField(msTargetObjectField);
  writeObject(proxy->getTargetObject());
  endField();
  beginField(msTargetAttributeNameField);
  writeQuotedString(targetName);
  endField();
  beginField(msSyncMetadataField);
  *this << synchronized;
  endField();
  // The flag just written tells the reader whether a Metadata field follows, so the two must
  // agree.
  if (!synchronized) {
    beginField(msMetadataField);
    writeQuotedString(metaData);
    endField();
  }
}

void OvK3Stream::readProxyAttribute(OvProxyAttribute* proxy)
{
  // Returns without consuming anything, which is why callers send a missing proxy to
  // skipProxyAttribute.
  if (!proxy)
    return;
  OvObject* target = nullptr;
  std::string targetAttributeName;
  if (readField(msTargetObjectField)) {
    // The proxy only refers to its target.
    target = createReferencedObject();
    endField();
  }
  if (readField(msTargetAttributeNameField)) {
    readQuotedString(targetAttributeName);
    endField();
  }
  if (readField(msSyncMetadataField)) {
    bool synchronized = true;
    *this >> synchronized;
    endField();
    proxy->setMetadataSynchronized(synchronized);
    // Asked for only when the flag says the writer stored it; otherwise the binary encoding would
    // read the bytes of what comes next as metadata.
    if (!synchronized && readField(msMetadataField)) {
      std::string metaData;
      readQuotedString(metaData);
      endField();
      proxy->setMetaData(metaData);
    }
  }
  // The target is set last, once its name and the metadata choice are known. It may be null when
  // the target was null or could not be read.
  proxy->setTarget(target, targetAttributeName);
}

// Walks through the same fields as readProxyAttribute and drops them. The target is still created,
// because its record may define an identifier that later records name.
void OvK3Stream::skipProxyAttribute()
{
  if (readField(msTargetObjectField)) {
    createReferencedObject();
    endField();
  }
  std::string text;
  if (readField(msTargetAttributeNameField)) {
    readQuotedString(text);
    endField();
  }
  if (readField(msSyncMetadataField)) {
    bool synchronized = true;
    *this >> synchronized;
    endField();
    if (!synchronized && readField(msMetadataField)) {
      readQuotedString(text);
      endField();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Dynamic attributes

OvStream& OvK3Stream::writeDynamicAttributes(const OvDynamicObject* object)
{
  beginField(msDynamicAttributesField);
  beginArray();
  if (object) {
    OvObject::OvNamedAttributeVector attributes;
    object->getAllAttributes(attributes, false);
    for (const OvObject::OvNamedAttribute& named : attributes) {
      const std::string& name = named.first;
      const OvAttributeInterface* attribute = named.second;
      if (!attribute || !object->isDynamicAttribute(name))
        continue;
      // This call runs code of the object, which may remove attributes, so the pointer taken from
      // the list is checked again before it is used.
      const OvObject::OvAttributeSavingMode mode = object->hasToSaveAttribute(attribute, *this);
      // An attribute removed meanwhile is left out; one removed amid its elements ends there.
      if (!holdsDynamicAttribute(object, name, attribute))
        continue;
      // As for the reflected attributes, an element separator follows each record written
      // and only those: the binary encoding's element count is the number of records, so an
      // attribute left out (transient, or its value not asked for) must not be counted.
      bool isWritten = false;
      if (!isTransient(attribute) && mode != OvObject::eSaveProxyLinkOnly) {
        if (const OvDynamicAttribute* single = dynamic_cast<const OvDynamicAttribute*>(attribute)) {
          OvField value;
          single->getValue(object, value, 0);
          // Asking about the value can remove the attribute as well, hence the second check;
          // single is used several times below.
          if (mode != OvObject::eSaveAskEachValue || (object->hasToSaveAttributeValue(attribute, value, *this) &&
                                                      holdsDynamicAttribute(object, name, attribute))) {
            beginField(msAttributeField);
            beginField(msTypeField);
            writeQuotedString(msSingleType);
            endField();
            beginField(msNameAttributeField);
            writeQuotedString(name);
            endField();
            beginField(msReadOnlyField);
            *this << single->isReadOnly();
            endField();
            beginField(msMetaDataField);
            writeQuotedString(single->getMetaData());
            endField();
            beginField(msValueField);
            *this << value;
            endField();
            endField();
            isWritten = true;
          }
        } else if (const OvDynamicAttributeContainer* container =
                       dynamic_cast<const OvDynamicAttributeContainer*>(attribute)) {
          beginField(msAttributeField);
          beginField(msTypeField);
          writeQuotedString(msContainerType);
          endField();
          beginField(msNameAttributeField);
          writeQuotedString(name);
          endField();
          beginField(msReadOnlyField);
          *this << container->isReadOnly();
          endField();
          beginField(msMetaDataField);
          writeQuotedString(container->getMetaData());
          endField();
          // Placed before the elements because the reader needs the default value to construct the
          // container, which must exist before elements can be added.
          beginField(msDefaultValueField);
          *this << container->getDefaultValue();
          endField();
          beginField(msValueField);
          beginArray();
          // writeHeldElements chooses which elements go out; the function passed in writes one and
          // adds its separator, so the separators match the elements.
          WrittenAttributes::writeHeldElements(object, name, container, mode, *this, [this](const OvField& value) {
            *this << value;
            writeElementSeparator();
          });
          endArray();
          endField();
          endField();
          isWritten = true;
        } else if (const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(attribute)) {
          beginField(msAttributeField);
          beginField(msTypeField);
          writeQuotedString(msProxyType);
          endField();
          beginField(msNameAttributeField);
          writeQuotedString(name);
          endField();
          writeProxyAttribute(proxy);
          endField();
          isWritten = true;
        }
      }
      if (isWritten)
        writeElementSeparator();
    }
  }
  endArray();
  endField();
  return *this;
}

OvStream& OvK3Stream::readDynamicAttributes(OvDynamicObject* object)
{
  // Objects in these values are only pointed to. With the flag set, createObject sends them
  // through createReferencedObject, which clears it again for what those objects read themselves.
  const WrittenAttributes::OvAttributeValueScope values(mReadingAttributeValues, true);
  if (!readField(msDynamicAttributesField))
    return *this;
  if (readArray()) {
    // A record without one of its header fields keeps the previous record's; the first
    // starts writable.
    OvDynamicRecordHeader header;
    do {
      const std::streampos before = currentPosition();
      if (readField(msAttributeField)) {
        readDynamicRecordHeader(header);
        if (header.mKind == msSingleType)
          readDynamicSingleRecord(object, header);
        else if (header.mKind == msContainerType)
          readDynamicContainerRecord(object, header);
        else if (header.mKind == msProxyType)
          readDynamicProxyRecord(object, header);
        endField();
      }
      if (!hasAdvanced(before, "readDynamicAttributes"))
        break;
    } while (readElementSeparator());
    endArray();
  }
  endField();
  return *this;
}

// Changes only the fields it finds, which is how a value carries over from the record before.
void OvK3Stream::readDynamicRecordHeader(OvDynamicRecordHeader& header)
{
  if (readField(msTypeField)) {
    readQuotedString(header.mKind);
    endField();
  }
  if (readField(msNameAttributeField)) {
    readQuotedString(header.mName);
    endField();
  }
  // A proxy record has neither: its body follows its name. The binary encoding stores no
  // field names, so asking for them there would take the body's first bytes.
  if (header.mKind == msProxyType)
    return;
  if (readField(msReadOnlyField)) {
    *this >> header.mReadOnly;
    endField();
  }
  if (readField(msMetaDataField)) {
    readQuotedString(header.mMetaData);
    endField();
  }
}

// Sets the value on an attribute of that name, creating it first if the object has none. An
// existing attribute keeps its own read-only state; only its metadata is replaced.
void OvK3Stream::readDynamicSingleRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header)
{
  const OvAttribute* attribute = nullptr;
  if (object) {
    if (!object->hasAttribute(header.mName)) {
      OvDynamicAttributeWithSignal* created =
          new OvDynamicAttributeWithSignal(object, header.mName, header.mReadOnly, false);
      if (object->addAttribute(created))
        attribute = created;
      else
        delete created;
    } else {
      // An existing attribute of another kind gives null here. The value below is then read and
      // dropped, which keeps the stream in step.
      attribute = dynamic_cast<const OvAttribute*>(object->getAttribute(header.mName));
    }
  }
  if (attribute)
    const_cast<OvAttribute*>(attribute)->setMetaData(header.mMetaData);
  OvField value;
  if (readField(msValueField)) {
    *this >> value;
    endField();
  }
  if (!value.isEmpty() && attribute && !attribute->setValue(object, value, 0))
    OvException::create("Dynamic attribute <" + header.mName + "> could not be set on object <" + object->getName() +
                        ">");
}

// The default value from the record serves only for a container created here; an existing one
// keeps its own. The present elements are removed before the stored ones are added, even if the
// record has no Value field.
void OvK3Stream::readDynamicContainerRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header)
{
  OvField defaultValue;
  if (readField(msDefaultValueField)) {
    *this >> defaultValue;
    endField();
  }
  const OvAttributeContainer* attribute = nullptr;
  if (object) {
    if (!object->hasAttribute(header.mName)) {
      OvDynamicAttributeContainerWithSignal* created =
          new OvDynamicAttributeContainerWithSignal(object, header.mName, defaultValue, header.mReadOnly, false);
      if (object->addAttribute(created))
        attribute = created;
      else
        delete created;
    } else {
      attribute = dynamic_cast<const OvAttributeContainer*>(object->getAttribute(header.mName));
    }
  }
  if (attribute) {
    const_cast<OvAttributeContainer*>(attribute)->setMetaData(header.mMetaData);
    unsigned count = 0;
    attribute->getNbValues(object, count);
    for (unsigned index = 0; index < count; ++index) {
      OvField removed;
      attribute->removeValue(object, removed, 0, true);
    }
  }
  if (readField(msValueField)) {
    readDynamicContainerValues(object, attribute, header.mName);
    endField();
  }
}

void OvK3Stream::readDynamicContainerValues(OvDynamicObject* object, const OvAttributeContainer* attribute,
                                            const std::string& name)
{
  // Without an array there are no elements, and nothing is opened that would need an endArray.
  if (!readArray())
    return;
  unsigned index = 0;
  do {
    const std::streampos valueStart = currentPosition();
    OvField value;
    *this >> value;
    if (!value.isEmpty() && attribute && !attribute->addValue(object, value, index))
      OvException::create("A value of the dynamic attribute container <" + name + "> could not be set on object <" +
                          object->getName() + ">");
    // Counts elements read, not elements accepted, so a refused one does not shift the index of
    // those after it.
    ++index;
    if (!hasAdvanced(valueStart, "readDynamicAttributes"))
      break;
  } while (readElementSeparator());
  endArray();
}

void OvK3Stream::readDynamicProxyRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header)
{
  OvProxyAttribute* proxy = nullptr;
  if (object) {
    if (!object->hasAttribute(header.mName)) {
      // Created without a target; readProxyAttribute sets that once the body has been read.
      OvProxyAttribute* created = new OvProxyAttribute(object, header.mName, false);
      if (object->addAttribute(created))
        proxy = created;
      else
        delete created;
    } else {
      proxy = const_cast<OvProxyAttribute*>(dynamic_cast<const OvProxyAttribute*>(object->getAttribute(header.mName)));
    }
  }
  if (proxy)
    readProxyAttribute(proxy);
  else
    skipProxyAttribute();
}

// ---------------------------------------------------------------------------------------
// Components

void OvK3Stream::writeComponents(const OvObject* object)
{
  beginField(msComponentsField);
  beginArray();
  if (object) {
    for (unsigned index = 0; index < object->getNbComponents(); ++index) {
      const OvComponent* component = object->getComponent(index);
      if (!component || component->isTransient())
        continue;
      writeObject(component);
      writeElementSeparator();
    }
  }
  endArray();
  endField();
}

// Reads the component records and adds what they yield to the object. A record that yields an
// object of another type is already handled by createObject, which returns null for it.
void OvK3Stream::readComponents(OvObject* object)
{
  if (!readField(msComponentsField))
    return;
  if (readArray()) {
    do {
      const std::streampos before = currentPosition();
      OvObject* created = createObject(OvComponent::msType);
      OvComponent* component = OvComponent::cast(created);
      // A component nobody takes would be lost: it is destroyed, and forgotten by the
      // identifier table so that no later reference finds it.
      if (created && !(component && object && object->addComponent(component)) && mLastObjectIsNew &&
          !(component && component->getOwner())) {
        // Reached only for a new component that was not added and has no owner. One found by its
        // identifier, or one that something else took in the meantime, is left alone.
        forgetReadObject(created);
        created->destroy();
      }
      if (!hasAdvanced(before, "readComponents"))
        break;
    } while (readElementSeparator());
    endArray();
  }
  endField();
}

} // namespace OvFoundation
