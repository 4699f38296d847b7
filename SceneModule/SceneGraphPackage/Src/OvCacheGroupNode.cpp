/*
 * Gives the scene graph a group node that stands for one URL in the resource manager's cache.
 * Creation by URL goes through insertNode, which finds or makes the cache entry in the pool set up
 * by staticInitialize. During traversal or culling, a node whose data is not up to date pushes its
 * distance to the camera to the pool's sorter, and its local bound serves while it has no
 * children. Loader threads create these nodes too, so insertion and the table of nodes handed out
 * but not yet placed rely on the manager's mutex.
 */
#include "SceneGraphPackage/OvCacheGroupNode.h"

#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/Src/OvCacheGroupHandOut.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceCacheEntry.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvThread.h"
#include "ObjectPackage/OvURL.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <unordered_map>

using namespace OvScene;
using OvFoundation::OvURL;

// Stays at -1 until staticInitialize finds a manager. While it is negative, cacheGroupPool and
// insertNode both answer null, so no node can be made from a URL.
int OvCacheGroupNode::msResourceManagerPoolIndex = -1;
int OvCacheGroupNode::msDefaultLoadingPriority = 10;
OvCacheGroupNode::OvComputeDistanceMode OvCacheGroupNode::msComputeDistanceToCameraMode =
    OvCacheGroupNode::eDistanceToViewAxis;
bool OvCacheGroupNode::msDisplayProxyBound = false;

namespace {

const char* const cURLField = "url";
const char* const cBoundField = "bound";
// 128 * 1024 * 1024, handed to the pool as its memory limit.
const int64_t cPoolMemory = 134217728;

// NaN in the center and size marks a bound nobody gave. A box of size zero could not serve as the
// mark, since it is a legitimate bound.
OvFoundation::OvBox<double> unsetBox()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(nan, nan, nan),
                                     OvFoundation::OvVec3<double>(nan, nan, nan));
}

bool onMainThread()
{
  return OvFoundation::OvThread::getCurrentThreadID() == OvFoundation::OvThread::getMainThreadID();
}

// The nodes that files read on loader threads have been given and not placed yet, with the
// thread of each, under the resource manager's mutex: one node stands for its URL, so it goes
// to the place of one file. Never destroyed: nodes may end after every other static.
std::unordered_map<const OvCacheGroupNode*, uint32_t>& handedOutNodes()
{
  static std::unordered_map<const OvCacheGroupNode*, uint32_t>* nodes =
      new std::unordered_map<const OvCacheGroupNode*, uint32_t>;
  return *nodes;
}

// The destructor calls this so that a node later allocated at the same address does not inherit
// the old entry. Without a manager there is no mutex to take, and the entry is erased directly.
void forgetHandedOut(const OvCacheGroupNode& node)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr) {
    handedOutNodes().erase(&node);
    return;
  }
  OvFoundation::OvLock lock(manager->editMutex());
  handedOutNodes().erase(&node);
}

// The sign is tested before the cast: -1 turned into unsigned would be a huge index.
OvGraphics::OvResourceManagerPool* cacheGroupPool(OvGraphics::OvResourceManager& manager)
{
  const int index = OvCacheGroupNode::getCacheGroupPoolIndex();
  return index >= 0 ? manager.editPool(unsigned(index)) : nullptr;
}

// The node of the URL's cache entry, made on first request; null for an empty URL or without
// the manager's pool.
OvCacheGroupNode* insertNode(OvGraphics::OvResourceManager& manager, const OvURL& url,
                             OvGraphics::OvObjectResourceCacheData** dataOut)
{
  const int index = OvCacheGroupNode::getCacheGroupPoolIndex();
  if (index < 0)
    return nullptr;
  // The cast gives null when insert returns nothing or data of another kind, and the caller then
  // gets no node. With a negative pool index dataOut is not written at all, so callers set it to
  // null beforehand.
  OvGraphics::OvObjectResourceCacheData* data =
      dynamic_cast<OvGraphics::OvObjectResourceCacheData*>(manager.insert(url, unsigned(index)));
  if (dataOut != nullptr)
    *dataOut = data;
  return data != nullptr ? OvCacheGroupNode::cast(data->editObject()) : nullptr;
}

// Whether the URL names what object files may follow: a local file or one of the program's
// resources, after resolving against the reading file's folder.
bool isFollowedReference(const OvURL& url, OvURL& resolved)
{
  // The resolved URL is written even when the answer is false; it is meant for use only after a
  // true result.
  resolved = url.getAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  return resolved.checkScheme(OvURL::eFile) || resolved.checkScheme(OvURL::eResource);
}

} // namespace

// Drops the entries of the calling thread and leaves those of other threads. A node that was read
// but never given a parent would otherwise stay reserved, and createCacheGroupFromStream would go
// on refusing it to other files. The mutex is taken and released by hand because there may be no
// manager to lock.
void Detail::releaseCacheGroupsHandedOutToThisThread()
{
  const uint32_t thread = OvFoundation::OvThread::getCurrentThreadID();
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager != nullptr)
    manager->editMutex().acquire();
  std::unordered_map<const OvCacheGroupNode*, uint32_t>& nodes = handedOutNodes();
  for (auto it = nodes.begin(); it != nodes.end();)
    it = it->second == thread ? nodes.erase(it) : std::next(it);
  if (manager != nullptr)
    manager->editMutex().release();
}

OvCacheGroupNode::OvCacheGroupNode()
  : mLocalBound(unsetBox())
{
}

OvCacheGroupNode::~OvCacheGroupNode()
{
  forgetHandedOut(*this);
  delete mProxyBoundCommand;
  mProxyBoundCommand = nullptr;
}

// One NaN among the six numbers is enough to count the whole bound as unset.
bool OvCacheGroupNode::isBoundSet(const OvFoundation::OvBox<double>& bound)
{
  const OvFoundation::OvVec3<double>& c = bound.getCenter();
  const OvFoundation::OvVec3<double>& s = bound.getSize();
  for (unsigned i = 0; i < 3; ++i)
    if (std::isnan(c[i]) || std::isnan(s[i]))
      return false;
  return true;
}

// The loader item's class comes first because its type is the key under which the pool is looked
// up. An existing pool is reused rather than doubled. msType must already exist for the last step,
// which is why initializeClass calls initializeType before this.
void OvCacheGroupNode::staticInitialize()
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return;
  OvCacheGroupLoaderItem::initializeClass();
  int index = manager->getPoolIndex(OvCacheGroupLoaderItem::getType());
  if (index < 0)
    index = manager->createNewPool(OvCacheGroupLoaderItem::getType());
  msResourceManagerPoolIndex = index;
  if (OvGraphics::OvResourceManagerPool* pool = cacheGroupPool(*manager))
    pool->setMaxMemory(cPoolMemory);
  msType->setLoadObjectFromURLMethod(&OvCacheGroupNode::loadNodeInCache);
}

OvCacheGroupNode* OvCacheGroupNode::create()
{
  OvCacheGroupNode* node = new OvCacheGroupNode;
  node->initialize();
  return node;
}

OvCacheGroupNode* OvCacheGroupNode::create(const OvURL& url)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return nullptr;
  // Files holding cache groups are read on loader threads while the rendering thread uses the
  // manager: the whole sequence runs under its mutex.
  OvFoundation::OvLock lock(manager->editMutex());
  OvGraphics::OvObjectResourceCacheData* data = nullptr;
  OvCacheGroupNode* node = insertNode(*manager, url, &data);
  // Done before the null check on the node, so the entry is kept from timing out even when it
  // yields no cache group node. The overload taking a bound leaves this setting alone.
  if (OvFoundation::OvRCPointer<OvGraphics::OvResourceCacheEntry> entry = manager->getResourceCacheEntry(url))
    entry->setCanTimeout(false);
  if (node == nullptr)
    return nullptr;
  // data cannot be null here: insertNode returns a node only after it has stored non-null data.
  manager->used(*data);
  // The cache sorter belongs to the rendering thread; a node met on a loader thread is
  // reported when a camera sees it.
  OvGraphics::OvResourceManagerPool* pool = cacheGroupPool(*manager);
  // -DBL_MAX is the lowest finite double, so this request ranks below any finite distance that
  // used() pushes later.
  if (pool != nullptr && onMainThread() && pool->editSorter().isEnabled())
    pool->editSorter().push(data, -DBL_MAX);
  return node;
}

