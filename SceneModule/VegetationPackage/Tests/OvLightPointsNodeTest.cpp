/*
 * Checks the light points node from several sides: its point list and blinking, the quads it
 * builds for a view, its stored form in three stream formats, its reflected methods and
 * attributes, and the pixels it puts on a surface. The early tests need no drawing surface: they
 * change a node, call update() or updateShapeCommand() by hand, and read back alphas, bounds or
 * raw vertices. The later ones go through render() and the pipe's flush, or through a canvas with
 * a scene and a camera, and read pixels. Small helpers shared by the tests make points, collect
 * alphas and reach the vertex buffer.
 */
#include "VegetationPackage/OvLightPointsNode.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "OvParticleTestSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <typeinfo>
#include <sstream>
#include <string>
#include <vector>

namespace OvLightPointsNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvVec3;

// The three colour channels differ, so a swap of channels in the packed vertex colour shows up in
// a comparison. The direction keeps its default, which is why the stream test sets one itself.
OvLightPoint point(float x, float y, float z, float alpha = 1.0f)
{
  OvLightPoint made;
  made.position = OvVec3<float>(x, y, z);
  made.color = OvColor(1.0f, 0.5f, 0.25f, alpha);
  return made;
}

// Blinking and setLightPointsIntensity() both act on the alpha stored in the points, so these
// values, in list order, are the whole visible state of a blink step.
std::vector<float> alphas(const OvLightPointsNode& node)
{
  std::vector<float> out;
  for (const OvLightPoint& p : node.getLightPoints())
    out.push_back(p.color.alpha);
  return out;
}

// A node whose quad building is reached directly.
class OvProbeNode : public OvLightPointsNode
{
public:
  // A node is made in two steps, construction and then initialize(), so tests come through here
  // rather than use new alone. The class also makes updateShapeCommand() public, which lets a test
  // build quads for a chosen view with neither a pipe nor a render.
  static OvProbeNode* create()
  {
    OvProbeNode* node = new OvProbeNode;
    node->initialize();
    return node;
  }
  using OvLightPointsNode::updateShapeCommand;
};

// Mirrors the bytes of one vertex in the node's buffer: 12 for the position, 4 for the packed
// colour and 8 for the texture coordinates, 24 together. The defaults test checks that the
// buffer's vertex size is also 24; if the node's layout changes, this struct must change with it,
// because the tests copy raw bytes into it.
struct OvVertex
{
  float x, y, z;
  uint32_t color;
  float u, v;
};

// Follows the node's command to the first vertex buffer of its first primitive, with no null check
// on the way. The tests ask for it again after a rebuild instead of holding on to an earlier
// pointer.
const OvGraphics::OvVertexBuffer* vertexBuffer(const OvLightPointsNode& node)
{
  return node.getShapeCommand()->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
}

// Fixes what a node holds before anything is set. The command, its buffers and its shader already
// exist with no points in the list, so later code can reach them without first building quads.
TEST(OvLightPointsNodeTest, NewNodeHasItsDefaultsAndCommand)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  EXPECT_EQ(node->getNbLightPoints(), 0u);
  EXPECT_EQ(node->getSize(), 1.0f);
  EXPECT_EQ(node->getBlinkMode(), OvLightPointsNode::eNoBlink);
  EXPECT_EQ(node->getBlinkDuration(), 1.0f);
  EXPECT_FALSE(node->isPerspectiveModeEnabled());
  EXPECT_FALSE(node->isUpdatable());
  EXPECT_TRUE(node->getBound().isNull()) << "no points: a null box, never an inverted one";
  const OvGraphics::OvShapeCommand* command = node->getShapeCommand();
  ASSERT_NE(command, nullptr);
  // The sort path decides where the sorter places the command; a blended glow belongs with the
  // translucent ones. Pointers are compared, so it must be the sorter's own shared path and not
  // merely an equal one.
  EXPECT_EQ(command->getSortPath().getPointer(),
            OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDefaultTranslucentUnit).getPointer());
  const OvGraphics::OvVertexBuffer* vertices = vertexBuffer(*node);
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->getVertexSize(), 24u);
  EXPECT_EQ(vertices->getNbVertices(), 0u);
  const OvGraphics::OvPolygonBuffer* polygons = command->getGeometry()->getPrimitive(0)->getPolygonBuffer();
  // The single range of quads is there even with no vertices; later rebuilds change the number of
  // polygons, as the growing and shrinking cases below check.
  ASSERT_EQ(polygons->getNbPolygonIndexRanges(), 1u);
  EXPECT_EQ(polygons->getPolygonIndexRange(0).getPolygonType(), OvGraphics::OvPolygonIndexRange::eQuads);
  EXPECT_EQ(command->getShader()->getBlendFunctionActivation(), OvFoundation::eEnabled) << "translucent";
  node->destroy();
}

// Reads the node's glow image texel by texel, through texture unit 0 of the command's shader, down
// to the first image of the texture's first face.
TEST(OvLightPointsNodeTest, GlowTextureIsARoundFalloff)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  const OvGraphics::OvTextureUnitState* unit = node->getShapeCommand()->getShader()->getTextureUnitState(0);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->getTexture(), nullptr);
  const OvGraphics::OvImage* image =
      unit->getTexture()->getImageSet(OvGraphics::OvTexture::OvTextureFace(0)).getImage(0);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), 64u);
  ASSERT_EQ(image->getHeight(), 64u);
  // The values fit floor(256 * (1 - d)), with d the distance of the texel's centre from the
  // image's centre in half widths, held at 0 beyond the rim. For 40,32: u = 40.5 / 64 * 2 - 1 =
  // 0.2656 and v = 0.0156, so d = 0.2661 and 0.7339 * 256 = 187.9, stored as 187. At the corner
  // 0,0 d is about 1.39, so the value is 0. The four middle texels share the peak of 250, since no
  // texel centre falls on the image's centre.
  const struct
  {
    unsigned x, y;
    int value;
  } cases[] = {{31, 31, 250}, {32, 32, 250}, {40, 32, 187}, {0, 0, 0}, {63, 63, 0}, {0, 32, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // One byte a texel with rows of 64 bytes and no padding, so the byte of x, y is at y * 64 + x.
    EXPECT_EQ(int(image->getData()[c.y * 64 + c.x]), c.value);
  }
  node->destroy();
}

