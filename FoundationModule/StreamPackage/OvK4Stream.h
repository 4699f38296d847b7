#pragma once

#include "StreamPackage/OvStream.h"

#include "ObjectPackage/OvVersion.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvPointerTable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvDynamicObject;
class OvField;
class OvLoadAttribute;
class OvObject;
class OvProxyAttribute;
class OvType;

// The object layer of the version-4 object files: one document of six sections (header,
// class table, object list, external references, root identifiers, object data). Every
// object's text is kept while saving, so that the sections that describe all objects can
// precede their data; while loading, every object is created
// before any data is read, so references resolve in any direction.
//
// A file is outside input: structures nest at most cMaxNestingDepth deep and every element
// loop stops when an element consumed nothing.
class OV_FOUNDATION_API OvK4Stream : public OvStream
{
public:
  // The text of one object's data while it is written: a buffer that keeps its room from one
  // object to the next. A copy starts empty.
  class OV_FOUNDATION_API OvObjectTextBuffer : public std::streambuf
  {
  public:
    OvObjectTextBuffer() = default;
    OvObjectTextBuffer(const OvObjectTextBuffer& /*other*/)
      : std::streambuf()
    {
    }
    OvObjectTextBuffer& operator=(const OvObjectTextBuffer& /*other*/)
    {
      clear();
      return *this;
    }

    const char* data() const { return pbase(); }
    std::size_t size() const { return static_cast<std::size_t>(pptr() - pbase()); }
    // Empties the text; the room stays.
    void clear() { setp(pbase(), epptr()); }

  protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* characters, std::streamsize count) override;

  private:
    // Room for at least `count` more characters, the text kept.
    void reserveMore(std::size_t count);

