#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// One level of a cached level-of-detail set: the URL of its resource and its size, or an
// embedded resource held by a loader item.
class OV_SCENE_API OvCacheLevelDescription : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  enum CachePolicy : int32_t
  {
    eDefault = 0,
    eAlwaysKeep = 1,
    eNeverDelete = 2,
    eNbCachePolicies = 3
  };

  static OvCacheLevelDescription* create();
  static OvCacheLevelDescription* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvCacheLevelDescription*>(object);
  }

  CachePolicy getCachePolicy() const { return mCachePolicy; }
  void setCachePolicy(CachePolicy policy);
  uint64_t getSize() const { return mSize; }
  void setSize(uint64_t size) { mSize = size; }
  // An absolute URL; empty for a level whose content is embedded.
  const std::string& getResourceURLString() const { return mURLString; }
  OvFoundation::OvURL getResourceURL() const { return OvFoundation::OvURL(mURLString); }
  void setResourceURLString(const std::string& url) { mURLString = url; }

  const OvCacheDataLoaderItem* getResource() const { return mResource.getPointer(); }
  OvCacheDataLoaderItem* editResource() const { return mResource.editPointer(); }
  void setResource(OvCacheDataLoaderItem* resource);

  OV_CLASS_REGISTRATION(OvCacheLevelDescription)

protected:
  OvCacheLevelDescription() = default;
  // Lets the embedded resource go (and the resource its content when nothing else holds it).
  ~OvCacheLevelDescription() override;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void releaseResource();

  CachePolicy mCachePolicy = eDefault;
  uint64_t mSize = 0;
  std::string mURLString;
  OvFoundation::OvRCPointer<OvCacheDataLoaderItem> mResource;
};

OV_SCENE_API extern const char* gCachePolicyNames[];

} // namespace OvGraphics
