#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ViewPackage/OvGraphicsPipePass.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace OvGraphics {

class OvPrimitive;
class OvShader;

// A pipe pass that draws one full-screen quad with its shader, directly on the device after
// the prologue has been flushed. The quad spans 0..1 in x and y under an orthographic view,
// with texture coordinates that follow it (or the nodes of a tessellation grid). As the last
// pass of its view it discards the fragments of alpha 0, so that they keep the image below.
class OV_SCENE_API OvScreenPass : public OvGraphicsPipePass
{
public:
  OvScreenPass();
  static OvScreenPass* create(OvPipeSharingPolicy policy);
  static OvScreenPass* createScreenPass(const OvBaseGraphicsPass::OvPassParameters& parameters);
  static OvScreenPass* createScreenPass();

  OvGraphicsObject* clone() const override;
  void beforeLastPassRendering(OvGraphicsPassRendererContext& context) override;
  void afterLastPassRendering(OvGraphicsPassRendererContext& context) override;
  void computeStereoView(OvGraphicsPassRendererContext& context) override;
  void preRender(OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphicsPassRendererContext& context) override;

  const OvShader* getShader() const { return mShader.get(); }
  OvShader* editShader() const { return mShader.get(); }
  // Null or the current shader change nothing.
  void setShader(OvShader* shader);

  bool getSplitStereoUV() const { return mSplitStereoUV; }
  void setSplitStereoUV(bool split);
  bool isVerticalFlipEnabled() const { return mVerticalFlip; }
  void setVerticalFlipEnabled(bool enabled);
  // rows x columns cells whose (rows + 1) x (columns + 1) nodes take their texture
  // coordinates from points, row by row. A grid whose points are too few is refused with a
  // report, and the quads stay as they were; an empty list gives the plain quad.
  bool setTesselationGrid(unsigned rows, unsigned columns, std::vector<std::pair<float, float>>& points);
  unsigned getTesselationRows() const { return mTesselationRows; }
  unsigned getTesselationColumns() const { return mTesselationColumns; }

  const OvPrimitive* getQuad() const { return mQuad.get(); }
  const OvPrimitive* getLeftQuad() const { return mLeftQuad.get(); }
  const OvPrimitive* getRightQuad() const { return mRightQuad.get(); }

  OV_CLASS_REGISTRATION(OvScreenPass)

protected:
  explicit OvScreenPass(OvPipeSharingPolicy policy);
  ~OvScreenPass() override;

  // The type version, the base pass fields, then "shaderField" with the shader.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Every colour texture of the frame buffer wraps so in S, T and R.
  static void setWrap(OvFrameBuffer* frameBuffer, OvTexture::OvWrap wrap);
  // The colour textures in index order take S, T, R from the list, until it ends.
  static void setWrap(OvFrameBuffer* frameBuffer, const std::vector<OvTexture::OvWrap>& wraps);

private:
  void construct();
  void createQuads();
  void destroyQuads();
  OvPrimitive* createQuad(float u0, float u1) const;
  static OvShader* createShader();

  bool mVerticalFlip = false;
  bool mSplitStereoUV = true;
  // The left and right quads are the main one unless the stereo halves are split.
  OvGraphicsObjectPointer<OvPrimitive> mQuad;
  OvGraphicsObjectPointer<OvPrimitive> mLeftQuad;
  OvGraphicsObjectPointer<OvPrimitive> mRightQuad;
  OvGraphicsObjectPointer<OvShader> mShader;
  uint32_t mTesselationRows = 1;
  uint32_t mTesselationColumns = 1;
  std::vector<std::pair<float, float>> mTesselationPoints;
  OvFoundation::OvActivationState mSavedAlphaActivation = OvFoundation::eDefaultActivation;
  OvAlphaFunction mSavedAlphaFunction;
};

} // namespace OvGraphics
