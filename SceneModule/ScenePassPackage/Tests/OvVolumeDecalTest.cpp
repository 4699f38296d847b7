#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvVolumeDecal.h"
#include "ScenePassPackage/Tests/OvDecalTestSupport.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "SystemPackage/OvMainTaskManager.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace OvScene {

// Reaches the private geometry steps of the decal.
class OvVolumeDecalTestAccess
{
public:
  typedef OvFoundation::OvVec3<float> VecF;
  static bool contains(const OvVolumeDecal& decal, const VecF* triangle, const VecF& h)
  {
    return decal.boxContainsTriangle(triangle, h);
  }
  static bool meets(const OvVolumeDecal& decal, const VecF* triangle, const VecF& h)
  {
    return decal.triangleBoxIntersect(triangle, h);
  }
};

} // namespace OvScene

// Compiled together with the other tests of the program: its names stay its own.
namespace OvVolumeDecalTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
typedef OvVec3<double> VecD;
typedef OvVec3<float> VecF;

::testing::Environment* const gVolumeDecalEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

using OvScene::Testing::expectNear;

// Unmanaged parameters: normal +z, direction +y (so the side axis is +x), size (1, 1, 1)
// unless changed.
OvDecalParameters* unmanagedParameters()
{
  OvDecalParameters* copy = OvScene::Testing::unmanagedParametersOf<OvVolumeDecal>();
  copy->setNormal(VecD(0, 0, 1));
  copy->setDirection(VecD(0, 1, 0));
  return copy;
}

OvVolumeDecal* makeDecal(const VecD& position = VecD(0, 0, 0), const VecD& size = VecD(1, 1, 1))
{
  OvDecalParameters* parameters = unmanagedParameters();
  parameters->setPosition(position);
  parameters->setSize(size);
  OvVolumeDecal* decal = OvVolumeDecal::create(parameters, nullptr);
  parameters->destroy();
  return decal;
}

// A primitive "P3fNf" of the given triangles (three points each), normals +z.
OvGraphics::OvPrimitive* makeTriangles(const std::vector<VecD>& points)
{
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNf");
  OvGraphics::OvPrimitiveBuilder builder;
  builder.begin(primitive, 7);
  builder.setCurrentNormal(VecD(0, 0, 1));
  for (const VecD& p : points)
    builder.addVertex(p);
  for (unsigned i = 0; i + 2 < points.size(); i += 3)
    builder.addTriangle(i, i + 1, i + 2);
  builder.end();
  return primitive;
}

OvShapeNode* makeShape(const std::vector<VecD>& points, const std::string& name = "receiver")
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(makeTriangles(points), ~0u);
  shape->setGeometry(geometry);
  shape->setName(name);
  return shape;
}

// A square of side 2 × half in the plane z, centred at (cx, cy), as two triangles.
std::vector<VecD> square(double cx, double cy, double half, double z = 0.0)
{
  return {VecD(cx - half, cy - half, z), VecD(cx + half, cy - half, z), VecD(cx + half, cy + half, z),
          VecD(cx + half, cy + half, z), VecD(cx - half, cy + half, z), VecD(cx - half, cy - half, z)};
}

struct OvBuiltVertex
{
  VecD position;
  VecD normal;
  OvVec2<double> texCoord;
};

std::vector<OvBuiltVertex> builtVertices(const OvVolumeDecal& decal)
{
  std::vector<OvBuiltVertex> vertices;
  const OvGraphics::OvGeometry* geometry = decal.getGeometry();
  if (geometry == nullptr || geometry->getNbPrimitives() != 1)
    return vertices;
  const OvGraphics::OvVertexBuffer* buffer = geometry->getPrimitive(0)->getVertexBuffer(0);
  EXPECT_EQ(buffer->getVertexFormatName(), "P3fNfT02f");
  for (uint32_t i = 0; i < buffer->getNbVertices(); ++i) {
    float v[8];
    std::memcpy(v, buffer->getVertex(i), sizeof(v));
    vertices.push_back({VecD(v[0], v[1], v[2]), VecD(v[3], v[4], v[5]), OvVec2<double>(v[6], v[7])});
  }
  return vertices;
}

// ---- Receivers and options.

TEST(OvVolumeDecalTest, ReceiversKeepTheirOrderAndInvalidateOnlyWhenAsked)
{
  OvVolumeDecal* decal = makeDecal();
  OvShapeNode* a = makeShape(square(0, 0, 1), "a");
  OvShapeNode* b = makeShape(square(0, 0, 1), "b");
  OvShapeNode* c = makeShape(square(0, 0, 1), "c");
  for (OvShapeNode* shape : {a, b, c, a})
    decal->addReceiver(shape, false);
  decal->getBound();
  ASSERT_TRUE(decal->isValid());
  ASSERT_EQ(decal->getNbReceivers(), 4u);
  EXPECT_EQ(decal->getReceiver(3), a) << "duplicates are allowed";
  EXPECT_EQ(decal->getReceiver(4), nullptr) << "past the end";

  decal->removeReceiverFromIndex(1, false);
  ASSERT_EQ(decal->getNbReceivers(), 3u);
  EXPECT_EQ(decal->getReceiver(0), a);
  EXPECT_EQ(decal->getReceiver(1), c);
  EXPECT_EQ(decal->getReceiver(2), a);
  EXPECT_TRUE(decal->isValid()) << "no invalidation asked";
  decal->removeReceiverFromIndex(7, true);
  EXPECT_EQ(decal->getNbReceivers(), 3u) << "an index past the end does nothing";
  EXPECT_TRUE(decal->isValid());
  decal->removeReceiverFromIndex(0, true);
  EXPECT_FALSE(decal->isValid());
  EXPECT_EQ(decal->getReceiver(0), c);

  decal->getBound();
  decal->removeReceiver(b, true);
  EXPECT_TRUE(decal->isValid()) << "b is no longer a receiver: nothing happens";
  decal->removeReceiver(a, true);
  EXPECT_FALSE(decal->isValid());
  ASSERT_EQ(decal->getNbReceivers(), 1u);
  decal->addReceiver(b, true);

  // A receiver that ends leaves the list: a rebuild never reads it.
  decal->getBound();
  b->destroy();
  ASSERT_EQ(decal->getNbReceivers(), 1u);
  EXPECT_EQ(decal->getReceiver(0), c);
  EXPECT_FALSE(decal->isValid());
  decal->getBound();
  EXPECT_EQ(builtVertices(*decal).size(), 6u);
  decal->destroy();
  // Ending the decal leaves the receivers as they were.
  EXPECT_EQ(c->getGeometry()->getNbPrimitives(), 1u);
  a->destroy();
  c->destroy();
}

