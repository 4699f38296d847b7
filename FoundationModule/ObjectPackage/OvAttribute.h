#pragma once

#include "ObjectPackage/OvAttributeInterface.h"

namespace OvFoundation {

// Base of every single-valued attribute: one value, which cannot be added or removed.
class OV_FOUNDATION_API OvAttribute : public OvAttributeInterface
{
public:
  OvAttributeType getType() const override { return eSingleAttribute; }
  bool getValues(const OvObject* object, std::vector<OvField>& values) const override;
  bool getNbValues(const OvObject* object, unsigned& count) const override;
  bool addValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const override;
  const OvMethod* getGetterMethod() const override { return nullptr; }
  const OvMethod* getSetterMethod() const override { return nullptr; }
};

} // namespace OvFoundation
