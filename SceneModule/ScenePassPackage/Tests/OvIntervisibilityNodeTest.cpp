/*
 * Tests an observer node, its depth pass and the compose pass that observers with one group index
 * share in a scene. An observer outside a scene has no compose pass and a disabled depth pass;
 * entering a scene creates the group's pass or joins it, and leaving renumbers the others or takes
 * the pass away with the last one. The fixture builds an empty scene and collects reports, so a
 * test can check both what changed and what was reported. Later cases save and reload observers,
 * compare the registered methods and attributes with a table, and end textures or compose passes
 * while observers still point at them.
 */
#include "ScenePassPackage/OvIntervisibilityNode.h"

#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "GraphicsPackage/OvProjection.h"

#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvIntervisibilityNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

::testing::Environment* const gIntervisibilityEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// These texts are compared whole with the collected reports, so a reworded message in the library
// has to be changed here too.
const char* const cBeyondMaximum = "Intervisibility > You try to register more Emitter than your device could accept";
const char* const cNotRegistered = "[Intervisibility]> Try to unregister non-registered node";

// The compose passes among the scene node's passes.
std::vector<OvComposeIntervisibilityPass*> composePasses(OvSceneNode& scene)
{
  // The result is a snapshot: tests call this again after each insertion or removal, because an
  // earlier list may hold a pass that has since ended. The cast gives null for passes of other
  // kinds, which filters them out.
  std::vector<OvComposeIntervisibilityPass*> passes;
  for (OvGraphics::OvBaseGraphicsPass* pass : scene.editAllPasses())
    if (OvComposeIntervisibilityPass* compose = OvComposeIntervisibilityPass::cast(pass))
      passes.push_back(compose);
  return passes;
}

// Each test gets a fresh scene, so group indices and render indices start anew and no compose pass
// is carried over from the test before.
class OvIntervisibilityNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The collector goes in before the scene exists and comes out after the scene has ended, so
    // whatever is reported while either happens lands in the collector.
    mReports.install(16);
    mScene = OvSceneNode::create();
  }
  void TearDown() override
  {
    mScene->destroy();
    mReports.uninstall();
  }
  OvIntervisibilityNode* addObserver(unsigned group)
  {
    // The group is given before the insertion because entering the scene is what picks the compose
    // pass. The child count as position appends the node, so observers of a group are numbered in
    // the order of the calls. A failed insertion is only an EXPECT: ASSERT cannot be used in a
    // function that returns a value.
    OvIntervisibilityNode* node = OvIntervisibilityNode::create(group);
    EXPECT_TRUE(mScene->insertChild(node, mScene->getNbChildren()));
    return node;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
};

TEST_F(OvIntervisibilityNodeTest, ANewObserverHasTheDefaultFrustumAndDepthPass)
{
  OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
  EXPECT_EQ(node->getEffectRange(), OvVec2<double>(0.1, 100.0));
  EXPECT_EQ(node->getFOV(), OvVec2<double>(0.785, 0.785));
  EXPECT_EQ(node->getMapSize(), OvShadowPass::e1024x1024);
  EXPECT_EQ(node->getVisibleColor(), OvColor(0, 1, 0, 0.4f));
  EXPECT_EQ(node->getObstructedColor(), OvColor(1, 0, 0, 0.4f));
  EXPECT_TRUE(node->isFrustumVisible());
  EXPECT_FALSE(node->isSelected());
  EXPECT_EQ(node->getFrustumThickness(), 1.0f);
  EXPECT_EQ(node->getGroupIndex(), 0u);
  // The angle 0.785 is the full opening, so half of it, 0.3925, gives the half width: 100 *
  // tan(0.3925) is about 41.4 at the far plane and 0.1 * tan(0.3925) about 0.041 at the near
  // plane. The node's scale carries the far half sizes and the far distance.
  const double side = 100.0 * std::tan(0.3925);
  EXPECT_NEAR(node->getScale().x, side, 1e-12);
  EXPECT_NEAR(node->getScale().y, side, 1e-12);
  EXPECT_EQ(node->getScale().z, 100.0);
  EXPECT_NEAR(node->getProjection().getRight(), 0.1 * std::tan(0.3925), 1e-12);
  EXPECT_EQ(node->getProjection().getNear(), 0.1);
  EXPECT_EQ(node->getProjection().getFar(), 100.0);

  const OvDepthIntervisibilityPass* depth = node->getDepthPass();
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->getName(), "DepthIntervisibilityPass");
  EXPECT_EQ(depth->getPriority(), -5.0f);
  EXPECT_EQ(depth->getSize(), (OvVec2<int>(1024, 1024)));
  EXPECT_EQ(depth->getProgramLabelId(), 1) << "\"Shadow\"";
  EXPECT_TRUE(depth->isDepthPass());
  // The depth pass exists from the node's creation, but it is switched on only once the node has a
  // compose pass to serve.
  EXPECT_FALSE(depth->isEnabled()) << "outside a scene";
  EXPECT_TRUE(depth->isLazyRenderingMode());
  EXPECT_EQ(depth->getViewPoint(), node);
  EXPECT_EQ(depth->getRootNode(), node);
  EXPECT_TRUE(depth->getSubPasses().empty()) << "a depth map draws no scene pass inside itself";
  ASSERT_NE(node->getDepthPassExtension(), nullptr);
  EXPECT_EQ(node->getDepthPassExtension()->getPass(), depth);

  // The frustum shape is an ordinary child of the node, so it counts in getNbChildren. The save
  // test relies on this count of one to notice a second frustum.
  ASSERT_EQ(node->getNbChildren(), 1u);
  EXPECT_EQ(node->getChild(0), node->getFrustumShape());
  const OvGraphics::OvPrimitive* frustum = node->getFrustumShape()->getGeometry()->getPrimitive(0);
  ASSERT_NE(frustum, nullptr);
  EXPECT_EQ(frustum->getPolygonMode(), OvGraphics::OvPrimitive::eLine);
  EXPECT_EQ(frustum->getPointSize(), 1.0f);
  // The wire pyramid opens along -Z from its apex at the origin, its base corners at
  // (+-1, +-1, -1): scaled by the node, it outlines the frustum.
  const OvFoundation::OvVolume<double>& outline = node->getFrustumShape()->getGeometry()->getBound();
  // On z the box runs from the base at -1 to the apex at 0, hence the other maximum for axis 2.
  // With the default scale the base lies 100 units ahead and reaches about 41.4 to each side.
  for (unsigned axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_NEAR(outline.getMinimum()[axis], -1.0, 1e-6);
    EXPECT_NEAR(outline.getMaximum()[axis], axis == 2 ? 0.0 : 1.0, 1e-6);
  }

  // A negative thickness is kept as given and only the drawn size is held at zero: -2 reads back
  // as -2 while the primitive gets 0.
  node->setFrustumThickness(-2.0f);
  EXPECT_EQ(node->getFrustumThickness(), -2.0f);
  EXPECT_EQ(frustum->getPointSize(), 0.0f);
  // The user size names no fixed map size, so it is ignored without a report and 1024x1024 stays.
  // A named size goes straight through to the depth pass.
  node->setMapSize(OvShadowPass::eUserSize);
  EXPECT_EQ(node->getMapSize(), OvShadowPass::e1024x1024);
  node->setMapSize(OvShadowPass::e512x512);
  EXPECT_EQ(depth->getSize(), (OvVec2<int>(512, 512)));
  node->destroy();
  // Read after the node has ended, so the check also covers its destruction.
  EXPECT_TRUE(mReports.take().empty());
}

