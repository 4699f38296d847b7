#pragma once

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "OvSceneExport.h"

namespace OvScene {

class OvNodeInterface;
class OvNodeRendererContext;

// The state of a recursive culled walk (traverseAndCull): the renderer context nodes render
// into (not owned), the frustum, the program label and the optional visible bound.
class OV_SCENE_API OvNodeCuller
{
public:
  // Keeps the context, takes its view's world frustum and its pipe device's program label,
  // and empties the visible bound. The context needs a graphics pipe and a view.
  void setNodeRendererContext(OvNodeRendererContext& context);
  OvNodeRendererContext* editNodeRendererContext() const { return mContext; }

  OvFoundation::OvVolumeIntersectionState cull(const OvFoundation::OvVolume<double>& volume) const
  {
    return mFrustum.intersects(volume);
  }
  // The node's bound against the frustum; a node that draws beyond its bound
  // (OvNodeInterface::drawsBeyondBound) is never outside: its children are tested instead.
  OvFoundation::OvVolumeIntersectionState cull(const OvNodeInterface& node) const;
  // For a node found outside the frustum: whether it draws beyond its bound all the same.
  static bool mayDrawBeyondBound(const OvNodeInterface& node);
  void setFrustum(const OvFoundation::OvFrustum<double>& frustum) { mFrustum = frustum; }
  const OvFoundation::OvFrustum<double>& getFrustum() const { return mFrustum; }

  void setVisibleBoundEnabled(bool enabled) { mVisibleBoundEnabled = enabled; }
  bool isVisibleBoundEnabled() const { return mVisibleBoundEnabled; }
  void mergeVisibleBound(const OvFoundation::OvVolume<double>& volume) { mVisibleBound.merge(volume); }
  void resetVisibleBound() { mVisibleBound.setNull(); }
  const OvFoundation::OvBox<double>& getVisibleBound() const { return mVisibleBound; }

  int getProgramLabelId() const { return mProgramLabelId; }
  void setProgramLabelId(int labelId) { mProgramLabelId = labelId; }

private:
  OvNodeRendererContext* mContext = nullptr;
  OvFoundation::OvFrustum<double> mFrustum;
  bool mVisibleBoundEnabled = false;
  OvFoundation::OvBox<double> mVisibleBound;
  int mProgramLabelId = 0;
};

} // namespace OvScene
