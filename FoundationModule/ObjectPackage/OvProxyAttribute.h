#pragma once

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <string>

namespace OvFoundation {

class OvObject;

// An attribute of one object (its owner) that stands for an attribute of another object
// (the target): values are read, written, counted, added and removed on the target
// attribute of the target object. The proxy names its target by object and attribute name
// and follows the target object's modification signal: it finds the attribute again when
// the target adds it, lets go when it is removed, and drops the target when the target
// object goes away. It owns neither the target object nor the target attribute.
//
// States: unbound (no target object), bound but broken (a target object without an
// attribute of the target name), valid (isTargetValid).
class OV_FOUNDATION_API OvProxyAttribute : public OvAttributeInterface, public OvHasSlots
{
public:
  // Unbound, with metadata synchronized.
  OvProxyAttribute(const OvObject* object, const std::string& name, bool transient);
  // A copy would have to rebind to the target's signal; proxies are recreated with
  // setTarget instead.
  OvProxyAttribute(const OvProxyAttribute&) = delete;
  OvProxyAttribute& operator=(const OvProxyAttribute&) = delete;
  ~OvProxyAttribute() override;

  // Without a target attribute: single, void, null, read-only, not write-only.
  OvAttributeType getType() const override;
  const OvType* getValueOvType() const override;
  const std::type_info& getValueRTTIType() const override;
  // True unless the target attribute of a bound target says otherwise.
  bool isValid() const override;
  bool isReadOnly() const override;
  bool isWriteOnly() const override;
  // The proxy's own flag, never the target's.
  bool isTransient() const override { return mTransient; }
  // Forwarded with the target object in place of `object`; false without a valid target.
  bool getValues(const OvObject* object, std::vector<OvField>& values) const override;
  bool getValue(const OvObject* object, OvField& value, unsigned index) const override;
  bool setValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool editValue(OvObject* object, OvField& value, unsigned index) const override;
  bool getNbValues(const OvObject* object, unsigned& count) const override;
  bool addValue(OvObject* object, const OvField& value, unsigned index) const override;
  bool removeValue(OvObject* object, OvField& value, unsigned index, bool flag) const override;
  const OvMethod* getGetterMethod() const override;
  const OvMethod* getSetterMethod() const override;

  const std::string& getName() const { return mName; }
  const OvObject* getObject() const { return mObject; }
  OvObject* getTargetObject() const { return mTargetObject; }
  const OvAttributeInterface* getTargetAttribute() const { return mTargetAttribute; }
  std::string getTargetAttributeName() const { return mTargetAttributeName; }
  bool isTargetValid() const { return mTargetObject != nullptr && mTargetAttribute != nullptr; }

  // Binds to the attribute of that name of `target` (null unbinds); the attribute may be
  // missing for now. An attribute that leads back to this proxy (itself, or a proxy standing
  // for it through other proxies) is refused with a report, and the proxy is left as it was.
  void setTarget(OvObject* target, const std::string& attributeName);
  void reset() { setTarget(nullptr, std::string()); }

  bool isMetadataSynchronized() const { return mMetadataSynchronized; }
  // Turning it on copies the target attribute's metadata text at once.
  void setMetadataSynchronized(bool synchronized);

protected:
  virtual void targetObjectModifiedSlot(const OvObject* object, OvObjectModificationType type, const std::string& name,
                                        unsigned index);
  virtual void setTargetAttributeInterface(const OvAttributeInterface* attribute);

  // True, after a report, when following `attribute` (the target's attribute `name`) from
  // proxy to proxy comes back to this one: forwarding to it would never end.
  bool refuseRing(const OvAttributeInterface* attribute, const std::string& name, const char* operation) const;

  std::string mName;
  const OvObject* mObject;
  OvObject* mTargetObject;
  const OvAttributeInterface* mTargetAttribute;
  std::string mTargetAttributeName;
  bool mTransient : 1;
  bool mMetadataSynchronized : 1;
  // While its replacement is reported, the flag the proxy's end sets (a listener of the report
  // may remove the proxy from its owner).
  bool* mEnded = nullptr;
};

} // namespace OvFoundation
