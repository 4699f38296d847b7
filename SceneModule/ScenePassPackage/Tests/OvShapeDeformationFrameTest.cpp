#include "ScenePassPackage/OvShapeDeformationController.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShapeDeformationFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const unsigned cSize = 64;
typedef std::vector<OvVec3<float>> OvValues;

// The corners of the quad over [x0, x1] x [-1, 1] in the plane z = 0.
OvValues corners(float x0, float x1)
{
  return {OvVec3<float>(x0, -1, 0), OvVec3<float>(x1, -1, 0), OvVec3<float>(x1, 1, 0), OvVec3<float>(x0, 1, 0)};
}

// A shape node drawing a red quad with those corners, facing +z.
OvShapeNode* makeQuadShape(const OvValues& at)
{
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fNfC4f"), 0, true);
  std::vector<float> vertices;
  for (const OvVec3<float>& corner : at)
    vertices.insert(vertices.end(), {corner.x, corner.y, corner.z, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f});
  buffer->addVertices(vertices.data(), 4);
  OvGraphics::OvPrimitive* primitive = OvGraphics::Testing::makeFourIndexQuad(buffer, true);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(geometry);
  return shape;
}

OvShapeDeformationController::OvEvaluator* evaluatorOf(const std::vector<std::pair<float, OvValues>>& keys)
{
  auto* evaluator = new OvShapeDeformationController::OvEvaluator;
  for (const auto& key : keys)
    evaluator->addKeyFrame(OvShapeDeformationController::OvKey(key.first, key.second));
  return evaluator;
}

// A scene seen from above by a camera pass (orthographic, 8 units high, blue background) on
// a 64 x 64 canvas.
class OvShapeDeformationFrameTest : public OvScene::Testing::OvTopDownSceneFrameTest<cSize>
{
};

// Each update of the controller reaches the next frame: the quad drawn is the one of the keys
// at that time, also when the keys bring it in from outside the view, where its first shape
// would be culled.
TEST_F(OvShapeDeformationFrameTest, TheFrameShowsTheShapeOfTheKeysAtTheTime)
{
  struct Step
  {
    float time;
    std::array<bool, 3> covers; // x = -2, 0 and 2
  };
  struct Row
  {
    const char* name;
    OvValues drawnFirst;
    std::vector<std::pair<float, OvValues>> keys;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"sliding right",
       corners(-3, -1),
       {{0.0f, corners(-3, -1)}, {2.0f, corners(1, 3)}},
       {{0, {true, false, false}}, {2, {false, false, true}}, {1, {false, true, false}}, {0, {true, false, false}}}},
      {"brought in from outside the view",
       corners(19, 21),
       {{0.0f, corners(19, 21)}, {1.0f, corners(-1, 1)}},
       {{0, {false, false, false}}, {1, {false, true, false}}, {0, {false, false, false}}, {1, {false, true, false}}}},
      {"stretched by its right edge",
       corners(-3, -1),
       {{0.0f, corners(-3, -1)}, {1.0f, corners(-3, 3)}},
       {{1, {true, true, true}}, {0.5f, {true, true, false}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvShapeNode* shape = makeQuadShape(row.drawnFirst);
    ASSERT_TRUE(mScene->insertChild(shape, ~0u));
    mCanvas->render();
    OvShapeDeformationController controller(shape, "Geometry");
    OvValues normals(4, OvVec3<float>(0, 0, 1));
    std::vector<std::pair<float, OvValues>> normalKeys;
    for (const auto& key : row.keys)
      normalKeys.push_back({key.first, normals});
    controller.setEvaluators(evaluatorOf(row.keys), evaluatorOf(normalKeys));
    for (const Step& step : row.steps) {
      SCOPED_TRACE(testing::Message() << "at time " << step.time);
      controller.update(step.time);
      mCanvas->render();
      const double points[3] = {-2, 0, 2};
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(redAt(points[i]), step.covers[i]) << "at x = " << points[i];
    }
    mScene->removeChild(*shape, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvShapeDeformationFrameTestCases
