#pragma once

#include "StreamPackage/OvStream.h"

#include "OvFoundationExport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvFoundation {

class OvAttributeContainer;
class OvColor;
class OvDynamicObject;
class OvLoadAttribute;
class OvLookAheadBuffer;
class OvObject;
class OvProxyAttribute;
class OvType;
class OvVersion;

// The object layer of the version-3 object files: how a file, an object and the blocks of
// reflected attributes, dynamic attributes and components are laid out as a sequence of
// stream operations. It stays abstract; the text and binary encodings derived from it turn
// the operations into bytes.
//
// Reading is defensive: a file is outside input. Every element loop stops when an element
// consumed nothing (a corrupt array would otherwise be read forever), and objects nest at
// most cMaxObjectDepth deep (each level costs stack).
//
// Over a seekable buffer every read goes through one look-ahead window (OvLookAheadBuffer),
// so that the encodings' constant looking ahead and moving back costs no access to the
// buffer; writes go to the buffer itself. The buffer stands at the stream's read position
// again whenever it is asked for (getStreamBuffer, editStreamBuffer), after flush() and
// after the stream and its copies are destroyed.
class OV_FOUNDATION_API OvK3Stream : public OvStream
{
public:
  // The sections of the section stack: whether a field is an entry of an object header or a
  // field of a body (also the level of the file itself).
  enum OvSection : int32_t
  {
    eHeaderSection = 0,
    eBodySection = 1
  };

  // Objects nested deeper than this are skipped with a report when read, and refused when
  // saved.
  static const unsigned cMaxObjectDepth = 128;

  // The header entry of an object's first occurrence and of a reference to it.
  static const std::string msDefField;
  static const std::string msUseField;

  // The header fields of the default object serialisation.
  static const std::string msNameField;
  static const std::string msURLField;
  static const std::string msExportField;

  // The field names of the attribute and component blocks.
  static const std::string msAttributesField;
  static const std::string msDynamicAttributesField;
  static const std::string msComponentsField;
  static const std::string msAttributeField;
  static const std::string msTypeField;
  static const std::string msSingleType;
  static const std::string msContainerType;
  static const std::string msProxyType;
  static const std::string msNameAttributeField;
  static const std::string msValueField;
  static const std::string msReadOnlyField;
  static const std::string msMetaDataField;
  static const std::string msDefaultValueField;
  static const std::string msTargetObjectField;
  static const std::string msTargetAttributeNameField;
  static const std::string msSyncMetadataField;
  static const std::string msMetadataField;

  ~OvK3Stream() override;

  using OvStream::operator<<;
  using OvStream::operator>>;

  // load reads a whole file; the codecs pass their header tag as the header field name.
  // Loading appends to `objects` and fails only when the stream header is not recognised.
  bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
            const OvLoadAttribute* loadAttribute) override;
  bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) override;
  // The part of load after the header field is opened: reads the field's array of roots,
  // closes the field and ends the read (postRead). Every root is held until the last record
  // is read; one that ends all the same (a dropped record owned it) comes back as null, after
  // which the new objects only references kept follow. A reader of a root array of its own
  // tag goes through here.
  void readRootArray(std::vector<OvObject*>& objects, const OvLoadAttribute* loadAttribute);

  bool writeObject(const OvObject* object) override;
  OvStream& writeObjectOperator(const OvObject& object) override;
  bool readObject(OvObject* object) override;
  OvStream& readObjectOperator(OvObject& object) override;
  OvObject* createObject(const OvType* expectedType) override;

  void readComponents(OvObject* object) override;
  void writeComponents(const OvObject* object) override;
  OvStream& writeAttributes(const OvType& type, const OvObject* object) override;
  OvStream& readAttributes(const OvType& type, OvObject* object) override;
  OvStream& writeDynamicAttributes(const OvDynamicObject* object) override;
  OvStream& readDynamicAttributes(OvDynamicObject* object) override;

  // Major, minor, revision and build packed into one unsigned long long.
  OvStream& operator<<(const OvVersion& value) override;
  OvStream& operator>>(OvVersion& value) override;
  // Red, green, blue, alpha with a separator between two of them.
  OvStream& operator<<(const OvColor& value) override;
  OvStream& operator>>(OvColor& value) override;

  // The buffer the stream was made over, standing at the stream's read position.
  const std::streambuf* getStreamBuffer() const override;
  std::streambuf* editStreamBuffer() override;

  // Whether the last object createObject returned was made by it (a "def"), not found by its
  // identifier (a "use"). A reader that does not keep a new object destroys it after
  // forgetObject; a found one belongs to whoever took it first.
  bool isLastObjectNew() const { return mLastObjectIsNew; }
  // Whether a reader that owns what it reads may take the object createObject just returned:
  // a new one, or, during a load, a found one that the records before kept only by references
  // (noteReferenceOnly) and that no owner took before (a controller named first as another
  // controller's target, then by its sequence). A found one that its own record gave to a
  // holder (an owner, or the caller as a root), or that an owner took already, stays with that
  // holder: the reader leaves it (leaveFoundObject). Outside a load a found one may be taken.
  bool isLastObjectFree() const { return mLastObjectIsNew || mLastObjectIsFirstClaim; }
  // Whether that new object came without an identifier of its own (a "use" of an identifier
  // that finds nothing is read as such): no other record of the stream can reach it.
  bool isLastObjectUnreachable() const { return mLastObjectIsNew && !mLastObjectHasIdentifier; }
  // A reader that keeps the object createObject just returned without owning it (a
  // controller's target) says so. A new object it keeps that no later record names for an
  // owner would be held by nobody: the load hands it back with the roots, after them.
  void noteReferenceOnly(const OvObject* object);
  // A reader that does not take the object createObject just returned, when the stream found
  // it by its identifier, says so: naming it was no claim, and an object kept so far only by
  // references still goes to the caller of the load. Nothing for a new object.
  void leaveFoundObject(const OvObject* object)
  {
    if (!mLastObjectIsNew)
      noteReferenceOnly(object);
  }
  // A reader that does not keep the object createObject just returned: a new one (`isNew`) is
  // forgotten, so that later references find nothing, and ended; a found one is left to its
  // holder (leaveFoundObject).
  void dropObject(OvObject* object, bool isNew);
  // createObject for such a reader: a new object no other record can name (a reference to an
  // identifier that finds nothing) is destroyed, with what it holds, and null comes back; any
  // other is noted as kept only by a reference. The values of dynamic attributes are read so.
  OvObject* createReferencedObject();
  // Reads a value that keeps the object it names without holding it (a field set's
  // parameter): the object is read as createReferencedObject reads it.
  void readReferencedValue(OvField& value);
  // Later references to the object's identifier no longer find it.
  void forgetObject(const OvObject* object) { forgetReadObject(object); }
  // Records defined ("def") so far, in reading order: taken before and after a createObject,
  // two marks bound the records of that object and of everything read inside it.
  std::size_t getDefinitionMark() const { return mDefinedIdentifiers.size(); }
  // Later references to the identifiers defined between the marks no longer find their
  // objects, unless a record after `end` defined the identifier again. A reader that ends an
  // object it read calls this, since what the object held may end with it.
  void forgetObjectsDefinedBetween(std::size_t begin, std::size_t end);

  // The top of the section stack (eBodySection at the level of the file).
  int32_t getCurrentSection() const { return mSectionStack.empty() ? eBodySection : mSectionStack.back(); }

protected:
  // Pushes the body section of the file level.
  explicit OvK3Stream(std::streambuf* streamBuffer);
  OvK3Stream(const OvK3Stream& other);
  OvK3Stream& operator=(const OvK3Stream& other);

  // The body of a Proxy record; nothing for a null proxy.
  void writeProxyAttribute(const OvProxyAttribute* proxy);
  void readProxyAttribute(OvProxyAttribute* proxy);

  // The buffer the stream was made over, for writing: the read position handed back first.
  std::streambuf* getOutputBuffer() const;

  // The buffer the stream was made over; mStreamBuffer reads through mLookAhead when this
  // one is seekable, and is this one otherwise.
  std::streambuf* mSourceBuffer;
  // Shared by copies, so that a copy reads on through the same window as its original.
  std::shared_ptr<OvLookAheadBuffer> mLookAhead;

  // The encodings push eHeaderSection at beginHeader/readHeader and eBodySection at
  // beginBody/readBody, and pop at endHeader/endBody.
  std::deque<int32_t> mSectionStack;

  // The encodings call this for every record read as a definition (a "def"; a "use" of an
  // unknown identifier is read as a new object but defines nothing).
  void noteDefinedIdentifier(int32_t id);
  // The encodings call this before they open the record of an object they write: an object
  // at a depth the reader skips makes the save fail (a file written so would lose it).
  void noteWrittenObjectDepth();

