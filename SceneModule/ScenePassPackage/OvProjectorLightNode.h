#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ScenePassPackage/OvLightNode.h"

#include "MathPackage/OvMat4.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace OvGraphics {
class OvCanvas;
class OvEnvironment;
class OvGraphicsDevice;
class OvOffsetFunction;
class OvProjection;
class OvShapeCommand;
class OvTextureUnitState;
class OvTransform;
} // namespace OvGraphics

namespace OvScene {

class OvShapeNode;

// A light node that lights its scene by projective texturing rather than through the
// environment: it projects a round spot image from its position along its direction, inside
// a perspective frustum whose half opening is the light's cut-off (at most 1.5607964), onto
// every shape whose bound meets the frustum's box. Each lit shape is drawn a second time,
// additively ("ShadowUnit", depth equal, no depth writes), with its own textures, the spot
// and then either the depth map (when the first board compares depth textures) or a
// two-texel step texture. With a canvas that has a device and a board that compares depth
// textures, update() first renders the scene's depth from the light into the canvas and
// copies it into the depth texture, so that surfaces hidden from the light stay dark.
//
// The node is updatable (priority 100): update() collects the lit shapes, render() pushes
// their commands. The additive command of a shape is built on its first lighting and kept
// until the shape or the node goes. The light itself never enters an environment; the
// additive passes draw in an environment of one ambient light that takes the light's diffuse
// colour at each render. Rendering thread only.
class OV_SCENE_API OvProjectorLightNode : public OvLightNode
{
public:
  // Builds the spot image of that side (the depth map is twice as large).
  static OvProjectorLightNode* create(uint32_t textureResolution);

  uint32_t getTextureResolution() const { return mTextureResolution; }
  // Does not rebuild the spot image. A side of 0, or one whose image would not fit in 32-bit
  // byte counts (above 65535), is reported and the side is kept.
  void setTextureResolution(uint32_t resolution);
  float getDepthBias() const;
  void setDepthBias(float bias);
  float getDepthOffset() const;
  void setDepthOffset(float offset);
  float getLightNear() const;
  void setLightNear(float distance);
  float getLightFar() const;
  void setLightFar(float distance);
  void setCanvas(OvGraphics::OvCanvas* canvas) { mCanvas = canvas; }
  OvGraphics::OvCanvas* getCanvas() const { return mCanvas; }
  bool isLightFrustumDisplayed() const { return mLightFrustumDisplayed; }
  void setLightFrustumDisplayEnabled(bool displayed) { mLightFrustumDisplayed = displayed; }

  const OvGraphics::OvProjection& getProjection() const { return *mProjection; }
  const OvFoundation::OvMat4<float>& getTextureMatrix() const { return mTextureMatrix; }
  const OvGraphics::OvTextureUnitState& getSpotUnit() const { return *mSpotUnit; }
  const OvGraphics::OvTextureUnitState& getDepthUnit() const { return *mDepthUnit; }
  const OvGraphics::OvTextureUnitState& getStepUnit() const { return *mStepUnit; }
  const OvGraphics::OvShapeCommand& getFrustumShapeCommand() const { return *mFrustumShapeCommand; }
  const OvGraphics::OvEnvironment& getEnvironment() const { return *mEnvironment; }
  const std::list<OvGraphics::OvShapeCommand*>& getShapeCommands() const { return mShapeCommands; }
  unsigned getNbCachedShapeCommands() const { return static_cast<unsigned>(mShapeCommandCache.size()); }
  int32_t getSpotExponent() const { return mSpotExponent; }

  // ---- Node.
  bool needsEnvironment() const override { return false; }
  int getUpdatablePriority() const override { return 100; }
  // The light frustum's box in world space; recomputed when the cut-off changed.
  const OvFoundation::OvVolume<double>& getBound() const override;
  void update(double time) override;
  void render(OvNodeRendererContext& context) override;

  // The shape's additive command, built and cached on the first request; each request points
  // it at the shape's current geometry and world frame.
  OvGraphics::OvShapeCommand* getShapeCommand(OvShapeNode* shape);
  // Collects the shapes under the node whose bound meets the light's box; with a device,
  // also draws their geometry on it through the transform.
  void traverseGraph(OvNodeInterface* node, OvGraphics::OvTransform* transform, OvGraphics::OvGraphicsDevice* device);
  void updateLightFrustum() const;
  void updateTextureMatrix();
  void createSpotImage();
  void updateSpotImage();

  // Turns every spot light node under the root into a projector light node of those
  // settings, in its place, as a point light with the spot light's colours, frame, cut-off
  // and beam width; the replaced nodes are destroyed.
  static void replaceSpotLight(OvNodeInterface* root, OvGraphics::OvCanvas* canvas, uint32_t resolution, float bias,
                               float offset, float nearDistance, float farDistance);

  static OvProjectorLightNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvProjectorLightNode*>(object);
  }
  OV_CLASS_REGISTRATION(OvProjectorLightNode)

protected:
  OvProjectorLightNode();
  ~OvProjectorLightNode() override;

  // Class version 0, then the light node's record; none of the projector settings is stored.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvProjectorLightNode(const OvProjectorLightNode&) = delete;
  OvProjectorLightNode& operator=(const OvProjectorLightNode&) = delete;

  // Drops the cached command of a shape that is being destroyed.
  void shapeModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                     const std::string& name, unsigned index);
  void renderDepthMap();

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTextureUnitState> mSpotUnit;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTextureUnitState> mDepthUnit;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTextureUnitState> mStepUnit;
  OvGraphics::OvProjection* mProjection = nullptr;
  OvGraphics::OvOffsetFunction* mOffsetFunction = nullptr;
  mutable OvFoundation::OvMat4<float> mTextureMatrix;
  uint32_t mTextureResolution = 256;
  OvGraphics::OvShapeCommand* mFrustumShapeCommand = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> mEnvironment;
  std::list<OvGraphics::OvShapeCommand*> mShapeCommands;
  std::map<OvShapeNode*, OvGraphics::OvShapeCommand*> mShapeCommandCache;
  mutable float mAppliedCutOff = -1.0f;
  int32_t mSpotExponent = -1;
  OvGraphics::OvCanvas* mCanvas = nullptr;
  bool mLightFrustumDisplayed = false;
};

} // namespace OvScene
