/*
 * Keeps clip planes in three vectors that share one index: the plane as given, its world image and
 * its enabled flag. The world images depend on the planes and on the frame, so a change to either
 * must bring them up to date before render hands them to the device. One activation covers the
 * whole set, beside the flag of each plane.
 */
#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ObjectPackage/OvAssert.h"

#include <vector>

namespace OvGraphics {

// Clip planes given in the command's own frame; the device receives their world images.
// The activation starts "Enabled".
class OV_SCENE_API OvClipCommand : public OvGraphicsCommand
{
  OV_CLASS_REGISTRATION(OvClipCommand)

  OvClipCommand() = default;
  OvClipCommand(const OvClipCommand& other) = default;
  OvClipCommand& operator=(const OvClipCommand& other) = default;

  void render(OvGraphicsDevice& device) const override;

  // Indices below getNbClipPlanes(); others are ignored.
  void pushClipPlane(const OvFoundation::OvPlane<double>& plane, bool enabled);
  void popClipPlane();
  void setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index);
  // In the command's frame.
  // The index must be below the count (asserted).
  const OvFoundation::OvPlane<double>& getClipPlane(unsigned char index) const
  {
    OV_ASSERT(index < mClipPlanes.size(), "OvClipCommand::getClipPlane: the index must be below the count");
    return mClipPlanes[index];
  }
  // Has the same precondition as getClipPlane. The result refers into the vector, so don't keep it
  // across a push or pop.
  const OvFoundation::OvPlane<double>& getWorldClipPlane(unsigned char index) const
  {
    OV_ASSERT(index < mWorldClipPlanes.size(), "OvClipCommand::getWorldClipPlane: the index must be below the count");
    return mWorldClipPlanes[index];
  }
  unsigned char getNbClipPlanes() const { return static_cast<unsigned char>(mClipPlanes.size()); }
  void enableClipPlane(unsigned char index);
  void disableClipPlane(unsigned char index);
  // Unlike the two plane getters, takes any index: with two planes, index 2 fails the size test
  // and gives false before the flags are read.
  bool isClipPlaneEnabled(unsigned char index) const
  {
    return index < mClipPlanesEnabled.size() && mClipPlanesEnabled[index];
  }
  OvFoundation::OvActivationState getClipPlanesActivation() const { return mClipPlanesActivation; }
  void setClipPlanesActivation(OvFoundation::OvActivationState a) { mClipPlanesActivation = a; }
  // An equal frame recomputes nothing.
  void setFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getFrame() const { return mFrame; }

private:
  // The three vectors must stay equal in length and order, or a plane would be paired with the
  // flag or world image of another.
  std::vector<OvFoundation::OvPlane<double>> mClipPlanes;
  std::vector<OvFoundation::OvPlane<double>> mWorldClipPlanes;
  std::vector<bool> mClipPlanesEnabled;
  OvFoundation::OvActivationState mClipPlanesActivation = OvFoundation::eEnabled;
  OvFoundation::OvMat4<double> mFrame;
};

} // namespace OvGraphics
