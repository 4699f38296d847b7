/*
 * Keeps the registry that leads from a C++ type or a string identifier to the table of functions
 * its fields work through. One map owns the tables by identifier; a second leads from a type to
 * its identifier and the same table, so both must change together. The class initialization
 * creates the single manager and registers the built-in types, after which add and remove edit the
 * maps. Each edit advances a generation counter shared with OvField, which tells fields to look
 * their table up again. The maps are used without a lock here.
 */
#include "ObjectPackage/OvFieldManager.h"

#include "FieldPackage/OvFieldValueEquality.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvTypeName.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <typeindex>
#include <unordered_map>

namespace OvFoundation {

// Of these three names, only the object one is understood by getHolderPtrTableFromIdentifier
// without being registered; the other two are answers of getIdentifier.
const std::string OvFieldManager::cEmptyIdentifier = "EmptyField";
const std::string OvFieldManager::cNonSerializableIdentifier = "NonSerializableField";
const std::string OvFieldManager::cOvObjectIdentifier = "OvObjectField";

OvFieldManager* OvFieldManager::msInstance = nullptr;
bool OvFieldManager::msIsClassInitialized = false;

struct OvFieldManager::OvRegistry
{
  // Each entry owns its table.
  std::unordered_map<std::string, OvHolderPtrTable*> mTables;
  // A type names one identifier and keeps that identifier's table beside it, so that a field
  // made of a type finds its table in one look-up. The table is always the one `mTables` holds
  // for the identifier: a replaced or removed identifier forgets the types that named it.
  struct OvTypeEntry
  {
    // getIdentifier hands out a reference to this string, so that reference lasts only as long as
    // the entry.
    std::string identifier;
    OvHolderPtrTable* table;
  };
  std::unordered_map<std::type_index, OvTypeEntry> mIdentifiers;

  // Forgets every type that names the identifier, except `keptType`.
  void eraseTypesNaming(const std::string& identifier, const std::type_info* keptType)
  {
    // erase returns the next element, so the loop advances by itself only past entries it keeps.
    for (auto it = mIdentifiers.begin(); it != mIdentifiers.end();) {
      if (it->second.identifier == identifier && (!keptType || it->first != std::type_index(*keptType)))
        it = mIdentifiers.erase(it);
      else
        ++it;
    }
  }
};

namespace {

// Fields keep the table of their type until the next change (OvField::getRegisteredHolderPtrTable<T>).
void tablesChanged()
{
  // The load and the store are separate steps, so the count is exact only with one writer at a
  // time.
  unsigned next = OvField::msRegistryGeneration.load(std::memory_order_relaxed) + 1;
  // The count skips 0 when it wraps: after 4294967295 comes 1.
  if (next == 0)
    next = 1;
  // The release order lets a thread that reads the new number with acquire also see the registry
  // changes made before it.
  OvField::msRegistryGeneration.store(next, std::memory_order_release);
}

// The table owns its enumeration type, so both go together. A null table is accepted.
void destroyHolderPtrTable(OvHolderPtrTable* table)
{
  if (!table)
    return;
  delete table->enumerationType;
  delete table;
}

// The table is filled before add publishes it, and from then on the registry owns it.
template <typename T> void addBuiltInType(OvFieldManager& manager, const char* identifier)
{
  OvHolderPtrTable* table = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<T>(table);
  manager.add(identifier, typeid(T), table);
}

} // namespace

OvFieldManager::OvFieldManager()
  : mRegistry(std::make_unique<OvRegistry>())
{
}

// The type map points to the same tables as the identifier map, so tables are deleted through the
// latter only and the type map is just cleared.
OvFieldManager::~OvFieldManager()
{
  for (auto& entry : mRegistry->mTables)
    destroyHolderPtrTable(entry.second);
  mRegistry->mTables.clear();
  mRegistry->mIdentifiers.clear();
  tablesChanged();
}

// There is no test for a missing manager: initializeClass must have run, and finalizeClass must
// not have.
OvFieldManager& OvFieldManager::get()
{
  return *msInstance;
}

// Calls are not counted: after several initializations, a single finalizeClass ends the manager.
void OvFieldManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeSingleton();
}

void OvFieldManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeSingleton();
}

