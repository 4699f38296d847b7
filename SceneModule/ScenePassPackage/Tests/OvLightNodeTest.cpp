/*
 * Tests light nodes and their shadow passes, from stored values up to pixels drawn on a device. A
 * light keeps its place in its parent's axes; the environment build of a scene pass or scene view
 * gives the light object its world values, which the drawing tests read back from a white floor.
 * Probe subclasses open protected stages to the tests, and the fixture destroys the scenes it
 * hands out. The shadow tests follow a pass from the caster flag to a scene node's list and
 * through preRender and postRender, which must be paired because they switch the shared resource
 * manager. The last tests go through registered types.
 */
#include "ScenePassPackage/OvLightNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvMotionBlurPass.h"
#include "ScenePassPackage/OvProjectorLightNode.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/OvShadowPass.h"

#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;
using OvGraphics::OvLight;
using OvScene::OvLightNode;
using OvScene::OvSceneNode;
using OvScene::OvShadowPass;

namespace {

::testing::Environment* const gLightEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

// A light node whose world-frame state can be read.
class OvProbeLight : public OvLightNode
{
public:
  // Builds the probe with new so that it has the derived type, which leaves the call to initialize
  // to this function.
  static OvProbeLight* make()
  {
    OvProbeLight* light = new OvProbeLight;
    light->initialize();
    return light;
  }
  using OvNodeInterface::isWorldFrameValid;
};

// A scene pass whose environment build can be run without a canvas.
class OvProbeScenePass : public OvScene::OvScenePass
{
public:
  OvProbeScenePass()
    : OvScenePass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
  {
  }
  using OvScenePass::buildGlobalEnvironment;
};

// A scene view whose environment build can be run without a canvas.
class OvProbeSceneView : public OvScene::OvSceneView
{
public:
  OvProbeSceneView()
    : OvSceneView(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
  {
  }
  using OvSceneView::buildGlobalEnvironment;
};

// Compares axis by axis, so the tolerance bounds the difference along one axis, not the distance.
// A tolerance of 0.0 asks for equal values, and a NaN on either side gives false because its
// comparison fails.
bool nearVector(const OvVec3<double>& a, const OvVec3<double>& b, double tolerance)
{
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Compares the components with their signs. A quaternion and its negative describe the same turn
// but do not count as near here, so an expected value must carry the sign that the node produces.
bool nearQuat(const OvQuat<double>& a, const OvQuat<double>& b, double tolerance)
{
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance &&
         std::fabs(a.w - b.w) <= tolerance;
}

// Scene nodes and passes made by a test, ended after it.
struct OvLightSceneFixture : public ::testing::Test
{
  // Also runs when a failed ASSERT has ended the test body early, so the scenes are destroyed in
  // that case too.
  void TearDown() override
  {
    for (OvSceneNode* scene : scenes)
      scene->destroy();
  }
  // The fixture keeps the scene it returns. A test must not destroy it, or TearDown would do so a
  // second time.
  OvSceneNode* newScene()
  {
    OvSceneNode* scene = OvSceneNode::create();
    scenes.push_back(scene);
    return scene;
  }
  // A light of the kind that gives white diffuse light and nothing else.
  static OvLightNode* newWhiteLight(OvLight::OvLightType type)
  {
    // Ambient and specular are black, so a pixel shows the diffuse term alone. With white diffuse
    // and intensity 1, a floor met head on reads 255 and other angles read 255 times their cosine.
    OvLightNode* light = OvLightNode::create();
    light->setLightType(type);
    light->setAmbient(OvColor(0, 0, 0, 1));
    light->setSpecular(OvColor(0, 0, 0, 1));
    light->setDiffuse(OvColor(1, 1, 1, 1));
    light->setIntensity(1.0f);
    return light;
  }
  // A square of floor facing +Z around (x, y) in clip space.
  static void drawFloorSquare(float x, float y, float half)
  {
    // The normal is set once and holds for the four corners. Fixed-function lighting is worked out
    // at the corners and blended between them, so the size of the square decides how well its
    // middle stands for the light at that point.
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(x - half, y - half, 0);
    glVertex3f(x + half, y - half, 0);
    glVertex3f(x + half, y + half, 0);
    glVertex3f(x - half, y + half, 0);
    glEnd();
  }
  // Draws what `draw` draws in clip space on the device's size x size canvas, white and purely
  // diffuse, lit only by the lights the scene's environment build hands over.
  static void drawLitByTheScene(OvGraphics::Testing::OvClipSpaceDevice& device, unsigned size, OvSceneNode* scene,
                                const std::function<void()>& draw)
  {
    // Ambient, specular and emissive are black to leave the diffuse term as the one contribution.
    // The material and the environment below are each held by a reference while the device works
    // with them, given back before they are destroyed.
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->addReference();
    material->setAmbientRGB(OvColor(0, 0, 0));
    material->setDiffuseRGB(OvColor(1, 1, 1));
    material->setSpecularRGB(OvColor(0, 0, 0));
    material->setEmissiveRGB(OvColor(0, 0, 0));
    OvProbeScenePass* pass = new OvProbeScenePass;
    pass->setRootNode(scene);
    pass->buildGlobalEnvironment();
    OvGraphics::OvEnvironment* environment = OvGraphics::OvEnvironment::create();
    environment->addReference();
    // The lights found by the build are listed again, in the same order, in an environment of the
    // test's own, where lighting is switched on and fog off without changing the pass's
    // environment. The cast is needed because getLight gives a const light.
    for (unsigned i = 0; i < pass->getEnvironment().getNbLights(); ++i)
      environment->insertLight(*const_cast<OvLight*>(pass->getEnvironment().getLight(i)), i);
    environment->setLightingActivation(OvFoundation::eEnabled);
    environment->disableFogFunction();
    {
      // The block ends the clip-space view before the environment and the material given to the
      // device are destroyed.
      const OvGraphics::Testing::OvClipSpaceView clipSpace(*device.get(), size, size);
      device.get()->setMaterial(*material);
      device.get()->setEnvironment(*environment);
      // One device serves several cases of a test in turn, so without the clear a pixel could
      // still show the case before.
      device.clear();
      draw();
    }
    // Only the environment and the pass go here. The lights they list are part of nodes in the
    // scene, which lives until TearDown.
    environment->removeReference();
    environment->destroy(true);
    pass->destroy(true);
    material->removeReference();
    material->destroy(true);
  }
  std::vector<OvSceneNode*> scenes;
};

} // namespace

// The defaults agree with each other: at the identity turn the front of a light is -Z, so the
// direction reads (0, 0, -1).
TEST(OvLightNodeTest, NewNodeHoldsTheDefaults)
{
  OvLightNode* light = OvLightNode::create();
  EXPECT_EQ(light->getPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(light->getOrientation(), OvQuat<double>(0, 0, 0, 1));
  EXPECT_TRUE(light->getLocalFrame().isIdentity());
  EXPECT_EQ(light->getDirection(), OvVec3<double>(0, 0, -1));
  // Cast to the box type first, because isNull is asked of the box and not of the general bound. A
  // bound of another kind stops the test here.
  const OvFoundation::OvBox<double>* bound = dynamic_cast<const OvFoundation::OvBox<double>*>(&light->getBound());
  ASSERT_NE(bound, nullptr);
  EXPECT_TRUE(bound->isNull());
  EXPECT_TRUE(light->needsEnvironment());
  // Pins the reported size as an exact number, so a change in what getNodeSize counts has to be
  // made here as well.
  EXPECT_EQ(light->getNodeSize(), 2432u);
  EXPECT_EQ(light->getShadowPass(), nullptr);
  EXPECT_FALSE(light->isShadowCaster());
  light->destroy();
}

TEST(OvLightNodeTest, SetDirectionTurnsTheFrontOntoTheNormalisedDirection)
{
  // Turning the front straight back has no single shortest turn, as any axis across the front
  // would serve. The table pins the axis the node chooses, Y, along with the sign of the
  // quaternion.
  struct Case
  {
    const char* name;
    OvVec3<double> direction;
    OvQuat<double> orientation;
  };
  // A quaternion holds the sine and cosine of half the angle, and for a quarter turn both are
  // those of 45 degrees, sqrt(0.5). So (0, -h, 0, h) turns by 90 degrees about -Y, which takes -Z
  // to +X.
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {"straight back: half turn about Y", {0, 0, 1}, {0, 1, 0, 0}},
      {"straight ahead: identity", {0, 0, -1}, {0, 0, 0, 1}},
      {"a long vector counts as its unit form", {0, 0, 7}, {0, 1, 0, 0}},
      {"to the right: quarter turn about -Y", {3, 0, 0}, {0, -h, 0, h}},
      {"down: quarter turn about -X", {0, -0.5, 0}, {-h, 0, 0, h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightNode* light = OvLightNode::create();
    light->setDirection(c.direction);
    EXPECT_TRUE(nearQuat(light->getOrientation(), c.orientation, 1e-12));
    // The direction is read back from the orientation, which keeps no length: (0, 0, 7) comes back
    // as (0, 0, 1). The expected vector is therefore brought to unit length first.
    OvVec3<double> unit = c.direction;
    unit.normalize();
    EXPECT_TRUE(nearVector(light->getDirection(), unit, 1e-12));
    light->destroy();
  }
}

TEST(OvLightNodeTest, FrameStateIsRebuiltLazilyAndNearPositionsChangeNothing)
{
  // The probe is needed for isWorldFrameValid, which shows whether the cached world frame survived
  // a call.
  OvProbeLight* light = OvProbeLight::make();
  OvMat4<double> frame;
  frame.setTranslationRotation(OvVec3<double>(1, 2, 3), OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5));
  // The node takes the matrix apart into a position and an orientation, and both must read back
  // almost to the last digit.
  light->setLocalFrame(frame);
  EXPECT_TRUE(nearVector(light->getPosition(), OvVec3<double>(1, 2, 3), 1e-15));
  EXPECT_TRUE(nearQuat(light->getOrientation(), OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5), 1e-15));

  light->setPosition(OvVec3<double>(4, 5, 6));
  EXPECT_EQ(light->getLocalFrame().getTranslation(), OvVec3<double>(4, 5, 6)) << "rebuilt from the components";

  // Called for its effect: it computes the world frame and so marks it valid. Without this the
  // later checks could not tell a frame that was dropped from one that was never built.
  light->getWorldFrame();
  ASSERT_TRUE(light->isWorldFrameValid());
  // Moves x by one representable step and z by two, both inside the margin. The setter then stores
  // nothing, which is why the position below still equals (4, 5, 6) exactly.
  light->setPosition(OvVec3<double>(std::nextafter(4.0, 5.0), 5, std::nextafter(std::nextafter(6.0, 0.0), 0.0)));
  EXPECT_TRUE(light->isWorldFrameValid()) << "within 4 ulps: nothing changes";
  EXPECT_EQ(light->getPosition(), OvVec3<double>(4, 5, 6));
  // A thousandth is vastly more than a few steps at this size, so this counts as a real move and
  // drops the cached world frame.
  light->setPosition(OvVec3<double>(4, 5, 6.001));
  EXPECT_FALSE(light->isWorldFrameValid());
  light->destroy();
}

TEST(OvLightNodeTest, WorldFrameFollowsTheParentAndMovesAlongTheRightAxes)
{
  OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
  OvMat4<double> shift;
  shift.setTranslation(OvVec3<double>(10, 0, 0));
  parent->setLocalFrame(shift);
  OvLightNode* light = OvLightNode::create();
  parent->insertChild(light, 0);
  light->setDirection(OvVec3<double>(1, 0, 0));
  // The parent only shifts by 10, so the light at its local origin must land there without
  // rounding, whatever its direction.
  EXPECT_TRUE(nearVector(light->getWorldFrame().getTranslation(), OvVec3<double>(10, 0, 0), 0.0));

  light->translateLocal(OvVec3<double>(0, 0, -2)); // two units forward, along +X in the parent
  EXPECT_TRUE(nearVector(light->getPosition(), OvVec3<double>(2, 0, 0), 1e-12));
  // The parent's axes ignore the light's own turn towards +X, so y simply grows by one.
  light->translateParent(OvVec3<double>(0, 1, 0));
  EXPECT_TRUE(nearVector(light->getPosition(), OvVec3<double>(2, 1, 0), 1e-12));
  // The parent shifts without turning, so world Z is also its Z: the local place becomes (2, 1,
  // 3), and the parent's 10 on x makes the world place (12, 1, 3).
  light->translateWorld(OvVec3<double>(0, 0, 3));
  EXPECT_TRUE(nearVector(light->getWorldFrame().getTranslation(), OvVec3<double>(12, 1, 3), 1e-12));
  EXPECT_TRUE(nearVector(light->getPosition(), OvVec3<double>(2, 1, 3), 1e-12));

  OvMat4<double> world;
  world.setTranslation(OvVec3<double>(0, 7, 0));
  // Taking the parent's shift from (0, 7, 0) leaves (-10, 7, 0). The target has no rotation, so it
  // also replaces the turn towards +X and the front is -Z again.
  light->setWorldFrame(world);
  EXPECT_TRUE(nearVector(light->getPosition(), OvVec3<double>(-10, 7, 0), 1e-12)) << "local = parent^-1 x world";
  EXPECT_TRUE(nearVector(light->getDirection(), OvVec3<double>(0, 0, -1), 1e-12));
  parent->destroy();
}

// A parent without inverse (scaled to nothing, flattened on an axis, at a position that is no
// number) leaves no local frame that reaches a world frame: a light or camera placed in world
// axes under it stays where it was, and comes back to its place when the parent does.
template <class Node> void expectWorldPlacementUnderAFlatParentKeepsTheNode()
{
  // Both scales hold a zero factor, so the parent has no inverse in any round, whatever its
  // position. Two scales, two positions and two ways of moving make eight rounds.
  const OvVec3<double> scales[] = {OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 1)};
  const OvVec3<double> positions[] = {OvVec3<double>(4, 0, 0), OvVec3<double>(NAN, 0, 0)};
  OvMat4<double> target;
  target.setTranslation(OvVec3<double>(7, 8, 9));
  for (const OvVec3<double>& scale : scales) {
    for (const OvVec3<double>& position : positions) {
      for (const bool translate : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale.x << "," << scale.y << "," << scale.z << ", position x "
                                          << position.x << (translate ? ", translateWorld" : ", setWorldFrame"));
        OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
        Node* node = Node::create();
        ASSERT_TRUE(parent->insertChild(node, 0));
        // The node gets its place while the parent is still the identity. The parent is spoilt
        // only afterwards, so the local frame kept for comparison is a good one.
        node->setPosition(OvVec3<double>(1, 2, 3));
        const OvMat4<double> local = node->getLocalFrame();
        parent->setPosition(position);
        parent->setScale(scale);
        if (translate)
          node->translateWorld(OvVec3<double>(1, 0, 0));
        else
          node->setWorldFrame(target);
        EXPECT_EQ(node->getLocalFrame(), local);
        EXPECT_TRUE(nearVector(node->getPosition(), OvVec3<double>(1, 2, 3), 0.0));
        // With the parent whole again at (4, 0, 0), the untouched local place (1, 2, 3) must give
        // (5, 2, 3) exactly. A NaN left behind in a cached frame would show up here.
        parent->setScale(OvVec3<double>(1, 1, 1));
        parent->setPosition(OvVec3<double>(4, 0, 0));
        EXPECT_TRUE(nearVector(node->getWorldFrame().getTranslation(), OvVec3<double>(5, 2, 3), 0.0));
        parent->destroy();
      }
    }
  }
}

TEST(OvLightNodeTest, LightsAndCamerasPlacedInWorldAxesUnderAFlatParentStayInPlace)
{
  {
    SCOPED_TRACE("light");
    expectWorldPlacementUnderAFlatParentKeepsTheNode<OvLightNode>();
  }
  {
    SCOPED_TRACE("camera");
    expectWorldPlacementUnderAFlatParentKeepsTheNode<OvScene::OvCameraNode>();
  }
}

// A place, a turn or a frame that is not finite, or a rotation that is null, would reach the
// world frame and so the viewpoint or the light of every environment: each way of moving the
// node reports it once and leaves the node where it was.
template <class Node> void expectUnusablePlacementChangesNothing()
{
  const double nan = NAN;
  const double inf = INFINITY;
  // One frame carries a NaN and the other an infinity beside a proper rotation, so a check for NaN
  // alone would let the second one through.
  OvMat4<double> notFinite;
  notFinite.setTranslation(OvVec3<double>(1, nan, 0));
  OvMat4<double> infinite;
  infinite.setTranslationRotation(OvVec3<double>(inf, 0, 0), OvQuat<double>(OvVec3<double>(0, 1, 0), 0.5));
  const OvQuat<double> nanTurn(nan, 0, 0, 1);
  // All zeros are finite, yet they cannot be brought to unit length and describe no turn. This
  // case needs a test of its own beside the finiteness test.
  const OvQuat<double> nullTurn(0, 0, 0, 0);
  // Each case wraps a single call, so the same starting place and the same checks serve for
  // setters, translations and rotations alike.
  struct Case
  {
    const char* name;
    std::function<void(Node&)> move;
  };
  const Case cases[] = {
      {"setPosition NaN", [&](Node& n) { n.setPosition(OvVec3<double>(nan, 0, 0)); }},
      {"setPosition infinite", [&](Node& n) { n.setPosition(OvVec3<double>(0, 0, -inf)); }},
      {"setOrientation NaN", [&](Node& n) { n.setOrientation(nanTurn); }},
      {"setOrientation null", [&](Node& n) { n.setOrientation(nullTurn); }},
      {"setLocalFrame", [&](Node& n) { n.setLocalFrame(notFinite); }},
      {"setWorldFrame", [&](Node& n) { n.setWorldFrame(infinite); }},
      {"translateLocal", [&](Node& n) { n.translateLocal(OvVec3<double>(0, nan, 0)); }},
      {"translateParent", [&](Node& n) { n.translateParent(OvVec3<double>(inf, 0, 0)); }},
      {"translateWorld", [&](Node& n) { n.translateWorld(OvVec3<double>(0, 0, nan)); }},
      {"rotateLocal NaN", [&](Node& n) { n.rotateLocal(nanTurn); }},
      {"rotateLocal null", [&](Node& n) { n.rotateLocal(nullTurn); }},
      {"rotateParent", [&](Node& n) { n.rotateParent(nanTurn); }},
      {"rotateWorld", [&](Node& n) { n.rotateWorld(nanTurn); }},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parent and node are new in each round, so a bad value that did get in cannot spoil the next
    // case. The parent is both moved and turned by a quarter, which keeps the local, parent and
    // world axes apart.
    OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
    parent->setPosition(OvVec3<double>(4, 0, 0));
    parent->setOrientation(OvQuat<double>(OvVec3<double>(0, 1, 0), M_PI / 2));
    Node* node = Node::create();
    ASSERT_TRUE(parent->insertChild(node, 0));
    node->setPosition(OvVec3<double>(1, 2, 3));
    node->setOrientation(OvQuat<double>(OvVec3<double>(1, 0, 0), 0.25));
    const OvMat4<double> local = node->getLocalFrame();
    const OvMat4<double> world = node->getWorldFrame();
    // Guards the count below: a report raised by the set-up would otherwise be taken for one
    // raised by the move.
    ASSERT_TRUE(reports.take().empty());

    c.move(*node);
    // Taking the reports also empties the collector, so the count belongs to this case. More than
    // one would mean that a move built on another setter complains in both places.
    EXPECT_EQ(reports.take().size(), 1u);
    // Compared without tolerance, as a refused move must leave the stored values themselves and
    // not a recomputed, slightly rounded copy.
    EXPECT_EQ(node->getLocalFrame(), local);
    EXPECT_EQ(node->getWorldFrame(), world);
    EXPECT_TRUE(nearVector(node->getPosition(), OvVec3<double>(1, 2, 3), 0.0));
    EXPECT_TRUE(node->getOrientation() == OvQuat<double>(OvVec3<double>(1, 0, 0), 0.25));
    parent->destroy();
  }
}

