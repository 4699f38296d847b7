/*
 * Holds the run-time description of a class (parent, constructors, methods, attributes, enums,
 * signals, metadata) and a registry that finds types by name. Constructing a type lists it,
 * provided initializeClass has made the registry; destroying it removes the entry and deletes what
 * the type still stores. Look-ups of methods, static methods and attributes climb from the type
 * through its parents, so the nearest definition wins, while push and pop calls touch the type's
 * own tables alone. The method, attribute, enum and signal tables are made on their first push, so
 * a null table means an empty one.
 */
#include "ObjectPackage/OvType.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignalRow.h"

#include <algorithm>
#include <string_view>

using namespace OvFoundation;

// Null before initializeStaticMembers and again after finalizeStaticMembers, so users of the
// registry test it first.
OvType::OvTypeNameToTypeMap* OvType::msTypeNameToTypeMap = nullptr;
bool OvType::msIsClassInitialized = false;
// Goes up at each construction and each destruction of a type and is not lowered by the latter: a
// different value means the set of types changed, even if their number is the same.
uint32_t OvType::msNbTypeChanges = 0;

namespace {

const std::size_t cFirstAttributeBuckets = 8;

std::string quoted(const std::string& text)
{
  return "\"" + text + "\"";
}

} // namespace

// One row a method: its name as a span of the table's name text, sorted by name as strings
// compare. The names of all rows share one text, so that a row costs no allocation of its own.
class OvType::OvMethodTable
{
public:
  unsigned size() const { return static_cast<unsigned>(mRows.size()); }

  // False, nothing changed, when the name is taken.
  bool insert(const std::string& name, OvMethod* method)
  {
    const auto at = lowerBound(name);
    if (at != mRows.end() && nameOf(*at) == name)
      return false;
    // The offset is the text's size before the name is appended, so the row must be built first.
    // Names stay in order of insertion while rows are sorted: with "getset" stored, adding "add"
    // gives it offset 6 but the first row.
    const OvRow row{static_cast<uint32_t>(mNames.size()), static_cast<uint32_t>(name.size()), method};
    mNames += name;
    mRows.insert(at, row);
    return true;
  }

  // False when no row has that name (a row may hold a null method).
  bool find(const std::string& name, OvMethod*& method) const
  {
    const auto at = lowerBound(name);
    if (at == mRows.end() || nameOf(*at) != name)
      return false;
    method = at->method;
    return true;
  }

  // The row of that name leaves the table with its method; false when there is none.
  bool remove(const std::string& name, OvMethod*& method)
  {
    const auto at = lowerBound(name);
    if (at == mRows.end() || nameOf(*at) != name)
      return false;
    method = at->method;
    mRows.erase(at);
    // The names of the rows left, without the removed one's.
    std::string names;
    // Each name is in the text once, so this is exactly the room the remaining names need.
    names.reserve(mNames.size() - name.size());
    for (OvRow& row : mRows) {
      // The view is taken before the offset is overwritten, and it points into the old text, which
      // therefore has to stay unchanged until the swap. Removing "get" from "getsetadd" leaves
      // "addset", with add at 0 and set at 3.
      const std::string_view rowName = nameOf(row);
      row.nameOffset = static_cast<uint32_t>(names.size());
      names.append(rowName.data(), rowName.size());
    }
    mNames.swap(names);
    return true;
  }

  void append(OvNamedMethodVector& methods) const
  {
    for (const OvRow& row : mRows)
      methods.emplace_back(std::string(nameOf(row)), row.method);
  }

  void deleteMethods()
  {
    // The table owns its methods; deleting a null one does nothing.
    for (const OvRow& row : mRows)
      delete row.method;
    mRows.clear();
    mNames.clear();
  }

  void releaseSpareRoom()
  {
    mRows.shrink_to_fit();
    mNames.shrink_to_fit();
  }

private:
  struct OvRow
  {
    // An offset rather than a pointer or view, because the shared text may move in memory as names
    // are added.
    uint32_t nameOffset;
    uint32_t nameSize;
    OvMethod* method;
  };

  std::string_view nameOf(const OvRow& row) const
  {
    return std::string_view(mNames.data() + row.nameOffset, row.nameSize);
  }

  std::vector<OvRow>::iterator lowerBound(std::string_view name)
  {
    return std::lower_bound(mRows.begin(), mRows.end(), name,
                            [this](const OvRow& row, std::string_view key) { return nameOf(row) < key; });
  }
  std::vector<OvRow>::const_iterator lowerBound(std::string_view name) const
  {
    // The search itself changes nothing, so casting const away only lets both overloads share one
    // body.
    return const_cast<OvMethodTable*>(this)->lowerBound(name);
  }

  std::vector<OvRow> mRows;
  std::string mNames;
};

namespace {

// Whether the table (null for none) has a row of that name, and its method.
template <class Table> bool findIn(const Table* table, const std::string& name, OvMethod*& method)
{
  return table != nullptr && table->find(name, method);
}

} // namespace

// The parent must be fully set up first: its serialization methods are copied here, so a later
// change to the parent does not reach this type. A root type gets those of OvObject and no method
// for loading from a URL. The object factory is not inherited. A type whose name is already listed
// takes over the registry entry.
OvType::OvType(const char* name, OvType* parent, uint8_t version)
  : mName(name != nullptr ? name : "")
  , mParent(parent)
  , mMetaData(nullptr)
  , mObjectFactoryMethod(nullptr)
  , mWriteObjectMethod(nullptr)
  , mCreateObjectMethod(nullptr)
  , mReadObjectMethod(nullptr)
  , mLoadObjectFromURLMethod(nullptr)
  , mMethods(nullptr)
  , mStaticMethods(nullptr)
  , mAttributes(nullptr)
  , mEnums(nullptr)
  , mSignals(nullptr)
  , mVersion(version)
{
  ++msNbTypeChanges;
  if (mParent != nullptr) {
    mWriteObjectMethod = mParent->mWriteObjectMethod;
    mCreateObjectMethod = mParent->mCreateObjectMethod;
    mReadObjectMethod = mParent->mReadObjectMethod;
    mLoadObjectFromURLMethod = mParent->mLoadObjectFromURLMethod;
  } else {
    mWriteObjectMethod = &OvObject::writeObject;
    mCreateObjectMethod = &OvObject::createObject;
    mReadObjectMethod = &OvObject::readObject;
  }

  // Without a registry (a type made before OvType::initializeClass) the type stays unlisted
  // rather than writing through a null registry.
  if (msTypeNameToTypeMap != nullptr)
    (*msTypeNameToTypeMap)[mName] = this;
}

// Deletes everything the type owns but leaves the parent alone. The registry may already be gone
// when a type outlives finalizeClass, hence the null test before erasing.
OvType::~OvType()
{
  ++msNbTypeChanges;
  popConstructors();
  for (OvMethodTable* table : {mMethods, mStaticMethods})
    if (table != nullptr) {
      table->deleteMethods();
      delete table;
    }
  mMethods = nullptr;
  mStaticMethods = nullptr;
  if (mAttributes != nullptr) {
    for (auto& entry : *mAttributes)
      delete entry.second;
    delete mAttributes;
    mAttributes = nullptr;
  }
  if (mSignals != nullptr) {
    for (OvSignalRow* row : *mSignals)
      delete row;
    delete mSignals;
    mSignals = nullptr;
  }
  // Whatever the entry points to: a later type of the same name loses its entry too.
  if (msTypeNameToTypeMap != nullptr)
    msTypeNameToTypeMap->erase(mName);
  if (mMetaData != nullptr) {
    delete mMetaData->object;
    delete mMetaData;
    mMetaData = nullptr;
  }
  delete mEnums;
  mEnums = nullptr;
}

bool OvType::isA(const OvType& type) const
{
  return isA(&type);
}

// A type counts as being itself. A null argument gives false, since the walk ends before a null
// link is compared.
bool OvType::isA(const OvType* type) const
{
  for (const OvType* current = this; current != nullptr; current = current->mParent)
    if (current == type)
      return true;
  return false;
}

// Compares names instead of addresses, so a distinct type that bears the same name matches too.
bool OvType::isA(const std::string& typeName) const
{
  for (const OvType* current = this; current != nullptr; current = current->mParent)
    if (current->mName == typeName)
      return true;
  return false;
}

// Repeated calls do nothing until finalizeClass resets the flag. A new start after that gives an
// empty registry: types made earlier are not listed again.
void OvType::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvType::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvType::initializeStaticMembers()
{
  if (msTypeNameToTypeMap != nullptr)
    return;
  msTypeNameToTypeMap = new OvTypeNameToTypeMap(8);
  msTypeNameToTypeMap->max_load_factor(1.0f);
}

void OvType::finalizeStaticMembers()
{
  // The map alone is deleted; the types it pointed to are not owned by it.
  delete msTypeNameToTypeMap;
  msTypeNameToTypeMap = nullptr;
}

OvType* OvType::getType(const std::string& name)
{
  if (msTypeNameToTypeMap == nullptr)
    return nullptr;
  const auto it = msTypeNameToTypeMap->find(std::string_view(name));
  return it != msTypeNameToTypeMap->end() ? it->second : nullptr;
}

unsigned OvType::getNbTypes()
{
  return msTypeNameToTypeMap != nullptr ? static_cast<unsigned>(msTypeNameToTypeMap->size()) : 0;
}

// Steps through the registry from its start, so the cost grows with the index. An index is only
// good until a type is added or removed. Without a registry the count is 0 and every index is
// refused.
OvType* OvType::getType(unsigned index)
{
  if (index >= getNbTypes())
    return nullptr;
  auto it = msTypeNameToTypeMap->begin();
  std::advance(it, index);
  return it->second;
}

// Appends to the vector without clearing it; the result is the number of types added, not the
// vector's size.
unsigned OvType::getTypes(std::vector<OvType*>& types)
{
  if (msTypeNameToTypeMap == nullptr)
    return 0;
  for (const auto& entry : *msTypeNameToTypeMap)
    types.push_back(entry.second);
  return static_cast<unsigned>(msTypeNameToTypeMap->size());
}

unsigned OvType::getDerivedTypes(const OvType& type, std::vector<OvType*>& types)
{
  if (msTypeNameToTypeMap == nullptr)
    return 0;
  unsigned count = 0;
  for (const auto& entry : *msTypeNameToTypeMap) {
    OvType* candidate = entry.second;
    // The type itself is included when it is listed. With Leaf derived from Mid and Mid from Base,
    // asking for Mid gives Mid by address and Leaf through its parent, while Base, having no
    // parent, is left out.
    if (candidate == &type || (candidate->mParent != nullptr && candidate->mParent->isA(type))) {
      types.push_back(candidate);
      ++count;
    }
  }
  return count;
}

// Types already derived from this one keep the methods they copied when they were constructed.
void OvType::setSerializationMethods(OvWriteObjectMethod writeMethod, OvCreateObjectMethod createMethod,
                                     OvReadObjectMethod readMethod)
{
  mWriteObjectMethod = writeMethod;
  mCreateObjectMethod = createMethod;
  mReadObjectMethod = readMethod;
}

void OvType::pushConstructor(const std::string& name, OvMethod* method)
{
  // A null name stands for the type's own name, which saves a string; getConstructors puts mName
  // back. Names are not checked for duplicates, so several constructors can share one.
  mConstructors.push_back({method, name == mName ? nullptr : new std::string(name)});
}

void OvType::popConstructors()
{
  while (!mConstructors.empty()) {
    delete mConstructors.back().method;
    delete mConstructors.back().name;
    mConstructors.pop_back();
  }
}

unsigned OvType::getConstructors(OvNamedMethodVector& constructors) const
{
  for (const OvConstructorRow& row : mConstructors)
    constructors.emplace_back(row.name != nullptr ? *row.name : mName, row.method);
  return static_cast<unsigned>(mConstructors.size());
}

void OvType::pushMethod(const std::string& name, OvMethod* method)
{
  if (mMethods == nullptr)
    mMethods = new OvMethodTable;
  // Only this type's own table is checked: a method named like one of a parent is accepted and
  // hides it in getMethod. When the name is taken, the first method stays.
  if (!mMethods->insert(name, method))
    OvException::create("A method with the same name " + quoted(mName + "::" + name) +
                        " has already been defined in this class. So, this will not be added.\n");
}

void OvType::popMethod(const std::string& name)
{
  OvMethod* method = nullptr;
  // Parents are not searched, so an inherited method cannot be popped through a derived type.
  if (mMethods == nullptr || !mMethods->remove(name, method)) {
    OvException::create("There is no method " + quoted(name) + ". So, it's impossible to pop it.\n");
    return;
  }
  delete method;
}

OvMethod* OvType::getMethod(const std::string& name) const
{
  for (const OvType* current = this; current != nullptr; current = current->mParent) {
    OvMethod* method = nullptr;
    // A row found with a null method ends the search as well, so it hides a parent's method of
    // that name and the result is null.
    if (findIn(current->mMethods, name, method))
      return method;
  }
  return nullptr;
}

// Appends the type's own methods first, then those of each ancestor in turn. A name defined at two
// levels appears twice, the nearest first.
void OvType::getAllMethods(OvNamedMethodVector& methods, bool inherited) const
{
  for (const OvType* current = this; current != nullptr; current = inherited ? current->mParent : nullptr)
    if (current->mMethods != nullptr)
      current->mMethods->append(methods);
}

unsigned OvType::getNbMethods() const
{
  return mMethods != nullptr ? mMethods->size() : 0;
}

// Static methods have a table of their own, so a name may be used once here and once among the
// ordinary methods.
void OvType::pushStaticMethod(const std::string& name, OvMethod* method)
{
  if (mStaticMethods == nullptr)
    mStaticMethods = new OvMethodTable;
  if (!mStaticMethods->insert(name, method))
    OvException::create("A static method with the same name " + quoted(name) +
                        " has already be defined in this class. So, this will not be added.\n");
}

void OvType::popStaticMethod(const std::string& name)
{
  OvMethod* method = nullptr;
  if (mStaticMethods == nullptr || !mStaticMethods->remove(name, method)) {
    OvException::create("There isn't a static method " + quoted(name) + ". So, it's impossible to pop it.\n");
    return;
  }
  delete method;
}

OvMethod* OvType::getStaticMethod(const std::string& name) const
{
  for (const OvType* current = this; current != nullptr; current = current->mParent) {
    OvMethod* method = nullptr;
    if (findIn(current->mStaticMethods, name, method))
      return method;
  }
  return nullptr;
}

void OvType::getAllStaticMethods(OvNamedMethodVector& methods, bool inherited) const
{
  for (const OvType* current = this; current != nullptr; current = inherited ? current->mParent : nullptr)
    if (current->mStaticMethods != nullptr)
      current->mStaticMethods->append(methods);
}

unsigned OvType::getNbStaticMethods() const
{
  return mStaticMethods != nullptr ? mStaticMethods->size() : 0;
}

unsigned OvType::getNbAttributes() const
{
  return mAttributes != nullptr ? static_cast<unsigned>(mAttributes->size()) : 0;
}

unsigned OvType::getNbEnums() const
{
  return mEnums != nullptr ? static_cast<unsigned>(mEnums->size()) : 0;
}

// Meant for a type whose content is complete: pushing more afterwards still works but has to
// allocate again. The buckets of the attribute table are left as they are.
void OvType::releaseSpareRoom()
{
  mConstructors.shrink_to_fit();
  if (mSignals != nullptr)
    mSignals->shrink_to_fit();
  for (OvMethodTable* table : {mMethods, mStaticMethods})
    if (table != nullptr)
      table->releaseSpareRoom();
}

void OvType::pushAttribute(const std::string& name, OvAttributeInterface* attribute)
{
  // A null attribute cannot be called; it is refused like one without its methods.
  if (attribute == nullptr || !attribute->isValid()) {
    OvException::create("Attribute " + name + " is not properly defined, its methods are not correct.\n" +
                        " The attribute is not added to " + mName + " type.\n");
    return;
  }
  // Most types have no attribute of their own: the table gets its buckets with its first
  // attribute, made as it always starts (the order in which it lists its attributes depends
  // on that start). A table once given buckets keeps them.
  if (mAttributes == nullptr) {
    mAttributes = new OvAttributeMap(cFirstAttributeBuckets);
    mAttributes->max_load_factor(1.0f);
  }
  // The emplace leaves an existing entry untouched, so the first attribute of a name stays.
  if (!mAttributes->emplace(name, attribute).second)
    OvException::create("An attribute with the same name " + quoted(name) +
                        " has already be defined in this class. So, this will not be added.\n");
}

void OvType::popAttribute(const std::string& name)
{
  const bool found = mAttributes != nullptr && mAttributes->find(name) != mAttributes->end();
  if (!found) {
    OvException::create("There isn't attribute " + quoted(name) + ". So, it's impossible to pop it.\n");
    return;
  }
  const auto it = mAttributes->find(name);
  // The attribute is deleted while the iterator still gives access to it; the erase then drops the
  // pointer left behind.
  delete it->second;
  mAttributes->erase(it);
}

const OvAttributeInterface* OvType::getAttribute(const std::string& name) const
{
  return editAttribute(name);
}

// The attribute returned may belong to a parent, in which case editing it affects all types that
// inherit it.
OvAttributeInterface* OvType::editAttribute(const std::string& name) const
{
  for (const OvType* current = this; current != nullptr; current = current->mParent) {
    if (current->mAttributes == nullptr)
      continue;
    const auto it = current->mAttributes->find(name);
    if (it != current->mAttributes->end())
      return it->second;
  }
  return nullptr;
}

