#include "ScenePassPackage/OvCameraPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Shapes at the sides of the view, and shapes that frames, moves and switches bring into it
// after a frame was drawn: whatever reaches into the view is drawn, whatever does not is not.
namespace OvFrustumEdgeFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const int cSize = 64;
const double cAperture = 1.0;
const double cEyeDistance = 5.0;
typedef std::array<int, 4> OvRGBA;
const OvRGBA cBackground{0, 0, 255, 255};
const OvRGBA cGreen{0, 255, 0, 255};

// A point of the plane z = 0, as the camera on +z sees it.
struct OvFloorPoint
{
  double x, y;
};

// One step of a case: an edit of the graph (none for the first frame), then the points that
// show the green quads and those that show the background.
struct OvStep
{
  const char* name;
  std::function<void()> edit;
  std::vector<OvFloorPoint> green, background;
};

// A scene holding a perspective camera (aperture 1 rad) 5 units out on +z looking at the
// origin over a blue background, on an EGL canvas of 64 x 64; at z = 0 the view spans about
// 2.73 units either side of the axis.
class OvFrustumEdgeFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    mCamera = OvCameraNode::create();
    mCamera->setPerspective(cAperture, 1.0, 100.0);
    mCamera->setPosition(OvVec3<double>(0.0, 0.0, cEyeDistance));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 0));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }

  // A green quad over [x0, x1] x [y0, y1] at z = 0, drawn without depth test.
  OvShapeNode* quad(float x0, float x1, float y0, float y1)
  {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {0, 255, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    shader->disableDepthFunction();
    shape->setShader(shader);
    return shape;
  }
  OvTransformNode* frame(const OvVec3<double>& position, const OvVec3<double>& scale = OvVec3<double>(1, 1, 1))
  {
    OvTransformNode* node = OvTransformNode::create();
    node->setPosition(position);
    node->setScale(scale);
    return node;
  }

  OvRGBA pixelOf(const OvFloorPoint& p)
  {
    const double half = cEyeDistance * std::tan(cAperture / 2.0);
    return pixel(int(cSize / 2 + p.x / half * cSize / 2), int(cSize / 2 + p.y / half * cSize / 2));
  }

  void runSteps(const std::vector<OvStep>& steps)
  {
    for (const OvStep& step : steps) {
      SCOPED_TRACE(step.name);
      if (step.edit)
        step.edit();
      mCanvas->render();
      mCanvas->render();
      for (const OvFloorPoint& p : step.green)
        EXPECT_EQ(pixelOf(p), cGreen) << "at (" << p.x << ", " << p.y << ")";
      for (const OvFloorPoint& p : step.background)
        EXPECT_EQ(pixelOf(p), cBackground) << "at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(mReports.take(), std::vector<std::string>());
  }
};

// A quad that reaches over a side or a corner of the view, or covers the whole view, is drawn
// on the part that lies inside; the bound that holds the view's edge is not culled.
TEST_F(OvFrustumEdgeFrameTest, AShapeOverTheEdgeOfTheViewIsDrawnInside)
{
  const struct
  {
    const char* name;
    float x0, x1, y0, y1;
    std::vector<OvFloorPoint> green, background;
  } cases[] = {
      {"over the right side", 2.5f, 8, -1, 1, {{2.6, 0}}, {{0, 0}, {2.3, 0}}},
      {"over the left side", -8, -2.5f, -1, 1, {{-2.6, 0}}, {{0, 0}, {-2.3, 0}}},
      {"over the top", -1, 1, 2.5f, 8, {{0, 2.6}}, {{0, 0}, {0, 2.3}}},
      {"over the bottom", -1, 1, -8, -2.5f, {{0, -2.6}}, {{0, 0}, {0, -2.3}}},
      {"over the top right corner", 2.5f, 8, 2.5f, 8, {{2.6, 2.6}}, {{2.3, 2.6}, {2.6, 2.3}}},
      {"over the whole view", -20, 20, -20, 20, {{0, 0}, {2.6, 2.6}, {-2.6, -2.6}, {2.6, -2.6}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = quad(c.x0, c.x1, c.y0, c.y1);
    ASSERT_TRUE(mScene->insertChild(shape, ~0u));
    runSteps({{"drawn", nullptr, c.green, c.background}});
    mScene->removeChild(*shape, true);
  }
}

// Frames, moves and selections made after a frame was drawn decide the next frame: a shape
// brought over the edge of the view is drawn there, one taken out of it is not.
TEST_F(OvFrustumEdgeFrameTest, EditsAfterAFrameBringShapesIntoTheViewAndOutOfIt)
{
  {
    SCOPED_TRACE("moved over the right side by its frame");
    OvTransformNode* far = frame(OvVec3<double>(10, 0, 0));
    ASSERT_TRUE(far->insertChild(quad(-1, 1, -1, 1), ~0u));
    ASSERT_TRUE(mScene->insertChild(far, ~0u));
    runSteps({{"outside", nullptr, {}, {{2.6, 0}, {0, 0}}},
              {"frame moved to x 3", [&] { far->setPosition(OvVec3<double>(3, 0, 0)); }, {{2.6, 0}}, {{1.5, 0}}},
              {"frame moved back", [&] { far->setPosition(OvVec3<double>(10, 0, 0)); }, {}, {{2.6, 0}}}});
    mScene->removeChild(*far, true);
  }
  {
    SCOPED_TRACE("a mirroring, stretching frame puts it over the right side");
    OvTransformNode* mirror = frame(OvVec3<double>(0, 0, 0));
    ASSERT_TRUE(mirror->insertChild(quad(-3, -1.25f, -1, 1), ~0u));
    ASSERT_TRUE(mScene->insertChild(mirror, ~0u));
    runSteps({{"unmirrored", nullptr, {{-2.0, 0}}, {{2.6, 0}}},
              {"mirrored and stretched",
               [&] { mirror->setScale(OvVec3<double>(-2, 1, 1)); },
               {{2.6, 0}},
               {{-2.0, 0}, {2.3, 0}}}});
    mScene->removeChild(*mirror, true);
  }
  {
    SCOPED_TRACE("moved into an empty frame that stands over the top");
    OvTransformNode* away = frame(OvVec3<double>(0, 10, 0));
    OvTransformNode* top = frame(OvVec3<double>(0, 3, 0));
    OvShapeNode* shape = quad(-1, 1, -1, 1);
    ASSERT_TRUE(away->insertChild(shape, ~0u));
    ASSERT_TRUE(mScene->insertChild(away, ~0u));
    ASSERT_TRUE(mScene->insertChild(top, ~0u));
    runSteps({{"away", nullptr, {}, {{0, 2.6}}},
              {"moved into the frame over the top", [&] { top->insertChild(shape, ~0u); }, {{0, 2.6}}, {{0, 1.5}}},
              {"moved back", [&] { away->insertChild(shape, ~0u); }, {}, {{0, 2.6}}}});
    mScene->removeChild(*away, true);
    mScene->removeChild(*top, true);
  }
  {
    SCOPED_TRACE("a switch over the two sides");
    OvGroupNode* sides = OvGroupNode::create();
    ASSERT_TRUE(sides->insertChild(quad(-8, -2.5f, -1, 1), ~0u));
    ASSERT_TRUE(sides->insertChild(quad(2.5f, 8, -1, 1), ~0u));
    ASSERT_TRUE(mScene->insertChild(sides, ~0u));
    OvSwitchDecorator* toggle = OvSwitchDecorator::cast(OvNodeDecorator::create(OvSwitchDecorator::getType(), sides));
    ASSERT_NE(toggle, nullptr);
    runSteps({{"both", nullptr, {{-2.6, 0}, {2.6, 0}}, {{0, 0}}},
              {"right only", [&] { toggle->selectExclusive(1); }, {{2.6, 0}}, {{-2.6, 0}}},
              {"a child past the end: none", [&] { toggle->selectExclusive(5); }, {}, {{-2.6, 0}, {2.6, 0}}},
              {"left selected again", [&] { toggle->select(0); }, {{-2.6, 0}}, {{2.6, 0}}},
              {"right selected, then the left taken out",
               [&] {
                 toggle->select(1);
                 sides->removeChild(0u, true);
               },
               {{2.6, 0}},
               {{-2.6, 0}}}});
    mScene->removeChild(*toggle, true);
  }
}

// A void group answers no bound of its own and takes part in no merge: what it holds is drawn
// wherever it stands, at the top of the scene, under a group or under a frame, and beside a
// shape that gives its parent a bound elsewhere.
TEST_F(OvFrustumEdgeFrameTest, WhatAVoidGroupHoldsIsDrawn)
{
  const struct
  {
    const char* name;
    std::function<OvNodeInterface*(OvVoidGroupNode*)> place; // answers the node put in the scene
  } cases[] = {
      {"at the top of the scene", [](OvVoidGroupNode* voidGroup) -> OvNodeInterface* { return voidGroup; }},
      {"under a group",
       [](OvVoidGroupNode* voidGroup) -> OvNodeInterface* {
         OvGroupNode* group = OvGroupNode::create();
         group->insertChild(voidGroup, ~0u);
         return group;
       }},
      {"under a frame",
       [](OvVoidGroupNode* voidGroup) -> OvNodeInterface* {
         OvTransformNode* frame = OvTransformNode::create();
         frame->insertChild(voidGroup, ~0u);
         return frame;
       }},
      {"under a group whose other child lies far outside the view",
       [this](OvVoidGroupNode* voidGroup) -> OvNodeInterface* {
         OvGroupNode* group = OvGroupNode::create();
         group->insertChild(quad(50, 51, 50, 51), ~0u);
         group->insertChild(voidGroup, ~0u);
         return group;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvVoidGroupNode* voidGroup = OvVoidGroupNode::create();
    ASSERT_TRUE(voidGroup->insertChild(quad(-1, 1, -1, 1), ~0u));
    OvNodeInterface* placed = c.place(voidGroup);
    ASSERT_TRUE(mScene->insertChild(placed, ~0u));
    runSteps({{"drawn", nullptr, {{0, 0}}, {{2.0, 2.0}}}});
    mScene->removeChild(*placed, true);
  }
}

} // namespace OvFrustumEdgeFrameTestCases