// The frustum takes a projection as it is given: the horizontal angle follows the vertical
// one through the aspect, so that the rebuilt frustum has the projection's sides.
TEST_F(OvIntervisibilityNodeTest, AProjectionComesBackUnchangedFromTheFrustum)
{
  OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
  OvGraphics::OvProjection projection;
  // The arguments are the vertical angle 0.6, the aspect 2, near 1 and far 50.
  projection.setPerspective(0.6, 2.0, 1.0, 50.0);
  node->setProjection(projection);
  const OvGraphics::OvProjection& back = node->getProjection();
  // The sides pass through an arc tangent and a tangent on their way into the angles and back, so
  // they are compared with a tolerance. Near and far are stored as they come and must match
  // exactly.
  EXPECT_NEAR(back.getLeft(), projection.getLeft(), 1e-12);
  EXPECT_NEAR(back.getRight(), projection.getRight(), 1e-12);
  EXPECT_NEAR(back.getTop(), projection.getTop(), 1e-12);
  EXPECT_NEAR(back.getBottom(), projection.getBottom(), 1e-12);
  EXPECT_EQ(back.getNear(), 1.0);
  EXPECT_EQ(back.getFar(), 50.0);
  EXPECT_NEAR(node->getFOV().y, 0.6, 1e-12);
  // The aspect multiplies the tangent of the half angle, not the angle itself: 2 * atan(2 *
  // tan(0.3)) is about 1.108, whereas doubling the angle would give 1.2 and a narrower picture
  // would not come back.
  EXPECT_NEAR(node->getFOV().x, 2.0 * std::atan(2.0 * std::tan(0.3)), 1e-12);
  node->destroy();
}

// A range or an angle that makes no frustum is reported, and the observer keeps its frustum,
// its scale and the bound that its ancestors take in.
TEST_F(OvIntervisibilityNodeTest, ARangeOrAngleThatMakesNoFrustumIsReportedAndChangesNothing)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // As a double this lies just below pi, so the tangent of its half is a huge but finite positive
  // number. A check that only looked for an infinite or negative tangent would let it pass; the
  // angle itself has to be compared.
  const double halfTurn = 3.141592653589793;
  struct Case
  {
    const char* what;
    OvVec2<double> range;
    OvVec2<double> fov;
  };
  // These differ from the defaults, and the two angles differ from each other, so a fall back to
  // the defaults or a swap of the axes would show.
  const OvVec2<double> goodRange(0.5, 40.0);
  const OvVec2<double> goodFov(0.6, 0.4);
  // Each row spoils either the range or the angles and keeps the other good, so exactly one of the
  // two setters below has something to refuse.
  const Case cases[] = {
      {"near at the eye", OvVec2<double>(0.0, 40.0), goodFov},
      {"near behind the eye", OvVec2<double>(-1.0, 40.0), goodFov},
      {"far on the near plane", OvVec2<double>(5.0, 5.0), goodFov},
      {"far before near", OvVec2<double>(5.0, 2.0), goodFov},
      {"far infinite", OvVec2<double>(0.5, inf), goodFov},
      {"near NaN", OvVec2<double>(nan, 40.0), goodFov},
      {"far NaN", OvVec2<double>(0.5, nan), goodFov},
      {"no horizontal angle", goodRange, OvVec2<double>(0.0, 0.4)},
      {"negative vertical angle", goodRange, OvVec2<double>(0.6, -0.4)},
      {"a half turn", goodRange, OvVec2<double>(halfTurn, 0.4)},
      {"beyond a half turn", goodRange, OvVec2<double>(0.6, 4.0)},
      {"angle NaN", goodRange, OvVec2<double>(nan, 0.4)},
      {"angle infinite", goodRange, OvVec2<double>(0.6, inf)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parent stands in for the ancestors: its bound is built from the observer's, so a spoiled
    // scale would be seen there as well.
    OvTransformNode* group = OvTransformNode::create();
    OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
    group->insertChild(node, 0);
    node->setEffectRange(goodRange);
    node->setFOV(goodFov);
    // Taken as copies, since a reference into the node would change along with it and the
    // comparison would prove nothing.
    const OvGraphics::OvProjection before = node->getProjection();
    const OvVec3<double> scale = node->getScale();
    const OvVec3<double> boundMinimum = group->getBound().getMinimum();
    const OvVec3<double> boundMaximum = group->getBound().getMaximum();
    ASSERT_TRUE(mReports.take().empty());

    // Both setters run for each row. The one with the good value sets what is already there and
    // stays silent, so a single report must come from the refused one.
    node->setEffectRange(c.range);
    node->setFOV(c.fov);
    EXPECT_EQ(mReports.take().size(), 1u);

    EXPECT_EQ(node->getEffectRange(), goodRange);
    EXPECT_EQ(node->getFOV(), goodFov);
    EXPECT_FALSE(node->getProjection() != before);
    EXPECT_EQ(node->getScale(), scale);
    // Exact equality is meant: nothing may have been recomputed from the refused value. It also
    // catches a NaN that reached the bound, because NaN equals nothing, not even itself.
    const OvFoundation::OvVolume<double>& after = group->getBound();
    for (unsigned axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(after.getMinimum()[axis], boundMinimum[axis]) << axis;
      EXPECT_EQ(after.getMaximum()[axis], boundMaximum[axis]) << axis;
    }
    group->destroy();
  }

  // A projection whose depth range makes no frustum is refused as a whole.
  typedef void (*Spoil)(OvGraphics::OvProjection&);
  // Starting from near 0.5 and far 40, these give an infinite far plane, a near plane behind the
  // eye, and a far plane at 0.25, in front of the near one.
  const Spoil spoils[] = {
      [](OvGraphics::OvProjection& p) { p.setFar(std::numeric_limits<double>::infinity()); },
      [](OvGraphics::OvProjection& p) { p.setNear(-1.0, false); },
      [](OvGraphics::OvProjection& p) { p.setFar(0.25); },
  };
  for (Spoil spoil : spoils) {
    OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
    node->setEffectRange(goodRange);
    node->setFOV(goodFov);
    const OvGraphics::OvProjection before = node->getProjection();
    OvGraphics::OvProjection asked;
    // The depth range equals the good one before it is spoiled, but the angle and the aspect are
    // new. If the node took the angles before refusing the range, getFOV would no longer give 0.6
    // and 0.4.
    asked.setPerspective(0.3, 1.5, 0.5, 40.0);
    spoil(asked);
    // Empties the collector so that only what setProjection reports is counted.
    mReports.take();
    node->setProjection(asked);
    EXPECT_EQ(mReports.take().size(), 1u) << asked.getNear() << " " << asked.getFar();
    EXPECT_EQ(node->getEffectRange(), goodRange);
    EXPECT_EQ(node->getFOV(), goodFov);
    EXPECT_FALSE(node->getProjection() != before);
    node->destroy();
  }

  // A thickness that is not finite leaves the lines as they were; a negative one draws none.
  OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
  const OvGraphics::OvPrimitive* frustum = node->getFrustumShape()->getGeometry()->getPrimitive(0);
  // A positive value first, so that keeping the old thickness can be told from falling back to the
  // default 1 or to the 0 of a negative one.
  node->setFrustumThickness(3.0f);
  // NaN needs a test of its own in the setter: every ordering comparison with it is false, so a
  // clamp of negative values would not reliably stop it.
  for (float thickness : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    node->setFrustumThickness(thickness);
    EXPECT_EQ(mReports.take().size(), 1u);
    EXPECT_EQ(node->getFrustumThickness(), 3.0f);
    EXPECT_EQ(frustum->getPointSize(), 3.0f);
  }
  node->destroy();
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvIntervisibilityNodeTest, ObserversOfAGroupShareOneComposePass)
{
  OvIntervisibilityNode* first = addObserver(0);
  // An ASSERT, because the next statement indexes the list and an empty one would be read out of
  // range.
  ASSERT_EQ(composePasses(*mScene).size(), 1u);
  OvComposeIntervisibilityPass* pass = composePasses(*mScene)[0];
  EXPECT_EQ(pass->getName(), "CompositerPass");
  EXPECT_EQ(pass->getPriority(), 4.0f);
  EXPECT_EQ(pass->getIndex(), 0u);
  EXPECT_TRUE(pass->isEnabled());
  EXPECT_EQ(pass->getVisibleColor(), OvColor(0, 1, 0, 0.4f)) << "the node's colours go to the pass it creates";
  EXPECT_EQ(first->getComposePass(), pass);
  EXPECT_TRUE(first->getDepthPass()->isEnabled());
  // The depth pass is handed the compose pass too, so both links have to be set on entry and
  // cleared when the pass goes.
  EXPECT_EQ(first->getDepthPass()->getComposePass(), pass);

  OvIntervisibilityNode* second = addObserver(0);
  EXPECT_EQ(composePasses(*mScene).size(), 1u);
  EXPECT_EQ(second->getComposePass(), pass);
  // The render index is the observer's place within its group, not within the scene: the second of
  // group 0 gets 1, while the first of group 7 below starts at 0 again.
  EXPECT_EQ(second->getRenderIndex(), 1u);
  EXPECT_EQ(pass->getNbViewPoint(), 2u);
  OvIntervisibilityNode* other = addObserver(7);
  ASSERT_EQ(composePasses(*mScene).size(), 2u) << "another group, another pass";
  EXPECT_NE(other->getComposePass(), pass);
  EXPECT_EQ(other->getRenderIndex(), 0u);

  // In a scene the colours are those of the shared pass: what is set through one observer is read
  // through the other of its group, and group 7 keeps its defaults.
  first->setVisibleColor(OvColor(0, 0, 1, 0.5f));
  EXPECT_EQ(second->getVisibleColor(), OvColor(0, 0, 1, 0.5f));
  EXPECT_EQ(other->getVisibleColor(), OvColor(0, 1, 0, 0.4f));
  second->setIsZLinear(true);
  EXPECT_TRUE(first->isZLinear());
  EXPECT_TRUE(pass->isZLinear());
  // The flag was set through the second observer, yet the first one's depth pass changes its
  // program label from 1 to 3. The depth maps of a group must be written in the form its compose
  // pass reads.
  EXPECT_EQ(first->getDepthPass()->getProgramLabelId(), 3) << "\"LinearDepth\"";
  EXPECT_FALSE(other->isZLinear());

  // Leaving renumbers; the last to leave takes the pass and its extension away.
  const unsigned extensions = mScene->getNbExtensions();
  // The tests pass true where they are done with the node and false where they go on using it
  // after it has left the scene.
  mScene->removeChild(*first, true);
  EXPECT_EQ(second->getRenderIndex(), 0u);
  EXPECT_EQ(composePasses(*mScene).size(), 2u);
  mScene->removeChild(*second, true);
  ASSERT_EQ(composePasses(*mScene).size(), 1u);
  EXPECT_EQ(composePasses(*mScene)[0], other->getComposePass());
  // The count was taken while both observers were present, so one less means that only one
  // extension has gone once the whole group has left; the other group's pass and extension remain.
  EXPECT_EQ(mScene->getNbExtensions(), extensions - 1);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvIntervisibilityNodeTest, AGroupIndexChangeTakesEffectOnTheNextSceneEntry)
{
  OvIntervisibilityNode* node = addObserver(0);
  OvComposeIntervisibilityPass* pass = node->editComposePass();
  // The index is only stored here. Moving to another pass at once would leave the observer in a
  // group whose pass it did not join through scene entry.
  node->setGroupIndex(3);
  EXPECT_EQ(node->getComposePass(), pass) << "still in its parent's scene";
  mScene->removeChild(*node, false);
  // The observer was the last of group 0, so its pass has gone with it. The local pointer must not
  // be used from here on; the checks ask the node and the scene instead.
  EXPECT_EQ(node->getComposePass(), nullptr);
  EXPECT_FALSE(node->getDepthPass()->isEnabled());
  EXPECT_TRUE(composePasses(*mScene).empty());
  ASSERT_TRUE(mScene->insertChild(node, 0));
  ASSERT_NE(node->getComposePass(), nullptr);
  EXPECT_EQ(node->getComposePass()->getIndex(), 3u);
}

