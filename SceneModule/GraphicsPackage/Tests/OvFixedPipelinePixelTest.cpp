#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFixedPipelinePixelTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using Op = OvTextureBlender::OvBlendOp;
using Arg = OvTextureBlender::OvBlendArg;

namespace {

void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

using Texel = std::vector<int>;

// An RGBA8 texture of two by two texels, given row by row from the bottom, sampled without
// filtering and held with one reference.
OvTexture* texture2x2(const std::vector<Texel>& texels)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), 2, 2, true);
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  for (unsigned i = 0; i < 4; ++i) {
    unsigned char* texel = image->editData() + (i / 2) * image->getLineSizeInBytes() + (i % 2) * 4;
    for (unsigned c = 0; c < 4; ++c)
      texel[c] = static_cast<unsigned char>(texels[i][c]);
  }
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  texture->addReference();
  return texture;
}

OvTexture* solid(const Texel& texel)
{
  return texture2x2({texel, texel, texel, texel});
}

std::string text(const Texel& texel)
{
  std::string result;
  for (int value : texel)
    result += std::to_string(value) + " ";
  return result;
}

// The drawn pixel is the expected one within the rounding of eight-bit channels.
::testing::AssertionResult near(const Texel& drawn, const Texel& expected)
{
  for (size_t c = 0; c < expected.size(); ++c)
    if (std::abs(drawn[c] - expected[c]) > 2)
      return ::testing::AssertionFailure() << "drawn " << text(drawn) << "expected " << text(expected);
  return ::testing::AssertionSuccess();
}

class OvFixedPipelinePixelTest : public OvSmallDeviceTest<>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mReports.install(16);
    glViewport(0, 0, 8, 8);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Identity matrices, through the section that records which matrix OpenGL edits.
    device().editTransformSection().setFrameSpace(OvTransformSection::eProjectionSpace);
    glLoadIdentity();
    device().editTransformSection().setFrameSpace(OvTransformSection::eModelViewSpace);
    glLoadIdentity();
  }
  void TearDown() override
  {
    for (OvGraphicsObject* object : mHeld)
      release(object);
    OvSmallDeviceTest::TearDown();
  }
  OvTextureSection& textures() { return device().editTextureSection(); }
  template <class T> T* hold(T* object)
  {
    if (object->getNbReferences() == 0)
      object->addReference();
    mHeld.push_back(object);
    return object;
  }
  OvTextureUnitState* unitState(const Texel& texel)
  {
    OvTextureUnitState* state = hold(OvTextureUnitState::create());
    state->setTexture(hold(solid(texel)));
    state->enableTextureBlender();
    return state;
  }

  // The centre pixel of the viewport-filling square, drawn in the colour and at the texture
  // coordinates given.
  Texel drawnPixel(const Texel& color, float s = 0.25f, float t = 0.25f)
  {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(GLubyte(color[0]), GLubyte(color[1]), GLubyte(color[2]), GLubyte(color[3]));
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
      glMultiTexCoord2f(GL_TEXTURE0, s, t);
      glMultiTexCoord2f(GL_TEXTURE1, s, t);
      glNormal3f(0, 0, 1);
      glVertex2f(corner[0], corner[1]);
    }
    glEnd();
    glFinish();
    GLubyte rgba[4] = {0, 0, 0, 0};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvGraphicsObject*> mHeld;
};

constexpr Arg eT = OvTextureBlender::eTexture, eP = OvTextureBlender::ePrevious, eD = OvTextureBlender::eDiffuse,
              eK = OvTextureBlender::eConstant;

// The second unit's blender and the pixel it draws.
struct OvCombineRow
{
  const char* name;
  Op colorOp;
  Arg color1, color2;
  Op alphaOp;
  Arg alpha1, alpha2;
  Texel expected;
};

