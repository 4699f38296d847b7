#pragma once

#include "ObjectPackage/OvDynamicAttributeContainer.h"

namespace OvFoundation {

// A dynamic container attribute that reports every change of its elements on the
// modification signal of the object that owns it.
class OV_FOUNDATION_API OvDynamicAttributeContainerWithSignal : public OvDynamicAttributeContainer
{
public:
  OvDynamicAttributeContainerWithSignal(const OvObject* object, const std::string& name, const OvField& defaultValue,
                                        bool readOnly, bool transient);

  // False, with no report, when the element already holds an equal value.
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  // Reports the index as passed in, not where the element went.
  bool addValue(OvObject* object, const OvField& value, unsigned index) const override;
  // Announces the removal before trying it, also when it then fails.
  bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const override;

private:
  void report(OvObjectModificationType type, unsigned index) const;
};

} // namespace OvFoundation
