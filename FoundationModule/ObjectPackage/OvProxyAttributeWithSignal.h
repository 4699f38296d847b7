#pragma once

#include "ObjectPackage/OvProxyAttribute.h"

namespace OvFoundation {

// A proxy that passes changes of its target attribute on to the owner's modification
// signal under its own name, and reports a change of target attribute as the proxy being
// removed and added again.
class OV_FOUNDATION_API OvProxyAttributeWithSignal : public OvProxyAttribute
{
public:
  OvProxyAttributeWithSignal(const OvObject* object, const std::string& name, bool transient);

protected:
  void targetObjectModifiedSlot(const OvObject* object, OvObjectModificationType type, const std::string& name,
                                unsigned index) override;
  void setTargetAttributeInterface(const OvAttributeInterface* attribute) override;
};

} // namespace OvFoundation
