/*
 * Checks how the blender of a texture unit state becomes the OpenGL texture environment. A test
 * fills the blender, hands its state to the device for a unit, and then reads the environment back
 * from the driver, counts the calls sent, or draws and reads pixels. A unit remembers the blender
 * it last received and sends nothing for an equal one, so what a test sees depends on what was
 * applied before. One fixture works with the combiner extensions, and a derived one remakes the
 * units without them to reach the classic modes. Direct OpenGL calls pass the device by, so the
 * tests invalidate or synchronise its state after them.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvClipSpaceReadBack.h"
#include "OvGLCallCounter.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureBlendingTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using Op = OvTextureBlender::OvBlendOp;
using Arg = OvTextureBlender::OvBlendArg;

namespace {

// Gives up the reference taken with addReference() and then ends the object. The reference goes
// first, so that it no longer counts when destroy() runs.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// Reads one setting of the active texture unit, so the right unit must be active beforehand;
// apply() sees to that. If OpenGL rejects the name it writes nothing, and the -1 left in place
// matches none of the expected values.
GLint env(GLenum name)
{
  GLint value = -1;
  glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
  return value;
}

// Reads the four components of the constant colour of the active unit, with -1 as the mark of a
// failed read.
std::vector<float> envColor()
{
  GLfloat values[4] = {-1, -1, -1, -1};
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
  return std::vector<float>(values, values + 4);
}

// Adds up the two entry points the tests watch: the integer settings and the constant colour.
// Calls through other variants of glTexEnv are not counted.
uint64_t envCalls()
{
  return OvGLCallCounter::getNbCalls("glTexEnvi") + OvGLCallCounter::getNbCalls("glTexEnvfv");
}

// Writes all six settings, so nothing is left over from the row before. The constant colour is not
// among them and keeps its last value until a test sets it.
void setBlender(OvTextureBlender& blender, Op colorOp, Arg c1, Arg c2, Op alphaOp, Arg a1, Arg a2)
{
  blender.setColorOperation(colorOp);
  blender.setFirstColorArgument(c1);
  blender.setSecondColorArgument(c2);
  blender.setAlphaOperation(alphaOp);
  blender.setFirstAlphaArgument(a1);
  blender.setSecondAlphaArgument(a2);
}

// Owns one texture unit state with its blender enabled, which the tests edit and apply. Tests that
// need a second state create and release it themselves.
class OvTextureBlendingTest : public OvSmallDeviceTest<::testing::Test, 8>
{
protected:
  void SetUp() override
  {
    // Leaves SetUp() when the base set-up fails. The state pointer is then still null, which
    // TearDown() allows for.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
    // The expected values need all three extensions: the combiner itself, the add mode, and the
    // dot product functions.
    ASSERT_TRUE(ext.ARB_texture_env_combine && ext.ARB_texture_env_add && ext.ARB_texture_env_dot3);
    mState = OvTextureUnitState::create();
    mState->addReference();
    mState->enableTextureBlender();
  }
  void TearDown() override
  {
    // Comes first, so a test that stopped at a failed assertion with the counter installed does
    // not leave it in place for the next one. The state is released before the base class tears
    // down its own set-up.
    mCounter.uninstall();
    if (mState != nullptr)
      release(mState);
    OvSmallDeviceTest::TearDown();
  }
  OvTextureSection& section() { return device().editTextureSection(); }
  OvTextureBlender& blender() { return mState->editTextureBlender(); }
  // Applies the state to unit 0 and leaves unit 0 active for the read-backs.
  void apply(OvTextureUnitState& state)
  {
    device().setTextureUnitState(0, state);
    glActiveTexture(GL_TEXTURE0);
    // The direct glActiveTexture() call changes the active unit behind the section's back. This
    // call does not make the unit forget its blender: tests that apply an equal one afterwards
    // still count no environment calls. Only synchronizeState() brings a complete resend.
    section().invalidateCache();
  }

  OvTextureUnitState* mState = nullptr;
  OvGLCallCounter mCounter;
};

// One side of the combiner as the driver must hold it: sources 0 are not checked.
struct OvSide
{
  // The operation and the two arguments are what the blender is given; the fields from combine
  // onwards are what the driver must then report.
  Op op;
  Arg first, second;
  GLint combine;
  // Indexed by combiner source, with the operand of the same index beside it. The unchecked
  // entries belong to sources the function does not use: a replace reads one source, a modulate
  // two, an interpolation three.
  GLint sources[3];
  GLint operands[3];
  // Factor applied to the result: 2 and 4 for the 2X and 4X operations, 1 for the others. It must
  // be sent as 1 as well, or a factor from an earlier blender would stay.
  GLint scale;
};

struct OvCombinerRow
{
  const char* name;
  OvSide color;
  OvSide alpha;
};

// One-letter and two-letter names for the OpenGL constants, and below them their blender
// counterparts, keep a row of the table on a line or two. T and eT stand for the same source on
// the two sides.
constexpr GLint T = GL_TEXTURE, P = GL_PREVIOUS, D = GL_PRIMARY_COLOR, K = GL_CONSTANT;
constexpr GLint SC = GL_SRC_COLOR, SA = GL_SRC_ALPHA;
constexpr Arg eT = OvTextureBlender::eTexture, eP = OvTextureBlender::ePrevious, eD = OvTextureBlender::eDiffuse,
              eK = OvTextureBlender::eConstant;
// The alpha side most rows keep: the texture's alpha.
constexpr OvSide cAlphaReplace = {OvTextureBlender::eSelectArg1, eT, eP, GL_REPLACE, {T, 0, 0}, {SA, 0, 0}, 1};
// The colour side the alpha rows keep.
constexpr OvSide cColorModulate = {OvTextureBlender::eModulate, eT, eP, GL_MODULATE, {T, P, 0}, {SC, SC, 0}, 1};

class OvCombinerTableTest : public OvTextureBlendingTest, public ::testing::WithParamInterface<OvCombinerRow>
{
};

// Applies a row and compares both sides of the combiner, then the constant colour. The two sides
// are independent apart from that colour, which they share, so the last check has to look at both
// of them.
TEST_P(OvCombinerTableTest, TheDriverHoldsTheCombinerOfTheBlender)
{
  const OvCombinerRow& row = GetParam();
  setBlender(blender(), row.color.op, row.color.first, row.color.second, row.alpha.op, row.alpha.first,
             row.alpha.second);
  // Four different components, so a swapped channel would show in the comparison, and none that
  // could be confused with the white of the smooth addition.
  blender().setConstantColor(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  apply(*mState);
  EXPECT_TRUE(reports.take().empty());

  EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE);
  // Lookup tables from the source index to the OpenGL name, so that one loop can check the three
  // sources and their operands.
  const GLenum rgbSources[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
  const GLenum rgbOperands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
  const GLenum alphaSources[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
  const GLenum alphaOperands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
  {
    SCOPED_TRACE("colour");
    EXPECT_EQ(env(GL_COMBINE_RGB), row.color.combine);
    EXPECT_EQ(env(GL_RGB_SCALE), row.color.scale);
    for (int i = 0; i < 3; ++i) {
      if (row.color.sources[i] == 0)
        continue;
      SCOPED_TRACE("source " + std::to_string(i));
      EXPECT_EQ(env(rgbSources[i]), row.color.sources[i]);
      EXPECT_EQ(env(rgbOperands[i]), row.color.operands[i]);
    }
  }
  {
    SCOPED_TRACE("alpha");
    EXPECT_EQ(env(GL_COMBINE_ALPHA), row.alpha.combine);
    EXPECT_EQ(env(GL_ALPHA_SCALE), row.alpha.scale);
    for (int i = 0; i < 3; ++i) {
      if (row.alpha.sources[i] == 0)
        continue;
      SCOPED_TRACE("source " + std::to_string(i));
      EXPECT_EQ(env(alphaSources[i]), row.alpha.sources[i]);
      EXPECT_EQ(env(alphaOperands[i]), row.alpha.operands[i]);
    }
  }
  // The constant colour reaches the driver when an argument or the operation needs it; an
  // interpolation towards white overwrites it on either side.
  const bool smooth = row.color.op == OvTextureBlender::eAddSmooth || row.alpha.op == OvTextureBlender::eAddSmooth;
  // True when an argument on either side names the constant, or when the colour operation reads
  // its alpha without any argument naming it.
  const bool constant = row.color.first == eK || row.color.second == eK || row.alpha.first == eK ||
                        row.alpha.second == eK || row.color.op == OvTextureBlender::eBlendConstantAlpha;
  // The order of the tests matters: a smooth addition on either side sends white even if an
  // argument asks for the blender's own constant. The zeros of the last case are OpenGL's initial
  // value and show that an unused constant is not sent at all.
  if (smooth)
    EXPECT_EQ(envColor(), (std::vector<float>{1, 1, 1, 1}));
  else if (constant)
    EXPECT_EQ(envColor(), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  else
    EXPECT_EQ(envColor(), (std::vector<float>{0, 0, 0, 0}));
}

// GL_INTERPOLATE gives s0 * s2 + s1 * (1 - s2). A smooth addition puts white in s0, the first
// argument in s1 and the second in s2, which gives first + second - first * second. The alpha
// blends put the two arguments in s0 and s1 and the alpha of the named source in s2, hence the SA
// operand there on the colour side. Rows for the second argument of a select expect it in source
// 0, since a replace reads only that one.
INSTANTIATE_TEST_SUITE_P(
    Operations, OvCombinerTableTest,
    ::testing::Values(
        OvCombinerRow{
            "SelectArg1", {OvTextureBlender::eSelectArg1, eD, eT, GL_REPLACE, {D, 0, 0}, {SC, 0, 0}, 1}, cAlphaReplace},
        OvCombinerRow{
            "SelectArg2", {OvTextureBlender::eSelectArg2, eT, eK, GL_REPLACE, {K, 0, 0}, {SC, 0, 0}, 1}, cAlphaReplace},
        OvCombinerRow{
            "Modulate", {OvTextureBlender::eModulate, eP, eD, GL_MODULATE, {P, D, 0}, {SC, SC, 0}, 1}, cAlphaReplace},
        OvCombinerRow{"Modulate2X",
                      {OvTextureBlender::eModulate2X, eT, eP, GL_MODULATE, {T, P, 0}, {SC, SC, 0}, 2},
                      cAlphaReplace},
        OvCombinerRow{"Modulate4X",
                      {OvTextureBlender::eModulate4X, eT, eD, GL_MODULATE, {T, D, 0}, {SC, SC, 0}, 4},
                      cAlphaReplace},
        OvCombinerRow{"Add", {OvTextureBlender::eAdd, eT, eK, GL_ADD, {T, K, 0}, {SC, SC, 0}, 1}, cAlphaReplace},
        OvCombinerRow{"AddSigned",
                      {OvTextureBlender::eAddSigned, eK, eP, GL_ADD_SIGNED, {K, P, 0}, {SC, SC, 0}, 1},
                      cAlphaReplace},
        OvCombinerRow{"AddSigned2X",
                      {OvTextureBlender::eAddSigned2X, eT, eP, GL_ADD_SIGNED, {T, P, 0}, {SC, SC, 0}, 2},
                      cAlphaReplace},
        // White even though the alpha side reads the constant colour.
        OvCombinerRow{"AddSmooth",
                      {OvTextureBlender::eAddSmooth, eT, eP, GL_INTERPOLATE, {K, T, P}, {SC, SC, SC}, 1},
                      {OvTextureBlender::eSelectArg1, eK, eP, GL_REPLACE, {K, 0, 0}, {SA, 0, 0}, 1}},
        OvCombinerRow{"BlendDiffuseAlpha",
                      {OvTextureBlender::eBlendDiffuseAlpha, eT, eP, GL_INTERPOLATE, {T, P, D}, {SC, SC, SA}, 1},
                      cAlphaReplace},
        OvCombinerRow{"BlendTextureAlpha",
                      {OvTextureBlender::eBlendTextureAlpha, eD, eP, GL_INTERPOLATE, {D, P, T}, {SC, SC, SA}, 1},
                      cAlphaReplace},
        OvCombinerRow{"BlendPreviousAlpha",
                      {OvTextureBlender::eBlendPreviousAlpha, eT, eD, GL_INTERPOLATE, {T, D, P}, {SC, SC, SA}, 1},
                      cAlphaReplace},
        OvCombinerRow{"BlendConstantAlpha",
                      {OvTextureBlender::eBlendConstantAlpha, eT, eP, GL_INTERPOLATE, {T, P, K}, {SC, SC, SA}, 1},
                      cAlphaReplace},
        OvCombinerRow{"Dot3", {OvTextureBlender::eDot3, eT, eD, GL_DOT3_RGB, {T, D, 0}, {SC, SC, 0}, 1}, cAlphaReplace},
        OvCombinerRow{
            "Subtract", {OvTextureBlender::eSubtract, eP, eT, GL_SUBTRACT, {P, T, 0}, {SC, SC, 0}, 1}, cAlphaReplace},
        OvCombinerRow{"AlphaSelectArg2",
                      cColorModulate,
                      {OvTextureBlender::eSelectArg2, eT, eD, GL_REPLACE, {D, 0, 0}, {SA, 0, 0}, 1}},
        OvCombinerRow{"AlphaModulate",
                      cColorModulate,
                      {OvTextureBlender::eModulate, eK, eT, GL_MODULATE, {K, T, 0}, {SA, SA, 0}, 1}},
        OvCombinerRow{"AlphaModulate2X",
                      cColorModulate,
                      {OvTextureBlender::eModulate2X, eT, eP, GL_MODULATE, {T, P, 0}, {SA, SA, 0}, 2}},
        OvCombinerRow{"AlphaModulate4X",
                      cColorModulate,
                      {OvTextureBlender::eModulate4X, eT, eP, GL_MODULATE, {T, P, 0}, {SA, SA, 0}, 4}},
        OvCombinerRow{"AlphaAdd", cColorModulate, {OvTextureBlender::eAdd, eD, eP, GL_ADD, {D, P, 0}, {SA, SA, 0}, 1}},
        OvCombinerRow{"AlphaAddSigned",
                      cColorModulate,
                      {OvTextureBlender::eAddSigned, eT, eP, GL_ADD_SIGNED, {T, P, 0}, {SA, SA, 0}, 1}},
        OvCombinerRow{"AlphaAddSigned2X",
                      cColorModulate,
                      {OvTextureBlender::eAddSigned2X, eT, eP, GL_ADD_SIGNED, {T, P, 0}, {SA, SA, 0}, 2}},
        // White even though the colour side reads the constant colour.
        OvCombinerRow{"AlphaAddSmooth",
                      {OvTextureBlender::eModulate, eK, eT, GL_MODULATE, {K, T, 0}, {SC, SC, 0}, 1},
                      {OvTextureBlender::eAddSmooth, eT, eD, GL_INTERPOLATE, {K, T, D}, {SA, SA, SA}, 1}},
        OvCombinerRow{"AlphaSubtract",
                      cColorModulate,
                      {OvTextureBlender::eSubtract, eT, eD, GL_SUBTRACT, {T, D, 0}, {SA, SA, 0}, 1}},
        // The alpha combiner has no dot product: alpha takes the first argument.
        OvCombinerRow{
            "AlphaDot3", cColorModulate, {OvTextureBlender::eDot3, eD, eT, GL_REPLACE, {D, 0, 0}, {SA, 0, 0}, 1}},
        // On both sides the dot product fills all four channels.
        OvCombinerRow{"Dot3OnBothSides",
                      {OvTextureBlender::eDot3, eT, eP, GL_DOT3_RGBA, {T, P, 0}, {SC, SC, 0}, 1},
                      {OvTextureBlender::eDot3, eT, eP, GL_REPLACE, {T, 0, 0}, {SA, 0, 0}, 1}}),
    [](const ::testing::TestParamInfo<OvCombinerRow>& info) { return std::string(info.param.name); });

// For each refused operation, first applies a valid blender to set a known alpha side, then a
// blender whose alpha operation is refused. The colour operation changes too, so that it can be
// seen that the refusal stops one side only.
TEST_F(OvTextureBlendingTest, BlendOperationsAreRefusedForAlphaAndKeepItsCombiner)
{
  const struct
  {
    Op op;
    const char* message;
  } rows[] = {
      {OvTextureBlender::eBlendDiffuseAlpha, "Operation eBlendDiffuseAlpha invalid for alpha texture blending"},
      {OvTextureBlender::eBlendTextureAlpha, "Operation eBlendTextureAlpha invalid for alpha texture blending"},
      {OvTextureBlender::eBlendPreviousAlpha, "Operation eBlendPreviousAlpha invalid for alpha texture blending"},
      {OvTextureBlender::eBlendConstantAlpha, "Operation eBlendConstantAlpha invalid for alpha texture blending"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    setBlender(blender(), OvTextureBlender::eModulate, eT, eP, OvTextureBlender::eAdd, eT, eD);
    apply(*mState);
    // An assertion, because the later check that the alpha side kept GL_ADD would mean nothing if
    // it had not been there before.
    ASSERT_EQ(env(GL_COMBINE_ALPHA), GL_ADD);
    ASSERT_TRUE(reports.take().empty());

    setBlender(blender(), OvTextureBlender::eSubtract, eT, eP, row.op, eT, eP);
    apply(*mState);
    const std::vector<std::string> taken = reports.take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].find(row.message), std::string::npos) << taken[0];
    // The colour side is sent, the alpha side keeps what it had.
    EXPECT_EQ(env(GL_COMBINE_RGB), GL_SUBTRACT);
    EXPECT_EQ(env(GL_COMBINE_ALPHA), GL_ADD);
    // The valid blender had the diffuse colour as second alpha argument and the refused one has
    // the previous colour. Finding GL_PRIMARY_COLOR shows that the arguments are held back along
    // with the operation.
    EXPECT_EQ(env(GL_SOURCE1_ALPHA), GL_PRIMARY_COLOR);

    // The refused blender is the one the unit holds: an equal one is neither sent nor reported.
    OvTextureUnitState* other = static_cast<OvTextureUnitState*>(mState->clone());
    // A different state object with an equal blender. A unit that compared addresses, or did not
    // record a refused blender, would send the colour side or report the refusal once more.
    other->addReference();
    mCounter.install();
    apply(*other);
    EXPECT_EQ(envCalls(), 0u);
    EXPECT_TRUE(reports.take().empty());
    mCounter.uninstall();
    // Puts the fixture's state back on the unit before the clone is released, so the unit is not
    // left with a state that has ended.
    apply(*mState);
    release(other);
  }
}

// Follows what the unit remembers through three steps: equal values in another object, a change of
// one value, and a synchronisation. Each count depends on the state applied just before it.
TEST_F(OvTextureBlendingTest, AnEqualBlenderSendsNothingAndAConstantChangeResendsAll)
{
  setBlender(blender(), OvTextureBlender::eModulate, eT, eK, OvTextureBlender::eAdd, eT, eP);
  blender().setConstantColor(OvFoundation::OvColor(0.5f, 0.25f, 0.0f, 1.0f));
  apply(*mState);

  // Another state holding an equal blender object: the environment is not sent again.
  OvTextureUnitState* other = OvTextureUnitState::create();
  other->addReference();
  other->enableTextureBlender();
  // Assigns the values into the second state's own blender, so the two can be changed apart later
  // on.
  other->editTextureBlender() = blender();
  mCounter.install();
  apply(*other);
  EXPECT_EQ(envCalls(), 0u);
  apply(*mState);
  EXPECT_EQ(envCalls(), 0u);

  // Only the constant colour changes: the whole environment goes again, without the mode.
  other->editTextureBlender().setConstantColor(OvFoundation::OvColor(0.0f, 1.0f, 0.0f, 1.0f));
  // Sets the counts back to zero, so the figures below belong to the next apply() alone.
  OvGLCallCounter::reset();
  apply(*other);
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexEnvfv"), 1u);
  // Colour: function, two sources and operands, scale; alpha the same.
  EXPECT_EQ(OvGLCallCounter::getNbCalls("glTexEnvi"), 12u);
  EXPECT_EQ(envColor(), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(env(GL_COMBINE_RGB), GL_MODULATE);
  EXPECT_EQ(env(GL_COMBINE_ALPHA), GL_ADD);

  // After a synchronisation the unit knows nothing: the environment is sent again.
  mCounter.uninstall();
  glActiveTexture(GL_TEXTURE0);
  // Changes the mode behind the device's back. The mode is not part of a normal resend, as the
  // count of 12 above shows, so finding GL_COMBINE again below proves that synchronizeState() made
  // the unit forget it.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  device().synchronizeState();
  apply(*mState);
  EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), GL_COMBINE);
  EXPECT_EQ(envColor(), (std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f}));
  // The fixture's state was the last one applied, so the unit no longer uses this one.
  release(other);
}

// Starts each row from an environment with GL_ADD on both sides. No row asks for an addition, so
// GL_ADD read back means that a side was not sent, and GL_MODULATE that it was.
TEST_F(OvTextureBlendingTest, EnumerationsOutsideTheirTablesSendNothing)
{
  setBlender(blender(), OvTextureBlender::eAdd, eT, eP, OvTextureBlender::eAdd, eT, eP);
  apply(*mState);
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const struct
  {
    const char* name;
    // Plain integers, cast to the enumerations when a row is applied, because several values have
    // no enumerator.
    int32_t colorOp, c1, c2, alphaOp, a1, a2;
    bool colorSent, alphaSent;
  } rows[] = {
      {"operations of 15", 15, 0, 1, 15, 0, 1, false, false},
      {"negative operations", -1, 0, 1, -1, 0, 1, false, false},
      {"a colour argument of 4", 2, 4, 1, 2, 0, 1, false, true},
      {"a negative alpha argument", 2, 0, 1, 2, 0, -1, true, false},
      {"an unused argument of 9", 0, 0, 9, 1, 9, 1, false, false},
  };
  // In the row "a colour argument of 4", operation 2 is a modulate: the colour side is held back
  // and keeps GL_ADD, while the alpha side, whose values are valid, reads GL_MODULATE. In the last
  // row the bad argument is one the operation would not read, and the side is held back all the
  // same.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    setBlender(blender(), Op(row.colorOp), Arg(row.c1), Arg(row.c2), Op(row.alphaOp), Arg(row.a1), Arg(row.a2));
    mCounter.install();
    apply(*mState);
    mCounter.uninstall();
    // Unlike the blend operations refused for alpha, values outside the tables are passed over
    // without a report.
    EXPECT_TRUE(reports.take().empty());
    EXPECT_EQ(env(GL_COMBINE_RGB), row.colorSent ? (row.colorOp == 0 ? GL_REPLACE : GL_MODULATE) : GL_ADD);
    EXPECT_EQ(env(GL_COMBINE_ALPHA), row.alphaSent ? (row.alphaOp == 1 ? GL_REPLACE : GL_MODULATE) : GL_ADD);
    // Back to the known environment for the next row.
    setBlender(blender(), OvTextureBlender::eAdd, eT, eP, OvTextureBlender::eAdd, eT, eP);
    apply(*mState);
  }
}

// Units are numbered from zero, so the count of fixed units is also the index of the first one
// beyond them. With 4 fixed units, unit 4 must send nothing and unit 3 must send the environment.
TEST_F(OvTextureBlendingTest, UnitsBeyondTheFixedPipelineSendNoEnvironment)
{
  const unsigned fixed = device().getBoard()->getCapabilities().getNbFixedTextureUnits();
  if (section().getNbTextureUnits() <= fixed)
    GTEST_SKIP() << "every unit of this board is a fixed-pipeline unit";
  // A smooth addition together with constant arguments would send both integer settings and a
  // colour, so a count of zero covers both kinds of call.
  setBlender(blender(), OvTextureBlender::eAddSmooth, eT, eK, OvTextureBlender::eModulate, eK, eP);
  blender().setConstantColor(OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 0.5f));
  mCounter.install();
  // Calls the device directly instead of apply(), which works on unit 0 only. Nothing is read back
  // here, so it does not matter which unit is active.
  device().setTextureUnitState(fixed, *mState);
  EXPECT_EQ(envCalls(), 0u);
  // The last fixed unit takes it.
  device().setTextureUnitState(fixed - 1, *mState);
  EXPECT_GT(envCalls(), 0u);
  mCounter.uninstall();
  section().invalidateCache();
}

// Units made while the combiner extensions are withdrawn use the classic environment modes.
class OvClassicBlendingTest : public OvTextureBlendingTest
{
protected:
  void SetUp() override
  {
    // Runs first and with the extensions still reported, since the base set-up requires them. A
    // fatal failure there does not end this function by itself, hence the check that follows.
    OvTextureBlendingTest::SetUp();
    if (HasFatalFailure())
      return;
    mSaved = OvGraphics::OpenGL::getSupportedExtensions();
    OvGraphics::OpenGL::editSupportedExtensions().ARB_texture_env_combine = false;
    // Installed before the units are remade, because the warning comes from their construction.
    mReports.install(8);
    section().finalize();
    section().initialize();
    mWarnings = mReports.take();
    // Restored as soon as the units exist. They chose the classic modes when they were made and
    // keep to them, so the tests run with the normal extension flags.
    OvGraphics::OpenGL::editSupportedExtensions() = mSaved;
  }
  void TearDown() override
  {
    mReports.uninstall();
    OvGraphics::OpenGL::editSupportedExtensions() = mSaved;
    OvTextureBlendingTest::TearDown();
  }

  OvGraphics::OpenGL::OvSupportedExtensions mSaved;
  OvFoundation::Testing::OvReportCollector mReports;
  // Taken during SetUp(), so that the collector is empty when the test starts and later checks see
  // only reports caused by applying a blender.
  std::vector<std::string> mWarnings;
};

// Without the combiner only the colour operation counts, and it is reduced to a mode: the two
// selects replace, a blend by the texture's alpha is a decal, the other three blends use GL_BLEND,
// and everything else modulates.
TEST_F(OvClassicBlendingTest, OperationsChooseTheFourModes)
{
  ASSERT_EQ(mWarnings.size(), 1u);
  EXPECT_NE(mWarnings[0].find("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support advanced texture "
                              "blender."),
            std::string::npos)
      << mWarnings[0];
  const struct
  {
    Op op;
    GLint mode;
  } rows[] = {
      {OvTextureBlender::eSelectArg1, GL_REPLACE},       {OvTextureBlender::eSelectArg2, GL_REPLACE},
      {OvTextureBlender::eModulate, GL_MODULATE},        {OvTextureBlender::eModulate2X, GL_MODULATE},
      {OvTextureBlender::eModulate4X, GL_MODULATE},      {OvTextureBlender::eAdd, GL_MODULATE},
      {OvTextureBlender::eAddSigned, GL_MODULATE},       {OvTextureBlender::eAddSigned2X, GL_MODULATE},
      {OvTextureBlender::eAddSmooth, GL_MODULATE},       {OvTextureBlender::eBlendDiffuseAlpha, GL_BLEND},
      {OvTextureBlender::eBlendTextureAlpha, GL_DECAL},  {OvTextureBlender::eBlendPreviousAlpha, GL_BLEND},
      {OvTextureBlender::eBlendConstantAlpha, GL_BLEND}, {OvTextureBlender::eDot3, GL_MODULATE},
      {OvTextureBlender::eSubtract, GL_MODULATE},
  };
  // The alpha side is never sent, so even the operations refused for alpha are not reported.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(int(row.op)));
    glActiveTexture(GL_TEXTURE0);
    // Sets a mode that no row expects. Neighbouring rows often share a mode, for instance both
    // selects, so this also requires the mode to be sent for each new blender even when it is the
    // same as the last one.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    // The combiner function gets a known value as well; finding it unchanged after apply() shows
    // that no combiner setting was sent.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    const GLfloat zero[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
    setBlender(blender(), row.op, eK, eK, OvTextureBlender::eBlendTextureAlpha, eK, eK);
    blender().setConstantColor(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    apply(*mState);
    EXPECT_EQ(env(GL_TEXTURE_ENV_MODE), row.mode);
    EXPECT_EQ(env(GL_COMBINE_RGB), GL_ADD);
    // All arguments name the constant in every row, yet only the blend by constant alpha sends it.
    // In this path the operation decides, not the arguments.
    if (row.op == OvTextureBlender::eBlendConstantAlpha)
      EXPECT_EQ(envColor(), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    else
      EXPECT_EQ(envColor(), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_TRUE(mReports.take().empty());
  }
}

// A 1 x 1 texel of (200, 100, 50, 255) drawn with the primary colour (128, 64, 255, 255) over a
// quad of (0, 0, 255, 255), texturing only on the second.
struct OvPixelRow
{
  const char* name;
  Op op;
  Arg first, second;
  // Red, green, blue and alpha as bytes. A pixel may differ by 1 in each channel, since drivers
  // round differently.
  unsigned char expected[4];
};

class OvBlendedPixelTest : public OvTextureBlendingTest, public ::testing::WithParamInterface<OvPixelRow>
{
};

// Draws an untextured blue quad and then a blended one over the same area. Plain blue is not the
// result of any row, so a second quad that fails to draw cannot pass for a blend.
TEST_P(OvBlendedPixelTest, TheTexturedQuadShowsTheBlendedColour)
{
  const OvPixelRow& row = GetParam();
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 1, 1, true);
  texture->addReference();
  // getImage() gives a constant image, so the cast is needed to write the texel. With a single
  // texel and nearest filtering, any texture coordinate gives exactly this colour.
  unsigned char* data = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0))->editData();
  const unsigned char texel[4] = {200, 100, 50, 255};
  std::copy(texel, texel + 4, data);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  mState->setTexture(texture);
  // The alpha side takes the texture's alpha, which is 255, so each row expects 255 in the last
  // channel whatever its colour operation does.
  setBlender(blender(), row.op, row.first, row.second, OvTextureBlender::eSelectArg1, eT, eP);
  // Only the alpha of 0.25 matters to the blend by constant alpha. The white of the other
  // components plays no part in these rows, as none of them has the constant as an argument.
  blender().setConstantColor(OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 0.25f));

  drawInClipSpace(8, 8);
  // The corners run from -1 to 1, which fills the whole viewport once drawInClipSpace() has set up
  // the transformation. The colour given here is the primary colour that the blender combines with
  // the texel.
  auto quad = [](unsigned char r, unsigned char g, unsigned char b) {
    glColor4ub(r, g, b, 255);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
  };
  device().disableTexturing();
  quad(0, 0, 255);
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *mState);
  quad(128, 64, 255);
  glFinish();
  unsigned char pixels[8 * 8 * 4];
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The index is row * 8 + column, so 9, 14, 49 and 54 are the pixels (1, 1), (6, 1), (1, 6) and
  // (6, 6) as column and row. They lie one pixel in from the four corners, clear of the edges and
  // spread over the whole quad.
  for (unsigned probe : {9u, 14u, 49u, 54u})
    for (unsigned c = 0; c < 4; ++c) {
      SCOPED_TRACE("pixel " + std::to_string(probe) + " channel " + std::to_string(c));
      EXPECT_LE(std::abs(int(pixels[probe * 4 + c]) - int(row.expected[c])), 1);
    }
  section().invalidateCache();
  release(texture);
}

// On unit 0 the previous colour is the primary colour, so eP and eD give the same input here.
// Modulate gives 200 * 128 / 255 = 100 in red. Add gives 200 + 128 = 328, clamped to 255.
// Modulate2X doubles 100.4 before rounding, hence 201 and not 200. AddSmooth gives 200 + 128 -
// 100.4 = 227.6, so 228. Subtract gives 72 in red, and in blue 50 - 255, clamped to 0. The blend
// by constant alpha gives 50 + 96 = 146.
INSTANTIATE_TEST_SUITE_P(
    Blends, OvBlendedPixelTest,
    ::testing::Values(OvPixelRow{"Modulate", OvTextureBlender::eModulate, eT, eP, {100, 25, 50, 255}},
                      OvPixelRow{"Add", OvTextureBlender::eAdd, eT, eP, {255, 164, 255, 255}},
                      OvPixelRow{"Replace", OvTextureBlender::eSelectArg1, eT, eP, {200, 100, 50, 255}},
                      OvPixelRow{"Modulate2X", OvTextureBlender::eModulate2X, eT, eP, {201, 50, 100, 255}},
                      // texture + primary - texture * primary.
                      OvPixelRow{"AddSmooth", OvTextureBlender::eAddSmooth, eT, eP, {228, 139, 255, 255}},
                      OvPixelRow{"SubtractDiffuse", OvTextureBlender::eSubtract, eT, eD, {72, 36, 0, 255}},
                      // texture * 0.25 + primary * 0.75 by the constant alpha.
                      OvPixelRow{
                          "BlendConstantAlpha", OvTextureBlender::eBlendConstantAlpha, eT, eD, {146, 73, 204, 255}}),
    [](const ::testing::TestParamInfo<OvPixelRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace OvTextureBlendingTestCases
