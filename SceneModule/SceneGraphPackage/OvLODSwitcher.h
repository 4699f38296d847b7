#pragma once

#include "SceneGraphPackage/OvLODSwitcherInterface.h"

namespace OvScene {

class OvNodeInterface;

// The switcher of ordinary level-of-detail groups. Per traversal it measures the group's
// bound in the view (distance, near-plane depth, pixel radius or screen share, by the group's
// mode), lets the group turn that into a wanted level, and moves the view's current level
// towards it: one level per switch unless jumping is allowed, only once the wanted level's
// resources have finished loading when it waits for them, and with a cross-fade of the
// reference length (seconds of scene time) when transitions are available.
//
// The view's key is the context's scene view, else its reference scene pass (which falls
// back to the scene pass). A context without either measures as usual and shows the group's
// best-resolution level without keeping any state; one whose graphics pipe has no painter or
// device switches without transition.
class OV_SCENE_API OvLODSwitcher : public OvLODSwitcherInterface
{
public:
  static OvLODSwitcher* create();

  void traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context) override;
  void traverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                       OvFoundation::OvVolumeIntersectionState state) override;

  // Pushes the group's child `level` (child 0 for -1) into the context's scene pipeline.
  virtual void traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level);
  virtual double getTransitionLength(OvLODGroupDecorator* group, int from, int to);
  virtual int canSwitchAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current, int wanted);
  // True when the transition has ended.
  virtual bool switchTransitionAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int from, int to,
                                           int next, double startTime);
  virtual int canSwitchAndTraverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                                          OvFoundation::OvVolumeIntersectionState state, int current, int wanted);
  virtual bool switchTransitionAndTraverseAndCull(OvLODGroupDecorator* group, OvNodeCuller& culler,
                                                  OvFoundation::OvVolumeIntersectionState state, int from, int to,
                                                  int next, double startTime);

  void setTransitionEnabled(bool enabled) { mTransitionEnabled = enabled; }
  bool isTransitionEnabled() const { return mTransitionEnabled; }
  static void setGlobalTransitionEnabled(bool enabled) { msIsGlobalTransitionEnabled = enabled; }
  static bool isGlobalTransitionEnabled() { return msIsGlobalTransitionEnabled; }
  void setCanJumpLevel(bool canJump) { mCanJumpLevel = canJump; }
  bool canJumpLevel() const { return mCanJumpLevel; }
  void setReferenceTransitionLength(double seconds) { mReferenceTransitionLength = seconds; }
  double getReferenceTransitionLength() const { return mReferenceTransitionLength; }
  void setWaitForCommittedResources(bool wait) { mWaitForCommittedResources = wait; }
  bool isWaitForCommittedResources() const { return mWaitForCommittedResources; }
  void setMaxCacheGroupDepth(unsigned depth) { mMaxCacheGroupDepth = depth; }
  unsigned getMaxCacheGroupDepth() const { return mMaxCacheGroupDepth; }
  void setMaxLODDepth(unsigned depth) { mMaxLODDepth = depth; }
  unsigned getMaxLODDepth() const { return mMaxLODDepth; }

  // The view's key for the context: its scene view, else its reference scene pass; null when
  // the context names neither.
  static const OvFoundation::OvObject* getViewKey(const OvNodeRendererContext& context);
  // The group's measured quantity for the context's reference view, by the group's mode; the
  // culled form caps the pixel modes as the culled traversal does. A context without view
  // measures 0.
  static float measure(const OvLODGroupDecorator& group, const OvNodeRendererContext& context, bool culled);
  // Whether the context's device draws cross-fades (a default program state of a quality
  // other than 0); false without pipe, painter or device.
  static bool hasTransitionSupport(const OvNodeRendererContext& context);

  static OvLODSwitcher* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLODSwitcher*>(object); }
  OV_CLASS_REGISTRATION(OvLODSwitcher)

protected:
  OvLODSwitcher() = default;
  OvLODSwitcher(const OvLODSwitcher& other) = default;
  OvLODSwitcher& operator=(const OvLODSwitcher& other) = default;
  ~OvLODSwitcher() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // The wanted level: computeLevel of the measure, limited by thresholds and children.
  static int chooseLevel(const OvLODGroupDecorator& group, float value, int current);
  // The same with the group's number of children already at hand.
  static int chooseLevel(const OvLODGroupDecorator& group, float value, int current, unsigned nbChildren);
  // Hands the child to the context's scene pipeline; nothing for a missing child.
  static void pushChild(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level);
  static void cullChild(OvLODGroupDecorator* group, OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state,
                        int level);
  // usedAll of the level with this switcher's depth limits; true for a missing level.
  bool isLevelUsed(OvLODGroupDecorator* group, OvNodeRendererContext& context, int level, bool markUsed) const;
  // A view without key: the best-resolution level, pushed (or culled) at once.
  void traverseWithoutKey(OvLODGroupDecorator* group, OvNodeRendererContext& context);

private:
  double mReferenceTransitionLength = 0.5;
  bool mWaitForCommittedResources = true;
  bool mTransitionEnabled = true;
  bool mCanJumpLevel = true;
  unsigned mMaxCacheGroupDepth = 1;
  unsigned mMaxLODDepth = 1;

  static bool msIsGlobalTransitionEnabled;
};

} // namespace OvScene
