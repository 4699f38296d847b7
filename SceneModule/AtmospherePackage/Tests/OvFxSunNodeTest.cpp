/*
 * Checks the sun node from its parts up to the finished frame: its defaults and refusals, the
 * light it drives, the children it holds, its disc image and the disc's pixels. The light is
 * either made by the node and kept as its first child, or given by the caller and then driven
 * without being a child, which decides who destroys it. At render the node takes the sun from an
 * effects context and the viewer from the pass, then turns and colours the light. The render tests
 * therefore set the context, the camera and the viewpoint before they render, while the frame
 * tests let the canvas run the whole chain.
 */
#include "AtmospherePackage/OvFxSunNode.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvTime.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "VegetationPackage/Tests/OvParticleTestSupport.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include "ObjectPackage/OvHasSlots.h"

#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <vector>

namespace OvFxSunNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

::testing::Environment* const gSunNodeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Compares channel by channel with a small tolerance, since the colours are results of float
// blending. A failure is reported at these lines, so callers in a loop name their case with a
// trace.
void expectColor(const OvColor& actual, const OvColor& expected)
{
  EXPECT_NEAR(actual.red, expected.red, 1e-5f);
  EXPECT_NEAR(actual.green, expected.green, 1e-5f);
  EXPECT_NEAR(actual.blue, expected.blue, 1e-5f);
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-5f);
}

// Made without an argument, the node builds its own light and holds it as child 0. Other tests
// count on that place: the first child they add themselves gets index 1.
TEST(OvFxSunNodeTest, NewNodeOwnsItsDirectionalLight)
{
  OvFxSunNode* node = OvFxSunNode::create();
  EXPECT_EQ(node->getName(), "Aerix Sun Node");
  EXPECT_EQ(node->getVisibilityPolicy(), OvFxNode::eAlwaysVisible);
  // The disc is off and the light is on in a new node, so tests that look for the disc have to
  // switch it on themselves.
  EXPECT_FALSE(node->isSunEnabled());
  EXPECT_TRUE(node->isSunLightEnabled());
  EXPECT_EQ(node->getSunIntensity(), 1.0f);
  EXPECT_EQ(node->getSunScale(), 2.0f);
  EXPECT_EQ(node->getBlendingDistance(), 20000.0);
  ASSERT_EQ(node->getNbChildren(), 1u);
  EXPECT_EQ(node->getChild(0), node->getSunLightNode());
  EXPECT_EQ(node->getSunLightNode()->getName(), "Sun Light Node");
  EXPECT_EQ(node->getSunLightNode()->getLightType(), OvGraphics::OvLight::eDirectional);
  const OvVec3<double> direction = node->getSunLightNode()->getDirection();
  EXPECT_NEAR(direction.x, 0.0, 1e-12);
  EXPECT_NEAR(direction.y, -1.0, 1e-12);
  EXPECT_NEAR(direction.z, 0.0, 1e-12);
  EXPECT_EQ(node->getSunCommand().getSortPath()->getName(), "FxSunSortingUnit");
  // The disc is a 2D texture.
  const OvGraphics::OvShader* shader = node->getSunCommand().getShader();
  // These three checks are fatal because each pointer is followed in the next statement.
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(shader->getTextureUnitState(0), nullptr);
  ASSERT_NE(shader->getTextureUnitState(0)->getTexture(), nullptr);
  EXPECT_EQ(shader->getTextureUnitState(0)->getTexture()->getTextureType(), OvGraphics::OvTexture::eTexture2D);
  node->destroy();
}

// An intensity or a scale that is not finite would give the light and the disc NaN: it is
// reported and refused, and the node keeps its value and signals nothing.
TEST(OvFxSunNodeTest, IntensitiesScalesAndBandsThatAreNotFiniteAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvFxSunNode* node = OvFxSunNode::create();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*node);
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float value : values) {
    SCOPED_TRACE(value);
    node->setSunIntensity(value);
    node->setSunScale(value);
    // The conversion to double keeps NaN and the infinities as they are, so one table serves the
    // three setters.
    node->setBlendingDistance(double(value));
    // The reports come in the order of the three calls, and each pass sees only its own, since
    // take empties the collector.
    EXPECT_EQ(reports.take(),
              (std::vector<std::string>{
                  "OvFxSunNode::setSunIntensity => The intensity is not finite; the intensity is left as it was",
                  "OvFxSunNode::setSunScale => The scale is not finite; the scale is left as it was",
                  "OvFxSunNode::setBlendingDistance => The distance is not finite; the distance is left as it was"}));
    EXPECT_EQ(node->getSunIntensity(), 1.0f);
    EXPECT_EQ(node->getSunScale(), 2.0f);
    EXPECT_EQ(node->getBlendingDistance(), 20000.0);
  }
  EXPECT_TRUE(log.names().empty());
  // Finite values go through after the refusals, which proves that the log was connected all
  // along. The scale of -1 shows that the sign is not checked, only finiteness.
  node->setSunIntensity(0.5f);
  node->setSunScale(-1.0f);
  EXPECT_EQ(log.names(), (std::vector<std::string>{"SunIntensity", "SunScale"}));
  EXPECT_TRUE(reports.take().empty());
  node->destroy();
  reports.uninstall();
}

// A given light stays the caller's: the node switches it on and off but does not hold it as a
// child, so the test destroys both, the node first.
TEST(OvFxSunNodeTest, AGivenLightIsDrivenButNotAChild)
{
  OvSunLightNode* light = OvSunLightNode::create();
  OvFxSunNode* node = OvFxSunNode::create(light);
  EXPECT_EQ(node->getNbChildren(), 0u);
  node->setEnabled(false);
  EXPECT_FALSE(light->isEnabled());
  // The light setting is changed while the node is disabled, and the enabling that follows has to
  // respect it rather than simply switch the light on.
  node->setSunLightEnabled(false);
  node->setEnabled(true);
  EXPECT_FALSE(light->isEnabled()) << "the light stays off while the node's light setting is off";
  node->setEnabled(false);
  // The setter acts on the light at once and does not look at whether the node is enabled, so a
  // disabled node can have a shining light.
  node->setSunLightEnabled(true);
  EXPECT_TRUE(light->isEnabled()) << "even while the node is disabled";
  // Destroying the children leaves the given light, which is none of them, driven.
  ASSERT_TRUE(node->insertChild(OvTransformNode::create(), ~0u));
  // The returned list is for children that are still alive; with destruction asked for, there are
  // none to hand back.
  EXPECT_TRUE(node->removeAllChildren(true).empty());
  EXPECT_EQ(node->getSunLightNode(), light);
  // The node is disabled at this point, so it is enabled first; the disabling after it is then a
  // real change that has to reach the light.
  node->setEnabled(true);
  node->setEnabled(false);
  EXPECT_FALSE(light->isEnabled()) << "the node still drives the given light";
  node->destroy();
  light->destroy();
}

TEST(OvFxSunNodeTest, ChildrenRefuseTheNodeAndItsAncestors)
{
  OvTransformNode* parent = OvTransformNode::create();
  OvFxSunNode* node = OvFxSunNode::create();
  ASSERT_TRUE(parent->insertChild(node, 0));
  // Taking itself or its parent as a child would close a loop in the graph, and a walk down the
  // tree would not end. A refused insertion leaves the node where it was.
  EXPECT_FALSE(node->insertChild(node, 0));
  EXPECT_FALSE(node->insertChild(parent, 0));
  EXPECT_FALSE(node->insertChild(nullptr, 0));
  OvTransformNode* extra = OvTransformNode::create();
  // The node's own light is child 0, so an index of 99 is brought down to 1, the place after the
  // last child.
  EXPECT_TRUE(node->insertChild(extra, 99)) << "past the end appends";
  EXPECT_EQ(node->getChildIndex(*extra), 1);
  OvTransformNode* stranger = OvTransformNode::create();
  EXPECT_EQ(node->getChildIndex(*stranger), -1);
  // Removed with false, the child comes back alive and without a parent, and from then on the test
  // has to destroy it.
  EXPECT_EQ(node->removeChild(*extra, false), extra);
  EXPECT_EQ(extra->getParent(), nullptr);
  EXPECT_EQ(node->getNbChildren(), 1u);
  extra->destroy();
  stranger->destroy();
  // The sun node still hangs below the parent and ends with it, so it gets no destroy call of its
  // own.
  parent->destroy();
}

// The sun node keeps its children as a group does: the same changes on both leave each
// child with the same parent and place, the replaced and the moved ones included.
TEST(OvFxSunNodeTest, ChildrenKeepTheirPlacesAsInAGroup)
{
  // One change to a holder, written against the common node interface so that the same code runs
  // on the sun node and on the group. It returns nothing because the fatal assertions inside it
  // need a void function; such a failure leaves the step, not the test.
  struct Step
  {
    const char* name;
    std::function<void(OvNodeInterface& holder, const std::vector<OvNodeInterface*>& nodes)> run;
  };
  // The steps build on each other, so their order is part of the test. The children go from 0 1 2
  // to 3 0 1 2, then 0 1 3 when node 3 takes the place of node 2, then 2 1 3 when node 2 replaces
  // node 0. Removing the first leaves 1 3, the insertion gives 1 0 3, and taking node 0 out gives
  // 1 3 again. The refused calls change nothing, and node 4 joins at the end: 1 3 4.
  const std::vector<Step> steps = {
      {"append three",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) {
         for (unsigned i = 0; i < 3; ++i)
           ASSERT_TRUE(h.insertChild(n[i], ~0u));
       }},
      {"insert at the front",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) { ASSERT_TRUE(h.insertChild(n[3], 0)); }},
      {"move a child down by setting it",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) {
         // The first child leaves its place, then takes the third one's.
         EXPECT_EQ(h.setChild(n[3], 3), n[2]);
       }},
      {"set a stranger",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) { EXPECT_EQ(h.setChild(n[2], 0), n[0]); }},
      {"remove the first",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>&) { EXPECT_NE(h.removeChild(0u, false), nullptr); }},
      {"insert in the middle",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) { ASSERT_TRUE(h.insertChild(n[0], 1)); }},
      {"remove by node", [](OvNodeInterface& h,
                            const std::vector<OvNodeInterface*>& n) { EXPECT_EQ(h.removeChild(*n[0], false), n[0]); }},
      {"refuse an index without entry",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) {
         // Node 4 has no parent yet and has to stay that way, because the next step inserts it as
         // a newcomer.
         EXPECT_EQ(h.setChild(n[4], 7), nullptr);
         EXPECT_EQ(h.removeChild(7u, false), nullptr);
       }},
      {"insert far past the end",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>& n) {
         ASSERT_TRUE(h.insertChild(n[4], 99));
         EXPECT_EQ(h.getChild(h.getNbChildren() - 1), n[4]);
       }},
      {"remove all without destroying",
       [](OvNodeInterface& h, const std::vector<OvNodeInterface*>&) {
         const unsigned count = h.getNbChildren();
         // The children are listed before the removal, since afterwards the holder can no longer
         // tell their order.
         std::vector<OvNodeInterface*> expected;
         for (unsigned i = 0; i < count; ++i)
           expected.push_back(h.editChild(i));
         const OvNodeInterface::OvNodeVector removed = h.removeAllChildren(false);
         EXPECT_EQ(std::vector<OvNodeInterface*>(removed.begin(), removed.end()), expected);
         EXPECT_EQ(h.getNbChildren(), 0u);
       }},
  };
  // With a given light the sun node starts without children, like the group. Its own light would
  // take index 0 and shift each place by one against the group's.
  OvSunLightNode* light = OvSunLightNode::create();
  OvFxSunNode* sun = OvFxSunNode::create(light);
  OvGroupNode* group = OvGroupNode::create();
  std::vector<OvNodeInterface*> sunNodes;
  std::vector<OvNodeInterface*> groupNodes;
  // Each holder has its own five nodes, since a node has one parent at a time; equal positions in
  // the two lists play the same part.
  for (unsigned i = 0; i < 5; ++i) {
    sunNodes.push_back(OvTransformNode::create());
    groupNodes.push_back(OvTransformNode::create());
  }
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run(*group, groupNodes);
    step.run(*sun, sunNodes);
    ASSERT_EQ(sun->getNbChildren(), group->getNbChildren());
    // The loop covers the nodes outside the holders too, for which both sides have to answer with
    // no parent and the index -1.
    for (unsigned i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const bool inGroup = groupNodes[i]->getParent() == group;
      EXPECT_EQ(sunNodes[i]->getParent() == sun, inGroup);
      EXPECT_EQ(sun->getChildIndex(*sunNodes[i]), group->getChildIndex(*groupNodes[i]));
      // A child that left keeps the place it left from.
      EXPECT_EQ(sunNodes[i]->getIndex(), groupNodes[i]->getIndex());
      // Only a node still held can be looked up by its index. One that left keeps its old number,
      // and that place may belong to another child by now.
      if (inGroup) {
        EXPECT_EQ(sun->getChild(unsigned(sunNodes[i]->getIndex())), sunNodes[i]);
      }
    }
  }
  // The holders destroy their children; the nodes that left are destroyed here.
  for (unsigned i = 0; i < 5; ++i) {
    // The last step empties both holders, so as a rule all ten nodes end here. The parent is still
    // asked, because a failed step may leave a child in its holder, which then destroys it;
    // destroying it here as well would end it twice.
    if (sunNodes[i]->getParent() == nullptr)
      sunNodes[i]->destroy();
    if (groupNodes[i]->getParent() == nullptr)
      groupNodes[i]->destroy();
  }
  sun->destroy();
  group->destroy();
  light->destroy();
}

// The sun node's children are composed over its world frame: a move above the sun node
// reaches every node below it, however it hangs there, each time the move is made.
TEST(OvFxSunNodeTest, MovingTheSunMovesWhatHangsBelowIt)
{
  OvTransformNode* parent = OvTransformNode::create();
  OvFxSunNode* node = OvFxSunNode::create();
  ASSERT_TRUE(parent->insertChild(node, 0));
  // The quad spans 1 to 3 in x and y at z = 0, so the centre of its bound is (2, 2, 0), away from
  // the origin and easy to tell from the frame's own place.
  auto makeShape = []() {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(1.0f, 3.0f, 1.0f, 3.0f, {0, 255, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    return shape;
  };
  OvShapeNode* shape = makeShape();
  // Index 1 follows the node's own light, which sits at 0.
  ASSERT_TRUE(node->insertChild(shape, 1));
  OvTransformNode* holder = OvTransformNode::create();
  // The offset of 5 shows up in the grandchild as well: its centre is expected at (2, 2, 5), its
  // own (2, 2, 0) moved by the holder.
  holder->setPosition(OvVec3<double>(0.0, 0.0, 5.0));
  OvShapeNode* deeper = makeShape();
  ASSERT_TRUE(holder->insertChild(deeper, 0));
  ASSERT_TRUE(node->insertChild(holder, 2));

  // Each node's place at a parent position of the origin.
  const struct
  {
    const char* name;
    // The place is a function and not a value, so that it is asked for again after each move.
    std::function<OvVec3<double>()> place;
    OvVec3<double> atOrigin;
  } cases[] = {
      {"own light's world frame", [&]() { return node->getSunLightNode()->getWorldFrame().getTranslation(); },
       OvVec3<double>(0.0, 0.0, 0.0)},
      {"shape child's bound", [&]() { return shape->getBound().getCenter(); }, OvVec3<double>(2.0, 2.0, 0.0)},
      {"transform child's world frame", [&]() { return holder->getWorldFrame().getTranslation(); },
       OvVec3<double>(0.0, 0.0, 5.0)},
      {"grandchild's bound", [&]() { return deeper->getBound().getCenter(); }, OvVec3<double>(2.0, 2.0, 5.0)},
  };
  // These are positions of the parent, not steps added up. At the last one the shape's centre is
  // expected at (2 - 3, 2 + 4, 0 + 7) = (-1, 6, 7).
  const OvVec3<double> moves[] = {{0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {-3.0, 4.0, 0.0}, {-3.0, 4.0, 7.0}};
  for (const OvVec3<double>& move : moves) {
    parent->setPosition(move);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Reading after each move is what makes the test sharp: a frame or bound kept from the
      // previous position would be off by the difference between the two moves.
      const OvVec3<double> place = c.place();
      EXPECT_NEAR(place.x, c.atOrigin.x + move.x, 1e-9)
          << "after a move to " << move.x << ", " << move.y << ", " << move.z;
      EXPECT_NEAR(place.y, c.atOrigin.y + move.y, 1e-9);
      EXPECT_NEAR(place.z, c.atOrigin.z + move.z, 1e-9);
    }
  }
  // Everything built here hangs below the parent, directly or deeper, so this one call ends the
  // whole tree.
  parent->destroy();
}

TEST(OvFxSunNodeTest, SunImageIsADiscWithItsGlow)
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvFxSunNode::buildSunImage());
  ASSERT_NE(image.getPointer(), nullptr);
  // A plane 128 x 128 image, so that its texture is a 2D one.
  EXPECT_EQ(image->getImageType(), OvGraphics::OvImage::eImage2D);
  EXPECT_EQ(image->getWidth(), 128u);
  EXPECT_EQ(image->getHeight(), 128u);
  const unsigned char* pixels = image->getData();
  // Pixels are four bytes each, stored row after row: the centre (64, 64) starts at byte (64 * 128
  // + 64) * 4 = 33024. The coordinates are not checked, so they have to stay within 0 to 127.
  auto at = [&](int x, int y) { return pixels + (y * 128 + x) * 4; };
  EXPECT_EQ(at(64, 64)[0], 247);
  EXPECT_EQ(at(64, 64)[1], 163);
  EXPECT_EQ(at(64, 64)[2], 0);
  EXPECT_EQ(at(64, 64)[3], 247);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // The distance is measured in pixels from (64, 64). On the middle row, x = 6 is 58 away and
      // has to be fully transparent, while x = 7 is 57 away and may still show the glow if its red
      // is above 30. The limit lies inside the half width of 64, so the square edge of the image
      // does not show around the disc.
      const float d = std::sqrt(float((x - 64) * (x - 64) + (y - 64) * (y - 64)));
      const unsigned char* p = at(x, y);
      if (!(d < 57.6f) || p[0] <= 30) {
        ASSERT_EQ(p[3], 0) << x << ", " << y;
      }
    }
}

