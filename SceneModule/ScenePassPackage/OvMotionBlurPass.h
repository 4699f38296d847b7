#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvMat4.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvScreenPass.h"

#include <vector>

namespace OvGraphics {
class OvFrameBuffer;
}

namespace OvScene {

// A screen pass that blurs the picture of the pass before it along each pixel's motion on
// screen since the previous frame ("OvMotionBlur_fp.glsl"): the pixel's world position, from
// the depth buffer of the pass named "MainCameraPass", is projected with this frame's and the
// previous frame's view-projection of its view's main pass. The motion is divided by a frame
// time smoothed over frames (× 0.9, plus a tenth of the scene time gone by when the main pass
// is a scene pass whose scene has a manager). Like the occlusion pass, it lends the previous
// pass's colour textures its previous-pass wrap between preRender and postRender.
//
// Keeps its own history: the previous view-projection and scene time are those of its own
// last preRender (the identity and 0 at first). A frame with no frame before it (the first,
// or the first after the scene's clock was set back) takes its camera as still; a clock set
// back leaves the smoothed frame time as it was. Both eyes of a stereo frame are drawn with
// the motion since the last frame, and the clock advances once a frame. With "uNbSample" 0 (or below) the picture is
// left as it is; more than 128 samples take 128. Rendering thread only.
class OV_SCENE_API OvMotionBlurPass : public OvGraphics::OvScreenPass
{
public:
  // A new pass with its object record.
  static OvMotionBlurPass* create();
  // A new pass configured by the parameters (the configuration's answer is not looked at).
  static OvMotionBlurPass* createMotionBlurPass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);

  // A pass with this one's screen-pass part; its own fields and history start anew.
  OvGraphics::OvGraphicsObject* clone() const override;
  // Copies the screen-pass part only.
  OvMotionBlurPass& operator=(const OvMotionBlurPass& other);

  OvGraphics::OvTexture::OvWrap getPreviousPassWrap() const { return mPreviousPassWrap; }
  void setPreviousPassWrap(OvGraphics::OvTexture::OvWrap wrap) { mPreviousPassWrap = wrap; }

  // The frame time the program divides the motion by, in seconds, as the last preRender left it.
  double getSmoothedFrameTime() const { return mSmoothedFrameTime; }
  const OvFoundation::OvMat4<double>& getPreviousViewProjection() const { return mPreviousViewProjection; }

  static OvMotionBlurPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvMotionBlurPass*>(object); }
  OV_CLASS_REGISTRATION(OvMotionBlurPass)

  // Registers the program text again, gives the shader "OvEffects_vp.glsl" with it under
  // "Default" and turns its blending off.
  OvMotionBlurPass();

protected:
  ~OvMotionBlurPass() override;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

  // The type version, the screen pass's record, then "previousPassWrapField" by name.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvMotionBlurPass(const OvMotionBlurPass&) = delete;

  // The scene time of the main pass's scene, advancing the smoothed frame time.
  double advanceSceneTime(const OvGraphics::OvGraphicsPassRendererContext& context);

  OvGraphics::OvFrameBuffer* mPreviousPassFrameBuffer = nullptr;
  OvFoundation::OvMat4<double> mPreviousViewProjection;
  double mLastSceneTime = 0.0;
  double mSmoothedFrameTime = 0.0;
  // Whether the previous view-projection is that of a frame before this one's run.
  bool mHasHistory = false;
  // The previous view-projection this frame's first eye was drawn with, for the second.
  OvFoundation::OvMat4<double> mFramePreviousViewProjection;
  std::vector<OvGraphics::OvTexture::OvWrap> mSavedWraps;
  OvGraphics::OvTexture::OvWrap mPreviousPassWrap = OvGraphics::OvTexture::eClampEdge;
};

} // namespace OvScene
