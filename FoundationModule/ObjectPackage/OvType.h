#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvAttributeInterface;
class OvMetaData;
class OvMethod;
class OvObject;
class OvSignalRow;
class OvStream;
class OvURL;

// The run-time descriptor of one reflected class: its name, parent, class version, the hooks
// that create, write, read and load its objects, and its reflection tables. Every descriptor
// enters the process-wide registry by name when it is constructed. Descriptors are made once
// per class at library start-up and never copied.
class OV_FOUNDATION_API OvType
{
public:
  typedef OvObject* (*OvObjectFactoryMethod)();
  typedef bool (*OvWriteObjectMethod)(OvStream&, const OvObject*);
  typedef OvObject* (*OvCreateObjectMethod)(OvStream&, const OvType*);
  typedef bool (*OvReadObjectMethod)(OvStream&, OvObject&);
  typedef OvObject* (*OvLoadObjectFromURLMethod)(const OvURL&);

  typedef std::pair<std::string, OvMethod*> OvNamedMethod;
  typedef std::vector<OvNamedMethod> OvNamedMethodVector;
  typedef std::pair<std::string, const OvAttributeInterface*> OvNamedAttribute;
  typedef std::vector<OvNamedAttribute> OvNamedAttributeVector;
  // Value name to value, ordered by value name.
  typedef std::map<std::string, int32_t> OvEnumValueMap;
  typedef std::pair<std::string, int32_t> OvEnumValue;
  typedef std::vector<OvEnumValue> OvEnumValueVector;

  // The identifier the object streams use for "no type".
  static const uint16_t cInvalidID = 65535;

  // Registers the descriptor under its name, replacing any earlier one of that name.
  OvType(const char* name, OvType* parent, uint8_t version);
  ~OvType();

  // Changes each time a descriptor is made or ended: a cache keyed by descriptor addresses is
  // valid while it stays the same (an ended descriptor's address can be reused by another).
  static uint32_t getNbTypeChanges() { return msNbTypeChanges; }

  const std::string& getName() const { return mName; }
  OvType* getParent() const { return mParent; }
  uint8_t getVersion() const { return mVersion; }

  // Identity, never the name: two descriptors may carry one name.
  bool operator==(const OvType& other) const { return this == &other; }
  bool operator!=(const OvType& other) const { return this != &other; }

  // This descriptor or one of its ancestors, by address.
  bool isA(const OvType& type) const;
  bool isA(const OvType* type) const;
  // This descriptor's name or an ancestor's, exactly.
  bool isA(const std::string& typeName) const;

  static void initializeClass();
  static void finalizeClass();
  // The registry alone; descriptors still alive are not deleted.
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  // Null for an unknown name; nothing is reported.
  static OvType* getType(const std::string& name);
  static unsigned getNbTypes();
  // Registry iteration order, stable while no type is added or removed; null past the last.
  static OvType* getType(unsigned index);
  static unsigned getTypes(std::vector<OvType*>& types);
  // The type itself and every registered type whose parent isA it.
  static unsigned getDerivedTypes(const OvType& type, std::vector<OvType*>& types);

  void setObjectFactoryMethod(OvObjectFactoryMethod method) { mObjectFactoryMethod = method; }
  OvObjectFactoryMethod getObjectFactoryMethod() const { return mObjectFactoryMethod; }
  void setSerializationMethods(OvWriteObjectMethod writeMethod, OvCreateObjectMethod createMethod,
                               OvReadObjectMethod readMethod);
  OvWriteObjectMethod getWriteObjectMethod() const { return mWriteObjectMethod; }
  OvCreateObjectMethod getCreateObjectMethod() const { return mCreateObjectMethod; }
  OvReadObjectMethod getReadObjectMethod() const { return mReadObjectMethod; }
  void setLoadObjectFromURLMethod(OvLoadObjectFromURLMethod method) { mLoadObjectFromURLMethod = method; }
  OvLoadObjectFromURLMethod getLoadObjectFromURLMethod() const { return mLoadObjectFromURLMethod; }

  // Constructors: own ones only, in push order; one name may carry several.
  void pushConstructor(const std::string& name, OvMethod* method);
  void popConstructors();
  unsigned getConstructors(OvNamedMethodVector& constructors) const;
  unsigned getNbConstructors() const { return static_cast<unsigned>(mConstructors.size()); }

  // Methods: one per name. A refused push leaves the method with the caller. Look-ups go up
  // the parent chain, so a subclass method hides the parent's of the same name.
  void pushMethod(const std::string& name, OvMethod* method);
  void popMethod(const std::string& name);
  OvMethod* getMethod(const std::string& name) const;
  void getAllMethods(OvNamedMethodVector& methods, bool inherited) const;
  unsigned getNbMethods() const;

  void pushStaticMethod(const std::string& name, OvMethod* method);
  void popStaticMethod(const std::string& name);
  OvMethod* getStaticMethod(const std::string& name) const;
  void getAllStaticMethods(OvNamedMethodVector& methods, bool inherited) const;
  unsigned getNbStaticMethods() const;

  // Attributes: only valid ones with a name not yet used here; a refused attribute stays
  // with the caller.
  void pushAttribute(const std::string& name, OvAttributeInterface* attribute);
  void popAttribute(const std::string& name);
  const OvAttributeInterface* getAttribute(const std::string& name) const;
  OvAttributeInterface* editAttribute(const std::string& name) const;
  void getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const;
  std::vector<std::string> getAllAttributeNames(bool inherited) const;
  unsigned getNbAttributes() const;

  // Enumerations: own ones only; the first of a name is kept.
  void pushEnum(const std::string& name, const OvEnumValueMap& values);
  void popEnum(const std::string& name);
  const OvEnumValueMap* getEnum(const std::string& name) const;
  unsigned getNbEnums() const;
  // Inherited values first (the root's before all others); per level, enumerations in name
  // order and each one's values in value-name order.
  void getAllEnumValues(OvEnumValueVector& values, bool inherited) const;

  // Signals: own rows only, in push order; the type owns them. The objects number them after
  // the parent's (OvObject::editSignal). A null row or one whose name is taken here is
  // refused (false) and stays with the caller.
  bool pushSignal(OvSignalRow* row);
  unsigned getNbSignals() const { return mSignals != nullptr ? static_cast<unsigned>(mSignals->size()) : 0; }
  // Null past the last.
  const OvSignalRow* getSignalRow(unsigned index) const
  {
    return index < getNbSignals() ? (*mSignals)[index] : nullptr;
  }
  // The own row of that name, null when there is none.
  const OvSignalRow* getSignalRow(const std::string& name) const;

  // Gives back the room the tables keep for more rows; the class registration calls it once
  // the class's rows are in. Reads nothing differently.
  void releaseSpareRoom();

  void setMetaData(const std::string& text);
  const std::string& getMetaData() const;
  // The stored text itself, which the metadata object no longer follows once it exists.
  std::string& editMetaData() { return editMetaDataState().text; }
  OvMetaData* getMetaDataObject() const;

private:
  OvType(const OvType&) = delete;
  OvType& operator=(const OvType&) = delete;

  // Keyed by the name of the type the entry was made for, which ends with its entry (a type
  // erases its name's entry when it ends).
  typedef std::unordered_map<std::string_view, OvType*> OvTypeNameToTypeMap;
  typedef std::unordered_map<std::string, OvAttributeInterface*> OvAttributeMap;
  typedef std::map<std::string, OvEnumValueMap> OvEnumMap;
  // Methods by name, in name order; null until the first one.
  class OvMethodTable;

  // The metadata text and, once asked for, its object; few types have either.
  struct OvMetaDataState
  {
    std::string text;
    OvMetaData* object = nullptr;
  };
  OvMetaDataState& editMetaDataState() const;

  std::string mName;
  OvType* mParent;
  // Null until the type has a metadata text or object.
  mutable OvMetaDataState* mMetaData;
  OvObjectFactoryMethod mObjectFactoryMethod;
  OvWriteObjectMethod mWriteObjectMethod;
  OvCreateObjectMethod mCreateObjectMethod;
  OvReadObjectMethod mReadObjectMethod;
  OvLoadObjectFromURLMethod mLoadObjectFromURLMethod;
  // One row a constructor, in push order: its method and its name, null for the type's own.
  struct OvConstructorRow
  {
    OvMethod* method;
    std::string* name;
  };
  std::vector<OvConstructorRow> mConstructors;
  OvMethodTable* mMethods;
  OvMethodTable* mStaticMethods;
  // Null until the first attribute, the first enumeration.
  OvAttributeMap* mAttributes;
  OvEnumMap* mEnums;
  // Null until the first signal row.
  std::vector<OvSignalRow*>* mSignals;
  uint8_t mVersion;

  static OvTypeNameToTypeMap* msTypeNameToTypeMap;
  static bool msIsClassInitialized;
  static uint32_t msNbTypeChanges;
};

} // namespace OvFoundation
