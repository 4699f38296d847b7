#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ScenePassPackage/OvCameraPass.h"

#include "MathPackage/OvMat4.h"

namespace OvGraphics {
class OvShapeCommand;
}

namespace OvScene {

// A camera pass for looking at how a shadow pass fitted its depth map: before the camera's
// scene it draws four wireframe unit cubes placed by the shadow pass's box matrices, in this
// order: the receivers (green), the casters (red), the crop box (cyan) and the casters in
// light space (yellow). Rendered right behind a shadow pass, the boxes take that pass's
// matrices each frame; otherwise they keep their last ones (the identity at first).
//
// Owns the four box commands, which share one geometry. Rendering thread only.
class OV_SCENE_API OvShadowObserverPass : public OvCameraPass
{
public:
  static OvShadowObserverPass* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                      OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // "Shadow", priority -5, 512 x 512, label "Shadow", an owned frame buffer of one "R8G8B8"
  // colour buffer and a "D32" depth buffer; bound to node when it is a camera node.
  static OvShadowObserverPass* createShadowObserverPass(const OvNodeInterface* node);
  static OvShadowObserverPass* createShadowObserverPass(const OvNodeInterface* node,
                                                        const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record);
  // A pass with the same pipe-sharing policies and camera-pass state; its boxes start at the
  // identity.
  OvGraphics::OvGraphicsObject* clone() const override;

  void setShadowCasterMatrix(const OvFoundation::OvMat4<double>& matrix);
  void setShadowReceiverMatrix(const OvFoundation::OvMat4<double>& matrix);
  void setCropMatrix(const OvFoundation::OvMat4<double>& matrix);
  void setCasterBoundInLightSpaceMatrix(const OvFoundation::OvMat4<double>& matrix);
  const OvGraphics::OvShapeCommand& getShadowCasterCommand() const { return *mShadowCasterCommand; }
  const OvGraphics::OvShapeCommand& getShadowReceiverCommand() const { return *mShadowReceiverCommand; }
  const OvGraphics::OvShapeCommand& getCropCommand() const { return *mCropCommand; }
  const OvGraphics::OvShapeCommand& getCasterBoundInLightSpaceCommand() const
  {
    return *mCasterBoundInLightSpaceCommand;
  }

  using OvCameraPass::configurePass;
  // Builds the four boxes and appends them to the pre-graphics commands; every constructor
  // runs it once.
  virtual void configurePass();

  static OvShadowObserverPass* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvShadowObserverPass*>(object);
  }
  OV_CLASS_REGISTRATION(OvShadowObserverPass)

protected:
  OvShadowObserverPass();
  OvShadowObserverPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                       OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvShadowObserverPass() override;

  // Behind a shadow pass, the boxes take its four matrices first.
  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // The camera-pass part only.
  OvShadowObserverPass& operator=(const OvShadowObserverPass& other);

private:
  OvShadowObserverPass(const OvShadowObserverPass&) = delete;

  OvGraphics::OvShapeCommand* mShadowCasterCommand = nullptr;
  OvGraphics::OvShapeCommand* mShadowReceiverCommand = nullptr;
  OvGraphics::OvShapeCommand* mCropCommand = nullptr;
  OvGraphics::OvShapeCommand* mCasterBoundInLightSpaceCommand = nullptr;
};

} // namespace OvScene
