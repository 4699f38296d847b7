#include "SystemPackage/OvMainTaskManager.h"

namespace OvFoundation {

OvMainTaskManager* OvMainTaskManager::msInstance = nullptr;
bool OvMainTaskManager::msIsClassInitialized = false;

OvMainTaskManager::OvMainTaskManager()
  : mGlobalElapsedTimeUS(0)
  , mGlobalElapsedTimeSeconds(0.0)
  , mGlobalDeltaTimeSeconds(0.0)
  , mUpdateCount(0)
{
}

OvMainTaskManager::OvMainTaskManager(const OvMainTaskManager& other)
  : OvCompositeTask(other)
  , mTimer(other.mTimer)
  , mGlobalElapsedTimeUS(other.mGlobalElapsedTimeUS)
  , mGlobalElapsedTimeSeconds(other.mGlobalElapsedTimeSeconds)
  , mGlobalDeltaTimeSeconds(other.mGlobalDeltaTimeSeconds)
  , mUpdateCount(other.mUpdateCount)
{
}

OvMainTaskManager& OvMainTaskManager::operator=(const OvMainTaskManager& other)
{
  OvCompositeTask::operator=(other);
  mTimer = other.mTimer;
  mGlobalElapsedTimeUS = other.mGlobalElapsedTimeUS;
  mGlobalElapsedTimeSeconds = other.mGlobalElapsedTimeSeconds;
  mGlobalDeltaTimeSeconds = other.mGlobalDeltaTimeSeconds;
  mUpdateCount = other.mUpdateCount;
  return *this;
}

OvMainTaskManager::~OvMainTaskManager() {}

OvMainTaskManager& OvMainTaskManager::get()
{
  return *msInstance;
}

void OvMainTaskManager::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeStaticMembers();
}

void OvMainTaskManager::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeStaticMembers();
}

void OvMainTaskManager::initializeStaticMembers()
{
  if (!msInstance)
    msInstance = new OvMainTaskManager();
}

void OvMainTaskManager::finalizeStaticMembers()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvMainTaskManager::update()
{
  updateCounterOnly();
  OvCompositeTask::update();
}

void OvMainTaskManager::updateCounterOnly()
{
  if (mUpdateCount == 0) {
    mTimer.start();
    ++mUpdateCount;
    return;
  }
  // One counter reading per update: the elapsed time is the sum of the deltas, both
  // measured up to the same instant (the timer is never paused).
  const int64_t deltaUS = mTimer.getPreciseDeltaTime();
  mGlobalElapsedTimeUS += deltaUS;
  mGlobalElapsedTimeSeconds = double(mGlobalElapsedTimeUS) * 1e-6;
  mGlobalDeltaTimeSeconds = double(deltaUS) * 1e-6;
  ++mUpdateCount;
}

} // namespace OvFoundation