// Two units on a primary colour D = (102, 204, 51, 204): the first passes its texture
// A = (204, 102, 51, 153) on, so that the previous colour P of the second is A; the second
// holds the texture T = (51, 153, 255, 102) and the constant colour K = (0.6, 0.2, 0.4, 0.3)
// and combines them by the row's blender. Every expected channel is worked out by hand, in
// units of 1/255 and clamped to [0, 255].
TEST_F(OvFixedPipelinePixelTest, EachCombineModeDrawsItsHandComputedColour)
{
  const OvCombineRow rows[] = {
      {"SelectArg1", OvTextureBlender::eSelectArg1, eT, eP, OvTextureBlender::eSelectArg1, eT, eP, {51, 153, 255, 102}},
      {"SelectArg2", OvTextureBlender::eSelectArg2, eT, eP, OvTextureBlender::eSelectArg2, eT, eP, {204, 102, 51, 153}},
      // T·P.
      {"Modulate", OvTextureBlender::eModulate, eT, eP, OvTextureBlender::eModulate, eT, eP, {41, 61, 51, 61}},
      // 2·T·D.
      {"Modulate2X", OvTextureBlender::eModulate2X, eT, eD, OvTextureBlender::eModulate2X, eT, eD, {41, 245, 102, 163}},
      // 4·T·K.
      {"Modulate4X",
       OvTextureBlender::eModulate4X,
       eT,
       eK,
       OvTextureBlender::eModulate4X,
       eT,
       eK,
       {122, 122, 255, 122}},
      {"Add", OvTextureBlender::eAdd, eT, eP, OvTextureBlender::eAdd, eT, eP, {255, 255, 255, 255}},
      // T + P - 0.5; the alpha D + K - 0.5.
      {"AddSigned", OvTextureBlender::eAddSigned, eT, eP, OvTextureBlender::eAddSigned, eD, eK, {128, 128, 178, 153}},
      // 2·(T + D - 0.5); the alpha 2·(T + P - 0.5).
      {"AddSigned2X",
       OvTextureBlender::eAddSigned2X,
       eT,
       eD,
       OvTextureBlender::eAddSigned2X,
       eT,
       eP,
       {51, 255, 255, 255}},
      // T + P - T·P; the alpha T + D - T·D.
      {"AddSmooth", OvTextureBlender::eAddSmooth, eT, eP, OvTextureBlender::eAddSmooth, eT, eD, {214, 194, 255, 224}},
      // T·0.8 + P·0.2 by the primary alpha.
      {"BlendDiffuseAlpha",
       OvTextureBlender::eBlendDiffuseAlpha,
       eT,
       eP,
       OvTextureBlender::eSelectArg1,
       eD,
       eP,
       {82, 143, 214, 204}},
      // T·0.4 + P·0.6 by the texture's alpha.
      {"BlendTextureAlpha",
       OvTextureBlender::eBlendTextureAlpha,
       eT,
       eP,
       OvTextureBlender::eSelectArg1,
       eT,
       eP,
       {143, 122, 133, 102}},
      // T·0.6 + D·0.4 by the previous alpha.
      {"BlendPreviousAlpha",
       OvTextureBlender::eBlendPreviousAlpha,
       eT,
       eD,
       OvTextureBlender::eSelectArg1,
       eP,
       eT,
       {71, 173, 173, 153}},
      // T·0.3 + P·0.7 by the constant alpha; the alpha the constant's.
      {"BlendConstantAlpha",
       OvTextureBlender::eBlendConstantAlpha,
       eT,
       eP,
       OvTextureBlender::eSelectArg1,
       eK,
       eP,
       {158, 117, 112, 76}},
      // 4·((P - 0.5)·(D - 0.5)) summed over red, green and blue, in every colour channel.
      {"Dot3", OvTextureBlender::eDot3, eP, eD, OvTextureBlender::eSelectArg1, eD, eT, {31, 31, 31, 204}},
      // The dot product on both sides fills alpha too.
      {"Dot3OnBothSides", OvTextureBlender::eDot3, eP, eP, OvTextureBlender::eDot3, eP, eP, {194, 194, 194, 194}},
      // T - P; the alpha P - T.
      {"Subtract", OvTextureBlender::eSubtract, eT, eP, OvTextureBlender::eSubtract, eP, eT, {0, 51, 204, 51}},
      {"PrimaryAndConstantSources",
       OvTextureBlender::eSelectArg1,
       eD,
       eT,
       OvTextureBlender::eSelectArg1,
       eK,
       eT,
       {102, 204, 51, 76}},
      {"ConstantColourSource",
       OvTextureBlender::eSelectArg1,
       eK,
       eT,
       OvTextureBlender::eSelectArg2,
       eT,
       eD,
       {153, 51, 102, 204}},
      // P - D; the alpha K + D.
      {"SubtractPrimaryFromPrevious",
       OvTextureBlender::eSubtract,
       eP,
       eD,
       OvTextureBlender::eAdd,
       eK,
       eD,
       {102, 0, 0, 255}},
      // D·K; the alpha P·K.
      {"ModulatePrimaryByConstant",
       OvTextureBlender::eModulate,
       eD,
       eK,
       OvTextureBlender::eModulate,
       eP,
       eK,
       {61, 41, 20, 46}},
  };
  OvTextureUnitState* first = unitState({204, 102, 51, 153});
  first->editTextureBlender().setColorOperation(OvTextureBlender::eSelectArg1);
  first->editTextureBlender().setFirstColorArgument(eT);
  first->editTextureBlender().setAlphaOperation(OvTextureBlender::eSelectArg1);
  first->editTextureBlender().setFirstAlphaArgument(eT);
  OvTextureUnitState* second = unitState({51, 153, 255, 102});
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);
  device().setTextureUnitEnabled(1, true);
  device().setTextureUnitState(0, *first);
  // The rows run one after the other on the same units, each reaching the driver as a change.
  for (const OvCombineRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvTextureBlender& blender = second->editTextureBlender();
    blender.setColorOperation(row.colorOp);
    blender.setFirstColorArgument(row.color1);
    blender.setSecondColorArgument(row.color2);
    blender.setAlphaOperation(row.alphaOp);
    blender.setFirstAlphaArgument(row.alpha1);
    blender.setSecondAlphaArgument(row.alpha2);
    blender.setConstantColor(OvColor(0.6f, 0.2f, 0.4f, 0.3f));
    device().setTextureUnitState(1, *second);
    EXPECT_TRUE(near(drawnPixel({102, 204, 51, 204}), row.expected));
    EXPECT_TRUE(mReports.take().empty());
  }
  textures().invalidateCache();
}

// A texture of four texels drawn at the coordinates (0.25, 0.25): the unit's texture matrix
// moves them onto the texel it names, follows the matrix when it is set again, and leaves
// them where they are once the transformer is switched off.
TEST_F(OvFixedPipelinePixelTest, TheTextureMatrixMovesTheCoordinatesAndFollowsItsChanges)
{
  const Texel bottomLeft = {255, 0, 0, 255}, bottomRight = {0, 255, 0, 255}, topLeft = {0, 0, 255, 255},
              topRight = {255, 255, 0, 255};
  OvTextureUnitState* state = hold(OvTextureUnitState::create());
  state->setTexture(hold(texture2x2({bottomLeft, bottomRight, topLeft, topRight})));
  state->enableTextureBlender();
  state->editTextureBlender().setColorOperation(OvTextureBlender::eSelectArg1);
  state->editTextureBlender().setFirstColorArgument(eT);
  state->editTextureBlender().setAlphaOperation(OvTextureBlender::eSelectArg1);
  state->editTextureBlender().setFirstAlphaArgument(eT);
  state->enableTextureTransformer();
  device().enableTexturing();
  device().setTextureUnitEnabled(0, true);

  struct Placement
  {
    const char* name;
    bool transformed;
    // Rows of the matrix, on column vectors (s, t, r, q).
    std::vector<float> rows;
    Texel expected;
  };
  const Placement placements[] = {
      {"moved right by a half", true, {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, bottomRight},
      {"moved up by a half", true, {1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1}, topLeft},
      // s and t swapped, then both tripled: (0.75, 0.75).
      {"swapped and scaled", true, {0, 3, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, topRight},
      // s' = s + 2 t, t' = 3 t: (0.75, 0.75).
      {"sheared", true, {1, 2, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, topRight},
      {"switched off", false, {}, bottomLeft},
  };
  for (const Placement& placement : placements) {
    SCOPED_TRACE(placement.name);
    if (placement.transformed) {
      OvFoundation::OvMat4<float> matrix;
      for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
          matrix(r, c) = placement.rows[4 * r + c];
      state->editTextureTransformer().setMatrix(matrix);
    } else {
      state->disableTextureTransformer();
    }
    device().setTextureUnitState(0, *state);
    EXPECT_TRUE(near(drawnPixel({255, 255, 255, 255}), placement.expected));
  }
  textures().invalidateCache();
}

// A lit square seen from its front and, turned half about y, from its back under two-sided
// lighting: a light shining along -z and a material of diffuse colour only light both faces
// alike, with the material's opacity as alpha, and both follow a change of the material.
TEST_F(OvFixedPipelinePixelTest, TheMaterialLightsTheFrontAndTheBackOfATwoSidedSquare)
{
  OvLight* light = hold(OvLight::create());
  light->setLightType(OvLight::eDirectional);
  light->setDirection(OvFoundation::OvVec3<double>(0, 0, -1));
  light->setDiffuse(OvColor(1, 1, 1, 1));
  light->setSpecular(OvColor(0, 0, 0, 1));
  light->setAmbient(OvColor(0, 0, 0, 1));
  light->setIntensity(1.0f);
  OvMaterial* material = hold(OvMaterial::create());
  material->setAmbientRGB(OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvColor(0, 0, 0, 1));
  material->setSpecularRGB(OvColor(0, 0, 0, 1));
  material->setDiffuseRGB(OvColor(0.8f, 0.4f, 0.2f, 1));
  material->setOpacity(0.6f);
  OvTransform* front = hold(OvTransform::create());
  OvTransform* back = hold(OvTransform::create());
  OvFoundation::OvMat4<double> turned;
  turned(0, 0) = -1;
  turned(2, 2) = -1;
  back->setMatrix(turned);

  device().editLightSection().setModelTwoSideActivation(OvFoundation::eEnabled);
  device().editLightSection().enable();
  device().setLight(0, *light);
  device().enableLightUnit(0);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, std::vector<GLfloat>{0, 0, 0, 1}.data());

  struct Look
  {
    const char* name;
    OvTransform* transform;
    bool frontFacing;
  };
  const Look looks[] = {{"from the front", front, true}, {"from the back", back, false}};
  struct Change
  {
    const char* name;
    OvColor diffuse;
    float opacity;
    Texel expected;
  };
  const Change changes[] = {
      {"first material", OvColor(0.8f, 0.4f, 0.2f, 1), 0.6f, {204, 102, 51, 153}},
      {"changed material", OvColor(0.2f, 0.6f, 1.0f, 1), 0.4f, {51, 153, 255, 102}},
  };
  for (const Change& change : changes) {
    material->setDiffuseRGB(change.diffuse);
    material->setOpacity(change.opacity);
    device().setMaterial(*material);
    for (const Look& look : looks) {
      SCOPED_TRACE(std::string(change.name) + ", " + look.name);
      device().setTransform(*look.transform);
      glEnable(GL_CULL_FACE);
      glCullFace(look.frontFacing ? GL_BACK : GL_FRONT);
      // Only the face asked for is drawn: the other one is culled.
      EXPECT_TRUE(near(drawnPixel({0, 0, 0, 255}), change.expected));
      glDisable(GL_CULL_FACE);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace
} // namespace OvFixedPipelinePixelTestCases
