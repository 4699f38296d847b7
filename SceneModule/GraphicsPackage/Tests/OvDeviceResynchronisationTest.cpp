#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "GraphicsPackage/OvViewport.h"
#include "MathPackage/OvMat4.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "OvTestTextures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDeviceResynchronisationTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

// Someone else drawing on the device's context (a toolkit painting its items, a library with
// its own OpenGL calls) changes state behind the device's back. Once the device synchronises
// its state, the picture it draws is the one it drew before, pixel for pixel.
class OvDeviceResynchronisationTest : public OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mTexture = solidTexture(0, 255, 0, 1);
    mUnitState = OvTextureUnitState::create();
    mUnitState->addReference();
    mUnitState->setTexture(mTexture);
  }
  void TearDown() override
  {
    for (OvGraphicsObject* object : std::vector<OvGraphicsObject*>{mUnitState, mTexture}) {
      if (object == nullptr)
        continue;
      object->removeReference();
      object->destroy(true);
    }
    OvSmallDeviceTest::TearDown();
  }

  // The picture: a white quad textured green over the middle half of the canvas (the
  // viewport's columns 4 to 11), on a black canvas. Returns the middle row.
  std::vector<int> drawPicture()
  {
    device().clear();
    glColor3f(1, 1, 1);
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
    std::vector<unsigned char> row(16 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 8, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    return std::vector<int>(row.begin(), row.end());
  }

  OvTexture* mTexture = nullptr;
  OvTextureUnitState* mUnitState = nullptr;
};

// A fragment program of the foreign code that paints everything red.
GLuint makeRedProgram()
{
  const char* const source = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, shader);
  glLinkProgram(program);
  glDeleteShader(shader);
  return program;
}

TEST_F(OvDeviceResynchronisationTest, ThePictureComesBackAfterEachForeignChange)
{
  OvViewport viewport;
  viewport.setPositionX(4);
  viewport.setWidth(8);
  viewport.setHeight(16);
  OvProjection projection;
  projection.setMatrix(OvFoundation::OvMat4<double>());
  device().setViewport(viewport);
  device().setProjection(projection);
  device().editTransformSection().setFrameSpace(OvTransformSection::eModelViewSpace);
  device().editCanvasSection().editDepthUnit().disableDepthFunction();
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitState(0, *mUnitState);

  const std::vector<int> picture = drawPicture();
  ASSERT_EQ(std::vector<int>(picture.begin(), picture.begin() + 4), (std::vector<int>{0, 0, 0, 0}));
  ASSERT_EQ(std::vector<int>(picture.begin() + 4 * 4, picture.begin() + 4 * 5), (std::vector<int>{0, 255, 0, 255}));
  ASSERT_EQ(std::vector<int>(picture.begin() + 11 * 4, picture.begin() + 12 * 4), (std::vector<int>{0, 255, 0, 255}));
  ASSERT_EQ(std::vector<int>(picture.begin() + 12 * 4, picture.begin() + 13 * 4), (std::vector<int>{0, 0, 0, 0}));

  const GLuint red = makeRedProgram();
  struct Row
  {
    const char* name;
    std::function<void()> change;
  };
  const Row rows[] = {
      {"Viewport", [] { glViewport(0, 0, 16, 16); }},
      {"Projection",
       [] {
         glMatrixMode(GL_PROJECTION);
         glLoadIdentity();
         glOrtho(0, 2, 0, 2, -1, 1);
       }},
      {"ModelView",
       [] {
         glMatrixMode(GL_MODELVIEW);
         glTranslatef(0.5f, 0, 0);
       }},
      {"TextureBinding",
       [] {
         glActiveTexture(GL_TEXTURE0);
         glBindTexture(GL_TEXTURE_2D, 0);
       }},
      {"TextureSwitchedOff",
       [] {
         glActiveTexture(GL_TEXTURE0);
         glDisable(GL_TEXTURE_2D);
       }},
      {"ClearColour", [] { glClearColor(1, 0, 0, 1); }},
      {"Blending",
       [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_ZERO, GL_ZERO);
       }},
      {"ColourMask", [] { glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE); }},
      {"DepthTest",
       [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_NEVER);
       }},
      {"Lighting", [] { glEnable(GL_LIGHTING); }},
      {"Program", [red] { glUseProgram(red); }},
      {"StencilTest",
       [] {
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_NEVER, 0, 0xFF);
       }},
      {"Scissor",
       [] {
         glEnable(GL_SCISSOR_TEST);
         glScissor(0, 0, 1, 1);
       }},
      {"AlphaTest",
       [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_NEVER, 0);
       }},
      {"Fog",
       [] {
         const GLfloat redFog[4] = {1, 0, 0, 1};
         glFogfv(GL_FOG_COLOR, redFog);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glFogf(GL_FOG_START, -2);
         glFogf(GL_FOG_END, -1);
         glEnable(GL_FOG);
       }},
      {"TextureEnvironment",
       [] {
         glActiveTexture(GL_TEXTURE0);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
       }},
      {"TextureMatrix",
       [] {
         glActiveTexture(GL_TEXTURE0);
         glMatrixMode(GL_TEXTURE);
         glScalef(0, 0, 0);
         glMatrixMode(GL_MODELVIEW);
       }},
      {"ActiveUnit", [] { glActiveTexture(GL_TEXTURE1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    device().synchronizeState();
    // The texture units come back switched off with their states bound, OpenGL and the
    // section agreeing: the draw switches on the unit it uses, as a shader does.
    EXPECT_EQ(device().getTextureSection().getNbEnabledTextureUnits(), 0u);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    device().setTextureUnitEnabled(0, true);
    EXPECT_EQ(drawPicture(), picture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  glDeleteProgram(red);
}

} // namespace OvDeviceResynchronisationTestCases
