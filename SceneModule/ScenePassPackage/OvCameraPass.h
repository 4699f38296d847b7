#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvVec2.h"

#include <string>
#include <vector>

namespace OvScene {

class OvCameraNode;
class OvFxContext;

// The scene pass that draws what a camera node sees, usually the main pass of a multi-pass
// view. Bound to a camera it looks through the camera's viewpoint, takes the camera's scene
// as root (following its scene changes), draws only while it has a camera, lends the
// camera's effects context, adds the passes of the camera's pass extensions to its sub-passes
// and shifts each stereo eye by the camera's parallax (double precision).
//
// The camera is pointed at, not owned; a camera that is destroyed is forgotten (the root
// stays). The eye-separation flag may be overridden for one frame by the view's stereo camera
// state and is restored after it. Rendering thread only.
class OV_SCENE_API OvCameraPass : public OvScenePass
{
public:
  static OvCameraPass* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                              OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // A configured pass ("CameraPass", priority -5, 512 x 512, "Default", its own frame buffer
  // of "R8G8B8A8" with "D32"), bound to node when it is a camera.
  static OvCameraPass* createCameraPass(const OvNodeInterface* node);
  static OvCameraPass* createCameraPass(const OvNodeInterface* node,
                                        const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);
  // The same policies, pass settings, root and camera; the eye-separation flag is not copied.
  OvGraphics::OvGraphicsObject* clone() const override;
  OvCameraPass& operator=(const OvCameraPass& other);

  virtual bool activateEyeSeparationComputationForStereo() const { return mActivateEyeSeparation; }
  virtual void setActivateEyeSeparationComputationForStereo(bool activate) { mActivateEyeSeparation = activate; }
  virtual OvCameraNode* getCameraNode() const { return mCameraNode; }
  // The same camera again does nothing; another one is bound in place of the former.
  virtual void setCameraNode(OvCameraNode* camera);
  // Null becomes the bound camera's scene.
  void setRootNode(OvNodeInterface* root) override;
  // The bound camera's effects context; null without camera.
  OvFxContext* getFxContext() const override;

  void cameraDestroyed(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                       const std::string& name, unsigned index);
  void cameraSceneChanged(OvNodeInterface* previousScene);

  // The scene's passes without this one, then the passes of the camera's pass extensions,
  // by ascending priority.
  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override;
  // Brings the bound camera's viewpoint up to date first.
  OvGraphics::OvView* getViewSafe() const override;

  // The nearest front-facing hit through the canvas pixel (top-left origin) of the view, with
  // its normal; a default intersection point when nothing is hit. No record outlives the call.
  OvFoundation::OvIntersectionPoint<double> pickPositionNormal(const OvGraphics::OvGraphicsViewMultiPass* view,
                                                               const OvFoundation::OvVec2<int>& position);
  // The same through the canvas's centre pixel (halves rounded down); a default point without
  // view or canvas.
  OvFoundation::OvIntersectionPoint<double> pickCenterPositionNormal(const OvGraphics::OvGraphicsViewMultiPass* view);
  void computeStereoView(OvGraphics::OvGraphicsPassRendererContext& context) override;

  static OvCameraPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCameraPass*>(object); }
  OV_CLASS_REGISTRATION(OvCameraPass)

protected:
  OvCameraPass();
  OvCameraPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
               OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvCameraPass() override;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // Draws nothing without a camera.
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

  // The type version, the base pass record, then "activateEyeSeparationComputationForStereo";
  // a record without that field leaves the flag as it is.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvCameraPass(const OvCameraPass&) = delete;

  void unbindCamera();
  static void staticInitialize() {}
  static void staticFinalize() {}

  bool mActivateEyeSeparation = true;
  bool mSavedActivateEyeSeparation = true;
  OvCameraNode* mCameraNode = nullptr;
};

} // namespace OvScene
