/*
 * Checks a modifier that turns an offset in eye units into the offset and bias of a shader's
 * offset function. The fixture builds the shape, the view and the modifier; a case then sets the
 * inputs, calls evaluateModified and reads the result back from mShader. The expected values are
 * worked out here from the same projection, independently of the modifier. Shader, transform and
 * camera live through a whole case, so the loops set again what an earlier round may have changed.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvQuat.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDepthOffsetModifierTestCases {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::OvDepthOffsetModifier;

// A quad of [-1, 1]^2 at z = 0 with a shader and a transform, seen by a reference view with a
// perspective projection (near 1, far 100) from a camera the cases place on the Z axis.
class OvDepthOffsetModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  // The base fixture runs first because the geometry, view and command used below belong to it,
  // and addShader comes before the first use of mShader.
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    addShader();
    // Starting switched off means that an eEnabled seen later was set by the modifier.
    mShader->setOffsetFunctionActivation(OvFoundation::eDisabled);
    OvGraphics::OvProjection projection;
    projection.setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    mView->setProjection(projection);
    // With the quad at z = 0 this puts its centre at eye depth -10, the depth the cases without a
    // transform count on.
    setCameraZ(10.0);
    mModifier = new OvDepthOffsetModifier;
    mModifier->setReference(&mCommand);
  }
  void TearDown() override
  {
    mModifier->destroy();
    OvShapeModifierFixture::TearDown();
  }
  void setCameraZ(double z) { setCamera(OvVec3<double>(0.0, 0.0, z)); }
  // The window depth of eye depth z in the fixture's projection.
  static double windowDepth(double z)
  {
    // The depth row of the perspective matrix for near 1 and far 100: a = -(100 + 1) / (100 - 1)
    // and b = -2 * 100 * 1 / (100 - 1). At z = -10 the clip depth 8.1818 over w = 10 is 0.8182,
    // which maps from [-1, 1] to the window depth 0.9091. Both constants must follow the frustum
    // set in SetUp.
    const double a = -101.0 / 99.0, b = -200.0 / 99.0;
    return ((a * z + b) / -z + 1.0) * 0.5;
  }

  OvDepthOffsetModifier* mModifier = nullptr;
};

TEST_F(OvDepthOffsetModifierTest, OffsetsAtMostTheFloatEpsilonAreIgnored)
{
  const struct
  {
    const char* name;
    float value;
    float expected;
  } cases[] = {
      {"zero", 0.0f, 0.25f},         {"1e-8", 1e-8f, 0.25f},
      {"minus 1e-8", -1e-8f, 0.25f}, {"epsilon", 1.1920929e-7f, 0.25f},
      {"a real offset", 0.5f, 0.5f}, {"a negative one", -0.5f, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a known value back, so that an ignored call shows as 0.25 and not as what the previous
    // case left.
    mModifier->setOffset(0.25f);
    mModifier->setOffset(c.value);
    EXPECT_FLOAT_EQ(mModifier->getOffset(), c.expected);
  }
  // The constructor takes no zero offset either: the modifier ends up with 0.01.
  OvDepthOffsetModifier* zero = new OvDepthOffsetModifier(0.0f);
  EXPECT_FLOAT_EQ(zero->getOffset(), 0.01f);
  EXPECT_TRUE(zero->getActive());
  EXPECT_TRUE(zero->getComputeBias());
  zero->destroy();
}

TEST_F(OvDepthOffsetModifierTest, TheOffsetIsTheWindowDepthDifferenceAndSwitchesTheFunctionOn)
{
  mModifier->setOffset(0.5f);
  EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
  const OvGraphics::OvOffsetFunction& function = mShader->getOffsetFunction();
  // Half a unit nearer, the window depth falls from 0.9091 to 0.9038, and the difference times
  // 4000000 is about -21265. The tolerance is relative because the value is that large.
  const double expected = (windowDepth(-9.5) - windowDepth(-10.0)) * 4000000.0;
  EXPECT_NEAR(function.getOffset(), expected, std::abs(expected) * 1e-3);
  EXPECT_LT(function.getOffset(), 0.0f) << "towards the camera";
  // The bias: -(projected depth of z over z + 1) times 2.
  const double q = ((-101.0 / 99.0) * -10.0 + (-200.0 / 99.0)) / -10.0;
  // Here q is about -0.8182, which makes the expected bias about -0.3636.
  EXPECT_NEAR(function.getBias(), (q + 1.0) * -2.0, 1e-4);
  EXPECT_EQ(mShader->getOffsetFunctionActivation(), OvFoundation::eEnabled);

  // The same depth again changes nothing but the activation.
  const uint32_t version = function.getVersion();
  // Switched off by hand, so the second evaluation must switch it on again even though it has no
  // new offset to write.
  mShader->setOffsetFunctionActivation(OvFoundation::eDisabled);
  mModifier->evaluateModified(&mContext);
  EXPECT_EQ(function.getVersion(), version);
  EXPECT_EQ(mShader->getOffsetFunctionActivation(), OvFoundation::eEnabled);
}

// The offset is computed at the depth where the shape is drawn: its transform moves it away
// from the camera, turns it and scales it, and the depth is that of its placed bound centre.
TEST_F(OvDepthOffsetModifierTest, TheOffsetIsComputedAtTheDepthOfThePlacedShape)
{
  // The eye depth is the translation's z minus the camera's, as in -15 - 10 = -25. Turning and
  // scaling do not change it because the quad is centred on its own origin.
  const struct
  {
    const char* name;
    OvVec3<double> camera;
    OvVec3<double> translation;
    OvFoundation::OvQuat<double> rotation;
    double scale;
    double eyeDepth;
  } cases[] = {
      {"moved in front of the camera", {0.0, 0.0, 0.0}, {0.0, 0.0, -40.0}, {}, 1.0, -40.0},
      {"moved aside and away", {0.0, 0.0, 10.0}, {5.0, 0.0, -15.0}, {}, 1.0, -25.0},
      {"scaled and turned", {0.0, 0.0, 0.0}, {0.0, 2.0, -30.0}, {OvVec3<double>(1.0, 0.0, 0.0), 0.4}, 4.0, -30.0},
      {"scaled down near the far plane", {0.0, 0.0, 0.0}, {0.0, 0.0, -80.0}, {}, 0.25, -80.0},
  };
  mModifier->setOffset(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setCamera(c.camera);
    OvMat4<double> frame;
    frame.setTranslationRotationScale(c.translation, c.rotation, OvVec3<double>(c.scale, c.scale, c.scale));
    mTransform->setMatrix(frame);
    mShader->setOffsetFunctionActivation(OvFoundation::eDisabled);
    EXPECT_EQ(mModifier->evaluateModified(&mContext), &mCommand);
    // The 0.5 stays in eye units whatever the scale: the quad scaled by 4 at -30 is compared with
    // depth -29.5, not -28.
    const double expected = (windowDepth(c.eyeDepth + 0.5) - windowDepth(c.eyeDepth)) * 4000000.0;
    EXPECT_NEAR(mShader->getOffsetFunction().getOffset(), expected, std::abs(expected) * 1e-3);
    EXPECT_EQ(mShader->getOffsetFunctionActivation(), OvFoundation::eEnabled);
  }
  mTransform->setMatrix(OvMat4<double>());
}

TEST_F(OvDepthOffsetModifierTest, WithoutComputeBiasTheBiasKeepsItsValue)
{
  mShader->editOffsetFunction().setBias(3.5f);
  mModifier->setComputeBias(false);
  // No setOffset is needed before this: the offset the modifier was built with already gives a
  // negative result.
  mModifier->evaluateModified(&mContext);
  EXPECT_FLOAT_EQ(mShader->getOffsetFunction().getBias(), 3.5f);
  EXPECT_LT(mShader->getOffsetFunction().getOffset(), 0.0f) << "the offset is still computed";
  EXPECT_EQ(mShader->getOffsetFunctionActivation(), OvFoundation::eEnabled);
}

TEST_F(OvDepthOffsetModifierTest, UnusableCasesLeaveTheShaderUntouched)
{
  OvScene::OvNodeRendererContext bare;
  // Each row spoils one condition and keeps the others usable. At eye depth 0 the projection would
  // divide by w = 0, so no window depth exists there.
  const struct
  {
    const char* name;
    bool active;
    double cameraZ;
    bool withContext;
    bool withView;
    bool withTransform;
  } cases[] = {
      {"inactive", false, 10.0, true, true, true},     {"bound centre at eye depth 0", true, 0.0, true, true, true},
      {"no context", true, 10.0, false, true, true},   {"no reference view", true, 10.0, true, false, true},
      {"no transform", true, 10.0, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mModifier->setActive(c.active);
    setCameraZ(c.cameraZ);
    mCommand.setTransform(c.withTransform ? mTransform : nullptr);
    const uint32_t version = mShader->getOffsetFunction().getVersion();
    // Null without a context, the fixture's context when a view is wanted, and otherwise the bare
    // one, which was given no view.
    const OvScene::OvNodeRendererContext* context = !c.withContext ? nullptr : c.withView ? &mContext : &bare;
    EXPECT_EQ(mModifier->evaluateModified(context), &mCommand);
    EXPECT_EQ(mShader->getOffsetFunction().getVersion(), version);
    // Offset 0 and eDisabled are the state before the first row, so a write in one row would also
    // show in the rows after it.
    EXPECT_FLOAT_EQ(mShader->getOffsetFunction().getOffset(), 0.0f);
    EXPECT_EQ(mShader->getOffsetFunctionActivation(), OvFoundation::eDisabled);
  }
  mCommand.setTransform(mTransform);
}

} // namespace OvDepthOffsetModifierTestCases
