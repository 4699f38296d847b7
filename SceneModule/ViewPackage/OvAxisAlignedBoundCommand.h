#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvShapeCommand.h"

namespace OvGraphics {

// Shows a bounding volume as a wire box: a shared unit-cube geometry drawn as lines with a
// white emissive material, placed on the volume by the command's own transform.
class OV_SCENE_API OvAxisAlignedBoundCommand : public OvShapeCommand
{
public:
  // The shared cube, an own transform and environment, and a shader of a white emissive
  // material with a polygon offset towards the viewer for lines.
  OvAxisAlignedBoundCommand();
  ~OvAxisAlignedBoundCommand() override;

  // Fits the transform so that the unit cube becomes the axis-aligned box of the volume: a
  // point gives a cube of size 0 at it, a sphere the box of its absolute radius, a box itself;
  // other volumes keep the unit cube at the origin.
  void evaluateAxisAlignedBound(const OvFoundation::OvVolume<double>& volume);

  // The shared unit cube, made on the first call after the class start (safe from several
  // threads) and kept until its stop; null outside them.
  static const OvGeometry* getBoxBoundGeometry();
  static void staticInitialize();
  static void staticFinalize();

  OV_CLASS_REGISTRATION(OvAxisAlignedBoundCommand)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static OvGeometry* sharedBoxBoundGeometry();
  // Called with the class's lock held.
  static void makeBoxBoundGeometry();

  static OvGeometry* msBoxBoundGeometry;
};

} // namespace OvGraphics
