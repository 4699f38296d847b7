// The holder table of the object-pointer fields (declared with the fields in OvField.h), kept
// beside the object class it reaches.

#include "FieldPackage/OvField.h"

#include "ObjectPackage/OvObject.h"

#include <cstring>

namespace OvFoundation {

namespace {

OvObject* getObject(const OvField& field)
{
  OvObject* object;
  std::memcpy(&object, field.getStorage(), sizeof(object));
  return object;
}

void setObject(OvField& field, OvObject* object)
{
  std::memset(field.editStorage(), 0, OvField::cStorageSize);
  std::memcpy(field.editStorage(), &object, sizeof(object));
}

// The object's run-time type; OvObject's own type for a null pointer.
const OvType* getObjectOvType(const OvField& field)
{
  const OvObject* object = getObject(field);
  return object != nullptr ? &object->getObjectType() : OvObject::msType;
}

bool isSameObject(const OvField& a, const OvField& b)
{
  return getObject(a) == getObject(b);
}

OvObject* toObject(const OvField& field, bool* ok)
{
  if (ok)
    *ok = true;
  return getObject(field);
}

void writeObjectPointer(OvStream& stream, const OvField& field, const OvHolderPtrTable* /*table*/)
{
  writeObjectPointerValue(stream, getObject(field));
}

void readObjectPointer(OvStream& stream, OvField& field, const OvHolderPtrTable* /*table*/)
{
  setObject(field, readObjectPointerValue(stream));
}

} // namespace

void initializePointerHolderPtrTable(OvHolderPtrTable* table)
{
  // Copying, destruction and the refusing conversions are those of any pointer held in place.
  initializeHolderPtrTable<OvObject*>(table);
  table->getOvType = &getObjectOvType;
  table->isEqual = &isSameObject;
  table->toOvObject = &toObject;
  table->write = &writeObjectPointer;
  table->read = &readObjectPointer;
}

const OvHolderPtrTable* getPointerHolderPtrTable()
{
  static const OvHolderPtrTable sTable = [] {
    OvHolderPtrTable table;
    initializePointerHolderPtrTable(&table);
    return table;
  }();
  return &sTable;
}

} // namespace OvFoundation
