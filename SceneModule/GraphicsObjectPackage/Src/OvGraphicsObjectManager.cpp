/*
 * Keeps, for each registered type, the functions that remove its objects from graphics devices,
 * and turns creation policy changes into creation or destruction of device resources. Lookups take
 * the nearest registered type, and the main thread keeps recent answers in a small table that is
 * cleared when managers or types change. The single instance may be absent, so the static removal
 * tests for it and for the device services before doing anything. The reference count and record
 * of an object are also reset from here.
 */
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"

#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvThread.h"

#include <cstdint>

using namespace OvGraphics;

namespace OvGraphics {
// Positions equal the enum values, which OvDeviceUsage writes and reads through this table, so the
// order must follow the enum.
const char* gCreationPolicyNames[5] = {"Never", "Lazy", "Always", "Default", "UserManaged"};
const char* gSharingPolicyNames[3] = {"Local", "Shared", "Default"};
} // namespace OvGraphics

OvGraphicsObjectManager* OvGraphicsObjectManager::msInstance = nullptr;

OvGraphicsObjectManager::~OvGraphicsObjectManager() = default;

void OvGraphicsObjectManager::createObjectInfo(const OvGraphicsObject& object)
{
  delete object.mObjectInfo;
  object.mObjectInfo = nullptr;
  object.mReferences.store(0, std::memory_order_relaxed);
  // The flag is stored last, with release order, so a thread that sees it set also sees the count
  // at zero.
  object.mHasRecord.store(true, std::memory_order_release);
}

void OvGraphicsObjectManager::destroyObjectInfo(const OvGraphicsObject& object)
{
  delete object.mObjectInfo;
  object.mObjectInfo = nullptr;
  object.mReferences.store(0, std::memory_order_relaxed);
  // From here on getNbReferences answers -1 again, until a new record is noted.
  object.mHasRecord.store(false, std::memory_order_release);
}

void OvGraphicsObjectManager::addTypeManager(const OvFoundation::OvType& type, const OvTypeManager& manager)
{
  mTypeManagers.emplace(&type, manager);
  // A new manager may be nearer to a type than the one found earlier, or replace a remembered
  // null, so all remembered answers are dropped.
  for (OvFoundTypeManager& found : mFoundTypeManagers)
    found = OvFoundTypeManager();
}

const OvGraphicsObjectManager::OvTypeManager*
OvGraphicsObjectManager::findTypeManager(const OvFoundation::OvType& type) const
{
  // The table of found managers has no lock and belongs to the main thread; other threads do the
  // full search each time.
  if (!OvFoundation::OvThread::areThreadIDEqual(OvFoundation::OvThread::getCurrentThreadID(),
                                                OvFoundation::OvThread::getMainThreadID()))
    return searchTypeManager(type);
  // When the set of types has changed, a remembered address or nearest match may no longer hold,
  // so the table starts empty again.
  if (mFoundTypeChanges != OvFoundation::OvType::getNbTypeChanges()) {
    for (OvFoundTypeManager& found : mFoundTypeManagers)
      found = OvFoundTypeManager();
    mFoundTypeChanges = OvFoundation::OvType::getNbTypeChanges();
  }
  // Each type has one possible slot, taken from its address. Dividing by the alignment removes low
  // bits that are the same for every type and would crowd the slots.
  OvFoundTypeManager& found =
      mFoundTypeManagers[(reinterpret_cast<uintptr_t>(&type) / alignof(OvFoundation::OvType)) % cNbFoundTypeManagers];
  // Two types that share a slot simply replace each other. A null answer is remembered as well, so
  // types without a manager are not searched for again and again.
  if (found.type != &type)
    found = OvFoundTypeManager{&type, searchTypeManager(type)};
  return found.manager;
}

const OvGraphicsObjectManager::OvTypeManager*
OvGraphicsObjectManager::searchTypeManager(const OvFoundation::OvType& type) const
{
  return findNearestTypeEntry(mTypeManagers, type, OvGraphicsObject::getType());
}

bool OvGraphicsObjectManager::makeADeviceCurrent()
{
  OvGraphicsDeviceServices* devices = OvGraphicsDeviceServices::get();
  return devices != nullptr && devices->makeADeviceCurrent();
}

void OvGraphicsObjectManager::changeCreationPolicy(OvGraphicsObject& object, OvCreationPolicy oldPolicy,
                                                   OvCreationPolicy newPolicy)
{
  OvGraphicsDeviceServices* devices = OvGraphicsDeviceServices::get();
  switch (newPolicy) {
  case eNever:
    if (object.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject || devices == nullptr)
      return;
    if (oldPolicy == eUserManaged) {
      // The application still owns the device resource: only the handle is forgotten.
      devices->setDeviceObjectToGraphicsObject(object, OvGraphicsObject::cInvalidDeviceObject);
      return;
    }
    // Device calls need a current device; if none can be made current, the resource and its handle
    // stay as they are.
    if (makeADeviceCurrent())
      devices->destroyDeviceObject(object, devices->editCurrent());
    return;
  case eLazy:
  case eUserManaged:
    return;
  case eAlways:
    // An existing handle means there is nothing to create, so setting Always twice does not make a
    // second resource.
    if (object.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject || devices == nullptr)
      return;
    if (makeADeviceCurrent())
      devices->createDeviceObject(object, devices->editCurrent());
    return;
  case eDefaultCreation:
    // A default policy of "Default" names no rule: nothing happens.
    if (mDefaultCreationPolicy != eDefaultCreation)
      changeCreationPolicy(object, oldPolicy, mDefaultCreationPolicy);
    return;
  }
  // Reached only by a value outside the enum, since each case above returns.
  OvGraphicsError::create(OvFoundation::OvError::eNormal, "Unknown sharing policy for the given object",
                          OvGraphicsError::eCore, nullptr);
}

void OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(const OvGraphicsObject& object)
{
  OvGraphicsDeviceServices* devices = OvGraphicsDeviceServices::get();
  if (msInstance == nullptr || devices == nullptr || devices->getNbGraphicsDevices() == 0)
    return;
  // The object's own type is used, so a derived class without a manager falls back on that of its
  // nearest registered base.
  const OvTypeManager* manager = msInstance->findTypeManager(object.getObjectType());
  if (manager == nullptr || manager->remove == nullptr)
    return;
  makeADeviceCurrent();
  for (unsigned i = 0; i < devices->getNbGraphicsDevices(); ++i)
    manager->remove(object, devices->editGraphicsDevice(i));
}

void OvGraphicsObjectManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvGraphicsObjectManager;
}

void OvGraphicsObjectManager::finalizeSingleton()
{
  delete msInstance;
  // Clearing the pointer makes later removals return early and lets initializeSingleton build a
  // new instance.
  msInstance = nullptr;
}
