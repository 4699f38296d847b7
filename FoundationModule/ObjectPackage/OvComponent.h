#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <string>

namespace OvFoundation {

// A named object attached to another object, its owner, to extend it at run time. The
// owner's component list negotiates with it through acceptAsOwner and setOwner; a derived
// component may refuse an owner there. A transient component is not saved with its owner.
// The component never owns its owner.
class OV_FOUNDATION_API OvComponent : public OvDynamicObject
{
public:
  explicit OvComponent(const std::string& name);

  static OvComponent* cast(OvObject* object);

  const OvObject* getOwner() const { return mOwner; }
  OvObject* editOwner() const { return mOwner; }
  // Null detaches; false refuses the owner.
  virtual bool setOwner(OvObject* owner);
  // The stored value.
  virtual bool setTransient(bool transient);
  bool isTransient() const { return mTransient; }
  virtual bool acceptAsOwner(OvObject* owner) const;

  // Refused silently when a sibling under the same owner already has the name.
  void setName(const std::string& name) override;

  static void staticInitialize() {}

  OV_CLASS_REGISTRATION(OvComponent)

protected:
  OvComponent();
  ~OvComponent() override;

  OvStream& write(OvStream& stream) const override;
  OvStream& read(OvStream& stream) override;

private:
  static OvObject* factory();

  OvObject* mOwner;
  bool mTransient : 1;
};

} // namespace OvFoundation
