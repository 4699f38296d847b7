/*
 * Keeps the listener's position, orientation and velocity, each setter writing its member only
 * when at least one component differs by exact comparison, without a tolerance.
 */
#include "SceneGraphPackage/Ov3DSoundListener.h"

namespace OvScene {

void Ov3DSoundListener::setPosition(const OvFoundation::OvVec3<double>& position)
{
  if (position.x != mPosition.x || position.y != mPosition.y || position.z != mPosition.z)
    mPosition = position;
}

void Ov3DSoundListener::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  // q and -q turn the listener the same way, yet count as different here.
  if (orientation.x != mOrientation.x || orientation.y != mOrientation.y || orientation.z != mOrientation.z ||
      orientation.w != mOrientation.w)
    mOrientation = orientation;
}

void Ov3DSoundListener::setVelocity(const OvFoundation::OvVec3<double>& velocity)
{
  if (velocity.x != mVelocity.x || velocity.y != mVelocity.y || velocity.z != mVelocity.z)
    mVelocity = velocity;
}

} // namespace OvScene
