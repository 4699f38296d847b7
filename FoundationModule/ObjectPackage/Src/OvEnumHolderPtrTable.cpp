// The holder table of the enumeration fields (declared with the fields in OvField.h), kept
// beside the enumeration types it names.

#include "FieldPackage/OvField.h"

#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvTypeName.h"

namespace OvFoundation {

namespace {

// An enumeration value is held in place as a 32-bit unsigned number, the index of its name.
uint32_t getEnumValue(const OvField& field)
{
  uint32_t value;
  std::memcpy(&value, field.getStorage(), sizeof(value));
  return value;
}

void setEnumValue(OvField& field, uint32_t value)
{
  std::memset(field.editStorage(), 0, OvField::cStorageSize);
  std::memcpy(field.editStorage(), &value, sizeof(value));
}

void destroyEnum(OvField& field)
{
  std::memset(field.editStorage(), 0, OvField::cStorageSize);
}

const OvType* getEnumOvType(const OvField& /*field*/)
{
  return nullptr;
}

void constructEnumDefault(OvField& field)
{
  setEnumValue(field, 0);
}

void constructEnumFromValue(OvField& field, const void* value)
{
  uint32_t number;
  std::memcpy(&number, value, sizeof(number));
  setEnumValue(field, number);
}

void cloneEnum(OvField& destination, const OvField& source)
{
  setEnumValue(destination, getEnumValue(source));
}

bool isEnumEqual(const OvField& a, const OvField& b)
{
  return getEnumValue(a) == getEnumValue(b);
}

OvObject* enumToOvObject(const OvField& /*field*/, bool* ok)
{
  if (ok)
    *ok = false;
  return nullptr;
}

int64_t enumToInt(const OvField& field, bool* ok)
{
  if (ok)
    *ok = true;
  return static_cast<int64_t>(getEnumValue(field));
}

double enumToDouble(const OvField& /*field*/, bool* ok)
{
  if (ok)
    *ok = false;
  return 0.0;
}

void enumToString(std::string& result, const OvField& field, bool* ok, const OvHolderPtrTable* table, int /*precision*/,
                  int /*flags*/)
{
  const char* name = nullptr;
  if (table && table->enumerationType)
    name = table->enumerationType->getValueName(getEnumValue(field));
  result = name ? name : "";
  if (ok)
    *ok = name != nullptr;
}

// The names are compared in value order, exactly; the first equal one wins. Any other text
// is reported and leaves the value as it was.
bool enumFromString(const std::string& text, OvField& field, const OvHolderPtrTable* table, int /*precision*/)
{
  if (!table || !table->enumerationType)
    return false;
  const OvEnumerationType& type = *table->enumerationType;
  for (uint32_t value = 0; value < type.getNbValues(); ++value) {
    const char* name = type.getValueName(value);
    if (name && text == name) {
      setEnumValue(field, value);
      return true;
    }
  }
  OvField::reportUnreadText(text, field.getRTTIType());
  return false;
}

void writeEnum(OvStream& stream, const OvField& field, const OvHolderPtrTable* table)
{
  writeEnumerationValue(stream, getEnumValue(field), table ? table->enumerationType : nullptr);
}

// A stored name of no value is reported; the field's reader then keeps what the field held.
void readEnum(OvStream& stream, OvField& field, const OvHolderPtrTable* table)
{
  uint32_t value = 0;
  setEnumValue(field, value);
  const OvEnumerationType* type = table ? table->enumerationType : nullptr;
  if (!readEnumerationValue(stream, value, type)) {
    OvException::create("OvField::read => The stored value names no value of \"" + type->getName() +
                        "\"; the field keeps its value.");
    return;
  }
  setEnumValue(field, value);
}

} // namespace

void initializeEnumHolderPtrTableEntries(OvHolderPtrTable* table, const std::type_info& type, unsigned int count,
                                         const char** names)
{
  initializeEnumHolderPtrTableEntries(table, getDemangledTypeName(type), count, names);
}

void initializeEnumHolderPtrTableEntries(OvHolderPtrTable* table, const std::string& typeName, unsigned int count,
                                         const char** names)
{
  table->heapStorage = false;
  table->enumerationType = new OvEnumerationType(typeName, count, names);
  table->destroy = &destroyEnum;
  table->getRTTIType = nullptr;
  table->getOvType = &getEnumOvType;
  table->constructDefault = &constructEnumDefault;
  table->constructFromValue = &constructEnumFromValue;
  table->clone = &cloneEnum;
  table->isEqual = &isEnumEqual;
  table->toOvObject = &enumToOvObject;
  table->toInt = &enumToInt;
  table->toDouble = &enumToDouble;
  table->toString = &enumToString;
  table->fromString = &enumFromString;
  table->write = &writeEnum;
  table->read = &readEnum;
}

} // namespace OvFoundation
