#pragma once

#include "SceneGraphPackage/OvNodeFrustumCuller.h"
#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvCompositePipeline.h"
#include "OvSceneExport.h"

namespace OvScene {

// The composite stage between a scene pipeline and its node renderer. Its first stage is its
// own frustum culler, so the consumer attached to the unit is the culler's; further stages
// inserted by others are neither owned nor destroyed. Enabling or disabling the unit does
// the same to its culler.
class OV_SCENE_API OvCullingUnit : public OvFoundation::OvCompositePipeline<OvNodeInterface>
{
public:
  OvCullingUnit();
  ~OvCullingUnit() override;

  void setEnabled(bool enabled);
  void enable() { setEnabled(true); }
  void disable() { setEnabled(false); }
  bool isEnabled() const { return mEnabled; }

  const OvNodeFrustumCuller& getNodeFrustumCuller() const { return mFrustumCuller; }
  OvNodeFrustumCuller& editNodeFrustumCuller() { return mFrustumCuller; }

private:
  OvCullingUnit(const OvCullingUnit&) = delete;
  OvCullingUnit& operator=(const OvCullingUnit&) = delete;

  bool mEnabled = true;
  OvNodeFrustumCuller mFrustumCuller;
};

} // namespace OvScene
