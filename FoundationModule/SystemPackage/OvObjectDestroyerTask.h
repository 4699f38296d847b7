#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "SystemPackage/OvTask.h"

#include <vector>

namespace OvFoundation {

class OvObject;

// The task that ends the objects handed to OvObject::destroyLater(). It sits in the main
// task manager only while its queue holds objects, and leaves it after each pass. Queued
// objects are guarded, so one destroyed by other means in between is skipped.
class OV_FOUNDATION_API OvObjectDestroyerTask : public OvTask
{
public:
  // No parent, enabled, maximum duration -1.0, priority 1.0.
  OvObjectDestroyerTask();
  // Releases the queue without destroying anything.
  ~OvObjectDestroyerTask() override;

  // Queues the object once; an empty queue first puts the task at the end of the main task
  // manager's list.
  void addObject(OvObject* object);
  bool hasObject(const OvObject* object) const;
  unsigned getNbObjects() const { return static_cast<unsigned>(mObjects.size()); }

  // Destroys every queued object that is still alive, in queue order, and leaves the main
  // task manager.
  void update() override;

private:
  OvObjectDestroyerTask(const OvObjectDestroyerTask&) = delete;
  OvObjectDestroyerTask& operator=(const OvObjectDestroyerTask&) = delete;

  std::vector<OvGuardedObject> mObjects;
};

} // namespace OvFoundation