private:
  // True when the read position moved forward since `position` was taken (or when the buffer
  // cannot tell); otherwise (it stayed or went back) reports that the element loop of `where`
  // stops.
  bool hasAdvanced(std::streampos position, const char* where);
  std::streampos currentPosition() const;
  // Skips the object that starts next because it nests too deeply.
  void skipTooDeepObject(const char* where);
  // Removes every entry of the read identifier table that names `object`.
  void forgetReadObject(const OvObject* object);
  // Reads a proxy body whose attribute does not exist, so that the records after it stay
  // in step; the target read stays in the read identifier table.
  void skipProxyAttribute();

  // The steps of one record of the "DynamicAttributes" block: its header fields (those absent
  // keep the values of the record before), then the body of its kind. A null object reads
  // the record and drops it.
  struct OvDynamicRecordHeader
  {
    std::string mKind;
    std::string mName;
    std::string mMetaData;
    bool mReadOnly = false;
  };
  // Around the value of a reflected attribute's record: the definition mark before it, and
  // the object read for it when the attribute did not take it (a record of an attribute the
  // class lacks, a value it refuses, or no object to give it to), which would be held by
  // nobody: a new one is destroyed, a found one left to its holder. The class's handlers of a
  // refused value may have done so themselves: an object that ended under `handled`, or a found
  // one left since `withdrawals` (mWithdrawnClaims after the value was read), is not released
  // again.
  std::size_t beginAttributeValue();
  void releaseUntakenValue(const OvField& value, std::size_t definitions, const OvObjectEndWatch& handled,
                           unsigned withdrawals);
  void readDynamicRecordHeader(OvDynamicRecordHeader& header);
  void readDynamicSingleRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header);
  void readDynamicContainerRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header);
  // The "Value" array of a Container record; without an attribute the values are dropped.
  void readDynamicContainerValues(OvDynamicObject* object, const OvAttributeContainer* attribute,
                                  const std::string& name);
  void readDynamicProxyRecord(OvDynamicObject* object, const OvDynamicRecordHeader& header);

  // Whether the last object createObject returned was made by it (a "def"), not found in
  // the read identifier table (a "use"): only such an object may be destroyed when nobody
  // takes it.
  bool mLastObjectIsNew = false;
  bool mLastObjectHasIdentifier = false;
  // Whether that object, found by its identifier, had no owner yet (isLastObjectFree).
  bool mLastObjectIsFirstClaim = false;
  // How many times a reader said it did not take a found object (noteReferenceOnly).
  unsigned mWithdrawnClaims = 0;
  // Set while the values of an object's dynamic attributes are read: an object a value names
  // is kept by a reference (createReferencedObject), not taken. (What a reflected attribute's
  // setter does with an object is its class's: a node's children are its own.)
  bool mReadingAttributeValues = false;
  // Set when an object was written deeper than cMaxObjectDepth during the save under way.
  bool mWrittenTooDeep = false;
  // The new objects kept only by references during the load under way, in reading order: the
  // number of ends its watch had seen when each was read, and how many records named it since
  // for a reader that owns what it reads.
  struct OvReferenceOnlyObject
  {
    const OvObject* mObject;
    std::size_t mEndsBefore;
    unsigned mOwnerClaims;
  };
  std::vector<OvReferenceOnlyObject> mReferenceOnlyObjects;
  std::unordered_map<const OvObject*, std::size_t> mReferenceOnlyIndex;
  // The identifiers of the records defined, in reading order, and for each identifier the
  // position of its latest definition there: by index (position + 1, 0 for none) for the
  // identifiers up to twice the definitions so far plus 4096, which a writer's numbering
  // keeps to, in the map for any other, so that a file's large numbers cost no memory.
  std::vector<int32_t> mDefinedIdentifiers;
  std::vector<std::size_t> mLatestDefinitionByIndex;
  std::unordered_map<int32_t, std::size_t> mLatestDefinition;
  bool findLatestDefinition(int32_t id, std::size_t& position) const;
};

} // namespace OvFoundation