void OvFieldManager::initializeSingleton()
{
  if (msInstance)
    return;
  msInstance = new OvFieldManager;
  // Until now look-ups by type answered null, so a field that kept that answer has to ask again.
  tablesChanged();
  OvFieldManager& manager = *msInstance;

  // The registration order is that of the built-in identifiers; libraries add theirs after.
  addBuiltInType<char>(manager, "OvCharField");
  addBuiltInType<unsigned char>(manager, "OvByteField");
  addBuiltInType<uint16_t>(manager, "OvUInt16Field");
  addBuiltInType<unsigned int>(manager, "OvUInt32Field");
  addBuiltInType<uint64_t>(manager, "OvUInt64Field");
  addBuiltInType<short>(manager, "OvInt16Field");
  addBuiltInType<int>(manager, "OvInt32Field");
  addBuiltInType<int64_t>(manager, "OvInt64Field");
  addBuiltInType<bool>(manager, "OvBooleanField");
  addBuiltInType<float>(manager, "OvFloatField");
  addBuiltInType<double>(manager, "OvDoubleField");
  addBuiltInType<OvQuat<float>>(manager, "OvQuatfField");
  addBuiltInType<OvQuat<double>>(manager, "OvQuatdField");
  addBuiltInType<OvVec2<float>>(manager, "OvVec2fField");
  addBuiltInType<OvVec2<double>>(manager, "OvVec2dField");
  addBuiltInType<OvVec2<int>>(manager, "OvVec2iField");
  addBuiltInType<OvVec2<int64_t>>(manager, "OvVec2i64Field");
  addBuiltInType<OvVec3<float>>(manager, "OvVec3fField");
  addBuiltInType<OvVec3<double>>(manager, "OvVec3dField");
  addBuiltInType<OvVec3<int>>(manager, "OvVec3iField");
  addBuiltInType<OvVec3<int64_t>>(manager, "OvVec3i64Field");
  addBuiltInType<OvRay<float>>(manager, "OvRayfField");
  addBuiltInType<OvRay<double>>(manager, "OvRaydField");
  addBuiltInType<OvMat3<float>>(manager, "OvMat3fField");
  addBuiltInType<OvMat3<double>>(manager, "OvMat3dField");
  addBuiltInType<OvMat4<float>>(manager, "OvMat4fField");
  addBuiltInType<OvMat4<double>>(manager, "OvMat4dField");
  addBuiltInType<OvBox<float>>(manager, "OvBoxfField");
  addBuiltInType<OvBox<double>>(manager, "OvBoxdField");
  addBuiltInType<OvRect<float>>(manager, "OvRectfField");
  addBuiltInType<OvRect<double>>(manager, "OvRectdField");
  addBuiltInType<OvRect<int>>(manager, "OvRectiField");
  addBuiltInType<OvRect<int64_t>>(manager, "OvRecti64Field");
  addBuiltInType<OvWayPoint<float>>(manager, "OvWayPointfField");
  addBuiltInType<OvWayPoint<double>>(manager, "OvWayPointdField");
  addBuiltInType<OvColor>(manager, "OvColorField");
  addBuiltInType<OvURL>(manager, "OvUrlField");
  addBuiltInType<std::string>(manager, "OvStringField");
}

void OvFieldManager::finalizeSingleton()
{
  if (!msInstance)
    return;
  delete msInstance;
  msInstance = nullptr;
  // The destructor announced a change while msInstance was still set. This second one comes once
  // look-ups answer null.
  tablesChanged();
}

// Takes ownership of the table. Suppose "A" stands for int and is added again for float: "A" now
// gives the new table, int is forgotten and float names "A". If int is instead added under "B",
// int moves to "B" while the table of "A" stays reachable by its identifier. Adding the same pair
// twice reports twice, once for the identifier and once for the type.
void OvFieldManager::add(const std::string& identifier, const std::type_info& type, OvHolderPtrTable* table)
{
  auto tableEntry = mRegistry->mTables.find(identifier);
  if (tableEntry != mRegistry->mTables.end()) {
    OvException::create("OvFieldManager::add => The identifier \"" + identifier +
                        "\" already exists in the manager, the previous one is replaced.");
    // The replaced table is not deleted: fields made with it keep working.
    tableEntry->second = table;
    // A type that reached this identifier would now reach another type's table.
    mRegistry->eraseTypesNaming(identifier, &type);
  } else
    mRegistry->mTables.emplace(identifier, table);

  auto typeEntry = mRegistry->mIdentifiers.find(std::type_index(type));
  if (typeEntry != mRegistry->mIdentifiers.end()) {
    OvException::create("OvFieldManager::add => The type info name \"" + getDemangledTypeName(type) +
                        "\" already exists in the manager, the previous one is replaced.");
    typeEntry->second = {identifier, table};
  } else
    mRegistry->mIdentifiers.emplace(std::type_index(type), OvRegistry::OvTypeEntry{identifier, table});
  tablesChanged();
}

