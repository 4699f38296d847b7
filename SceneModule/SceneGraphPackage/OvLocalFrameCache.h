#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "SceneGraphPackage/OvNodeInterface.h"

#include <cmath>

namespace OvScene {

// A node's local frame kept in two interchangeable forms: the matrix, held here, and the
// components it is composed of (position, orientation and whatever else the node keeps),
// held by the node. Either form can be set; the other is rebuilt only when asked for, the
// matrix by the node's compose, the components by its split. A matrix that was set is
// answered exactly, never recomposed, until a component changes.
//
// The caches are filled by const readers without locks: rendering thread only, like the
// nodes that hold one.
class OvLocalFrameCache
{
public:
  typedef OvFoundation::OvMat4<double> Matrix;

  // frameValid: whether the matrix (the identity) agrees with the node's initial components.
  explicit OvLocalFrameCache(bool frameValid = true)
    : mFrameValid(frameValid)
  {
  }

  // The matrix; compose(Matrix&) writes it from the components first when a component
  // changed since it was last built or set.
  template <class Compose> const Matrix& getFrame(Compose&& compose) const
  {
    if (!mFrameValid) {
      compose(mFrame);
      mFrameValid = true;
    }
    return mFrame;
  }
  // split(const Matrix&) writes the components from the matrix when it was set since they
  // were last split.
  template <class Split> void validateComponents(Split&& split) const
  {
    if (mComponentsValid)
      return;
    split(static_cast<const Matrix&>(mFrame));
    mComponentsValid = true;
  }

  // The matrix as given; the components are split from it when next read.
  void setFrame(const Matrix& frame)
  {
    mFrame = frame;
    markFrameSet();
  }
  // The stored matrix, to be written in place (a stream reads into it, keeping what a failed
  // read leaves); markFrameSet then makes it the frame, as setFrame does.
  Matrix& editStoredFrame() { return mFrame; }
  void markFrameSet()
  {
    mFrameValid = true;
    mComponentsValid = false;
  }
  // The matrix becomes the local frame that puts a node under parent (null: none) at the
  // world frame given, as localFrameFor finds it; false, with nothing changed, when the
  // parent's world frame has no inverse. Under no parent or an identity the world frame is
  // stored as it is, without a copy in between.
  bool setFrameForWorld(const OvNodeInterface* parent, const Matrix& world)
  {
    if (parent == nullptr || parent->getWorldFrame().isIdentity()) {
      setFrame(world);
      return true;
    }
    Matrix local;
    if (!localFrameFor(parent, world, local))
      return false;
    setFrame(local);
    return true;
  }
  // The matrix and the components already agree (a copy of another node's).
  void setFrameAndComponents(const Matrix& frame)
  {
    mFrame = frame;
    mFrameValid = true;
    mComponentsValid = true;
  }
  // A component was set: the matrix is composed again when next read.
  void invalidateFrame() { mFrameValid = false; }
  // The components were set as a whole: they are taken as they are.
  void markComponentsSet() { mComponentsValid = true; }
  void invalidateComponents() { mComponentsValid = false; }
  bool isFrameValid() const { return mFrameValid; }
  bool areComponentsValid() const { return mComponentsValid; }

  // The world frame of a node with this local frame under parent (null: the local frame).
  static Matrix worldFrame(const OvNodeInterface* parent, const Matrix& local)
  {
    return parent != nullptr ? parent->getWorldFrame() * local : local;
  }
  // The local frame that puts a node under parent (null: none) at the world frame given.
  static Matrix localFrameFor(const OvNodeInterface* parent, const Matrix& world)
  {
    Matrix local;
    localFrameFor(parent, world, local);
    return local;
  }
  // The same into local; false, with local not finite, when the parent's world frame has no
  // inverse (a scale of 0 on some axis, or elements that are not finite): no local frame puts
  // a node at the world frame given.
  static bool localFrameFor(const OvNodeInterface* parent, const Matrix& world, Matrix& local)
  {
    if (parent == nullptr) {
      local = world;
      return true;
    }
    const Matrix& parentFrame = parent->getWorldFrame();
    // Under an identity the product is the world frame itself.
    if (parentFrame.isIdentity()) {
      local = world;
      return true;
    }
    Matrix inverse;
    parentFrame.getInverse(inverse);
    local = inverse * world;
    const double* values = inverse.getValue();
    for (unsigned i = 0; i < 16; ++i)
      if (!std::isfinite(values[i]))
        return false;
    return true;
  }

private:
  mutable Matrix mFrame;
  mutable bool mFrameValid;
  mutable bool mComponentsValid = true;
};

// A local frame composed of a position and an orientation only (cameras, lights), the two
// components kept here with the matrix: Translate(position) · Rotate(orientation). Setting a
// component stores it as given; the matrix is composed again when next read.
class OvRigidLocalFrame : public OvLocalFrameCache
{
public:
  typedef OvFoundation::OvVec3<double> Vector;
  typedef OvFoundation::OvQuat<double> Rotation;

  using OvLocalFrameCache::OvLocalFrameCache;

  const Matrix& getFrame() const
  {
    return OvLocalFrameCache::getFrame(
        [this](Matrix& frame) { frame.setTranslationRotation(mPosition, mOrientation); });
  }
  // The components, split from the matrix first when it was set since.
  const Vector& getPosition() const
  {
    validateRigidComponents();
    return mPosition;
  }
  const Rotation& getOrientation() const
  {
    validateRigidComponents();
    return mOrientation;
  }
  void setPosition(const Vector& position)
  {
    mPosition = position;
    invalidateFrame();
  }
  void setOrientation(const Rotation& orientation)
  {
    mOrientation = orientation;
    invalidateFrame();
  }
  // Both components as a whole, taken as they are whatever the matrix held.
  void setComponents(const Vector& position, const Rotation& orientation)
  {
    mPosition = position;
    mOrientation = orientation;
    markComponentsSet();
    invalidateFrame();
  }

private:
  void validateRigidComponents() const
  {
    validateComponents([this](const Matrix& frame) { frame.getTranslationAndRotation(mPosition, mOrientation); });
  }

  mutable Vector mPosition;
  mutable Rotation mOrientation;
};

} // namespace OvScene
