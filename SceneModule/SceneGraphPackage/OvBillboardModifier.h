#pragma once

#include "SceneGraphPackage/OvModifier.h"

#include <cstdint>

namespace OvScene {

// Turns a shape towards the camera of the reference view: about its local Y axis, about its
// local Z axis or fully into the camera's orientation. It rewrites the transform of the
// command it receives, which the shape node has just set from the world frame, and switches
// face culling off on the geometry's first primitive. Stateless between frames.
class OV_SCENE_API OvBillboardModifier : public OvShapeModifier
{
public:
  enum OvRotationAxis : uint32_t
  {
    eScreenAligned = 0,
    eAxisY = 1,
    eAxisZ = 2
  };

  OvBillboardModifier() = default;

  OvRotationAxis getAxisOfRotation() const { return mAxisOfRotation; }
  // Values outside the enumeration are kept; they leave the transform alone.
  void setAxisOfRotation(OvRotationAxis axis) { mAxisOfRotation = axis; }

  // The command of the slot-0 modifier (or the reference), turned in place. A command
  // without geometry, first primitive or transform comes back untouched.
  const OvGraphics::OvShapeCommand* evaluateModified(const OvNodeRendererContext* context) override;

  static OvBillboardModifier* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvBillboardModifier*>(object);
  }
  OV_CLASS_REGISTRATION(OvBillboardModifier)

protected:
  ~OvBillboardModifier() override = default;

  // The type version (1), the modifier fields, then "AxisOfRotation" as an unsigned int.
  // Objects of version 0 keep eAxisY.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvRotationAxis mAxisOfRotation = eAxisY;
};

} // namespace OvScene
