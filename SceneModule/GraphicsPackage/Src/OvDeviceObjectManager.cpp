/*
 * Routes the creation and destruction of device objects to functions registered by type, and
 * tracks which graphics objects hold a valid handle. The list keeps them in the order they got
 * one, while a map gives each object's place in it, so removal needs no search.
 */
#include "GraphicsPackage/OvDeviceObjectManager.h"

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"

#include <vector>

using namespace OvGraphics;

OvDeviceObjectManager::~OvDeviceObjectManager() = default;

void OvDeviceObjectManager::addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager)
{
  // A type already registered keeps its first entry, as emplace does not overwrite.
  mTypeManagers.emplace(&type, manager);
}

const OvDeviceObjectManager::OvTypeManager*
OvDeviceObjectManager::findTypeManager(const OvFoundation::OvType& type) const
{
  return findNearestTypeEntry(mTypeManagers, type, OvGraphicsObject::getType());
}

void OvDeviceObjectManager::createDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvTypeManager* manager = findTypeManager(object.getObjectType());
  if (manager != nullptr && manager->create != nullptr)
    manager->create(object, device);
}

void OvDeviceObjectManager::destroyDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  const OvTypeManager* manager = findTypeManager(object.getObjectType());
  if (manager != nullptr && manager->destroy != nullptr)
    manager->destroy(object, device);
}

void OvDeviceObjectManager::destroyAllDeviceObjects(OvGraphicsDevice* device)
{
  // Destroy functions record the invalid handle, which edits the list: walk a copy.
  const std::vector<const OvGraphicsObject*> objects(mObjects.begin(), mObjects.end());
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    // An earlier destroy call may have unlisted this object too. The lookup uses only the
    // pointer's value, so an object that is gone is skipped without being touched.
    if (mPlaces.count(*it) == 0)
      continue;
    if ((*it)->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject)
      destroyDeviceObject(**it, device);
  }
}

void OvDeviceObjectManager::setDeviceObjectToGraphicsObject(const OvGraphicsObject& object, uint32_t handle)
{
  if (object.getDeviceObject() == handle)
    return;
  OvGraphicsObject& target = const_cast<OvGraphicsObject&>(object);
  target.setDeviceObject(handle);
  const auto found = mPlaces.find(&object);
  // With 7 and 9 as valid handles: invalid to 7 appends the object, 7 to 9 keeps its place, and 9
  // to invalid removes it.
  if (handle != OvGraphicsObject::cInvalidDeviceObject) {
    if (found == mPlaces.end())
      mPlaces.emplace(&object, mObjects.insert(mObjects.end(), &object));
  } else if (found != mPlaces.end()) {
    // The list goes first because the map entry holds the position to erase.
    mObjects.erase(found->second);
    mPlaces.erase(found);
  }
}