// With a real bound the node is neither marked used nor pushed to the sorter; it first reports
// itself when used() runs during a traversal. If the URL already has a node, that node is returned
// and its bound is overwritten.
OvCacheGroupNode* OvCacheGroupNode::create(const OvURL& url, const OvFoundation::OvBox<double>& bound)
{
  if (!isBoundSet(bound))
    return create(url);
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return nullptr;
  OvFoundation::OvLock lock(manager->editMutex());
  OvCacheGroupNode* node = insertNode(*manager, url, nullptr);
  if (node != nullptr)
    node->setLocalBound(bound);
  return node;
}

OvFoundation::OvObject* OvCacheGroupNode::loadNodeInCache(const OvURL& url)
{
  return create(url);
}

// Measures to the surface of the bounding sphere, so the result is negative when the camera, or
// its axis, passes inside. With the camera at the origin looking along z, a center at (3, 4, 10)
// and radius 1, the position mode gives sqrt(125) - 1, about 10.2. The view axis mode has the
// cross product (4, -3, 0) of length 5, and gives 4.
double OvCacheGroupNode::computeDistanceToCamera(const OvFoundation::OvVolume<double>& worldBound,
                                                 const OvFoundation::OvMat4<double>& frame, OvComputeDistanceMode mode)
{
  const double r = worldBound.getRadius();
  const OvFoundation::OvVec3<double> d = worldBound.getCenter() - frame.getTranslation();
  if (mode == eDistanceToCameraPosition)
    return d.getLength() - r;
  if (mode == eDistanceToViewAxis) {
    // The third column of the frame is the view axis. Its sign does not matter, as only the length
    // of the cross product is used: a center at (3, 4, -10), behind the camera, also gives 4. The
    // axis has to be of unit length, or the distance is scaled by it.
    const OvFoundation::OvVec3<double> a(frame(0, 2), frame(1, 2), frame(2, 2));
    const OvFoundation::OvVec3<double> cross(d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2],
                                             d[0] * a[1] - d[1] * a[0]);
    return cross.getLength() - r;
  }
  // In the remaining mode all nodes get the same distance, so the camera has no influence on their
  // order.
  return 0.0;
}

const OvFoundation::OvLoadAttribute* OvCacheGroupNode::getLoadAttribute() const
{
  const OvGraphics::OvCacheDataLoaderItem* loader =
      mResourceCacheData != nullptr ? mResourceCacheData->getLoader() : nullptr;
  return loader != nullptr ? loader->getLoadAttribute() : nullptr;
}

// Returns true only when a loader received the attribute. The loader gets a clone, so the caller's
// object is not changed by the added property. WorldFrame is the frame at the moment of the call:
// moving the node afterwards does not update it.
bool OvCacheGroupNode::setLoadAttribute(const OvFoundation::OvLoadAttribute* attribute)
{
  if (mResourceCacheData == nullptr)
    return false;
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> copy(
      attribute != nullptr ? attribute->clone() : new OvFoundation::OvLoadAttribute);
  copy->setPropertyValue("WorldFrame", OvFoundation::OvField(getWorldFrame()));
  OvGraphics::OvCacheDataLoaderItem* loader = mResourceCacheData->editLoader();
  if (loader == nullptr)
    return false;
  loader->setLoadAttribute(copy.getPointer());
  return true;
}

void OvCacheGroupNode::setParent(OvNodeInterface* parent)
{
  // A file read on a loader thread places the node while another read looks at its parent.
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr) {
    handedOutNodes().erase(this);
    OvGroupNode::setParent(parent);
    return;
  }
  OvFoundation::OvLock lock(manager->editMutex());
  // Having a parent takes over from the table entry as the sign that the node is taken. Both
  // change under one lock, so createCacheGroupFromStream, which checks the two under the same
  // mutex, cannot see the node between them.
  handedOutNodes().erase(this);
  OvGroupNode::setParent(parent);
}

