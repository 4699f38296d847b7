#pragma once

#include "ResourcePackage/OvResourceCacheData.h"

#include "ObjectPackage/OvReferenceCounted.h"

namespace OvGraphics {

class OvResourceManagerPool;

// One cached URL of the resource manager: its resource object (one reference) and pool.
class OV_SCENE_API OvResourceCacheEntry : public OvFoundation::OvReferenceCounted
{
public:
  OvResourceCacheEntry() = default;
  ~OvResourceCacheEntry() override;
  OvResourceCacheEntry(const OvResourceCacheEntry&) = delete;
  OvResourceCacheEntry& operator=(const OvResourceCacheEntry&) = delete;

  const OvResourceCacheData* getResourceData() const { return mData; }
  OvResourceCacheData* editResourceData() const { return mData; }
  // Takes a reference on the new data and releases the old one (destroyed when unheld).
  void setResourceData(OvResourceCacheData* data);

  const OvResourceManagerPool* getResourcePool() const { return mPool; }
  OvResourceManagerPool* editResourcePool() const { return mPool; }
  void setResourcePool(OvResourceManagerPool* pool) { mPool = pool; }

  bool isUpdated() const { return mUpdated; }
  void setUpdated(bool updated) { mUpdated = updated; }
  void setCanTimeout(bool canTimeout) { mCanTimeout = canTimeout; }
  bool canTimeout() const;

private:
  static void release(OvResourceCacheData* data);

  OvResourceCacheData* mData = nullptr;
  OvResourceManagerPool* mPool = nullptr;
  bool mUpdated = false;
  bool mCanTimeout = true;
};

} // namespace OvGraphics
