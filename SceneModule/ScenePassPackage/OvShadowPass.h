#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvScenePass.h"

#include "MathPackage/OvMat4.h"

#include <cstdint>
#include <string>

namespace OvGraphics {
class OvGraphicsDevice;
}

namespace OvScene {

class OvLightNode;
class OvNodeInterface;

// The pass that renders the depth map of one light node into its own depth frame buffer.
// The light node creates it with createShadowPass when it becomes a shadow caster and adds
// it to its scene node's passes. Without a root node of its own, the pass draws the light's
// scene.
//
// The light node is pointed at, neither owned nor counted; its end unbinds the pass. Near, far and the z offset are
// kept in single precision. Rendering thread only.
class OV_SCENE_API OvShadowPass : public OvScenePass
{
public:
  // Square pass sizes; eUserSize stands for any other size. Of a fixed width, so that a value
  // read from outside (larger than the named ones) is a value of the type.
  enum OvDepthMapSize : int32_t
  {
    e256x256 = 0,
    e512x512 = 1,
    e1024x1024 = 2,
    e2048x2048 = 3,
    e4096x4096 = 4,
    eUserSize = 5,
    eNbDepthMapSizes = 6
  };

  static OvShadowPass* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                              OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // "Shadow", priority -5, 1024 x 1024, label "Shadow", an owned frame buffer of one
  // "R8G8B8" colour buffer and a "D32" depth buffer. The pass draws depths only: its casters
  // are drawn with colour writes off, and the colour buffer is left as it is.
  static OvShadowPass* createShadowPass(const OvNodeInterface* node);
  // A light node becomes the pass's light (and the pass keeps no root of its own); any
  // other node is ignored.
  static OvShadowPass* createShadowPass(const OvNodeInterface* node,
                                        const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);
  // The scene-pass state and the light node; every own value at its default.
  OvGraphics::OvGraphicsObject* clone() const override;

  double getNear() const { return double(mNear); }
  void setNear(double nearDistance) { mNear = float(nearDistance); }
  double getFar() const { return double(mFar); }
  void setFar(double farDistance) { mFar = float(farDistance); }
  double getZOffset() const { return double(mZOffset); }
  void setZOffset(double offset) { mZOffset = float(offset); }
  double getFrustumExtrusionTowardLight() const { return mFrustumExtrusionTowardLight; }
  void setFrustumExtrusionTowardLight(double extrusion) { mFrustumExtrusionTowardLight = extrusion; }
  bool isFrustumBoundAutoScaled() const { return mFrustumBoundAutoScaled; }
  void setFrustumBoundAutoScaled(bool autoScaled) { mFrustumBoundAutoScaled = autoScaled; }
  bool isShimmeringEdgesReduction() const { return mShimmeringEdgesReduction; }
  void setShimmeringEdgesReduction(bool reduction) { mShimmeringEdgesReduction = reduction; }
  const OvLightNode* getLightNode() const { return mLightNode; }
  OvLightNode* editLightNode() const { return mLightNode; }
  // Binds the pass to the light, or to none; a light that ends leaves the pass without light.
  void setLightNode(OvLightNode* lightNode);

  const OvFoundation::OvMat4<double>& getShadowCasterMatrix() const { return mShadowCasterMatrix; }
  const OvFoundation::OvMat4<double>& getShadowReceiverMatrix() const { return mShadowReceiverMatrix; }
  const OvFoundation::OvMat4<double>& getShadowCropMatrix() const { return mShadowCropMatrix; }
  const OvFoundation::OvMat4<double>& getShadowCasterBoundInLightSpaceMatrix() const
  {
    return mShadowCasterLightMatrix;
  }

  // The first named square size equal to the pass size, else eUserSize.
  OvDepthMapSize getDepthMapSize() const;
  // eUserSize and larger values change nothing.
  void setDepthMapSize(OvDepthMapSize size);

