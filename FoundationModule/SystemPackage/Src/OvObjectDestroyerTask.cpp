#include "SystemPackage/OvObjectDestroyerTask.h"

#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvMainTaskManager.h"

using namespace OvFoundation;

OvObjectDestroyerTask::OvObjectDestroyerTask()
  : OvTask(nullptr, true, -1.0, 1.0f)
{
}

OvObjectDestroyerTask::~OvObjectDestroyerTask() = default;

bool OvObjectDestroyerTask::hasObject(const OvObject* object) const
{
  for (const OvGuardedObject& guard : mObjects)
    if (guard.get() == object)
      return true;
  return false;
}

void OvObjectDestroyerTask::addObject(OvObject* object)
{
  if (object == nullptr)
    return;
  if (mObjects.empty()) {
    // Without a main task manager nothing will run the task; the objects wait in the queue.
    if (OvMainTaskManager::msInstance != nullptr)
      OvMainTaskManager::msInstance->insertTask(*this, OvCompositeTask::cInvalidIndex, OvCompositeTask::eActionAnyTime);
  } else if (hasObject(object)) {
    return;
  }
  mObjects.emplace_back(object);
}

void OvObjectDestroyerTask::update()
{
  if (mObjects.empty())
    return;
  // The queue is taken over and the task leaves the manager before anything is destroyed:
  // an object that a destruction queues then starts a fresh queue and puts the task back,
  // instead of being dropped with the old queue.
  std::vector<OvGuardedObject> objects;
  objects.swap(mObjects);
  if (OvMainTaskManager::msInstance != nullptr)
    OvMainTaskManager::msInstance->removeTask(*this, OvCompositeTask::eActionAnyTime);
  for (const OvGuardedObject& guard : objects)
    if (OvObject* object = guard.get())
      object->destroy();
}