TEST(OvVolumeDecalTest, ClipActivationAndOutlineRoundTrip)
{
  OvVolumeDecal* decal = makeDecal(VecD(1, 2, 3), VecD(2, 4, 6));
  EXPECT_EQ(decal->getClipActivationState(), OvFoundation::eEnabled);
  ASSERT_EQ(decal->getClipOnCommand().getNbClipPlanes(), 6u);
  for (OvFoundation::OvActivationState state :
       {OvFoundation::eDisabled, OvFoundation::eDefaultActivation, OvFoundation::eEnabled}) {
    SCOPED_TRACE(int(state));
    decal->setClipActivationState(state);
    EXPECT_EQ(decal->getClipActivationState(), state);
    EXPECT_EQ(decal->getClipOnCommand().getClipPlanesActivation(), state);
  }
  // Through the reflected attribute, from an integer.
  EXPECT_TRUE(decal->setAttributeValue("ClippingState", OvFoundation::OvField(int32_t(OvFoundation::eDisabled))));
  EXPECT_EQ(decal->getClipActivationState(), OvFoundation::eDisabled);

  EXPECT_FALSE(decal->showBound());
  EXPECT_EQ(decal->getBoundShape(), nullptr);
  decal->setShowBound(true);
  const OvShapeNode* outline = decal->getBoundShape();
  ASSERT_NE(outline, nullptr);
  decal->setShowBound(true);
  EXPECT_EQ(decal->getBoundShape(), outline) << "built once";
  ASSERT_EQ(outline->getGeometry()->getNbPrimitives(), 1u);
  const OvGraphics::OvPrimitive* box = outline->getGeometry()->getPrimitive(0);
  EXPECT_EQ(box->getPolygonMode(), OvGraphics::OvPrimitive::eLine);
  EXPECT_EQ(box->getIndexBuffer()->getNbIndices(), 36u);
  ASSERT_EQ(box->getVertexBuffer(0)->getNbVertices(), 8u);
  // Corner 2 is centre + S + N + D: side +x, normal +z, direction +y.
  float corner[3];
  std::memcpy(corner, box->getVertexBuffer(0)->getVertex(2), sizeof(corner));
  expectNear(VecD(corner[0], corner[1], corner[2]), VecD(1 + 1, 2 + 3, 3 + 2), 1e-5);
  EXPECT_EQ(outline->getShader()->getProgramActivation(), OvFoundation::eDisabled);
  decal->setShowBound(false);
  EXPECT_EQ(decal->getBoundShape(), nullptr);
  decal->destroy();
}

TEST(OvVolumeDecalTest, TheProgramIsOffUnlessACapableDeviceIsKnown)
{
  OvDecalParameters* parameters = unmanagedParameters();
  OvVolumeDecal* withParameters = OvVolumeDecal::create(parameters, nullptr);
  EXPECT_EQ(withParameters->getShader()->getProgramActivation(), OvFoundation::eDisabled);
  withParameters->destroy();
  parameters->destroy();
  // No device is current here: the answer stays unknown and the program goes.
  // Without a current device the answer stays unknown and the program goes; a capable device
  // known (from another test of the program) keeps it.
  const OvVolumeDecal::OvHardwareCapability capability = OvVolumeDecal::checkHardwareCapabilities();
  OvVolumeDecal* byDefault = OvVolumeDecal::create();
  if (capability == OvVolumeDecal::eHardwareCapable)
    EXPECT_NE(byDefault->getShader()->getProgramActivation(), OvFoundation::eDisabled);
  else
    EXPECT_EQ(byDefault->getShader()->getProgramActivation(), OvFoundation::eDisabled);
  EXPECT_TRUE(byDefault->isManaged()) << "the default parameters join the default manager";
  byDefault->destroy();
}

// ---- Geometry.

TEST(OvVolumeDecalTest, TriangleTestsCountTheBoundsAsInside)
{
  OvVolumeDecal* decal = makeDecal();
  const VecF h(1.0f, 2.0f, 3.0f);
  const float above = std::nextafter(1.0f, 2.0f);
  struct Case
  {
    const char* name;
    VecF triangle[3];
    bool contains;
    bool meets;
  };
  const Case cases[] = {
      {"inside", {VecF(0, 0, 0), VecF(0.5f, 1, 2), VecF(-0.5f, -1, -2)}, true, true},
      {"vertices on the faces", {VecF(1, 2, 3), VecF(-1, -2, -3), VecF(1, -2, 3)}, true, true},
      {"one component just past a face", {VecF(0, 0, 0), VecF(above, 0, 0), VecF(0, 1, 1)}, false, true},
      {"all vertices out, its box over the decal's",
       {VecF(-5, -0.5f, 0), VecF(5, -0.5f, 0), VecF(0, 10, 0)},
       false,
       true},
      {"its box touching a face", {VecF(1, 3, 0), VecF(4, 0, 0), VecF(4, -3, 0)}, false, true},
      {"its box beyond a face", {VecF(1.5f, 3, 0), VecF(4, 0, 0), VecF(4, -3, 0)}, false, false},
      {"far away", {VecF(10, 10, 10), VecF(11, 10, 10), VecF(10, 11, 10)}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvVolumeDecalTestAccess::contains(*decal, c.triangle, h), c.contains);
    EXPECT_EQ(OvVolumeDecalTestAccess::meets(*decal, c.triangle, h), c.meets);
  }
  decal->destroy();
}

TEST(OvVolumeDecalTest, TheCentreFollowsThePositioning)
{
  // Side +x, direction +y; half size (0.5, 1, 1.5). The offset along the direction is h.z.
  struct Case
  {
    const char* name;
    int positioning;
    VecD centre;
  };
  const Case cases[] = {{"centre", OvDecalParameters::eCenter, VecD(1, 2, 3)},
                        {"bottom left", OvDecalParameters::eBottomLeft, VecD(1.5, 3.5, 3)},
                        {"bottom right", OvDecalParameters::eBottomRight, VecD(0.5, 3.5, 3)},
                        {"top left", OvDecalParameters::eTopLeft, VecD(1.5, 0.5, 3)},
                        {"top right", OvDecalParameters::eTopRight, VecD(0.5, 0.5, 3)},
                        {"5 and more at the origin", 5, VecD(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvVolumeDecal* decal = makeDecal(VecD(1, 2, 3), VecD(1, 2, 3));
    decal->editParameters()->setPositioning(OvDecalParameters::OvPositioning(c.positioning));
    const VecD side = decal->getParameters()->getDirection().cross(decal->getParameters()->getNormal());
    expectNear(side, VecD(1, 0, 0));
    const VecD centre = decal->getCenter(side, decal->getParameters()->getSize() * 0.5);
    expectNear(centre, c.centre);
    // The decal space puts the centre at its origin: -side, normal, direction as axes.
    const OvFoundation::OvMat4<double> m = decal->localToVolumeDecalSpace(side, VecD(0.5, 1, 1.5));
    expectNear(m * centre, VecD(0, 0, 0));
    expectNear(m * (centre + VecD(1, 2, 3)), VecD(-1, 3, 2));
    decal->destroy();
  }
}

TEST(OvVolumeDecalTest, BuildsTheTrianglesThatMayTouchTheBox)
{
  // The decal box: x in [-1, 1], y in [-1, 1] (direction), z in [-0.5, 0.5] (normal).
  OvGroupNode* group = OvGroupNode::create();
  OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(2, 1, 2));
  // First receiver: one small triangle inside, one far off, one crossing a face.
  OvShapeNode* first = makeShape({VecD(0, 0, 0), VecD(0.5, 0, 0), VecD(0, 0.5, 0.25), VecD(5, 5, 0), VecD(6, 5, 0),
                                  VecD(5, 6, 0), VecD(0.5, 0, 0), VecD(3, 0, 0), VecD(3, 0.5, 0)},
                                 "first");
  // Second receiver: a large triangle around the box.
  OvShapeNode* second = makeShape({VecD(-10, -10, 0), VecD(10, -10, 0), VecD(0, 10, 0)}, "second");
  // Third: wholly outside the selection cube.
  OvShapeNode* third = makeShape(square(20, 20, 1), "third");
  for (OvShapeNode* shape : {first, second, third}) {
    group->insertChild(shape, ~0u);
    decal->addReceiver(shape, false);
  }
  group->insertChild(decal, ~0u);
  decal->getBound();
  const std::vector<OvBuiltVertex> vertices = builtVertices(*decal);
  ASSERT_EQ(vertices.size(), 9u) << "inside, crossing, then the large one";
  // The receivers' own positions and normals, in receiver order, three new vertices each.
  expectNear(vertices[2].position, VecD(0, 0.5, 0.25), 1e-6);
  expectNear(vertices[4].position, VecD(3, 0, 0), 1e-6);
  expectNear(vertices[6].position, VecD(-10, -10, 0), 1e-6);
  for (const OvBuiltVertex& v : vertices)
    expectNear(v.normal, VecD(0, 0, 1));
  // s runs along the side axis (x), t along the direction (y), from the box's low faces:
  // s = x + 1, t = y + 1 for a size (2, 1, 2), scale 1 and limits (0, 1); the depth along
  // the normal (z) plays no part.
  EXPECT_NEAR(vertices[0].texCoord.x, 1.0, 1e-6);
  EXPECT_NEAR(vertices[1].texCoord.x, 1.5, 1e-6);
  EXPECT_NEAR(vertices[0].texCoord.y, 1.0, 1e-6);
  EXPECT_NEAR(vertices[2].texCoord.y, 1.5, 1e-6);
  const OvGraphics::OvIndexBuffer* indices = decal->getGeometry()->getPrimitive(0)->getIndexBuffer();
  ASSERT_EQ(indices->getNbIndices(), 9u);
  for (uint32_t i = 0; i < 9; ++i)
    EXPECT_EQ(indices->getIndex(i), i) << "vertices are never shared";

  // The clip planes lie on the box faces, facing in.
  const OvGraphics::OvClipCommand& clip = decal->getClipOnCommand();
  const VecD inside(0.9, 0.9, 0.4);
  const VecD outside[6] = {VecD(1.1, 0, 0), VecD(-1.1, 0, 0), VecD(0, 0, -0.6),
                           VecD(0, 0, 0.6), VecD(0, -1.1, 0), VecD(0, 1.1, 0)};
  for (unsigned char i = 0; i < 6; ++i) {
    SCOPED_TRACE(int(i));
    EXPECT_GT(clip.getClipPlane(i).getDistanceTo(inside), 0.0);
    EXPECT_LT(clip.getClipPlane(i).getDistanceTo(outside[i]), 0.0);
  }

  // Without receivers the geometry empties and the planes stay.
  const OvFoundation::OvPlane<double> before = clip.getClipPlane(0);
  for (OvShapeNode* shape : {first, second, third})
    decal->removeReceiver(shape, false);
  decal->editParameters()->setPosition(VecD(5, 5, 5));
  decal->getBound();
  EXPECT_EQ(decal->getGeometry()->getNbPrimitives(), 0u);
  EXPECT_NEAR(clip.getClipPlane(0).getOffset(), before.getOffset(), 1e-12);

  // A receiver whose triangles all miss the box, though its bound meets it, gives no primitive.
  OvShapeNode* ring = makeShape({VecD(6.3, 5, 5), VecD(6.9, 5, 5), VecD(6.3, 5.5, 5)}, "ring");
  group->insertChild(ring, ~0u);
  decal->addReceiver(ring, true);
  decal->getBound();
  EXPECT_EQ(decal->getGeometry()->getNbPrimitives(), 0u);
  // A layout with colours and no normal is read through its format: positions, normal 0.
  decal->removeReceiver(ring, false);
  decal->editParameters()->setPosition(VecD(0, 0, 0));
  OvShapeNode* colours = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1, 1, -1, 1, {255, 0, 0, 255}), ~0u);
  colours->setGeometry(geometry);
  group->insertChild(colours, ~0u);
  decal->addReceiver(colours, true);
  decal->getBound();
  const std::vector<OvBuiltVertex> quad = builtVertices(*decal);
  ASSERT_EQ(quad.size(), 6u);
  expectNear(quad[0].position, VecD(-1, -1, 0), 1e-6);
  for (const OvBuiltVertex& v : quad)
    expectNear(v.normal, VecD(0, 0, 0));
  group->destroy();
}

// A receiver triangle with a corner that is not a finite number has no place in the box and
// no texture coordinate: it is passed over, and the triangles around it are copied as ever.
TEST(OvVolumeDecalTest, ATriangleWithACornerThatIsNotFiniteIsPassedOver)
{
  struct Row
  {
    const char* name;
    VecD corner;
  };
  const Row rows[] = {
      {"not a number", VecD(NAN, 0, 0)},
      {"infinite", VecD(0, INFINITY, 0)},
      {"infinite depth", VecD(0, 0, -INFINITY)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvGroupNode* group = OvGroupNode::create();
    OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(2, 1, 2));
    OvShapeNode* receiver = makeShape({VecD(0, 0, 0), VecD(0.5, 0, 0), VecD(0, 0.5, 0), VecD(0, 0, 0), row.corner,
                                       VecD(0, 0.5, 0), VecD(0.1, 0, 0), VecD(0.5, 0.5, 0), VecD(0, 0.5, 0)});
    group->insertChild(receiver, ~0u);
    decal->addReceiver(receiver, false);
    group->insertChild(decal, ~0u);
    decal->getBound();
    const std::vector<OvBuiltVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 6u) << "the first and the last triangle";
    expectNear(vertices[0].position, VecD(0, 0, 0), 1e-6);
    expectNear(vertices[3].position, VecD(0.1, 0, 0), 1e-6);
    for (const OvBuiltVertex& v : vertices) {
      EXPECT_TRUE(std::isfinite(v.texCoord.x));
      EXPECT_TRUE(std::isfinite(v.texCoord.y));
    }
    group->destroy();
  }
}

// A receiver whose geometry lists an entry that a null replacement emptied (scripts and
// editors set entries through the geometry's container) gives the triangles of its other
// entries, wherever the empty one stands.
TEST(OvVolumeDecalTest, AnEmptiedEntryOfAReceiversGeometryIsPassedOver)
{
  for (unsigned emptied : {0u, 1u}) {
    SCOPED_TRACE(emptied == 0 ? "the first entry emptied" : "the last entry emptied");
    OvGroupNode* group = OvGroupNode::create();
    OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(2, 1, 2));
    OvShapeNode* receiver = makeShape({VecD(0, 0, 0), VecD(0.5, 0, 0), VecD(0, 0.5, 0)});
    OvGraphics::OvGeometry* geometry = receiver->editGeometry();
    geometry->insertPrimitive(makeTriangles({VecD(0, 0, 0.25), VecD(0.5, 0, 0.25), VecD(0, 0.5, 0.25)}), emptied);
    ASSERT_TRUE(geometry->setAttributeContainerValue(
        "Primitives", OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(nullptr)), emptied));
    ASSERT_EQ(geometry->getNbPrimitives(), 2u);
    ASSERT_EQ(geometry->getPrimitive(emptied), nullptr);
    group->insertChild(receiver, ~0u);
    decal->addReceiver(receiver, false);
    group->insertChild(decal, ~0u);
    decal->getBound();
    const std::vector<OvBuiltVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 3u) << "the live entry's triangle";
    expectNear(vertices[0].position, VecD(0, 0, 0), 1e-6);
    expectNear(vertices[1].position, VecD(0.5, 0, 0), 1e-6);
    group->destroy();
  }
}

// Positions and normals are found through the receiver's vertex format, wherever they sit.
TEST(OvVolumeDecalTest, ReadsReceiversThroughTheirVertexFormat)
{
  const struct
  {
    const char* name;
    const char* format;
    VecD normal;
  } cases[] = {
      {"position only", "P3f", VecD(0, 0, 0)},
      {"position and normal", "P3fNf", VecD(0, 0, 1)},
      {"normal after a texture coordinate", "P3fT02fNf", VecD(0, 0, 1)},
      {"normal after a colour", "P3fC4fNf", VecD(0, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* group = OvGroupNode::create();
    OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(2, 2, 2));
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create(c.format);
    ASSERT_NE(primitive, nullptr);
    OvGraphics::OvPrimitiveBuilder builder;
    builder.begin(primitive, 7);
    builder.setCurrentNormal(VecD(0, 0, 1));
    builder.setCurrentTexCoord(0.25f, 0.75f, 0.0f);
    for (const VecD& p : {VecD(0, 0, 0.5), VecD(0.5, 0, 0.5), VecD(0, 0.5, 0.5)})
      builder.addVertex(p);
    builder.addTriangle(0, 1, 2);
    builder.end();
    ASSERT_EQ(primitive->getVertexBuffer(0)->getVertexFormatName(), c.format);
    OvShapeNode* receiver = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    receiver->setGeometry(geometry);
    group->insertChild(receiver, ~0u);
    group->insertChild(decal, ~0u);
    decal->addReceiver(receiver, true);
    decal->getBound();
    const std::vector<OvBuiltVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 3u);
    expectNear(vertices[1].position, VecD(0.5, 0, 0.5), 1e-6);
    expectNear(vertices[2].position, VecD(0, 0.5, 0.5), 1e-6);
    for (const OvBuiltVertex& v : vertices)
      expectNear(v.normal, c.normal);
    // s = x + 1 and t = y + 1 for a size of 2 and scale 1: from the decal-space place, not
    // from the receiver's own texture coordinate.
    EXPECT_NEAR(vertices[1].texCoord.x, 1.5, 1e-6);
    EXPECT_NEAR(vertices[1].texCoord.y, 1.0, 1e-6);
    group->destroy();
  }
}

// ---- Copies.

TEST(OvVolumeDecalTest, ACopySharesNothingButTheReceivers)
{
  OvGroupNode* group = OvGroupNode::create();
  OvShapeNode* receiver = makeShape(square(0, 0, 1));
  group->insertChild(receiver, ~0u);
  OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(1, 1, 1));
  decal->setName("model");
  decal->addReceiver(receiver, true);
  decal->setShowBound(true);
  decal->setClipActivationState(OvFoundation::eDisabled);
  group->insertChild(decal, ~0u);
  decal->getBound();
  ASSERT_EQ(decal->getGeometry()->getNbPrimitives(), 1u);

  OvVolumeDecal* copy = OvVolumeDecal::cast(decal->clone(false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_EQ(copy->getName(), "model");
  ASSERT_EQ(copy->getNbReceivers(), 1u);
  EXPECT_EQ(copy->getReceiver(0), receiver);
  EXPECT_TRUE(copy->showBound());
  ASSERT_NE(copy->getBoundShape(), nullptr);
  EXPECT_NE(copy->getBoundShape(), decal->getBoundShape());
  EXPECT_EQ(copy->getClipActivationState(), OvFoundation::eDisabled);
  EXPECT_FALSE(copy->isManaged());
  expectNear(copy->getParameters()->getSize(), VecD(1, 1, 1));
  EXPECT_NE(copy->getGeometry(), decal->getGeometry());
  EXPECT_NE(copy->getShader(), decal->getShader());
  EXPECT_EQ(copy->getShader()->getProgramActivation(), decal->getShader()->getProgramActivation());
  EXPECT_NEAR(copy->getClipOnCommand().getClipPlane(3).getDistanceTo(VecD(0, 0, 0.5)), 0.0, 1e-9);
  // The copy builds into its own geometry: the model keeps its triangles.
  group->insertChild(copy, ~0u);
  EXPECT_FALSE(copy->isValid());
  copy->getBound();
  EXPECT_EQ(builtVertices(*copy).size(), 6u);
  EXPECT_EQ(builtVertices(*decal).size(), 6u);
  // Ending the model leaves the copy's outline.
  decal->destroy();
  ASSERT_NE(copy->getBoundShape(), nullptr);
  EXPECT_EQ(copy->getBoundShape()->getGeometry()->getNbPrimitives(), 1u);

  // Assignment takes the same, and an outline of its own.
  OvVolumeDecal* other = makeDecal(VecD(3, 3, 3), VecD(2, 2, 2));
  *other = *copy;
  expectNear(other->getParameters()->getPosition(), VecD(0, 0, 0));
  EXPECT_EQ(other->getNbReceivers(), 1u);
  ASSERT_NE(other->getBoundShape(), nullptr);
  EXPECT_NE(other->getBoundShape(), copy->getBoundShape());
  EXPECT_EQ(other->getClipActivationState(), OvFoundation::eDisabled);
  EXPECT_FALSE(other->isValid());
  other->setShowBound(false);
  EXPECT_NE(copy->getBoundShape(), nullptr);
  // A copy without outline assigned over one with an outline destroys it.
  copy->setShowBound(true);
  OvVolumeDecal* plain = makeDecal();
  *copy = *plain;
  EXPECT_EQ(copy->getBoundShape(), nullptr);
  EXPECT_EQ(copy->getNbReceivers(), 0u);
  plain->destroy();
  other->destroy();
  group->destroy();
}

// ---- Stream record.

TEST(OvVolumeDecalStreamTest, WritesTwoShowBoundFieldsAndReadsEverythingBack)
{
  OvGroupNode* group = OvGroupNode::create();
  OvShapeNode* receiver = makeShape(square(0, 0, 1));
  group->insertChild(receiver, ~0u);
  OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(1, 1, 1));
  decal->addReceiver(receiver, true);
  decal->setShowBound(true);
  decal->setClipActivationState(OvFoundation::eDisabled);
  group->insertChild(decal, ~0u);
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  const std::size_t first = text.find("<showBoundField>");
  ASSERT_NE(first, std::string::npos);
  const std::size_t second = text.find("<showBoundField>", first + 1);
  ASSERT_NE(second, std::string::npos) << "the field name is written twice";
  EXPECT_NE(text.find("Disabled", second), std::string::npos);
  EXPECT_NE(text.find("receiversField"), std::string::npos);

  using namespace OvFoundation::Testing;
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format == 0 ? "text" : format == 1 ? "binary" : "K4 text");
    const std::string bytes = format == 0   ? text
                              : format == 1 ? saveToMemory<OvFoundation::OvK3BinaryStream>(group)
                                            : saveToMemory<OvFoundation::OvK4TextStream>(group);
    OvFoundation::OvObject* object = format == 0   ? loadFromMemory<OvFoundation::OvK3TextStream>(bytes)
                                     : format == 1 ? loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                                   : loadFromMemory<OvFoundation::OvK4TextStream>(bytes);
    OvGroupNode* read = OvGroupNode::cast(object);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNbChildren(), 2u);
    OvVolumeDecal* copy = OvVolumeDecal::cast(read->editChild(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isManaged());
    ASSERT_EQ(copy->getNbReceivers(), 1u);
    EXPECT_EQ(copy->getReceiver(0), read->getChild(0)) << "the receiver is the group's own shape";
    EXPECT_TRUE(copy->showBound());
    EXPECT_NE(copy->getBoundShape(), nullptr) << "the outline is rebuilt";
    EXPECT_EQ(copy->getClipActivationState(), OvFoundation::eDisabled);
    EXPECT_NEAR(copy->getTimeStampedCommand().getTimeStamp().getTime(),
                decal->getTimeStampedCommand().getTimeStamp().getTime(), 1e-6);
    // The planes are placed from the parameters read.
    EXPECT_NEAR(copy->getClipOnCommand().getClipPlane(3).getDistanceTo(VecD(0, 0, 0.5)), 0.0, 1e-9);
    copy->getBound();
    EXPECT_EQ(builtVertices(*copy).size(), 6u);
    read->destroy(true);
  }
  group->destroy();
}

TEST(OvVolumeDecalStreamTest, AReceiverMadeOnlyByTheDecalsRecordEndsWithTheDecal)
{
  // The receiver is not in the file's groups: the decal's record is the only one that makes it.
  OvShapeNode* receiver = makeShape(square(0, 0, 1));
  OvVolumeDecal* decal = makeDecal();
  decal->addReceiver(receiver, false);
  // A record that is no shape node is skipped.
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(decal);
  decal->destroy();
  receiver->destroy();
  OvVolumeDecal* read = OvVolumeDecal::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbReceivers(), 1u);
  const OvFoundation::OvGuardedObject alive(const_cast<OvShapeNode*>(read->getReceiver(0)));
  read->destroy();
  ASSERT_NE(OvFoundation::OvMainTaskManager::msInstance, nullptr);
  OvFoundation::OvMainTaskManager::msInstance->update();
  EXPECT_FALSE(alive) << "ended on the next pass of the main task loop";

  // Taken by a group meanwhile, it stays.
  read = OvVolumeDecal::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
  ASSERT_NE(read, nullptr);
  OvGroupNode* group = OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(const_cast<OvShapeNode*>(read->getReceiver(0)), ~0u));
  read->destroy();
  OvFoundation::OvMainTaskManager::msInstance->update();
  EXPECT_EQ(group->getNbChildren(), 1u);
  group->destroy();
}

// A root object that counts its live instances, with a type of its own while a scope lives.
class OvVolumeDecalCountedObject : public OvFoundation::OvObject
{
public:
  OvVolumeDecalCountedObject()
  {
    ++msLive;
    ++msMade;
  }
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  static int msLive;
  static int msMade;
  static OvFoundation::OvType* msTestType;

protected:
  ~OvVolumeDecalCountedObject() override { --msLive; }
};
int OvVolumeDecalCountedObject::msLive = 0;
int OvVolumeDecalCountedObject::msMade = 0;
OvFoundation::OvType* OvVolumeDecalCountedObject::msTestType = nullptr;

struct OvVolumeDecalCountedTypeScope
{
  OvVolumeDecalCountedTypeScope()
  {
    OvVolumeDecalCountedObject::msTestType = new OvFoundation::OvType(
        "OvVolumeDecalCountedObject", const_cast<OvFoundation::OvType*>(&OvFoundation::OvObject::getType()), 0);
    OvVolumeDecalCountedObject::msTestType->setObjectFactoryMethod(
        []() -> OvFoundation::OvObject* { return new OvVolumeDecalCountedObject; });
  }
  ~OvVolumeDecalCountedTypeScope()
  {
    delete OvVolumeDecalCountedObject::msTestType;
    OvVolumeDecalCountedObject::msTestType = nullptr;
  }
};

TEST(OvVolumeDecalStreamTest, ARecordThatIsNoShapeNodeIsDestroyedWhenSkipped)
{
  OvVolumeDecalCountedTypeScope scope;
  OvShapeNode* receiver = makeShape(square(0, 0, 1));
  OvVolumeDecal* decal = makeDecal();
  decal->addReceiver(receiver, false);
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(decal);
  decal->destroy();
  receiver->destroy();
  OvVolumeDecalCountedObject* counted = new OvVolumeDecalCountedObject;
  const std::string other = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(counted);
  counted->destroy();
  // The receiver's record is replaced by the counted object's, under the receiver's identifier.
  const std::size_t field = text.find("receiversField");
  ASSERT_NE(field, std::string::npos);
  const std::size_t begin = text.find("<OvShapeNode.", field);
  ASSERT_NE(begin, std::string::npos) << text;
  const std::string tag = text.substr(begin + 1, text.find(' ', begin) - begin - 1);
  const std::size_t end = text.find("</" + tag + ">", begin);
  ASSERT_NE(end, std::string::npos);
  const std::size_t defBegin = text.find("def=\"", begin);
  const std::string identifier = text.substr(defBegin, text.find('"', defBegin + 5) + 1 - defBegin);
  const std::string closing = "</OvVolumeDecalCountedObject.0>";
  const std::size_t otherBegin = other.find("<OvVolumeDecalCountedObject.0");
  const std::size_t otherEnd = other.find(closing);
  ASSERT_NE(otherBegin, std::string::npos) << other;
  ASSERT_NE(otherEnd, std::string::npos);
  std::string record = other.substr(otherBegin, otherEnd + closing.size() - otherBegin);
  const std::size_t otherDef = record.find("def=\"");
  ASSERT_NE(otherDef, std::string::npos);
  record.replace(otherDef, record.find('"', otherDef + 5) + 1 - otherDef, identifier);
  text.replace(begin, end + tag.size() + 3 - begin, record);

  ASSERT_EQ(OvVolumeDecalCountedObject::msLive, 0);
  const int made = OvVolumeDecalCountedObject::msMade;
  OvVolumeDecal* read = OvVolumeDecal::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->getNbReceivers(), 0u);
  EXPECT_EQ(OvVolumeDecalCountedObject::msMade, made + 1) << "the record was read";
  EXPECT_EQ(OvVolumeDecalCountedObject::msLive, 0) << "the skipped object is not left behind";
  read->destroy();
}

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of a group holding volume decals on
// their receivers are written there as seeds of the scene-graph stream fuzz target.
TEST(OvVolumeDecalSeeds, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvGroupNode* group = OvGroupNode::create();
  OvShapeNode* receiver = makeShape(square(0, 0, 1));
  group->insertChild(receiver, ~0u);
  OvVolumeDecal* shown = makeDecal(VecD(0, 0, 0), VecD(1, 1, 1));
  shown->addReceiver(receiver, true);
  shown->setShowBound(true);
  shown->getBound();
  group->insertChild(shown, ~0u);
  OvVolumeDecal* unclipped = makeDecal(VecD(0.5, 0, 0), VecD(2, 1, 2));
  unclipped->editParameters()->setPositioning(OvDecalParameters::eBottomLeft);
  unclipped->addReceiver(receiver, false);
  unclipped->addReceiver(receiver, false);
  unclipped->setClipActivationState(OvFoundation::eDefaultActivation);
  group->insertChild(unclipped, ~0u);
  // A decal whose receiver is made by its own record only.
  OvShapeNode* loose = makeShape(square(3, 0, 1), "loose");
  OvVolumeDecal* alone = makeDecal(VecD(3, 0, 0), VecD(1, 1, 1));
  alone->addReceiver(loose, false);
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {
      {"volume-decals", group}, {"volume-decal-with-its-own-receiver", alone}};
  for (const auto& seed : seeds) {
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3a", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second);
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3b", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second);
  }
  alone->destroy();
  loose->destroy();
  group->destroy();
}

// ---- Registration.

using namespace OvGraphics::Testing;
typedef const std::type_info* OvTypeId;
const OvTypeId cVec3 = &typeid(const OvVec3<double>&);
const OvTypeId cParameters = &typeid(const OvDecalParameters*);
const OvTypeId cShader = &typeid(const OvGraphics::OvShader*);
const OvTypeId cShape = &typeid(const OvShapeNode*);

const std::vector<OvClassRows> gVolumeDecalRows = {
    {"OvVolumeDecal",
     "OvDecal",
     0,
     true,
     {constructor({}, typeid(OvVolumeDecal*), "create"),
      constructor({cParameters, cShader}, typeid(OvVolumeDecal*), "create"),
      method("getReceiver", {&typeid(unsigned int)}, typeid(const OvShapeNode*)),
      method("addReceiver", {cShape, &typeid(bool)}),
      method("removeReceiverFromIndex", {&typeid(unsigned int), &typeid(bool)}),
      method("removeReceiver", {cShape, &typeid(bool)}), method("getNbReceivers", {}, typeid(unsigned int)),
      method("showBound", {}, typeid(bool)), method("setShowBound", {&typeid(bool)}),
      method("getClipActivationState", {}, typeid(OvFoundation::OvActivationState)),
      method("setClipActivationState", {&typeid(OvFoundation::OvActivationState)}),
      staticMethod("launch", {cVec3, cVec3, cVec3, &typeid(OvSceneNode&), cVec3, cParameters, cShader}),
      staticMethod("createOn", {&typeid(OvShapeNode*), cVec3, cVec3, cVec3, cVec3, cParameters, cShader},
                   typeid(OvVolumeDecal*))},
     {},
     {{"ShowBound", "showBound", "setShowBound"},
      {"ClippingState", "getClipActivationState", "setClipActivationState"}}},
};

class OvVolumeDecalRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvVolumeDecalRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(VolumeDecals, OvVolumeDecalRegistrationTest, ::testing::ValuesIn(gVolumeDecalRows),
                         classRowsName);

TEST(OvVolumeDecalRegistrationBehaviourTest, CreatesByNameAndCallsTheStaticsWithoutObject)
{
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvVolumeDecal");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getObjectType().getName(), "OvVolumeDecal");
  made->destroy();
  EXPECT_EQ(OvVolumeDecal::getType().getMethod("launch"), nullptr);
  const OvFoundation::OvMethod* launch = OvVolumeDecal::getType().getStaticMethod("launch");
  ASSERT_NE(launch, nullptr);
  const OvFoundation::OvField vector(OvVec3<double>(0, 0, 1));
  OvFoundation::OvField result;
  EXPECT_FALSE(launch->invoke(
      nullptr, result,
      {vector, vector, vector, OvFoundation::OvField(), vector, OvFoundation::OvField(), OvFoundation::OvField()}))
      << "the scene is required";
  ASSERT_NE(OvVolumeDecal::getType().getStaticMethod("createOn"), nullptr);
}

// ---- Placement.

// A scene holding, under a frame scaled by 2 and moved to (0, 0, -2), two quads at z = 0 (one
// wide, one small beside it) and a group with one quad at z = 0.05. A ray along (0, 1, -1)
// meets the wide quad at the world point (1, -1, -2), the local point (0.5, -0.5, 0).
class OvVolumeDecalPlacementTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mScene = OvSceneNode::create();
    mFrame = OvTransformNode::create();
    mFrame->setPosition(VecD(0, 0, -2));
    mFrame->setScale(VecD(2, 2, 2));
    ASSERT_TRUE(mScene->insertChild(mFrame, ~0u));
    mWide = makeShape(square(0, 0, 1), "wide");
    mBeside = makeShape(square(0.2, 0, 0.1), "beside");
    ASSERT_TRUE(mFrame->insertChild(mWide, ~0u));
    ASSERT_TRUE(mFrame->insertChild(mBeside, ~0u));
    mOther = OvGroupNode::create();
    ASSERT_TRUE(mFrame->insertChild(mOther, ~0u));
    mFar = makeShape(square(0, 0.1, 0.5, 0.05), "other parent");
    ASSERT_TRUE(mOther->insertChild(mFar, ~0u));
    mParameters = unmanagedParameters();
  }
  void TearDown() override
  {
    mParameters->destroy();
    mScene->destroy();
  }
  std::vector<OvVolumeDecal*> decalsUnder(OvNodeInterface* group)
  {
    std::vector<OvVolumeDecal*> decals;
    for (unsigned i = 0; i < group->getNbChildren(); ++i)
      if (OvVolumeDecal* decal = OvVolumeDecal::cast(group->editChild(i)))
        decals.push_back(decal);
    return decals;
  }

  OvSceneNode* mScene = nullptr;
  OvTransformNode* mFrame = nullptr;
  OvShapeNode* mWide = nullptr;
  OvShapeNode* mBeside = nullptr;
  OvGroupNode* mOther = nullptr;
  OvShapeNode* mFar = nullptr;
  OvDecalParameters* mParameters = nullptr;
  const VecD cOrigin{1, -13, 10};
  const VecD cAlong{0, 1, -1};
};

TEST_F(OvVolumeDecalPlacementTest, CreateOnConvertsIntoTheTargetsFrame)
{
  mParameters->setScale(OvVec2<double>(3, 5));
  mParameters->setPositioning(OvDecalParameters::eTopRight);
  OvVolumeDecal* decal =
      OvVolumeDecal::createOn(mWide, VecD(1, 2, -2), VecD(0, 1, 0), VecD(0, 0, 1), VecD(4, 2, 6), mParameters, nullptr);
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->getParent(), mFrame);
  EXPECT_EQ(mFrame->getChild(mFrame->getNbChildren() - 1), decal);
  const OvDecalParameters& p = *decal->getParameters();
  expectNear(p.getPosition(), VecD(0.5, 1, 0));
  expectNear(p.getSize(), VecD(2, 1, 3));
  EXPECT_NEAR(p.getScale().x, 6, 1e-9) << "the same world density";
  EXPECT_NEAR(p.getScale().y, 10, 1e-9);
  expectNear(p.getNormal(), VecD(0, 0, 1));
  expectNear(p.getDirection(), VecD(0, 1, 0));
  EXPECT_EQ(p.getPositioning(), OvDecalParameters::eCenter);
  ASSERT_EQ(decal->getNbReceivers(), 1u);
  EXPECT_EQ(decal->getReceiver(0), mWide);
  EXPECT_FALSE(decal->isValid()) << "built at the first bound request";
  OvShapeNode* loose = makeShape(square(0, 0, 1));
  EXPECT_EQ(
      OvVolumeDecal::createOn(loose, VecD(0, 0, 0), VecD(0, 1, 0), VecD(0, 0, 1), VecD(1, 1, 1), mParameters, nullptr),
      nullptr)
      << "a target without parent";
  loose->destroy();
  // A frame that flattens the target has no inverse: no decal, nothing inserted.
  for (const VecD& scale : {VecD(0, 2, 2), VecD(2, 2, 0), VecD(0, 0, 0)}) {
    mFrame->setScale(scale);
    const unsigned before = mFrame->getNbChildren();
    EXPECT_EQ(OvVolumeDecal::createOn(mWide, VecD(1, 2, -2), VecD(0, 1, 0), VecD(0, 0, 1), VecD(4, 2, 6), mParameters,
                                      nullptr),
              nullptr);
    EXPECT_EQ(mFrame->getNbChildren(), before);
  }
}

