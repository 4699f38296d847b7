#pragma once

#include "ResourcePackage/OvResourceManager.h"

namespace OvGraphics {
namespace Detail {

// Holds the resource manager's mutex for a scope when there is a manager; taken before any
// lock of a loader queue.
class OvManagerLock
{
public:
  OvManagerLock()
    : mManager(OvResourceManager::get())
  {
    if (mManager != nullptr)
      mManager->editMutex().acquire();
  }
  ~OvManagerLock()
  {
    if (mManager != nullptr)
      mManager->editMutex().release();
  }
  OvManagerLock(const OvManagerLock&) = delete;
  OvManagerLock& operator=(const OvManagerLock&) = delete;

private:
  OvResourceManager* mManager;
};

} // namespace Detail
} // namespace OvGraphics
