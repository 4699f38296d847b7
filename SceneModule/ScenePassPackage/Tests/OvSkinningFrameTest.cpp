#include "ScenePassPackage/OvSkinningNode.h"

#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSkinningFrameTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

const unsigned cSize = 64;
typedef std::array<float, 4> OvWeights;

// A red quad over [x0, x1] x [-1, 1] in the plane z = 0, facing +z, whose left corners weigh
// the bones by `left` and whose right corners by `right` (first bone, weight, second bone,
// weight).
OvGraphics::OvGeometry* makeSkinnedQuad(float x0, float x1, const OvWeights& left, const OvWeights& right)
{
  OvGraphics::OvVertexBuffer* buffer = OvGraphics::OvVertexBuffer::create(
      OvGraphics::OvVertexFormat::create("P3fNfC4fW4f"), "Position Normal Color SkinningWeight", 0, true);
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}}) {
    vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    const OvWeights& weights = corner[0] == x0 ? left : right;
    vertices.insert(vertices.end(), weights.begin(), weights.end());
  }
  buffer->addVertices(vertices.data(), 4);
  OvGraphics::OvPrimitive* primitive = OvGraphics::Testing::makeFourIndexQuad(buffer, true);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

OvMat4<float> moved(float x)
{
  OvMat4<float> m = OvMat4<float>::cIdentity;
  m.setTranslation(OvVec3<float>(x, 0, 0));
  return m;
}

// A skinning node skinned on the processor, alone in a scene seen from above by a camera
// pass (orthographic, 8 units high, blue background) on a 64 x 64 canvas.
class OvSkinningFrameTest : public OvScene::Testing::OvTopDownSceneFrameTest<cSize>
{
};

// Whatever the number of bones, the frame shows the quad where its bones put it, also when the
// bones bring it into the view from outside it, where its bind pose would be culled.
TEST_F(OvSkinningFrameTest, TheQuadIsDrawnWhereItsBonesPutIt)
{
  struct Row
  {
    const char* name;
    float x0, x1;
    OvWeights left, right;
    std::vector<OvMat4<float>> bones;
    // Whether the quad covers the points x = -2, 0 and 2 of the x axis.
    std::array<bool, 3> covers;
  };
  const OvWeights onFirst{0, 1, 0, 0};
  const Row rows[] = {
      {"no bones: the bind pose", -3, -1, onFirst, onFirst, {}, {true, false, false}},
      {"one bone moving it 4 right", -3, -1, onFirst, onFirst, {moved(4)}, {false, false, true}},
      {"one bone at rest", -3, -1, onFirst, onFirst, {moved(0)}, {true, false, false}},
      {"two bones halving the move",
       -3,
       -1,
       {0, 0.5f, 1, 0.5f},
       {0, 0.5f, 1, 0.5f},
       {moved(4), moved(0)},
       {false, true, false}},
      {"four bones, the right edge on the last one stretching it",
       -3,
       -1,
       {2, 1, 0, 0},
       {3, 1, 0, 0},
       {moved(50), moved(-50), moved(0), moved(4)},
       {true, true, true}},
      {"one bone bringing it in from outside the view", 19, 21, onFirst, onFirst, {moved(-20)}, {false, true, false}},
      {"no bones outside the view", 19, 21, onFirst, onFirst, {}, {false, false, false}},
  };
  const bool savedSetting = OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvSkinningNode* node = OvSkinningNode::create();
    node->setGPUSkinningActivation(OvFoundation::eDisabled);
    node->setGeometry(makeSkinnedQuad(row.x0, row.x1, row.left, row.right));
    node->setBonesMatrix(row.bones);
    ASSERT_TRUE(mScene->insertChild(node, ~0u));
    mCanvas->render();
    const double points[3] = {-2, 0, 2};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(redAt(points[i]), row.covers[i]) << "at x = " << points[i];

    // The same bones set again after a frame with the quad moved away bring it back.
    node->setBonesMatrix({moved(100), moved(100), moved(100), moved(100)});
    mCanvas->render();
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(redAt(points[i])) << "moved away, at x = " << points[i];
    node->setBonesMatrix(row.bones);
    mCanvas->render();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(redAt(points[i]), row.covers[i]) << "back, at x = " << points[i];
    node->destroy();
  }
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = savedSetting;
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvSkinningFrameTestCases
