#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

class OvGraphicsObject;

// The device section of the matrices: the model-view matrix as sent to OpenGL with its
// inverse, transpose and inverse transpose computed on first request and kept until the
// matrix changes, the current viewpoint and transform, and the user clip planes.
//
// The viewpoint is held as a graphics object (for its identity and version) with the
// function that answers its world-to-camera matrix; no viewpoint means the identity.
class OV_SCENE_API OvTransformSection : public OvGraphicsDeviceSection
{
public:
  enum OvFrameSpace : int32_t
  {
    eModelViewSpace = 0,
    eProjectionSpace = 1,
    eScreenSpace = 2,
    eTextureSpace = 3
  };
  typedef const OvFoundation::OvMat4<double>& (*OvInverseMatrixFunction)(const OvGraphicsObject& viewpoint);

  OvTransformSection();
  ~OvTransformSection() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  // Selects the OpenGL matrix stack; glMatrixMode only when the frame space changes.
  void setFrameSpace(OvFrameSpace space);
  OvFrameSpace getFrameSpace() const { return mFrameSpace; }

  // A null viewpoint or function stands for the identity viewpoint. The model-view matrix is
  // sent again at the next setTransform.
  void setViewpoint(const OvGraphicsObject* viewpoint, OvInverseMatrixFunction inverseMatrix);
  const OvGraphicsObject* getViewpoint() const { return mViewpoint; }
  // The current viewpoint's world-to-camera matrix.
  const OvFoundation::OvMat4<double>& getViewpointInverseMatrix() const;

  // Loads the viewpoint's inverse times the transform's matrix as the model-view matrix;
  // nothing when the transform, its version and the viewpoint's version are those loaded last.
  void setTransform(const OvTransform& transform);
  const OvTransform* getTransform() const { return mTransform; }
  // Loads the matrix as given.
  void setModelViewMatrix(const OvFoundation::OvMat4<float>& matrix);

  const OvFoundation::OvMat4<float>& getModelViewMatrix() const { return mModelViewMatrix; }
  const OvFoundation::OvMat4<float>& getInverseModelViewMatrix() const;
  const OvFoundation::OvMat4<float>& getTransposeModelViewMatrix() const;
  const OvFoundation::OvMat4<float>& getInverseTransposeModelViewMatrix() const;
  // How many derived matrices were computed since construction (each query after the first
  // of a change is a flag test).
  uint32_t getNbLazyEvaluations() const { return mNbLazyEvaluations; }

  // index below getNbAPIClipPlanes(); other indices are ignored (the getters answer a
  // default plane and false).
  void setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index);
  const OvFoundation::OvPlane<double>& getClipPlane(unsigned char index) const;
  unsigned char getNbAPIClipPlanes() const { return static_cast<unsigned char>(mClipPlanes.size()); }
  void enableClipPlane(unsigned char index);
  void disableClipPlane(unsigned char index);
  bool isClipPlaneEnabled(unsigned char index) const;
  // The global switch: every plane whose bit is set follows it.
  void enableClipPlanes();
  void disableClipPlanes();
  bool isClipPlanesEnabled() const { return mClipPlanesEnabled; }
  // Stores any value, DefaultActivation included.
  void setDefaultClipPlanesActivation(OvFoundation::OvActivationState a) { mDefaultClipPlanesActivation = a; }
  OvFoundation::OvActivationState getDefaultClipPlanesActivation() const { return mDefaultClipPlanesActivation; }

  // Clean-up hooks of destroyed objects. A removed current viewpoint is replaced by the
  // identity, and the light units that sent a light under it send it again.
  static void removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeTransformObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

protected:
  void invalidateLazyModelViewMatrix();

private:
  void sendModelViewMatrix();
  void sendClipPlaneSwitch(unsigned index) const;

  OvFoundation::OvMat4<float> mModelViewMatrix;
  mutable bool mInverseValid;
  mutable OvFoundation::OvMat4<float> mInverseModelViewMatrix;
  mutable bool mTransposeValid;
  mutable OvFoundation::OvMat4<float> mTransposeModelViewMatrix;
  mutable bool mInverseTransposeValid;
  mutable OvFoundation::OvMat4<float> mInverseTransposeModelViewMatrix;
  mutable uint32_t mNbLazyEvaluations;
  OvFrameSpace mFrameSpace;
  bool mFrameSpaceKnown;
  const OvGraphicsObject* mViewpoint;
  OvInverseMatrixFunction mViewpointInverse;
  uint32_t mViewpointVersion;
  const OvTransform* mTransform;
  uint32_t mTransformVersion;
  std::vector<OvFoundation::OvPlane<double>> mClipPlanes;
  std::vector<uint32_t> mClipPlaneBits;
  bool mClipPlanesEnabled;
  OvFoundation::OvActivationState mDefaultClipPlanesActivation;
};

} // namespace OvGraphics
