#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvScreenPass.h"

#include <vector>

namespace OvGraphics {
class OvFrameBuffer;
}

namespace OvScene {

// A screen pass that darkens the picture of the pass before it by screen-space ambient
// occlusion, computed by "OvSSAO_fp.glsl" from the normals and linear depth (colour buffer 1)
// and the depth buffer of the pass named "MainCameraPass". Each frame it hands the program the
// camera of its view's main pass (projection, its inverse, the viewpoint matrix transposed,
// near and far), and lends the previous pass's colour textures its previous-pass wrap for the
// time of its rendering: they have their own S, T and R modes back after postRender.
//
// The previous pass's frame buffer is pointed at between preRender and postRender, not owned.
// With "uNbSamples" 0 (or below) no sample is taken and nothing is darkened; more samples
// than the 32 of the program's table take the 32. Rendering thread only.
class OV_SCENE_API OvSSAOPass : public OvGraphics::OvScreenPass
{
public:
  // A new pass with its object record.
  static OvSSAOPass* create();
  // A new pass configured by the parameters (the configuration's answer is not looked at).
  static OvSSAOPass* createSSAOPass(const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);

  // A pass with this one's screen-pass part; its own fields start anew.
  OvGraphics::OvGraphicsObject* clone() const override;
  // Copies the screen-pass part only.
  OvSSAOPass& operator=(const OvSSAOPass& other);

  OvGraphics::OvTexture::OvWrap getPreviousPassWrap() const { return mPreviousPassWrap; }
  void setPreviousPassWrap(OvGraphics::OvTexture::OvWrap wrap) { mPreviousPassWrap = wrap; }

  static OvSSAOPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSSAOPass*>(object); }
  OV_CLASS_REGISTRATION(OvSSAOPass)

  // Registers the program text again, gives the shader "OvEffects_vp.glsl" with it under
  // "Default" and turns its blending off.
  OvSSAOPass();

protected:
  ~OvSSAOPass() override;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

  // The type version, the screen pass's record, then "previousPassWrapField" by name.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvSSAOPass(const OvSSAOPass&) = delete;

  OvGraphics::OvFrameBuffer* mPreviousPassFrameBuffer = nullptr;
  std::vector<OvGraphics::OvTexture::OvWrap> mSavedWraps;
  OvGraphics::OvTexture::OvWrap mPreviousPassWrap = OvGraphics::OvTexture::eClampEdge;
};

} // namespace OvScene
