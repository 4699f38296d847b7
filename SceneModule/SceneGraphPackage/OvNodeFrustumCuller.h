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
// that pass go to the consumer; leaves that pass can be merged into the visible bound.
class OV_SCENE_API OvNodeFrustumCuller : public OvFoundation::OvPipeline<OvNodeInterface>
{
public:
  void push(OvNodeInterface* node) override;

  // Takes the world frustum of the pipe's view and forgets the last state.
  virtual void setNodeRendererContext(const OvNodeRendererContext& context);

  void setFrustum(const OvFoundation::OvFrustum<double>& frustum) { mFrustum = frustum; }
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
  OvFoundation::OvFrustum<double> mFrustum;
  OvFoundation::OvVolumeIntersectionState mLastState = OvFoundation::eUndetermined;
  bool mEnabled = true;
  bool mVisibleBoundEnabled = false;
  OvFoundation::OvBox<double> mVisibleBound;
  int mProgramLabelId = 0;
};

} // namespace OvScene