// A node that ends after its render and before the pipe's flush takes its disc out of every
// pipe: the flush draws nothing of it and reaches no command that has ended.
TEST(OvFxSunNodeTest, ANodeEndedBeforeTheFlushLeavesItsDiscInNoPipe)
{
  OvGraphics::Testing::OvClipSpacePipe drawing(128);
  ASSERT_TRUE(drawing.ready());
  OvNodeRendererContext context;
  context.setGraphicsPipe(drawing.pipe());
  // The kept node is the control: it shows that the disc would reach the middle pixel, so a dark
  // pixel in the second round is due to the node having ended.
  for (bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "ended" : "kept");
    // Without a scene pass the disc keeps its built place, in the middle of clip space.
    OvFxSunNode* node = OvFxSunNode::create();
    node->setFxContext(new OvFxContext);
    node->setSunEnabled(true);
    drawing.startFrame();
    // Rendering only hands the disc's command to the pipe; the drawing waits for the flush. That
    // gap is where the second round ends the node.
    node->render(context);
    if (ended) {
      node->destroy();
      // Clearing the pointer tells the end of the loop that there is nothing left to destroy.
      node = nullptr;
    }
    drawing.pipe()->flush();
    const std::array<unsigned char, 4> middle = OvScene::Testing::readPixel(64, 64);
    if (ended) {
      EXPECT_EQ(middle[0], 0);
    } else {
      EXPECT_GT(middle[0], 100) << "the disc is drawn";
    }
    if (node != nullptr)
      node->destroy();
  }
  context.setGraphicsPipe(nullptr);
}

// A sun node beside the camera pass whose camera carries a fixed-sun context.
class OvSunRenderTest : public OvScene::Testing::OvSunCameraFixture
{
protected:
  // The base fixture goes first here and last in TearDown, so the context, the camera and the pass
  // exist for the whole life of the node.
  void SetUp() override
  {
    OvSunCameraFixture::SetUp();
    mNode = OvFxSunNode::create();
  }
  void TearDown() override
  {
    mNode->destroy();
    OvSunCameraFixture::TearDown();
  }
  // Renders one frame by hand. The sun and the viewer have to be set before the render that reads
  // them, and the viewpoint is copied only after the camera has moved, or the node would see the
  // previous viewer.
  void frame(const OvVec3<double>& sun, const OvVec3<double>& viewer)
  {
    mContext->setSun(sun);
    mCamera->setPosition(viewer);
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
    mNode->render(mRenderer);
  }
  // Follows the pointer without a check, so it is only for tests in which the light is still
  // alive.
  const OvSunLightNode& light() const { return *mNode->getSunLightNode(); }

  OvFxSunNode* mNode = nullptr;
};

