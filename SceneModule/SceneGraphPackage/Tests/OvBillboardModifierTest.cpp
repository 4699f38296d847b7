/*
 * Checks how the billboard modifier turns the transform of a shape command towards the camera of a
 * reference view. A case sets the transform, the camera and the axis, calls evaluateModified(),
 * and then reads the result back from the same transform, because the modifier writes into it. A
 * loop that turns the transform therefore has to set its frame again in each pass. Turns are
 * compared with directions worked out by hand and with a plain matrix calculation, and other cases
 * cover input that must leave the transform alone.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBillboardModifierTestCases {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvGraphics::OvPrimitive;
using OvScene::OvBillboardModifier;

// A quad of [-1, 1] x [-1, 1] at z = 0 in a shape command with its own transform, seen from
// a reference view whose camera frame the cases set.
class OvBillboardModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  void SetUp() override
  {
    // The base set-up comes first, because the quad goes into the mGeometry that it provides.
    OvShapeModifierFixture::SetUp();
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    mModifier = new OvBillboardModifier;
    mModifier->setReference(&mCommand);
  }
  void TearDown() override
  {
    // The modifier refers to mCommand, so it ends before the base fixture is torn down.
    mModifier->destroy();
    OvShapeModifierFixture::TearDown();
  }
  // The world direction of a local axis after the transform.
  OvVec3<double> worldAxis(const OvVec3<double>& local) const
  {
    // Only the upper 3x3 part is used, so the translation does not affect a direction. The scale
    // stays in the result: under a scale of 2 a unit axis comes back with length 2.
    const OvMat4<double>& m = mTransform->getMatrix();
    return OvVec3<double>(m(0, 0) * local.x + m(0, 1) * local.y + m(0, 2) * local.z,
                          m(1, 0) * local.x + m(1, 1) * local.y + m(1, 2) * local.z,
                          m(2, 0) * local.x + m(2, 1) * local.y + m(2, 2) * local.z);
  }

  OvBillboardModifier* mModifier = nullptr;
};

void expectNear(const OvVec3<double>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST_F(OvBillboardModifierTest, TheTurnedAxisPointsAtTheCamera)
{
  const struct
  {
    const char* name;
    OvBillboardModifier::OvRotationAxis axis;
    OvVec3<double> objectPosition;
    OvVec3<double> camera;
    // The side that must face the camera is +Z for a turn about Y and -Y for a turn about Z. For
    // the moved shape, the camera lies at (10, 1, 0) - (10, 0, 10) = (0, 1, -10) from it; a turn
    // about Y cannot follow the height, which leaves (0, 0, -1).
    OvVec3<double> localAxis;
    OvVec3<double> expected;
  } cases[] = {
      {"Y axis, camera on +X", OvBillboardModifier::eAxisY, {0, 0, 0}, {5, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {"Y axis, camera high on -Z", OvBillboardModifier::eAxisY, {0, 0, 0}, {0, 3, -4}, {0, 0, 1}, {0, 0, -1}},
      {"Y axis, shape moved", OvBillboardModifier::eAxisY, {10, 0, 10}, {10, 1, 0}, {0, 0, 1}, {0, 0, -1}},
      {"Y axis keeps Y", OvBillboardModifier::eAxisY, {0, 0, 0}, {5, 0, 5}, {0, 1, 0}, {0, 1, 0}},
      {"Z axis, camera on +X", OvBillboardModifier::eAxisZ, {0, 0, 0}, {3, 0, 0}, {0, -1, 0}, {1, 0, 0}},
      {"Z axis, camera on +Y", OvBillboardModifier::eAxisZ, {0, 0, 0}, {0, 4, 2}, {0, -1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> frame;
    frame.setTranslation(c.objectPosition);
    // The previous case left its own turn in this matrix, so each case starts again from a frame
    // that is only translated.
    mTransform->setMatrix(frame);
    setCamera(c.camera);
    mModifier->setAxisOfRotation(c.axis);
    EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
    OvVec3<double> axis = worldAxis(c.localAxis);
    axis.normalize();
    expectNear(axis, c.expected);
    // The turn is about the local origin of the shape, so its place must not move.
    expectNear(mTransform->getMatrix().getTranslation(), c.objectPosition);
  }
}

TEST_F(OvBillboardModifierTest, UnturnableCasesLeaveTheTransformButSwitchCullingOff)
{
  const struct
  {
    const char* name;
    // A plain number, so that the table can also hold 3, which goes to the setter through a cast.
    unsigned axis;
    // With the camera at (0, 7, 0) the offset from the centre has x = 0 and z = 0, so there is no
    // direction to turn to about Y.
    OvVec3<double> camera;
  } cases[] = {
      {"camera straight above the bound centre", OvBillboardModifier::eAxisY, {0, 7, 0}},
      {"axis value 3", 3u, {5, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Evaluation leaves the mode at eDisabled, so it is set back to culling for each case;
    // otherwise the second case would pass its last check even if nothing was switched off.
    mGeometry->editPrimitive(0)->setCullMode(OvPrimitive::eCullBack);
    mTransform->setMatrix(OvMat4<double>());
    // Read after setMatrix(), so that a difference later can only come from the evaluation.
    const uint32_t version = mTransform->getVersion();
    setCamera(c.camera);
    mModifier->setAxisOfRotation(static_cast<OvBillboardModifier::OvRotationAxis>(c.axis));
    EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
    // An equal version shows that the matrix was not written at all, which comparing the values
    // alone would not show.
    EXPECT_EQ(mTransform->getVersion(), version);
    EXPECT_TRUE(mTransform->getMatrix() == OvMat4<double>());
    EXPECT_EQ(mGeometry->getPrimitive(0)->getCullMode(), OvPrimitive::eDisabled);
  }
}

TEST_F(OvBillboardModifierTest, ScreenAlignedTakesTheCameraOrientationAndKeepsPlaceAndSize)
{
  OvMat4<double> object;
  object.setTranslationRotationScale(OvVec3<double>(1, 2, 3), OvFoundation::OvQuat<double>(), OvVec3<double>(2, 2, 2));
  mTransform->setMatrix(object);
  // The camera turned a quarter about Y and standing elsewhere.
  OvMat4<double> camera;
  // The columns are the camera's axes in the world: X becomes (0, 0, -1) and Z becomes (1, 0, 0).
  // With the object's scale of 2 these give the expected (0, 0, -2) and (2, 0, 0).
  camera(0, 0) = 0.0;
  camera(0, 2) = 1.0;
  camera(2, 0) = -1.0;
  camera(2, 2) = 0.0;
  camera.setTranslation(OvVec3<double>(9, 9, 9));
  mView->editViewpoint().setMatrix(camera);
  mModifier->setAxisOfRotation(OvBillboardModifier::eScreenAligned);
  EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
  expectNear(mTransform->getMatrix().getTranslation(), OvVec3<double>(1, 2, 3));
  expectNear(worldAxis(OvVec3<double>(1, 0, 0)), OvVec3<double>(0, 0, -2));
  expectNear(worldAxis(OvVec3<double>(0, 0, 1)), OvVec3<double>(2, 0, 0));
}

TEST_F(OvBillboardModifierTest, CommandsWithoutGeometryOrPrimitiveComeBackUnchanged)
{
  OvGraphics::OvGeometry* empty = OvGraphics::OvGeometry::create();
  empty->addReference();
  const struct
  {
    const char* name;
    const OvGraphics::OvGeometry* geometry;
  } cases[] = {{"no geometry", nullptr}, {"no primitive", empty}};
  setCamera(OvVec3<double>(5, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCommand.setGeometry(c.geometry);
    const uint32_t version = mTransform->getVersion();
    EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
    EXPECT_EQ(mTransform->getVersion(), version);
  }
  // The command must let go of the empty geometry before that geometry is destroyed.
  mCommand.setGeometry(mGeometry);
  empty->removeReference();
  empty->destroy();
}

// The turn as first written: the camera taken into the frame by the whole inverse matrix, and
// the frame multiplied by the whole rotation matrix.
OvMat4<double> turnedByFullProducts(const OvMat4<double>& frame, const OvVec3<double>& camera,
                                    const OvVec3<double>& centre, OvBillboardModifier::OvRotationAxis axis)
{
  OvMat4<double> inverse;
  frame.getInverse(inverse);
  OvVec3<double> local;
  inverse.transformPoint(camera, local);
  OvVec3<double> d = local;
  // The turn about Y measures the camera from the centre of the bound, the turn about Z from the
  // local origin. The component along the turning axis is dropped, since a turn cannot change it.
  if (axis == OvBillboardModifier::eAxisY) {
    d = local - centre;
    d.y = 0.0;
  } else {
    d.z = 0.0;
  }
  const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Written as a negation so that a NaN length also returns the frame unchanged, before any
  // division by the length.
  if (!(length > 0.0))
    return frame;
  OvMat4<double> rotation;
  if (axis == OvBillboardModifier::eAxisY) {
    // The third column becomes (s, 0, c), the unit direction, so local +Z is carried onto it. For
    // d = (5, 0, 0), s = 1 and c = 0, and +Z goes to +X.
    const double s = d.x / length, c = d.z / length;
    rotation(0, 0) = c;
    rotation(0, 2) = s;
    rotation(2, 0) = -s;
    rotation(2, 2) = c;
  } else {
    // Here -Y is carried to (s, -c, 0), which is the unit direction again; hence the minus sign in
    // c. For d = (3, 0, 0), s = 1 and c = 0, and -Y goes to +X.
    const double s = d.x / length, c = -d.y / length;
    rotation(0, 0) = c;
    rotation(0, 1) = -s;
    rotation(1, 0) = s;
    rotation(1, 1) = c;
  }
  OvMat4<double> turned;
  // The rotation stands on the right, so it acts in local coordinates before the frame places the
  // shape.
  turned.multiply(frame, rotation);
  return turned;
}

TEST_F(OvBillboardModifierTest, TheTurnEqualsTheFullMatrixProducts)
{
  // Rigid, scaled, sheared and identity frames; cameras around them.
  std::vector<OvMat4<double>> frames(1);
  for (unsigned k = 0; k < 24; ++k) {
    const double angle = 0.37 * k;
    const OvFoundation::OvQuat<double> rotation(std::sin(angle) * 0.6, std::cos(angle * 1.3) * 0.48,
                                                std::sin(angle * 0.7) * 0.64, std::cos(angle));
    OvFoundation::OvQuat<double> unit = rotation;
    // The raw parts do not have unit length: at k = 0 they are 0, 0.48, 0 and 1, of length about
    // 1.109.
    unit.normalize();
    OvMat4<double> frame;
    const OvVec3<double> translation(k * 1.5 - 9.0, 0.25 * k, 7.0 - k);
    if (k % 3 == 0) {
      frame.setRotation(unit);
      frame.setTranslation(translation);
      EXPECT_TRUE(frame.isRotation()) << "a rigid frame";
    } else {
      const double scale = 0.5 + 0.25 * k;
      frame.setTranslationRotationScale(translation, unit,
                                        OvVec3<double>(scale, k % 4 == 1 ? 2.0 * scale : scale, scale));
    }
    // The shear is added last, on rigid and scaled frames alike: k = 9 passes the isRotation()
    // check first and is sheared afterwards, while k = 4 is scaled and then sheared.
    if (k % 5 == 4)
      frame(0, 1) += 0.3;
    frames.push_back(frame);
  }
  const OvVec3<double> cameras[] = {{5, 1, 2}, {-30.5, 4, 0.125}, {0.001, -7, 1e3}};
  for (OvBillboardModifier::OvRotationAxis axis : {OvBillboardModifier::eAxisY, OvBillboardModifier::eAxisZ}) {
    mModifier->setAxisOfRotation(axis);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      for (const OvVec3<double>& camera : cameras) {
        SCOPED_TRACE(::testing::Message() << "axis " << axis << ", frame " << f << ", camera " << camera.x);
        mTransform->setMatrix(frames[f]);
        setCamera(camera);
        mModifier->evaluateModified(&mContext);
        const OvMat4<double> expected =
            turnedByFullProducts(frames[f], camera, mGeometry->getBound().getCenter(), axis);
        // The comparison is exact, without a tolerance, so the modifier may reach the result by a
        // shorter way only if each element rounds to the same value.
        for (unsigned r = 0; r < 4; ++r)
          for (unsigned c = 0; c < 4; ++c)
            EXPECT_EQ(mTransform->getMatrix()(r, c), expected(r, c)) << r << ", " << c;
      }
    }
  }
}

TEST(OvBillboardModifierStreamTest, TheAxisRoundTripsAndDefaultsToY)
{
  OvBillboardModifier* modifier = new OvBillboardModifier;
  EXPECT_EQ(modifier->getAxisOfRotation(), OvBillboardModifier::eAxisY);
  modifier->setAxisOfRotation(OvBillboardModifier::eAxisZ);
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(modifier);
  EXPECT_NE(text.find("AxisOfRotation"), std::string::npos);
  OvBillboardModifier* read =
      OvBillboardModifier::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getAxisOfRotation(), OvBillboardModifier::eAxisZ);
  read->destroy();

  // The same object stored as class version 0 has no axis to read: it keeps eAxisY.
  std::string versionZero = text;
  const std::string versionOne = "<OvBillboardModifier>\n1\n</OvBillboardModifier>";
  const std::size_t at = versionZero.find(versionOne);
  // Without a match, replace() would be given npos and throw, so the test stops here.
  ASSERT_NE(at, std::string::npos);
  // Only the version digit changes and the stored axis stays in the text, so reading eAxisY shows
  // that the version decides whether the axis is read.
  versionZero.replace(at, versionOne.size(), "<OvBillboardModifier>\n0\n</OvBillboardModifier>");
  read = OvBillboardModifier::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(versionZero));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getAxisOfRotation(), OvBillboardModifier::eAxisY);
  read->destroy();
  modifier->destroy();
}

} // namespace OvBillboardModifierTestCases
