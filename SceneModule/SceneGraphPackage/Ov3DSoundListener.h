#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Where the one who hears stands: position, orientation (identity: looking down -Z with +Y
// up) and velocity, in world coordinates. The sound device pushes it to the audio output
// (buildListener) and then marks it built.
class OV_SCENE_API Ov3DSoundListener
{
public:
  Ov3DSoundListener() = default;

  const OvFoundation::OvVec3<double>& getPosition() const { return mPosition; }
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  const OvFoundation::OvVec3<double>& getVelocity() const { return mVelocity; }
  // Each assigns only when a component differs.
  void setPosition(const OvFoundation::OvVec3<double>& position);
  void setOrientation(const OvFoundation::OvQuat<double>& orientation);
  void setVelocity(const OvFoundation::OvVec3<double>& velocity);

  bool isBuilt() const { return mBuilt; }
  void setBuilt(bool built) { mBuilt = built; }
  bool isActive() const { return false; }

private:
  OvFoundation::OvVec3<double> mPosition{0, 0, 0};
  OvFoundation::OvQuat<double> mOrientation;
  OvFoundation::OvVec3<double> mVelocity{0, 0, 0};
  bool mBuilt = false;
};

} // namespace OvScene
