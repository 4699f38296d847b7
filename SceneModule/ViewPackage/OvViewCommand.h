#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvPlane.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvAssert.h"

#include <vector>

namespace OvGraphics {

class OvTransformSection;
class OvView;

// Sets a view (viewport, viewpoint, projection) and the clip planes on the device. The
// command holds a reference on its view. Planes start disabled, and the activation of the
// whole set starts "Disabled".
class OV_SCENE_API OvViewCommand : public OvGraphicsCommand
{
  OV_CLASS_REGISTRATION(OvViewCommand)

  OvViewCommand() = default;
  OvViewCommand(const OvViewCommand& other);
  OvViewCommand& operator=(const OvViewCommand& other);
  ~OvViewCommand() override;

  void render(OvGraphicsDevice& device) const override;

  const OvView* getView() const { return mView.get(); }
  OvView* editView() { return const_cast<OvView*>(mView.get()); }
  void setView(const OvView* view);

  // Indices below getNbClipPlanes(); others are ignored.
  void pushClipPlane(const OvFoundation::OvPlane<double>& plane);
  void popClipPlane();
  void setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index);
  // The index must be below the count (asserted).
  const OvFoundation::OvPlane<double>& getClipPlane(unsigned char index) const
  {
    OV_ASSERT(index < mClipPlanes.size(), "OvViewCommand::getClipPlane: the index must be below the count");
    return mClipPlanes[index];
  }
  unsigned char getNbClipPlanes() const { return static_cast<unsigned char>(mClipPlanes.size()); }
  void enableClipPlane(unsigned char index);
  void disableClipPlane(unsigned char index);
  bool isClipPlaneEnabled(unsigned char index) const
  {
    return index < mClipPlanesEnabled.size() && mClipPlanesEnabled[index];
  }
  OvFoundation::OvActivationState getClipPlanesActivation() const { return mClipPlanesActivation; }
  void setClipPlanesActivation(OvFoundation::OvActivationState a) { mClipPlanesActivation = a; }

  // Applies planes with their flags and an activation to the transform section; planes
  // beyond those the device offers are ignored, the device's remaining planes are disabled.
  static void applyClipPlanes(OvTransformSection& section, const std::vector<OvFoundation::OvPlane<double>>& planes,
                              const std::vector<bool>& enabled, OvFoundation::OvActivationState activation);

private:
  OvGraphicsObjectPointer<const OvView> mView;
  std::vector<OvFoundation::OvPlane<double>> mClipPlanes;
  std::vector<bool> mClipPlanesEnabled;
  OvFoundation::OvActivationState mClipPlanesActivation = OvFoundation::eDisabled;
};

} // namespace OvGraphics