void OvType::getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const
{
  for (const OvType* current = this; current != nullptr; current = inherited ? current->mParent : nullptr)
    if (current->mAttributes != nullptr)
      attributes.insert(attributes.end(), current->mAttributes->begin(), current->mAttributes->end());
}

std::vector<std::string> OvType::getAllAttributeNames(bool inherited) const
{
  std::vector<std::string> names;
  for (const OvType* current = this; current != nullptr; current = inherited ? current->mParent : nullptr)
    if (current->mAttributes != nullptr)
      for (const auto& entry : *current->mAttributes)
        names.push_back(entry.first);
  return names;
}

OvSignalRow::~OvSignalRow() = default;

// The type owns the row only when the result is true, and deletes it in its destructor; a refused
// row remains the caller's. A null row or a name already used in this type is refused without a
// report, but a parent's signal of the same name does not count.
bool OvType::pushSignal(OvSignalRow* row)
{
  if (row == nullptr || getSignalRow(row->getName()) != nullptr)
    return false;
  if (mSignals == nullptr)
    mSignals = new std::vector<OvSignalRow*>;
  mSignals->push_back(row);
  return true;
}

const OvSignalRow* OvType::getSignalRow(const std::string& name) const
{
  if (mSignals == nullptr)
    return nullptr;
  for (const OvSignalRow* row : *mSignals)
    if (row->getName() == name)
      return row;
  return nullptr;
}

void OvType::pushEnum(const std::string& name, const OvEnumValueMap& values)
{
  if (mEnums == nullptr)
    mEnums = new OvEnumMap;
  // The values are copied into the table, so the caller's map may change or end afterwards.
  if (!mEnums->emplace(name, values).second)
    OvException::create("An enum with the same name " + quoted(name) +
                        " has already be defined in this class. The second will not be added.\n");
}

void OvType::popEnum(const std::string& name)
{
  if (mEnums == nullptr || mEnums->erase(name) == 0)
    OvException::create("There is no " + quoted(name) + " enum to pop.\n");
}

// The pointer leads into the type's own table and must not be used after the enum is popped or the
// type destroyed. Parents are not searched.
const OvType::OvEnumValueMap* OvType::getEnum(const std::string& name) const
{
  if (mEnums == nullptr)
    return nullptr;
  const auto it = mEnums->find(name);
  return it != mEnums->end() ? &it->second : nullptr;
}

void OvType::getAllEnumValues(OvEnumValueVector& values, bool inherited) const
{
  // Parents come first here, the reverse of getAllMethods. The recursion precedes the null test so
  // that a type without enums still passes on its parents' values.
  if (inherited && mParent != nullptr)
    mParent->getAllEnumValues(values, true);
  if (mEnums == nullptr)
    return;
  for (const auto& enumeration : *mEnums)
    values.insert(values.end(), enumeration.second.begin(), enumeration.second.end());
}

// Makes the state on first need; it is reachable from const methods because the metadata is filled
// in lazily.
OvType::OvMetaDataState& OvType::editMetaDataState() const
{
  if (mMetaData == nullptr)
    mMetaData = new OvMetaDataState;
  return *mMetaData;
}

void OvType::setMetaData(const std::string& text)
{
  // Once the metadata object exists it holds the text, and the state's copy is no longer read.
  // Before that the text waits in the state. An empty text on a type without state allocates
  // nothing, as getMetaData already answers with an empty text, but on a type with state it clears
  // the earlier one.
  if (mMetaData != nullptr && mMetaData->object != nullptr)
    mMetaData->object->setMetaData(text, false);
  else if (mMetaData != nullptr || !text.empty())
    editMetaDataState().text = text;
}

const std::string& OvType::getMetaData() const
{
  static const std::string cNoText;
  if (mMetaData == nullptr)
    return cNoText;
  if (mMetaData->object != nullptr)
    return mMetaData->object->getMetaData();
  return mMetaData->text;
}

// Makes the object on the first call, which also makes those of all ancestors that lack one. The
// text set so far is handed to the new object; later calls return the same object, which the type
// owns.
OvMetaData* OvType::getMetaDataObject() const
{
  if (mMetaData == nullptr || mMetaData->object == nullptr) {
    // The parent's object first, so that recursive look-ups can follow the type chain.
    OvMetaData* parentObject = mParent != nullptr ? mParent->getMetaDataObject() : nullptr;
    OvMetaDataState& state = editMetaDataState();
    state.object = new OvMetaData(parentObject);
    state.object->setMetaData(state.text, false);
  }
  return mMetaData->object;
}
