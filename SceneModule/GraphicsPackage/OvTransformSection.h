#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvGraphicsObject;

// The device section of the fixed-function transform state: the current projection,
// transform, viewpoint and viewport, the model-view matrix (the viewpoint's inverse times the
// transform's matrix) with its inverse, transpose and inverse transpose computed on first
// request and kept until the matrix changes, the matrix stack selected last, and the user
// clip planes. Every setter compares (object, version) with what it applied last and sends
// nothing when they are equal. Current objects are referenced, not owned: a destroyed one
// is replaced by the section's default through the removal hooks.
class OV_SCENE_API OvTransformSection : public OvGraphicsDeviceSection
{
public:
  enum OvFrameSpace : int32_t
  {
    eUndeterminedSpace = -1,
    eModelViewSpace = 0,
    eProjectionSpace = 1,
    eScreenSpace = 2,
    eTextureSpace = 3
  };

  OvTransformSection();
  ~OvTransformSection() override;

  // Sizes the clip planes from the context (GL_MAX_CLIP_PLANES), then brings the defaults to
  // OpenGL.
  void initialize() override;
  void finalize() override;
  // The defaults become current (identity transform and viewpoint, the section's own
  // projection and viewport) without any OpenGL call.
  void removeState() override;
  // Sends every current object, the clip planes and their switches again.
  void synchronizeState() override;
  void registerTypeManager() override;

  // Selects the OpenGL matrix stack; glMatrixMode only when the frame space changes. Values
  // outside the four spaces are ignored.
  void setFrameSpace(OvFrameSpace space);
  OvFrameSpace getFrameSpace() const { return mFrameSpace; }

  // Loads the projection's matrix (evaluated from its values unless set directly).
  void setProjection(const OvProjection& projection);
  const OvProjection* getProjection() const { return mProjection; }
  // Without a current projection: reported, and the identity.
  const OvFoundation::OvMat4<double>& getProjectionMatrix() const;

  // Both load the viewpoint's inverse times the transform's matrix as the model-view matrix,
  // unless the pair and both versions are those loaded last.
  void setViewpoint(const OvViewpoint& viewpoint);
  const OvViewpoint* getViewpoint() const { return mViewpoint; }
  // The current viewpoint's world-to-camera matrix; the identity without a viewpoint.
  const OvFoundation::OvMat4<double>& getViewpointInverseMatrix() const;
  void setTransform(const OvTransform& transform);
  const OvTransform* getTransform() const { return mTransform; }
  // Loads the matrix as given; the next setTransform or setViewpoint loads again.
  void setModelViewMatrix(const OvFoundation::OvMat4<float>& matrix);

  // glViewport and glDepthRange. The viewport it replaces is remembered: when the current one
  // ends (a temporary one going out of scope), the latest remembered one still alive is applied
  // again, the default viewport when none is. Setting a remembered viewport again forgets those
  // set after it.
  void setViewport(const OvViewport& viewport);
  const OvViewport* getViewport() const { return mViewport; }

  const OvFoundation::OvMat4<float>& getModelViewMatrix() const { return mModelViewMatrix; }
  const OvFoundation::OvMat4<float>& getInverseModelViewMatrix() const;
  const OvFoundation::OvMat4<float>& getTransposeModelViewMatrix() const;
  const OvFoundation::OvMat4<float>& getInverseTransposeModelViewMatrix() const;
  // How many derived matrices were computed since construction (each query after the first
  // of a change is a flag test).
  uint32_t getNbLazyEvaluations() const { return mNbLazyEvaluations; }
  // Counts the changes of what the section holds (matrices, viewport, clip planes): equal
  // counts mean that nothing the section answers changed in between.
  uint64_t getChangeSerial() const { return mChangeSerial; }

