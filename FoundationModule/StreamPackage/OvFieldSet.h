#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvObject.h"
#include "OvFoundationExport.h"

#include <map>
#include <string>

namespace OvFoundation {

class OvStream;
class OvType;

// Named parameters of any value type: codec configurations, options and device settings.
// Names are unique and kept in byte order, so that positions and the order on a stream do
// not depend on the order of insertion. The set owns its fields.
class OV_FOUNDATION_API OvFieldSet : public OvObject
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  typedef std::map<std::string, OvField> OvParameterMap;

  OvFieldSet();
  OvFieldSet(const OvFieldSet& other);
  ~OvFieldSet() override;

  // Replaces the parameters only; the object part (name, URL, ...) stays this set's.
  OvFieldSet& operator=(const OvFieldSet& other);

  // Null for an object of another class.
  static OvFieldSet* cast(OvObject* object);

  unsigned int getNbParameters() const { return static_cast<unsigned int>(mParameters.size()); }
  // The index must be below getNbParameters().
  const std::string& getParameterName(unsigned int index) const;

  // Inserts a copy, or assigns to the existing field whatever type it held.
  void pushParameter(const std::string& name, const OvField& value);
  // Assigns only to an existing field of the same type; reports otherwise.
  void setValue(const std::string& name, const OvField& value);
  void removeParameter(const std::string& name);
  // Null, with a report, for an unknown name.
  const OvField* getValue(const std::string& name) const;
  // Takes over the other set's values where a namesake of the same type exists here; the
  // number taken over.
  unsigned int setCompatibleValue(const OvFieldSet& other);

  // Each reports and answers false, 0.0, 0 or an empty string when the field is missing
  // or cannot give that kind of value.
  bool getValueAsBoolean(const std::string& name) const;
  double getValueAsDouble(const std::string& name) const;
  float getValueAsFloat(const std::string& name) const;
  int getValueAsInt(const std::string& name) const;
  std::string getValueAsString(const std::string& name) const;

  OV_CLASS_REGISTRATION(OvFieldSet)

protected:
  void clearFields();

  OvStream& write(OvStream& stream) const override;
  // Merges the parameters of the stream into this set.
  OvStream& read(OvStream& stream) override;

private:
  static OvObject* factory();
  static OvFieldSet* internalCreate();
  static OvFieldSet* internalCreate(const OvFieldSet& other);

  static bool hasSameType(const OvField& stored, const OvField& value);

  OvParameterMap mParameters;
};

} // namespace OvFoundation
