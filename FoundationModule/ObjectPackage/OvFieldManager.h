#pragma once

#include "OvFoundationExport.h"
#include "FieldPackage/OvField.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace OvFoundation {

// The registry of field types: owns the holder table of every registered value type and
// finds it by run-time type or by identifier, the name under which values of the type are
// written into object files ("OvVec3dField"). Filled during library initialisation and
// only read afterwards; nothing is locked.
class OV_FOUNDATION_API OvFieldManager
{
public:
  // The manager made by initializeClass(); valid only until finalizeClass().
  static OvFieldManager& get();

  static void initializeClass();
  static void finalizeClass();

  // Takes ownership of the table and of its enumeration type. A newer registration of an
  // identifier or of a type replaces the older one, after a report.
  void add(const std::string& identifier, const std::type_info& type, OvHolderPtrTable* table);
  // Deletes the table registered under the identifier.
  void remove(const std::string& identifier);

  const OvHolderPtrTable* getHolderPtrTable(const std::type_info& type) const;
  // The object-pointer table for "OvObjectField"; null for "EmptyField",
  // "NonSerializableField" and every identifier not registered.
  const OvHolderPtrTable* getHolderPtrTableFromIdentifier(const std::string& identifier) const;

  // The identifier under which the field's value is written: "EmptyField" for an empty
  // field, "OvObjectField" for an object pointer (null included).
  const std::string& getIdentifier(const OvField& field) const;
  // "NonSerializableField" for a type not registered. The reference stays valid until the
  // identifier is removed or the manager destroyed.
  const std::string& getIdentifier(const std::type_info& type) const;

  // Registers a 4-byte enumeration whose text form is the value's name; `names` must
  // outlive the registration.
  template <typename E> void addEnumerationType(const std::string& identifier, unsigned int count, const char** names)
  {
    OvHolderPtrTable* table = new OvHolderPtrTable;
    initializeEnumHolderPtrTable<E>(table, count, names);
    add(identifier, typeid(E), table);
  }
  // The same, with the enumeration type named `typeName` rather than after the C++ type.
  template <typename E>
  void addEnumerationType(const std::string& identifier, const std::string& typeName, unsigned int count,
                          const char** names)
  {
    OvHolderPtrTable* table = new OvHolderPtrTable;
    initializeEnumHolderPtrTable<E>(table, typeName, count, names);
    add(identifier, typeid(E), table);
  }

  // Registers T with its equality, text form and object-stream form.
  template <typename T> void addType(const std::string& identifier)
  {
    OvHolderPtrTable* table = new OvHolderPtrTable;
    initializeSerializableHolderPtrTable<T>(table);
    add(identifier, typeid(T), table);
  }

  static const std::string cEmptyIdentifier;
  static const std::string cNonSerializableIdentifier;
  static const std::string cOvObjectIdentifier;

  static OvFieldManager* msInstance;
  static bool msIsClassInitialized;

protected:
  OvFieldManager();
  ~OvFieldManager();

private:
  OvFieldManager(const OvFieldManager&) = delete;
  OvFieldManager& operator=(const OvFieldManager&) = delete;

  static void initializeSingleton();
  static void finalizeSingleton();

  struct OvRegistry;
  std::unique_ptr<OvRegistry> mRegistry;
};

} // namespace OvFoundation
