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

// ---------------------------------------------------------------------------------------
// The object class's end of life: the task that destroys objects later is the root
// class's state, made and deleted with it.

OvObjectDestroyerTask* OvObject::msObjectDestroyerTask = nullptr;

void OvObject::destroyLater()
{
  // Without the class set up there is no task to run the destruction; the object is left
  // alive rather than destroyed before its caller expects.
  if (msObjectDestroyerTask != nullptr)
    msObjectDestroyerTask->addObject(this);
}

// The destroyer task is the class's state: a root type made on demand by a derived class
// runs without it (destroyLater leaves the object alive then).
void OvObject::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  msObjectDestroyerTask = new OvObjectDestroyerTask();
}

void OvObject::finalizeClass()
{
  if (!leaveClassState())
    return;
  if (msType != nullptr)
    finalizeExportsMethods();
  delete msObjectDestroyerTask;
  msObjectDestroyerTask = nullptr;
  finalizeType();
}