TEST(OvLightNodeTest, LightsAndCamerasGivenNoUsablePlaceReportItAndStayWhereTheyAre)
{
  {
    SCOPED_TRACE("light");
    expectUnusablePlacementChangesNothing<OvLightNode>();
  }
  {
    SCOPED_TRACE("camera");
    expectUnusablePlacementChangesNothing<OvScene::OvCameraNode>();
  }
  // A light turned onto no direction, or onto one that is not finite, keeps its orientation.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvLightNode* light = OvLightNode::create();
  // Turned away from the default first, so that a refused direction which reset the orientation
  // would be noticed.
  light->setDirection(OvVec3<double>(1, 0, 0));
  const OvQuat<double> turned = light->getOrientation();
  for (const OvVec3<double>& direction :
       {OvVec3<double>(0, 0, 0), OvVec3<double>(NAN, 0, -1), OvVec3<double>(0, INFINITY, 0)}) {
    light->setDirection(direction);
    EXPECT_EQ(reports.take().size(), 1u);
    EXPECT_TRUE(light->getOrientation() == turned);
  }
  light->destroy();
}

TEST_F(OvLightSceneFixture, EnvironmentBuildGivesTheLightItsWorldValues)
{
  OvSceneNode* scene = newScene();
  OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
  OvMat4<double> shift;
  // A quarter turn about Y takes +Z to +X and -Z to -X. The light at (0, 0, 2) therefore stands at
  // (2, 0, 0) plus the shift (0, 5, 0), that is (2, 5, 0), and looks along (-1, 0, 0).
  shift.setTranslationRotation(OvVec3<double>(0, 5, 0), OvQuat<double>(OvVec3<double>(0, 1, 0), M_PI / 2));
  parent->setLocalFrame(shift);
  scene->insertChild(parent, 0);
  OvLightNode* lit = OvLightNode::create();
  lit->setPosition(OvVec3<double>(0, 0, 2));
  parent->insertChild(lit, 0);
  OvLightNode* disabled = OvLightNode::create();
  disabled->setEnabled(false);
  parent->insertChild(disabled, 1);
  // The scene lists the disabled light too; leaving it out is the work of the build, which ends
  // with one light from these two nodes.
  ASSERT_EQ(scene->getEnvironmentNodes().size(), 2u);

  OvProbeScenePass* pass = new OvProbeScenePass;
  pass->setRootNode(scene);
  pass->buildGlobalEnvironment();
  ASSERT_EQ(pass->getEnvironment().getNbLights(), 1u) << "a disabled light stays out";
  // Compares addresses: the environment refers to the light inside the node, so the world values
  // given by the build can be read through the node below.
  EXPECT_EQ(pass->getEnvironment().getLight(0), &lit->getLight());
  EXPECT_TRUE(nearVector(lit->getLight().getPosition(), OvVec3<double>(2, 5, 0), 1e-12));
  EXPECT_TRUE(nearVector(lit->getLight().getDirection(), OvVec3<double>(-1, 0, 0), 1e-12));

  // A second build starts again from an empty list.
  pass->buildGlobalEnvironment();
  EXPECT_EQ(pass->getEnvironment().getNbLights(), 1u);

  // Writing stores the local values and gives the light its world values back.
  const std::string bytes = saveToMemory<OvFoundation::OvK3BinaryStream>(lit);
  EXPECT_TRUE(nearVector(lit->getLight().getPosition(), OvVec3<double>(2, 5, 0), 1e-12));
  // The copy stands in no scene, so it shows what was stored. Had the world values been written,
  // it would be at (2, 5, 0) and look along -X.
  OvLightNode* copy = OvLightNode::cast(loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(nearVector(copy->getPosition(), OvVec3<double>(0, 0, 2), 1e-12));
  EXPECT_TRUE(nearVector(copy->getDirection(), OvVec3<double>(0, 0, -1), 1e-12));
  copy->destroy();

  // The scene view builds its environment from the same list.
  OvProbeSceneView* view = new OvProbeSceneView;
  view->setRootNode(scene);
  view->buildGlobalEnvironment();
  ASSERT_EQ(view->getEnvironment().getNbLights(), 1u);
  EXPECT_EQ(view->getEnvironment().getLight(0), &lit->getLight());

  // Passing true destroys the node as well as taking it out, so neither light may be touched after
  // its removal. The address of lit was last needed for the comparison with the view's
  // environment.
  parent->removeChild(*disabled, true);
  EXPECT_EQ(scene->getEnvironmentNodes().size(), 1u) << "a node that leaves is no longer listed";
  parent->removeChild(*lit, true);
  pass->buildGlobalEnvironment();
  EXPECT_EQ(pass->getEnvironment().getNbLights(), 0u) << "a destroyed light leaves the next build";
  view->destroy();
  pass->destroy(true);
}

// A white floor facing +Z, lit on Mesa only by what the scene's environment build hands over:
// the light node under a parent turned about X, so its world direction, not its local one,
// sets the diffuse term (the cosine of the turn).
TEST_F(OvLightSceneFixture, TheBuiltEnvironmentLightsAFloorWithTheWorldDirection)
{
  // The device is made once, ahead of the cases, and the test stops if there is none, since the
  // drawing helper uses it without asking again.
  OvGraphics::Testing::OvClipSpaceDevice device(16);
  ASSERT_NE(device.get(), nullptr) << "no EGL device on Mesa";

  struct Case
  {
    const char* name;
    double turn; // radians about X of the light's parent
    bool enabled;
    double lit; // expected red, green and blue in 0..1
  };
  // The light looks along -Z, straight against the floor's normal, and the parent's turn becomes
  // the angle between them. Sixty degrees has the cosine 0.5 and so expects 127.5 of 255; ninety
  // degrees gives 0. Using the local direction would give full white in the turned cases.
  const Case cases[] = {
      {"straight down onto the floor", 0.0, true, 1.0},
      {"turned by 60 degrees", M_PI / 3, true, 0.5},
      {"grazing", M_PI / 2, true, 0.0},
      {"disabled light stays out", 0.0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvSceneNode* scene = newScene();
    OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
    OvMat4<double> turn;
    // The height of 5 has no effect on a directional light; the turn alone decides the result.
    turn.setTranslationRotation(OvVec3<double>(0, 0, 5), OvQuat<double>(OvVec3<double>(1, 0, 0), c.turn));
    parent->setLocalFrame(turn);
    scene->insertChild(parent, 0);
    OvLightNode* light = newWhiteLight(OvLight::eDirectional);
    light->setEnabled(c.enabled);
    parent->insertChild(light, 0);
    drawLitByTheScene(device, 16, scene, [] { drawFloorSquare(0, 0, 1); });
    // The middle of the 16 by 16 canvas. The margin of 2 leaves room for rounding to whole colour
    // steps, such as 127.5.
    const OvGraphics::Testing::OvPixel pixel = device.pixel(8, 8);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(double(pixel[channel]), c.lit * 255.0, 2.0) << "channel " << channel;
  }
}

// A point light lights a white floor facing +Z at the light's world distance: straight above
// the floor's centre at height h, with the attenuation (c, l, q) the diffuse term there is
// 1 / (c + l h + q h^2), whether the light stands there itself or through a moved or a scaled
// parent.
TEST_F(OvLightSceneFixture, APointLightFallsOffWithItsWorldDistance)
{
  OvGraphics::Testing::OvClipSpaceDevice device(16);
  ASSERT_NE(device.get(), nullptr) << "no EGL device on Mesa";
  struct Case
  {
    const char* name;
    OvVec3<double> parentPosition;
    double parentScale;
    OvVec3<double> position;
    OvVec3<float> attenuation;
    double height; // of the light above the floor, in the world
  };
  // At height 5 the linear factor 0.1 gives 1 / 1.5, or 170 of 255, and at height 10 it gives 1 /
  // 2, or 127.5. The quadratic case gives 1 / (1 + 0.02 x 25), again 170. Under the scale of 2 the
  // local height 2.5 becomes 5; measuring it in local units would give 204 instead.
  const Case cases[] = {
      {"unattenuated", {0, 0, 0}, 1, {0, 0, 5}, {1, 0, 0}, 5},
      {"linear", {0, 0, 0}, 1, {0, 0, 5}, {1, 0.1f, 0}, 5},
      {"linear, farther", {0, 0, 0}, 1, {0, 0, 10}, {1, 0.1f, 0}, 10},
      {"quadratic under a moved parent", {0, 0, 3}, 1, {0, 0, 2}, {1, 0, 0.02f}, 5},
      {"linear under a scaled parent", {0, 0, 0}, 2, {0, 0, 2.5}, {1, 0.1f, 0}, 5},
      {"constant above one", {0, 0, 0}, 1, {0, 0, 5}, {2, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvSceneNode* scene = newScene();
    OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
    parent->setPosition(c.parentPosition);
    parent->setScale(OvVec3<double>(c.parentScale, c.parentScale, c.parentScale));
    scene->insertChild(parent, 0);
    OvLightNode* light = newWhiteLight(OvLight::ePoint);
    light->setAttenuation(c.attenuation);
    light->setPosition(c.position);
    parent->insertChild(light, 0);
    // The square is small because its light is worked out at the corners. At 0.28 from the centre
    // under a light 5 up, the cosine is still about 0.998, less than one colour step away from
    // straight below. The corners of a square filling the canvas would have only 0.96.
    drawLitByTheScene(device, 16, scene, [] { drawFloorSquare(0, 0, 0.2f); });
    const double h = c.height;
    const double expected = 255.0 / (c.attenuation.x + c.attenuation.y * h + c.attenuation.z * h * h);
    const OvGraphics::Testing::OvPixel pixel = device.pixel(8, 8);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(double(pixel[channel]), expected, 3.0) << "channel " << channel;
  }
}

// A spot light lights the floor inside its cone only, about its world direction: from 2 units
// above the centre with the cut-off 0.3 the cone meets the floor within 2 tan 0.3 = 0.62 of
// the centre, whether the light is aimed down itself or through a turned parent. Each probe is
// a small square of floor, lit at its corners.
TEST_F(OvLightSceneFixture, ASpotLightLightsInsideItsConeOnly)
{
  const unsigned size = 64;
  OvGraphics::Testing::OvClipSpaceDevice device(size);
  ASSERT_NE(device.get(), nullptr) << "no EGL device on Mesa";
  struct Case
  {
    const char* name;
    double parentTurn; // about X
    OvVec3<double> position, direction;
  };
  // A quarter turn about X takes +Y to +Z, so (0, 2, 0) becomes (0, 0, 2) and (0, -1, 0) becomes
  // (0, 0, -1). Both cases thus end with the same light in the world, and one set of probes serves
  // them.
  const Case cases[] = {
      {"aimed down", 0, {0, 0, 2}, {0, 0, -1}},
      {"aimed through a turned parent", M_PI / 2, {0, 2, 0}, {0, -1, 0}},
  };
  struct Probe
  {
    double x, y;
    bool lit;
  };
  // The lit probes lie up to 0.45 from the centre and the dark ones 0.71 or more. With squares of
  // half size 0.04, the farthest lit corner is at 0.49 and the nearest dark one at 0.65. No square
  // straddles the cone's edge at 0.62, where blending between corners would blur the answer.
  const Probe probes[] = {{0, 0, true}, {0.4, 0, true}, {0, -0.45, true}, {0.8, 0, false}, {-0.5, 0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvSceneNode* scene = newScene();
    OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
    parent->setOrientation(OvQuat<double>(OvVec3<double>(1, 0, 0), c.parentTurn));
    scene->insertChild(parent, 0);
    OvLightNode* light = newWhiteLight(OvLight::eSpot);
    light->setCutOff(0.3f);
    light->setPosition(c.position);
    light->setDirection(c.direction);
    parent->insertChild(light, 0);
    drawLitByTheScene(device, size, scene, [&probes] {
      for (const Probe& probe : probes)
        drawFloorSquare(float(probe.x), float(probe.y), 0.04f);
    });
    for (const Probe& probe : probes) {
      SCOPED_TRACE(testing::Message() << "at (" << probe.x << ", " << probe.y << ")");
      // Clip space runs from -1 to 1 and the canvas from 0 to 64: x = 0.4 becomes 1.4 x 0.5 x 64 =
      // 44.8, pixel 44. A square is about 2.5 pixels wide, enough to cover the centre of that
      // pixel.
      const unsigned px = unsigned((probe.x + 1.0) * 0.5 * size);
      const unsigned py = unsigned((probe.y + 1.0) * 0.5 * size);
      const OvGraphics::Testing::OvPixel pixel = device.pixel(px, py);
      // Brightness inside the cone varies with the angle, so a loose lower bound is used there.
      // Outside, no light should arrive and one colour step is the limit.
      if (probe.lit)
        EXPECT_GE(int(pixel[0]), 40) << "inside the cone";
      else
        EXPECT_LE(int(pixel[0]), 1) << "outside the cone";
    }
  }
}

// Holds nothing itself: it carries the stream type, which the test bodies read as TypeParam to
// save and load in that form.
template <class Stream> class OvLightStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream, OvFoundation::OvK4TextStream>
    OvLightStreams;
TYPED_TEST_SUITE(OvLightStreamTest, OvLightStreams);

// Every kind of light node reads back as its own kind with the light it wrote, from each form
// of object file; the projector light's frustum follows the cut-off read.
TYPED_TEST(OvLightStreamTest, EachKindReadsBackAsItselfWithItsLight)
{
  // Pairs a way of making a light with the type that must come back. The pointer is of the base
  // class, so one body can set and check the shared values of each kind.
  struct Kind
  {
    const char* name;
    OvLightNode* (*make)();
    const OvFoundation::OvType& type;
  };
  // The lambdas capture nothing, so they turn into plain function pointers. Their return type is
  // written out because the create functions of the derived kinds give pointers to those kinds.
  const Kind kinds[] = {
      {"light", []() -> OvLightNode* { return OvLightNode::create(); }, OvLightNode::getType()},
      {"sun", []() -> OvLightNode* { return OvScene::OvSunLightNode::create(); }, OvScene::OvSunLightNode::getType()},
      {"shadow light", []() -> OvLightNode* { return OvScene::OvShadowLightNode::create(); },
       OvScene::OvShadowLightNode::getType()},
      {"projector light", []() -> OvLightNode* { return OvScene::OvProjectorLightNode::create(16); },
       OvScene::OvProjectorLightNode::getType()},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    OvLightNode* light = kind.make();
    light->setLightType(OvLight::eSpot);
    light->setDiffuse(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    light->setSpecular(OvColor(0.125f, 0.25f, 0.375f, 1.0f));
    light->setCutOff(0.4f);
    light->setBeamWidth(7.0f);
    light->setAttenuation(OvVec3<float>(1.5f, 0.25f, 0.125f));
    light->setIntensity(2.0f);
    light->setPosition(OvVec3<double>(-1, 4, 9));
    light->setDirection(OvVec3<double>(1, -2, -2));
    // Read while the original still exists, since it is destroyed before the copy is compared.
    const OvQuat<double> orientation = light->getOrientation();
    const std::string bytes = saveToMemory<TypeParam>(light);
    light->destroy();

    OvFoundation::OvObject* object = loadFromMemory<TypeParam>(bytes);
    ASSERT_NE(object, nullptr);
    // Compares the addresses of the type objects. A sun light read back as a plain light would
    // pass the cast below and fail only here.
    EXPECT_EQ(&object->getObjectType(), &kind.type);
    OvLightNode* copy = OvLightNode::cast(object);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLightType(), OvLight::eSpot);
    EXPECT_EQ(copy->getDiffuse(), OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(copy->getSpecular(), OvColor(0.125f, 0.25f, 0.375f, 1.0f));
    // 0.4 has no exact binary form, so equality after a text stream also shows that enough digits
    // were written.
    EXPECT_EQ(copy->getCutOff(), 0.4f);
    EXPECT_EQ(copy->getBeamWidth(), 7.0f);
    EXPECT_EQ(copy->getAttenuation(), OvVec3<float>(1.5f, 0.25f, 0.125f));
    EXPECT_EQ(copy->getIntensity(), 2.0f);
    EXPECT_TRUE(nearVector(copy->getPosition(), OvVec3<double>(-1, 4, 9), 1e-12));
    EXPECT_TRUE(nearQuat(copy->getOrientation(), orientation, 1e-12));
    // The direction (1, -2, -2) has the length 3, so the unit form is made of thirds.
    EXPECT_TRUE(nearVector(copy->getDirection(), OvVec3<double>(1.0 / 3, -2.0 / 3, -2.0 / 3), 1e-12));
    if (OvScene::OvProjectorLightNode* projector = OvScene::OvProjectorLightNode::cast(copy)) {
      // Asked for first so that the projection has taken up the cut-off before its angle is read:
      // 2 x 0.4 gives 0.8.
      projector->getBound();
      EXPECT_NEAR(projector->getProjection().getVerticalFov(), 0.8, 1e-6) << "twice the cut-off read";
    }
    copy->destroy();
  }
}

TYPED_TEST(OvLightStreamTest, RecordRoundTripsWithoutTheShadowFlag)
{
  OvLightNode* light = OvLightNode::create();
  light->setName("sun");
  light->setLightType(OvLight::eSpot);
  light->setDiffuse(OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  light->setCutOff(0.5f);
  light->setBeamWidth(12.0f);
  light->setAttenuation(OvVec3<float>(2.0f, 0.5f, 0.25f));
  light->setIntensity(3.0f);
  light->setPosition(OvVec3<double>(1, 2, 3));
  light->setDirection(OvVec3<double>(0, -1, 1));
  // Turned on to show what is left out: the pass exists on the original, while the copy must come
  // back with neither flag nor pass.
  light->setShadowCaster(true);
  ASSERT_NE(light->getShadowPass(), nullptr);
  const std::string bytes = saveToMemory<TypeParam>(light);
  // Taken after the save, so an orientation disturbed by writing would no longer agree with the
  // stored one.
  const OvQuat<double> orientation = light->getOrientation();
  light->destroy();

  OvLightNode* copy = OvLightNode::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "sun");
  EXPECT_EQ(copy->getLightType(), OvLight::eSpot);
  EXPECT_EQ(copy->getDiffuse().blue, 0.75f);
  EXPECT_EQ(copy->getCutOff(), 0.5f);
  EXPECT_EQ(copy->getBeamWidth(), 12.0f);
  EXPECT_EQ(copy->getAttenuation().y, 0.5f);
  EXPECT_EQ(copy->getIntensity(), 3.0f);
  EXPECT_TRUE(nearVector(copy->getPosition(), OvVec3<double>(1, 2, 3), 1e-12));
  EXPECT_TRUE(nearQuat(copy->getOrientation(), orientation, 1e-12));
  EXPECT_FALSE(copy->isShadowCaster());
  EXPECT_EQ(copy->getShadowPass(), nullptr);
  copy->destroy();
}

TEST(OvLightNodeTest, CloneKeepsFrameAndParametersButNotIntensityNorShadows)
{
  OvLightNode* light = OvLightNode::create();
  light->setLightType(OvLight::ePoint);
  light->setAmbient(OvColor(0.1f, 0.2f, 0.3f, 1.0f));
  light->setSpecular(OvColor(0.4f, 0.5f, 0.6f, 1.0f));
  // Three values lie outside their ranges on purpose. The copy must show 0.5 raised to 1, the
  // cut-off 9 lowered to cMaxCutOff and the beam width -3 raised to 0.
  light->setAttenuation(OvVec3<float>(0.5f, 1.0f, 2.0f));
  light->setCutOff(9.0f);
  light->setBeamWidth(-3.0f);
  light->setIntensity(4.0f);
  light->setPosition(OvVec3<double>(3, 2, 1));
  light->setDirection(OvVec3<double>(1, 1, 0));
  light->setShadowCaster(true);

  // The result of clone is first cast to the object base, because the node's own cast starts from
  // there. A null from either step is caught by the next line.
  OvLightNode* copy = OvLightNode::cast(dynamic_cast<OvFoundation::OvObject*>(light->clone(false)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLightType(), OvLight::ePoint);
  EXPECT_EQ(copy->getAmbient().green, 0.2f);
  EXPECT_EQ(copy->getSpecular().blue, 0.6f);
  EXPECT_EQ(copy->getAttenuation(), OvVec3<float>(1.0f, 1.0f, 2.0f)) << "the constant factor stays at least 1";
  EXPECT_EQ(copy->getCutOff(), OvLight::cMaxCutOff);
  EXPECT_EQ(copy->getBeamWidth(), 0.0f);
  EXPECT_EQ(copy->getPosition(), light->getPosition());
  EXPECT_EQ(copy->getOrientation(), light->getOrientation());
  // A new node supplies the default intensity, so the test does not repeat the number; the copy
  // must match it and not the original's 4.
  OvLightNode* fresh = OvLightNode::create();
  EXPECT_EQ(copy->getIntensity(), fresh->getIntensity()) << "the clone keeps its own intensity";
  fresh->destroy();
  EXPECT_EQ(copy->getShadowPass(), nullptr);
  EXPECT_FALSE(copy->getLight().getShadowParameter().getEnabledFlag());
  copy->destroy();
  light->destroy();
}

TEST_F(OvLightSceneFixture, ShadowCasterFlagRegistersOnePassWithTheSceneNode)
{
  OvSceneNode* first = newScene();
  // Two scenes show that the registration follows the light and does not stay with the scene it
  // entered first.
  OvSceneNode* second = newScene();
  OvLightNode* light = OvLightNode::create();

  // Outside a scene the pass is made and waits for one.
  light->setShadowCaster(true);
  // Kept for comparison by address: each later step must meet this same pass, never a new one.
  OvShadowPass* pass = light->editShadowPass();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->getLightNode(), light);
  EXPECT_TRUE(light->getLight().getShadowParameter().getEnabledFlag());

  first->insertChild(light, 0);
  ASSERT_EQ(first->getNbPasses(), 1u) << "entering a scene node registers the pass";
  EXPECT_EQ(first->getPass(0), pass);
  EXPECT_EQ(pass->getRootNode(), first) << "without a root of its own the pass draws the light's scene";

  light->setShadowCaster(true);
  EXPECT_EQ(light->editShadowPass(), pass) << "one pass only";
  EXPECT_EQ(first->getNbPasses(), 1u);

  light->setShadowCaster(false);
  EXPECT_EQ(first->getNbPasses(), 0u);
  EXPECT_EQ(light->editShadowPass(), pass) << "switching off only unregisters";
  EXPECT_FALSE(light->getLight().getShadowParameter().getEnabledFlag());

  light->setShadowCaster(true);
  // With false the light survives the removal and keeps its flag. That is why inserting it into
  // the second scene is enough to register the pass, without another call to setShadowCaster.
  first->removeChild(*light, false);
  EXPECT_EQ(first->getNbPasses(), 0u) << "leaving the scene takes the pass along";
  second->insertChild(light, 0);
  EXPECT_EQ(second->getNbPasses(), 1u);
  EXPECT_EQ(second->getPass(0), pass);
  EXPECT_TRUE(light->getLight().getShadowParameter().getEnabledFlag());

  // Here the light is destyoyed while its pass is still registered, and the scene must not go on
  // listing the pass. Neither light nor pass may be used after this line.
  second->removeChild(*light, true);
  EXPECT_EQ(second->getNbPasses(), 0u);
}

TEST(OvLightNodeTest, GraphicsObjectFinderReportsTheLight)
{
  OvLightNode* light = OvLightNode::create();
  OvScene::OvGraphicsObjectFinderVisitor visitor;
  // The search is limited to lights. What it must return is the light object inside the node, not
  // the node.
  visitor.insertGraphicsObjectType(OvLight::getType());
  visitor.applyTo(light);
  ASSERT_EQ(visitor.getFoundGraphicsObjects().size(), 1u);
  EXPECT_EQ(visitor.getFoundGraphicsObjects()[0], &light->getLight());
  light->destroy();
}

TEST(OvShadowPassTest, CreatedForALightWithTheShadowRecord)
{
  OvLightNode* light = OvLightNode::create();
  // Made directly for the light and not through its caster flag, so the test has to destroy the
  // pass itself.
  OvShadowPass* pass = OvShadowPass::createShadowPass(light);
  EXPECT_EQ(pass->getName(), "Shadow");
  EXPECT_EQ(pass->getPriority(), -5.0f);
  EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(1024, 1024));
  EXPECT_EQ(pass->getDepthMapSize(), OvShadowPass::e1024x1024);
  EXPECT_EQ(pass->getProgramLabelId(), int(OvGraphics::OvProgramLabelManager::cShadowLabelId));
  EXPECT_EQ(pass->getFrameBufferFormat().getColorBufferPixelFormat()->getFormatName(), "R8G8B8");
  EXPECT_EQ(pass->getFrameBufferFormat().getZBufferPixelFormat()->getFormatName(), "D32");
  EXPECT_EQ(pass->getFrameBufferFormat().getStencilBufferPixelFormat(), nullptr);
  EXPECT_EQ(pass->getLightNode(), light);
  EXPECT_EQ(pass->getRootNode(), nullptr) << "a light in no scene gives no root";
  EXPECT_EQ(pass->getNear(), 1.0);
  EXPECT_EQ(pass->getFar(), 500.0);
  // The offset is kept as a float, and 0.001f widened to double is not the double 0.001. The
  // expected value has to take the same route, as does 0.1f for the near distance below.
  EXPECT_EQ(pass->getZOffset(), double(0.001f));
  EXPECT_TRUE(pass->isFrustumBoundAutoScaled());
  EXPECT_FALSE(pass->isShimmeringEdgesReduction());
  pass->setNear(0.1);
  EXPECT_EQ(pass->getNear(), double(0.1f)) << "kept in single precision";

  // Cloned after the near distance was changed to 0.1: the copy still reads 1.0, so a clone starts
  // from the defaults and takes over just the light.
  OvShadowPass* copy = dynamic_cast<OvShadowPass*>(pass->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLightNode(), light);
  EXPECT_EQ(copy->getNear(), 1.0) << "own values are not copied";
  copy->destroy(true);
  pass->destroy(true);

  // The function accepts any node, but a transform node is no light: the pass is still made and
  // simply has none.
  OvScene::OvTransformNode* other = OvScene::OvTransformNode::create();
  OvShadowPass* orphan = OvShadowPass::createShadowPass(other);
  EXPECT_EQ(orphan->getLightNode(), nullptr) << "another node is ignored";
  orphan->destroy(true);
  other->destroy();
  light->destroy();
}

TEST(OvShadowPassTest, DepthMapSizeNamesSquareSizesOnly)
{
  struct Case
  {
    const char* name;
    int width;
    int height;
    OvShadowPass::OvDepthMapSize size;
  };
  // The last two cases fail in different ways: 1024 by 512 has a named width but is not square,
  // while 300 by 300 is square but has no name. Checking the width alone would wrongly name the
  // first of them.
  const Case cases[] = {
      {"256", 256, 256, OvShadowPass::e256x256},          {"512", 512, 512, OvShadowPass::e512x512},
      {"2048", 2048, 2048, OvShadowPass::e2048x2048},     {"4096", 4096, 4096, OvShadowPass::e4096x4096},
      {"not square", 1024, 512, OvShadowPass::eUserSize}, {"other", 300, 300, OvShadowPass::eUserSize},
  };
  OvShadowPass* pass = OvShadowPass::create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pass->setSize(c.width, c.height);
    EXPECT_EQ(pass->getDepthMapSize(), c.size);
  }
  // Sets a known size, so the two calls that follow have something they must leave alone.
  pass->setDepthMapSize(OvShadowPass::e512x512);
  EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(512, 512));
  pass->setDepthMapSize(OvShadowPass::eUserSize);
  EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(512, 512)) << "eUserSize changes nothing";
  // 17 lies outside the enumeration, so it must be turned away and not used to work out a size.
  pass->setDepthMapSize(OvShadowPass::OvDepthMapSize(17));
  EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(512, 512));
  pass->destroy(true);
}

namespace {
// A shadow pass whose frame stages can be run directly.
class OvProbeShadowPass : public OvShadowPass
{
public:
  OvProbeShadowPass()
    : OvShadowPass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
  {
  }
  using OvShadowPass::doRender;
  using OvShadowPass::postRender;
  using OvShadowPass::preRender;
};

// Applies the matrix to the point with a fourth coordinate of 1 and divides by the fourth result.
// The first index is the row, so the shift is read from column 3. Points must lie where that
// divisor is not 0, as those in front of the light do.
OvVec3<double> projectPoint(const OvMat4<double>& m, const OvVec3<double>& p)
{
  double out[4];
  for (unsigned r = 0; r < 4; ++r)
    out[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
  return OvVec3<double>(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}
} // namespace

// The frame stages switch the resource manager to shadow mode and back. A light disabled
// between preRender and postRender must not leave it switched.
TEST(OvShadowPassTest, PostRenderUndoesWhatPreRenderDidWhateverTheLightBecame)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  ASSERT_NE(manager, nullptr);
  // MRU enabled is the manager's normal state and serves here as the visible sign of the mode.
  // Starting from it lets each case read a change as the work of preRender.
  ASSERT_TRUE(manager->isMRUEnabled());
  struct Case
  {
    const char* name;
    bool withLight;
    bool enabledBefore;
    bool enabledAfter;
    bool switchedDuringFrame;
  };
  // What counts is the light at preRender. Disabled later, the switch must still be undone;
  // enabled later, there is nothing to undo, and postRender must not act on the light's new state.
  // Without a light the stages leave the manager alone.
  const Case cases[] = {
      {"enabled throughout", true, true, true, true},
      {"disabled between the stages", true, true, false, true},
      {"enabled between the stages", true, false, true, false},
      {"no light", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvLightNode* light = OvLightNode::create();
    light->setLightType(OvLight::ePoint);
    OvProbeShadowPass* pass = new OvProbeShadowPass;
    // The test's own reference keeps the pass alive when the light holding it is destroyed. The
    // pass can then be ended in the same way in the case where no light ever held it.
    pass->addReference();
    if (c.withLight)
      light->setShadowPass(pass);
    light->setEnabled(c.enabledBefore);
    OvGraphics::OvGraphicsPassRendererContext context;
    pass->preRender(context);
    // Off exactly when the case expects the switch, so this also catches a pass that switches for
    // a disabled light or for none.
    EXPECT_EQ(manager->isMRUEnabled(), !c.switchedDuringFrame);
    light->setEnabled(c.enabledAfter);
    pass->doRender(context);
    pass->postRender(context);
    EXPECT_TRUE(manager->isMRUEnabled()) << "back to normal after the frame";
    light->destroy();
    pass->removeReference();
    pass->destroy(true);
  }
}

// A spot light's depth map looks from the light's world frame through a cone of twice its
// cut-off: its axis maps to the map's centre and the cone's upper edge to its top.
TEST_F(OvLightSceneFixture, SpotSetUpGivesTheLightItsWorldToMapMatrix)
{
  OvSceneNode* scene = newScene();
  OvScene::OvTransformNode* parent = OvScene::OvTransformNode::create();
  OvMat4<double> shift;
  // The light stands at (0, 10, 0) and looks down, so the world origin lies on its axis, ten units
  // ahead. A set-up that used the local frame would look from the origin instead.
  shift.setTranslation(OvVec3<double>(0, 10, 0));
  parent->setLocalFrame(shift);
  scene->insertChild(parent, 0);
  OvLightNode* light = OvLightNode::create();
  light->setLightType(OvLight::eSpot);
  light->setCutOff(0.4f);
  light->setDirection(OvVec3<double>(0, -1, 0));
  parent->insertChild(light, 0);
  light->setShadowCaster(true);
  OvShadowPass* pass = light->editShadowPass();
  ASSERT_NE(pass, nullptr);
  // The range from 1 to 100 encloses the tested points at depth 10, and the offset is set to 0 so
  // that it does not shift the depth.
  pass->setNear(1.0);
  pass->setFar(100.0);
  pass->setZOffset(0.0);

  OvGraphics::OvGraphicsPassRendererContext context;
  // The pass that the light made is no probe: its frame stage is reached through the
  // graphics pass, where it is public.
  static_cast<OvGraphics::OvGraphicsPass*>(pass)->preRender(context);
  // Read after preRender, which fills in the number of splits and the matrix checked below.
  const OvGraphics::OvLight::OvShadowParameter& parameter = light->getLight().getShadowParameter();
  EXPECT_EQ(parameter.getNbSplits(), 1u);
  EXPECT_TRUE(
      nearVector(pass->getViewSafe()->getViewpoint().getMatrix().getTranslation(), OvVec3<double>(0, 10, 0), 1e-12))
      << "the view looks from the light's world position";
  const OvMat4<double>& shadow = parameter.getShadowBiasMatrix(0);
  // The map's coordinates run from 0 to 1, so a point on the axis lands at 0.5 in both directions.
  // Its depth lies strictly between the near and far ends.
  const OvVec3<double> axis = projectPoint(shadow, OvVec3<double>(0, 0, 0));
  EXPECT_NEAR(axis.x, 0.5, 1e-6);
  EXPECT_NEAR(axis.y, 0.5, 1e-6);
  EXPECT_GT(axis.z, 0.0);
  EXPECT_LT(axis.z, 1.0);
  // Ten units below the light, the cone's edge lies tan(0.4) x 10 away from the axis; the
  // light's up is -Z in the world once it looks down.
  const double edge = std::tan(double(0.4f)) * 10.0;
  // The edge is 0.4228 x 10, about 4.23 units from the axis, and must land half a map away from
  // the centre. The absolute value accepts either end, so the test does not fix which way the
  // map's y runs.
  const OvVec3<double> top = projectPoint(shadow, OvVec3<double>(0, 0, -edge));
  EXPECT_NEAR(top.x, 0.5, 1e-6);
  EXPECT_NEAR(std::fabs(top.y - 0.5), 0.5, 1e-6);
  // Ends the frame that preRender began, so that the shared resource manager is back in its normal
  // mode for the tests that follow.
  static_cast<OvGraphics::OvGraphicsPass*>(pass)->postRender(context);
}

namespace {
// Shortens the table rows. typeid drops a reference and the const directly under it, so const Vec&
// and Vec name the same type there; the const behind a pointer, as in const OvLightNode*, does
// count.
typedef OvVec3<double> Vec;
// The registration expected of each class, starting with its name and its base and ending with its
// methods, enumerations and attributes. An attribute names its getter and setter, with nullptr as
// the setter of a read-only one such as ShadowPass or Light. Enumeration values are written as
// numbers, so reordering the constants shows up. A method or attribute added to a registration
// needs its row here.
const std::vector<OvClassRows> gLightRows = {
    {"OvInfluenceNode", "OvNode", 1, false, {}, {}, {}},
    {"OvLightNode",
     "OvInfluenceNode",
     0,
     true,
     {constructor({}, typeid(OvLightNode*), "create"),
      method("getShadowPass", {}, typeid(const OvGraphics::OvGraphicsPass*)),
      method("isShadowCaster", {}, typeid(bool)),
      method("setShadowCaster", {&typeid(bool)}),
      method("getLightType", {}, typeid(OvLight::OvLightType)),
      method("getCutOff", {}, typeid(float)),
      method("getBeamWidth", {}, typeid(float)),
      method("getAttenuation", {}, typeid(const OvVec3<float>&)),
      method("setLightType", {&typeid(OvLight::OvLightType)}),
      method("setCutOff", {&typeid(float)}),
      method("setBeamWidth", {&typeid(float)}),
      method("setAttenuation", {&typeid(const OvVec3<float>&)}),
      method("getIntensity", {}, typeid(float)),
      method("setIntensity", {&typeid(float)}),
      method("getAmbient", {}, typeid(const OvColor&)),
      method("setAmbient", {&typeid(const OvColor&)}),
      method("getDiffuse", {}, typeid(const OvColor&)),
      method("setDiffuse", {&typeid(const OvColor&)}),
      method("getSpecular", {}, typeid(const OvColor&)),
      method("setSpecular", {&typeid(const OvColor&)}),
      method("setPosition", {&typeid(const Vec&)}),
      method("setDirection", {&typeid(const Vec&)}),
      method("setOrientation", {&typeid(const OvQuat<double>&)}),
      method("getPosition", {}, typeid(const Vec&)),
      method("getDirection", {}, typeid(Vec)),
      method("getOrientation", {}, typeid(const OvQuat<double>&))},
     {},
     {{"Intensity", "getIntensity", "setIntensity"},
      {"Ambient", "getAmbient", "setAmbient"},
      {"Diffuse", "getDiffuse", "setDiffuse"},
      {"Specular", "getSpecular", "setSpecular"},
      {"Position", "getPosition", "setPosition"},
      {"Orientation", "getOrientation", "setOrientation"},
      {"Direction", "getDirection", "setDirection"},
      {"LightType", "getLightType", "setLightType"},
      {"CutOff", "getCutOff", "setCutOff"},
      {"BeamWidth", "getBeamWidth", "setBeamWidth"},
      {"Attenuation", "getAttenuation", "setAttenuation"},
      {"ShadowCaster", "isShadowCaster", "setShadowCaster"},
      {"ShadowPass", "getShadowPass", nullptr}}},
    {"OvShadowPass",
     "OvScenePass",
     0,
     true,
     {method("isShimmeringEdgesReduction", {}, typeid(bool)), method("setShimmeringEdgesReduction", {&typeid(bool)}),
      method("getDepthMapSize", {}, typeid(OvShadowPass::OvDepthMapSize)),
      method("setDepthMapSize", {&typeid(OvShadowPass::OvDepthMapSize)}), method("getNear", {}, typeid(double)),
      method("setNear", {&typeid(double)}), method("getFar", {}, typeid(double)), method("setFar", {&typeid(double)}),
      method("getFrustumExtrusionTowardLight", {}, typeid(double)),
      method("setFrustumExtrusionTowardLight", {&typeid(double)}), method("isFrustumBoundAutoScaled", {}, typeid(bool)),
      method("setFrustumBoundAutoScaled", {&typeid(bool)}), method("getZOffset", {}, typeid(double)),
      method("setZOffset", {&typeid(double)}), method("getLightNode", {}, typeid(const OvLightNode*))},
     {{"OvDepthMapSize",
       {{"e256x256", 0},
        {"e512x512", 1},
        {"e1024x1024", 2},
        {"e2048x2048", 3},
        {"e4096x4096", 4},
        {"eUserSize", 5},
        {"eNbDepthMapSizes", 6}}}},
     {{"Light", "getLightNode", nullptr},
      {"Near", "getNear", "setNear"},
      {"Far", "getFar", "setFar"},
      {"IsFrustumBoundAutoScaled", "isFrustumBoundAutoScaled", "setFrustumBoundAutoScaled"},
      {"FrustumExtrusionTowardLight", "getFrustumExtrusionTowardLight", "setFrustumExtrusionTowardLight"},
      {"ZOffset", "getZOffset", "setZOffset"},
      {"DepthMapSize", "getDepthMapSize", "setDepthMapSize"},
      {"ShimmeringEdgesReduction", "isShimmeringEdgesReduction", "setShimmeringEdgesReduction"}}},
    {"OvMotionBlurPass",
     "OvScreenPass",
     0,
     true,
     {method("getPreviousPassWrap", {}, typeid(OvGraphics::OvTexture::OvWrap)),
      method("setPreviousPassWrap", {&typeid(OvGraphics::OvTexture::OvWrap)})},
     {},
     {{"PreviousPassWrap", "getPreviousPassWrap", "setPreviousPassWrap"}}},
};
// Takes one class entry as its parameter and needs no state besides it.
class OvLightRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

// Through the registered type: the light node's own overrides run, the shadow pass is read
// only, and both types create objects by name.
TEST(OvLightNodeTest, ReflectedAttributesReachTheNodesOwnMembers)
{
  // The first call fetches the type's factory function and the second runs it, so the light is
  // made without naming its create function.
  OvFoundation::OvObject* made = OvLightNode::getType().getObjectFactoryMethod()();
  OvLightNode* light = OvLightNode::cast(made);
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(light->setAttributeValue("Position", OvFoundation::OvField(Vec(1, 2, 3))));
  EXPECT_EQ(light->getPosition(), Vec(1, 2, 3));
  EXPECT_EQ(light->getLocalFrame().getTranslation(), Vec(1, 2, 3)) << "the light node's override ran";
  // Goes through setDirection by name: (0, 0, 4) is brought to unit length and turns the front
  // straight back, a half turn about Y. Reading the attribute gives (0, 0, 1), not the vector that
  // was set.
  ASSERT_TRUE(light->setAttributeValue("Direction", OvFoundation::OvField(Vec(0, 0, 4))));
  EXPECT_EQ(light->getOrientation(), OvQuat<double>(0, 1, 0, 0));
  const OvFoundation::OvField direction = light->getAttributeValue("Direction");
  ASSERT_TRUE(direction.isOfType<Vec>());
  EXPECT_TRUE(nearVector(direction.getValue<Vec>(), Vec(0, 0, 1), 1e-12));

  ASSERT_TRUE(light->setAttributeValue("ShadowCaster", OvFoundation::OvField(true)));
  ASSERT_NE(light->getShadowPass(), nullptr);
  const OvGraphics::OvGraphicsPass* pass = light->getShadowPass();
  // False is the right answer here: the attribute has no setter, so even a null of the proper
  // pointer type is refused and the pass stays.
  EXPECT_FALSE(light->setAttributeValue(
      "ShadowPass", OvFoundation::OvField(static_cast<const OvGraphics::OvGraphicsPass*>(nullptr))));
  EXPECT_EQ(light->getShadowPass(), pass) << "read only";
  light->destroy();

  OvFoundation::OvObject* shadow = OvShadowPass::getType().getObjectFactoryMethod()();
  ASSERT_NE(OvShadowPass::cast(shadow), nullptr);
  OvShadowPass::cast(shadow)->destroy(true);
}

// The read-only shadow pass reads as a field of the pass pointer, null while the node casts
// no shadow; the motion-blur pass is made by name and keeps its wrap through its attribute.
TEST(OvLightNodeTest, ShadowPassReadsBackAndTheMotionBlurPassIsMadeByName)
{
  // Made from the class name alone, which works only while the type is registered under that name.
  OvLightNode* light = OvLightNode::cast(OvFoundation::OvObject::create("OvLightNode"));
  ASSERT_NE(light, nullptr);
  struct Case
  {
    const char* name;
    bool caster;
  };
  // The order matters, as both cases use one node. Switching the flag off keeps the pass, so after
  // the caster case the pass would no longer read as null.
  for (const Case& c : {Case{"no shadow", false}, Case{"a shadow caster", true}}) {
    SCOPED_TRACE(c.name);
    light->setShadowCaster(c.caster);
    const OvFoundation::OvField pass = light->getAttributeValue("ShadowPass");
    // A null pointer still fills the field. This separates an attribute whose value is null from
    // one that could not be read.
    ASSERT_FALSE(pass.isEmpty());
    EXPECT_EQ(pass.toOvObject(), light->getShadowPass());
    EXPECT_EQ(light->getShadowPass() != nullptr, c.caster);
  }
  light->destroy();

  OvScene::OvMotionBlurPass* blur = OvScene::OvMotionBlurPass::cast(OvFoundation::OvObject::create("OvMotionBlurPass"));
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->getObjectType().getName(), "OvMotionBlurPass");
  // The field holds the enumeration type itself and not an integer, which the type check on the
  // value read back confirms.
  ASSERT_TRUE(blur->setAttributeValue("PreviousPassWrap", OvFoundation::OvField(OvGraphics::OvTexture::eRepeat)));
  EXPECT_EQ(blur->getPreviousPassWrap(), OvGraphics::OvTexture::eRepeat);
  const OvFoundation::OvField wrap = blur->getAttributeValue("PreviousPassWrap");
  ASSERT_TRUE(wrap.isOfType<OvGraphics::OvTexture::OvWrap>());
  EXPECT_EQ(wrap.getValue<OvGraphics::OvTexture::OvWrap>(), OvGraphics::OvTexture::eRepeat);
  blur->destroy(true);
}

// The class is stopped in a child process only: the rest of the program keeps it. A type
// made without the class's start has no visit function, so the finder passes the light by;
// the start inserts the function once.
TEST(OvLightNodeTest, FinderVisitsLightsBetweenTheClassStartAndStop)
{
  // In this style the child runs the test program anew up to this statement, so threads already
  // started in the parent do not matter to it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child finds one light, stops the class twice, and sees the type gone. The bare type then
  // finds none, and starting twice finds one again. Stopping once and making the bare type must
  // find none, which shows that the double start left no second visit function behind. Failed
  // expectations in a child do not reach the parent, so the outcome travels as the exit code.
  // Leaving by _exit skips exit handlers and static destructors, which would otherwise run with
  // the class stopped.
  EXPECT_EXIT(
      {
        auto nbFound = []() {
          // Gives 1 when the finder has a visit function for lights and 0 when it has none. The
          // light is destroyed before the count is returned, so none is alive when the class is
          // stopped.
          OvLightNode* light = OvLightNode::create();
          OvScene::OvGraphicsObjectFinderVisitor visitor;
          visitor.insertGraphicsObjectType(OvLight::getType());
          visitor.applyTo(light);
          const std::size_t found = visitor.getFoundGraphicsObjects().size();
          light->destroy();
          return found;
        };
        bool sound = nbFound() == 1;
        OvLightNode::finalizeClass();
        sound = sound && OvLightNode::msType == nullptr && OvFoundation::OvType::getType("OvLightNode") == nullptr;
        OvLightNode::finalizeClass();
        OvLightNode::initializeType();
        sound = sound && nbFound() == 0;
        OvLightNode::initializeClass();
        OvLightNode::initializeClass();
        sound = sound && nbFound() == 1;
        OvLightNode::finalizeClass();
        OvLightNode::initializeType();
        sound = sound && nbFound() == 0;
        ::_exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Runs once for each entry of the table, so a mismatch in one class does not hide the others.
TEST_P(OvLightRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// classRowsName makes the name of each case from its entry, which tells in a failure which class
// it was.
INSTANTIATE_TEST_SUITE_P(Lights, OvLightRegistrationTest, ::testing::ValuesIn(gLightRows), classRowsName);