  // A plane in world space: OpenGL receives it under the current viewpoint's inverse. The
  // index is below getNbAPIClipPlanes(); other indices are ignored (the getters answer a
  // default plane and false).
  void setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index);
  const OvFoundation::OvPlane<double>& getClipPlane(unsigned char index) const;
  unsigned char getNbAPIClipPlanes() const { return static_cast<unsigned char>(mClipPlanes.size()); }
  // The plane's requested state; OpenGL follows it while clip planes are on as a whole.
  void enableClipPlane(unsigned char index);
  void disableClipPlane(unsigned char index);
  bool isClipPlaneEnabled(unsigned char index) const;
  // The global switch, off at start: every plane follows its bit while it is on.
  void enableClipPlanes();
  void disableClipPlanes();
  bool isClipPlanesEnabled() const { return mClipPlanesEnabled; }
  // Stores any value, DefaultActivation included.
  void setDefaultClipPlanesActivation(OvFoundation::OvActivationState a) { mDefaultClipPlanesActivation = a; }
  OvFoundation::OvActivationState getDefaultClipPlanesActivation() const { return mDefaultClipPlanesActivation; }

  const OvProjection& getDefaultProjection() const { return mDefaultProjection; }
  const OvViewport& getDefaultViewport() const { return mDefaultViewport; }

  // Clean-up hooks of destroyed objects: a current object is replaced by the default (the
  // section's projection or viewport, the identity transform or viewpoint), applied at once
  // when the device has a context. A removed viewpoint is also taken out of the light units.
  static void removeProjectionObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeTransformObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeViewportObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

protected:
  void invalidateLazyModelViewMatrix();

private:
  OvTransformSection(const OvTransformSection&) = delete;
  OvTransformSection& operator=(const OvTransformSection&) = delete;

  void loadModelViewMatrix(const OvTransform* transform, const OvViewpoint* viewpoint);
  void sendViewport() const;
  void sendClipPlane(unsigned index);
  // glEnable or glDisable of one plane unless OpenGL is known to hold that state already.
  void sendClipPlaneState(unsigned index, bool enabled);
  // The given planes again, under the viewpoint of this moment.
  void resendGivenClipPlanes();
  static uint32_t versionOf(const OvGraphicsObject* object) { return object != nullptr ? object->getVersion() : 0; }

  uint64_t mChangeSerial = 0;
  const OvProjection* mProjection;
  uint32_t mProjectionVersion;
  const OvTransform* mTransform;
  uint32_t mTransformVersion;
  const OvViewpoint* mViewpoint;
  uint32_t mViewpointVersion;
  const OvViewport* mViewport;
  uint32_t mViewportVersion;
  // The viewports the current one replaced, oldest first: each live one at most once, never
  // the current one or the default one.
  std::vector<const OvViewport*> mEarlierViewports;
  OvFrameSpace mFrameSpace;
  // Per plane: 0 disabled in OpenGL, 1 enabled, 255 unknown.
  std::vector<uint8_t> mAPIClipPlaneStates;
  OvFoundation::OvMat4<float> mModelViewMatrix;
  mutable bool mInverseValid;
  mutable OvFoundation::OvMat4<float> mInverseModelViewMatrix;
  mutable bool mTransposeValid;
  mutable OvFoundation::OvMat4<float> mTransposeModelViewMatrix;
  mutable bool mInverseTransposeValid;
  mutable OvFoundation::OvMat4<float> mInverseTransposeModelViewMatrix;
  mutable uint32_t mNbLazyEvaluations;
  std::vector<OvFoundation::OvPlane<double>> mClipPlanes;
  std::vector<uint32_t> mClipPlaneBits;
  // The planes a caller has given, and the viewpoint OpenGL holds them under: OpenGL keeps a
  // plane in the eye space of its call, so a world-space plane is sent again when the
  // viewpoint changes.
  std::vector<bool> mClipPlanesGiven;
  bool mAnyClipPlaneGiven;
  const OvViewpoint* mClipPlanesViewpoint;
  uint32_t mClipPlanesViewpointVersion;
  bool mClipPlanesEnabled;
  OvFoundation::OvActivationState mDefaultClipPlanesActivation;
  OvProjection mDefaultProjection;
  OvViewport mDefaultViewport;
};

} // namespace OvGraphics
