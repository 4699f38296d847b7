/*
 * Measures in rendered pixels how a fixed-size modifier changes the drawn width of a square, with
 * a perspective and an orthographic camera. The fixture hangs the shape under a transform, whose
 * position sets the depth, and keeps both beside a camera with a blue background. The test sets
 * camera and depth for a row, connects a modifier if the row wants one, counts the red pixels of
 * the middle row and takes the modifier off again. Rows without a modifier give the natural widths
 * that the others are read against.
 */
#include "ScenePassPackage/OvFixedSizeModifier.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFixedSizeFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const int cSize = 64;

// A red square of side 0.5 on the -Z axis of a camera at the origin, under a transform that
// sets its depth, drawn on an EGL canvas of 64 x 64. The perspective camera's aperture shows
// 2 units across at depth 100 (tan(a / 2) = 0.01): the square is 16 pixels wide there.
class OvFixedSizeFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    mPlace = OvTransformNode::create();
    mShape = OvShapeNode::create();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    // The square is the one thing drawn over the background and is judged by its colour, so no
    // depth comparison is needed.
    shader->disableDepthFunction();
    mShape->setShader(shader);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 0, 0, 255}), ~0u);
    mShape->setGeometry(geometry);
    ASSERT_TRUE(mPlace->insertChild(mShape, 0));
    ASSERT_TRUE(mScene->insertChild(mPlace, 0));
    mCamera = OvCameraNode::create();
    // A blue background shares no channel with the red square, so a pixel equal to pure red
    // belongs to the square.
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // The width in pixels of the red run across the middle row of a frame.
  int drawnWidth()
  {
    mCanvas->render();
    mCanvas->render();
    // Counts the red pixels of the row without checking that they touch; with a single convex
    // shape in view the count is its width.
    int width = 0;
    for (int x = 0; x < cSize; ++x)
      if (pixel(x, cSize / 2) == std::array<int, 4>{255, 0, 0, 255})
        ++width;
    return width;
  }

  OvTransformNode* mPlace = nullptr;
  OvShapeNode* mShape = nullptr;
};

TEST_F(OvFixedSizeFrameTest, BeyondItsDistanceTheShapeKeepsItsSizeOnScreen)
{
  // At depth d this aperture shows 0.02 * d units over 64 pixels, so the 0.5 square is 1600 / d
  // pixels wide: 32 at depth 50, 8 at 200 and 4 at 400.
  const double aperture = 2.0 * std::atan(0.01);
  // With the modifier the square grows by depth / distance: at depth 400 and distance 100 it is 4
  // times as large, so 4 pixels become 16. In the orthographic rows the view height takes the
  // place of the depth: 4 units high gives 64 * 0.5 / 4 = 8 pixels, and a distance of 2 doubles
  // that to 16.
  const struct
  {
    const char* name;
    bool modifier;
    bool noZoom;
    bool perspective;
    double distance;
    double depthOrHeight;
    int width;
  } cases[] = {
      {"perspective, no modifier, depth 50", false, false, true, 100.0, 50.0, 32},
      {"perspective, no modifier, depth 200", false, false, true, 100.0, 200.0, 8},
      {"perspective, no modifier, depth 400", false, false, true, 100.0, 400.0, 4},
      {"perspective, nearer than the distance: natural size", true, false, true, 100.0, 50.0, 32},
      {"perspective, twice the distance: twice as large", true, false, true, 100.0, 200.0, 16},
      {"perspective, four times the distance: four times as large", true, false, true, 100.0, 400.0, 16},
      {"perspective, noZoom near: half size", true, true, true, 100.0, 50.0, 16},
      {"orthographic, no modifier, 4 units high", false, false, false, 2.0, 4.0, 8},
      {"orthographic, aperture at twice the distance", true, false, false, 2.0, 4.0, 16},
      {"orthographic, aperture below the distance", true, false, false, 2.0, 1.0, 32},
      {"orthographic, noZoom plays no part", true, true, false, 2.0, 1.0, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.perspective) {
      mCamera->setPerspective(aperture, 1.0, 1000.0);
      mPlace->setPosition(OvVec3<double>(0, 0, -c.depthOrHeight));
    } else {
      // The depth of 10 only has to lie between the near and far planes, since an orthographic
      // view draws the same size at any depth.
      mCamera->setOrthographic(c.depthOrHeight, 1.0, 1000.0);
      mPlace->setPosition(OvVec3<double>(0, 0, -10.0));
    }
    OvFixedSizeModifier* modifier = nullptr;
    if (c.modifier) {
      modifier = new OvFixedSizeModifier(c.noZoom);
      modifier->setFixedSizeDistance(c.distance);
      ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
    }
    // One pixel of tolerance absorbs rounding at the two edges, and still tells the expected
    // widths 4, 8, 16 and 32 apart.
    EXPECT_NEAR(drawnWidth(), c.width, 1);
    // The modifier is disconnected before it is destroyed, so that the shape does not keep a
    // destroyed modifier and the next row starts with a plain shape.
    if (modifier != nullptr) {
      ASSERT_TRUE(mShape->editShapeModifier().removeModifier(modifier));
      modifier->destroy();
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvFixedSizeFrameTestCases
