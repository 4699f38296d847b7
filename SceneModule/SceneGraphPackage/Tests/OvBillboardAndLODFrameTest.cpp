#include "ScenePassPackage/OvCameraPass.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBillboardAndLODFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

const int cSize = 64;
typedef std::array<int, 4> OvRGBA;
const OvRGBA cBackground{0, 0, 255, 255};
const OvRGBA cRed{255, 0, 0, 255};
const OvRGBA cGreen{0, 255, 0, 255};

typedef std::array<float, 3> OvPoint;

// A square of side 2 about the origin (red unless told), its four corners in order (counterclockwise seen
// from its front), as two triangles of "P3fC4f" vertices with 16-bit indices.
OvGraphics::OvPrimitive* makeSquare(const std::array<OvPoint, 4>& corners, const OvRGBA& color = cRed)
{
  std::vector<float> vertices;
  for (const OvPoint& corner : corners) {
    vertices.insert(vertices.end(), corner.begin(), corner.end());
    for (int c : color)
      vertices.push_back(c / 255.0f);
  }
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), 4);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
    indices->addIndex(index);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 6),
                                  ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// The square in the XY plane facing +Z, the same wound to face -Z, and the square in the XZ
// plane facing -Y.
const std::array<OvPoint, 4> cFacingPlusZ{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
const std::array<OvPoint, 4> cFacingMinusZ{{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}};
const std::array<OvPoint, 4> cFacingMinusY{{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}};

// One shape node, without depth test, and a perspective camera (aperture 1 rad, planes 1 and
// 100) on a blue background, drawn on an EGL canvas of 64 x 64 through a camera pass.
class OvBillboardAndLODFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    mShape = OvShapeNode::create();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    shader->disableDepthFunction();
    mShape->setShader(shader);
    ASSERT_TRUE(mScene->insertChild(mShape, 0));
    mCamera = OvCameraNode::create();
    mCamera->setPerspective(1.0, 1.0, 100.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  void setSquare(const std::array<OvPoint, 4>& corners, OvGraphics::OvPrimitive::OvCullMode cullMode)
  {
    OvGraphics::OvPrimitive* primitive = makeSquare(corners);
    primitive->setCullMode(cullMode);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    mShape->setGeometry(geometry);
  }
  // The camera at `position` looking at the origin.
  void placeCamera(const OvVec3<double>& position)
  {
    mCamera->setPosition(position);
    mCamera->setDirection(-position, 0.0f);
  }
  // Twice, so that what the first frame loads or decides is drawn.
  OvRGBA drawCentre()
  {
    mCanvas->render();
    mCanvas->render();
    return pixel(cSize / 2, cSize / 2);
  }

  OvShapeNode* mShape = nullptr;
};

// Seen from the +X side, each square stands edge-on to the camera unless it is turned.
TEST_F(OvBillboardAndLODFrameTest, ABillboardShapeTurnsToTheCameraItIsDrawnFor)
{
  const int cNoModifier = -1;
  const struct
  {
    const char* name;
    int axis;
    const std::array<OvPoint, 4>& square;
    OvGraphics::OvPrimitive::OvCullMode cullMode;
    OvVec3<double> camera;
    bool drawn;
  } cases[] = {
      {"no modifier: edge-on", cNoModifier, cFacingPlusZ, OvGraphics::OvPrimitive::eDisabled, {10, 0, 0}, false},
      {"about Y", OvBillboardModifier::eAxisY, cFacingPlusZ, OvGraphics::OvPrimitive::eDisabled, {10, 0, 0}, true},
      {"about Y, its back turned to the camera and back faces culled",
       OvBillboardModifier::eAxisY,
       cFacingMinusZ,
       OvGraphics::OvPrimitive::eCullBack,
       {10, 0, 0},
       true},
      {"about Y, the camera above the bound's centre",
       OvBillboardModifier::eAxisY,
       cFacingPlusZ,
       OvGraphics::OvPrimitive::eDisabled,
       {0, 10, 0.001},
       false},
      {"about Z", OvBillboardModifier::eAxisZ, cFacingMinusY, OvGraphics::OvPrimitive::eDisabled, {10, 0, 0}, true},
      {"about Z does not turn a square about Y",
       OvBillboardModifier::eAxisZ,
       cFacingPlusZ,
       OvGraphics::OvPrimitive::eDisabled,
       {10, 0, 0},
       false},
      {"screen aligned",
       OvBillboardModifier::eScreenAligned,
       cFacingPlusZ,
       OvGraphics::OvPrimitive::eDisabled,
       {10, 0, 0},
       true},
      {"an axis of no kind", 3, cFacingPlusZ, OvGraphics::OvPrimitive::eDisabled, {10, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setSquare(c.square, c.cullMode);
    placeCamera(c.camera);
    OvBillboardModifier* modifier = nullptr;
    if (c.axis != cNoModifier) {
      modifier = new OvBillboardModifier;
      modifier->setAxisOfRotation(OvBillboardModifier::OvRotationAxis(c.axis));
      ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
    }
    EXPECT_EQ(drawCentre(), c.drawn ? cRed : cBackground);
    EXPECT_EQ(pixel(1, 1), cBackground);
    if (modifier != nullptr) {
      EXPECT_EQ(mShape->getGeometry()->getPrimitive(0)->getCullMode(), OvGraphics::OvPrimitive::eDisabled)
          << "face culling is switched off";
      ASSERT_TRUE(mShape->editShapeModifier().removeModifier(modifier));
      modifier->destroy();
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// The square faces the camera on the +Z axis; the decorator measures the depth of its centre.
TEST_F(OvBillboardAndLODFrameTest, AnLODDecoratedShapeIsDrawnOnlyInsideItsRange)
{
  setSquare(cFacingPlusZ, OvGraphics::OvPrimitive::eDisabled);
  OvLODDecorator* decorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), mShape));
  ASSERT_NE(decorator, nullptr);
  ASSERT_EQ(mScene->getChild(0), decorator) << "the decorator takes the shape's place";
  const struct
  {
    const char* name;
    OvVec2<double> range;
    float factor;
    double distance;
    bool drawn;
  } cases[] = {
      {"the default range", {-3.4028234663852886e+38, 3.4028234663852886e+38}, 1.0f, 50.0, true},
      {"inside", {2, 10}, 1.0f, 5.0, true},
      {"at the upper bound", {2, 10}, 1.0f, 10.0, true},
      {"beyond", {2, 10}, 1.0f, 12.0, false},
      {"nearer than the lower bound", {2, 10}, 1.0f, 1.5, false},
      {"beyond, with half the global factor", {2, 10}, 0.5f, 12.0, true},
      {"near, with twice the global factor", {2, 10}, 2.0f, 6.0, false},
      {"a range whose bounds are crossed", {10, 2}, 1.0f, 5.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    decorator->setRange(c.range);
    OvLODGroupDecorator::setGlobalFactor(c.factor);
    placeCamera(OvVec3<double>(0, 0, c.distance));
    EXPECT_EQ(drawCentre(), c.drawn ? cRed : cBackground);
  }
  OvLODGroupDecorator::setGlobalFactor(1.0f);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

// A group of two levels, a red square (level 0) and a green one (level 1), chosen by the
// distance from the camera to the bound less its radius (the square's half diagonal, 1.41):
// level 0 up to 10, level 1 beyond. Its switcher switches at once (no transition).
TEST_F(OvBillboardAndLODFrameTest, AnLODGroupDrawsTheLevelItsViewChooses)
{
  OvGroupNode* levels = OvGroupNode::create();
  for (const OvRGBA& color : {cRed, cGreen}) {
    OvShapeNode* level = OvShapeNode::create();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    shader->disableDepthFunction();
    level->setShader(shader);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(makeSquare(cFacingPlusZ, color), ~0u);
    level->setGeometry(geometry);
    levels->insertChild(level, ~0u);
  }
  ASSERT_TRUE(mScene->insertChild(levels, ~0u));
  OvLODGroupDecorator* group =
      OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
  ASSERT_NE(group, nullptr);
  group->setMode(OvLODGroupDecorator::eDistanceToCamera);
  group->setHysteresis(0.0f);
  group->insertLevel(10.0f, ~0u);
  group->insertLevel(20.0f, ~0u);
  OvLODSwitcher* switcher = OvLODSwitcher::create();
  switcher->setTransitionEnabled(false);
  group->setSwitcher(switcher);
  const struct
  {
    const char* name;
    double distance;
    OvRGBA centre;
  } cases[] = {
      {"near: level 0", 5.0, cRed},
      {"just inside level 0", 11.0, cRed},
      {"just past the threshold", 12.0, cGreen},
      {"far: level 1", 20.0, cGreen},
      {"beyond the last threshold: still the last level", 60.0, cGreen},
      {"near again", 5.0, cRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    placeCamera(OvVec3<double>(0, 0, c.distance));
    EXPECT_EQ(drawCentre(), c.centre);
    EXPECT_EQ(pixel(1, 1), cBackground);
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvBillboardAndLODFrameTestCases
