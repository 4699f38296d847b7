#include "SystemPackage/OvResourceObjectAccessor.h"

#include "SystemPackage/OvResourceObject.h"

using namespace OvFoundation;

OvResourceObjectAccessor::OvResourceObjectAccessor(OvResourceObjectManager::OvResourceCount& count)
  : mCount(&count)
{
  incrementCount();
}

OvResourceObjectAccessor::OvResourceObjectAccessor(const OvResourceObjectAccessor& other)
  : mCount(other.mCount)
{
  incrementCount();
}

OvResourceObjectAccessor& OvResourceObjectAccessor::operator=(const OvResourceObjectAccessor& other)
{
  if (mCount != other.mCount) {
    // The other accessor holds its count, so taking it first cannot race with its deletion.
    OvResourceObjectManager::OvResourceCount* taken = other.mCount;
    taken->mAccessorCount.fetch_add(1);
    decrementCount();
    mCount = taken;
  }
  return *this;
}

OvResourceObjectAccessor::~OvResourceObjectAccessor()
{
  decrementCount();
}

bool OvResourceObjectAccessor::operator!() const
{
  return mCount == nullptr || mCount->mObject == nullptr;
}

OvResourceObject* OvResourceObjectAccessor::operator->() const
{
  return mCount == nullptr ? nullptr : mCount->mObject;
}

void OvResourceObjectAccessor::incrementCount()
{
  mCount->mAccessorCount.fetch_add(1);
}

void OvResourceObjectAccessor::decrementCount()
{
  OvResourceObjectManager::OvResourceCount* count = mCount;
  mCount = nullptr;
  if (count == nullptr)
    return;
  if (count == &OvResourceObjectManager::getEmptyCount()) {
    // Pinned above zero: releasing it never deletes anything.
    count->mAccessorCount.fetch_sub(1);
    return;
  }
  OvResourceObjectManager* manager = OvResourceObjectManager::msSingleton;
  if (manager != nullptr) {
    manager->checkDestroy(*count);
    return;
  }
  // The manager has ended and left this count to its last accessors; its object is gone.
  if (count->mAccessorCount.fetch_sub(1) == 1)
    delete count;
}