    std::unique_ptr<char[]> mStorage;
  };

  // What the write of one object in progress uses, one for each level of objects written
  // inside others, kept from one object to the next.
  struct OvObjectSaveLevel
  {
    OvObjectTextBuffer mBuffer;
    // Copies: a field's name is often a temporary of the caller's beginField. The open fields
    // are the first mNbFieldNames; the others are room kept.
    std::vector<std::string> mFieldNames;
    std::size_t mNbFieldNames = 0;
    std::string mIndent;
  };

  struct OvObjectSaveInfoStruct
  {
    uint32_t mId = 0;
    // Counter of the generated keys of the values written under named fields.
    uint32_t mRawIndex = 0;
    // Arrays open inside the object's data.
    uint32_t mDepth = 0;
    // Whether the object has a name, listed under "Names".
    bool mNamed = false;
    // The object written, and its class.
    const OvObject* mObject = nullptr;
    const OvType* mType = nullptr;
    // Where the object's text goes while it is written; null before and after.
    OvObjectSaveLevel* mLevel = nullptr;
    // The object's text once written, kept by the stream until the end of the save.
    const char* mText = nullptr;
    std::size_t mTextSize = 0;
  };

  struct OvTypeDescription
  {
    uint8_t mVersion = 0;
    // Attribute name to (attribute kind, field identifier).
    std::unordered_map<std::string, std::pair<std::string, std::string>> mAttributes;
  };

  // Each level costs an entry of the nesting stack and, in the readers, stack frames.
  static const unsigned cMaxNestingDepth = 256;

  static const char* const msFileEncoding;
  static const char* const msHeaderSection;
  static const char* const msFormatVersion;
  static const char* const msEncoding;
  static const char* const msTypesSection;
  static const char* const msObjectsSection;
  static const char* const msReferencesSection;
  static const char* const msRootObjectsSection;
  static const char* const msDataSection;
  // The names of the objects: a section after "Data" that readers knowing only the six
  // sections above never reach; written only when some object has a name. Each entry is
  // the identifier followed by the name. Files written before hold each entry as an object
  // of two entries, "Object" (the identifier) and "Name" (the name); both forms are read.
  static const char* const msNamesSection;
  static const char* const msNamedObject;
  static const char* const msName;
  static const char* const msReference;
  static const char* const msAttributes;
  static const char* const msStaticAttributes;
  static const char* const msDynamicAttributes;
  static const char* const msSingleAttribute;
  static const char* const msAttributeContainer;
  static const char* const msProxyAttribute;
  static const char* const msComponents;
  static const char* const msVersion;
  static const char* const msFieldType;
  static const OvVersion msFileFormatVersion;

  ~OvK4Stream() override;

  using OvStream::operator<<;
  using OvStream::operator>>;
  using OvStream::readString;

  bool load(const std::string& headerFieldName, std::vector<OvObject*>& objects,
            const OvLoadAttribute* loadAttribute) override;
  bool save(const std::string& headerFieldName, const std::vector<const OvObject*>& objects) override;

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
  uint8_t readTypeVersion(const OvType& type) override;
  uint8_t getCurrentObjectTypeVersion() const override;

  // The object's data inline, without identifier.
  virtual OvStream& operator<<(const OvObject& object);
  virtual OvStream& operator>>(OvObject& object);
  virtual bool readString(std::string* text) = 0;
  virtual void writeDouble(double value) = 0;
  virtual bool readDouble(double* value) = 0;
  virtual void writeHeaderContents();
  virtual bool readHeaderContent(std::string& key);
  virtual bool writeBeginObjectV4(const std::string& key) = 0;
  virtual bool readBeginObjectV4(std::string* key) = 0;
  virtual bool writeEndObjectV4(bool comma) = 0;
  virtual bool readEndObjectV4() = 0;
  virtual bool writeBeginArrayV4(const std::string& key, bool multiLine) = 0;
  virtual bool readBeginArrayV4(std::string* key) = 0;
  virtual bool writeEndArrayV4() = 0;
  virtual bool readEndArrayV4() = 0;
  virtual void writeObjectId(const OvObjectSaveInfoStruct* saveInfo) = 0;
  virtual void writeIdentifier(const std::string& key) = 0;
  virtual bool readIdentifier(std::string* key) = 0;
  virtual void writeValue(int value, bool comma) = 0;
  virtual void writeValue(std::string value, bool comma) = 0;
  virtual void writeTypeVersionV4(const OvType& type) = 0;
  virtual void setCurrentSaveInfo(OvObjectSaveInfoStruct* saveInfo);

  // Objects of the running or last load, by identifier: null for an object not created or
  // destroyed since. A load, failed or not, ends by destroying the objects of its "Objects"
  // section that no reader and no root entry was given and that no proxy and no dynamic
  // attribute's value points to; those that only such links hold go to the caller after the roots, in
  // the order of their identifiers. The others belong to their holders and to the caller. A
  // root destroyed during the load is appended as null.
  const std::unordered_map<uint32_t, OvObject*>& getLoadedObjects() const;

  // For an object of the running load whose holders all let it go while it was read: true
  // when the load answers for it. An object the load made is ended with the unclaimed ones
  // when the load ends (unless a later reader takes it, or a proxy or a dynamic attribute's value
  // points to it: it then goes to the caller); a root stays the caller's. False for any
  // other object.
  bool returnLoadedObject(const OvObject* object);
  // Whether the last object createObject returned was one the running load made and had not
  // given to any reader or to the caller before: the reader that drops it gives it back with
  // returnLoadedObject. False for a root, for the object being read and for one given before.
  bool isLastObjectNew() const { return mLastObjectIsNew; }
  // createObject for a reader that keeps the object without holding it (a proxy's target,
  // a dynamic attribute's value, a link of its own): the reader takes nothing, and an object that
  // only such readers keep goes to the caller when the load ends (unless it is the object
  // being read, which a link to itself does not keep).
  OvObject* createReferencedObject();
  // Reads a value that keeps the object it names without holding it (a field set's
  // parameter): the object is read as createReferencedObject reads it.
  void readReferencedValue(OvField& value);

