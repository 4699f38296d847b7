/*
 * Keeps clip planes in the command's own frame next to a copy in world space, and sends the world
 * copy to the device's transform section on render. Three parallel lists (local plane, world
 * plane, enabled flag) grow and shrink together, so one index addresses all three. A new or
 * replaced plane is converted with the current frame, and a changed frame converts the whole list
 * again from the local planes.
 */
#include "ViewPackage/OvClipCommand.h"

#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "ViewPackage/OvViewCommand.h"

namespace OvGraphics {

namespace {

OvFoundation::OvPlane<double> toWorld(const OvFoundation::OvPlane<double>& plane,
                                      const OvFoundation::OvMat4<double>& frame)
{
  OvFoundation::OvPlane<double> world;
  world.localToWorld(plane, frame);
  return world;
}

} // namespace

void OvClipCommand::render(OvGraphicsDevice& device) const
{
  OvViewCommand::applyClipPlanes(device.editTransformSection(), mWorldClipPlanes, mClipPlanesEnabled,
                                 mClipPlanesActivation);
}

void OvClipCommand::pushClipPlane(const OvFoundation::OvPlane<double>& plane, bool enabled)
{
  mClipPlanes.push_back(plane);
  mWorldClipPlanes.push_back(toWorld(plane, mFrame));
  mClipPlanesEnabled.push_back(enabled);
}

void OvClipCommand::popClipPlane()
{
  if (mClipPlanes.empty())
    return;
  mClipPlanes.pop_back();
  mWorldClipPlanes.pop_back();
  mClipPlanesEnabled.pop_back();
}

void OvClipCommand::setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index)
{
  if (index >= mClipPlanes.size())
    return;
  mClipPlanes[index] = plane;
  mWorldClipPlanes[index] = toWorld(plane, mFrame);
}

void OvClipCommand::enableClipPlane(unsigned char index)
{
  if (index < mClipPlanesEnabled.size())
    mClipPlanesEnabled[index] = true;
}

void OvClipCommand::disableClipPlane(unsigned char index)
{
  if (index < mClipPlanesEnabled.size())
    mClipPlanesEnabled[index] = false;
}

void OvClipCommand::setFrame(const OvFoundation::OvMat4<double>& frame)
{
  // An equal frame would give the same world planes, so the conversion is skipped; two identity
  // frames are settled before the matrices are compared.
  if ((frame.isIdentity() && mFrame.isIdentity()) || frame == mFrame)
    return;
  mFrame = frame;
  for (size_t i = 0; i < mClipPlanes.size(); ++i)
    mWorldClipPlanes[i] = toWorld(mClipPlanes[i], mFrame);
}

OV_CLASS_DEFINITION(OvClipCommand, "OvClipCommand", OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
