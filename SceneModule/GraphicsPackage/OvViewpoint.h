#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

namespace OvGraphics {

// The placement of a camera in the world as a camera-to-world matrix: its first three
// columns are the camera's x, y and z axes in world coordinates, the fourth its position.
// The camera looks along its -z axis with +y up. The world-to-camera inverse is computed
// when first asked for after a change. Viewpoints are counted graphics objects that several
// views may share.
class OV_SCENE_API OvViewpoint : public OvGraphicsObject
{
public:
  // A new viewpoint with its object record; the caller takes it unreferenced.
  static OvViewpoint* create();
  // The viewpoint named "IdentityViewpoint", shared by the process between class start and
  // stop (the class holds one reference); null outside that time.
  static OvViewpoint* getIdentity() { return msIdentity; }

  const OvFoundation::OvMat4<double>& getMatrix() const { return mMatrix; }
  // Raises the version and marks the inverse out of date before handing out the matrix, as a
  // change is expected.
  OvFoundation::OvMat4<double>& editMatrix();
  // A matrix with a value that is not finite is refused with a warning and changes nothing.
  void setMatrix(const OvFoundation::OvMat4<double>& matrix);
  const OvFoundation::OvMat4<double>& getInverseMatrix() const;

  // A camera at eye looking at center, up giving the upward direction. Eye equal to center, up
  // along the line of sight, or a value that is not finite has no defined orientation: it is
  // refused with a warning and changes nothing.
  void lookAt(const OvFoundation::OvVec3<double>& eye, const OvFoundation::OvVec3<double>& center,
              const OvFoundation::OvVec3<double>& up);

  OvViewpoint();
  ~OvViewpoint() override;

  // The shared identity viewpoint is ended only by the class finalisation.
  void destroy(bool flag) override;
  using OvGraphicsObject::destroy;

  // Null for a null object or an object of another class.
  static OvViewpoint* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvViewpoint*>(object); }
  OV_CLASS_REGISTRATION(OvViewpoint)

protected:
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  // The type version, then "matrix" as 4x4 doubles (floats in version 0).
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvViewpoint(const OvViewpoint&) = delete;
  OvViewpoint& operator=(const OvViewpoint&) = delete;

  OvFoundation::OvMat4<double> mMatrix;
  mutable OvFoundation::OvMat4<double> mInverseMatrix;
  mutable bool mInverseValid;

  static OvViewpoint* msIdentity;
  static bool msIsFinalizing;
};

} // namespace OvGraphics
