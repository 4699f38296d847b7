#include "GraphicsPackage/OvStencilFunction.h"
#include "OvSmallDeviceTest.h"
#include "OvGraphicsTestSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDeviceStencilTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
typedef OvStencilFunction S;

namespace {

GLint integer(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

class OvDeviceStencilTest : public OvSmallDeviceTest<>
{
};

// The device's stencil operations reach the stencil unit and through it OpenGL.
TEST_F(OvDeviceStencilTest, TheStencilFamilyGoesThroughTheStencilUnit)
{
  const OvStencilCanvasUnit& unit = device().getCanvasSection().getStencilUnit();
  S function(S::eLess, S::eReplace, S::eKeep, S::eZero, 0x0Fu, 0xFFu);
  function.setReferenceValue(3);
  device().setStencilFunction(function);
  EXPECT_EQ(device().getStencilFunction(), &function);
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_LESS);
  EXPECT_EQ(integer(GL_STENCIL_REF), 3);
  device().enableStencilFunction();
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_EQ(device().getStencilFunctionActivation(), OvFoundation::eEnabled);

  // The default: its function and its activation, DefaultActivation never stored.
  S fallback(S::eGreater, S::eKeep, S::eKeep, S::eKeep, 0xFFu, 0xFFu);
  device().setDefaultStencilFunction(fallback);
  EXPECT_EQ(device().getDefaultStencilFunction().getFunction(), S::eGreater);
  EXPECT_EQ(&device().getDefaultStencilFunction(), &unit.getDefaultStencilFunction()) << "copied into the unit";
  device().setDefaultStencilFunctionActivation(OvFoundation::eDisabled);
  device().setDefaultStencilFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_EQ(device().getDefaultStencilFunctionActivation(), OvFoundation::eDisabled);

  device().setStencilFunctionActivation(OvFoundation::OvActivationState(3));
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST)) << "an unknown activation does nothing";
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_LESS);
  device().setStencilFunctionActivation(OvFoundation::eDefaultActivation);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_FALSE(device().isStencilFunctionEnabled());
  EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_GREATER);
  EXPECT_EQ(device().getStencilFunction(), &unit.getDefaultStencilFunction());
  device().setStencilFunctionEnabled(true);
  EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));

  // The unit switch is a flag only; the unit state goes to the unit.
  device().disableStencilUnit();
  EXPECT_FALSE(device().isStencilUnitEnabled());
  device().setStencilUnitEnabled(true);
  EXPECT_TRUE(unit.isEnabled());
  const OvStencilCanvasUnitState state(5);
  device().setStencilUnitState(state);
  EXPECT_EQ(device().getStencilUnitState(), &state);
  EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 5);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace OvDeviceStencilTestCases
