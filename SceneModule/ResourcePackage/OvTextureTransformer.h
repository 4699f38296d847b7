#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"

namespace OvGraphics {

// The texture matrix of one fixed-pipeline texture unit. Main thread only.
class OV_SCENE_API OvTextureTransformer : public OvGraphicsObject
{
public:
  static OvTextureTransformer* create();
  static OvTextureTransformer* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvTextureTransformer*>(object);
  }
  static const OvTextureTransformer* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvTextureTransformer*>(object);
  }

  OvTextureTransformer();
  // Both copy the matrix and raise the version of the target.
  OvTextureTransformer(const OvTextureTransformer& other);
  OvTextureTransformer& operator=(const OvTextureTransformer& other);
  ~OvTextureTransformer() override;

  const OvFoundation::OvMat4<float>& getMatrix() const { return mMatrix; }
  // Changes through the returned matrix do not raise the version.
  OvFoundation::OvMat4<float>& editMatrix() { return mMatrix; }
  void setMatrix(const OvFoundation::OvMat4<float>& matrix);
  // The matrix of a 2D texture placement, on column vectors: S·R·T(centre + translation),
  // then the centre taken off the translation column; R turns by `angle` (radians) about z,
  // S scales by (scale.x, scale.y, 0), so that a scale other than (1, 1) sets r to 0. An
  // angle of 0 and a scale of (1, 1) leave their factor out.
  void setMatrix(const OvFoundation::OvVec2<float>& translation, float angle, const OvFoundation::OvVec2<float>& scale,
                 const OvFoundation::OvVec2<float>& centre);

  OV_CLASS_REGISTRATION(OvTextureTransformer)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvMat4<float> mMatrix;
};

} // namespace OvGraphics
