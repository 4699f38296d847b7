/*
 * Keeps a tree's placement in two interchangeable forms, a matrix and a set of position, rotation
 * and scale, and converts between them only when the other form is needed. Setting one form marks
 * the other stale, and a getter refreshes the form it returns. One form has to be valid at any
 * time, since each is rebuilt from the other. The world bound is cached in the same way, from the
 * tree data's bound and the matrix.
 */
#include "VegetationPackage/OvTreeInstance.h"

#include "VegetationPackage/OvTreeData.h"

namespace OvScene {

OvTreeInstance::OvTreeInstance()
  : mScale(1.0, 1.0, 1.0)
  , mOrientation(0.0, 0.0, 0.0, 1.0)
{
}

OvTreeInstance::~OvTreeInstance() = default;

void OvTreeInstance::setTreeData(const OvTreeData* treeData)
{
  mTreeData = treeData;
  mBoundValid = false;
}

void OvTreeInstance::updateComponents() const
{
  if (mComponentsValid)
    return;
  // decompose also yields a scale orientation, which is dropped here, so a matrix scaled along
  // turned axes is not fully described by the three parts.
  OvFoundation::OvQuat<double> scaleOrientation;
  mLocalFrame.decompose(mPosition, mOrientation, mScale, scaleOrientation);
  mComponentsValid = true;
}

void OvTreeInstance::setPosition(const OvFoundation::OvVec3<double>& position)
{
  // Fetches the rotation and scale of a matrix set earlier; without this, clearing mFrameValid
  // would lose them.
  updateComponents();
  if (position.x == mPosition.x && position.y == mPosition.y && position.z == mPosition.z)
    return;
  mPosition = position;
  mFrameValid = false;
  mBoundValid = false;
}

void OvTreeInstance::setScale(const OvFoundation::OvVec3<double>& scale)
{
  updateComponents();
  if (scale.x == mScale.x && scale.y == mScale.y && scale.z == mScale.z)
    return;
  mScale = scale;
  mFrameValid = false;
  mBoundValid = false;
}

void OvTreeInstance::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  updateComponents();
  if (orientation.x == mOrientation.x && orientation.y == mOrientation.y && orientation.z == mOrientation.z &&
      orientation.w == mOrientation.w)
    return;
  mOrientation = orientation;
  mFrameValid = false;
  mBoundValid = false;
}

const OvFoundation::OvVec3<double>& OvTreeInstance::getPosition() const
{
  updateComponents();
  return mPosition;
}

const OvFoundation::OvVec3<double>& OvTreeInstance::getScale() const
{
  updateComponents();
  return mScale;
}

const OvFoundation::OvQuat<double>& OvTreeInstance::getOrientation() const
{
  updateComponents();
  return mOrientation;
}

void OvTreeInstance::setLocalFrame(const OvFoundation::OvMat4<double>& frame)
{
  // Against the frame in force, not a stale one that components set since have replaced.
  if (frame == getLocalFrame())
    return;
  mLocalFrame = frame;
  mBoundValid = false;
  mFrameValid = true;
  mComponentsValid = false;
}

const OvFoundation::OvMat4<double>& OvTreeInstance::getLocalFrame() const
{
  if (!mFrameValid) {
    mLocalFrame.identity();
    mLocalFrame.setTranslationRotationScale(mPosition, mOrientation, mScale);
    mFrameValid = true;
  }
  return mLocalFrame;
}

const OvFoundation::OvBox<double>& OvTreeInstance::getBound() const
{
  if (!mBoundValid) {
    // Without tree data the bound is null, and that answer is cached too.
    if (mTreeData != nullptr)
      mBound.localToWorld(mTreeData->getBound(), getLocalFrame());
    else
      mBound.setNull();
    mBoundValid = true;
  }
  return mBound;
}

} // namespace OvScene