TEST_F(OvSunRenderTest, LightColoursFollowTheSunAndTheViewer)
{
  // The low viewer gets a white light from a sun at the zenith and none from one on the horizon,
  // where the diffuse alpha drops to 0 as well while the specular alpha stays 1. A viewer exactly
  // at the origin has no upward direction to measure the sun against, and gets full light even
  // with that same horizon sun. The ambient colour is the same in the three cases.
  const struct
  {
    const char* name;
    OvVec3<double> sun;
    OvVec3<double> viewer;
    OvColor diffuse;
    OvColor specular;
    OvColor ambient;
  } cases[] = {
      {"zenith, low viewer", {0, 1, 0}, {0, 1000, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}},
      {"horizon, low viewer", {1, 0, 0}, {0, 1000, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0.2f, 0.2f, 0.2f, 1}},
      {"viewer at the origin", {1, 0, 0}, {0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame(c.sun, c.viewer);
    expectColor(light().getDiffuse(), c.diffuse);
    expectColor(light().getSpecular(), c.specular);
    expectColor(light().getAmbient(), c.ambient);
  }
  frame(OvVec3<double>(0, 1, 0), OvVec3<double>(0, 1000, 0));
  const OvVec3<double> direction = light().getDirection();
  EXPECT_NEAR(direction.y, -1.0, 1e-9) << "the light shines away from the sun";
  EXPECT_TRUE(light().isDay());
  // This sun is a unit vector pointing 30 degrees below the horizon, since asin(-0.5) is -30
  // degrees, so it counts as night.
  frame(OvVec3<double>(0, -0.5, 0.866), OvVec3<double>(0, 1000, 0));
  EXPECT_FALSE(light().isDay());
}

// The light stands where the sun does, 0.9 of the far distance (100) out, for dates across a
// year's end and on leap days and for the poles: the elevations are those of the NOAA solar
// calculator for the same universal times.
TEST_F(OvSunRenderTest, TheLightStandsWhereTheSunIsOnThoseDates)
{
  const struct
  {
    const char* name;
    uint32_t year, month, day;
    double hours, longitude, latitude;
    double elevation; // degrees
  } cases[] = {
      {"a leap day at noon on the equator", 2024, 2, 29, 12.0, 0.0, 0.0, 81.728},
      {"a leap day of a century", 2000, 2, 29, 12.0, 0.0, 51.5, 30.699},
      {"the last day of a century without leap day", 2100, 2, 28, 12.0, 0.0, 0.0, 81.582},
      {"the last minute of a year", 2023, 12, 31, 23.99, 0.0, 0.0, -66.924},
      {"the first instant of a year", 2024, 1, 1, 0.0, 0.0, 0.0, -66.929},
      {"an equinox", 2024, 3, 20, 12.0, 0.0, 0.0, 88.171},
      {"midsummer at the north pole", 2024, 6, 21, 12.0, 0.0, 90.0, 23.437},
      {"the same instant at the south pole", 2024, 6, 21, 12.0, 0.0, -90.0, -23.437},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An ordinary context is used here, one that works the sun out from date, time and place. Set
    // on the node, it is followed instead of the fixed-sun context that the camera carries.
    OvFxContext* fx = new OvFxContext;
    fx->setDate(OvFoundation::OvDate(c.year, c.month, c.day));
    // The hours become seconds: 23.99 * 3600 = 86364, which is 23:59:24.
    fx->setTime(OvFoundation::OvTime(c.hours * 3600.0));
    // The order is longitude, latitude, altitude; swapped, the pole cases would land on the
    // equator.
    fx->setGeoPosition(OvVec3<double>(c.longitude, c.latitude, 0.0));
    // The update comes after the date, the time and the place are set, so that the sun is worked
    // out from the complete set.
    fx->update();
    mNode->setFxContext(fx);
    mCamera->setPosition(OvVec3<double>(0.0, 10.0, 0.0));
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
    mNode->render(mRenderer);
    const OvVec3<double> p = light().getPosition();
    const OvVec3<double> l = light().getDirection();
    // The length is 0.9 * 100 = 90. It is fatal because the checks below divide by 90 to get a
    // unit vector.
    ASSERT_NEAR(p.getLength(), 90.0, 1e-9);
    // The height of the light gives the elevation back: for 81.728 degrees, y is about 90 * 0.9896
    // = 89.06. The tolerance is 0.05 degree, which still tells apart the equator cases of 2024 and
    // 2100, 81.728 and 81.582.
    EXPECT_NEAR(std::asin(p.y / 90.0) * 180.0 / M_PI, c.elevation, 0.05);
    EXPECT_NEAR(l.x, -p.x / 90.0, 1e-9);
    EXPECT_NEAR(l.y, -p.y / 90.0, 1e-9);
    EXPECT_NEAR(l.z, -p.z / 90.0, 1e-9);
  }
  // The context of the last case is taken off again before the fixture tears down.
  mNode->setFxContext(nullptr);
}

// A light that ends while the node drives it, a given one or the node's own taken out without
// being destroyed, is no longer driven: the node lets it go and renders, enables and disables
// without it.
TEST_F(OvSunRenderTest, ALightEndedElsewhereIsNoLongerDriven)
{
  // The two rounds differ in who destroys the node: the one made for the given light ends inside
  // the loop, while mNode is left to TearDown.
  for (bool given : {true, false}) {
    SCOPED_TRACE(given ? "a given light" : "the own light, taken out");
    OvSunLightNode* light = given ? OvSunLightNode::create() : nullptr;
    OvFxSunNode* node = given ? OvFxSunNode::create(light) : mNode;
    if (!given) {
      light = node->editSunLightNode();
      // Taking the light out of the children does not cut the tie: the node still returns it as
      // its light below, and lets go only when the light is destroyed.
      ASSERT_EQ(node->removeChild(*light, false), light);
      EXPECT_EQ(node->getNbChildren(), 0u);
    }
    ASSERT_EQ(node->getSunLightNode(), light);
    light->destroy();
    EXPECT_EQ(node->getSunLightNode(), nullptr);
    // These calls go through each setter that would switch the light, in both directions, and the
    // render after them is the one that would turn and colour it.
    node->setSunLightEnabled(false);
    node->setEnabled(false);
    node->setEnabled(true);
    node->setSunLightEnabled(true);
    mContext->setSun(OvVec3<double>(0.0, 1.0, 0.0));
    node->render(mRenderer);
    if (given)
      node->destroy();
  }
}

TEST_F(OvSunRenderTest, NoBlendingDistanceMeansNoBand)
{
  for (double distance : {0.0, -5.0}) {
    SCOPED_TRACE(distance);
    mNode->setBlendingDistance(distance);
    // The viewer is one unit short of 1.5e7 and the sun is on the horizon. The light is as black
    // as for a low viewer, so with a distance of zero or less nothing is blended even this close
    // to that height.
    frame(OvVec3<double>(1, 0, 0), OvVec3<double>(0, 1.5e7 - 1.0, 0));
    expectColor(light().getDiffuse(), OvColor(0, 0, 0, 0));
  }
}

} // namespace OvFxSunNodeTestCases

namespace OvFxSunNodeFrameCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const unsigned cSize = 32;

// The disc on Mesa: a sun node with its display on under the front camera, whose camera
// carries a fixed-sun context, over the blue background; a small quad in a corner gives the
// scene its bound. The disc is drawn where the sun stands and follows it frame by frame.
class OvSunDiscFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // The context is set once insertFrontCamera has made the camera available, and the pass is shown
  // last, when the scene is complete. The disc has to be switched on here because a new node has
  // it off.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    OvShapeNode* corner = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(1.5f, 2.0f, 1.5f, 2.0f, {0, 255, 0, 255}), ~0u);
    corner->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(corner, 0));
    mSun = OvFxSunNode::create();
    mSun->setSunEnabled(true);
    ASSERT_TRUE(mScene->insertChild(mSun, 1));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    mContext = new OvScene::Testing::OvFixedSunContext;
    mCamera->setFxContext(mContext);
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // Added over the blue: the disc's orange, red above green.
  bool isSunColoured(const std::array<int, 4>& p) const { return p[0] > 20 && p[1] > 10 && p[0] > p[1]; }

  // Plain pointers, kept so that a test can move the sun or switch the disc between frames; the
  // node itself hangs in the scene.
  OvFxSunNode* mSun = nullptr;
  OvScene::Testing::OvFixedSunContext* mContext = nullptr;
};

