#pragma once

#include "AtmospherePackage/OvPrethamSkyModel.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"

#include <typeinfo>

namespace OvGraphics {
class OvCubeTexture;
class OvFrameBufferFormat;
class OvPrimitive;
class OvShader;
class OvShapeCommand;
} // namespace OvGraphics

namespace OvScene {

class OvFxContext;
class OvFxNode;

// The daylight sky rendered into a cube texture: six sky passes ("SkyPass", one per face in
// the OpenGL order +X, -X, +Y, -Y, +Z, -Z) draw a 33 x 33 grid of view directions shaded by
// the sky program, whenever the sun has moved past the update threshold since the face was
// last drawn. A still sun costs no sky rendering.
//
// The group owns its six commands and holds one reference on its cube texture; the face
// primitives and the sky shader are shared by every group. The shader lives from the class
// start to its stop; the face primitives are made by the first group (or getFacePrimitive)
// after the start, from any thread, and live until the stop. Made by create(), ended by
// destroy(). Rendering thread only.
class OV_SCENE_API OvSkyPassGroup : public OvGraphics::OvGraphicsPassGroup
{
public:
  // A group of priority -1 for that sky node (may be null) whose faces are size x size
  // "R8G8B8" pixels, without depth or stencil.
  static OvSkyPassGroup* create(const OvFxNode* skyNode, unsigned size);
  // A group for no sky node with faces of 256, given this group's pass-group settings.
  OvGraphics::OvGraphicsObject* clone() const override;

  const OvGraphics::OvCubeTexture* getCubeTexture() const { return mCubeTexture.getPointer(); }
  OvGraphics::OvCubeTexture* editCubeTexture() const { return mCubeTexture.editPointer(); }
  // face is 0 … 5.
  const OvGraphics::OvShapeCommand* getSkyCommand(unsigned face) const { return mSkyCommands[face]; }
  const OvPrethamSkyModel& getSkyModel() const { return mSkyModel; }

  // A face is drawn again once the dot product of its last sun direction with the current one
  // falls below the threshold (cos of the angle the sun may move unseen). Setting it, even to
  // the same value, makes the next updateSky unconditional.
  double getSkyUpdateThreshold() const { return mSkyUpdateThreshold; }
  void setSkyUpdateThreshold(double threshold);

  // When the context's sun direction differs from the last one: feeds it to the model and the
  // sky shader's uniforms and answers true; otherwise false.
  bool updateSky(const OvFxContext& context);

  // The sun angles of a unit direction (y up): zenith angle acos(y) and azimuth atan2(z, x),
  // π/2 or 3π/2 on the z axis and 0 straight up or down.
  static void computeSunAngles(const OvFoundation::OvVec3<float>& direction, float& theta, float& phi);
  // The unnormalised view direction of face point (u, v) in [-1, 1]².
  static OvFoundation::OvVec3<float> computeFaceDirection(unsigned face, float u, float v);
  // A face grid of n x n vertices ("P3fNfT03f": position (u, v, 0), the unit direction as
  // normal, texture coordinate (cos θ, sin θ, φ), (0.000001, 1, φ) below the horizon), its vertex
  // buffer's capacity exactly n x n. The caller owns it.
  static OvGraphics::OvPrimitive* createFacePrimitive(unsigned face, unsigned n);
  // The shared grid of n = 33 of that face, made with the five others on the first call after
  // the class start (safe from several threads); null for a face past 5 or outside the start.
  static const OvGraphics::OvPrimitive* getFacePrimitive(unsigned face);
  static const OvGraphics::OvShader* getSkyShader();

  static void staticInitialize();
  static void staticFinalize();

  static OvSkyPassGroup* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSkyPassGroup*>(object); }
  OV_CLASS_REGISTRATION(OvSkyPassGroup)

protected:
  OvSkyPassGroup();
  ~OvSkyPassGroup() override;
  // The pass-group part only.
  OvSkyPassGroup& operator=(const OvSkyPassGroup& other);

  void initialize(const OvFxNode* skyNode, const OvGraphics::OvFrameBufferFormat& format, unsigned size);

private:
  OvSkyPassGroup(const OvSkyPassGroup&) = delete;

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvCubeTexture> mCubeTexture;
  OvPrethamSkyModel mSkyModel;
  OvFoundation::OvVec3<double> mSunDirection;
  float mBlending = 1.0f;
  OvGraphics::OvShapeCommand* mSkyCommands[6];
  double mSkyUpdateThreshold = 1.0;
};

// The scene pass that draws one face of a sky pass group. Its effects context is the sky
// node's, else the one its parent scene pass offers this frame (held by a reference until
// the next frame, so a context the parent lets go never dangles here).
//
// The group owns the pass (the pass points back without a reference). Rendering thread
// only.
class OV_SCENE_API OvPrethamSkyPass : public OvScenePass
{
public:
  static OvPrethamSkyPass* create(OvSkyPassGroup* group, unsigned face, const OvFxNode* skyNode,
                                  OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                  OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  OvGraphics::OvGraphicsObject* clone() const override;

  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override { return {}; }
  OvFxContext* getFxContext() const override;

  unsigned getFace() const { return mFace; }
  const OvFoundation::OvVec3<double>& getLastSunDirection() const { return mLastSunDirection; }
  // Whether this frame draws the face: the last direction is invalid or its dot product with
  // the context's falls below the group's threshold.
  bool needsRendering(const OvFxContext& context) const;

  static OvPrethamSkyPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvPrethamSkyPass*>(object); }
  OV_CLASS_REGISTRATION(OvPrethamSkyPass)

protected:
  OvPrethamSkyPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvPrethamSkyPass() override;

  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

private:
  OvPrethamSkyPass(const OvPrethamSkyPass&) = delete;
  OvPrethamSkyPass& operator=(const OvPrethamSkyPass&) = delete;

  const OvFxNode* mSkyNode = nullptr;
  OvSkyPassGroup* mSkyPassGroup = nullptr;
  unsigned mFace = 0;
  OvFoundation::OvVec3<double> mLastSunDirection;
  OvFoundation::OvRCPointer<OvFxContext> mParentContext;
  // The class of the last parent met, and whether it is a scene pass.
  const std::type_info* mParentType = nullptr;
  bool mParentIsScenePass = false;
};

} // namespace OvScene
