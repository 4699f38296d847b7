#include "SceneGraphPackage/OvBillboardModifier.h"

#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvAffineDecomposition.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/Src/OvModifierReferenceView.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "StreamPackage/OvStream.h"

#include <cmath>

namespace OvScene {

namespace {
const char* const cAxisOfRotationField = "AxisOfRotation";

typedef OvFoundation::OvMat4<double> OvMat4d;
typedef OvFoundation::OvVec3<double> OvVec3d;

// T = T·R for the rotation R that differs from the identity in (r0, r0) = a, (r0, c0) = b,
// (c0, r0) = c and (c0, c0) = d, with r0 < c0: only columns r0 and c0 of T change. Each new
// element is the sum the full product forms, less its terms with a zero factor (so a zero
// may come out with the other sign).
void turn(OvGraphics::OvTransform& transform, unsigned r0, unsigned c0, double a, double b, double c, double d)
{
  OvMat4d& m = transform.editMatrix();
  for (unsigned r = 0; r < 3; ++r) {
    const double first = m(r, r0);
    const double second = m(r, c0);
    m(r, r0) = first * a + second * c;
    m(r, c0) = first * b + second * d;
  }
  // The product's bottom row is that of an affine matrix.
  m(3, 0) = 0.0;
  m(3, 1) = 0.0;
  m(3, 2) = 0.0;
  m(3, 3) = 1.0;
}

// The camera position in the frame of a transform: frame⁻¹·camera, formed as the inverse
// matrix would form it, without building that matrix for an identity or rigid frame.
OvVec3d billboardCameraInFrame(const OvMat4d& frame, const OvVec3d& camera)
{
  if (frame.isIdentity())
    return camera;
  if (!frame.isRotation()) {
    OvMat4d inverse;
    frame.getInverse(inverse);
    OvVec3d local;
    inverse.transformPoint(camera, local);
    return local;
  }
  // The rigid inverse: the rotation block transposed and the translation -Rᵀ·t.
  double out[3];
  for (unsigned r = 0; r < 3; ++r) {
    const double back = -(((frame(0, r) * frame(0, 3)) + frame(1, r) * frame(1, 3)) + frame(2, r) * frame(2, 3));
    out[r] = ((frame(0, r) * camera.x + frame(1, r) * camera.y) + frame(2, r) * camera.z) + back;
  }
  return OvVec3d(out[0], out[1], out[2]);
}
} // namespace

const OvGraphics::OvShapeCommand* OvBillboardModifier::evaluateModified(const OvNodeRendererContext* context)
{
  // The chain below, as the base evaluates it, without a second virtual call.
  OvShapeModifier* below = mModifiedSlots[0].second;
  const OvGraphics::OvShapeCommand* command = below != nullptr ? below->evaluateModified(context) : mReference;
  if (command == nullptr)
    return command;
  OvGraphics::OvGeometry* geometry = command->editGeometry();
  // Without a first primitive there is nothing to turn off culling on, and no bound to aim.
  if (geometry == nullptr || geometry->getNbPrimitives() == 0 || geometry->getPrimitive(0) == nullptr)
    return command;
  if (geometry->getPrimitive(0)->getCullMode() != OvGraphics::OvPrimitive::eDisabled) {
    geometry->invalidateBound();
    OvGraphics::OvPrimitive* primitive = geometry->editPrimitive(0);
    if (primitive->getCullMode() != OvGraphics::OvPrimitive::eDisabled)
      primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  }

  OvGraphics::OvTransform* transform = command->editTransform();
  const OvGraphics::OvView* view = modifierReferenceView(context);
  if (transform == nullptr || view == nullptr)
    return command;
  const OvMat4d& cameraFrame = view->getViewpoint().getMatrix();

  switch (mAxisOfRotation) {
  case eAxisY:
  case eAxisZ: {
    const OvVec3d local = billboardCameraInFrame(transform->getMatrix(), cameraFrame.getTranslation());
    OvVec3d d = local;
    if (mAxisOfRotation == eAxisY) {
      d = local - geometry->getBound().getCenter();
      d.y = 0.0;
    } else {
      d.z = 0.0;
    }
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0))
      break;
    if (mAxisOfRotation == eAxisY) {
      const double s = d.x / length;
      const double c = d.z / length;
      turn(*transform, 0, 2, c, s, -s, c);
    } else {
      const double s = d.x / length;
      const double c = -d.y / length;
      turn(*transform, 0, 1, c, -s, s, c);
    }
    break;
  }
  case eScreenAligned: {
    bool unitScale = false;
    OvVec3d cameraTranslation, cameraScale, translation, scale;
    OvFoundation::OvQuat<double> cameraRotation, cameraScaleOrientation, rotation, scaleOrientation;
    OvFoundation::decomposeMatrix(cameraFrame.getValue(), cameraFrame.isIdentity(), unitScale, cameraTranslation,
                                  cameraRotation, cameraScale, cameraScaleOrientation);
    const OvMat4d& frame = transform->getMatrix();
    OvFoundation::decomposeMatrix(frame.getValue(), frame.isIdentity(), unitScale, translation, rotation, scale,
                                  scaleOrientation);
    OvMat4d aligned;
    aligned.setTranslationRotationScale(translation, cameraRotation, scale);
    transform->setMatrix(aligned);
    break;
  }
  default:
    break;
  }
  return command;
}

OvFoundation::OvStream& OvBillboardModifier::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvShapeModifier::write(stream);
  stream.beginField(cAxisOfRotationField);
  stream << static_cast<unsigned int>(mAxisOfRotation);
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvBillboardModifier::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvShapeModifier::read(stream);
  if (version != 0 && stream.readField(cAxisOfRotationField)) {
    unsigned int axis = mAxisOfRotation;
    stream >> axis;
    mAxisOfRotation = static_cast<OvRotationAxis>(axis);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvBillboardModifier, "OvBillboardModifier", OvShapeModifier, 1)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
