#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "ObjectPackage/OvRCPointer.h"

namespace OvGraphics {

class OvCacheDataLoaderItem;
class OvResourceCacheEntry;

// The use list of a memory block (most recent first) and the resource map that finds an
// entry's place in it by key. Map values are never moved by the map, so pointers to them
// stay valid until the entry is erased.
typedef std::list<OvFoundation::OvRCPointer<OvResourceCacheEntry>> OvResourceUseList;
typedef std::unordered_map<std::string, OvResourceUseList::iterator> OvResourceMap;
typedef OvResourceMap::value_type* OvResourceMapPosition;

// Base of every resource the resource manager caches by URL and may unload under a memory
// budget. The object that callers hold never changes; its content is loaded into it and
// emptied again by its loader item.
class OV_SCENE_API OvResourceCacheData : public OvGraphicsObject
{
  friend class OvCacheDataLoaderItem;
  friend class OvResourceManager;
  friend class OvResourceManagerPool;

public:
  // The bytes the resource's content takes.
  virtual uint64_t getResourceSize() const = 0;

  const OvCacheDataLoaderItem* getLoader() const { return mLoader; }
  OvCacheDataLoaderItem* editLoader() const { return mLoader; }
  // The entry's place in its pool's use list; null when not managed.
  const OvResourceUseList::iterator* getPosition() const { return mPosition; }

  bool isPersistent() const { return mPersistent; }
  void setPersistent(bool persistent) { mPersistent = persistent; }

  bool isInResourceManager() const;
  // Whether anything holds a reference on it besides the resource manager (which holds a
  // managed resource twice: by its loader item and by its cache entry).
  bool hasHoldersOutsideManager() const;
  bool canTimeout(bool flag) const;

  // Holds the resource manager's mutex while counting.
  void addReference() const override;
  // A managed resource is handed back to the manager (which releases it on its next update)
  // instead of being destroyed.
  void destroy(bool flag) override;
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION(OvResourceCacheData)

  // Null for a null object or an object of another class.
  static OvResourceCacheData* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvResourceCacheData*>(object);
  }

protected:
  OvResourceCacheData() = default;
  OvResourceCacheData(const OvResourceCacheData& other)
    : OvGraphicsObject(other)
  {
  }
  ~OvResourceCacheData() override = default;

private:
  OvCacheDataLoaderItem* mLoader = nullptr;
  const OvResourceUseList::iterator* mPosition = nullptr;
  bool mPersistent = false;
};

} // namespace OvGraphics
