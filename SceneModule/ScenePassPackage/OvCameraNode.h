#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvLocalFrameCache.h"
#include "SceneGraphPackage/OvNode.h"
#include "GraphicsPackage/OvProjection.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvMovable.h"
#include "ObjectPackage/OvSignal1.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {
class OvViewpoint;
}

namespace OvScene {

class OvFxContext;
class OvGraphicsObjectFinderVisitor;
class OvScenePass;
class OvSceneView;

// The eye of a scene: a leaf whose world frame places one viewpoint, with the projection
// (kind, vertical aperture, near and far), the background colour, the stereo parameters and
// an effects context. Camera passes and scene views bind to it and attach themselves; the
// camera then pushes every change of projection, background and stereo into each of them,
// with the aspect ratio of each one's own view.
//
// Made by create() (or the object factory), ended by destroy(). The camera holds one
// reference on its viewpoint and on its effects context; attached passes and views are only
// pointed at and learn of the camera's end through its modification signal. A degenerate
// aspect ratio (zero, infinite or not a number) counts as 1.0. Rendering thread only.
class OV_SCENE_API OvCameraNode : public OvNode, public OvFoundation::OvMovable
{
public:
  static OvCameraNode* create();

  // ---- Signals: "sceneViewAttached", "sceneViewDetached", "scenePassAttached",
  // "scenePassDetached", "sceneChanged" (the scene held before), after "modifiedSignal";
  // published by the registration rows.
  void sceneViewAttached(OvSceneView* view) const { mSceneViewAttached(view); }
  void sceneViewDetached(OvSceneView* view) const { mSceneViewDetached(view); }
  void scenePassAttached(OvScenePass* pass) const { mScenePassAttached(pass); }
  void scenePassDetached(OvScenePass* pass) const { mScenePassDetached(pass); }
  void sceneChanged(OvNodeInterface* previousScene) const { mSceneChanged(previousScene); }
  OvFoundation::OvSignal1<OvSceneView*>& editSceneViewAttachedSignal() { return mSceneViewAttached; }
  OvFoundation::OvSignal1<OvSceneView*>& editSceneViewDetachedSignal() { return mSceneViewDetached; }
  OvFoundation::OvSignal1<OvScenePass*>& editScenePassAttachedSignal() { return mScenePassAttached; }
  OvFoundation::OvSignal1<OvScenePass*>& editScenePassDetachedSignal() { return mScenePassDetached; }
  OvFoundation::OvSignal1<OvNodeInterface*>& editSceneChangedSignal() { return mSceneChanged; }

  // A new camera with the same local frame, projection, background and stereo values, its
  // own viewpoint and effects context and no attachment; null when the node gives none.
  OvNodeInterface* clone(bool recursive) const override;
  // The parent's world frame times the local frame, cached; brings the viewpoint up to date.
  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  // Emits "sceneChanged" with the former scene, also when it equals the new one.
  void setScene(OvNodeInterface* scene) override;
  uint64_t getNodeSize() const override { return 2160; }
  void initialize() override {}

  // Looks along d with Y up, rolled by roll radians about d; d is taken normalised, so only
  // its way counts. A null or non-finite d is refused with a warning and turns nothing.
  virtual void setDirection(const OvFoundation::OvVec3<double>& direction, float roll);
  virtual OvFoundation::OvVec3<double> getDirection() const;

  // ---- Placement.
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame) override;
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame) override;
  const OvFoundation::OvMat4<double>& getLocalFrame() const override;
  // The same value again changes and invalidates nothing.
  void setPosition(const OvFoundation::OvVec3<double>& position) override;
  const OvFoundation::OvVec3<double>& getPosition() const override;
  void setOrientation(const OvFoundation::OvQuat<double>& orientation) override;
  const OvFoundation::OvQuat<double>& getOrientation() const override;

  // ---- Projection. Each setter but setFar re-runs the projection of every attached view,
  // then of every attached pass.
  void setPerspective(double verticalAperture, double nearDistance, double farDistance);
  void setOrthographic(double height, double nearDistance, double farDistance);
  void setProjectionType(OvGraphics::OvProjection::OvProjectionType type);
  void setVerticalAperture(double verticalAperture);
  void setNear(double nearDistance);
  // Writes the far distance, in single precision, into the attached projections only.
  void setFar(double farDistance);
  OvGraphics::OvProjection::OvProjectionType getProjectionType() const { return mProjectionType; }
  double getVerticalAperture() const { return mVerticalAperture; }
  double getNear() const { return mNear; }
  double getFar() const { return mFar; }
  // A flag of its own, independent of the projection kind.
  bool isOrthographic() { return mIsOrthographic; }
  void setOrthographic(bool orthographic) { mIsOrthographic = orthographic; }

  // ---- Background and stereo. The background reaches every view and the passes that clear
  // with the camera's colour; the stereo values reach the passes only.
  void setBackgroundColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getBackgroundColor() const { return mBackgroundColor; }
  void setStereoParallax(float parallax);
  float getStereoParallax() const { return mStereoParallax; }
  void setStereoConvergenceDistance(float distance);
  float getStereoConvergenceDistance() const { return mStereoConvergenceDistance; }
  void setStereoConvergence(short convergence);
  short getStereoConvergence() const { return mStereoConvergence; }

  // ---- Attachments, in attachment order; a pass or view attached twice is listed twice.
  // The index forms do not check their range.
  void attachScenePass(OvScenePass* pass);
  void detachScenePass(OvScenePass* pass);
  unsigned getNbScenePasses() const { return unsigned(mScenePasses.size()); }
  OvScenePass* getScenePass(unsigned index) const { return mScenePasses[index]; }
  void attachSceneView(OvSceneView* view);
  void detachSceneView(OvSceneView* view);
  unsigned getNbSceneViews() const { return unsigned(mSceneViews.size()); }
  OvSceneView* getSceneView(unsigned index) const { return mSceneViews[index]; }

  // The viewpoint after bringing the world frame up to date; editViewpoint skips that.
  OvGraphics::OvViewpoint* getViewpoint() const;
  OvGraphics::OvViewpoint* editViewpoint() const { return mViewpoint.editPointer(); }

  const OvFxContext* getFxContext() const { return mFxContext.getPointer(); }
  OvFxContext* editFxContext() { return mFxContext.editPointer(); }
  // Marks the context changed and holds it in place of the former one; never null.
  void setFxContext(OvFxContext* context);

  static void graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node);

  static OvCameraNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCameraNode*>(object); }
  OV_CLASS_REGISTRATION(OvCameraNode)
  OV_CLASS_SIGNALS(OvCameraNode)

protected:
  OvCameraNode();
  ~OvCameraNode() override;

  // Releases the former viewpoint (reference removed, then destroy(true)).
  void setViewpoint(OvGraphics::OvViewpoint* viewpoint);

  // Class version, the node's record, then "frame", "projectionType", "verticalAperture",
  // "near", "Far", "backgroundColor", "stereoParallax", "stereoConvergenceDistance",
  // "stereoConvergence". Reading accepts versions 0 to 4 and pushes nothing into the
  // attached passes and views.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvCameraNode(const OvCameraNode&) = delete;
  OvCameraNode& operator=(const OvCameraNode&) = delete;

  void synchronizeViews();
  void synchronizePasses();
  void localFrameChanged();

  static void registerCallbacks();
  static void unregisterCallbacks();

  OvFoundation::OvRCPointer<OvFxContext> mFxContext;
  mutable OvFoundation::OvMat4<double> mWorldFrame;
  std::vector<OvSceneView*> mSceneViews;
  std::vector<OvScenePass*> mScenePasses;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvViewpoint> mViewpoint;
  OvGraphics::OvProjection::OvProjectionType mProjectionType = OvGraphics::OvProjection::ePerspective;
  double mVerticalAperture = 0.7853981633974483;
  double mNear = double(0.1f);
  double mFar = 1000.0;
  OvFoundation::OvColor mBackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Composed from the initial components when first read.
  OvRigidLocalFrame mLocalFrame{false};
  float mStereoParallax = 0.06f;
  float mStereoConvergenceDistance = 10.0f;
  short mStereoConvergence = 0;
  bool mIsOrthographic = false;
  mutable OvFoundation::OvSignal1<OvSceneView*> mSceneViewAttached;
  mutable OvFoundation::OvSignal1<OvSceneView*> mSceneViewDetached;
  mutable OvFoundation::OvSignal1<OvScenePass*> mScenePassAttached;
  mutable OvFoundation::OvSignal1<OvScenePass*> mScenePassDetached;
  mutable OvFoundation::OvSignal1<OvNodeInterface*> mSceneChanged;
};

} // namespace OvScene