// Unlike a replacement in add, this deletes the table, so no field may still work through it. An
// unknown identifier is reported and changes nothing.
void OvFieldManager::remove(const std::string& identifier)
{
  auto tableEntry = mRegistry->mTables.find(identifier);
  if (tableEntry == mRegistry->mTables.end()) {
    OvException::create("OvFieldManager::remove => The identifier \"" + identifier + "\" does not exist.");
    return;
  }
  // Only the types that reach the table go: a type moved to a newer identifier keeps it.
  mRegistry->eraseTypesNaming(identifier, nullptr);
  // The type entries hold plain pointers to this table, which is why they were erased first.
  destroyHolderPtrTable(tableEntry->second);
  mRegistry->mTables.erase(tableEntry);
  tablesChanged();
}

const OvHolderPtrTable* OvFieldManager::getHolderPtrTable(const std::type_info& type) const
{
  auto typeEntry = mRegistry->mIdentifiers.find(std::type_index(type));
  return typeEntry != mRegistry->mIdentifiers.end() ? typeEntry->second.table : nullptr;
}

// The registry look-up of every field made of a value type; null before the manager exists.
const OvHolderPtrTable* OvField::getRegisteredHolderPtrTable(const std::type_info& type)
{
  return OvFieldManager::msInstance ? OvFieldManager::msInstance->getHolderPtrTable(type) : nullptr;
}

namespace {

// A refused text as a report shows it: line ends, tabs and other control bytes escaped, and
// a long text cut after its first 60 bytes (before a UTF-8 character that would be split).
std::string shownText(const std::string& text)
{
  const size_t cShownBytes = 60;
  size_t end = text.size();
  if (end > cShownBytes) {
    // text[end] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back: for a character on bytes 59 and 60, end drops to 59 and the whole character is left
    // out.
    end = cShownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
  }
  std::string shown;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n')
      shown += "\\n";
    else if (c == '\t')
      shown += "\\t";
    else if (c == '\r')
      shown += "\\r";
    else if (c < 0x20 || c == 0x7f) {
      // Two hexadecimal digits, high half first: byte 0x1b shows as \x1b.
      const char* digits = "0123456789abcdef";
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 0xf];
    } else
      shown += static_cast<char>(c);
  }
  // A text of exactly 60 bytes is shown whole, without dots.
  if (end < text.size())
    shown += "...";
  return shown;
}

} // namespace

void OvField::reportUnreadText(const std::string& text, const std::type_info& type)
{
  // Without a manager there is no identifier to show, so the type's own name stands in.
  const std::string identifier =
      OvFieldManager::msInstance ? OvFieldManager::msInstance->getIdentifier(type) : getDemangledTypeName(type);
  OvException::create("OvField::fromString => The text \"" + shownText(text) + "\" holds no whole value of \"" +
                      identifier + "\"; the field keeps its value.");
}

// The object identifier is answered before the map is searched, so an entry registered under that
// name would not be found here. Other unknown names give null.
const OvHolderPtrTable* OvFieldManager::getHolderPtrTableFromIdentifier(const std::string& identifier) const
{
  if (identifier == cOvObjectIdentifier)
    return getPointerHolderPtrTable();
  auto tableEntry = mRegistry->mTables.find(identifier);
  return tableEntry != mRegistry->mTables.end() ? tableEntry->second : nullptr;
}

const std::string& OvFieldManager::getIdentifier(const OvField& field) const
{
  const OvHolderPtrTable* table = field.getHolderPtrTable();
  if (!table)
    return cEmptyIdentifier;
  bool isObject = false;
  // Called only for the flag; the returned pointer is not used. Object pointers are caught before
  // the type look-up, so they share one identifier whatever their class.
  table->toOvObject(field, &isObject);
  if (isObject)
    return cOvObjectIdentifier;
  return getIdentifier(field.getRTTIType());
}

// The reference is to a constant or into the type's entry: copy the string if it must outlive a
// later add or remove.
const std::string& OvFieldManager::getIdentifier(const std::type_info& type) const
{
  auto typeEntry = mRegistry->mIdentifiers.find(std::type_index(type));
  return typeEntry != mRegistry->mIdentifiers.end() ? typeEntry->second.identifier : cNonSerializableIdentifier;
}

} // namespace OvFoundation