// Builds the quads of one point at depth 10 and compares the corners with the size in both modes,
// then changes the number of points and checks that the buffers and the geometry's bound follow.
TEST(OvLightPointsNodeTest, QuadsKeepTheirScreenOrSceneSize)
{
  OvProbeNode* node = OvProbeNode::create();
  node->insertLightPoint(point(0, 0, -10), 0);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
  OvGraphics::OvViewport viewport;
  viewport.setWidth(200);
  viewport.setHeight(200);
  view->setViewport(viewport);
  // The view is 2 units wide at the near plane, 1 unit away, so 20 units wide at depth 10. Spread
  // over 200 pixels that is 0.1 unit a pixel, and a screen size of 3 reaches 0.3 to either side of
  // the point: the size is a half width, not a full one. In perspective mode the size is used as
  // scene units directly, so 2 stays 2 at any depth.
  const struct
  {
    const char* name;
    bool perspective;
    float size;
    float half;
  } cases[] = {
      {"screen, one pixel", false, 1.0f, 0.1f},
      {"screen, three pixels", false, 3.0f, 0.3f},
      {"scene, two units", true, 2.0f, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->setPerspectiveModeEnabled(c.perspective);
    node->setSize(c.size);
    // Setting the size or the mode is followed by an explicit rebuild, because the corners depend
    // on the view and have to be worked out for it.
    node->updateShapeCommand(view);
    const OvGraphics::OvVertexBuffer* vertices = vertexBuffer(*node);
    ASSERT_EQ(vertices->getNbVertices(), 4u);
    OvVertex quad[4];
    // The vertices are copied out as raw bytes, four of them in one go, which relies on their
    // lying next to each other in the buffer.
    std::memcpy(quad, vertices->getVertex(0), sizeof(quad));
    // Each row holds the signs of x and y and then u and v. The order runs round the quad from the
    // lower left corner, and the texture's full extent is laid over it, so the glow's centre lands
    // on the point.
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_NEAR(quad[i].x, corners[i][0] * c.half, 1e-6) << i;
      EXPECT_NEAR(quad[i].y, corners[i][1] * c.half, 1e-6) << i;
      EXPECT_EQ(quad[i].z, -10.0f);
      EXPECT_EQ(quad[i].u, corners[i][2]);
      EXPECT_EQ(quad[i].v, corners[i][3]);
      EXPECT_EQ(quad[i].color, OvColor(1.0f, 0.5f, 0.25f, 1.0f).toR8G8B8A8());
    }
  }
  // Shrinking is tested between two growths: with 3, 2 and 5 points the buffer must hold 12, 8 and
  // 20 vertices. A buffer that only grew would keep 12 in the second case and draw a quad for a
  // point that is gone.
  const struct
  {
    const char* name;
    unsigned nbPoints;
  } counts[] = {{"grown", 3}, {"shrunk", 2}, {"grown again", 5}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.name);
    std::vector<OvLightPoint> points(c.nbPoints, point(1, 0, -10));
    node->setLightPoints(points);
    node->updateShapeCommand(view);
    const OvGraphics::OvPrimitive* primitive = node->getShapeCommand()->getGeometry()->getPrimitive(0);
    EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 4 * c.nbPoints) << "the buffer follows the count";
    EXPECT_EQ(primitive->getPolygonBuffer()->getNbPolygons(), c.nbPoints) << "one quad a point, counted";
    EXPECT_FALSE(node->getShapeCommand()->getGeometry()->getBound().isNull()) << "the quads give the bound";
  }
  view->destroy();
  node->destroy();
}

// Under a parent that scales or turns it, a node's quads still keep their size on the screen
// (or in the scene, in perspective mode) and face the viewer: carried into the view, each
// quad spans the size (a pixel is 0.1 view units at the depth 10 of a 200-pixel view with near
// plane 1 and half-width 1) on either side of its point, along the view's own axes.
TEST(OvLightPointsNodeTest, QuadsKeepTheirSizeUnderAScaledOrTurnedParent)
{
  // This view is left at its default place, so that world coordinates can be compared with the
  // view's directly; the parent is what carries the point to depth 10.
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
  OvGraphics::OvViewport viewport;
  viewport.setWidth(200);
  viewport.setHeight(200);
  view->setViewport(viewport);
  const double cPi = 3.14159265358979323846;
  // The uneven stretch matters most: one common factor could not undo it. With a scale of 3 along
  // x and 1 along y, a half width of 0.3 in the view needs corners 0.1 away along the node's x but
  // 0.3 away along its y. The turned case needs the node's corners turned back by 30 degrees so
  // that the quad stays level in the view.
  const struct
  {
    const char* name;
    OvVec3<double> scale;
    OvFoundation::OvQuat<double> orientation;
  } frames[] = {
      {"unscaled", OvVec3<double>(1, 1, 1), OvFoundation::OvQuat<double>()},
      {"doubled", OvVec3<double>(2, 2, 2), OvFoundation::OvQuat<double>()},
      {"halved and turned", OvVec3<double>(0.5, 0.5, 0.5),
       OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), cPi / 6)},
      {"stretched unevenly", OvVec3<double>(3, 1, 0.5), OvFoundation::OvQuat<double>()},
  };
  const struct
  {
    const char* name;
    bool perspective;
    float size;
    double half;
  } modes[] = {{"screen, three pixels", false, 3.0f, 0.3}, {"scene, two units", true, 2.0f, 2.0}};
  // Each frame gets a parent and a node of its own, and both modes run on the same node, so the
  // second mode also shows that nothing of the first one's quads is left over.
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    OvTransformNode* parent = OvTransformNode::create();
    parent->setPosition(OvVec3<double>(0, 0, -10));
    parent->setScale(f.scale);
    parent->setOrientation(f.orientation);
    OvProbeNode* node = OvProbeNode::create();
    ASSERT_TRUE(parent->insertChild(node, 0));
    node->insertLightPoint(point(0, 0, 0), 0);
    for (const auto& c : modes) {
      SCOPED_TRACE(c.name);
      node->setPerspectiveModeEnabled(c.perspective);
      node->setSize(c.size);
      node->updateShapeCommand(view);
      OvVertex quad[4];
      std::memcpy(quad, vertexBuffer(*node)->getVertex(0), sizeof(quad));
      const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (unsigned i = 0; i < 4; ++i) {
        // The vertices are in the node's own space. The world frame, which includes the parent's
        // scale and turn, takes them where the viewer sees them, and it is there that the size has
        // to come out right.
        const OvVec3<double> seen = node->getWorldFrame() * OvVec3<double>(quad[i].x, quad[i].y, quad[i].z);
        EXPECT_NEAR(seen.x, corners[i][0] * c.half, 1e-5) << i;
        EXPECT_NEAR(seen.y, corners[i][1] * c.half, 1e-5) << i;
        EXPECT_NEAR(seen.z, -10.0, 1e-5) << i;
      }
    }
    parent->destroy();
  }
  view->destroy();
}

