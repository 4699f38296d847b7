#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "ObjectPackage/OvPipeline.h"
#include "OvSceneExport.h"

namespace OvScene {

class OvNodeRendererContext;

// The stage of a node pipeline that drops nodes outside its frustum and nodes whose label
// activation rejects its program label (the label test applies even when disabled). Nodes
// that pass go to the consumer; leaves that pass can be merged into the visible bound. A node
// that draws beyond its bound (an effect node, or a group holding one) passes as crossing
// the frustum, so that its children are tested one by one.
class OV_SCENE_API OvNodeFrustumCuller : public OvFoundation::OvPipeline<OvNodeInterface>
{
public:
  void push(OvNodeInterface* node) override;
  // The test of push without the handing on: whether the node goes on to the consumer (the
  // visible bound and the last state are kept as push keeps them). The node is not null.
  bool passes(OvNodeInterface& node);

  // Takes the world frustum of the pipe's view and forgets the last state.
  virtual void setNodeRendererContext(const OvNodeRendererContext& context);

  void setFrustum(const OvFoundation::OvFrustum<double>& frustum);
  const OvFoundation::OvFrustum<double>& getFrustum() const { return mFrustum; }
  OvFoundation::OvVolumeIntersectionState getLastState() const { return mLastState; }

  void setEnabled(bool enabled) { mEnabled = enabled; }
  void enable() { mEnabled = true; }
  void disable() { mEnabled = false; }
  bool isEnabled() const { return mEnabled; }

  void setVisibleBoundEnabled(bool enabled) { mVisibleBoundEnabled = enabled; }
  bool isVisibleBoundEnabled() const { return mVisibleBoundEnabled; }
  void resetVisibleBound() { mVisibleBound.setNull(); }
  const OvFoundation::OvBox<double>& getVisibleBound() const { return mVisibleBound; }

  void setProgramLabelId(int labelId) { mProgramLabelId = labelId; }
  int getProgramLabelId() const { return mProgramLabelId; }

private:
  // The frustum's planes with the magnitudes of their normals, taken when the frustum is set,
  // for the test of finite boxes (the bound of most nodes); the same sums as the frustum's.
  // Each value is kept plane by plane in a row of its own, so that the six planes are summed
  // side by side.
  struct OvCullPlanes
  {
    double normal[3][6];
    double magnitude[3][6];
    double offset[6];
  };
  void takePlanes();
  // Inline, defined beside push.
  inline OvFoundation::OvVolumeIntersectionState intersects(const OvFoundation::OvVolume<double>& bound) const;

  OvFoundation::OvFrustum<double> mFrustum;
  OvCullPlanes mPlanes = {};
  // False while the frustum is not finite: the frustum's own test answers.
  bool mHasPlanes = false;
  OvFoundation::OvVolumeIntersectionState mLastState = OvFoundation::eUndetermined;
  bool mEnabled = true;
  bool mVisibleBoundEnabled = false;
  OvFoundation::OvBox<double> mVisibleBound;
  int mProgramLabelId = 0;
};

} // namespace OvScene