// Fewer than four texture image units leave no room for an observer (the subtraction would
// wrap to about four billion).
TEST(OvComposeIntervisibilityPassTest, TheMaximumIsTheTextureImageUnitsLessFour)
{
  struct Row
  {
    unsigned units, maximum;
  };
  // 16 units leave 12 and 5 leave a single observer. Exactly 4 gives 0 by plain subtraction, while
  // 3 and 0 reach 0 only because the subtraction is held back.
  for (const Row& row : {Row{16, 12}, Row{32, 28}, Row{5, 1}, Row{4, 0}, Row{3, 0}, Row{0, 0}}) {
    SCOPED_TRACE(row.units);
    EXPECT_EQ(OvComposeIntervisibilityPass::getMaximumNbNodes(row.units), row.maximum);
  }
}

TEST_F(OvIntervisibilityNodeTest, RegistrationBeyondTheDeviceMaximumIsRefused)
{
  OvGraphics::Testing::OvOffScreenDevice device(OvGraphics::Testing::OvPlatform::eEGL,
                                                OvGraphics::Testing::makeFormat(16, 16));
  ASSERT_NE(device.get(), nullptr);
  // The maximum is read from the current device, so the device has to be current before the pass
  // is asked for it.
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(device.get(), false);
  OvComposeIntervisibilityPass* pass = OvComposeIntervisibilityPass::create();
  // The test holds a reference of its own, so the pass does not depend on the nodes registered
  // with it. It is given back at the end, just before the pass is destroyed.
  pass->addReference();
  const unsigned maximum = pass->getMaximumNbNodes();
  ASSERT_GT(maximum, 0u);
  ASSERT_LT(maximum, 1000u) << "read from the board";
  std::vector<OvIntervisibilityNode*> nodes;
  // One node more than the maximum is made, hence the <=. The spare, nodes[maximum], is the one to
  // be refused.
  for (unsigned i = 0; i <= maximum; ++i)
    nodes.push_back(OvIntervisibilityNode::create(0));
  for (unsigned i = 0; i < maximum; ++i)
    ASSERT_TRUE(pass->registerNode(nodes[i]));
  EXPECT_EQ(nodes[maximum - 1]->getRenderIndex(), maximum - 1);
  EXPECT_FALSE(pass->registerNode(nodes[maximum]));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{cBeyondMaximum});
  // This frees a place first, so the refusal of nodes[1] that follows can only come from its being
  // registered already and not from the limit.
  EXPECT_TRUE(pass->unregisterNode(nodes[0]));
  EXPECT_FALSE(pass->registerNode(nodes[1])) << "twice: refused without a report";
  EXPECT_TRUE(mReports.take().empty());
  EXPECT_EQ(nodes[1]->getRenderIndex(), 0u) << "renumbered";
  EXPECT_FALSE(pass->unregisterNode(nodes[0]));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{cNotRegistered});
  // Starts at 1 because nodes[0] is out already and a second try would report again. Nodes leave
  // the pass before they are destroyed, so it never keeps a pointer to an ended one.
  for (unsigned i = 1; i < maximum; ++i)
    pass->unregisterNode(nodes[i]);
  for (OvIntervisibilityNode* node : nodes)
    node->destroy();
  pass->removeReference();
  pass->destroy(true);
}

// The lists follow the nodes; values for an index past them are dropped, never written
// beyond the lists.
TEST_F(OvIntervisibilityNodeTest, ComposeListsMoveWithTheNodesAndIgnoreOutsideIndices)
{
  OvComposeIntervisibilityPass* pass = OvComposeIntervisibilityPass::create();
  pass->addReference();
  std::vector<OvIntervisibilityNode*> nodes;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(OvIntervisibilityNode::create(0));
    ASSERT_TRUE(pass->registerNode(nodes.back()));
    EXPECT_EQ(nodes.back()->getRenderIndex(), unsigned(i));
  }
  EXPECT_TRUE(pass->isRecompilationPending());
  OvFoundation::OvMat4<double> marks[3];
  for (int i = 0; i < 3; ++i) {
    // One element of each matrix carries a mark, 1, 2 or 3, which tells afterwards which matrix
    // went where.
    marks[i](0, 3) = double(i + 1);
    pass->setShadowMatrix(marks[i], unsigned(i));
  }
  OvFoundation::OvMat4<double> stray;
  stray(0, 3) = 99.0;
  // With three nodes registered, 3 is the first index past the list and catches a test that is off
  // by one; 1000000 would reach far outside the memory of the list.
  pass->setShadowMatrix(stray, 3);
  pass->setShadowMatrix(stray, 1000000);
  // For these setters even index 0 is outside, because registering observers adds no entries to
  // the projector lists.
  pass->setProjectedTexture(nullptr, 0);
  pass->setBlendingFactor(0.5f, 0);
  EXPECT_EQ(pass->getNbProjectedTextures(), 0u) << "observers have no projector entries";
  ASSERT_TRUE(pass->unregisterNode(nodes[0]));
  ASSERT_EQ(pass->getNbViewPoint(), 2u);
  // Removing node 0 has to remove its matrix as well: the marks 1, 2, 3 become 2, 3, and nodes[2]
  // moves from index 2 to 1. If only the nodes were renumbered, each observer would be drawn with
  // its neighbour's matrix.
  EXPECT_EQ(pass->getShadowMatrix(0)(0, 3), 2.0);
  EXPECT_EQ(pass->getShadowMatrix(1)(0, 3), 3.0);
  EXPECT_EQ(nodes[2]->getRenderIndex(), 1u);
  for (int i = 1; i < 3; ++i)
    pass->unregisterNode(nodes[i]);
  for (OvIntervisibilityNode* node : nodes)
    node->destroy();
  pass->removeReference();
  pass->destroy(true);
}

TEST_F(OvIntervisibilityNodeTest, LazyRenderingWithoutAComposePassIsNeverRendering)
{
  OvIntervisibilityNode* alone = OvIntervisibilityNode::create(0);
  EXPECT_FALSE(alone->isRenderingNow()) << "no compose pass: no turn";
  // Without lazy rendering there are no turns to wait for, so the observer renders even though it
  // has no compose pass.
  alone->setLazyRenderingMode(false);
  EXPECT_TRUE(alone->isRenderingNow());
  alone->destroy();

  OvIntervisibilityNode* a = addObserver(0);
  OvIntervisibilityNode* b = addObserver(0);
  // Pass to render 0: the next frame draws index 1.
  EXPECT_FALSE(a->isRenderingNow());
  // The first observer has render index 0 and the second has 1, so the turn falls to the second.
  EXPECT_TRUE(b->isRenderingNow());
}

// With two observers of one group, the compose pass draws while either is active, whatever
// order their activation updates run in.
TEST_F(OvIntervisibilityNodeTest, TheComposePassDrawsWhileAnyObserverIsActive)
{
  OvIntervisibilityNode* a = addObserver(0);
  OvTransformNode* hidden = OvTransformNode::create();
  ASSERT_TRUE(mScene->insertChild(hidden, 1));
  OvIntervisibilityNode* b = OvIntervisibilityNode::create(0);
  ASSERT_TRUE(hidden->insertChild(b, 0));
  // Ignored only after the observer has entered below it: being hidden does not take the observer
  // out of its group, as the shared pass asserted next shows.
  hidden->setIgnored(true);
  OvComposeIntervisibilityPass* pass = a->editComposePass();
  ASSERT_EQ(b->getComposePass(), pass);
  // The updates are run by hand with the inactive observer last. If each one simply wrote its own
  // state into the shared pass, the second call would switch it off although the first observer
  // still needs it.
  a->editDepthPass()->updateActivation(nullptr);
  b->editDepthPass()->updateActivation(nullptr);
  EXPECT_TRUE(a->isActive());
  EXPECT_FALSE(b->isActive()) << "under an ignored parent";
  EXPECT_TRUE(pass->isEnabled()) << "the active first observer still needs its compose pass";
  // Now neither observer is active, and the pass may stop drawing.
  a->setEnabled(false);
  a->editDepthPass()->updateActivation(nullptr);
  b->editDepthPass()->updateActivation(nullptr);
  EXPECT_FALSE(pass->isEnabled());
  EXPECT_TRUE(a->getFrustumShape()->isEnabled()) << "the node's flag only";
}

TEST_F(OvIntervisibilityNodeTest, AWrittenObserverReadsBackWithOneFrustum)
{
  OvIntervisibilityNode* node = addObserver(5);
  // The values set here differ from the defaults, so an attribute that is lost on the way shows up
  // as a default in the copy.
  node->setEffectRange(OvVec2<double>(1.0, 40.0));
  node->setFOV(OvVec2<double>(0.5, 0.4));
  node->setPosition(OvVec3<double>(1, 2, 3));
  node->setMapSize(OvShadowPass::e256x256);
  node->setFrustumColor(OvColor(1, 1, 0, 1));
  node->setSelected(true);
  node->setObstructedColor(OvColor(0.5f, 0, 0, 0.25f));
  node->setNbSubdivision(4);
  // Saved while the node is in the scene, where its colours and subdivision are held by the shared
  // pass; they must reach the file all the same.
  const std::string files[3] = {OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(node),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(node),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(node)};
  EXPECT_EQ(node->getNbChildren(), 1u) << "the frustum is put back";
  EXPECT_EQ(node->getNbExtensions(), 1u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i == 0 ? "text" : i == 1 ? "binary" : "K4 text");
    OvIntervisibilityNode* copy = OvIntervisibilityNode::cast(
        i == 0   ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(files[i])
        : i == 1 ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(files[i])
                 : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(files[i]));
    ASSERT_NE(copy, nullptr);
    // A new observer comes with its own frustum shape and depth extension. If the file carried
    // them as well, the copy would have two of each.
    EXPECT_EQ(copy->getNbChildren(), 1u);
    EXPECT_EQ(copy->getNbExtensions(), 1u);
    EXPECT_EQ(copy->getGroupIndex(), 5u);
    EXPECT_EQ(copy->getEffectRange(), OvVec2<double>(1.0, 40.0));
    EXPECT_EQ(copy->getFOV(), OvVec2<double>(0.5, 0.4));
    EXPECT_EQ(copy->getPosition(), OvVec3<double>(1, 2, 3));
    // The view matrix has to follow the position that was read, not only the position attribute
    // itself.
    EXPECT_EQ(copy->getViewPointMatrix().getTranslation(), OvVec3<double>(1, 2, 3));
    EXPECT_EQ(copy->getMapSize(), OvShadowPass::e256x256);
    EXPECT_EQ(copy->getDepthPass()->getSize(), (OvVec2<int>(256, 256)));
    EXPECT_EQ(copy->getFrustumColor(), OvColor(1, 1, 0, 1));
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getObstructedColor(), OvColor(0.5f, 0, 0, 0.25f));
    EXPECT_EQ(copy->getNbSubdivision(), 4u);
    // The scale's z is the far distance, so 40 shows that the frustum was rebuilt from the range
    // that was read.
    EXPECT_NEAR(copy->getScale().z, 40.0, 1e-12);
    copy->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
  // Does nothing unless the variable is set. It then names an existing folder that receives the K3
  // text and binary files; the K4 text is not written. Binary mode keeps line ends as they were
  // saved, and a file that cannot be opened is skipped silently.
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    std::ofstream(std::string(folder) + "/intervisibility-node.k3a", std::ios::binary) << files[0];
    std::ofstream(std::string(folder) + "/intervisibility-node.k3b", std::ios::binary) << files[1];
  }
}

