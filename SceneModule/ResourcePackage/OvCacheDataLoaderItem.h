#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceLoaderItem.h"

namespace OvFoundation {
template <class T> class OvBox;
class OvLoadAttribute;
} // namespace OvFoundation

namespace OvGraphics {

// The loader of one resource-manager entry: holds the live object callers use (one
// reference) and, between a read and its hand-over, the object read.
class OV_SCENE_API OvCacheDataLoaderItem : public OvResourceLoaderItem
{
  friend class OvResourceManager;
  friend class OvResourceManagerPool;

public:
  // Creates the empty live object for the URL and setData's it.
  virtual void createData(const OvFoundation::OvURL& url) = 0;

  OvFoundation::OvURL getResourceURL() const override { return mURL; }
  const OvFoundation::OvURL& getURL() const override { return mURL; }

  const OvResourceCacheData* getData() const { return mData.get(); }
  OvResourceCacheData* editData() const { return mData.get(); }
  const OvResourceCacheData* getLoadingData() const { return mLoadingData.get(); }

  // The new data gets a reference and this loader as its loader; the previous one loses both
  // and is destroyed when nothing else holds it.
  void setData(OvResourceCacheData* data);
  // Moves the read content into the live object (main thread); false when nothing was read.
  bool replaceData();
  void clearLoadingData();

  // An object derived from OvResourceCacheData becomes the data as with setData; any other
  // object is destroyed; null is ignored.
  virtual void setDataFromRead(OvFoundation::OvObject* object);
  // What a writer stores for this item: the data.
  virtual OvResourceCacheData* getDataForWrite() const { return mData.get(); }
  // The bound of the resource as a level-of-detail set knows it; nothing to keep here.
  virtual void setLocalBound(const OvFoundation::OvBox<double>& /*bound*/) {}

  // The options of the read: a clone is kept (null clears).
  void setLoadAttribute(const OvFoundation::OvLoadAttribute* attribute);
  const OvFoundation::OvLoadAttribute* getLoadAttribute() const { return mLoadAttribute.getPointer(); }
  // The item's own clone; null without one.
  OvFoundation::OvLoadAttribute* editLoadAttribute() const { return mLoadAttribute.editPointer(); }

  // The map key when managed, else empty.
  std::string getResourceKey() const;
  bool isInResourceManager() const { return mInManager; }
  bool isUpdated() const;
  void checkRemoveFromResourceManager();

  OV_CLASS_REGISTRATION(OvCacheDataLoaderItem)

protected:
  // Defined with the source: the load attribute's class is complete only there.
  OvCacheDataLoaderItem();
  ~OvCacheDataLoaderItem() override;

  // Moves the content of `loaded` into the live object; true on success.
  virtual bool replaceWith(OvResourceCacheData& loaded) = 0;
  // The class the read must produce.
  virtual const OvFoundation::OvType& getExpectedType() const;
  // The object read as the resource it stands for; null when it is none.
  virtual OvResourceCacheData* convertFromExpectedType(OvFoundation::OvObject* object) const;
  // Reads the URL through the default IO manager (on a loader thread): exactly one object of
  // the expected type must come back. URLs of schemes that the resource manager does not
  // allow are refused with a report and never opened.
  bool loadDataFromStorageVirtual() override;
  // Stores what a read produced; it becomes the loading data (under the manager's mutex).
  void setLoadingData(OvResourceCacheData* loaded);

private:
  OvResourceMapPosition mMapPosition = nullptr;
  OvGraphicsObjectPointer<OvResourceCacheData> mData;
  OvGraphicsObjectPointer<OvResourceCacheData> mLoadingData;
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> mLoadAttribute;
  OvFoundation::OvURL mURL;
  bool mInManager = false;
  // Set while the item waits in the manager's dead queue.
  bool mInDeadQueue = false;
};

} // namespace OvGraphics
