#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvVolumeDecal.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvVolumeDecalFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;
typedef OvVec3<double> VecD;

const unsigned cSize = 32;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cBackground{0, 0, 255, 255};

// A 4 x 4 receiver quad at z = 0 facing a camera 5 units away on an EGL canvas; the receiver
// itself is not drawn, so that only the decal paints it. The volume decal's box is the unit
// cube at the origin, its texture solid red.
class OvVolumeDecalFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());

    mReceiver = OvShapeNode::create();
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNf");
    OvGraphics::OvPrimitiveBuilder builder;
    builder.begin(primitive, 7);
    builder.setCurrentNormal(VecD(0, 0, 1));
    for (const VecD& corner : {VecD(-2, -2, 0), VecD(2, -2, 0), VecD(2, 2, 0), VecD(-2, 2, 0)})
      builder.addVertex(corner);
    builder.addTriangle(0, 1, 2);
    builder.addTriangle(2, 3, 0);
    builder.end();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    mReceiver->setGeometry(geometry);
    mReceiver->setEnabled(false);
    ASSERT_TRUE(mScene->insertChild(mReceiver, ~0u));

    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setNormal(VecD(0, 0, 1));
    parameters->setDirection(VecD(0, 1, 0));
    mDecal = OvVolumeDecal::create(parameters, nullptr);
    parameters->destroy();
    mDecal->setManaged(false);
    OvGraphics::OvTexture* texture = OvGraphics::Testing::solidTexture(255, 0, 0);
    OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
    state->setTexture(texture);
    texture->removeReference();
    OvGraphics::OvShader* shader = mDecal->editShader();
    shader->insertTextureUnitState(state, 0);
    shader->setTexturingActivation(OvFoundation::eEnabled);
    shader->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
    shader->editMaterial()->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
    shader->editMaterial()->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
    mDecal->addReceiver(mReceiver, true);
    ASSERT_TRUE(mScene->insertChild(mDecal, ~0u));
  }
  // The pixel `dx` to the right of the centre (dx × 0.17 world units at the quad).
  std::array<int, 4> pixel(int dx) { return OvSceneFrameFixture::pixel(int(cSize / 2) + dx, cSize / 2); }

  OvShapeNode* mReceiver = nullptr;
  OvVolumeDecal* mDecal = nullptr;
};