// Drives the blinking by hand with chosen times and compares the alphas after each update. The
// duration is left at its default of 1, so a time of 2.5 stands two whole steps after 0.
TEST(OvLightPointsNodeTest, BlinkModesStepWithTheDuration)
{
  // Together starts lit and flips at each step. The chaser starts dark; its first step lights
  // index 1, not 0, and index 0 has its turn when the count wraps, at the third step for three
  // points. The sequence lights one more point a step and then goes dark, so two points make a
  // cycle of three steps: one lit, both lit, none. With no points the chaser's wrap has nothing to
  // divide by, and the update must still return.
  const struct
  {
    const char* name;
    OvLightPointsNode::OvBlinkMode mode;
    unsigned nbPoints;
    std::vector<double> times;
    std::vector<std::vector<float>> expected;
  } cases[] = {
      {"together", OvLightPointsNode::eBlinkTogether, 2, {0.0, 0.5, 1.5, 2.5}, {{1, 1}, {1, 1}, {0, 0}, {1, 1}}},
      {"together, three steps at once", OvLightPointsNode::eBlinkTogether, 1, {0.0, 3.5}, {{1}, {0}}},
      {"chaser over three",
       OvLightPointsNode::eBlinkChaser,
       3,
       {0.0, 1.5, 2.5, 3.5},
       {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
      {"chaser over one", OvLightPointsNode::eBlinkChaser, 1, {0.0, 1.5, 2.5}, {{0}, {1}, {1}}},
      {"chaser over none", OvLightPointsNode::eBlinkChaser, 0, {0.0, 1.5}, {{}, {}}},
      {"sequence over two",
       OvLightPointsNode::eBlinkSequential,
       2,
       {0.0, 1.5, 2.5, 3.5, 4.5},
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightPointsNode* node = OvLightPointsNode::create();
    // An index past the end appends, so ~0u keeps the points in the order they are made.
    for (unsigned i = 0; i < c.nbPoints; ++i)
      node->insertLightPoint(point(float(i), 0, 0), ~0u);
    node->setBlinkMode(c.mode);
    EXPECT_TRUE(node->isUpdatable());
    for (size_t i = 0; i < c.times.size(); ++i) {
      // The first update, at time 0, gives the node its starting time and leaves the mode's
      // starting alphas. In the first case 0.5 is still short of a whole duration, so nothing
      // flips until 1.5.
      node->update(c.times[i]);
      EXPECT_EQ(alphas(*node), c.expected[i]) << "at " << c.times[i];
    }
    // Leaving the blinking brings every alpha back to 1, whatever step it had reached, so no point
    // stays dark once nothing updates it any more.
    node->setBlinkMode(OvLightPointsNode::eNoBlink);
    EXPECT_FALSE(node->isUpdatable());
    EXPECT_EQ(alphas(*node), std::vector<float>(c.nbPoints, 1.0f));
    node->destroy();
  }
}

// Compares a node updated once a step with one that sleeps and then catches up in a single update.
// The two must agree, so a late update has to work out its end state from the number of steps
// missed.
TEST(OvLightPointsNodeTest, LongGapsEndAsStepByStepWould)
{
  // The times are chosen to end at different places of the cycle. Three chased points after 1000
  // steps leave a remainder of 1, so index 1 is lit. A sequence over four points has five states,
  // and 1003 steps leave a remainder of 3, so three points are lit.
  const struct
  {
    const char* name;
    OvLightPointsNode::OvBlinkMode mode;
    unsigned nbPoints;
    double late;
  } cases[] = {
      {"together, odd steps", OvLightPointsNode::eBlinkTogether, 2, 1001.5},
      {"together, even steps", OvLightPointsNode::eBlinkTogether, 2, 1000.5},
      {"chaser", OvLightPointsNode::eBlinkChaser, 3, 1000.5},
      {"sequence", OvLightPointsNode::eBlinkSequential, 4, 1003.5},
      {"no blinking", OvLightPointsNode::eNoBlink, 2, 1000.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightPointsNode* stepped = OvLightPointsNode::create();
    OvLightPointsNode* late = OvLightPointsNode::create();
    for (OvLightPointsNode* node : {stepped, late}) {
      node->setLightPoints(std::vector<OvLightPoint>(c.nbPoints, point(0, 0, 0)));
      node->setBlinkMode(c.mode);
      node->update(0.0);
    }
    // Halves and whole numbers of this size are exact in a double, so the loop gathers no rounding
    // error and reaches c.late itself.
    for (double t = 1.5; t <= c.late; t += 1.0)
      stepped->update(t);
    late->update(c.late);
    EXPECT_EQ(alphas(*late), alphas(*stepped));
    stepped->destroy();
    late->destroy();
  }
  // An update very late returns at once.
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(0, 0, 0)});
  node->setBlinkMode(OvLightPointsNode::eBlinkTogether);
  node->update(0.0);
  // 1.0e12 steps could not be walked one by one in a test's time, so this passes in good time only
  // if the steps are counted by arithmetic. The number is even, and together therefore ends as it
  // began, lit.
  node->update(1.0e12 + 0.5);
  EXPECT_EQ(alphas(*node), std::vector<float>{1.0f}) << "an even number of steps";
  node->destroy();
}

// A duration that cannot be divided by must leave the points alone. The tiny positive one is a
// different case: it is valid, but the gap holds around 1e36 steps, more than a 64-bit integer can
// count.
TEST(OvLightPointsNodeTest, DurationOfZeroOrBelowTakesNoStep)
{
  for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f}) {
    SCOPED_TRACE(duration);
    OvLightPointsNode* node = OvLightPointsNode::create();
    node->insertLightPoint(point(0, 0, 0), 0);
    node->setBlinkMode(OvLightPointsNode::eBlinkTogether);
    node->setBlinkDuration(duration);
    node->update(1.0e6);
    node->update(2.0e6);
    node->update(3.0e6 + 0.5);
    // The second half of the condition is true for a number that equals nothing, itself included,
    // which the first half would miss. For 1e-30 no alpha is expected, since the parity of so many
    // steps means nothing; the test there is that the updates return.
    if (duration <= 0.0f || duration != duration) {
      EXPECT_EQ(alphas(*node), std::vector<float>{1.0f});
    }
    node->destroy();
  }
}

// Walks one list through its index rules: inserting past the end appends, removing past the end
// does nothing, and setting past the end is reported and changes nothing.
TEST(OvLightPointsNodeTest, PointsAreReplacedInsertedAndRemovedByIndex)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(0, 0, 0), point(1, 0, 0)});
  // Followed by x, the list is 0 1, then 0 1 2 as index 7 is past the end, then 3 0 1 2 after the
  // insertion at the front. Removing index 0 leaves 0 1 2.
  node->insertLightPoint(point(2, 0, 0), 7);
  node->insertLightPoint(point(3, 0, 0), 0);
  ASSERT_EQ(node->getNbLightPoints(), 4u);
  EXPECT_EQ(node->getLightPoint(0).position.x, 3.0f);
  EXPECT_EQ(node->getLightPoint(3).position.x, 2.0f);
  node->removeLightPoint(9);
  EXPECT_EQ(node->getNbLightPoints(), 4u);
  node->removeLightPoint(0);
  EXPECT_EQ(node->getLightPoint(0).position.x, 0.0f);

  // Three points are left, so 3 is the first invalid index, the one an off-by-one check would let
  // through.
  node->setLightPoint(point(5, 0, 0), 3);
  EXPECT_EQ(reports.take(), std::vector<std::string>{
                                "OvLightPointsNode::setLightPoint => Trying to set a light point at an invalid index"});
  node->setLightPoint(point(5, 0, 0), 1);
  EXPECT_EQ(node->getLightPoint(1).position.x, 5.0f);
  EXPECT_TRUE(reports.take().empty());

  // Past the end: a default point that is not the node's, and writing to it changes nothing.
  EXPECT_EQ(node->getLightPoint(3), OvLightPoint());
  // Writing through the returned reference is allowed here but goes to a scratch point. The next
  // call has to reset it, or the 42 would come back as though it were a default.
  node->editLightPoint(3).position.x = 42.0f;
  EXPECT_EQ(node->editLightPoint(100), OvLightPoint()) << "the scratch point starts afresh";
  EXPECT_EQ(node->getLightPoint(3), OvLightPoint());
  EXPECT_EQ(node->getNbLightPoints(), 3u);
  node->setLightPointsIntensity(0.25f);
  EXPECT_EQ(alphas(*node), std::vector<float>(3, 0.25f));
  node->destroy();
}

