#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/Src/OvCacheGroupHandOut.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGraphQueries.h"

#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvLock.h"

#include <mutex>
#include <set>
#include <vector>

using namespace OvScene;

namespace {

OvCacheGroupNode* nodeOf(const OvGraphics::OvResourceCacheData* data)
{
  const OvGraphics::OvObjectResourceCacheData* wrapper =
      dynamic_cast<const OvGraphics::OvObjectResourceCacheData*>(data);
  return wrapper != nullptr ? OvCacheGroupNode::cast(wrapper->editObject()) : nullptr;
}

// Takes every occurrence of the node out of the sub-graph below root; true when there was one.
bool detachFrom(OvNodeInterface* root, const OvNodeInterface* node)
{
  bool found = false;
  std::vector<OvNodeInterface*> pending{root};
  while (!pending.empty()) {
    OvNodeInterface* parent = pending.back();
    pending.pop_back();
    for (unsigned i = parent->getNbChildren(); i-- > 0;) {
      OvNodeInterface* child = parent->editChild(i);
      if (child == nullptr)
        continue;
      if (child == node || child->getReference() == node) {
        parent->removeChild(i, false);
        found = true;
      } else {
        pending.push_back(child);
      }
    }
  }
  return found;
}

} // namespace

namespace {
// Every live item: made on the thread that inserts its URL, ended by the last holder.
std::mutex gLiveItemsMutex;
std::set<OvCacheGroupLoaderItem*>& liveItems()
{
  static std::set<OvCacheGroupLoaderItem*>* items = new std::set<OvCacheGroupLoaderItem*>;
  return *items;
}
} // namespace

OvCacheGroupLoaderItem::OvCacheGroupLoaderItem()
{
  setPriority(OvCacheGroupNode::getDefaultLoadingPriority());
  std::lock_guard<std::mutex> lock(gLiveItemsMutex);
  liveItems().insert(this);
}

OvCacheGroupLoaderItem::~OvCacheGroupLoaderItem()
{
  std::lock_guard<std::mutex> lock(gLiveItemsMutex);
  liveItems().erase(this);
}

void OvCacheGroupLoaderItem::releaseAllNodes()
{
  std::vector<OvFoundation::OvRCPointer<OvCacheGroupLoaderItem>> items;
  {
    std::lock_guard<std::mutex> lock(gLiveItemsMutex);
    for (OvCacheGroupLoaderItem* item : liveItems())
      items.emplace_back(item);
  }
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  for (const auto& held : items) {
    OvCacheGroupLoaderItem* item = held.editPointer();
    if (manager != nullptr) {
      OvFoundation::OvLock lock(manager->editMutex());
      item->clearLoadingData();
    } else {
      item->clearLoadingData();
    }
    // A placeholder ends its content with it; a shared node met there is gone when its own
    // item comes.
    if (OvCacheGroupNode* node = item->editNode())
      node->destroy();
  }
}

OvCacheGroupNode* OvCacheGroupLoaderItem::editNode() const
{
  return nodeOf(editData());
}

void OvCacheGroupLoaderItem::createData(const OvFoundation::OvURL& /*url*/)
{
  // The manager gives the data its URL, and this item its own.
  setDataFromRead(OvCacheGroupNode::create());
}

void OvCacheGroupLoaderItem::setDataFromRead(OvFoundation::OvObject* object)
{
  if (object == nullptr)
    return;
  OvCacheGroupNode* node = OvCacheGroupNode::cast(object);
  if (node == nullptr) {
    object->destroy();
    return;
  }
  const bool fresh = node->getResourceCacheData() == nullptr;
  OvGraphics::OvObjectResourceCacheData* data = OvGraphics::OvObjectResourceCacheData::create(object);
  setData(data);
  if (fresh && data != nullptr)
    releaseNodeHold(*data);
}

void OvCacheGroupLoaderItem::releaseNodeHold(OvGraphics::OvObjectResourceCacheData& data)
{
  // The node and its data would hold each other for ever: the node lets go of its hold, and
  // the data (owned by this item and the cache entry) ends the node when it ends itself.
  // boundary: the data's own hold on its node, taken by the resource cache's create().
  data.removeReference();
}

OvGraphics::OvResourceCacheData* OvCacheGroupLoaderItem::convertFromExpectedType(OvFoundation::OvObject* object) const
{
  if (object == nullptr)
    return nullptr;
  if (OvCacheGroupNode::cast(object) != nullptr)
    return OvGraphics::OvObjectResourceCacheData::create(object);
  OvNodeInterface* node = OvNodeInterface::cast(object);
  if (node == nullptr)
    return nullptr;
  OvCacheGroupNode* group = OvCacheGroupNode::create();
  group->insertChild(node, ~0u);
  return OvGraphics::OvObjectResourceCacheData::create(group);
}

void OvCacheGroupLoaderItem::setLocalBound(const OvFoundation::OvBox<double>& bound)
{
  if (OvCacheGroupNode* node = editNode())
    node->setLocalBound(bound);
}

bool OvCacheGroupLoaderItem::canTimeout(bool defaultValue) const
{
  const OvCacheGroupNode* node = editNode();
  return node == nullptr ? defaultValue : OvCacheGroupNode::isBoundSet(node->getLocalBound());
}

void OvCacheGroupLoaderItem::unloadData()
{
  if (OvCacheGroupNode* node = editNode())
    node->removeAllChildrenKeepBound();
  OvCacheDataLoaderItem::unloadData();
}

bool OvCacheGroupLoaderItem::loadDataFromStorageVirtual()
{
  const bool loaded = OvCacheDataLoaderItem::loadDataFromStorageVirtual();
  Detail::releaseCacheGroupsHandedOutToThisThread();
  if (!loaded)
    return false;
  OvGraphics::OvObjectResourceCacheData* read = const_cast<OvGraphics::OvObjectResourceCacheData*>(
      dynamic_cast<const OvGraphics::OvObjectResourceCacheData*>(getLoadingData()));
  OvCacheGroupNode* content = nodeOf(read);
  if (read != nullptr && content != nullptr)
    releaseNodeHold(*read);
  const uint64_t size = content != nullptr ? getGraphSizeInCache(content, nullptr) : 0;
  if (read != nullptr)
    read->setResourceSize(size);
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return true;
  OvFoundation::OvLock lock(manager->editMutex());
  if (OvGraphics::OvObjectResourceCacheData* current = dynamic_cast<OvGraphics::OvObjectResourceCacheData*>(editData()))
    current->setResourceSize(size);
  return true;
}

bool OvCacheGroupLoaderItem::replaceWith(OvGraphics::OvResourceCacheData& loaded)
{
  OvCacheGroupNode* placeholder = editNode();
  OvCacheGroupNode* content = nodeOf(&loaded);
  if (content == nullptr)
    return false;
  if (placeholder == nullptr) {
    setData(&loaded);
    return false;
  }
  // Files that name each other would put the placeholder below itself: the scene would have
  // no end. The content goes without it.
  if (content == placeholder || detachFrom(content, placeholder)) {
    OvFoundation::OvError::create("OvCacheGroupLoaderItem::replaceWith() : The file '" + getURL().toString() +
                                      "' holds its own cache group; its content is not shown.",
                                  OvFoundation::OvError::eWarning);
    // Over as a failed read: nothing waits for it, and it is not read again.
    setState(eReadFailed);
    return false;
  }
  if (!OvCacheGroupNode::isBoundSet(placeholder->getLocalBound())) {
    const OvFoundation::OvVolume<double>& bound = content->getBound();
    OvFoundation::OvBox<double> box;
    box.merge(bound);
    setLocalBound(box);
  }
  placeholder->swap(content);
  return true;
}

const OvFoundation::OvType& OvCacheGroupLoaderItem::getExpectedType() const
{
  return OvNodeInterface::getType();
}

OV_CLASS_DEFINITION(OvCacheGroupLoaderItem, "OvCacheGroupLoaderItem", OvGraphics::OvCacheDataLoaderItem, 0)
{
  block.setFactory();
  block.constructor<>();
}
