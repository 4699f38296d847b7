/*
 * Carries a view and a list of clip planes to a device as one graphics command. Rendering first
 * lets the view send its transforms, then hands the planes to the device's transform section.
 * Planes and their enabled flags sit in two parallel vectors, which must grow and shrink together.
 */
#include "ViewPackage/OvViewCommand.h"

#include "ObjectPackage/OvType.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "ViewPackage/OvView.h"

namespace OvGraphics {

OvViewCommand::OvViewCommand(const OvViewCommand& other)
  : OvGraphicsCommand(other)
  , mClipPlanes(other.mClipPlanes)
  , mClipPlanesEnabled(other.mClipPlanesEnabled)
  , mClipPlanesActivation(other.mClipPlanesActivation)
{
  // The copy refers to the same view, not to a clone of it.
  setView(other.mView.get());
}

OvViewCommand& OvViewCommand::operator=(const OvViewCommand& other)
{
  OvGraphicsCommand::operator=(other);
  setView(other.mView.get());
  mClipPlanes = other.mClipPlanes;
  mClipPlanesEnabled = other.mClipPlanesEnabled;
  mClipPlanesActivation = other.mClipPlanesActivation;
  return *this;
}

OvViewCommand::~OvViewCommand()
{
  setView(nullptr);
}

void OvViewCommand::setView(const OvView* view)
{
  mView.reset(view);
}

void OvViewCommand::pushClipPlane(const OvFoundation::OvPlane<double>& plane)
{
  mClipPlanes.push_back(plane);
  // A new plane starts disabled and has no effect until enableClipPlane is called with its index.
  mClipPlanesEnabled.push_back(false);
}

void OvViewCommand::popClipPlane()
{
  if (mClipPlanes.empty())
    return;
  mClipPlanes.pop_back();
  mClipPlanesEnabled.pop_back();
}

void OvViewCommand::setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index)
{
  // An index past the end is ignored; the list grows only through pushClipPlane.
  if (index < mClipPlanes.size())
    mClipPlanes[index] = plane;
}

void OvViewCommand::enableClipPlane(unsigned char index)
{
  if (index < mClipPlanesEnabled.size())
    mClipPlanesEnabled[index] = true;
}

void OvViewCommand::disableClipPlane(unsigned char index)
{
  if (index < mClipPlanesEnabled.size())
    mClipPlanesEnabled[index] = false;
}

void OvViewCommand::applyClipPlanes(OvTransformSection& section,
                                    const std::vector<OvFoundation::OvPlane<double>>& planes,
                                    const std::vector<bool>& enabled, OvFoundation::OvActivationState activation)
{
  // An explicit state wins; only eDefaultActivation looks at the section's own default. When
  // disabled, the planes already in the section are not rewritten.
  if (activation == OvFoundation::eDisabled || (activation == OvFoundation::eDefaultActivation &&
                                                section.getDefaultClipPlanesActivation() == OvFoundation::eDisabled)) {
    section.disableClipPlanes();
    return;
  }
  section.enableClipPlanes();
  const size_t n = section.getNbAPIClipPlanes();
  size_t i = 0;
  // Planes beyond what the section supports are dropped. A plane without a matching flag counts as
  // disabled.
  for (; i < planes.size() && i < n; ++i) {
    const auto index = static_cast<unsigned char>(i);
    section.setClipPlane(planes[i], index);
    if (i < enabled.size() && enabled[i])
      section.enableClipPlane(index);
    else
      section.disableClipPlane(index);
  }
  // Switches off slots left on by an earlier command: with 2 planes and 6 slots, slots 2 to 5 are
  // disabled here.
  for (; i < n; ++i)
    section.disableClipPlane(static_cast<unsigned char>(i));
}

void OvViewCommand::render(OvGraphicsDevice& device) const
{
  if (mView != nullptr)
    mView->render(device);
  // Applied even without a view, so such a command changes the clip planes alone and leaves the
  // transforms as they were.
  applyClipPlanes(device.editTransformSection(), mClipPlanes, mClipPlanesEnabled, mClipPlanesActivation);
}

OV_CLASS_DEFINITION(OvViewCommand, "OvViewCommand", OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