protected:
  explicit OvK4Stream(std::streambuf* streamBuffer);
  // Bytes that a buffer refused during the running save; the save then answers false.
  bool mWriteFailed = false;
  OvK4Stream(const OvK4Stream& other);
  OvK4Stream& operator=(const OvK4Stream& other);

  void writeProxyAttribute(const OvProxyAttribute* proxy);
  void readProxyAttribute(OvProxyAttribute* proxy);

  // One entry of "Names": the identifier and the name, through the value operations; an
  // encoding may lay it out more tightly.
  virtual void writeNameEntry(uint32_t id, const std::string& name);

  // Characters the reader has consumed so far: element loops stop when it did not move.
  virtual uint64_t getConsumedCount() const = 0;
  // Reports an object number missing altogether (a comma stands in its place), naming
  // `reader`, and passes over that comma. Anything else is left as it is: a closing bracket or
  // brace ends an element loop, and other damage was reported by the reader that met it first
  // or ends the load.
  virtual void passMissingObjectNumber(const char* reader) = 0;
  // Passes over one value of any structure, or over the rest of the open object with its
  // closing brace; false when the text is not well formed.
  bool skipValue();

  uint32_t mNextObjectId;
  OvObject* mCurrentObject;
  OvObjectSaveInfoStruct* mCurrentSaveInfo;
  std::unordered_map<const OvObject*, OvObjectSaveInfoStruct*> mObjectSaveInfos;
  std::unordered_map<const OvObject*, OvObjectSaveInfoStruct*> mReferenceSaveInfos;
  std::vector<OvObjectSaveInfoStruct*> mSavedObjects;
  std::unordered_set<const OvType*> mSavedTypes;
  std::vector<int> mContextStack;
  std::unordered_map<std::string, OvTypeDescription> mTypeDescriptions;
  // The objects of the load by identifier: those up to about twice their number by index
  // (mLoadedObjectsById, with whether the identifier has an entry), any other in the map.
  // The map getLoadedObjects shows is made from both when asked for after a change.
  std::unordered_map<uint32_t, OvObject*> mLoadedObjects;
  mutable std::unordered_map<uint32_t, OvObject*> mLoadedObjectsView;
  mutable bool mLoadedObjectsViewIsStale = false;

