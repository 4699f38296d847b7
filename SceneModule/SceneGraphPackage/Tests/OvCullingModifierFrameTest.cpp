#include "ScenePassPackage/OvCameraPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCullingModifierFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

const int cSize = 64;
const double cAperture = 1.0;
typedef std::array<int, 4> OvRGBA;
const OvRGBA cBackground{0, 0, 255, 255};
const OvRGBA cRed{255, 0, 0, 255};
const OvRGBA cGreen{0, 255, 0, 255};

typedef std::array<float, 3> OvPoint;

// Triangles of "P3fC4f" vertices, three per triangle and one colour each, indexed in order
// with indices of the given type in one triangle range.
OvGraphics::OvPrimitive* makeTriangles(const std::vector<std::array<OvPoint, 3>>& triangles,
                                       const std::vector<OvRGBA>& colors, OvFoundation::OvBaseType indexType)
{
  std::vector<float> vertices;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    for (const OvPoint& point : triangles[t]) {
      vertices.insert(vertices.end(), point.begin(), point.end());
      for (int c : colors[t])
        vertices.push_back(c / 255.0f);
    }
  }
  const uint32_t count = uint32_t(triangles.size() * 3);
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), count);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(indexType, 0, true);
  for (uint32_t i = 0; i < count; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(
      OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, count), ~0u);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// The octahedron of the unit points on the axes: one face per octant, wound counterclockwise
// seen from outside, in cluster order; the (+, +, +) face red, the (-, -, -) face green (drawn
// last), the others blue-green.
OvGraphics::OvPrimitive* makeOctahedron(OvFoundation::OvBaseType indexType)
{
  std::vector<std::array<OvPoint, 3>> faces;
  std::vector<OvRGBA> colors;
  for (unsigned octant = 0; octant < 8; ++octant) {
    const float sx = (octant & 4) ? -1.0f : 1.0f, sy = (octant & 2) ? -1.0f : 1.0f, sz = (octant & 1) ? -1.0f : 1.0f;
    const OvPoint x{sx, 0, 0}, y{0, sy, 0}, z{0, 0, sz};
    faces.push_back(sx * sy * sz > 0 ? std::array<OvPoint, 3>{x, y, z} : std::array<OvPoint, 3>{x, z, y});
    colors.push_back(octant == 0 ? cRed : octant == 7 ? cGreen : OvRGBA{0, 128, 128, 255});
  }
  return makeTriangles(faces, colors, indexType);
}

// A scene of one shape node, without depth test, and a perspective camera (aperture 1 rad)
// on a blue background, drawn on an EGL canvas of 64 x 64.
class OvCullingModifierFrameTest : public OvScene::Testing::OvSceneFrameFixture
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
    mCamera->setPerspective(cAperture, 1.0, 100.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  void setGeometry(OvGraphics::OvPrimitive* primitive)
  {
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    mShape->setGeometry(geometry);
  }
  // The pixel showing the point (x, y, 0) to the camera on the +Z axis at distance d.
  OvRGBA pixelOf(double x, double y, double d)
  {
    const double half = d * std::tan(cAperture / 2.0);
    return pixel(int(cSize / 2 + x / half * cSize / 2), int(cSize / 2 + y / half * cSize / 2));
  }

  OvShapeNode* mShape = nullptr;
};

TEST_F(OvCullingModifierFrameTest, BeyondTenUnitsTheBoxLODShapeDrawsItsBoundsBox)
{
  // A red right triangle over (-4, -4), (4, -4), (-4, 4): its box also covers (2, 2).
  setGeometry(makeTriangles({{{{-4, -4, 0}, {4, -4, 0}, {-4, 4, 0}}}}, {cRed}, OvFoundation::UInt16));
  OvBoxLODModifier* modifier = new OvBoxLODModifier;
  ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
  const struct
  {
    const char* name;
    double distance;
    bool box;
  } cases[] = {{"9 units: the triangle", 9.0, false}, {"12 units: the box", 12.0, true}, {"back at 9", 9.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setPosition(OvVec3<double>(0.0, 0.0, c.distance));
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(pixelOf(-2.0, -2.0, c.distance) != cBackground, true);
    EXPECT_EQ(pixelOf(2.0, 2.0, c.distance) != cBackground, c.box);
    EXPECT_EQ(pixelOf(4.6, 4.6, c.distance), cBackground) << "outside the box";
    if (!c.box) {
      EXPECT_EQ(pixelOf(-2.0, -2.0, c.distance), cRed);
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

TEST_F(OvCullingModifierFrameTest, TheEBFCShapeSkipsTheClusterFacingAwayFromTheCamera)
{
  // Seen from beyond the (+, +, +) corner without depth test, the back face (-, -, -), drawn
  // last, covers the front one unless its cluster is skipped.
  const struct
  {
    const char* name;
    bool withModifier;
    OvFoundation::OvBaseType indexType;
    OvRGBA centre;
  } cases[] = {
      {"without the modifier", false, OvFoundation::UInt16, cGreen},
      {"with the modifier", true, OvFoundation::UInt16, cRed},
      {"8-bit indices draw unchanged", true, OvFoundation::UInt8, cGreen},
  };
  mCamera->setPosition(OvVec3<double>(4.0, 4.0, 4.0));
  const double k = -1.0 / std::sqrt(3.0);
  mCamera->setDirection(OvVec3<double>(k, k, k), 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setGeometry(makeOctahedron(c.indexType));
    OvEBFCModifier* modifier = c.withModifier ? new OvEBFCModifier : nullptr;
    if (modifier != nullptr) {
      ASSERT_TRUE(mShape->editShapeModifier().connectModifier(modifier, 0));
    }
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(pixel(cSize / 2, cSize / 2), c.centre);
    EXPECT_EQ(pixel(1, 1), cBackground);
    if (modifier != nullptr) {
      ASSERT_TRUE(mShape->editShapeModifier().removeModifier(modifier));
      modifier->destroy();
    }
  }
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvCullingModifierFrameTestCases
