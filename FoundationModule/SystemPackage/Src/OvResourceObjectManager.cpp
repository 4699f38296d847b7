#include "SystemPackage/OvResourceObjectManager.h"

#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvResourceObject.h"
#include "SystemPackage/OvResourceObjectAccessor.h"

using namespace OvFoundation;

OvResourceObjectManager* OvResourceObjectManager::msSingleton = nullptr;

namespace {
// get() may be reached first from a loader thread.
OvMutex& singletonMutex()
{
  static OvMutex mutex;
  return mutex;
}
} // namespace

OvResourceObjectManager& OvResourceObjectManager::get()
{
  OvLock lock(singletonMutex());
  if (msSingleton == nullptr)
    msSingleton = new OvResourceObjectManager();
  return *msSingleton;
}

void OvResourceObjectManager::destroySingleton()
{
  OvResourceObjectManager* manager;
  {
    OvLock lock(singletonMutex());
    manager = msSingleton;
    msSingleton = nullptr;
  }
  delete manager;
}

OvResourceObjectManager::OvResourceObjectManager() = default;

OvResourceObjectManager::~OvResourceObjectManager()
{
  OvLock lock(mMutex);
  for (auto& entry : mResources) {
    OvResourceCount* count = entry.second;
    count->mObject->mIsDestroyed = true;
    if (count->mAccessorCount.load() == 0) {
      deleteEntry(count);
    } else {
      // Accessors still refer to the count: it goes with the last of them.
      delete count->mObject;
      count->mObject = nullptr;
    }
  }
  mResources.clear();
}

OvResourceObjectManager::OvResourceCount& OvResourceObjectManager::getEmptyCount()
{
  // Starts at one accessor that never lets go, so the count never falls to zero.
  static OvResourceCount emptyCount(nullptr, 1);
  return emptyCount;
}

void OvResourceObjectManager::deleteEntry(OvResourceCount* count)
{
  delete count->mObject;
  delete count;
}

OvResourceObjectAccessor OvResourceObjectManager::editResourceObject(const std::string& name)
{
  OvLock lock(mMutex);
  const auto found = mResources.find(name);
  if (found == mResources.end())
    return OvResourceObjectAccessor(getEmptyCount());
  OvResourceCount* count = found->second;
  if (count->mObject->isDestroyed()) {
    // A withdrawn object is not handed out again; nobody holds one that was never edited.
    mResources.erase(found);
    if (count->mAccessorCount.load() == 0)
      deleteEntry(count);
    return OvResourceObjectAccessor(getEmptyCount());
  }
  count->mEditCount.fetch_add(1);
  return OvResourceObjectAccessor(*count);
}

bool OvResourceObjectManager::isNameUsed(const std::string& name) const
{
  OvLock lock(mMutex);
  return mResources.find(name) != mResources.end();
}

void OvResourceObjectManager::clearUnusedResources()
{
  OvLock lock(mMutex);
  for (auto it = mResources.begin(); it != mResources.end();) {
    OvResourceCount* count = it->second;
    if (count->mObject->isDestroyed() && count->mAccessorCount.load() == 0) {
      deleteEntry(count);
      it = mResources.erase(it);
    } else {
      ++it;
    }
  }
}

void OvResourceObjectManager::addResourceObject(OvResourceObject& object)
{
  OvLock lock(mMutex);
  OvResourceCount*& slot = mResources[object.getName()];
  slot = new OvResourceCount(&object, 0);
}

void OvResourceObjectManager::tagDestroyed(OvResourceObject& object)
{
  OvLock lock(mMutex);
  object.mIsDestroyed = true;
  const auto found = mResources.find(object.getName());
  if (found == mResources.end() || found->second->mObject != &object)
    return;
  OvResourceCount* count = found->second;
  if (count->mEditCount.load() == 0)
    return;
  mResources.erase(found);
  if (count->mAccessorCount.load() == 0)
    deleteEntry(count);
}

void OvResourceObjectManager::checkDestroy(OvResourceCount& count)
{
  OvLock lock(mMutex);
  if (count.mAccessorCount.fetch_sub(1) != 1)
    return;
  if (count.mObject == nullptr) {
    delete &count;
    return;
  }
  const auto found = mResources.find(count.mObject->getName());
  if (found != mResources.end() && found->second == &count) {
    if (!count.mObject->isDestroyed())
      return;
    mResources.erase(found);
  }
  deleteEntry(&count);
}