// type_info objects last until the program ends, so a table built at start-up may keep their
// addresses.
typedef const std::type_info* OvTypeId;
using OvGraphics::Testing::constructor;
using OvGraphics::Testing::method;
// typeid drops a reference and the const directly under it, so this is the same type as plain
// OvColor: the rows cannot tell a const reference from a value. The const of a pointed-at type
// does count, which is why the gradient getters of the node and of the pass have different rows.
const OvTypeId cColorArgument = &typeid(const OvColor&);
const OvTypeId cVec2Argument = &typeid(const OvVec2<double>&);
// Expected registration, one entry per class. The last list of an entry gives each attribute's
// name, getter and setter, and those methods appear in the method list too. Some pairs, such as
// the selection, the thickness and the node's gradient texture, are methods without an attribute.
// The node's "Nb Subdivision" has a blank and the pass's "NbSubdivision" has none.
const std::vector<OvGraphics::Testing::OvClassRows> gIntervisibilityRows = {
    {"OvIntervisibilityNode",
     "OvTransformNode",
     0,
     true,
     {constructor({&typeid(unsigned int)}, typeid(OvIntervisibilityNode*), "create"),
      method("setPosition", {&typeid(const OvVec3<double>&)}),
      method("setOrientation", {&typeid(const OvFoundation::OvQuat<double>&)}),
      method("setScale", {&typeid(const OvVec3<double>&)}),
      method("setScaleOrientation", {&typeid(const OvFoundation::OvQuat<double>&)}),
      method("getEffectRange", {}, typeid(const OvVec2<double>&)),
      method("setEffectRange", {cVec2Argument}),
      method("getFOV", {}, typeid(const OvVec2<double>&)),
      method("setFOV", {cVec2Argument}),
      method("getMapSize", {}, typeid(OvShadowPass::OvDepthMapSize)),
      method("setMapSize", {&typeid(OvShadowPass::OvDepthMapSize)}),
      method("isFrustumVisible", {}, typeid(bool)),
      method("setFrustumVisibility", {&typeid(bool)}),
      method("isSelected", {}, typeid(bool)),
      method("setSelected", {&typeid(bool)}),
      method("getFrustumThickness", {}, typeid(float)),
      method("setFrustumThickness", {&typeid(float)}),
      method("getFrustumColor", {}, typeid(const OvColor&)),
      method("setFrustumColor", {cColorArgument}),
      method("getFrustumHighlightedColor", {}, typeid(const OvColor&)),
      method("setFrustumHighlightedColor", {cColorArgument}),
      method("setVisibleColor", {cColorArgument}),
      method("getVisibleColor", {}, typeid(const OvColor&)),
      method("setObstructedColor", {cColorArgument}),
      method("getObstructedColor", {}, typeid(const OvColor&)),
      method("getNbSubdivision", {}, typeid(unsigned int)),
      method("setNbSubdivision", {&typeid(unsigned int)}),
      method("getGradientTexture", {}, typeid(const OvGraphics::OvTexture*)),
      method("setGradientTexture", {&typeid(OvGraphics::OvTexture*)}),
      method("isActive", {}, typeid(bool)),
      method("setActivation", {&typeid(bool)}),
      method("setGroupIndex", {&typeid(unsigned int)}),
      method("getGroupIndex", {}, typeid(unsigned int)),
      method("setAlphaLinearOnNbHits", {&typeid(bool)}),
      method("isAlphaLinearOnNbHits", {}, typeid(bool)),
      method("setIsZLinear", {&typeid(bool)}),
      method("isZLinear", {}, typeid(bool))},
     {},
     {{"EffectRange", "getEffectRange", "setEffectRange"},
      {"FOV", "getFOV", "setFOV"},
      {"MapSize", "getMapSize", "setMapSize"},
      {"ShowFrustum", "isFrustumVisible", "setFrustumVisibility"},
      {"Frustum Color", "getFrustumColor", "setFrustumColor"},
      {"Frustum Highlighted Color", "getFrustumHighlightedColor", "setFrustumHighlightedColor"},
      {"Group Index", "getGroupIndex", "setGroupIndex"},
      {"ObstructedColor", "getObstructedColor", "setObstructedColor"},
      {"VisibleColor", "getVisibleColor", "setVisibleColor"},
      {"Nb Subdivision", "getNbSubdivision", "setNbSubdivision"},
      {"AlphaLinearOnNbHits", "isAlphaLinearOnNbHits", "setAlphaLinearOnNbHits"},
      {"UseZLinear", "isZLinear", "setIsZLinear"}}},
    {"OvDepthIntervisibilityPass", "OvShadowPass", 0, false, {}, {}, {}},
    {"OvComposeIntervisibilityPass",
     "OvScreenPass",
     0,
     false,
     {method("setObstructedColor", {cColorArgument}), method("getObstructedColor", {}, typeid(const OvColor&)),
      method("setVisibleColor", {cColorArgument}), method("getVisibleColor", {}, typeid(const OvColor&)),
      method("setNbSubdivision", {&typeid(unsigned int)}), method("getNbSubdivision", {}, typeid(unsigned int)),
      method("setGradientTexture", {&typeid(OvGraphics::OvTexture*)}),
      method("getGradientTexture", {}, typeid(OvGraphics::OvTexture*))},
     {},
     {{"ObstructedColor", "getObstructedColor", "setObstructedColor"},
      {"VisibleColor", "getVisibleColor", "setVisibleColor"},
      {"NbSubdivision", "getNbSubdivision", "setNbSubdivision"},
      {"GradientTexture", "getGradientTexture", "setGradientTexture"}}},
};

// Empty, because the parameter is all a case needs: it runs once for each class in the table and
// needs no scene.
class OvIntervisibilityRegistrationTest : public ::testing::TestWithParam<OvGraphics::Testing::OvClassRows>
{
};

TEST_P(OvIntervisibilityRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Intervisibility, OvIntervisibilityRegistrationTest, ::testing::ValuesIn(gIntervisibilityRows),
                         OvGraphics::Testing::classRowsName);

// A plain TEST under the same suite name does not clash with the parameterized cases, since those
// run under the name prefixed with Intervisibility/.
TEST(OvIntervisibilityRegistrationTest, ObserversAreMadeByNameAndPassesAreNot)
{
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvIntervisibilityNode");
  OvIntervisibilityNode* node = OvIntervisibilityNode::cast(made);
  ASSERT_NE(node, nullptr);
  // Creation by name takes no group, so the observer starts in group 0.
  EXPECT_EQ(node->getGroupIndex(), 0u);
  node->destroy();
  EXPECT_EQ(OvFoundation::OvObject::create("OvComposeIntervisibilityPass"), nullptr);
  EXPECT_EQ(OvFoundation::OvObject::create("OvDepthIntervisibilityPass"), nullptr);
  EXPECT_TRUE(OvGraphics::OvProgramSourceManager::get().contains("OvIntervisibilityCompositer_vp.glsl"));
  EXPECT_TRUE(OvGraphics::OvProgramSourceManager::get().contains("OvIntervisibilityCompositer_fp.glsl"));
}

// Four attribute names hold blanks and are found under exactly those names; the same words
// run together, or the member names, find nothing.
TEST(OvIntervisibilityRegistrationTest, NamesWithBlanksAreFoundOnlyAsWritten)
{
  const OvFoundation::OvType& type = OvIntervisibilityNode::getType();
  struct Case
  {
    const char* name;
    bool found;
  };
  // The false rows are near misses: blanks left out, a doubled or trailing blank, a small first
  // letter, and words taken from the setter instead of the attribute.
  const Case cases[] = {{"Frustum Color", true},   {"Frustum Highlighted Color", true},
                        {"Group Index", true},     {"Nb Subdivision", true},
                        {"ShowFrustum", true},     {"UseZLinear", true},
                        {"FrustumColor", false},   {"FrustumHighlightedColor", false},
                        {"GroupIndex", false},     {"NbSubdivision", false},
                        {"Frustum  Color", false}, {"frustum color", false},
                        {"Group Index ", false},   {"FrustumVisibility", false},
                        {"ZLinear", false}};
  for (const Case& c : cases)
    EXPECT_EQ(type.getAttribute(c.name) != nullptr, c.found) << "'" << c.name << "'";

  OvIntervisibilityNode* node = OvIntervisibilityNode::cast(OvFoundation::OvObject::create("OvIntervisibilityNode"));
  ASSERT_NE(node, nullptr);
  // The field holds an unsigned value, the type that the getter returns and the setter takes.
  ASSERT_TRUE(node->setAttributeValue("Group Index", OvFoundation::OvField(3u)));
  EXPECT_EQ(node->getGroupIndex(), 3u);
  ASSERT_TRUE(node->setAttributeValue("Nb Subdivision", OvFoundation::OvField(5u)));
  EXPECT_EQ(node->getNbSubdivision(), 5u);
  ASSERT_TRUE(node->setAttributeValue("Frustum Color", OvFoundation::OvField(OvColor(1, 0, 0, 1))));
  EXPECT_EQ(node->getFrustumColor(), OvColor(1, 0, 0, 1));
  // The unknown name is refused and the 3 set before stays, so the value has not been passed to a
  // similar attribute.
  EXPECT_FALSE(node->setAttributeValue("GroupIndex", OvFoundation::OvField(4u)));
  EXPECT_EQ(node->getGroupIndex(), 3u);
  node->destroy();
}

