/*
 * Checks the scale of a movable whose class does not override it: getScale gives the same unit
 * vector for the objects tested, and setScale changes nothing. A small subclass supplies the
 * frame, position and orientation methods so that objects can be made.
 */
#include "ObjectPackage/OvMovable.h"

#include <gtest/gtest.h>

namespace OvFoundation {
namespace {

// Keeps its frames and moves as a real node would not: only what the default scale needs.
class OvPlainMovable : public OvMovable
{
public:
  void setWorldFrame(const OvMat4<double>& frame) override { mWorld = frame; }
  const OvMat4<double>& getWorldFrame() const override { return mWorld; }
  void setLocalFrame(const OvMat4<double>& frame) override { mLocal = frame; }
  const OvMat4<double>& getLocalFrame() const override { return mLocal; }
  void setPosition(const OvVec3<double>& position) override { mPosition = position; }
  const OvVec3<double>& getPosition() const override { return mPosition; }
  void setOrientation(const OvQuat<double>& orientation) override { mOrientation = orientation; }
  const OvQuat<double>& getOrientation() const override { return mOrientation; }
  // The three translations add to the same position whatever the orientation, and the rotations do
  // nothing.
  void translateLocal(const OvVec3<double>& offset) override { mPosition += offset; }
  void rotateLocal(const OvQuat<double>&) override {}
  void translateParent(const OvVec3<double>& offset) override { mPosition += offset; }
  void rotateParent(const OvQuat<double>&) override {}
  void translateWorld(const OvVec3<double>& offset) override { mPosition += offset; }
  void rotateWorld(const OvQuat<double>&) override {}

private:
  OvMat4<double> mWorld;
  OvMat4<double> mLocal;
  OvVec3<double> mPosition{0.0, 0.0, 0.0};
  OvQuat<double> mOrientation;
};

TEST(OvMovableTest, TheDefaultScaleIsOneSharedUnitVectorThatSetScaleLeavesAlone)
{
  OvPlainMovable first, second;
  first.setScale(OvVec3<double>(2.0, 3.0, 4.0));
  // Kept as a reference because its address is compared below; a copy of the vector would have an
  // address of its own.
  const OvVec3<double>& scale = first.getScale();
  EXPECT_EQ(scale.x, 1.0);
  EXPECT_EQ(scale.y, 1.0);
  EXPECT_EQ(scale.z, 1.0);
  EXPECT_EQ(&scale, &second.getScale());
  // A copied object shares the vector too, so copying brings no scale of its own.
  OvPlainMovable copy(first);
  EXPECT_EQ(&copy.getScale(), &scale);
}

} // namespace
} // namespace OvFoundation
