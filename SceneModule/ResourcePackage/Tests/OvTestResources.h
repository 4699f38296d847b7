/*
 * Supplies a resource that is nothing but a byte count and a loader that takes this count from the
 * URL, so tests of the cache need no real files. The loader creates an empty live object first,
 * reads into a second one and then copies the size across, which keeps pointers to the live object
 * valid through loading and unloading.
 */
#pragma once

#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace OvGraphics {
namespace Testing {

// A cached resource whose content is a byte count.
class OvTestResource : public OvResourceCacheData
{
public:
  uint64_t getResourceSize() const override { return mSize; }
  uint64_t mSize = 0;

  static OvTestResource* create()
  {
    OvTestResource* resource = new OvTestResource;
    OvGraphicsObjectManager::createObjectInfo(*resource);
    return resource;
  }
};

// Reads "size=N" from the URL's query into a new resource of N bytes; "fail" in the query
// makes the read fail. Counts its reads.
class OvTestLoaderItem : public OvCacheDataLoaderItem
{
public:
  // Atomic because reads may run on loader threads.
  static std::atomic<int> msReads;
  // Null until registerType has run; getObjectType dereferences it, so registration comes first.
  static OvFoundation::OvType* msTestType;

  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  void createData(const OvFoundation::OvURL&) override { setData(OvTestResource::create()); }
  void unloadData() override
  {
    // Only the content goes: the live object stays and reports 0 bytes until the next load.
    if (OvTestResource* resource = dynamic_cast<OvTestResource*>(editData()))
      resource->mSize = 0;
    OvCacheDataLoaderItem::unloadData();
  }

  static void registerType()
  {
    if (msTestType != nullptr)
      return;
    msTestType = new OvFoundation::OvType("OvTestLoaderItem",
                                          const_cast<OvFoundation::OvType*>(&OvCacheDataLoaderItem::getType()), 0);
    msTestType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return new OvTestLoaderItem; });
  }

protected:
  bool loadDataFromStorageVirtual() override
  {
    // Counted before the outcome is known, so failed reads count too.
    ++msReads;
    const std::string query = getResourceURL().getQuery();
    if (query.find("fail") != std::string::npos)
      return false;
    OvTestResource* loaded = OvTestResource::create();
    const size_t at = query.find("size=");
    // Skips the five characters of "size=" and stops at the first non-digit, so "size=5&x" gives
    // 5. A query without a size gives 1.
    loaded->mSize = at != std::string::npos ? std::strtoull(query.c_str() + at + 5, nullptr, 10) : 1;
    setLoadingData(loaded);
    return true;
  }
  bool replaceWith(OvResourceCacheData& loaded) override
  {
    OvTestResource* live = dynamic_cast<OvTestResource*>(editData());
    if (live == nullptr)
      return false;
    live->mSize = loaded.getResourceSize();
    return true;
  }
};

inline std::atomic<int> OvTestLoaderItem::msReads{0};
inline OvFoundation::OvType* OvTestLoaderItem::msTestType = nullptr;

} // namespace Testing
} // namespace OvGraphics
