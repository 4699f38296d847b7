#include "ScenePassPackage/OvDOFNode.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDOFNodeFrameTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

::testing::Environment* const gDOFFrameEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const unsigned cCanvasSize = 64;
const double cPi = 3.141592653589793;

// A red square of half side 0.1 placed at (0.5, 0, 0) under a degrees-of-freedom node at the
// origin, seen from above by an orthographic camera whose view spans -1 .. 1 over the 64
// pixels of an EGL canvas (32 pixels per unit), on black.
class OvDOFNodeFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cCanvasSize, 8));
    mScene = OvSceneNode::create();
    mDOF = OvDOFNode::create();
    OvTransformNode* place = OvTransformNode::create();
    place->setPosition(OvVec3<double>(0.5, 0, 0));
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.1f, 0.1f, -0.1f, 0.1f, {255, 0, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    ASSERT_TRUE(place->insertChild(shape, 0));
    ASSERT_TRUE(mDOF->insertChild(place, 0));
    ASSERT_TRUE(mScene->insertChild(mDOF, 0));
    mCamera = OvCameraNode::create();
    mCamera->setOrthographic(2.0, -10.0, 10.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 1));
    OvCameraPass* pass = OvCameraPass::createCameraPass(
        mCamera, OvGraphics::OvBaseGraphicsPass::OvPassParameters("MainCameraPass", 0.0f, 0, 0, "Default", false, false,
                                                                  1, OvGraphics::OvPixelFormat::create("R8G8B8A8"),
                                                                  OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                                                                  OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
    ASSERT_NO_FATAL_FAILURE(showPass(pass));
  }
  // Whether the canvas pixel over the floor point (x, y) is the square's red.
  bool redAt(double x, double y)
  {
    const std::array<int, 4> rgba = pixel(int(std::floor(x * 32.0 + 32.0)), int(std::floor(y * 32.0 + 32.0)));
    return rgba[0] > 200 && rgba[1] < 50 && rgba[2] < 50;
  }

  OvDOFNode* mDOF = nullptr;
};

// Each row changes the articulation of the same node and draws: the square shows where the
// articulation, held within its bounds, puts it, and no longer where it was a frame before.
TEST_F(OvDOFNodeFrameTest, TheSquareIsDrawnWhereTheBoundedArticulationPutsIt)
{
  typedef OvVec3<double> V;
  auto translation = [](const V& at) {
    OvMat4<double> m;
    m.setTranslation(at);
    return m;
  };
  struct Row
  {
    const char* name;
    std::function<void(OvDOFNode&)> change;
    V at;
  };
  const Row rows[] = {
      {"atRest", [](OvDOFNode&) {}, {0.5, 0, 0}},
      {"halfTurnAboutZ", [](OvDOFNode& n) { n.setDOFEuler(V(0, 0, cPi)); }, {-0.5, 0, 0}},
      {"turnHeldByItsUpperBound", [](OvDOFNode& n) { n.setUpperEulerBound(V(0, 0, cPi / 2)); }, {0, 0.5, 0}},
      {"turnAboutAPutOrigin", [&](OvDOFNode& n) { n.setPutMatrix(translation(V(0.25, 0, 0))); }, {0.25, 0.25, 0}},
      {"boundLoweredToNoTurn", [](OvDOFNode& n) { n.setUpperEulerBound(V(0, 0, 0)); }, {0.5, 0, 0}},
      {"translationHeldByItsUpperBound",
       [](OvDOFNode& n) {
         n.setUpperTranslationBound(V(0.25, 0, 0));
         n.setDOFTranslation(V(3, 0, 0));
       },
       {0.75, 0, 0}},
      {"scaleHeldByItsLowerBound",
       [&](OvDOFNode& n) {
         n.setDOFTranslation(V(0, 0, 0));
         n.setPutMatrix(OvMat4<double>());
         n.setLowerScaleBound(V(1.5, 1, 1));
         n.setDOFScale(V(0.5, 1, 1));
       },
       {0.75, 0, 0}},
      {"mirroredByANegativeScale",
       [](OvDOFNode& n) {
         n.setLowerScaleBound(V(-2, 1, 1));
         n.setDOFScale(V(-1, 1, 1));
       },
       {-0.5, 0, 0}},
  };
  V before(0.5, 0, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change(*mDOF);
    mCanvas->render();
    EXPECT_TRUE(redAt(row.at.x, row.at.y)) << "the square at " << row.at.x << ", " << row.at.y;
    if ((before - row.at).getLength() > 0.3) {
      EXPECT_FALSE(redAt(before.x, before.y)) << "nothing left at " << before.x << ", " << before.y;
    }
    before = row.at;
    // A ray straight down through each pixel's centre meets the square exactly where it is
    // drawn red.
    unsigned disagreements = 0;
    for (unsigned py = 0; py < cCanvasSize; ++py)
      for (unsigned px = 0; px < cCanvasSize; ++px) {
        const double x = (px + 0.5) / 32.0 - 1.0;
        const double y = (py + 0.5) / 32.0 - 1.0;
        std::vector<OvGraphics::OvIntersected*> records;
        mScene->pick(OvFoundation::OvRay<double>(V(x, y, 5), V(0, 0, -1)), records);
        const bool hit = !records.empty();
        for (OvGraphics::OvIntersected* record : records)
          record->destroy();
        if (hit != redAt(x, y) && ++disagreements <= 4)
          ADD_FAILURE() << "pixel " << px << ", " << py << (hit ? " picked but not drawn" : " drawn but not picked");
      }
    EXPECT_EQ(disagreements, 0u);
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvDOFNodeFrameTestCases
