/*
 * Checks a modifier that sorts the triangles of an indexed mesh into eight clusters by the signs
 * of their normals and hides clusters that cannot face the camera. setReference does the sorting
 * and builds one primitive per cluster over the source vertices. evaluateModified then sets their
 * visibility and returns the modifier's own command, or the source command when the mesh could not
 * be split. A test therefore fills mGeometry, sets the reference, places the camera and evaluates,
 * in that order. A cluster number has one bit per negative normal component: 4 for x, 2 for y, 1
 * for z.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvEBFCModifierTestCases {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvGraphics::OvPolygonIndexRange;
using OvGraphics::OvPrimitive;
using OvScene::OvEBFCModifier;

// Indices are held as 32 bits whatever the buffer's index type, so expected and drawn lists
// compare directly.
typedef std::vector<uint32_t> OvIndices;

// The eight corners of the cube [-1, 1]^3, corner k at (k & 4 ? 1 : -1, k & 2 ? 1 : -1,
// k & 1 ? 1 : -1), and its six faces, each wound counterclockwise seen from outside.
const std::array<std::array<float, 3>, 8> cCorners = {{
    {-1, -1, -1},
    {-1, -1, 1},
    {-1, 1, -1},
    {-1, 1, 1},
    {1, -1, -1},
    {1, -1, 1},
    {1, 1, -1},
    {1, 1, 1},
}};
// The corners run around the face, so that cutting it from the first corner to the third gives two
// triangles of the same winding.
struct OvFace
{
  const char* name;
  std::array<uint32_t, 4> corners;
};
// The order matters: tests pick faces by position, such as cFaces[1] for -X and cFaces[5] for -Z,
// and cubeIndices writes them in this order.
const OvFace cFaces[6] = {
    {"+X", {4, 6, 7, 5}}, {"-X", {0, 1, 3, 2}}, {"+Y", {2, 3, 7, 6}},
    {"-Y", {0, 4, 5, 1}}, {"+Z", {1, 5, 7, 3}}, {"-Z", {0, 2, 6, 4}},
};

// Splits the quad as a fan from its first corner: +X with corners 4, 6, 7, 5 becomes 4, 6, 7 and
// 4, 7, 5. The clusters are compared index by index, so the starting corner matters as well as the
// winding.
OvIndices faceTriangles(const OvFace& face)
{
  const std::array<uint32_t, 4>& c = face.corners;
  return {c[0], c[1], c[2], c[0], c[2], c[3]};
}

// Face f takes the indices from 6 * f to 6 * f + 5, 36 in all. A range starting at 30 thus covers
// the -Z face alone.
OvIndices cubeIndices()
{
  OvIndices indices;
  for (const OvFace& face : cFaces) {
    const OvIndices triangles = faceTriangles(face);
    indices.insert(indices.end(), triangles.begin(), triangles.end());
  }
  return indices;
}

// A primitive of the given positions format and index type over the cube's corners.
OvPrimitive* makePrimitive(const OvIndices& indices, const std::vector<OvPolygonIndexRange>& ranges,
                           OvFoundation::OvBaseType indexType = OvFoundation::UInt16, const char* format = "P3f")
{
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create(format), 0, true);
  std::vector<float> data;
  // The number of floats copied per corner has to match the format, or the eight vertices would be
  // read from the wrong places. With P2f the z of each corner is dropped.
  const unsigned components = std::string(format) == "P2f" ? 2 : 3;
  for (const std::array<float, 3>& corner : cCorners)
    data.insert(data.end(), corner.begin(), corner.begin() + components);
  vertices->addVertices(data.data(), 8);
  OvGraphics::OvIndexBuffer* buffer = OvGraphics::OvIndexBuffer::create(indexType, 0, true);
  for (uint32_t index : indices)
    buffer->addIndex(index);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  // The ranges go in unchecked, so a test can pass some that overlap or reach past the index
  // buffer.
  for (const OvPolygonIndexRange& range : ranges)
    polygons->insertPolygonIndexRange(range, ~0u);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(buffer);
  primitive->setPolygonBuffer(polygons);
  return primitive;
}

OvPrimitive* makeCube()
{
  return makePrimitive(cubeIndices(), {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 36)});
}

// The indices of cluster c as the subdivided geometry draws them; empty without a range.
OvIndices clusterIndices(const OvGraphics::OvGeometry& subdivided, unsigned c)
{
  // The caller must have a geometry with a primitive at c; an empty cluster still has its
  // primitive, but without a polygon buffer.
  const OvPrimitive* primitive = subdivided.getPrimitive(c);
  OvIndices indices;
  if (primitive->getPolygonBuffer() == nullptr)
    return indices;
  // EXPECT and not ASSERT, because a fatal assertion of GoogleTest can stand only in a function
  // returning void.
  EXPECT_EQ(primitive->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  const OvPolygonIndexRange& range = primitive->getPolygonBuffer()->getPolygonIndexRange(0);
  EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::eTriangles);
  // The clusters share one index buffer, so reading starts at the range's own start index and not
  // at 0.
  for (uint32_t i = 0; i < range.getNbIndices(); ++i)
    indices.push_back(primitive->getIndexBuffer()->getIndex(range.getStartIndex() + i));
  return indices;
}

// Keeps the order of the parts, which the comparisons with cluster contents depend on.
OvIndices concat(std::initializer_list<OvIndices> parts)
{
  OvIndices all;
  for (const OvIndices& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A command over a geometry the cases fill, with a transform and a shader, seen from a
// reference view whose camera the cases place.
class OvEBFCModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    addShader();
  }
  // Replaces whatever the geometry held. The modifier's clusters are built in setReference, so a
  // test calls that after this to have the new primitives sorted.
  void setPrimitives(std::initializer_list<OvPrimitive*> primitives)
  {
    mGeometry->removeAllPrimitives(true);
    for (OvPrimitive* primitive : primitives)
      mGeometry->insertPrimitive(primitive, ~0u);
  }
  // Reads the flags left by the latest evaluateModified. The modifier must have a subdivided
  // geometry at this point, since the pointer is used without a check.
  std::vector<bool> visibleClusters(const OvEBFCModifier& modifier) const
  {
    std::vector<bool> visible;
    for (unsigned c = 0; c < 8; ++c)
      visible.push_back(modifier.getSubdividedGeometry()->isPrimitiveVisible(c));
    return visible;
  }
};

TEST_F(OvEBFCModifierTest, CubeFacesGoToTheClustersOfTheirNormalsSigns)
{
  const OvIndices px = faceTriangles(cFaces[0]), nx = faceTriangles(cFaces[1]), py = faceTriangles(cFaces[2]),
                  ny = faceTriangles(cFaces[3]), pz = faceTriangles(cFaces[4]), nz = faceTriangles(cFaces[5]);
  // A zero component counts as positive, so +X, +Y and +Z with normals such as (1, 0, 0) all land
  // in cluster 0, while -Z goes to 1, -Y to 2 and -X to 4. Clockwise mode reverses the normals, so
  // each face goes where its opposite went. Within a cluster the source order is kept.
  const struct
  {
    const char* name;
    OvPrimitive::OvFaceMode faceMode;
    std::array<OvIndices, 8> clusters;
  } cases[] = {
      {"counterclockwise: outward normals",
       OvPrimitive::eCounterclockwise,
       {concat({px, py, pz}), nz, ny, {}, nx, {}, {}, {}}},
      {"clockwise: the inside is the front",
       OvPrimitive::eClockwise,
       {concat({nx, ny, nz}), pz, py, {}, px, {}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitive* cube = makeCube();
    cube->setFaceMode(c.faceMode);
    // Cull, polygon and shade mode are set here so that the checks below can see them carried over
    // to the eight primitives.
    cube->setCullMode(OvPrimitive::eCullBack);
    cube->setPolygonMode(OvPrimitive::eLine);
    cube->setShadeMode(OvPrimitive::eFlat);
    setPrimitives({cube});
    OvEBFCModifier* modifier = new OvEBFCModifier;
    modifier->setReference(&mCommand);
    const OvGraphics::OvGeometry* subdivided = modifier->getSubdividedGeometry();
    ASSERT_NE(subdivided, nullptr);
    EXPECT_EQ(modifier->getOwnCommand()->getGeometry(), subdivided);
    EXPECT_EQ(modifier->getOwnCommand()->getTransform(), mTransform) << "the same transform object";
    EXPECT_EQ(modifier->getOwnCommand()->getShader(), mShader);
    ASSERT_EQ(subdivided->getNbPrimitives(), 8u);
    const OvGraphics::OvIndexBuffer* indices = subdivided->getPrimitive(0)->getIndexBuffer();
    EXPECT_NE(indices, cube->getIndexBuffer());
    EXPECT_EQ(indices->getNbIndices(), 36u);
    // The expected start of the next cluster that has triangles. In both cases the starts are 0,
    // 18, 24 and 30 for clusters 0, 1, 2 and 4; empty clusters have no range and do not advance
    // it.
    uint32_t start = 0;
    for (unsigned k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      const OvPrimitive* primitive = subdivided->getPrimitive(k);
      EXPECT_EQ(clusterIndices(*subdivided, k), c.clusters[k]);
      if (!c.clusters[k].empty()) {
        EXPECT_EQ(primitive->getPolygonBuffer()->getPolygonIndexRange(0).getStartIndex(), start)
            << "clusters follow each other";
        start += uint32_t(c.clusters[k].size());
      }
      // One index buffer and the source's vertex buffer serve all eight primitives, so splitting
      // the mesh copies indices but no vertices.
      EXPECT_EQ(primitive->getIndexBuffer(), indices) << "one index buffer";
      EXPECT_EQ(primitive->getVertexBuffer(0), cube->getVertexBuffer(0)) << "the source vertices";
      EXPECT_EQ(primitive->getFaceMode(), c.faceMode);
      EXPECT_EQ(primitive->getCullMode(), OvPrimitive::eCullBack);
      EXPECT_EQ(primitive->getPolygonMode(), OvPrimitive::eLine);
      EXPECT_EQ(primitive->getShadeMode(), OvPrimitive::eFlat);
    }
    modifier->destroy();
  }
}

TEST_F(OvEBFCModifierTest, OnlyClustersThatCanFaceTheCameraStayVisible)
{
  setPrimitives({makeCube()});
  OvMat4<double> frame;
  // Moves the cube away from the origin, so a camera compared with the box in world space would
  // give other answers than one taken into the shape's own space.
  frame.setTranslation(OvVec3<double>(10, 0, 0));
  mTransform->setMatrix(frame);
  OvEBFCModifier* modifier = new OvEBFCModifier;
  modifier->setReference(&mCommand);
  // The box stays in the shape's own space: its x runs from -1 to 1 although the cube is drawn
  // from 9 to 11.
  EXPECT_EQ(modifier->getBoundingVolume().getMinimum(), OvVec3<double>(-1, -1, -1));
  EXPECT_EQ(modifier->getBoundingVolume().getMaximum(), OvVec3<double>(1, 1, 1));
  const std::vector<bool> all(8, true);
  // A cluster is hidden when the camera lies strictly past the box on all three axes, and it is
  // the one whose normals point the opposite way. Past (+x, -y, +z) these are the (-x, +y, -z)
  // normals, cluster 4 + 1 = 5. Within the box's extent on even one axis, or exactly on the
  // corner, a cluster might still hold a facing triangle, so all stay visible.
  const struct
  {
    const char* name;
    OvVec3<double> localCamera;
    std::vector<bool> visible;
  } cases[] = {
      {"beyond the max corner", {5, 5, 5}, {true, true, true, true, true, true, true, false}},
      {"beyond the min corner", {-5, -5, -5}, {false, true, true, true, true, true, true, true}},
      {"beyond the (+x, -y, +z) corner", {5, -5, 5}, {true, true, true, true, true, false, true, true}},
      {"+X side within the Y and Z slabs", {5, 0, 0}, all},
      {"above, within the X slab", {0.5, 9, -9}, all},
      {"inside", {0, 0, 0}, all},
      {"on the max corner itself", {1, 1, 1}, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Adding the translation turns the table's local position into the world position that
    // setCamera takes.
    setCamera(c.localCamera + OvVec3<double>(10, 0, 0));
    EXPECT_EQ(modifier->evaluateModified(&mContext), modifier->getOwnCommand());
    EXPECT_EQ(visibleClusters(*modifier), c.visible);
  }
  modifier->destroy();
}

TEST_F(OvEBFCModifierTest, NoFaceTurnedToTheCameraIsHiddenUnderTurnedAndScaledFrames)
{
  // An octahedron: one face per octant of normals, so every cluster holds exactly one face,
  // wound counterclockwise seen from outside.
  const std::array<std::array<float, 3>, 6> tips = {
      {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  OvIndices indices;
  // The loops run positive tip first with z innermost, so faces come out in cluster order: tips 0,
  // 2, 4 for cluster 0, tips 0, 2, 5 for cluster 1, up to tips 1, 3, 5 for cluster 7.
  for (uint32_t x : {0u, 1u})
    for (uint32_t y : {2u, 3u})
      for (uint32_t z : {4u, 5u}) {
        // (x, y, z) is counterclockwise from outside when the octant's sign product is positive.
        const bool positive = (x == 0) == (y == 2) ? z == 4 : z == 5;
        // Swapping the last two tips reverses the winding. For x = 1, y = 2, z = 4 the sign
        // product is negative, so the face is written as 1, 4, 2 and its normal (-1, 1, 1) points
        // outwards.
        indices.insert(indices.end(), {x, positive ? y : z, positive ? z : y});
      }
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, true);
  std::vector<float> data;
  for (const std::array<float, 3>& tip : tips)
    data.insert(data.end(), tip.begin(), tip.end());
  vertices->addVertices(data.data(), 6);
  OvGraphics::OvIndexBuffer* buffer = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t index : indices)
    buffer->addIndex(index);
  OvGraphics::OvPolygonBuffer* polygons = OvGraphics::OvPolygonBuffer::create();
  polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 24), ~0u);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(buffer);
  primitive->setPolygonBuffer(polygons);
  setPrimitives({primitive});

  OvEBFCModifier* modifier = new OvEBFCModifier;
  modifier->setReference(&mCommand);
  ASSERT_NE(modifier->getSubdividedGeometry(), nullptr);
  // The loop further down takes cluster c to be the single face of octant c, so a wrong
  // distribution has to stop the test here.
  for (unsigned c = 0; c < 8; ++c)
    ASSERT_EQ(clusterIndices(*modifier->getSubdividedGeometry(), c).size(), 3u) << "cluster " << c;

  // The fixed seed makes a build repeat the same frames and cameras, so the numbers printed with a
  // failure can be used to find it again.
  std::mt19937 random(20270101u);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  unsigned hidden = 0;
  for (int f = 0; f < 60; ++f) {
    OvFoundation::OvQuat<double> turn(unit(random), unit(random), unit(random), unit(random));
    // Four random components are not a unit quaternion; without this the frame would hold more
    // than a rotation and the chosen scale.
    turn.normalize();
    OvMat4<double> frame;
    // The scales lie between 0.5 and 3.5 and differ per axis. None is zero, so the inverse below
    // exists, and none is negative, so the frame does not mirror the winding.
    frame.setTranslationRotationScale(OvVec3<double>(unit(random) * 20, unit(random) * 20, unit(random) * 20), turn,
                                      OvVec3<double>(0.5 + std::abs(unit(random)) * 3, 0.5 + std::abs(unit(random)) * 3,
                                                     0.5 + std::abs(unit(random)) * 3));
    mTransform->setMatrix(frame);
    OvMat4<double> inverse;
    frame.getInverse(inverse);
    for (int k = 0; k < 20; ++k) {
      const OvVec3<double> camera(unit(random) * 40, unit(random) * 40, unit(random) * 40);
      setCamera(camera);
      EXPECT_EQ(modifier->evaluateModified(&mContext), modifier->getOwnCommand());
      const std::vector<bool> visible = visibleClusters(*modifier);
      OvVec3<double> local;
      // The facing test is done in the shape's own space, where the planes are known exactly. An
      // invertible affine frame keeps a point on the same side of a plane, so the answer also
      // holds for the drawn shape.
      inverse.transformPoint(camera, local);
      for (unsigned c = 0; c < 8; ++c) {
        // The face of cluster c lies in the plane n.p = 1 with n = (+-1, +-1, +-1).
        const OvVec3<double> n(c & 4 ? -1 : 1, c & 2 ? -1 : 1, c & 1 ? -1 : 1);
        // A camera at local (2, 0, 0) gives 2 for cluster 0 and faces it, while (0.2, 0.2, 0.2)
        // gives 0.6 and is behind the plane. The small margin leaves out cameras so near the plane
        // that rounding could decide.
        const bool facing = n.dot(local) > 1.0 + 1e-9;
        if (facing) {
          EXPECT_TRUE(visible[c]) << "frame " << f << ", camera " << k << ", cluster " << c;
        }
        // Only hidden clusters are held to this. A visible cluster that faces away is accepted,
        // because the box test keeps a cluster whenever it cannot rule it out.
        if (!visible[c]) {
          ++hidden;
          EXPECT_FALSE(facing);
        }
      }
    }
  }
  // Without this count a modifier that hid nothing at all would pass the loop.
  EXPECT_GT(hidden, 0u) << "some cluster was culled";
  modifier->destroy();
}

TEST_F(OvEBFCModifierTest, GeometriesItCannotSubdivideDrawUnchanged)
{
  const std::vector<OvPolygonIndexRange> triangles = {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 36)};
  // Each row breaks one requirement: a single primitive, 16-bit indices, nothing but plain
  // triangle ranges, three-component positions. In the quad row the first 12 indices are good
  // triangles, yet the whole primitive is refused and not split in part.
  const struct
  {
    const char* name;
    std::vector<OvPrimitive*> primitives;
  } cases[] = {
      {"two primitives", {makeCube(), makeCube()}},
      {"8-bit indices", {makePrimitive(cubeIndices(), triangles, OvFoundation::UInt8)}},
      {"32-bit indices", {makePrimitive(cubeIndices(), triangles, OvFoundation::UInt32)}},
      {"a quad range",
       {makePrimitive(cubeIndices(), {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 12),
                                      OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 12, 24)})}},
      {"a strip", {makePrimitive(cubeIndices(), {OvPolygonIndexRange(OvPolygonIndexRange::eTriangleStrip, 0, 36)})}},
      {"two-component positions", {makePrimitive(cubeIndices(), triangles, OvFoundation::UInt16, "P2f")}},
      {"no primitive", {}},
  };
  // From here a split cube would have a hidden cluster, so the position itself is one where
  // culling applies.
  setCamera(OvVec3<double>(5, 5, 5));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Done by hand because setPrimitives takes an initializer list and the row holds a vector. The
    // primitives were all created with the table, and each enters the geometry in its own round.
    mGeometry->removeAllPrimitives(true);
    for (OvPrimitive* primitive : c.primitives)
      mGeometry->insertPrimitive(primitive, ~0u);
    OvEBFCModifier* modifier = new OvEBFCModifier;
    modifier->setReference(&mCommand);
    EXPECT_EQ(modifier->getSubdividedGeometry(), nullptr);
    EXPECT_EQ(modifier->evaluateModified(&mContext), &mCommand);
    modifier->destroy();
  }

  // A geometry that becomes one it cannot subdivide loses its subdivided geometry.
  setPrimitives({makeCube()});
  OvEBFCModifier* modifier = new OvEBFCModifier;
  modifier->setReference(&mCommand);
  ASSERT_NE(modifier->getSubdividedGeometry(), nullptr);
  mGeometry->insertPrimitive(makeCube(), ~0u);
  // The command and the geometry are the same objects as before and only the contents differ, so
  // setReference must look again even when given the pointer it already has.
  modifier->setReference(&mCommand);
  EXPECT_EQ(modifier->getSubdividedGeometry(), nullptr);
  // The modifier's own command outlives the failed split, but it must let go of the old clusters.
  EXPECT_EQ(modifier->getOwnCommand()->getGeometry(), nullptr);
  EXPECT_EQ(modifier->evaluateModified(&mContext), &mCommand);
  // Lives on the stack and is still the modifier's reference at the end, so the modifier is
  // destroyed before it goes out of scope.
  OvGraphics::OvShapeCommand bare;
  modifier->setReference(&bare);
  EXPECT_EQ(modifier->evaluateModified(&mContext), &bare) << "a command without geometry";
  modifier->destroy();
}

TEST_F(OvEBFCModifierTest, TrianglesPastTheVerticesAreSkippedAndRangesCutAtTheIndicesEnd)
{
  const OvIndices cube = cubeIndices();
  // The vertices are numbered 0 to 7, so 99 and 8 both lie past them and each drops its whole
  // triangle: 42 - 6 = 36. A count of 600 is cut to the 36 indices present. From 30 only 6 remain,
  // although 30 + 0xFFFFFFF0 wraps to 14 in 32 bits and would look like an end before the start. A
  // start past the end adds nothing, and a range given twice is drawn twice, 72 indices.
  const struct
  {
    const char* name;
    OvIndices indices;
    std::vector<OvPolygonIndexRange> ranges;
    // The indices that must remain, both in the new index buffer and summed over the clusters.
    uint32_t nbIndices;
  } cases[] = {
      {"a vertex index past the vertices",
       concat({cube, {0, 1, 99}, {8, 2, 3}}),
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 42)},
       36},
      {"a range past the indices", cube, {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 600)}, 36},
      {"a range cut inside a triangle",
       cube,
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 30, 0xFFFFFFF0u)},
       6},
      {"a range starting past the end",
       cube,
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 36),
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0xFFFFFFF0u, 0xFFFFu)},
       36},
      {"ranges over the same indices",
       cube,
       {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 36),
        OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 36)},
       72},
  };
  OvFoundation::Testing::OvReportCollector reports;
  // Installed before the first mesh is split and removed after the last, so it covers every row of
  // the table.
  reports.install(8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setPrimitives({makePrimitive(c.indices, c.ranges)});
    OvEBFCModifier* modifier = new OvEBFCModifier;
    modifier->setReference(&mCommand);
    const OvGraphics::OvGeometry* subdivided = modifier->getSubdividedGeometry();
    ASSERT_NE(subdivided, nullptr);
    const OvGraphics::OvIndexBuffer* indices = subdivided->getPrimitive(0)->getIndexBuffer();
    EXPECT_EQ(indices->getNbIndices(), c.nbIndices);
    // Counted through the clusters' ranges and then compared with the buffer size, so an index
    // stored but drawn by no cluster, or drawn twice, would show.
    uint32_t drawn = 0;
    for (unsigned k = 0; k < 8; ++k) {
      for (uint32_t index : clusterIndices(*subdivided, k)) {
        EXPECT_LT(index, 8u);
        ++drawn;
      }
    }
    EXPECT_EQ(drawn, c.nbIndices);
    modifier->destroy();
  }
  reports.uninstall();
}

TEST_F(OvEBFCModifierTest, ClearingTheReferenceLeavesNothingAndRebuildingReusesTheGeometry)
{
  setPrimitives({makeCube()});
  OvEBFCModifier* modifier = new OvEBFCModifier;
  modifier->setReference(&mCommand);
  // Kept to compare addresses: after the geometry changes, the same object must have been refilled
  // and not replaced.
  const OvGraphics::OvGeometry* subdivided = modifier->getSubdividedGeometry();
  ASSERT_NE(subdivided, nullptr);
  // A new geometry is subdivided into the same object.
  setPrimitives(
      {makePrimitive(faceTriangles(cFaces[1]), {OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6)})});
  modifier->setReference(&mCommand);
  EXPECT_EQ(modifier->getSubdividedGeometry(), subdivided);
  // The -X face has a negative x alone, which is cluster 4. Cluster 0 held three faces of the cube
  // before and must now be empty, so nothing of the earlier split may linger.
  EXPECT_EQ(clusterIndices(*subdivided, 4), faceTriangles(cFaces[1]));
  EXPECT_TRUE(clusterIndices(*subdivided, 0).empty());

  // Clearing goes further than a mesh that cannot be split: the own command and the modified slot
  // become null too, and evaluating returns null since there is no source command to fall back on.
  modifier->setReference(nullptr);
  EXPECT_EQ(modifier->getSubdividedGeometry(), nullptr);
  EXPECT_EQ(modifier->getOwnCommand(), nullptr);
  EXPECT_EQ(modifier->getModifiedSlots()[0].first, nullptr);
  setCamera(OvVec3<double>(5, 5, 5));
  EXPECT_EQ(modifier->evaluateModified(&mContext), nullptr);
  modifier->destroy();
}

TEST_F(OvEBFCModifierTest, CopiesBuildTheirOwnCommandAndSubdividedGeometry)
{
  setPrimitives({makeCube()});
  OvEBFCModifier* modifier = new OvEBFCModifier;
  modifier->setReference(&mCommand);
  // Covers copy construction, and the line after the next covers assignment to a modifier that has
  // no reference yet. Both must end up with clusters without a setReference call of their own.
  OvEBFCModifier* copy = new OvEBFCModifier(*modifier);
  OvEBFCModifier* assigned = new OvEBFCModifier;
  *assigned = *modifier;
  setCamera(OvVec3<double>(5, 5, 5));
  for (OvEBFCModifier* other : {copy, assigned}) {
    ASSERT_NE(other->getOwnCommand(), nullptr);
    // Visibility is stored in the subdivided geometry, so sharing it would let one modifier's
    // evaluation change what another draws.
    EXPECT_NE(other->getOwnCommand(), modifier->getOwnCommand());
    ASSERT_NE(other->getSubdividedGeometry(), nullptr);
    EXPECT_NE(other->getSubdividedGeometry(), modifier->getSubdividedGeometry());
    EXPECT_EQ(other->evaluateModified(&mContext), other->getOwnCommand());
  }
  copy->destroy();
  assigned->destroy();
  // The original still draws its own clusters after its copies are gone.
  EXPECT_EQ(modifier->evaluateModified(&mContext), modifier->getOwnCommand());
  // The camera is still at (5, 5, 5), past the box on all axes, so cluster 7 is the hidden one,
  // even though a cube has no triangle in it.
  EXPECT_EQ(visibleClusters(*modifier), std::vector<bool>({true, true, true, true, true, true, true, false}));
  EXPECT_EQ(clusterIndices(*modifier->getSubdividedGeometry(), 1), faceTriangles(cFaces[5]));
  modifier->destroy();
}

// Needs no shape or view: a modifier without a reference is written and read back, once as text
// and once as binary.
TEST(OvEBFCModifierStreamTest, ItReadsBackAsItselfWithItsChain)
{
  OvEBFCModifier* modifier = new OvEBFCModifier;
  // The second modifier is created in place and reached through the first from then on; the test
  // destroys the outer one alone.
  modifier->connectModifier(new OvEBFCModifier, 0);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = binary ? OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(modifier)
                                     : OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(modifier);
    OvEBFCModifier* read =
        OvEBFCModifier::cast(binary ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                    : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
    ASSERT_NE(read, nullptr);
    // The cast checks the type of the chained modifier as well as its presence in slot 0.
    EXPECT_NE(OvEBFCModifier::cast(read->editModifier(0)), nullptr);
    read->destroy();
  }
  modifier->destroy();
}

} // namespace OvEBFCModifierTestCases
