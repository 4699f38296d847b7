#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvMutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace OvFoundation {

class OvResourceObject;
class OvResourceObjectAccessor;

// The process-wide registry of resource objects, keyed by name. Objects are kept alive by
// their accessors: a destroyed object is deleted when the last accessor lets go.
class OV_FOUNDATION_API OvResourceObjectManager
{
public:
  struct OvResourceCount
  {
    // Null only in the shared count of names that are not registered.
    OvResourceObject* mObject;
    std::atomic<uint32_t> mEditCount;
    std::atomic<uint32_t> mAccessorCount;

    OvResourceCount(OvResourceObject* object, uint32_t accessorCount)
      : mObject(object)
      , mEditCount(0)
      , mAccessorCount(accessorCount)
    {
    }
  };

  static OvResourceObjectManager& get();
  static void destroySingleton();

  // An accessor on no object for a name that is not registered or already destroyed.
  OvResourceObjectAccessor editResourceObject(const std::string& name);
  // Also true for a destroyed object still waiting in the registry.
  bool isNameUsed(const std::string& name) const;
  void clearUnusedResources();

  static OvResourceObjectManager* msSingleton;

private:
  friend class OvResourceObject;
  friend class OvResourceObjectAccessor;

  OvResourceObjectManager();
  ~OvResourceObjectManager();
  OvResourceObjectManager(const OvResourceObjectManager&) = delete;
  OvResourceObjectManager& operator=(const OvResourceObjectManager&) = delete;

  void addResourceObject(OvResourceObject& object);
  void tagDestroyed(OvResourceObject& object);
  // Called by the release of an accessor; count's accessor count is decremented here, so
  // that the decision to delete and the deletion happen under one lock.
  void checkDestroy(OvResourceCount& count);

  static void deleteEntry(OvResourceCount* count);
  static OvResourceCount& getEmptyCount();

  mutable OvMutex mMutex;
  std::unordered_map<std::string, OvResourceCount*> mResources;
};

} // namespace OvFoundation
