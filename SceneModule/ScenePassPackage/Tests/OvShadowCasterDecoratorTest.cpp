#include "ScenePassPackage/OvShadowCasterDecorator.h"

#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

namespace {

::testing::Environment* const gCasterEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const char* const cNonManifold =
    "OvShadowCasterDecorator => The geometry is not a 2-manifold with boundary : artefacts will appear";
const char* const cOverflow = "OvShadowCasterDecorator::buildShadowVolume => Overflow of the indices on two bytes!!";

// A scene with one shadow light node and one shape node under a transform node, which a
// shadow caster decorator wraps.
class OvShadowCasterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(16);
    mScene = OvSceneNode::create();
    mHolder = OvTransformNode::create();
    ASSERT_TRUE(mScene->insertChild(mHolder, 0));
    mLight = OvShadowLightNode::create();
    mLight->setLightType(OvGraphics::OvLight::ePoint);
    ASSERT_TRUE(mScene->insertChild(mLight, 1));
  }
  void TearDown() override
  {
    mScene->destroy();
    mReports.uninstall();
  }
  OvShadowCasterDecorator* decorate(OvGraphics::OvGeometry* geometry)
  {
    OvShapeNode* shape = OvShapeNode::create();
    shape->setGeometry(geometry);
    EXPECT_TRUE(mHolder->insertChild(shape, 0));
    OvNodeDecorator* decorator = OvNodeDecorator::create(OvShadowCasterDecorator::getType(), shape);
    return OvShadowCasterDecorator::cast(decorator);
  }
  const OvGraphics::OvGeometry* update(OvShadowCasterDecorator& caster, bool caps = false)
  {
    OvGraphics::OvGeometry* volume = nullptr;
    OvGraphics::OvTransform* transform = nullptr;
    caster.updateShadowInformation(*mLight, volume, transform, caps);
    EXPECT_EQ(transform, &caster.getTransform());
    return volume;
  }
  static uint32_t nbVertices(const OvGraphics::OvGeometry& geometry, unsigned primitive)
  {
    return geometry.getPrimitive(primitive)->getVertexBuffer(0)->getNbVertices();
  }
  static const OvGraphics::OvIndexBuffer& indices(const OvGraphics::OvGeometry& geometry, unsigned primitive)
  {
    return *geometry.getPrimitive(primitive)->getIndexBuffer();
  }

  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  OvTransformNode* mHolder = nullptr;
  OvShadowLightNode* mLight = nullptr;
};

} // namespace