// Under a frame that stretches its axes unequally, a decal keeps its world size and texture
// density whichever of those axes its side, normal and direction lie along: each local extent,
// carried back to the world, is the given one, and the texture repeats as often over it.
TEST_F(OvVolumeDecalPlacementTest, AnUnequallyStretchedFrameKeepsTheWorldSizeAndDensity)
{
  struct Row
  {
    const char* name;
    VecD direction, normal;
  };
  const Row rows[] = {
      {"facingZ", VecD(0, 1, 0), VecD(0, 0, 1)},
      {"floor", VecD(0, 0, 1), VecD(0, 1, 0)},
      {"facingX", VecD(0, 1, 0), VecD(1, 0, 0)},
      {"turnedOnTheFloor", VecD(1, 0, 0), VecD(0, 1, 0)},
  };
  const VecD size(4, 2, 6);
  const OvVec2<double> scale(3, 5);
  mParameters->setScale(scale);
  mFrame->setScale(VecD(2, 1, 4));
  const OvFoundation::OvMat4<double>& frame = mWide->getWorldFrame();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvVolumeDecal* decal =
        OvVolumeDecal::createOn(mWide, VecD(1, 2, -2), row.direction, row.normal, size, mParameters, nullptr);
    ASSERT_NE(decal, nullptr);
    const OvDecalParameters& p = *decal->getParameters();
    const VecD side = p.getDirection().cross(p.getNormal());
    const VecD axes[3] = {side, p.getNormal(), p.getDirection()};
    VecD worldLength;
    for (unsigned i = 0; i < 3; ++i) {
      VecD world;
      frame.transformVector(axes[i] * p.getSize()[i], world);
      worldLength[i] = world.getLength();
    }
    expectNear(worldLength, size, 1e-9);
    EXPECT_NEAR(p.getScale().x * p.getSize().x, scale.x * size.x, 1e-9) << "repetitions across";
    EXPECT_NEAR(p.getScale().y * p.getSize().z, scale.y * size.z, 1e-9) << "repetitions along";
    decal->destroy();
  }
}

TEST_F(OvVolumeDecalPlacementTest, LaunchCoversEachParentOnceAndSkipsDecals)
{
  // A decal already there, off the ray but within the box, is never a receiver.
  OvFlatDecal* flat = OvFlatDecal::create(mParameters, nullptr);
  flat->editParameters()->setPosition(VecD(0.85, -0.15, 0));
  flat->editParameters()->setSize(VecD(0.2, 1, 0.2));
  ASSERT_TRUE(mFrame->insertChild(flat, ~0u));
  OvVolumeDecal::launch(cOrigin, cAlong, VecD(0, 0, 1), *mScene, VecD(1, 1, 1), mParameters, nullptr);
  const std::vector<OvVolumeDecal*> onFrame = decalsUnder(mFrame);
  ASSERT_EQ(onFrame.size(), 1u);
  OvVolumeDecal* first = onFrame[0];
  ASSERT_EQ(first->getNbReceivers(), 2u) << "the hit quad and the one beside it";
  EXPECT_EQ(first->getReceiver(0), mWide);
  EXPECT_EQ(first->getReceiver(1), mBeside);
  EXPECT_TRUE(first->isValid());
  EXPECT_EQ(first->getGeometry()->getNbPrimitives(), 1u);
  const std::vector<OvVolumeDecal*> onOther = decalsUnder(mOther);
  ASSERT_EQ(onOther.size(), 1u) << "one decal for the other parent";
  ASSERT_EQ(onOther[0]->getNbReceivers(), 1u);
  EXPECT_EQ(onOther[0]->getReceiver(0), mFar);
  // Each in its own parent's frame, at the same world point, size and orientation.
  for (const OvVolumeDecal* decal : {first, onOther[0]}) {
    expectNear(decal->getParameters()->getPosition(), VecD(0.5, -0.5, 0), 1e-9);
    expectNear(decal->getParameters()->getSize(), VecD(0.5, 0.5, 0.5), 1e-9);
    expectNear(decal->getParameters()->getDirection(), VecD(0, 1, 0), 1e-9);
  }

  // A miss makes nothing.
  const unsigned before = mFrame->getNbChildren();
  OvVolumeDecal::launch(cOrigin + VecD(50, 0, 0), cAlong, VecD(0, 0, 1), *mScene, VecD(1, 1, 1), mParameters, nullptr);
  EXPECT_EQ(mFrame->getNbChildren(), before);
}

TEST_F(OvVolumeDecalPlacementTest, ADecalThatReceivesNothingIsDestroyed)
{
  // A box 0.02 deep misses the other quad's triangles at local z = 0.05, though that quad's
  // bound meets the selection cube: its decal goes at once.
  OvVolumeDecal::launch(cOrigin, cAlong, VecD(0, 0, 1), *mScene, VecD(1, 0.02, 1), mParameters, nullptr);
  EXPECT_EQ(decalsUnder(mFrame).size(), 1u);
  EXPECT_EQ(decalsUnder(mOther).size(), 0u);
}

// A direction along the normal, or a null one, leaves the box without a side axis: its texture
// coordinate would take one value and its clip planes would cut nothing, painting the whole of
// every receiver with one texel. Such a decal is reported and neither placed nor built.
TEST_F(OvVolumeDecalPlacementTest, ADirectionAlongTheNormalIsReportedAndPlacesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const std::string createOnReport =
      "OvVolumeDecal::createOn() : the direction and the normal of the decal make no frame.";
  struct Case
  {
    const char* name;
    VecD direction;
    VecD normal;
  };
  const Case cases[] = {
      {"along the normal", VecD(0, 0, -2), VecD(0, 0, 1)},   {"with the normal", VecD(0, 0, 3), VecD(0, 0, 1)},
      {"nearly along it", VecD(1e-9, 0, -1), VecD(0, 0, 1)}, {"null direction", VecD(0, 0, 0), VecD(0, 0, 1)},
      {"null normal", VecD(0, 1, 0), VecD(0, 0, 0)},         {"direction not a number", VecD(NAN, 1, 0), VecD(0, 0, 1)},
  };
  const unsigned children = mFrame->getNbChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        OvVolumeDecal::createOn(mWide, VecD(0, 0, -2), c.direction, c.normal, VecD(1, 1, 1), mParameters, nullptr),
        nullptr);
    EXPECT_EQ(reports.take(), std::vector<std::string>{createOnReport});
    EXPECT_EQ(mFrame->getNbChildren(), children);
  }
  // The ray straight down the normal meets the quad, and places nothing either.
  OvVolumeDecal::launch(VecD(0.5, -0.5, 10), VecD(0, 0, -1), VecD(0, 0, 1), *mScene, VecD(1, 1, 1), mParameters,
                        nullptr);
  EXPECT_EQ(reports.take(), std::vector<std::string>{createOnReport});
  EXPECT_TRUE(decalsUnder(mFrame).empty());
  EXPECT_TRUE(decalsUnder(mOther).empty());

  // A decal given such parameters directly builds nothing.
  OvVolumeDecal* decal = makeDecal(VecD(0, 0, 0), VecD(1, 1, 1));
  decal->editParameters()->setDirection(VecD(0, 0, 1));
  decal->addReceiver(mWide, true);
  ASSERT_TRUE(mFrame->insertChild(decal, ~0u));
  decal->getBound();
  EXPECT_EQ(decal->getGeometry()->getNbPrimitives(), 0u);
  EXPECT_EQ(reports.take(), std::vector<std::string>{"OvVolumeDecal::buildGeometry() : the direction and the normal "
                                                     "of the decal make no frame."});
  reports.uninstall();
}

// A place or an extent that is not a finite number has no box: the decal it would make would
// copy its receivers' triangles with texture coordinates that are not numbers. Such a decal is
// reported and neither placed nor built.
TEST_F(OvVolumeDecalPlacementTest, APlaceOrSizeThatIsNotFiniteIsReportedAndPlacesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const std::string createOnReport =
      "OvVolumeDecal::createOn() : the position or the size of the decal is not a finite number.";
  const std::string buildReport =
      "OvVolumeDecal::buildGeometry() : the position or the size of the decal is not a finite number.";
  struct Case
  {
    const char* name;
    VecD position;
    VecD size;
  };
  const Case cases[] = {
      {"size not a number", VecD(1, -1, -2), VecD(NAN, 1, 1)},
      {"depth not a number", VecD(1, -1, -2), VecD(1, 1, NAN)},
      {"infinite size", VecD(1, -1, -2), VecD(1, INFINITY, 1)},
      {"position not a number", VecD(1, NAN, -2), VecD(1, 1, 1)},
      {"infinite position", VecD(-INFINITY, -1, -2), VecD(1, 1, 1)},
  };
  const unsigned children = mFrame->getNbChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvVolumeDecal::createOn(mWide, c.position, VecD(0, 1, 0), VecD(0, 0, 1), c.size, mParameters, nullptr),
              nullptr);
    EXPECT_EQ(reports.take(), std::vector<std::string>{createOnReport});
    EXPECT_EQ(mFrame->getNbChildren(), children);

    // A decal given such parameters directly builds nothing. The setters refuse them; the
    // constructor with values stores them as they are.
    OvVolumeDecal* decal = makeDecal(VecD(0.5, -0.5, 0), VecD(1, 1, 1));
    const OvDecalParameters& held = *decal->getParameters();
    const OvDecalParameters given(c.position, c.size, held.getNormal(), held.getDirection(), held.getPositioning(),
                                  held.getScale(), held.getSLimit(), held.getTLimit(), false, held.getMemoryPolicy(),
                                  held.getTimeLeft(), held.isFadeOutEnable(), held.getFadeOutDuration(), nullptr);
    decal->setParameters(&given);
    decal->addReceiver(mWide, true);
    ASSERT_TRUE(mFrame->insertChild(decal, ~0u));
    decal->getBound();
    EXPECT_EQ(decal->getGeometry()->getNbPrimitives(), 0u);
    EXPECT_EQ(reports.take(), std::vector<std::string>{buildReport});
    decal->destroy();
  }
  // The ray meets the quad, but a size that is not finite places nothing.
  for (const VecD& size : {VecD(NAN, 1, 1), VecD(1, 1, INFINITY)}) {
    OvVolumeDecal::launch(cOrigin, cAlong, VecD(0, 0, 1), *mScene, size, mParameters, nullptr);
    EXPECT_EQ(reports.take(), std::vector<std::string>{createOnReport});
    EXPECT_TRUE(decalsUnder(mFrame).empty());
    EXPECT_TRUE(decalsUnder(mOther).empty());
  }
  reports.uninstall();
}

// A ray that runs along the receivers' plane meets none of them edge-on and places nothing; a
// ray that grazes the plane still places the decal where it meets it, built and valid.
TEST_F(OvVolumeDecalPlacementTest, ARayAlongTheSurfacePlacesNothingAndAGrazingOnePlacesTheDecal)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  struct Row
  {
    const char* name;
    VecD origin, direction;
    std::size_t onFrame, onOther;
  };
  const Row rows[] = {
      {"along the plane", VecD(1, -13, -2), VecD(0, 1, 0), 0, 0},
      {"along the plane, across the quads", VecD(-13, -1, -2), VecD(1, 0, 0), 0, 0},
      {"grazing", VecD(1, -11, -1.5), VecD(0, 1, -0.05), 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvVolumeDecal::launch(row.origin, row.direction, VecD(0, 0, 1), *mScene, VecD(1, 1, 1), mParameters, nullptr);
    const std::vector<OvVolumeDecal*> onFrame = decalsUnder(mFrame);
    const std::vector<OvVolumeDecal*> onOther = decalsUnder(mOther);
    EXPECT_EQ(onFrame.size(), row.onFrame);
    EXPECT_EQ(onOther.size(), row.onOther);
    for (OvVolumeDecal* decal : onFrame) {
      expectNear(decal->getParameters()->getPosition(), VecD(0.5, -0.5, 0), 1e-9);
      EXPECT_TRUE(decal->isValid());
      EXPECT_FALSE(builtVertices(*decal).empty());
    }
    for (OvVolumeDecal* decal : onFrame)
      decal->destroy();
    for (OvVolumeDecal* decal : onOther)
      decal->destroy();
  }
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

// A box larger than the whole scene takes every shape node in: one decal per parent, each
// holding every triangle of its receivers.
TEST_F(OvVolumeDecalPlacementTest, ABoxLargerThanTheSceneCoversEveryShapeOnce)
{
  OvVolumeDecal::launch(cOrigin, cAlong, VecD(0, 0, 1), *mScene, VecD(1000, 1000, 1000), mParameters, nullptr);
  const std::vector<OvVolumeDecal*> onFrame = decalsUnder(mFrame);
  ASSERT_EQ(onFrame.size(), 1u);
  ASSERT_EQ(onFrame[0]->getNbReceivers(), 2u);
  EXPECT_EQ(onFrame[0]->getReceiver(0), mWide);
  EXPECT_EQ(onFrame[0]->getReceiver(1), mBeside);
  EXPECT_EQ(builtVertices(*onFrame[0]).size(), 12u) << "both triangles of both quads";
  const std::vector<OvVolumeDecal*> onOther = decalsUnder(mOther);
  ASSERT_EQ(onOther.size(), 1u);
  ASSERT_EQ(onOther[0]->getNbReceivers(), 1u);
  EXPECT_EQ(onOther[0]->getReceiver(0), mFar);
  EXPECT_EQ(builtVertices(*onOther[0]).size(), 6u);
  for (const OvVolumeDecal* decal : {onFrame[0], onOther[0]})
    for (const OvBuiltVertex& vertex : builtVertices(*decal)) {
      EXPECT_TRUE(std::isfinite(vertex.texCoord.x));
      EXPECT_TRUE(std::isfinite(vertex.texCoord.y));
    }
}

} // namespace OvVolumeDecalTestCases
