#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "SceneGraphPackage/OvGroupNode.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"

namespace OvFoundation {
class OvLoadAttribute;
class OvURL;
} // namespace OvFoundation

namespace OvGraphics {
class OvAxisAlignedBoundCommand;
class OvObjectResourceCacheData;
} // namespace OvGraphics

namespace OvScene {

// A group whose children come from the object file its URL names, loaded in the background by
// the resource manager's loader threads when a camera first sees the node and unloaded again
// when the manager needs the memory; the node keeps its bound meanwhile, so that culling and
// the loading order go on working. Every scene place that names the same URL shares the one
// node that is that URL's cache entry. In object files a cache group is only its reference:
// "url" and "bound".
//
// The node is owned by its cache entry's data, which it does not own: a cache group is made
// by create(url), never deleted by hand. Copies are made with clone, which loads the content
// first. Rendering thread, except the reading of object files that name cache groups, which
// runs on the reading thread and takes the resource manager's mutex where it touches the
// manager.
class OV_SCENE_API OvCacheGroupNode : public OvGroupNode
{
public:
  enum OvComputeDistanceMode : int32_t
  {
    eDistanceToCameraPosition = 0,
    eDistanceToViewAxis = 1
  };

  // Creates the loader pool of cache groups (128 MiB) and the type's load-from-URL method.
  static void staticInitialize();

  // A new empty node, not in the resource manager.
  static OvCacheGroupNode* create();
  // The shared node of the URL, pushed ahead of every other into the loading order; null for
  // an empty URL or without the manager's pool.
  static OvCacheGroupNode* create(const OvFoundation::OvURL& url);
  // With a set bound, the URL's node gets it as local bound and nothing else happens; with an
  // unset bound this is create(url).
  static OvCacheGroupNode* create(const OvFoundation::OvURL& url, const OvFoundation::OvBox<double>& bound);
  static OvFoundation::OvObject* loadNodeInCache(const OvFoundation::OvURL& url);

  // The loading key of a world bound: |d| - r from the camera position (mode 0), |d x a| - r
  // from the viewing axis a (mode 1), 0 for any other mode; negative with the camera inside.
  static double computeDistanceToCamera(const OvFoundation::OvVolume<double>& worldBound,
                                        const OvFoundation::OvMat4<double>& cameraFrame, OvComputeDistanceMode mode);

  // The whole-object form of the type: only "url" (relative to the thread directory) and
  // "bound". A "url" read from a file is resolved against the reading file's folder and
  // followed only as object files follow their references (local files and the program's
  // resources); anything else is refused with a warning and gives no node.
  static bool writeObject(OvFoundation::OvStream& stream, const OvFoundation::OvObject* object);
  static OvFoundation::OvObject* createCacheGroupFromStream(OvFoundation::OvStream& stream,
                                                            const OvFoundation::OvType* type);
  // Puts the URL's node (with this node's bound) at the node's place in its parent; nothing
  // for a null node or one without parent.
  static void replaceCacheGroupNodeURL(OvCacheGroupNode* node, const OvFoundation::OvURL& url, bool destroy);

  // What a picking walk with the cache-load policy goes on with: policy 1 marks the node used
  // and answers it; policy 2 loads it at once and answers what then stands at its place in its
  // parent (the node itself without parent); policy 0 answers the node unchanged.
  OvNodeInterface* resolveForPicking(OvGraphics::OvIntersectionContext::OvCacheLoadPolicy policy);

  static int getCacheGroupPoolIndex() { return msResourceManagerPoolIndex; }
  static int getDefaultLoadingPriority() { return msDefaultLoadingPriority; }
  static void setDefaultLoadingPriority(int priority) { msDefaultLoadingPriority = priority; }
  static OvComputeDistanceMode getComputeDistanceToCameraMode() { return msComputeDistanceToCameraMode; }
  static void setComputeDistanceToCameraMode(OvComputeDistanceMode mode) { msComputeDistanceToCameraMode = mode; }
  static bool isDebugProxyBoundEnabled() { return msDisplayProxyBound; }
  static void setDebugProxyBoundEnabled(bool enabled) { msDisplayProxyBound = enabled; }

  OvGraphics::OvObjectResourceCacheData* getResourceCacheData() const { return mResourceCacheData; }
  void setResourceCacheData(OvGraphics::OvObjectResourceCacheData* data) { mResourceCacheData = data; }
  const OvFoundation::OvLoadAttribute* getLoadAttribute() const;
  // Stores the node's world frame as "WorldFrame" in the attribute and hands it to the loader
  // item; false without cache data or loader item.
  bool setLoadAttribute(const OvFoundation::OvLoadAttribute* attribute);
  const OvFoundation::OvBox<double>& getLocalBound() const { return mLocalBound; }
  void setLocalBound(const OvFoundation::OvBox<double>& bound);
  // Set when none of its six numbers is NaN.
  static bool isBoundSet(const OvFoundation::OvBox<double>& bound);
  // The URL the node loads from; empty without cache data or loader item.
  OvFoundation::OvURL getLoaderURL() const;

  void unload();
  // Destroys the children, keeping the bound.
  void removeAllChildrenKeepBound();
  // Puts the other node at this node's place in its parent.
  void replaceWith(OvCacheGroupNode* other);

  // Under the resource manager's mutex: files read on loader threads place shared nodes.
  void setParent(OvNodeInterface* parent) override;
  // Loads the content first, then copies it as a group does.
  OvNodeInterface* clone(bool recursive) const override;
  const OvFoundation::OvVolume<double>& getBound() const override;
  void traverse(OvNodeRendererContext& context) override;
  void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state) override;
  // Only the debug proxy: one blue box on the world bound while the switch is on.
  void render(OvNodeRendererContext& context) override;
  // Reports interest in loading with the distance key for the context's reference view.
  OvCacheGroupNode* used(OvNodeRendererContext& context);

  static OvCacheGroupNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCacheGroupNode*>(object); }
  static const OvCacheGroupNode* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvCacheGroupNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvCacheGroupNode)

protected:
  OvCacheGroupNode();
  ~OvCacheGroupNode() override;

  void finalize(bool recursive) override;
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // Copies would destroy the proxy command and release the cache data twice.
  OvCacheGroupNode(const OvCacheGroupNode&) = delete;
  OvCacheGroupNode& operator=(const OvCacheGroupNode&) = delete;

  static int msResourceManagerPoolIndex;
  static int msDefaultLoadingPriority;
  static OvComputeDistanceMode msComputeDistanceToCameraMode;
  static bool msDisplayProxyBound;

  OvGraphics::OvObjectResourceCacheData* mResourceCacheData = nullptr;
  OvFoundation::OvBox<double> mLocalBound;
  // The world bound while the node has no children.
  mutable OvFoundation::OvBox<double> mWorldBound;
  OvGraphics::OvAxisAlignedBoundCommand* mProxyBoundCommand = nullptr;
};

} // namespace OvScene