// The box is the extent of the positions widened by the size on all sides: x runs from -1 to 1,
// and a size of 1 makes it -2 to 2. The size widens it even though perspective mode is off.
TEST(OvLightPointsNodeTest, BoundHoldsThePointsWidenedBySize)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(1, 2, 3), point(-1, 0, 5)});
  OvVec3<double> minimum, maximum;
  node->getBound().getMinimum(minimum);
  node->getBound().getMaximum(maximum);
  EXPECT_EQ(minimum, OvVec3<double>(-2, -1, 2));
  EXPECT_EQ(maximum, OvVec3<double>(2, 3, 6));

  testing::internal::CaptureStdout();
  // A size equal to the present one returns without the line that a real change prints, so the
  // output is captured twice to see both behaviours.
  node->setSize(1.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the same size writes nothing";
  testing::internal::CaptureStdout();
  node->setSize(3.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bound(Size) : -4 -3 0 4 5 8\n");
  node->getBound().getMinimum(minimum);
  EXPECT_EQ(minimum, OvVec3<double>(-4, -3, 0));
  // The position is written through a reference, with no setter called afterwards, and the bound
  // asked for next must still include it: 10 + 3 = 13 along x.
  node->editLightPoint(0).position = OvVec3<float>(10, 2, 3);
  node->getBound().getMaximum(maximum);
  EXPECT_EQ(maximum, OvVec3<double>(13, 5, 8));
  node->setLightPoints({});
  EXPECT_TRUE(node->getBound().isNull());
  node->destroy();
}

// A clone gets the list of points but keeps a new node's size, blink mode and perspective mode.
// Its shape command is its own, so rebuilding the quads of one node cannot disturb the other.
TEST(OvLightPointsNodeTest, CloneCopiesThePointsOnly)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(1, 2, 3), point(4, 5, 6, 0.5f)});
  node->setSize(4.0f);
  node->setBlinkMode(OvLightPointsNode::eBlinkTogether);
  node->setPerspectiveModeEnabled(true);
  OvLightPointsNode* copy = dynamic_cast<OvLightPointsNode*>(node->clone(false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLightPoints(), node->getLightPoints());
  EXPECT_EQ(copy->getSize(), 1.0f);
  EXPECT_EQ(copy->getBlinkMode(), OvLightPointsNode::eNoBlink);
  EXPECT_FALSE(copy->isPerspectiveModeEnabled());
  EXPECT_NE(copy->getShapeCommand(), node->getShapeCommand());
  copy->destroy();
  node->destroy();
}

// Carries nothing but the stream type, so that the test below is written once and run for each
// format in the list.
template <class Stream> class OvLightPointsStreamTest : public ::testing::Test
{
};
// Two text formats and one binary one; a format added here gets the round trip test with no
// further code.
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream, OvFoundation::OvK4TextStream>
    OvStreamTypes;
TYPED_TEST_SUITE(OvLightPointsStreamTest, OvStreamTypes);

// Saves a node whose settings differ from the defaults and loads it as a new node, so a field that
// is left out of the stored form shows up as a default value.
TYPED_TEST(OvLightPointsStreamTest, StoredFormRoundTripsAndReplacesThePoints)
{
  OvLightPointsNode* written = OvLightPointsNode::create();
  OvLightPoint odd = point(1.5f, -2, 3, 0.75f);
  // The other points keep the default direction; this one is set so that the field's values are
  // part of the comparison too.
  odd.direction = OvVec3<float>(0, 0, 1);
  written->setLightPoints({odd, point(4, 5, 6)});
  written->setSize(2.5f);
  written->setBlinkDuration(0.25f);
  written->setPerspectiveModeEnabled(true);
  // The mode is set after the points, and setting it puts their alphas at the mode's start, so the
  // 0.75 above is 1 by the time of saving. Reading starts the blinking afresh as well, and so the
  // two lists can be equal.
  written->setBlinkMode(OvLightPointsNode::eBlinkTogether);
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(written);
  OvLightPointsNode* read = dynamic_cast<OvLightPointsNode*>(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getLightPoints(), written->getLightPoints());
  EXPECT_EQ(read->getSize(), 2.5f);
  EXPECT_EQ(read->getBlinkDuration(), 0.25f);
  EXPECT_TRUE(read->isPerspectiveModeEnabled());
  EXPECT_EQ(read->getBlinkMode(), OvLightPointsNode::eBlinkTogether);
  EXPECT_TRUE(read->isUpdatable());
  read->destroy();
  written->destroy();
}

// Reads the text file into an existing node.
bool readInto(const std::string& text, OvLightPointsNode& node)
{
  std::stringbuf input(text, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&input);
  if (!stream.readStreamHeader())
    return false;
  stream.readField("");
  return stream.readArray() && stream.readObject(&node);
}

// Ties the stored form to its field names and their order, which files already written depend on.
TEST(OvLightPointsNodeTest, StoredFormNamesItsFieldsAndReadingTwiceKeepsOneList)
{
  OvLightPointsNode* written = OvLightPointsNode::create();
  written->setLightPoints({point(1, 2, 3), point(4, 5, 6)});
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(written);
  size_t last = 0;
  for (const char* name : {"<lightPoints>", "<size>", "<blinkMode>", "<blinkDuration>", "<perspectiveMode>"}) {
    SCOPED_TRACE(name);
    const size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << text;
    // Each name must be found after the one before it. Starting from 0 works because the header
    // stands before the first field.
    EXPECT_GT(at, last) << "in the stored order";
    last = at;
  }
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(9, 9, 9)});
  ASSERT_TRUE(readInto(text, *node));
  // The second read would show an append: the node would hold four points, or five with the one it
  // began with, instead of the two stored.
  ASSERT_TRUE(readInto(text, *node));
  EXPECT_EQ(node->getLightPoints(), written->getLightPoints());
  node->destroy();
  written->destroy();
}

// Points dimmed on a node that does not blink come back as dim as they were stored; a blinking
// mode starts its blinking afresh from what it sets, as a new mode does, and reads back
// updatable.
TEST(OvLightPointsNodeTest, StoredIntensitiesOfPointsThatDoNotBlinkAreKept)
{
  struct Case
  {
    const char* name;
    OvLightPointsNode::OvBlinkMode mode;
    std::vector<float> alphas;
    bool updatable;
  };
  const Case cases[] = {{"no blinking", OvLightPointsNode::eNoBlink, {0.25f, 0.75f}, false},
                        {"together", OvLightPointsNode::eBlinkTogether, {1.0f, 1.0f}, true},
                        {"chaser", OvLightPointsNode::eBlinkChaser, {0.0f, 0.0f}, true},
                        {"sequential", OvLightPointsNode::eBlinkSequential, {0.0f, 0.0f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightPointsNode* written = OvLightPointsNode::create();
    // The mode is set before the points here, so the dim alphas 0.25 and 0.75 do reach the stored
    // form. What comes back then shows what the reader does with them, not what the writer had
    // already changed.
    written->setBlinkMode(c.mode);
    written->setLightPoints({point(1, 2, 3, 0.25f), point(4, 5, 6, 0.75f)});
    for (const bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      const std::string bytes = binary ? OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(written)
                                       : OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(written);
      OvObject* object = binary ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes);
      OvLightPointsNode* read = dynamic_cast<OvLightPointsNode*>(object);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->getBlinkMode(), c.mode);
      EXPECT_EQ(alphas(*read), c.alphas);
      EXPECT_EQ(read->isUpdatable(), c.updatable);
      read->destroy();
    }
    written->destroy();
  }
}

// Edits the text of a good file in one place at a time and reads it into a node with other
// contents, to see what is kept, replaced or left out.
TEST(OvLightPointsNodeTest, DamagedOrPartialStoredFormsReadWhatTheyHold)
{
  OvLightPointsNode* written = OvLightPointsNode::create();
  written->setLightPoints({point(1, 2, 3), point(4, 5, 6)});
  written->setSize(2.0f);
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(written);
  // Swaps the first occurrence of a piece of the file for another. A piece that is not found fails
  // the test, so a change of the number format cannot quietly turn a damaged case into a whole
  // one.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string copy = text;
    const size_t at = copy.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? copy : copy.replace(at, from.size(), to);
  };
  // The search for the array begins at the points' own field name, because the file holds other
  // arrays before it. The closing tag is left out of the piece, so a replacement keeps the list
  // closed.
  const size_t arrayStart = text.find("<array>", text.find("<lightPoints>"));
  const size_t arrayEnd = text.find("</array>", arrayStart);
  const std::string stored = text.substr(arrayStart, arrayEnd - arrayStart);
  // In the third case the list is cut where the second point's x, 4.0, would stand, so the first
  // point alone is left. An unknown mode and a negative duration are kept as read and not
  // corrected, so code that uses them must cope with both.
  const struct
  {
    const char* name;
    std::string file;
    unsigned nbPoints;
    float size;
    uint32_t mode;
    float duration;
  } cases[] = {
      {"whole", text, 2, 2.0f, 0, 1.0f},
      {"no points", replaced(stored, "<array>\n"), 0, 2.0f, 0, 1.0f},
      {"second point cut short", replaced(stored, stored.substr(0, stored.find(" 4.0"))), 1, 2.0f, 0, 1.0f},
      {"unknown mode", replaced("<blinkMode>\n0", "<blinkMode>\n7"), 2, 2.0f, 7, 1.0f},
      {"negative duration", replaced("<blinkDuration>\n1", "<blinkDuration>\n-1"), 2, 2.0f, 0, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightPointsNode* node = OvLightPointsNode::create();
    // Three points, more than any of the files hold, so points left over from before would be
    // counted.
    node->setLightPoints({point(9, 9, 9), point(8, 8, 8), point(7, 7, 7)});
    // The result is not looked at, as a damaged file may or may not count as read; what the node
    // holds afterwards is what matters.
    readInto(c.file, *node);
    EXPECT_EQ(node->getNbLightPoints(), c.nbPoints);
    if (c.nbPoints > 0) {
      EXPECT_EQ(node->getLightPoint(0), written->getLightPoint(0));
    }
    EXPECT_EQ(node->getSize(), c.size);
    EXPECT_EQ(uint32_t(node->getBlinkMode()), c.mode);
    EXPECT_EQ(node->getBlinkDuration(), c.duration);
    // The two updates have no expectation of their own: with a mode of 7 or a duration of -1 they
    // must simply return, even over a gap of 1.0e9.
    node->update(0.0);
    node->update(1.0e9);
    node->destroy();
  }
  written->destroy();
}

// A damaged number inside the list leaves the text stream offering the same element again
// and again, each read moving it by nothing: the list ends there instead of growing forever.
TEST(OvLightPointsNodeTest, StalledListEndsTheRead)
{
  static const char cStalled[] =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n"
      "<>\n"
      "<array>\n"
      "<OvLightPointsNode.0 def=\" 1 \" >\n"
      "<OvLightPointsNode>\n"
      "0\n"
      "</OvLightPointsNode>\n"
      "<OvNode>\n"
      "3\n"
      "</OvNode>\n"
      "<enabled>\n"
      "1\n"
      "</enabled>\n"
      "<ignored>\n"
      "0\n"
      "</ignored>\n"
      "<pickable>\n"
      "1\n"
      "</pickable>\n"
      "<updatable>\n"
      "1\n"
      "</updatable>\n"
      "<nodeExtensions>\n"
      "<array>\n"
      "</array>\n"
      "</nodeExtensions>\n"
      "<labelActivationField>\n"
      "null\n"
      "</labelActivationField>\n"
      "<lightPoints>\n"
      "<array>\n"
      "1.500000000000000000000 -2.000000000000000000000 3.000000000000000000000 1.000000000000000000000 0.50"
      "00000000000000000000 0.2500000000000000000000 0.000000000000000000000 0.000000000000000000000 0.00000"
      "0000000000000000 1.000000000000000000000 4.000000000000000000000 5.000000000000000000000 6.0000000000"
      "00000000000 1.000000000000000000000 0.5000000000000000000000 0.250000000000000000000 00.0000000000000"
      "00000000 0.000000000000000000000 1.0000000000000000000000000000000 0.000000000000000000000 0.00000000"
      "0000000000000 0.000000000000000000000 -10.00000000000000000000 1.000000000000000000000 0.1\001\000\000"
      "\000\000\200OvLightPointsNode\000\000\245\000\000\000\000\000\000\000def\0001\000\000\003\001\000\001"
      "\001\000\000\000\000\000\000\000\000\003\000\000\000\000\000\300?\000\000\000\300\000\000,@@\000\000\200"
      "?\000\000\000?\000\000\200>\000\000\000\000\000\000\000\000\000\000\000\000\000\000\200?\000\000\200@"
      "\000\000\240@\000\000\300@\000\000\200?\000\000\000?\000\000\200>\000\000\000\000\000\000\000\000\000"
      "\000\200?\000\000\000\000\000\000\000\000\000\000\000\000\000\000 \301\000\000\200?\000\000\000?\000\000"
      "\200>\000\000\000\000\000\000\000\000\000\000\200?\000\000\000\000\000\000 @\002\000\000\000\000\000\200"
      ">\0000000000\n"
      "</size>\n"
      "<blinkMode>\n"
      "1\n"
      "</blinkMode>\n"
      "<blinkDuration>\n"
      "0\n"
      "</blinkDuration>\n"
      "<perspectiveMode>\n"
      "0\n"
      "</perspectiveMode>\n"
      "</OvLightPointsNode.0>\n"
      " \n"
      "</array>\n"
      "</>\n";
  // The damaged file may raise reports while it is read. They are collected rather than compared,
  // and the collector is taken out before the result is judged.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(100000);
  // The text holds zero bytes, so its length is given; built from the pointer alone, the string
  // would end at the first of them. The 1 taken off is the terminating zero that the compiler adds
  // to the literal.
  OvFoundation::OvObject* made =
      OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(std::string(cStalled, sizeof(cStalled) - 1));
  reports.uninstall();
  OvLightPointsNode* node = OvLightPointsNode::cast(made);
  // Either outcome of the load is accepted, a node or none. A point takes ten numbers, and the
  // list holds two whole points before the third breaks off in its fifth number, hence at most 3.
  if (node != nullptr) {
    EXPECT_LE(node->getNbLightPoints(), 3u);
  }
  // Destroys through the loaded object and not through the cast node, so an object of another type
  // is released too.
  if (made != nullptr)
    made->destroy();
}

// A point, intensity or size that is not a finite number (from a script or a stored file)
// would reach the quads' vertices and the bound: it is reported, nothing is written to the
// standard output, and the node keeps its points, its size and its bound.
TEST(OvLightPointsNodeTest, ValuesThatAreNotFiniteAreRefusedAndChangeNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A single bad channel, with a sound position, shows that the colour is checked as well as the
  // position.
  OvLightPoint badColor = point(0, 0, 0);
  badColor.color = OvColor(1, nan, 1, 1);
  struct Case
  {
    const char* name;
    std::function<void(OvLightPointsNode&)> apply;
  };
  // The list case has a good point before the bad one: the node must refuse the list as a whole
  // and not take the points up to the fault.
  const std::vector<Case> cases = {
      {"setSize not a number", [nan](OvLightPointsNode& n) { n.setSize(nan); }},
      {"setSize infinite", [inf](OvLightPointsNode& n) { n.setSize(inf); }},
      {"setLightPointsIntensity", [nan](OvLightPointsNode& n) { n.setLightPointsIntensity(nan); }},
      {"setLightPoint", [inf](OvLightPointsNode& n) { n.setLightPoint(point(inf, 0, 0), 1); }},
      {"setLightPoints",
       [nan](OvLightPointsNode& n) {
         n.setLightPoints({point(1, 1, 1), point(0, nan, 0)});
       }},
      {"insertLightPoint", [badColor](OvLightPointsNode& n) { n.insertLightPoint(badColor, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightPointsNode* node = OvLightPointsNode::create();
    node->setLightPoints({point(1, 2, 3), point(-1, 0, 5, 0.5f)});
    node->setPerspectiveModeEnabled(true);
    // This change of size is a valid one and prints the new bound, so its output is captured and
    // dropped to keep the later check for silence on its own.
    testing::internal::CaptureStdout();
    node->setSize(2.0f);
    testing::internal::GetCapturedStdout();
    OvVec3<double> minimum, maximum;
    node->getBound().getMinimum(minimum);
    node->getBound().getMaximum(maximum);
    // Comparing the stored text before and after covers the points, size, mode, duration and
    // perspective mode at once. The bound is compared separately below.
    const std::string before = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(node);

    OvFoundation::Testing::OvReportCollector reports;
    reports.install(4);
    testing::internal::CaptureStdout();
    c.apply(*node);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<std::string> labels = reports.take();
    reports.uninstall();
    // Exactly one report, even when a value sits inside a list, so a script gets one message for
    // one refused call.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NE(labels.front().find("is not a finite number; the light points are left as they were"), std::string::npos)
        << labels.front();
    EXPECT_EQ(OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(node), before);
    OvVec3<double> minimumAfter, maximumAfter;
    node->getBound().getMinimum(minimumAfter);
    node->getBound().getMaximum(maximumAfter);
    EXPECT_EQ(minimumAfter, minimum);
    EXPECT_EQ(maximumAfter, maximum);
    node->destroy();
  }
}

// Checks what reflection offers for the node: the parent, the version, both ways of making one by
// type or by name, and the methods and attributes that scripts can reach. A method added, renamed
// or dropped has to be matched in the list here.
TEST(OvLightPointsNodeTypeTest, TypeHasItsRowsAndFactory)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvLightPointsNode");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), "OvNode");
  EXPECT_EQ(type->getVersion(), 0);
  OvObject* made = OvObject::create(*type);
  ASSERT_NE(OvLightPointsNode::cast(made), nullptr);
  made->destroy();
  OvObject* constructed = OvObject::create("OvLightPointsNode", {});
  ASSERT_NE(OvLightPointsNode::cast(constructed), nullptr);
  constructed->destroy();

  OvFoundation::OvType::OvNamedMethodVector methods;
  type->getAllMethods(methods, false);
  std::vector<std::string> names;
  for (const auto& method : methods)
    names.push_back(method.first);
  std::vector<std::string> expected = {"getNbLightPoints",
                                       "getLightPoint",
                                       "editLightPoint",
                                       "setLightPoint",
                                       "setLightPoints",
                                       "insertLightPoint",
                                       "removeLightPoint",
                                       "setBlinkDuration",
                                       "setBlinkMode",
                                       "getBlinkDuration",
                                       "getBlinkMode",
                                       "setSize",
                                       "getSize",
                                       "setMinPixelSize",
                                       "setMaxPixelSize",
                                       "setPerspectiveModeEnabled",
                                       "isPerspectiveModeEnabled",
                                       "setDirectionnalModeEnabled",
                                       "isDirectionnalModeEnabled",
                                       "setLightPointsIntensity"};
  // The type may keep its methods by name: compare as sets, and count.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  std::vector<std::string> attributes = type->getAllAttributeNames(false);
  std::sort(attributes.begin(), attributes.end());
  EXPECT_EQ(attributes,
            (std::vector<std::string>{"DirectionnalModeEnabled", "NbLightPoints", "PerspectiveModeEnabled", "Size"}));
  // A parameter of -1 stands for the return type; 0 and up count the parameters. The vector and
  // the enumeration are checked because fields are matched against these exact types when a method
  // is invoked.
  const struct
  {
    const char* method;
    int parameter;
    const std::type_info& type;
  } signatures[] = {
      {"getLightPoint", -1, typeid(OvLightPoint)},
      {"getLightPoint", 0, typeid(unsigned)},
      {"setLightPoints", 0, typeid(std::vector<OvLightPoint>)},
      {"setBlinkMode", 0, typeid(OvLightPointsNode::OvBlinkMode)},
      {"getNbLightPoints", -1, typeid(unsigned)},
  };
  for (const auto& c : signatures) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.parameter));
    const OvFoundation::OvMethod* method = type->getMethod(c.method);
    ASSERT_NE(method, nullptr);
    // The sign is tested before the conversion to unsigned, which would otherwise turn -1 into a
    // huge index.
    EXPECT_TRUE((c.parameter < 0 ? method->getReturnType() : method->getParameterType(unsigned(c.parameter))) ==
                c.type);
  }
}