// A gradient texture is pointed at, not owned: one that other code ends is let go by the
// observer and its compose pass, before or after the observer enters the scene.
TEST_F(OvIntervisibilityNodeTest, AnEndedGradientTextureIsLetGo)
{
  // Both orders matter. Before entry only the node knows the texture and must forget it, or it
  // would hand an ended pointer to the pass it creates; in the scene the compose pass points at it
  // too.
  for (bool inScene : {false, true}) {
    SCOPED_TRACE(inScene ? "ended while in the scene" : "ended before the scene");
    OvIntervisibilityNode* node = OvIntervisibilityNode::create(0);
    if (inScene) {
      ASSERT_TRUE(mScene->insertChild(node, mScene->getNbChildren()));
    }
    OvGraphics::OvTexture* gradient = OvGraphics::OvTexture::create();
    node->setGradientTexture(gradient);
    if (inScene) {
      EXPECT_EQ(node->getGradientTexture(), gradient);
    }
    gradient->destroy();
    if (!inScene) {
      ASSERT_TRUE(mScene->insertChild(node, mScene->getNbChildren()));
    }
    ASSERT_NE(node->getComposePass(), nullptr);
    EXPECT_EQ(node->getComposePass()->getGradientTexture(), nullptr);
    EXPECT_EQ(node->getGradientTexture(), nullptr);
    // A new observer of the group takes the shared pass; one leaving and coming back makes it anew.
    ASSERT_TRUE(mScene->removeChild(*node, false));
    ASSERT_TRUE(mScene->insertChild(node, mScene->getNbChildren()));
    EXPECT_EQ(node->getComposePass()->getGradientTexture(), nullptr);
    // Ending the observer also empties the group, so the next round starts without a compose pass
    // from this one.
    node->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The ways other code ends a group's compose pass while its observers stay in the scene.
struct OvComposeEndRow
{
  // Also the source of the case's name, which keeps only letters and digits, so rows must still
  // differ once the rest is dropped.
  const char* name;
  // Must leave the pass ended when it returns, which the fixture checks, while the observers stay
  // in the scene.
  void (*end)(OvSceneNode& scene, OvComposeIntervisibilityPass* pass);
};

OvPassExtension* extensionOf(OvSceneNode& scene, const OvComposeIntervisibilityPass* pass)
{
  // Extensions of other kinds fail the dynamic_cast and are passed over. The pass is only compared
  // by address, and null is returned when none of the extensions holds it.
  for (unsigned i = 0; i < scene.getNbExtensions(); ++i)
    if (OvPassExtension* extension = dynamic_cast<OvPassExtension*>(scene.editExtension(i)))
      if (extension->getPass() == pass)
        return extension;
  return nullptr;
}

const OvComposeEndRow gComposeEndRows[] = {
    {"its extension given no pass",
     [](OvSceneNode& scene, OvComposeIntervisibilityPass* pass) { extensionOf(scene, pass)->setPass(nullptr); }},
    {"its extension and the scene's pass list let it go",
     [](OvSceneNode& scene, OvComposeIntervisibilityPass* pass) {
       // The extension is found by the pass it holds, so it is looked up and removed before the
       // pass is taken from the list.
       scene.removeExtension(extensionOf(scene, pass), true);
       scene.removePass(pass, true);
     }},
};

// Takes the parameter through WithParamInterface, so the scene, the reports and addObserver come
// from the plain fixture and are not written twice.
class OvEndedComposePassTest : public OvIntervisibilityNodeTest, public ::testing::WithParamInterface<OvComposeEndRow>
{
protected:
  // Two observers of group 0 whose compose pass the row ends.
  void endComposePass()
  {
    mFirst = addObserver(0);
    mSecond = addObserver(0);
    OvComposeIntervisibilityPass* pass = mFirst->editComposePass();
    ASSERT_NE(pass, nullptr);
    ASSERT_NE(extensionOf(*mScene, pass), nullptr);
    // The guard turns false when its object ends, so the test can ask whether the pass is gone
    // without touching it. It has to be set up while the pass still lives.
    OvFoundation::OvGuardedObject guard(pass);
    GetParam().end(*mScene, pass);
    ASSERT_FALSE(guard) << "the row ends the pass";
  }

  OvIntervisibilityNode* mFirst = nullptr;
  OvIntervisibilityNode* mSecond = nullptr;
};

TEST_P(OvEndedComposePassTest, ObserversForgetItAndKeepTheirOwnSettings)
{
  // A failed ASSERT in the helper only returns from the helper. This wrapper stops the test as
  // well, so it does not go on with observers that were never made.
  ASSERT_NO_FATAL_FAILURE(endComposePass());
  for (OvIntervisibilityNode* node : {mFirst, mSecond}) {
    EXPECT_EQ(node->getComposePass(), nullptr);
    EXPECT_EQ(node->getDepthPass()->getComposePass(), nullptr);
    EXPECT_FALSE(node->getDepthPass()->isEnabled());
    EXPECT_FALSE(node->isRenderingNow()) << "no compose pass: no turn";
  }
  // With no compose pass the setters must store into the node itself. Toggling the node and
  // updating its activation are included because they too reach for the pass when there is one.
  mFirst->setVisibleColor(OvColor(0, 0, 1, 0.5f));
  mFirst->setObstructedColor(OvColor(1, 1, 0, 0.5f));
  mFirst->setNbSubdivision(3);
  mFirst->setIsZLinear(true);
  mFirst->setAlphaLinearOnNbHits(true);
  mFirst->setEnabled(false);
  mFirst->setEnabled(true);
  mFirst->editDepthPass()->updateActivation(nullptr);
  EXPECT_EQ(mFirst->getVisibleColor(), OvColor(0, 0, 1, 0.5f));
  EXPECT_EQ(mFirst->getObstructedColor(), OvColor(1, 1, 0, 0.5f));
  EXPECT_EQ(mFirst->getNbSubdivision(), 3u);
  EXPECT_TRUE(mFirst->isZLinear());
  EXPECT_EQ(mSecond->getVisibleColor(), OvColor(0, 1, 0, 0.4f)) << "no longer shared";
  // Changing settings does not make a new pass; only entering a scene does.
  EXPECT_TRUE(composePasses(*mScene).empty());
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvEndedComposePassTest, ObserversAreSavedAndCopiedWithTheirOwnSettings)
{
  ASSERT_NO_FATAL_FAILURE(endComposePass());
  mFirst->setObstructedColor(OvColor(0.5f, 0, 0, 0.25f));
  mFirst->setNbSubdivision(4);
  // The observer is written while it is in the scene without a pass, so the colours and the
  // subdivision must come from its own settings.
  OvIntervisibilityNode* copy =
      OvIntervisibilityNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(
          OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(mFirst)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getObstructedColor(), OvColor(0.5f, 0, 0, 0.25f));
  EXPECT_EQ(copy->getNbSubdivision(), 4u);
  EXPECT_EQ(copy->getComposePass(), nullptr);
  // The copy joins the scene's group anew: a pass of its own, which the old observers do not share.
  ASSERT_TRUE(mScene->insertChild(copy, mScene->getNbChildren()));
  ASSERT_EQ(composePasses(*mScene).size(), 1u);
  EXPECT_EQ(copy->getComposePass(), composePasses(*mScene)[0]);
  EXPECT_EQ(copy->getRenderIndex(), 0u);
  // Sitting in the same scene with the same group index is not enough to be taken into the new
  // pass: the old observer would have to enter anew.
  EXPECT_EQ(mFirst->getComposePass(), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvEndedComposePassTest, ObserversLeaveRejoinAndEndWithoutTouchingIt)
{
  ASSERT_NO_FATAL_FAILURE(endComposePass());
  // Leaving tells no ended pass and reports no unknown node.
  ASSERT_TRUE(mScene->removeChild(*mFirst, false));
  EXPECT_EQ(mFirst->getComposePass(), nullptr);
  // Back in the scene it makes the group's pass anew.
  ASSERT_TRUE(mScene->insertChild(mFirst, mScene->getNbChildren()));
  ASSERT_EQ(composePasses(*mScene).size(), 1u);
  OvComposeIntervisibilityPass* fresh = composePasses(*mScene)[0];
  EXPECT_EQ(mFirst->getComposePass(), fresh);
  // Only the observer that came back is counted; the second one is still in the scene but has not
  // joined.
  EXPECT_EQ(fresh->getNbViewPoint(), 1u);
  EXPECT_TRUE(mFirst->getDepthPass()->isEnabled());
  // The observer still without pass ends, then the one with it: the last takes the pass away.
  mSecond->destroy();
  EXPECT_EQ(fresh->getNbViewPoint(), 1u);
  mFirst->destroy();
  EXPECT_TRUE(composePasses(*mScene).empty());
  EXPECT_TRUE(mReports.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Intervisibility, OvEndedComposePassTest, ::testing::ValuesIn(gComposeEndRows),
                         [](const ::testing::TestParamInfo<OvComposeEndRow>& info) {
                           // Test names may hold only letters, digits and underscores, so blanks
                           // and apostrophes are dropped: "its extension given no pass" becomes
                           // "itsextensiongivennopass".
                           std::string name;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which a plain char can have.
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           return name;
                         });

} // namespace OvIntervisibilityNodeTestCases
