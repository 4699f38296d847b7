#pragma once

#include "ObjectPackage/OvAttributeInterface.h"

namespace OvFoundation {

// Base of every container attribute: elements by index.
class OV_FOUNDATION_API OvAttributeContainer : public OvAttributeInterface
{
public:
  OvAttributeType getType() const override { return eContainerAttribute; }
  // Every element that can be read, in index order; false only when the count cannot be read.
  bool getValues(const OvObject* object, std::vector<OvField>& values) const override;
  const OvMethod* getGetterMethod() const override { return nullptr; }
  const OvMethod* getSetterMethod() const override { return nullptr; }
};

} // namespace OvFoundation