TEST(OvLightPointsNodeTypeTest, AttributesReadWriteOrRefuse)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  OvField value;
  // Writing this attribute succeeds, yet it reads back false: the value is accepted and has no
  // effect, so scripts that set it go on without an error.
  EXPECT_TRUE(node->setAttributeValue("DirectionnalModeEnabled", OvField(true)));
  ASSERT_TRUE(node->getAttributeValue("DirectionnalModeEnabled", value));
  EXPECT_TRUE(value.isOfType<bool>());
  EXPECT_FALSE(value.getValue<bool>());
  EXPECT_TRUE(node->setAttributeValue("PerspectiveModeEnabled", OvField(true)));
  EXPECT_TRUE(node->isPerspectiveModeEnabled());
  // The field holds a double while the size is a float, so the write converts. 3.5 is exact in
  // both, which lets the test compare for equality.
  EXPECT_TRUE(node->setAttributeValue("Size", OvField(3.5)));
  EXPECT_EQ(node->getSize(), 3.5f);
  ASSERT_TRUE(node->getAttributeValue("Size", value));
  EXPECT_EQ(value.toDouble(), 3.5);
  // The count can be read but not written; it follows from the list, as the insertion below shows.
  EXPECT_FALSE(node->setAttributeValue("NbLightPoints", OvField(3u)));
  node->insertLightPoint(point(0, 0, 0), 0);
  ASSERT_TRUE(node->getAttributeValue("NbLightPoints", value));
  EXPECT_EQ(value.toInt(), 1);
  OvField result;
  EXPECT_TRUE(node->invoke("setMinPixelSize", result, {OvField(2.0f)}));
  EXPECT_TRUE(node->invoke("setMaxPixelSize", result, {OvField(2.0f)}));
  // A plain integer is accepted for the mode, with 2 being the chaser, but reading it back gives a
  // field of the enumeration's own type, so callers must ask for that type and not for an int.
  EXPECT_TRUE(node->invoke("setBlinkMode", result, {OvField(2)}));
  EXPECT_EQ(node->getBlinkMode(), OvLightPointsNode::eBlinkChaser);
  ASSERT_TRUE(node->invoke("getBlinkMode", result, {}));
  EXPECT_TRUE(result.isOfType<OvLightPointsNode::OvBlinkMode>());
  EXPECT_EQ(result.getValue<OvLightPointsNode::OvBlinkMode>(), OvLightPointsNode::eBlinkChaser);
  node->destroy();
}

// Fields carry points by value. Arguments of the wrong type make the call fail and leave the list
// as it was, and so do indices past the end, unlike the C++ getters, which hand out a default
// point there.
TEST(OvLightPointsNodeTypeTest, LightPointsTravelInFieldsAsCopies)
{
  OvLightPointsNode* node = OvLightPointsNode::create();
  node->setLightPoints({point(1, 2, 3), point(4, 5, 6)});
  const std::vector<OvLightPoint> before = node->getLightPoints();
  OvLightPointsNode* other = OvLightPointsNode::create();
  // The object case passes a whole light points node, which is still not a light point; sharing
  // the package or the name does not make it convertible.
  const struct
  {
    const char* name;
    OvField argument;
  } refused[] = {
      {"a number", OvField(1.0)},
      {"a string", OvField(std::string("point"))},
      {"an object", OvField(static_cast<OvObject*>(other))},
  };
  OvField result;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(node->invoke("setLightPoint", result, {c.argument, OvField(0u)}));
    EXPECT_FALSE(node->invoke("insertLightPoint", result, {c.argument, OvField(0u)}));
    EXPECT_FALSE(node->invoke("setLightPoints", result, {c.argument}));
    EXPECT_EQ(node->getLightPoints(), before);
  }
  // Any index from a script at or past the count fails the call.
  for (unsigned index : {2u, 3u, ~0u}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(node->invoke("getLightPoint", result, {OvField(index)}));
    EXPECT_FALSE(node->invoke("editLightPoint", result, {OvField(index)}));
  }
  // Through invoke(), editLightPoint() gives a copy and not a reference into the list, so an edit
  // takes effect only when it is handed back with setLightPoint(), as is done a few lines below.
  ASSERT_TRUE(node->invoke("editLightPoint", result, {OvField(1u)}));
  ASSERT_TRUE(result.isOfType<OvLightPoint>());
  OvLightPoint edited = result.getValue<OvLightPoint>();
  EXPECT_EQ(edited, before[1]);
  edited.position.x = 40.0f;
  OvField changed(edited);
  EXPECT_EQ(node->getLightPoints(), before) << "the field holds a copy";
  EXPECT_TRUE(node->invoke("setLightPoint", result, {changed, OvField(1u)}));
  EXPECT_EQ(node->getLightPoint(1).position.x, 40.0f);
  ASSERT_TRUE(node->invoke("getLightPoint", result, {OvField(0u)}));
  EXPECT_EQ(result.getValue<OvLightPoint>(), before[0]);
  EXPECT_TRUE(node->invoke("setLightPoints", result, {OvField(std::vector<OvLightPoint>{before[0]})}));
  EXPECT_EQ(node->getNbLightPoints(), 1u);
  EXPECT_TRUE(node->invoke("insertLightPoint", result, {OvField(before[1]), OvField(0u)}));
  EXPECT_EQ(node->getLightPoints(), (std::vector<OvLightPoint>{before[1], before[0]}));
  other->destroy();
  node->destroy();
}

// A node that ends after its render and before the pipe's flush leaves nothing behind in the
// pipe: the flush draws none of its glows and reaches no command that has ended.
TEST(OvLightPointsNodeRenderTest, ANodeEndedBeforeTheFlushIsNotDrawn)
{
  using OvScene::Testing::readPixel;
  OvGraphics::Testing::OvClipSpacePipe drawing(32);
  ASSERT_TRUE(drawing.ready());
  OvGraphics::OvGraphicsPipe* pipe = drawing.pipe();
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->editProjection().setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
  OvGraphics::OvViewport viewport;
  viewport.setWidth(32);
  viewport.setHeight(32);
  view->setViewport(viewport);
  pipe->editContext().setReferenceView(view);

  OvLightPointsNode* node = OvLightPointsNode::create();
  node->insertLightPoint(OvLightPoint(), 0);
  node->setPerspectiveModeEnabled(true);
  node->setSize(0.5f);
  OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  // The first frame is the control: it proves that this node, view and size do light the centre
  // pixel. Without it, the dark pixel expected later could just as well come from a node that
  // never drew.
  drawing.startFrame();
  node->render(context);
  pipe->flush();
  EXPECT_GT(readPixel(16, 16)[0], 150);

  drawing.device().clear();
  node->render(context);
  // The order is the point of the test: render() has already queued the command in the pipe, and
  // the node ends before flush() gets to it. Destroying the node therefore has to withdraw what it
  // queued.
  node->destroy();
  pipe->flush();
  EXPECT_EQ(readPixel(16, 16)[0], 0);

  // The renderer context lets go of the pipe, and the pipe of the view, before the view is
  // destroyed, so neither is left pointing at something that has ended.
  context.setGraphicsPipe(nullptr);
  pipe->editContext().setReferenceView(nullptr);
  view->destroy();
}

