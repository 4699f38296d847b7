#pragma once

#include "ObjectPackage/OvDynamicAttribute.h"

namespace OvFoundation {

// A dynamic attribute that reports every change of its value as eAttributeModified on the
// modification signal of the object that owns it.
class OV_FOUNDATION_API OvDynamicAttributeWithSignal : public OvDynamicAttribute
{
public:
  OvDynamicAttributeWithSignal(const OvObject* object, const std::string& name, const OvField& value, bool readOnly,
                               bool transient);
  OvDynamicAttributeWithSignal(const OvObject* object, const std::string& name, bool readOnly, bool transient);

  // An equal value changes nothing and is not reported.
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
};

} // namespace OvFoundation