  // The root set on the pass, else the light node's scene, else null.
  const OvNodeInterface* getRootNode() const override;

  static OvShadowPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvShadowPass*>(object); }
  OV_CLASS_REGISTRATION(OvShadowPass)

protected:
  OvShadowPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
               OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // Detaches the depth map from the light, which stops sampling it.
  ~OvShadowPass() override;

  // Nothing without an enabled light node. Switches the resource manager to shadow mode
  // (no sorting, no use marks); a sun light node under a scene pass is then asked for its
  // day state (from the parent pass's effects context), and at night the frame draws
  // nothing. Otherwise forces depth writing on the device, then runs the light-type set-up:
  // a spot light gets a perspective view from its own frame and the light receives the depth
  // map and its world-to-map matrix.
  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // Draws the depth map of a spot light; the right side of a stereo canvas draws nothing.
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // Undoes exactly what the matching preRender did, whatever became of the light since.
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // The scene-pass state and the light node only.
  OvShadowPass& operator=(const OvShadowPass& other);

  // The steps of a depth frame's bookkeeping that preRender and postRender run, for the
  // passes drawn as this one is. Each step is recorded, and the undoing steps undo only what
  // was recorded, whatever became of the light or the device since.
  // Switches the resource manager to shadow mode: no use marks, and no sorting when asked.
  void switchResourceManager(bool disableSorting);
  // The scene pipeline draws with the pass's program label; depth writing is forced on the
  // context's device.
  void prepareDepthDrawing(OvGraphics::OvGraphicsPassRendererContext& context);
  // The scene pass's own pre-render stages.
  void runScenePassStages(OvGraphics::OvGraphicsPassRendererContext& context);
  bool hasRunScenePassStages() const { return mScenePassStagesRun; }
  // The scene pass's post-render stages, when the pre-render ones ran this frame: true then.
  bool finishScenePassStages(OvGraphics::OvGraphicsPassRendererContext& context);
  // Lifts the forced depth function and switches the resource manager back to sorting and
  // use marks.
  void restoreDepthFrame();

private:
  OvShadowPass(const OvShadowPass&) = delete;

  // Forgets the light when it ends: the pass may live on in a group or a view of its own.
  void lightModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                     const std::string& name, unsigned index);
  // Depth comparison (less or equal) and a white border on the render frame buffer's depth
  // texture, when it has one.
  void prepareDepthTexture(OvGraphics::OvGraphicsPassRendererContext& context);
  void setUpSpotLight(OvGraphics::OvGraphicsPassRendererContext& context);
  // True when the light is a sun light node under a scene pass and that node finds it night:
  // the parent pass offers no effects context, or its sun is at or below the horizon (the
  // node stores the state it found).
  bool isSunBelowHorizon(OvGraphics::OvGraphicsPassRendererContext& context);
  // The depth map of a directional light fitted to the parent camera's cut frustum and to
  // the casters that it sees.
  void renderDirectionalLight(OvGraphics::OvGraphicsPassRendererContext& context);

  float mZOffset = 0.001f;
  bool mShimmeringEdgesReduction = false;
  OvLightNode* mLightNode = nullptr;
  float mNear = 1.0f;
  float mFar = 500.0f;
  double mFrustumExtrusionTowardLight = 0.0;
  bool mFrustumBoundAutoScaled = true;
  OvFoundation::OvMat4<double> mShadowCasterMatrix;
  OvFoundation::OvMat4<double> mShadowReceiverMatrix;
  OvFoundation::OvMat4<double> mShadowCropMatrix;
  OvFoundation::OvMat4<double> mShadowCasterLightMatrix;
  // What the running frame's preRender switched, for postRender to switch back.
  bool mResourceManagerSwitched = false;
  bool mScenePassStagesRun = false;
  OvGraphics::OvGraphicsDevice* mForcedDepthDevice = nullptr;
};

} // namespace OvScene