// The points on Mesa: two white light points before the front camera over the blue
// background; each glows where it stands, the rest of the frame stays blue.
class OvLightPointsFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // The helpers can fail fatally on their own, for instance without a surface to draw on; the
  // wrapping macros stop the set-up there, so it does not go on with a canvas or camera that is
  // not ready. The node is in the scene before the camera and its pass are added.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(64, 8));
    mScene = OvSceneNode::create();
    mNode = OvLightPointsNode::create();
    OvLightPoint white;
    white.position = OvVec3<float>(0, 0, 0);
    OvLightPoint red;
    red.position = OvVec3<float>(1.5f, 1.5f, 0);
    red.color = OvColor(1, 0, 0, 1);
    mNode->setLightPoints({white, red});
    // Perspective mode stays off, so this is 6 pixels to either side of a point, whatever its
    // distance. The two glows are about 18 pixels apart along each axis and do not overlap.
    mNode->setSize(6.0f);
    ASSERT_TRUE(mScene->insertChild(mNode, 0));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  OvLightPointsNode* mNode = nullptr;
};

TEST_F(OvLightPointsFrameTest, PointsGlowWhereTheyStand)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  mCanvas->render();
  const std::array<int, 4> centre = pixel(32, 32);
  EXPECT_GT(centre[0], 150) << centre[0] << " " << centre[1] << " " << centre[2];
  EXPECT_GT(centre[1], 150);
  // The red point: 1.5 units right and up at distance 5 under a 1-radian field of 64 pixels.
  const int offset = int(std::lround(1.5 / (5.0 * std::tan(0.5)) * 32.0));
  // tan(0.5) is 0.5463, so the offset is 1.5 / 2.7315 * 32 = 17.57, rounded to 18, and the red
  // glow is looked for at pixel 50, 50.
  const std::array<int, 4> red = pixel(32 + offset, 32 + offset);
  EXPECT_GT(red[0], 150) << red[0] << " " << red[1] << " " << red[2];
  EXPECT_LT(red[1], 60);
  // Pixel 48, 16 is as far out as the red point along x but on the other side along y, so a glow
  // drawn upside down would be caught here.
  EXPECT_EQ(pixel(32 + 16, 32 - 16), background);
  EXPECT_EQ(pixel(2, 2), background);

  mNode->setLightPointsIntensity(0.0f);
  mCanvas->render();
  EXPECT_EQ(pixel(32, 32), background) << "no intensity, no glow";
  // The intensity is put back before the node is disabled; otherwise the dark pixel would still be
  // due to the zero alpha and say nothing about the disabling.
  mNode->setLightPointsIntensity(1.0f);
  mNode->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(pixel(32, 32), background) << "a disabled node draws nothing";
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

// Points taken away after a frame leave no glow behind: the next frame draws only the points the
// node still holds, and a node left with none draws nothing at all.
TEST_F(OvLightPointsFrameTest, PointsTakenAwayStopGlowing)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  const int offset = int(std::lround(1.5 / (5.0 * std::tan(0.5)) * 32.0));
  OvLightPoint red;
  red.position = OvVec3<float>(1.5f, 1.5f, 0);
  red.color = OvColor(1, 0, 0, 1);
  const OvLightPoint white = mNode->getLightPoint(0);
  struct Case
  {
    const char* name;
    std::function<void(OvLightPointsNode&)> takeAway;
    bool whiteLit;
    bool redLit;
  };
  // Each case states which of the two glows must survive. The cases that leave one point also show
  // that the right one went, as removing index 0 moves the red point to the front of the list.
  const Case cases[] = {
      {"every point replaced by none", [](OvLightPointsNode& n) { n.setLightPoints({}); }, false, false},
      {"both removed one by one",
       [](OvLightPointsNode& n) {
         // The higher index goes first. Taking away index 0 first would move the other point down
         // to 0, and removing index 1 would then do nothing.
         n.removeLightPoint(1);
         n.removeLightPoint(0);
       },
       false, false},
      {"the last one removed", [](OvLightPointsNode& n) { n.removeLightPoint(1); }, true, false},
      {"the first one removed", [](OvLightPointsNode& n) { n.removeLightPoint(0); }, false, true},
      {"the list replaced by the red one", [red](OvLightPointsNode& n) { n.setLightPoints({red}); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both points are put back and seen lit before anything is taken away, so each case starts
    // from a frame that did draw two glows and does not depend on the one before.
    mNode->setLightPoints({white, red});
    mCanvas->render();
    ASSERT_GT(pixel(32, 32)[0], 150);
    ASSERT_GT(pixel(32 + offset, 32 + offset)[0], 150);
    c.takeAway(*mNode);
    mCanvas->render();
    if (c.whiteLit)
      EXPECT_GT(pixel(32, 32)[1], 150);
    else
      EXPECT_EQ(pixel(32, 32), background);
    if (c.redLit)
      EXPECT_GT(pixel(32 + offset, 32 + offset)[0], 150);
    else
      EXPECT_EQ(pixel(32 + offset, 32 + offset), background);
    EXPECT_EQ(pixel(2, 2), background);
  }
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

// Moved under a transform node that doubles it, the white point's glow keeps its 6 pixels on
// either side: clear just past them, lit well inside them.
TEST_F(OvLightPointsFrameTest, AScaledParentLeavesTheGlowItsPixelSize)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  // The node leaves the scene before it goes under the new parent, so it has one place in the tree
  // and is drawn once, through the doubled frame.
  ASSERT_NE(mScene->removeChild(*mNode, false), nullptr);
  OvTransformNode* parent = OvTransformNode::create();
  parent->setScale(OvVec3<double>(2, 2, 2));
  ASSERT_TRUE(parent->insertChild(mNode, 0));
  ASSERT_TRUE(mScene->insertChild(parent, 0));
  mCanvas->render();
  EXPECT_GT(pixel(32, 32)[0], 150);
  // One pixel off the centre the glow is still strong: the pixel's centre is 1.5 and 0.5 pixels
  // from the point, 1.58 in all, a quarter of the way to the rim at 6.
  EXPECT_GT(pixel(33, 32)[0], 100);
  // The glow spans pixels 26 to 38 at most. The centres of 39 and 24 are 7.5 pixels out, clear at
  // a half width of 6 but lit at 12, which is what the parent's scale would give if it were not
  // undone. Pixel 37, 37 lies inside the quad, yet 5.5 * 1.414 = 7.8 pixels from the point, past
  // the round rim where the alpha is 0.
  for (const auto& clear : {std::make_pair(39, 32), std::make_pair(24, 32), std::make_pair(32, 39),
                            std::make_pair(32, 24), std::make_pair(37, 37)}) {
    SCOPED_TRACE(testing::Message() << clear.first << " " << clear.second);
    EXPECT_EQ(pixel(clear.first, clear.second), background);
  }
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

} // namespace OvLightPointsNodeTestCases