TEST_F(OvVolumeDecalFrameTest, PaintsTheReceiverOnlyInsideItsBox)
{
  struct Case
  {
    const char* name;
    OvFoundation::OvActivationState clipping;
    std::array<int, 4> inside;
    std::array<int, 4> outside;
  };
  // Pixel 1 lies within the box (x = 0.17), pixel 8 on the quad but past the box (x = 1.4).
  const Case cases[] = {{"clipped at the box faces", OvFoundation::eEnabled, cRed, cBackground},
                        {"whole triangles without clipping", OvFoundation::eDisabled, cRed, cRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mDecal->setClipActivationState(c.clipping);
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(pixel(0), cRed);
    EXPECT_EQ(pixel(1), c.inside);
    EXPECT_EQ(pixel(8), c.outside);
    EXPECT_EQ(pixel(-8), c.outside);
  }
  mDecal->setClipActivationState(OvFoundation::eEnabled);
  mDecal->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(pixel(0), cBackground) << "a disabled decal draws nothing";
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

TEST_F(OvVolumeDecalFrameTest, ACurrentMesaDeviceIsCapable)
{
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
  EXPECT_EQ(OvVolumeDecal::checkHardwareCapabilities(), OvVolumeDecal::eHardwareCapable);
  OvVolumeDecal* decal = OvVolumeDecal::create();
  EXPECT_NE(decal->getShader()->getProgramActivation(), OvFoundation::eDisabled) << "the program is kept";
  decal->destroy();
}

// A 2 x 2 texture of four colours, none the background's, sampled without filtering: texel
// (column, row) is white at (0, 0), red at (1, 0), green at (0, 1) and yellow at (1, 1).
OvGraphics::OvTexture* quadrantTexture()
{
  OvGraphics::OvTexture* texture =
      OvGraphics::OvTexture::create(*OvGraphics::OvPixelFormat::create("R8G8B8A8"), 2, 2, true);
  OvGraphics::OvImage* image =
      const_cast<OvGraphics::OvImage*>(texture->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0));
  for (unsigned row = 0; row < 2; ++row)
    for (unsigned column = 0; column < 2; ++column) {
      unsigned char* texel = image->editData() + row * image->getLineSizeInBytes() + column * 4;
      const bool white = column == 0 && row == 0;
      texel[0] = column == 1 || white ? 255 : 0;
      texel[1] = row == 1 || white ? 255 : 0;
      texel[2] = white ? 255 : 0;
      texel[3] = 255;
    }
  texture->setMinifyFilter(OvGraphics::OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvGraphics::OvTexture::eMagNearest);
  return texture;
}

// Gives a decal's own shader the texture, lit by its emissive colour alone.
void paintWith(OvDecal& decal, OvGraphics::OvTexture* texture)
{
  OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
  state->setTexture(texture);
  OvGraphics::OvShader* shader = decal.editShader();
  shader->insertTextureUnitState(state, 0);
  shader->setTexturingActivation(OvFoundation::eEnabled);
  shader->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
  shader->editMaterial()->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
  shader->editMaterial()->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
}

TEST_F(OvVolumeDecalFrameTest, PaintsThePictureAFlatDecalOfTheSameParametersPaints)
{
  // The unit square of the receiver around the origin, anchored at its centre or at a corner;
  // the box is shallower along the normal than along the direction.
  struct Case
  {
    const char* name;
    OvDecalParameters::OvPositioning positioning;
    VecD anchor;
  };
  const Case cases[] = {{"centre", OvDecalParameters::eCenter, VecD(0, 0, 0)},
                        {"bottom left", OvDecalParameters::eBottomLeft, VecD(-0.5, -0.5, 0)},
                        {"bottom right", OvDecalParameters::eBottomRight, VecD(0.5, -0.5, 0)},
                        {"top left", OvDecalParameters::eTopLeft, VecD(-0.5, 0.5, 0)},
                        {"top right", OvDecalParameters::eTopRight, VecD(0.5, 0.5, 0)}};
  mDecal->setEnabled(false);
  OvGraphics::OvTexture* texture = quadrantTexture();
  texture->addReference();
  // The quarters of the square, about 0.3 world units off its centre lines.
  const int offsets[][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setNormal(VecD(0, 0, 1));
    parameters->setDirection(VecD(0, 1, 0));
    parameters->setSize(VecD(1, 0.4, 1));
    parameters->setPosition(c.anchor);
    parameters->setPositioning(c.positioning);
    OvFlatDecal* flat = OvFlatDecal::create(parameters, nullptr);
    OvVolumeDecal* volume = OvVolumeDecal::create(parameters, nullptr);
    parameters->destroy();
    for (OvDecal* decal : {static_cast<OvDecal*>(flat), static_cast<OvDecal*>(volume)}) {
      decal->setManaged(false);
      paintWith(*decal, texture);
      decal->setEnabled(false);
      ASSERT_TRUE(mScene->insertChild(decal, ~0u));
    }
    volume->addReceiver(mReceiver, true);
    std::vector<std::array<int, 4>> pictures[2];
    OvDecal* decals[2] = {flat, volume};
    for (unsigned d = 0; d < 2; ++d) {
      decals[d]->setEnabled(true);
      mCanvas->render();
      mCanvas->render();
      for (const auto& offset : offsets)
        pictures[d].push_back(OvSceneFrameFixture::pixel(int(cSize / 2) + offset[0], int(cSize / 2) + offset[1]));
      decals[d]->setEnabled(false);
    }
    EXPECT_EQ(pictures[0], (std::vector<std::array<int, 4>>{
                               {255, 255, 255, 255}, {255, 0, 0, 255}, {255, 255, 0, 255}, {0, 255, 0, 255}}))
        << "the flat decal lays s along its side and t along its direction";
    EXPECT_EQ(pictures[1], pictures[0]);
    mScene->removeChild(*flat, true);
    mScene->removeChild(*volume, true);
  }
  texture->removeReference();
  texture->destroy();
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// What the decal switches on for itself, the clip planes at its box faces and the line mode of its
// outline, ends with it: a green quad right of the box in the translucent unit and a yellow one
// left of it in the opaque unit, both within the box's depth and in front of the receiver, draw
// whole and filled, in the frame of the decal and in the next one, and the device reports no
// error.
TEST_F(OvVolumeDecalFrameTest, WhatDrawsBesideTheDecalIsNeitherClippedNorOutlined)
{
  const std::array<int, 4> green{0, 255, 0, 255};
  const std::array<int, 4> yellow{255, 255, 0, 255};
  const auto quad = [&](float x0, float x1, const OvGraphics::Testing::OvPixel& colour, const char* unit) {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, -1.5f, 1.5f, colour, 0.2f), ~0u);
    shape->setGeometry(geometry);
    shape->setSortingUnitName(unit);
    EXPECT_TRUE(mScene->insertChild(shape, ~0u));
  };
  quad(0.9f, 2.5f, {0, 255, 0, 255}, "DefaultTranslucentUnit");
  quad(-2.5f, -0.9f, {255, 255, 0, 255}, "DefaultOpaqueUnit");
  struct Case
  {
    const char* name;
    OvFoundation::OvActivationState clipping;
    bool outline;
  };
  const Case cases[] = {{"clipped", OvFoundation::eEnabled, false},
                        {"clipped with its outline", OvFoundation::eEnabled, true},
                        {"unclipped with its outline", OvFoundation::eDisabled, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mDecal->setClipActivationState(c.clipping);
    mDecal->setShowBound(c.outline);
    for (const bool decalShown : {true, false}) {
      SCOPED_TRACE(decalShown ? "frame of the decal" : "next frame");
      mDecal->setEnabled(decalShown);
      mCanvas->render();
      mCanvas->render();
      EXPECT_EQ(pixel(1), decalShown ? cRed : cBackground) << "the decal is filled inside its box";
      for (const int dx : {6, 8, 12})
        EXPECT_EQ(pixel(dx), green) << dx;
      for (const int dx : {-6, -8, -12})
        EXPECT_EQ(pixel(dx), yellow) << dx;
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvVolumeDecalFrameTestCases
