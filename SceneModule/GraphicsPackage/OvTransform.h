#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvMat4.h"

namespace OvGraphics {

// The render-state object of one model matrix. Both mutators raise the version, editMatrix
// even when the caller then changes nothing.
class OV_SCENE_API OvTransform : public OvGraphicsObject
{
public:
  static OvTransform* create();

  const OvFoundation::OvMat4<double>& getMatrix() const { return mMatrix; }
  OvFoundation::OvMat4<double>& editMatrix()
  {
    incrementVersion();
    return mMatrix;
  }
  // Copies the values and the identity flag.
  void setMatrix(const OvFoundation::OvMat4<double>& matrix)
  {
    mMatrix = matrix;
    incrementVersion();
  }

  // The shared identity transform; exists between initializeClass and finalizeClass.
  static const OvTransform& getIdentity() { return *msIdentity; }
  // The same, or null outside that time.
  static const OvTransform* findIdentity() { return msIdentity; }

  static OvTransform* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvTransform*>(object); }
  OV_CLASS_REGISTRATION(OvTransform)
  static bool isClassInitialized() { return msType != nullptr; }
  // The shared identity transform; a second call creates nothing.
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  ~OvTransform() override;

protected:
  OvTransform() = default;

  // The type version (1), then "matrix" as 4x4 doubles. Reading takes version 0's 4x4 floats
  // too; a missing field leaves the matrix as it is. The version is raised in any case.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  static OvTransform* msIdentity;

private:
  OvFoundation::OvMat4<double> mMatrix;
};

} // namespace OvGraphics
