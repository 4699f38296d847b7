/*
 * Builds relative moves and turns from the position, orientation and frame accessors: each reads
 * the current placement, combines it with the change and writes it back.
 */
#include "ObjectPackage/OvMovable.h"

namespace OvFoundation {

namespace {
const OvVec3<double> cUnitScale(1.0, 1.0, 1.0);
}

OvMovable::~OvMovable() {}

// By default a scale is ignored and getScale answers 1 on each axis.
void OvMovable::setScale(const OvVec3<double>&) {}

const OvVec3<double>& OvMovable::getScale() const
{
  return cUnitScale;
}

void OvMovable::translateLocal(const OvVec3<double>& offset)
{
  OvMat4<double> frame = getLocalFrame();
  // The frame maps the offset from local axes to the parent's, so it follows the current
  // orientation.
  frame.setTranslation(frame * offset);
  setLocalFrame(frame);
}

void OvMovable::rotateLocal(const OvQuat<double>& rotation)
{
  setOrientation(getOrientation() * rotation);
}

void OvMovable::translateParent(const OvVec3<double>& offset)
{
  setPosition(getPosition() + offset);
}

void OvMovable::rotateParent(const OvQuat<double>& rotation)
{
  const OvMat4<double> turn = rotation.getMatrix();
  if (turn.isIdentity())
    return;
  // Multiplying on the left turns about the parent's origin, so the position moves too.
  setLocalFrame(turn * getLocalFrame());
}

void OvMovable::translateWorld(const OvVec3<double>& offset)
{
  OvMat4<double> frame = getWorldFrame();
  frame.setTranslation(frame.getTranslation() + offset);
  setWorldFrame(frame);
}

void OvMovable::rotateWorld(const OvQuat<double>& rotation)
{
  setWorldFrame(rotation.getMatrix() * getWorldFrame());
}

} // namespace OvFoundation
