/*
 * Maps object types to removal callbacks, so that a graphics object can be dropped from every
 * device. The object's type is looked up through its ancestors, and the callback found runs once
 * per device.
 */
#include "GraphicsPackage/OvGraphicsObjectManager.h"

#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsObject.h"

using namespace OvGraphics;

OvGraphicsObjectManager* OvGraphicsObjectManager::msInstance = nullptr;

void OvGraphicsObjectManager::addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager)
{
  // emplace keeps the first manager registered for a type; a second call for the same type changes
  // nothing.
  mTypeManagers.emplace(&type, manager);
}

const OvGraphicsObjectManager::OvTypeManager*
OvGraphicsObjectManager::findTypeManager(const OvFoundation::OvType& type) const
{
  // The nearest ancestor wins: a derived type without its own entry uses its parent's.
  for (const OvFoundation::OvType* current = &type; current != nullptr; current = current->getParent()) {
    const auto found = mTypeManagers.find(current);
    if (found != mTypeManagers.end())
      return &found->second;
  }
  return nullptr;
}

void OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(const OvGraphicsObject& object)
{
  OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
  if (msInstance == nullptr || devices == nullptr)
    return;
  const OvTypeManager* manager = msInstance->findTypeManager(object.getObjectType());
  if (manager == nullptr || manager->remove == nullptr)
    return;
  for (unsigned i = 0; i < devices->getNbGraphicsDevices(); ++i)
    manager->remove(object, devices->editGraphicsDevice(i));
}

void OvGraphicsObjectManager::initializeClass()
{
  if (msInstance == nullptr)
    msInstance = new OvGraphicsObjectManager;
}

void OvGraphicsObjectManager::finalizeClass()
{
  delete msInstance;
  msInstance = nullptr;
}