// A closed box seen from a point outside: the silhouette is a loop of 4 edges (light facing
// one face) or 6 (light beyond a corner); each edge gives one quad of 4 vertices, two of
// them at infinity. Welded or not, the box closes onto the same 8 corners.
TEST_F(OvShadowCasterTest, ABoxLitFromOutsideHasAClosedSilhouetteOfQuads)
{
  struct Case
  {
    const char* name;
    bool welded;
    OvVec3<double> light;
    uint32_t edges;
  };
  const Case cases[] = {
      {"welded, light above a face", true, OvVec3<double>(0, 0, 5), 4},
      {"welded, light beyond a corner", true, OvVec3<double>(4, 5, 6), 6},
      {"separate faces, light above a face", false, OvVec3<double>(0, 0, 5), 4},
      {"separate faces, light beyond a corner", false, OvVec3<double>(4, 5, 6), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvShadowCasterDecorator* caster = decorate(makeBoxGeometry({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, c.welded));
    ASSERT_NE(caster, nullptr);
    ASSERT_TRUE(mLight->hasShadowCommand(caster)) << "a caster registers with the scene's shadow lights";
    mLight->setPosition(c.light);
    const OvGraphics::OvGeometry* volume = update(*caster);
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(caster->getTriangles().size(), 12u);
    std::set<uint32_t> corners;
    for (const OvShadowCasterDecorator::OvTriangle& triangle : caster->getTriangles())
      for (uint32_t v : triangle.vertices)
        corners.insert(v);
    EXPECT_EQ(corners.size(), 8u) << "welded to the 8 corners";
    for (const OvShadowCasterDecorator::OvTriangle& triangle : caster->getTriangles())
      for (uint32_t neighbour : triangle.adjacent)
        EXPECT_LT(neighbour, 12u) << "closed: every edge has a neighbour";

    EXPECT_EQ(nbVertices(*volume, 0), 4 * c.edges);
    EXPECT_EQ(indices(*volume, 0).getNbIndices(), 4 * c.edges);
    const std::vector<std::array<float, 4>> quad = readPositions(*volume->getPrimitive(0));
    for (size_t v = 0; v < quad.size(); ++v)
      EXPECT_EQ(quad[v][3], (v % 4) < 2 ? 1.0f : 0.0f) << "vertex " << v;
    // The far vertices point away from the light: (Pa - L, 0).
    EXPECT_FLOAT_EQ(quad[2][2], float(quad[1][2] - c.light.z));
    EXPECT_FALSE(volume->isPrimitiveVisible(1u)) << "no caps asked";
    EXPECT_TRUE(mReports.take().empty());
    OvNodeDecorator::destroy(caster);
    EXPECT_EQ(mLight->getNbShadowCommands(), 0u) << "a caster that goes leaves its lights";
    mHolder->removeAllChildren(true);
  }
}

// The silhouette of shapes that are not closed boxes, and the reports of broken ones.
TEST_F(OvShadowCasterTest, OpenSheetsDegenerateAndNonManifoldTriangles)
{
  struct Case
  {
    const char* name;
    std::vector<OvCorner> positions;
    std::vector<uint32_t> triangles;
    size_t kept;          // triangles in the list
    uint32_t edges;       // silhouette edges lit from above
    unsigned nonManifold; // reports
  };
  const Case cases[] = {
      {"an open quad facing the light", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, 2, 4, 0},
      {"a triangle with two equal welded corners is left out",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}},
       {0, 1, 2, 0, 1, 3},
       1,
       3,
       0},
      {"three triangles on one edge",
       {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0.5f, 1}},
       {0, 1, 2, 1, 0, 3, 1, 0, 4},
       3,
       0,
       1},
  };
  mLight->setPosition(OvVec3<double>(0.3, 0.2, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvShadowCasterDecorator* caster = decorate(makeTriangleGeometry(c.positions, c.triangles));
    ASSERT_NE(caster, nullptr);
    const OvGraphics::OvGeometry* volume = update(*caster);
    EXPECT_EQ(caster->getTriangles().size(), c.kept);
    if (c.edges != 0) {
      EXPECT_EQ(nbVertices(*volume, 0), 4 * c.edges);
    }
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::string(cNonManifold)), long(c.nonManifold));
    update(*caster);
    EXPECT_TRUE(mReports.take().empty()) << "the topology is built once";
    OvNodeDecorator::destroy(caster);
    mHolder->removeAllChildren(true);
  }
}

// 16-bit indices reach 65,536 volume vertices (16,384 silhouette edges). Past that the overflow
// is reported and the volume switches to 32-bit indices, whose values run on unwrapped; the
// caps do the same past 21,845 triangles.
TEST_F(OvShadowCasterTest, LargeVolumesAndCapsSwitchToWideIndicesInsteadOfWrapping)
{
  struct Case
  {
    const char* name;
    unsigned quads; // 4 silhouette edges and 2 triangles each
    bool overflow;
    unsigned volumeIndexSize;
    unsigned capsIndexSize;
  };
  const Case cases[] = {
      {"16,384 edges fit in two bytes", 4096, false, 2, 2},
      {"20,000 edges overflow", 5000, true, 4, 2},
      {"21,846 triangles of caps", 10923, true, 4, 4},
  };
  mLight->setPosition(OvVec3<double>(0, 0, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvShadowCasterDecorator* caster = decorate(makeSeparateQuads(c.quads));
    ASSERT_NE(caster, nullptr);
    const OvGraphics::OvGeometry* volume = update(*caster, true);
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::string(cOverflow)), c.overflow ? 1 : 0);
    EXPECT_EQ(nbVertices(*volume, 0), 16u * c.quads);
    const OvGraphics::OvIndexBuffer& sides = indices(*volume, 0);
    ASSERT_EQ(sides.getNbIndices(), 16u * c.quads);
    EXPECT_EQ(sides.getIndexSize(), c.volumeIndexSize);
    EXPECT_EQ(sides.getIndex(sides.getNbIndices() - 1), 16u * c.quads - 1) << "no wrapped index";
    ASSERT_TRUE(volume->isPrimitiveVisible(1u));
    const OvGraphics::OvIndexBuffer& caps = indices(*volume, 1);
    ASSERT_EQ(caps.getNbIndices(), 6u * c.quads) << "3 vertices per triangle";
    EXPECT_EQ(caps.getIndexSize(), c.capsIndexSize);
    EXPECT_EQ(caps.getIndex(caps.getNbIndices() - 1), 6u * c.quads - 1);
    EXPECT_EQ(volume->getPrimitive(1)->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 6u * c.quads);
    update(*caster, false);
    EXPECT_FALSE(volume->isPrimitiveVisible(1u)) << "caps hidden when not asked";
    EXPECT_TRUE(mReports.take().empty()) << "a volume of the same size is not reported again";
    OvNodeDecorator::destroy(caster);
    mHolder->removeAllChildren(true);
  }
}