// The bound is kept even while children are present, but getBound then answers with theirs; it
// counts again once the node is empty and its bound invalid.
void OvCacheGroupNode::setLocalBound(const OvFoundation::OvBox<double>& bound)
{
  mLocalBound = bound;
  invalidateBound();
}

// Empty when the node has no cache data or no loader. clone then skips loading, and writeObject
// writes an empty url, which the reader turns into no node.
OvURL OvCacheGroupNode::getLoaderURL() const
{
  const OvGraphics::OvCacheDataLoaderItem* loader =
      mResourceCacheData != nullptr ? mResourceCacheData->getLoader() : nullptr;
  return loader != nullptr ? loader->getResourceURL() : OvURL();
}

void OvCacheGroupNode::unload()
{
  OvGraphics::OvCacheDataLoaderItem* loader =
      mResourceCacheData != nullptr ? mResourceCacheData->editLoader() : nullptr;
  if (loader != nullptr)
    loader->unloadData();
}

// Without children, getBound returns mWorldBound as long as the bound is valid. That is why the
// bound is stored there before the children are destroyed, and why the bound is not invalidated
// here.
void OvCacheGroupNode::removeAllChildrenKeepBound()
{
  if (getNbChildren() == 0)
    return;
  // The bound the children gave stays the node's (and the scene's above it) until something
  // makes it again: it is the bound a node without children answers while it is valid.
  if (isBoundValid()) {
    mWorldBound.setNull();
    mWorldBound.merge(OvGroupNode::getBound());
  }
  destroyAllChildrenKeepingBound();
  forgetChildrenDrawingBeyond();
}

void OvCacheGroupNode::replaceWith(OvCacheGroupNode* other)
{
  OvNodeInterface* parent = editParent();
  if (other == nullptr || other == this || parent == nullptr || getIndex() < 0)
    return;
  parent->setChild(other, unsigned(getIndex()));
  // Called for its effect: a childless node with an invalid bound computes and validates it here
  // instead of at the next query.
  other->getBound();
}

void OvCacheGroupNode::replaceCacheGroupNodeURL(OvCacheGroupNode* node, const OvURL& url, bool destroy)
{
  if (node == nullptr || node->editParent() == nullptr || node->getIndex() < 0)
    return;
  OvNodeInterface* parent = node->editParent();
  const unsigned index = unsigned(node->getIndex());
  // The old node's local bound passes to the new one; if it is unset, create falls back to the
  // overload without a bound.
  OvCacheGroupNode* newNode = create(url, node->getLocalBound());
  // The cache gives the same node back when the URL is unchanged. Going on would remove, and
  // perhaps destroy, the very node about to be inserted.
  if (newNode == node)
    return;
  // The removal happens whether or not a new node was obtained; with none, the parent ends up one
  // child shorter.
  parent->removeChild(index, destroy);
  if (newNode != nullptr)
    parent->insertChild(newNode, index);
}

OvNodeInterface* OvCacheGroupNode::resolveForPicking(OvGraphics::OvIntersectionContext::OvCacheLoadPolicy policy)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr || mResourceCacheData == nullptr)
    return this;
  if (policy == OvGraphics::OvIntersectionContext::eCacheLoadMarkUsed) {
    manager->used(*mResourceCacheData);
    return this;
  }
  if (policy != OvGraphics::OvIntersectionContext::eCacheLoadSynchronous)
    return this;
  // Parent and index are read before the load because loading may put another node in this one's
  // place. If this node was child 2, whatever is child 2 afterwards is returned.
  OvNodeInterface* parent = editParent();
  const int index = getIndex();
  manager->synchronousLoad(mResourceCacheData);
  // A root has no place to look up again: it is still itself.
  if (parent == nullptr || index < 0)
    return this;
  OvNodeInterface* placed = parent->editChild(unsigned(index));
  return placed != nullptr ? placed : this;
}

// Loads the data first, so that OvGroupNode::clone works on the loaded state. The entry is made
// persistent only for the duration of the load and then gets its former setting back, so one that
// was persistent before stays so.
OvNodeInterface* OvCacheGroupNode::clone(bool recursive) const
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (mResourceCacheData != nullptr && manager != nullptr) {
    const bool persistent = mResourceCacheData->isPersistent();
    mResourceCacheData->setPersistent(true);
    const OvURL url = getLoaderURL();
    if (!url.isEmpty())
      manager->synchronousLoad(url);
    mResourceCacheData->setPersistent(persistent);
  }
  return OvGroupNode::clone(recursive);
}

// Children, when there are any, decide the bound. Otherwise the local bound is moved to world
// space once and cached in mWorldBound until something invalidates it.
const OvFoundation::OvVolume<double>& OvCacheGroupNode::getBound() const
{
  if (getNbChildren() > 0)
    return OvGroupNode::getBound();
  if (!isBoundValid()) {
    forgetChildrenDrawingBeyond();
    mWorldBound.localToWorld(mLocalBound, getWorldFrame());
    validateBound();
  }
  return mWorldBound;
}

// Returns the node itself on every path; the effect is the push to the sorter. Nothing is pushed
// for a disabled node, for data already up to date, or when the sorter or the reference view is
// absent.
OvCacheGroupNode* OvCacheGroupNode::used(OvNodeRendererContext& context)
{
  const OvGraphics::OvCacheDataLoaderItem* loader =
      mResourceCacheData != nullptr ? mResourceCacheData->getLoader() : nullptr;
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (loader == nullptr || !isEnabled() || loader->isUpdated() || manager == nullptr)
    return this;
  OvGraphics::OvResourceManagerPool* pool = cacheGroupPool(*manager);
  if (pool == nullptr || !pool->editSorter().isEnabled())
    return this;
  const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe();
  const OvGraphics::OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  if (view == nullptr)
    return this;
  OvFoundation::OvBox<double> world;
  // Uses the local bound rather than getBound, so the distance does not depend on children that
  // may still be there.
  world.localToWorld(mLocalBound, getWorldFrame());
  pool->editSorter().push(mResourceCacheData, computeDistanceToCamera(world, view->getViewpoint().getMatrix(),
                                                                      msComputeDistanceToCameraMode));
  return this;
}

void OvCacheGroupNode::traverse(OvNodeRendererContext& context)
{
  used(context);
  OvNodeInterface::traverse(context);
}

// Ignored nodes and those whose label is inactive return before asking for their data. The others
// report before the base class culls, so a node found out of view has still pushed its distance.
void OvCacheGroupNode::traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state)
{
  if (isIgnored() || !isLabelActivation(culler.getProgramLabelId()))
    return;
  if (OvNodeRendererContext* context = culler.editNodeRendererContext())
    used(*context);
  OvNodeInterface::traverseAndCull(culler, state);
}

// Draws nothing but the debug box, and only when that display is switched on. The command is made
// at the first such draw, reused afterwards and deleted by the destructor.
void OvCacheGroupNode::render(OvNodeRendererContext& context)
{
  if (!isEnabled() || !msDisplayProxyBound)
    return;
  if (mProxyBoundCommand == nullptr) {
    mProxyBoundCommand = new OvGraphics::OvAxisAlignedBoundCommand;
    OvGraphics::OvShader* shader = mProxyBoundCommand->editShader();
    OvGraphics::OvMaterial* material = shader != nullptr ? shader->editMaterial() : nullptr;
    if (material != nullptr) {
      material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
      // The emissive color keeps the box blue even where no light reaches it.
      material->setEmissiveRGB(OvFoundation::OvColor(0.0f, 0.0f, 1.0f, 1.0f));
    }
  }
  mProxyBoundCommand->evaluateAxisAlignedBound(getBound());
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
    pipe->push(mProxyBoundCommand);
}

void OvCacheGroupNode::finalize(bool recursive)
{
  // The node holds no reference on its data (the loader item and the cache entry do): the
  // reference that reset lets go of is taken for it first.
  // boundary: OvObjectResourceCacheData::reset releases a raw pointer it is handed.
  if (mResourceCacheData != nullptr)
    mResourceCacheData->addReference();
  OvGraphics::OvObjectResourceCacheData::reset(mResourceCacheData);
  OvGroupNode::finalize(recursive);
}

// ---- Streams.

OvFoundation::OvStream& OvCacheGroupNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvGroupNode::write(stream);
}

OvFoundation::OvStream& OvCacheGroupNode::read(OvFoundation::OvStream& stream)
{
  // The cache data is not part of the stream, so a node read this way starts without any.
  mResourceCacheData = nullptr;
  stream.readTypeVersion(*msType);
  return OvGroupNode::read(stream);
}

// Writes only the URL and the local bound, not the children, which come from the URL again. The
// fields and their order must match what createCacheGroupFromStream reads.
bool OvCacheGroupNode::writeObject(OvFoundation::OvStream& stream, const OvFoundation::OvObject* object)
{
  const OvCacheGroupNode* node = object != nullptr ? cast(object) : nullptr;
  if (node == nullptr)
    return false;
  stream.beginObject(object);
  stream.beginHeader();
  stream.endHeader();
  stream.beginBody();
  std::string text;
  const OvURL url = node->getLoaderURL();
  if (!url.isEmpty()) {
    OvURL relative;
    // The path is stored relative to the thread's directory, the counterpart of
    // isFollowedReference, which resolves it against that directory when reading.
    OvURL::getRelativeURL(
        url, OvFoundation::OvResource::getThreadDirectory(OvFoundation::OvThread::getCurrentThreadID()), relative);
    text = relative.toString();
  }
  stream.beginField(cURLField);
  stream << text;
  stream.endField();
  stream.beginField(cBoundField);
  stream << node->mLocalBound.getCenter();
  stream.writeSeparator();
  stream << node->mLocalBound.getSize();
  stream.endField();
  stream.endBody();
  stream.endObject();
  return true;
}