private:
  void releaseSaveInfos();
  // The save information of an object about to be written, its text going to the level of
  // the objects being written; keepObjectText keeps the text once the object is written.
  OvObjectSaveInfoStruct* beginObjectText(const OvObject* object);
  void keepObjectText(OvObjectSaveInfoStruct* info);
  // The sections of a document after its header, each written whole in this order by save.
  void writeTypesSection();
  void writeObjectsSection();
  void writeReferencesSection();
  void writeRootObjectsSection(const std::vector<const OvObject*>& objects);
  void writeDataSection();
  // The names of the objects written in full, in the order of "Data"; nothing without any.
  void writeNamesSection();
  bool loadTypes();
  bool loadObjects();
  bool loadReferences();
  bool loadRootObjects(std::vector<OvObject*>& objects);
  bool loadData();
  // Reads the optional "Names" section and names the loaded objects; a section that is not
  // well formed is reported and names nothing. The load's result does not depend on it.
  void loadNames();
  bool skipEntries();
  // The object of an external reference; `isNew` when it is the load's own (a new object
  // the IO manager gave), not one a class's load-from-URL function keeps (in its cache).
  OvObject* loadReference(const std::string& className, const std::string& text, bool& isNew);
  // A field value with its value type of the file: "OvField" in brackets, "EmptyField"
  // nothing, any other identifier through the field manager's table.
  bool readFieldValue(const std::string& identifier, OvField& value, bool& structureFailed);
  // The entries of a static-attributes object, one of each kind of the class table: each
  // reads its value whatever becomes of it; false when the text around it is not well formed
  // and the section stops.
  void readProxyAttributeEntry(const OvType& type, OvObject* object, const std::string& name);
  bool readSingleAttributeEntry(const OvType& type, OvObject* object, const std::string& name,
                                const std::string& identifier);
  bool readContainerAttributeEntry(const OvType& type, OvObject* object, const std::string& name,
                                   const std::string& identifier);
  // The loaded object of an identifier read as a number by `reader`, which reports an
  // identifier that no object of the file has ("Objects" and "References" define them all).
  // One whose object could not be made (an unknown class, a reference that did not load) was reported when it was defined.
  OvObject* findReferencedObject(double number, const char* reader) const;
  // Follows a loaded object to its destruction, which clears its entries; with `created`
  // the object is the loader's own until it is given to a reader or to the caller.
  void trackLoadedObject(uint32_t id, OvObject* object, bool created);
  void claimLoadedObject(const OvObject* object);
  // The object the value just read names, when the load made it for that value.
  OvObject* objectMadeForTheValue(const OvField& value) const;
  void loadedObjectModified(const OvObject* object, OvObjectModificationType type, const std::string& name,
                            unsigned index);
  // Destroys the created objects that nobody was given and nothing links to; appends those
  // that only links hold to `objects`.
  void releaseUnclaimedObjects(std::vector<OvObject*>& objects);

  // What the load knows of one tracked loaded object that is alive: its identifiers (the
  // first, then any more), whether nobody was given it yet (a created object), whether the
  // running load made it or gave it as a root, whether a proxy or an attribute value of
  // another object points to it, and whether its data record was read.
  struct OvLoadedObjectState
  {
    const OvObject* mObject = nullptr;
    uint32_t mFirstId = 0;
    std::vector<uint32_t> mMoreIds;
    bool mUnclaimed = false;
    bool mCreated = false;
    bool mRoot = false;
    bool mLinked = false;
    bool mRead = false;
  };
  // One entry for every tracked loaded object, in the order they were tracked; an ended
  // object's entry stays, with a null object, and leaves the index by address, which holds
  // every tracked loaded object that is alive.
  std::vector<OvLoadedObjectState> mLoadedStates;
  OvPointerTable<uint32_t> mLoadedStateIndex;
  std::vector<OvObject*> mLoadedObjectsById;
  std::vector<uint8_t> mLoadedObjectsPresent;
  std::size_t mNbLoadedObjectEntries = 0;
  // Beside it, the position + 1 in mLoadedStates of the state last tracked under the
  // identifier (0 for none): valid while that state still names the object.
  std::vector<uint32_t> mLoadedStatesById;
  void setLoadedObject(uint32_t id, OvObject* object);
  // False for an identifier without an entry.
  bool getLoadedObject(uint32_t id, OvObject*& object) const;
  // The state of the object found under an identifier: by the identifier first, by the
  // address when that tells nothing.
  OvLoadedObjectState* loadedStateOf(double number, const OvObject* object);
  // The state of a tracked object; null for another one.
  OvLoadedObjectState* loadedStateOf(const OvObject* object);
  // Reads an object reference (a key may precede it) and gives its object, with the
  // object's load state unless it is the object being read; null for -1 or an unknown one.
  OvObject* readObjectReference(OvLoadedObjectState*& state);
  // The running load answers no more for anything it made or gave.
  void forgetLoadRoles();
  // Destructions announced on another thread (objects queued for the main thread) are not
  // followed: the tables belong to the thread that loads.
  std::thread::id mLoadingThread;
  bool mLastObjectIsNew = false;
  // Set while dynamic attributes' values are read: the objects they name are linked to, not
  // taken. (What a reflected attribute's setter does with an object is its class's.)
  bool mReadingAttributeValues = false;

  // The save information of the objects of the running save (mObjectSaveInfos and the others
  // point into it), the levels of the objects being written (mNbWritingLevels of them in use)
  // and the texts of those written, in pieces of room that never move.
  std::deque<OvObjectSaveInfoStruct> mSaveInfoStore;
  std::deque<OvObjectSaveLevel> mSaveLevels;
  std::size_t mNbWritingLevels = 0;
  std::vector<std::vector<char>> mObjectTexts;
  // The classes of mSavedTypes in the order the save met them.
  std::vector<const OvType*> mSavedTypeOrder;
  // The class whose class levels were last entered in mSavedTypes.
  const OvType* mLastSavedType = nullptr;
};

} // namespace OvFoundation
