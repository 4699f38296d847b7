#pragma once

#include "OvFoundationExport.h"

#include "FieldPackage/OvField.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace OvFoundation {

class OvField;
class OvMetaData;
class OvMethod;
class OvObject;
class OvType;

// The interface of every reflected attribute (class-defined, dynamic or proxy): a named,
// typed property of an object, read and written as fields without knowing the object's
// class. A single attribute holds one value (index ignored); a container holds elements
// by index. Every operation answers its success; nothing is reported.
class OV_FOUNDATION_API OvAttributeInterface
{
public:
  enum OvAttributeType : int32_t
  {
    eSingleAttribute = 0,
    eContainerAttribute = 1
  };

  OvAttributeInterface();
  // A copy takes the metadata text, never the source's metadata object.
  OvAttributeInterface(const OvAttributeInterface& other);
  OvAttributeInterface& operator=(const OvAttributeInterface& other);
  virtual ~OvAttributeInterface();

  virtual OvAttributeType getType() const = 0;
  // Null when the value is not of a reflected class.
  virtual const OvType* getValueOvType() const = 0;
  virtual const std::type_info& getValueRTTIType() const = 0;
  virtual bool isValid() const = 0;
  virtual bool isReadOnly() const = 0;
  virtual bool isWriteOnly() const = 0;
  // Not to be saved.
  virtual bool isTransient() const = 0;
  // Appends, never clears.
  virtual bool getValues(const OvObject* object, std::vector<OvField>& values) const = 0;
  virtual bool getValue(const OvObject* object, OvField& value, unsigned index) const = 0;
  virtual bool setValue(OvObject* object, const OvField& value, unsigned index) const = 0;
  virtual bool editValue(OvObject* object, OvField& value, unsigned index) const = 0;
  virtual bool getNbValues(const OvObject* object, unsigned& count) const = 0;
  virtual bool addValue(OvObject* object, const OvField& value, unsigned index) const = 0;
  virtual bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const = 0;
  virtual const OvMethod* getGetterMethod() const = 0;
  virtual const OvMethod* getSetterMethod() const = 0;

  // The single value read into `out`, or written from `value`, as a T: directly where the
  // attribute can (a class attribute whose method takes or gives exactly a T, with no field
  // in between), else through getValue or setValue. Reading fails when the value is no T.
  template <typename T> bool getValueAs(const OvObject* object, T& out, unsigned index) const;
  template <typename T> bool setValueAs(OvObject* object, const T& value, unsigned index) const;

protected:
  enum class OvDirectAccess
  {
    eUnavailable, // no direct form for this type: the caller goes through a field
    eFailed,
    eDone
  };
  // The direct forms behind getValueAs and setValueAs; none by default.
  virtual OvDirectAccess readDirect(const OvObject* /*object*/, void* /*out*/, const std::type_info& /*type*/,
                                    unsigned /*index*/) const
  {
    return OvDirectAccess::eUnavailable;
  }
  virtual OvDirectAccess writeDirect(OvObject* /*object*/, const void* /*value*/, const std::type_info& /*type*/,
                                     unsigned /*index*/) const
  {
    return OvDirectAccess::eUnavailable;
  }

public:
  // Once the metadata object exists it is the authority for the text.
  const std::string& getMetaData() const;
  // The stored text, which no longer affects getMetaData once the metadata object exists.
  std::string& editMetaData() { return editMetaDataState().text; }
  void setMetaData(const std::string& text);
  // Made on first demand from the stored text and kept.
  OvMetaData* getMetaDataObject() const;

  // Same metadata text, kind, value descriptor and value type: what lets an editor treat
  // the attributes of different classes as one.
  bool operator==(const OvAttributeInterface& other) const;
  bool operator!=(const OvAttributeInterface& other) const { return !(*this == other); }

  // Gives the target attribute of `target` the values of the source attribute of `source`:
  // common elements are set, missing ones added in order, surplus ones removed from the
  // back. A count that cannot be read counts as 0; failed steps are skipped.
  static void copy(const OvObject* source, const OvAttributeInterface* sourceAttribute, OvObject* target,
                   const OvAttributeInterface* targetAttribute);

private:
  // The metadata text and, once asked for, its object; most attributes have neither.
  struct OvMetaDataState
  {
    std::string text;
    OvMetaData* object = nullptr;
  };
  OvMetaDataState& editMetaDataState() const;

  // Null until the attribute has a metadata text or object.
  mutable OvMetaDataState* mMetaData;
};

template <typename T> bool OvAttributeInterface::getValueAs(const OvObject* object, T& out, unsigned index) const
{
  const OvDirectAccess direct = readDirect(object, &out, typeid(T), index);
  if (direct != OvDirectAccess::eUnavailable)
    return direct == OvDirectAccess::eDone;
  OvField value;
  if (!getValue(object, value, index) || !value.isOfType<T>())
    return false;
  out = value.getValue<T>();
  return true;
}

template <typename T> bool OvAttributeInterface::setValueAs(OvObject* object, const T& value, unsigned index) const
{
  const OvDirectAccess direct = writeDirect(object, &value, typeid(T), index);
  if (direct != OvDirectAccess::eUnavailable)
    return direct == OvDirectAccess::eDone;
  return setValue(object, OvField(value), index);
}

} // namespace OvFoundation