// Under a mirroring frame the opposite winding holds: the same silhouette edges come out
// in the opposite direction, so the volume's quads turn the other way.
TEST_F(OvShadowCasterTest, AMirroredCasterWindsItsQuadsTheOtherWay)
{
  typedef std::pair<std::array<float, 3>, std::array<float, 3>> Edge;
  auto silhouette = [&](bool mirrored) {
    OvFoundation::OvMat4<double> frame;
    if (mirrored)
      frame(0, 0) = -1.0;
    mHolder->setLocalFrame(frame);
    OvShadowCasterDecorator* caster = decorate(makeBoxGeometry({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true));
    const OvGraphics::OvGeometry* volume = update(*caster);
    const std::vector<std::array<float, 4>> quad = readPositions(*volume->getPrimitive(0));
    std::set<Edge> edges;
    for (size_t v = 0; v + 3 < quad.size(); v += 4)
      edges.insert({{quad[v][0], quad[v][1], quad[v][2]}, {quad[v + 1][0], quad[v + 1][1], quad[v + 1][2]}});
    OvNodeDecorator::destroy(caster);
    mHolder->removeAllChildren(true);
    return edges;
  };
  mLight->setPosition(OvVec3<double>(0, 0, 5));
  const std::set<Edge> plain = silhouette(false);
  const std::set<Edge> mirrored = silhouette(true);
  ASSERT_EQ(plain.size(), 4u);
  std::set<Edge> reversed;
  for (const Edge& edge : plain)
    reversed.insert({edge.second, edge.first});
  EXPECT_EQ(mirrored, reversed);
  EXPECT_TRUE(mReports.take().empty());
}

// Moving the vertices without a change of topology recomputes the planes after the geometry
// signals it; display flags and records follow the lights.
TEST_F(OvShadowCasterTest, MovedVerticesRecomputeThePlanesAndRecordsFollowTheLights)
{
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2});
  OvShadowCasterDecorator* caster = decorate(geometry);
  mLight->setPosition(OvVec3<double>(0.5, 0.3, 5));
  const OvGraphics::OvGeometry* volume = update(*caster);
  EXPECT_EQ(nbVertices(*volume, 0), 12u) << "facing the light: its 3 edges";
  // Turn the triangle over: the same topology, facing away.
  OvGraphics::OvVertexBuffer* vertices = geometry->editPrimitive(0)->editVertexBuffer(0);
  const float flipped[9] = {0, 0, 0, 1, 1, 0, 1, 0, 0};
  vertices->setVertices(0, flipped, 3);
  geometry->editPrimitive(0)->invalidateBound();
  volume = update(*caster);
  EXPECT_EQ(nbVertices(*volume, 0), 0u) << "turned away, nothing is lit";
  EXPECT_LT(caster->getTriangles()[0].normal.z, 0.0) << "the plane follows the moved vertices";

  EXPECT_FALSE(caster->isVolumeVisible());
  EXPECT_FALSE(caster->isOutlineVisible());
  ASSERT_NE(caster->getShadowInformation(*mLight), nullptr);
  caster->removeShadowInformation(*mLight);
  EXPECT_EQ(caster->getShadowInformation(*mLight), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

// A caster that joins a scene holding shadow lights registers with them, and leaves the
// lights of a scene it leaves; the record holds the decorator's record only.
TEST_F(OvShadowCasterTest, ACasterFollowsItsSceneAndStreamsAsADecorator)
{
  OvShadowCasterDecorator* caster = decorate(makeBoxGeometry({0, 0, 0}, {1, 1, 1}, true));
  ASSERT_TRUE(mLight->hasShadowCommand(caster));
  OvNodeInterface* detached = mHolder->removeChild(0u, false);
  ASSERT_EQ(detached, caster);
  EXPECT_FALSE(mLight->hasShadowCommand(caster)) << "out of the scene, out of its lights";
  EXPECT_EQ(caster->getShadowInformation(*mLight), nullptr);
  ASSERT_TRUE(mHolder->insertChild(caster, 0));
  EXPECT_TRUE(mLight->hasShadowCommand(caster)) << "back in";

  caster->setVolumeVisible(true);
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(caster);
  OvShadowCasterDecorator* copy =
      OvShadowCasterDecorator::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isVolumeVisible()) << "display flags are not stored";
  EXPECT_NE(copy->getDecoratedNode(), nullptr);
  copy->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

// How many times a point lies in a caster's volume: the lit triangles crossed on the way to
// the light. Under a box lit from straight above, a point on the box's axis counts once
// (the light's ray meets the lit top face on the diagonal its two triangles share); a point
// beside the shadow, between the box and the light or level with the light counts none;
// a point inside the box counts once. A parent moving the box moves its volume.
TEST_F(OvShadowCasterTest, APointCountsTheVolumesItLiesIn)
{
  struct Row
  {
    const char* name;
    OvVec3<double> holder, point;
    unsigned count;
  };
  const Row rows[] = {
      {"onTheAxisBelow", {0, 0, 0}, {0, 0, -3}, 1},         {"offTheAxisBelow", {0, 0, 0}, {0.3, -0.2, -3}, 1},
      {"besideTheShadow", {0, 0, 0}, {2, 0, -3}, 0},        {"betweenBoxAndLight", {0, 0, 0}, {0, 0, 2}, 0},
      {"beyondTheLight", {0, 0, 0}, {0, 0, 8}, 0},          {"insideTheBox", {0, 0, 0}, {0.1, 0.1, 0}, 1},
      {"inTheMovedBoxsShadow", {3, 0, 0}, {4.8, 0, -3}, 1}, {"whereTheMovedBoxWas", {3, 0, 0}, {0, 0, -3}, 0},
  };
  for (const bool welded : {true, false}) {
    SCOPED_TRACE(welded ? "welded" : "separate faces");
    OvShadowCasterDecorator* caster = decorate(makeBoxGeometry({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, welded));
    ASSERT_NE(caster, nullptr);
    mLight->setPosition(OvVec3<double>(0, 0, 5));
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      mHolder->setPosition(row.holder);
      update(*caster);
      EXPECT_EQ(caster->getShadowVolumeCount(*mLight, row.point), row.count);
    }
    mHolder->setPosition(OvVec3<double>(0, 0, 0));
    OvNodeDecorator::destroy(caster);
    mHolder->removeAllChildren(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}
