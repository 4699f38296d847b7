#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvMat4.h"

#include <cstdint>

namespace OvGraphics {

// The names of OvProjection::OvProjectionType, in value order, as object files store them.
OV_SCENE_API extern const char* gProjectionTypeNames[2];

// How view space is projected to clip space, with OpenGL's conventions: the camera looks
// along -z, near and far are positive distances in front of it, clip depth runs from -1 at
// near to +1 at far. A projection is an orthographic box or a perspective frustum, described
// by six values (left, right, bottom, top at the near distance for a frustum, in view space
// for a box; near; far) or directly by a matrix. Both forms are kept; whichever is out of date
// is derived when asked for, so the derive-on-demand getters write to the object and a
// projection belongs to one thread. Every change raises the version; deriving does not.
class OV_SCENE_API OvProjection : public OvGraphicsObject
{
public:
  enum OvProjectionType : int32_t
  {
    eOrthographic = 0,
    ePerspective = 1
  };

  // A perspective frustum of ±0.04 at near 0.1, far 1000: a vertical field of view of about
  // 43.6 degrees and an aspect ratio of 1.
  OvProjection();
  // The copy takes every value and flag; the target's version is raised.
  OvProjection(const OvProjection& other);
  OvProjection& operator=(const OvProjection& other);
  ~OvProjection() override;

  // Store the six values and the type and make both forms valid; the aspect flag stays. Equal
  // opposite values are not refused: the matrix then holds infinities.
  void setPerspectiveFrustum(double left, double right, double bottom, double top, double nearDistance,
                             double farDistance);
  void setOrthographicFrustum(double left, double right, double bottom, double top, double nearDistance,
                              double farDistance);
  // The names the device's transform section knows the two setters above by.
  void evaluatePerspectiveProjection(double left, double right, double bottom, double top, double nearDistance,
                                     double farDistance)
  {
    setPerspectiveFrustum(left, right, bottom, top, nearDistance, farDistance);
  }
  void evaluateOrthographicProjection(double left, double right, double bottom, double top, double nearDistance,
                                      double farDistance)
  {
    setOrthographicFrustum(left, right, bottom, top, nearDistance, farDistance);
  }

  // A centred frustum of the full vertical field of view fovY (radians); the projection
  // becomes aspect-dependent. A zero width (aspect 0, fovY 0) changes nothing. Equal near and
  // far, or a value that is not finite, change nothing either and are reported as a warning;
  // so are a field of view below 0 or beyond a half turn, and a near distance below 0.
  void setPerspective(double fovY, double aspectRatio, double nearDistance, double farDistance);
  // A centred box of the given height; the projection becomes aspect-dependent. A zero width
  // changes nothing; equal near and far, or a value that is not finite, are reported and
  // change nothing.
  void setOrthographic(double height, double aspectRatio, double nearDistance, double farDistance);

  // The matrix becomes authoritative: the six values and the type are derived from it when
  // asked for; the projection is no longer aspect-dependent.
  void setMatrix(const OvFoundation::OvMat4<double>& matrix);
  // Evaluated from the six values first when out of date.
  const OvFoundation::OvMat4<double>& getMatrix() const;
  // True while the matrix set directly is authoritative (the six values are derived).
  bool isMatrixSetDirectly() const { return !mFieldsValid; }

  // Each makes the six values authoritative (deriving the other five first when the matrix
  // was) and leaves the matrix to be evaluated again.
  void setLeft(const double& left);
  void setRight(const double& right);
  void setBottom(const double& bottom);
  void setTop(const double& top);
  void setFar(const double& farDistance);
  // With keepFieldOfView, for a perspective projection and a new near above 0 (the old one
  // above 0 too), left, right, bottom and top scale with the near distance, so that the
  // frustum keeps its angles, its field of view and its aspect ratio.
  void setNear(const double& nearDistance, bool keepFieldOfView);

  // A change of type keeps the six values: a box becomes the frustum with the same values
  // and the reverse.
  void setProjectionType(OvProjectionType type);
  // Derived from a matrix set directly, like the six values.
  OvProjectionType getProjectionType() const
  {
    deriveFieldsIfNeeded();
    return mProjectionType;
  }

  const double& getLeft() const;
  const double& getRight() const;
  const double& getBottom() const;
  const double& getTop() const;
  const double& getNear() const;
  const double& getFar() const;
  double getWidth() const;
  double getHeight() const;
  double getAspectRatio() const;
  // The angle between the bottom and the top planes of a perspective projection whose near
  // is above 0; 0 otherwise.
  double getVerticalFov() const;

  bool isAspectDependant() const { return mAspectDependant; }
  void setAspectDependantEnabled(bool enabled) { mAspectDependant = enabled; }

  // The six planes in view space, normals inward, in the order near, far, left, right,
  // bottom, top; the frustum is made finite. Unknown types leave it unchanged.
  void getFrustum(OvFoundation::OvFrustum<double>& frustum) const;

  // Null for a null object or an object of another class.
  static OvProjection* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvProjection*>(object); }
  OV_CLASS_REGISTRATION(OvProjection)

protected:
  // The type version, "type" by name, then "matrix" as 4x4 doubles (floats in version 0).
  // A matrix read makes the matrix authoritative, as setMatrix does.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void storeFrustum(OvProjectionType type, double left, double right, double bottom, double top, double nearDistance,
                    double farDistance);
  // The matrix from the six values and the type; the version is not raised.
  void evaluateMatrix() const;
  // The six values and the type from the matrix; the version is not raised.
  void evaluateFields() const;
  void deriveFieldsIfNeeded() const
  {
    if (!mFieldsValid)
      evaluateFields();
  }
  // After a change of one of the six values.
  void valuesChanged();

  mutable OvFoundation::OvMat4<double> mMatrix;
  mutable double mLeft;
  mutable double mRight;
  mutable double mTop;
  mutable double mBottom;
  mutable double mNear;
  mutable double mFar;
  mutable OvProjectionType mProjectionType;
  mutable bool mFieldsValid;
  mutable bool mMatrixValid;
  bool mAspectDependant;
};

} // namespace OvGraphics