TEST_F(OvSunDiscFrameTest, TheDiscIsDrawnWhereTheSunStands)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  const double up = std::sin(0.3);
  // The third row goes back to the first position to show that the disc follows the sun both ways
  // and leaves nothing behind where it stood. The last row keeps that position and only switches
  // the display off, so the sun's place cannot be the reason why the disc is missing.
  const struct
  {
    const char* name;
    OvVec3<double> sun;
    bool display;
    bool centre; // the disc over the centre pixel
    bool high;   // the disc over the pixel 9 rows above it
  } cases[] = {
      {"ahead", {0, 0, -1}, true, true, false},
      {"0.3 radian higher", {0, up, -std::cos(0.3)}, true, false, true},
      {"ahead again", {0, 0, -1}, true, true, false},
      {"display off", {0, 0, -1}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mContext->setSun(c.sun);
    mSun->setSunEnabled(c.display);
    mCanvas->render();
    const std::array<int, 4> centre = pixel(cSize / 2, cSize / 2);
    // The rows count upward, so this is pixel (16, 25), above the centre pixel (16, 16).
    const std::array<int, 4> high = pixel(cSize / 2, cSize / 2 + 9);
    EXPECT_EQ(isSunColoured(centre), c.centre) << centre[0] << " " << centre[1] << " " << centre[2];
    EXPECT_EQ(isSunColoured(high), c.high) << high[0] << " " << high[1] << " " << high[2];
    // Stricter than the colour test above: a faint trace of the glow would not count as sun
    // coloured, but it would still differ from the plain background.
    if (!c.centre) {
      EXPECT_EQ(centre, background);
    }
    EXPECT_EQ(pixel(2, 2), background) << "the disc stays small";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The disc faces the viewer wherever the sun stands (x west, y up, z north): with the camera
// turned toward the sun, the disc covers the centre of the frame and stays small.
TEST_F(OvSunDiscFrameTest, TheDiscFacesTheCameraThatLooksAtIt)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  const struct
  {
    const char* name;
    OvVec3<double> sun;
  } cases[] = {
      {"south, ahead of the front camera", {0, 0, -1}},
      {"north, behind it", {0, 0, 1}},
      {"west", {1, 0, 0}},
      {"east", {-1, 0, 0}},
      {"low in the south-west", {0.6, 0.2, -0.7}},
      {"high in the north-east", {-0.35, 0.87, 0.35}},
      {"just above the northern horizon", {0.05, 0.1, 0.99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table gives rough directions, (0.6, 0.2, -0.7) being about 0.94 long, so they are
    // brought to length 1 before use.
    const OvVec3<double> sun = c.sun * (1.0 / c.sun.getLength());
    mContext->setSun(sun);
    // The camera gets the same direction as the sun, so the disc has to land on the centre pixel.
    // A disc that did not turn with the sun would be seen from the edge or from behind in some of
    // these cases.
    mCamera->setDirection(sun, 0.0f);
    mCanvas->render();
    const std::array<int, 4> centre = pixel(cSize / 2, cSize / 2);
    EXPECT_TRUE(isSunColoured(centre)) << centre[0] << " " << centre[1] << " " << centre[2];
    EXPECT_EQ(pixel(2, 2), background) << "the disc stays small";
    EXPECT_EQ(pixel(cSize - 3, cSize - 3), background) << "the disc stays small";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A scene of effects alone: the sun node's void bound adds nothing to the scene's, and still
// the sun turns its light, alone beside the camera or inside a group.
class OvSunAloneFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // The front scene comes first, since the camera and the scene used below are its work. The disc
  // stays off, as this test is about the light alone.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    mContext = new OvScene::Testing::OvFixedSunContext;
    mCamera->setFxContext(mContext);
    mSun = OvFxSunNode::create();
    ASSERT_TRUE(mScene->insertChild(mSun, ~0u));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }

  OvFxSunNode* mSun = nullptr;
  OvScene::Testing::OvFixedSunContext* mContext = nullptr;
};

TEST_F(OvSunAloneFrameTest, TheSunTurnsItsLightWithNothingElseInTheScene)
{
  // The sun stands 0.5 radian above the horizon. Sine and cosine of the same angle make a vector
  // of length 1, so its negative can be compared directly with the light's direction.
  const double up = std::sin(0.5);
  const double ahead = std::cos(0.5);
  const struct
  {
    const char* name;
    bool inGroup;
    OvVec3<double> sun;
  } cases[] = {
      {"rising ahead", false, {0, up, -ahead}},
      {"rising to the right", false, {ahead, up, 0}},
      {"inside a group, rising ahead", true, {0, up, -ahead}},
      {"inside a group, at the zenith", true, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The node moves into a group once, at the first case that asks for it. By the next case its
    // parent is the group, the condition fails, and the same group is used again.
    if (c.inGroup && mSun->getParent() == mScene) {
      OvTransformNode* group = OvTransformNode::create();
      ASSERT_TRUE(mScene->insertChild(group, ~0u));
      ASSERT_TRUE(group->insertChild(mSun, ~0u));
    }
    mContext->setSun(c.sun);
    mCanvas->render();
    // Read after the frame, because it is the render that turns the light. For the first case the
    // sun is about (0, 0.479, -0.878), so the light has to point along (0, -0.479, 0.878).
    const OvVec3<double> direction = mSun->getSunLightNode()->getDirection();
    EXPECT_NEAR(direction.x, -c.sun.x, 1e-6);
    EXPECT_NEAR(direction.y, -c.sun.y, 1e-6);
    EXPECT_NEAR(direction.z, -c.sun.z, 1e-6);
  }
  // The bound is still void after the node has been moved into a group, so the frames above ran
  // with a scene that had no extent at all.
  EXPECT_TRUE(mScene->getBound().isNull()) << "the scene holds no geometry";
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvFxSunNodeFrameCases
