#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"

namespace OvGraphics {
class OvObjectResourceCacheData;
}

namespace OvScene {

class OvCacheGroupNode;

// The loader item of the resource pool of cache groups: it makes the placeholder node of a
// URL, reads the file on a loader thread (any node; a node that is not a cache group becomes
// the only child of a new one), swaps the read children into the placeholder on the main
// thread and removes them again on unload. A read whose content holds the placeholder itself
// (files that name each other) is refused with a warning and leaves the placeholder empty.
class OV_SCENE_API OvCacheGroupLoaderItem : public OvGraphics::OvCacheDataLoaderItem
{
public:
  void createData(const OvFoundation::OvURL& url) override;
  void unloadData() override;
  // The given default without a node; otherwise true exactly when the node's bound is set.
  bool canTimeout(bool defaultValue) const override;
  void setDataFromRead(OvFoundation::OvObject* object) override;
  void setLocalBound(const OvFoundation::OvBox<double>& bound) override;

  // The placeholder node of the current data; null without one.
  OvCacheGroupNode* editNode() const;

  // Destroys the placeholders and the content read but not handed over of every item, while
  // the node classes still exist; the resource manager, which goes last, then finds only
  // empty data. Called when the cache group class is finalised.
  static void releaseAllNodes();

  static OvCacheGroupLoaderItem* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvCacheGroupLoaderItem*>(object);
  }
  OV_CLASS_REGISTRATION(OvCacheGroupLoaderItem)

protected:
  OvCacheGroupLoaderItem();
  ~OvCacheGroupLoaderItem() override;

  bool loadDataFromStorageVirtual() override;
  bool replaceWith(OvGraphics::OvResourceCacheData& loaded) override;
  const OvFoundation::OvType& getExpectedType() const override;
  OvGraphics::OvResourceCacheData* convertFromExpectedType(OvFoundation::OvObject* object) const override;

private:
  static void releaseNodeHold(OvGraphics::OvObjectResourceCacheData& data);
};

} // namespace OvScene
