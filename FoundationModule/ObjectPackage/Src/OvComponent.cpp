/*
 * Gives an object a part that has a name, a transient flag and a plain pointer to its owner, which
 * it never deletes here. The class is registered with a factory.
 */
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvClassRegistration.h"

using namespace OvFoundation;

OvComponent::OvComponent()
  : mOwner(nullptr)
  , mTransient(false)
{
}

OvComponent::OvComponent(const std::string& name)
  : mOwner(nullptr)
  , mTransient(false)
{
  // No owner yet, so no sibling can hold the name.
  OvDynamicObject::setName(name);
}

OvComponent::~OvComponent() = default;

OvObject* OvComponent::factory()
{
  return new OvComponent();
}

OvComponent* OvComponent::cast(OvObject* object)
{
  return dynamic_cast<OvComponent*>(object);
}

bool OvComponent::setOwner(OvObject* owner)
{
  mOwner = owner;
  return true;
}

bool OvComponent::setTransient(bool transient)
{
  mTransient = transient;
  // The result is the new flag, not a sign of success: setTransient(false) returns false.
  return mTransient;
}

bool OvComponent::acceptAsOwner(OvObject* /*owner*/) const
{
  return true;
}

void OvComponent::setName(const std::string& name)
{
  if (name == getName())
    return;
  // A name that another component of the owner holds is refused silently, and the old name stays.
  if (mOwner != nullptr && mOwner->getComponentByName(name) != nullptr)
    return;
  OvDynamicObject::setName(name);
}

// ---------------------------------------------------------------------------------------
// Class registration

OV_CLASS_DEFINITION(OvComponent, "OvComponent", OvDynamicObject, 0)
{
  msType->setObjectFactoryMethod(&OvComponent::factory);
}
