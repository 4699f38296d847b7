/*
 * Keeps a value of a type chosen at run time in a small block of bytes, next to a pointer to the
 * table of functions for that type. Each operation on the value is passed on to the table. A null
 * table means an empty field, so it is tested before a call through it. Table and bytes belong
 * together: the bytes have a meaning only under the table that built them.
 */
#include "FieldPackage/OvField.h"

#include <utility>

namespace OvFoundation {

OvField::OvField()
  : mHolderPtrTable(nullptr)
{
  clearStorage();
}

OvField::OvField(const OvField& other)
  : mHolderPtrTable(other.mHolderPtrTable)
{
  clearStorage();
  // The clone builds a value of its own for this field; copying the bytes would leave two fields
  // with one heap pointer.
  if (mHolderPtrTable)
    mHolderPtrTable->clone(*this, other);
}

OvField::OvField(const std::type_info& type)
  : mHolderPtrTable(getRegisteredHolderPtrTable(type))
{
  clearStorage();
  // A type with no registered table leaves the field empty instead of failing.
  if (mHolderPtrTable)
    mHolderPtrTable->constructDefault(*this);
}

OvField::~OvField()
{
  if (mHolderPtrTable)
    mHolderPtrTable->destroy(*this);
  mHolderPtrTable = nullptr;
}

OvField& OvField::operator=(const OvField& other)
{
  // The copy is made before the old value goes, so self-assignment keeps the value.
  OvField copy(other);
  // The old value now sits in the local copy and is destroyed at the return.
  swap(copy);
  return *this;
}

OvField& OvField::swap(OvField& other)
{
  unsigned char storage[cStorageSize];
  // Only bytes move, so a heap value changes hands by its pointer and no clone or destroy runs.
  std::memcpy(storage, mStorage, cStorageSize);
  std::memcpy(mStorage, other.mStorage, cStorageSize);
  std::memcpy(other.mStorage, storage, cStorageSize);
  std::swap(mHolderPtrTable, other.mHolderPtrTable);
  return *this;
}

bool OvField::operator==(const OvField& other) const
{
  // Names are compared, not type_info objects, because two libraries can each have their own
  // object for one type.
  if (std::strcmp(getRTTIType().name(), other.getRTTIType().name()) != 0)
    return false;
  if (!mHolderPtrTable || !other.mHolderPtrTable)
    return !mHolderPtrTable && !other.mHolderPtrTable;
  return mHolderPtrTable->isEqual(*this, other);
}

const std::type_info& OvField::getRTTIType() const
{
  return mHolderPtrTable ? mHolderPtrTable->getRTTIType() : typeid(void);
}

const OvType* OvField::getOvType() const
{
  return mHolderPtrTable ? mHolderPtrTable->getOvType(*this) : nullptr;
}

const OvEnumerationType* OvField::getEnumerationType() const
{
  return mHolderPtrTable ? mHolderPtrTable->enumerationType : nullptr;
}

OvObject* OvField::toOvObject(bool* ok) const
{
  if (mHolderPtrTable)
    return mHolderPtrTable->toOvObject(*this, ok);
  if (ok)
    *ok = false;
  return nullptr;
}

int64_t OvField::toInt(bool* ok) const
{
  if (mHolderPtrTable)
    return mHolderPtrTable->toInt(*this, ok);
  if (ok)
    *ok = false;
  return 0;
}

double OvField::toDouble(bool* ok) const
{
  if (mHolderPtrTable)
    return mHolderPtrTable->toDouble(*this, ok);
  if (ok)
    *ok = false;
  return 0.0;
}

std::string OvField::toString(bool* ok, int precision, int flags) const
{
  std::string result;
  if (mHolderPtrTable)
    mHolderPtrTable->toString(result, *this, ok, mHolderPtrTable, precision, flags);
  return result;
}

bool OvField::fromString(const std::string& text, int precision)
{
  if (!mHolderPtrTable)
    return false;
  return mHolderPtrTable->fromString(text, *this, mHolderPtrTable, precision);
}

void OvField::setHolderPtrTable(const OvHolderPtrTable* table)
{
  // The old table must destroy its value before it is replaced. No value is built here: that is
  // left to the caller.
  if (mHolderPtrTable)
    mHolderPtrTable->destroy(*this);
  clearStorage();
  mHolderPtrTable = table;
}

std::atomic<unsigned> OvField::msRegistryGeneration{1};

// getRegisteredHolderPtrTable(const std::type_info&) is the field manager's look-up: it is
// defined beside the manager (OvFieldManager.cpp).

} // namespace OvFoundation