OvFoundation::OvObject* OvCacheGroupNode::createCacheGroupFromStream(OvFoundation::OvStream& stream,
                                                                     const OvFoundation::OvType* /*type*/)
{
  if (stream.readHeader()) {
    // A second occurrence names the object read before.
    if (!stream.isCurrentObjectNeedBody()) {
      stream.endHeader();
      return stream.editMemoryPointer(stream.getCurrentObjectPersistentId());
    }
    stream.endHeader();
  }
  std::string text;
  // Both fields are optional. Without a bound field this stays unset, and the branch that calls
  // create without a bound is taken.
  OvFoundation::OvBox<double> bound = unsetBox();
  if (stream.readBody()) {
    if (stream.readField(cURLField)) {
      stream >> text;
      // The text form writes an empty url as nothing: the word read is then the field's end.
      if (text.compare(0, 2, "</") == 0)
        text.clear();
      stream.endField();
    }
    if (stream.readField(cBoundField)) {
      OvFoundation::OvVec3<double> center;
      OvFoundation::OvVec3<double> size;
      stream >> center;
      stream.readSeparator();
      stream >> size;
      stream.endField();
      bound.setCenter(center);
      bound.setSize(size);
    }
    stream.endBody();
  }
  // No url, no node (an empty text would read as the current folder).
  OvURL url;
  if (text.empty() || !url.fromString(text, OvURL::eURL) || url.isEmpty())
    return nullptr;
  OvURL resolved;
  if (!isFollowedReference(url, resolved)) {
    OvFoundation::OvError::create("OvCacheGroupNode::createCacheGroupFromStream() : Refused to load '" + text +
                                      "': only file and resource URLs are followed.",
                                  OvFoundation::OvError::eWarning);
    return nullptr;
  }
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  if (manager == nullptr)
    return nullptr;
  OvCacheGroupNode* node = nullptr;
  {
    // Held from the insertion to the table entry, so two loader threads cannot both take the same
    // node. create(resolved) locks the same mutex again further down, so it has to allow nested
    // locking by one thread.
    OvFoundation::OvLock lock(manager->editMutex());
    if (isBoundSet(bound)) {
      node = insertNode(*manager, resolved, nullptr);
      // A node in the rendering thread's scene, or given to another file read on a loader
      // thread, is left alone by a loader thread (below): its bound, and the bounds of the
      // scene above it, too.
      if (node != nullptr && handedOutNodes().count(node) == 0 && (node->getParent() == nullptr || onMainThread())) {
        node->mLocalBound = bound;
        node->invalidateBound();
      }
    } else {
      node = create(resolved);
    }
    // This refusal holds on the main thread too, and also for the thread that the node was handed
    // to: a file naming one URL in two separate objects gets the node only once before it is
    // placed.
    if (node != nullptr && handedOutNodes().count(node) != 0) {
      // Given to a file read on a loader thread, on its way to that file's place.
      OvFoundation::OvError::create("OvCacheGroupNode::createCacheGroupFromStream() : The cache group of '" +
                                        resolved.toString() + "' is already in a scene; it is left where it is.",
                                    OvFoundation::OvError::eWarning);
      node = nullptr;
    } else if (node != nullptr && node->getParent() != nullptr) {
      // One node stands for the URL: it cannot be at two places.
      const bool moves = onMainThread();
      OvFoundation::OvError::create("OvCacheGroupNode::createCacheGroupFromStream() : The cache group of '" +
                                        resolved.toString() + "' is already in a scene; " +
                                        (moves ? "it moves to its new place." : "it is left where it is."),
                                    OvFoundation::OvError::eWarning);
      // The scene that holds it is the rendering thread's: a loader thread leaves it alone.
      if (!moves)
        node = nullptr;
    }
    // Until the reader places it, no other file read on a loader thread takes it.
    if (node != nullptr && !onMainThread())
      handedOutNodes()[node] = OvFoundation::OvThread::getCurrentThreadID();
  }
  // Linking lets a later occurrence in the stream, which has no body, find this node. A refused
  // reference is not linked.
  const int id = stream.getCurrentObjectPersistentId();
  if (id >= 0 && node != nullptr)
    stream.linkMemoryToPersistentId(node, unsigned(id));
  return node;
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvCacheGroupNode, "OvCacheGroupNode", OvGroupNode, 1)
{
  typedef OvCacheGroupNode N;
  block.getType().setSerializationMethods(&OvCacheGroupNode::writeObject, &OvCacheGroupNode::createCacheGroupFromStream,
                                          &OvFoundation::OvObject::readObject);
  block.setFactory([]() -> OvFoundation::OvObject* { return OvCacheGroupNode::create(); });
  // Told apart by their argument count.
  block.constructor("create", static_cast<N* (*)()>(&N::create));
  block.constructor("create", static_cast<N* (*)(const OvFoundation::OvURL&)>(&N::create));
  block.constructor("create",
                    static_cast<N* (*)(const OvFoundation::OvURL&, const OvFoundation::OvBox<double>&)>(&N::create));
  block.staticMethod("getCacheGroupPoolIndex", &N::getCacheGroupPoolIndex);
  block.staticMethod("getDefaultLoadingPriority", &N::getDefaultLoadingPriority);
  block.staticMethod("setDefaultLoadingPriority", &N::setDefaultLoadingPriority);
  const auto* getData = block.method("getResourceCacheData", &N::getResourceCacheData);
  const auto* setData = block.method("setResourceCacheData", &N::setResourceCacheData);
  block.method("setLocalBound", &N::setLocalBound);
  block.method("unload", &N::unload);
  block.staticMethod("isDebugProxyBoundEnabled", &N::isDebugProxyBoundEnabled);
  block.staticMethod("setDebugProxyBoundEnabled", &N::setDebugProxyBoundEnabled);
  // The mode travels as its integer value.
  block.staticMethod("setComputeDistanceToCameraMode", &N::setComputeDistanceToCameraMode);
  block.staticMethod("getComputeDistanceToCameraMode", &N::getComputeDistanceToCameraMode);
  block.attribute("ResourceCacheData", getData, setData);
}

void OvCacheGroupNode::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvCacheGroupNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The nodes are released while their type still exists; finalizeType has to come last.
  OvCacheGroupLoaderItem::releaseAllNodes();
  finalizeType();
}
