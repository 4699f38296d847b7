/*
 * Checks a transform node, which holds its local frame both as a matrix and as position, centre,
 * scale, orientation and scale orientation, and derives a world frame from its parent. Setters
 * recompose the matrix, a matrix given whole is split into components, and the tests go back and
 * forth between the two forms. They also cover cached world frames, placement in world axes,
 * clones, records of the current and older versions, and the registered methods. Nodes inserted
 * under a parent are ended by destroying the parent; clones and loaded nodes are destroyed on
 * their own.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvVoidVolume.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;
using OvScene::Testing::OvBoxNode;

namespace {

// A transform node whose world-frame state can be read.
class OvProbeTransform : public OvTransformNode
{
public:
  // Builds the probe in the two steps its class needs, construction and then initialize(). The
  // using-declaration below makes the validity query callable from the tests, without adding any
  // state to the node.
  static OvProbeTransform* make()
  {
    OvProbeTransform* node = new OvProbeTransform;
    node->initialize();
    return node;
  }
  using OvNodeInterface::isWorldFrameValid;
};

// The same probe for a plain node, used as a child to see whether a change of the parent reaches
// it.
class OvProbeLeaf : public OvNode
{
public:
  static OvProbeLeaf* make()
  {
    OvProbeLeaf* node = new OvProbeLeaf;
    node->initialize();
    return node;
  }
  using OvNodeInterface::isWorldFrameValid;
};

// Compares each coordinate on its own, so a failure names the axis. A tolerance of 0.0 asks for
// equality, and a coordinate that is not a number fails with any tolerance.
void expectPoint(const OvVec3<double>& actual, const OvVec3<double>& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectMatrix(const OvMat4<double>& actual, const OvMat4<double>& expected, double tolerance)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "(" << r << ", " << c << ")";
}

// The half turn takes (x, y) to (-x, -y), the quarter turn takes (x, y) to (-y, x). The expected
// points in the tables below follow from these two.
const OvQuat<double> cHalfTurnZ(OvVec3<double>(0, 0, 1), M_PI);
const OvQuat<double> cQuarterTurnZ(OvVec3<double>(0, 0, 1), M_PI / 2);

// Counts the "LocalFrame" announcements of a node.
struct OvFrameAnnouncements : public OvFoundation::OvHasSlots
{
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
                unsigned)
  {
    // A change of one component can be announced under other names too, so the count looks at the
    // name as well as at the kind of modification.
    if (type == OvFoundation::eAttributeModified && name == "LocalFrame")
      ++count;
  }
  int count = 0;
};
// The four argument types must match those of modified(), since the slot calls it with what the
// signal sends.
typedef OvFoundation::OvSlot4<OvFrameAnnouncements, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvFrameAnnouncementSlot;

} // namespace

TEST(OvTransformNodeTest, NewNodeIsNeutral)
{
  OvTransformNode* node = OvTransformNode::create();
  EXPECT_TRUE(node->getLocalFrame().isIdentity());
  EXPECT_TRUE(node->getWorldFrame().isIdentity());
  EXPECT_EQ(node->getPosition(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(node->getCenter(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(node->getScale(), OvVec3<double>(1, 1, 1));
  // A null orientation here means no rotation, which agrees with the identity frame checked above.
  EXPECT_TRUE(node->getOrientation().isNull());
  EXPECT_TRUE(node->getScaleOrientation().isNull());
  EXPECT_EQ(node->getNodeSize(), 1016u);
  node->destroy();
}

TEST(OvTransformNodeTest, ComponentsComposeInTheirOrder)
{
  struct Case
  {
    const char* name;
    OvVec3<double> position, center, scale;
    OvQuat<double> orientation, scaleOrientation;
    // Each pair is a point and the place where the local frame must put it.
    std::vector<std::pair<OvVec3<double>, OvVec3<double>>> images;
  };
  const Case cases[] = {
      {"half turn about a centre",
       {0, 0, 0},
       {1, 0, 0},
       {1, 1, 1},
       cHalfTurnZ,
       {},
       {{{1, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}}},
      {"the same, moved",
       {0, 0, 5},
       {1, 0, 0},
       {1, 1, 1},
       cHalfTurnZ,
       {},
       {{{1, 0, 0}, {1, 0, 5}}, {{0, 0, 0}, {2, 0, 5}}}},
      {"scale along turned axes",
       {0, 0, 0},
       {0, 0, 0},
       {2, 1, 1},
       {},
       cQuarterTurnZ,
       {{{0, 1, 0}, {0, 2, 0}}, {{1, 0, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* node = OvTransformNode::create();
    node->setCenter(c.center);
    node->setScale(c.scale);
    node->setScaleOrientation(c.scaleOrientation);
    node->setOrientation(c.orientation);
    node->setPosition(c.position);
    // With the centre at (1, 0, 0) the origin lies at -1 from it; the half turn makes that +1, so
    // it lands on (2, 0, 0) while the centre stays put. In the last case the scale axes are turned
    // by a quarter, so the factor 2 given for X stretches Y: (0, 1, 0) goes to (0, 2, 0) and (1,
    // 0, 0) does not move.
    for (const auto& image : c.images)
      expectPoint(node->getLocalFrame() * image.first, image.second);
    node->destroy();
  }
}

TEST(OvTransformNodeTest, FrameWithCentreSplitsBackIntoComponents)
{
  OvTransformNode* model = OvTransformNode::create();
  model->setCenter(OvVec3<double>(1, 2, 3));
  model->setOrientation(OvQuat<double>(OvVec3<double>(0, 1, 0), 0.7));
  model->setScale(OvVec3<double>(2, 3, 4));
  model->setPosition(OvVec3<double>(-1, 0, 2));
  // A copy, so the expected frame stays fixed whatever is asked of the model afterwards.
  const OvMat4<double> frame = model->getLocalFrame();

  OvTransformNode* node = OvTransformNode::create();
  OvFrameAnnouncements announcements;
  node->editModifiedSignal().connect(OvFrameAnnouncementSlot(&announcements, &OvFrameAnnouncements::modified));
  // The centre can't be found from a matrix, so it is given along with it. Another centre would
  // split the same matrix into another position; with the model's own, the position must come back
  // as (-1, 0, 2). Frame and centre change together but are announced once.
  node->setLocalFrame(frame, OvVec3<double>(1, 2, 3));
  EXPECT_EQ(announcements.count, 1);
  EXPECT_EQ(node->getCenter(), OvVec3<double>(1, 2, 3));
  expectPoint(node->getPosition(), OvVec3<double>(-1, 0, 2), 1e-9);
  // Recomposing the answered components gives the frame back.
  node->setScale(OvVec3<double>(1, 1, 1));
  // The detour through a scale of 1 is needed because setting a value the node already holds
  // changes nothing, and the matrix given above would then be answered without any recomposition.
  node->setScale(model->getScale());
  expectMatrix(node->getLocalFrame(), frame, 1e-9);
  // A slot built from the same object and method stands for the one connected earlier. It is taken
  // off before the node is destroyed and before the counter goes out of scope.
  node->editModifiedSignal().disconnect(OvFrameAnnouncementSlot(&announcements, &OvFrameAnnouncements::modified));
  node->destroy();
  model->destroy();
}

TEST(OvTransformNodeTest, SettingTheHeldValueInvalidatesNothing)
{
  OvProbeTransform* node = OvProbeTransform::make();
  OvProbeLeaf* child = OvProbeLeaf::make();
  ASSERT_TRUE(node->insertChild(child, 0));
  node->setPosition(OvVec3<double>(1, 2, 3));
  // Reading a world frame computes and keeps it. Both nodes are read first, or their frames would
  // not be valid and the checks after the setters would prove nothing.
  node->getWorldFrame();
  child->getWorldFrame();
  ASSERT_TRUE(node->isWorldFrameValid());
  ASSERT_TRUE(child->isWorldFrameValid());
  // The position is the one just set, the other four values are those of a new node, so none of
  // the five calls may drop a cached frame.
  node->setPosition(OvVec3<double>(1, 2, 3));
  node->setScale(OvVec3<double>(1, 1, 1));
  node->setOrientation(OvQuat<double>());
  node->setCenter(OvVec3<double>(0, 0, 0));
  node->setScaleOrientation(OvQuat<double>());
  EXPECT_TRUE(node->isWorldFrameValid());
  EXPECT_TRUE(child->isWorldFrameValid());

  // A single changed coordinate is enough to invalidate the node and, through it, the child. The
  // child has no frame of its own, so its world frame is then the parent's, with translation (1,
  // 2, 4).
  node->setPosition(OvVec3<double>(1, 2, 4));
  EXPECT_FALSE(node->isWorldFrameValid());
  EXPECT_FALSE(child->isWorldFrameValid());
  EXPECT_EQ(child->getWorldFrame().getTranslation(), OvVec3<double>(1, 2, 4));
  node->destroy();
}

TEST(OvTransformNodeTest, WorldFrameUnderAParentIsKeptExactly)
{
  OvTransformNode* parent = OvTransformNode::create();
  parent->setPosition(OvVec3<double>(1, 2, 3));
  parent->setOrientation(OvQuat<double>(OvVec3<double>(1, 1, 0).normalized(), 0.3));
  parent->setScale(OvVec3<double>(2, 2, 2));
  OvTransformNode* node = OvTransformNode::create();
  ASSERT_TRUE(parent->insertChild(node, 0));
  OvMat4<double> frame;
  frame.setTranslationRotation(OvVec3<double>(0.1, 0.2, 0.3), OvQuat<double>(OvVec3<double>(0, 0, 1), 1.1));
  // The node has to store a local frame, found through the inverse of the parent's world frame.
  // The given matrix is also kept as the world frame, as multiplying parent and local again would
  // bring in rounding and fail the exact comparison.
  node->setWorldFrame(frame);
  EXPECT_EQ(node->getWorldFrame(), frame) << "exactly the frame given";
  OvMat4<double> inverse;
  parent->getWorldFrame().getInverse(inverse);
  expectMatrix(node->getLocalFrame(), inverse * frame, 1e-12);

  // translateWorld under a parent scaled by 2: the local position moves by half.
  parent->setOrientation(OvQuat<double>());
  parent->setPosition(OvVec3<double>(0, 0, 0));
  // Both starting points are taken after the parent was reset, because its change moves the node
  // in the world. They are copies: getPosition() answers a reference to the node's own vector,
  // which would follow the move.
  const OvVec3<double> worldStart = node->getWorldFrame().getTranslation();
  const OvVec3<double> localStart = node->getPosition();
  // The parent still has its scale of 2 and no rotation now, so a step of 2 along the world's X is
  // a step of 1 in the parent's axes.
  node->translateWorld(OvVec3<double>(2, 0, 0));
  expectPoint(node->getWorldFrame().getTranslation(), worldStart + OvVec3<double>(2, 0, 0));
  expectPoint(node->getPosition(), localStart + OvVec3<double>(1, 0, 0));
  parent->destroy();
}

// Under a parent whose world frame has no inverse (scaled to nothing to hide its subtree, or
// flattened on one axis, or placed at a position that is not a number), no local frame puts
// the node at a world frame: the calls that place it in world axes leave it as it was, and it
// is back where it stood once the parent is.
TEST(OvTransformNodeTest, WorldPlacementUnderAParentWithoutInverseChangesNothing)
{
  const struct
  {
    const char* name;
    OvVec3<double> parentScale;
    OvVec3<double> parentPosition;
  } parents[] = {
      {"scaled to nothing", OvVec3<double>(0, 0, 0), OvVec3<double>(4, 0, 0)},
      {"flattened on Y", OvVec3<double>(1, 0, 1), OvVec3<double>(4, 0, 0)},
      {"at a position that is no number", OvVec3<double>(1, 1, 1), OvVec3<double>(NAN, 0, 0)},
  };
  // Captured by reference in the first two placements, so it must live as long as the table below.
  OvMat4<double> target;
  target.setTranslation(OvVec3<double>(7, 8, 9));
  const struct
  {
    const char* name;
    std::function<void(OvTransformNode&)> place;
  } placements[] = {
      {"setWorldFrame", [&](OvTransformNode& n) { n.setWorldFrame(target); }},
      {"setWorldFrame with a centre", [&](OvTransformNode& n) { n.setWorldFrame(target, OvVec3<double>(1, 1, 1)); }},
      {"translateWorld", [](OvTransformNode& n) { n.translateWorld(OvVec3<double>(1, 0, 0)); }},
      {"rotateWorld", [](OvTransformNode& n) { n.rotateWorld(cQuarterTurnZ); }},
  };
  // Three parents times four ways to place a node, each with new nodes so that no case sees what
  // another left behind.
  for (const auto& p : parents) {
    for (const auto& placement : placements) {
      SCOPED_TRACE(std::string(p.name) + ", " + placement.name);
      OvTransformNode* parent = OvTransformNode::create();
      OvTransformNode* node = OvTransformNode::create();
      ASSERT_TRUE(parent->insertChild(node, 0));
      node->setPosition(OvVec3<double>(1, 2, 3));
      node->setCenter(OvVec3<double>(0, 1, 0));
      // Copied while the parent is still neutral. It is the state that must survive the placement,
      // including the centre, which the second placement tries to replace.
      const OvMat4<double> local = node->getLocalFrame();
      parent->setPosition(p.parentPosition);
      parent->setScale(p.parentScale);
      placement.place(*node);
      EXPECT_EQ(node->getLocalFrame(), local);
      expectPoint(node->getPosition(), OvVec3<double>(1, 2, 3), 0.0);
      expectPoint(node->getCenter(), OvVec3<double>(0, 1, 0), 0.0);
      // Gives the parent a frame with an inverse again. The node must then stand at its own (1, 2,
      // 3) moved by (4, 0, 0), which is (5, 2, 3) without rounding.
      parent->setScale(OvVec3<double>(1, 1, 1));
      parent->setPosition(OvVec3<double>(4, 0, 0));
      expectPoint(node->getWorldFrame().getTranslation(), OvVec3<double>(5, 2, 3), 0.0);
      parent->destroy();
    }
  }
}

TEST(OvTransformNodeTest, MotionsMoveAlongTheirAxes)
{
  const OvQuat<double> q(OvVec3<double>(0, 0, 1), M_PI / 2);
  struct Case
  {
    const char* name;
    // A plain function pointer, which a lambda converts to as long as it captures nothing; that is
    // why the rotation is handed in as an argument.
    void (*move)(OvTransformNode& node, const OvQuat<double>& q);
    OvVec3<double> position;
  };
  const Case cases[] = {
      {"parent axes",
       [](OvTransformNode& n, const OvQuat<double>&) { n.translateParent(OvVec3<double>(1, 0, 0)); },
       {2, 2, 0}},
      {"own axes, turned a quarter",
       [](OvTransformNode& n, const OvQuat<double>& r) {
         n.setOrientation(r);
         n.translateLocal(OvVec3<double>(1, 0, 0));
       },
       {1, 3, 0}},
      {"turn about the world origin",
       [](OvTransformNode& n, const OvQuat<double>& r) { n.rotateWorld(r); },
       {-2, 1, 0}},
      {"turn about the parent origin",
       [](OvTransformNode& n, const OvQuat<double>& r) { n.rotateParent(r); },
       {-2, 1, 0}},
      {"turn in place", [](OvTransformNode& n, const OvQuat<double>& r) { n.rotateLocal(r); }, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* node = OvTransformNode::create();
    node->setPosition(OvVec3<double>(1, 2, 0));
    // Each motion starts from (1, 2, 0). A step along the node's own X after a quarter turn goes
    // along the parent's Y, giving (1, 3, 0). A quarter turn about the origin takes (1, 2) to (-2,
    // 1), the same for world and parent axes because the node has no parent. Turning in place
    // leaves the position alone.
    c.move(*node, q);
    expectPoint(node->getPosition(), c.position, 1e-12);
    node->destroy();
  }
}

TEST(OvTransformNodeTest, ClonesCopyFrameCentreAndChildren)
{
  OvTransformNode* node = OvTransformNode::create();
  node->setCenter(OvVec3<double>(1, 0, 0));
  node->setOrientation(cHalfTurnZ);
  node->setPosition(OvVec3<double>(0, 0, 5));
  node->insertChild(OvNode::create(), 0);
  node->insertChild(OvNode::create(), 1);
  // The clone gets children of its own, so the copy and the original are destroyed separately
  // below.
  OvTransformNode* copy = OvTransformNode::cast(node->clone(true));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getNbChildren(), 2u);
  expectMatrix(copy->getLocalFrame(), node->getLocalFrame(), 1e-15);
  EXPECT_EQ(copy->getCenter(), OvVec3<double>(1, 0, 0));
  copy->destroy();
  node->destroy();

  OvVoidGroupNode* group = OvVoidGroupNode::create();
  group->insertChild(OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0), 0);
  // Two boxes far apart would give an ordinary group a real extent. This group must answer the
  // void volume even so, and its clone must still carry both children.
  group->insertChild(OvBoxNode::create(OvVec3<double>(5, 0, 0), 2.0), 1);
  EXPECT_NE(dynamic_cast<const OvFoundation::OvVoidVolume*>(&group->getBound()), nullptr)
      << "the void volume, whatever the children";
  OvVoidGroupNode* groupCopy = OvVoidGroupNode::cast(group->clone(true));
  ASSERT_NE(groupCopy, nullptr);
  EXPECT_EQ(groupCopy->getNbChildren(), 2u);
  groupCopy->destroy();
  group->destroy();
}

namespace {
// Everything a transform answers about its frame, read in one fixed order (reads split the
// matrix, so both nodes compared are read alike).
struct OvFrameReadout
{
  OvMat4<double> local, world;
  OvVec3<double> position, center, scale;
  OvQuat<double> orientation, scaleOrientation;
  std::string record;

  // Answers copies of everything, so a readout stays as it was when the node changes or is
  // destroyed. The record is written last, after each component has been asked for.
  static OvFrameReadout of(const OvTransformNode& node)
  {
    OvFrameReadout r;
    r.local = node.getLocalFrame();
    r.world = node.getWorldFrame();
    r.position = node.getPosition();
    r.center = node.getCenter();
    r.scale = node.getScale();
    r.orientation = node.getOrientation();
    r.scaleOrientation = node.getScaleOrientation();
    r.record = saveToMemory<OvFoundation::OvK3TextStream>(&node);
    return r;
  }
};

// Compares without tolerance on purpose: two nodes that took the same steps must agree in the last
// digit, since a split made at another moment would show up first as a rounding difference.
void expectSameReadout(const OvFrameReadout& a, const OvFrameReadout& b)
{
  EXPECT_EQ(a.local, b.local);
  EXPECT_EQ(a.world, b.world);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.center, b.center);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_TRUE(a.orientation == b.orientation);
  EXPECT_TRUE(a.scaleOrientation == b.scaleOrientation);
  EXPECT_EQ(a.record, b.record);
}
} // namespace

// A node placed by its matrix alone keeps no components until something needs them. Whether
// they were made at once or on first need must change nothing: two nodes, one asked for a
// component right after it was made, go through the same random steps (matrices with and
// without centres, world frames, component setters, reads, records, clones) and answer the
// same at every check, bit for bit.
TEST(OvTransformNodeTest, ComponentsMadeOnFirstNeedAnswerAsComponentsMadeAtOnce)
{
  // The fixed seed makes a failure repeatable on one build. Another standard library or compiler
  // may draw other values, because the distributions' algorithms and the order in which a call's
  // arguments are evaluated are not fixed by the language.
  std::mt19937 random(20261229u);
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
  std::uniform_real_distribution<double> angle(-3.0, 3.0);
  // Kept well above zero, so the matrices drawn can be inverted and don't mirror.
  std::uniform_real_distribution<double> factor(0.25, 3.0);
  const auto vector = [&]() { return OvVec3<double>(coordinate(random), coordinate(random), coordinate(random)); };
  const auto rotation = [&]() { return OvQuat<double>(OvVec3<double>(1, 2, 3).normalized(), angle(random)); };
  // Zero or a random centre, half and half: a zero centre is the case that makes no block.
  const auto centre = [&]() { return random() % 2 == 0 ? OvVec3<double>(0, 0, 0) : vector(); };
  const auto frame = [&]() {
    OvMat4<double> m;
    m.setTransform(vector(), OvVec3<double>(0, 0, 0), rotation(),
                   OvVec3<double>(factor(random), factor(random), factor(random)), rotation());
    return m;
  };

  typedef std::function<void(OvTransformNode&)> Step;
  struct StepKind
  {
    const char* name;
    // Draws the random values once and answers a step that holds them by value. The values must
    // not be drawn inside the step itself: it runs on two nodes, which would then get different
    // matrices and could not be compared.
    std::function<Step()> make;
  };
  const std::vector<StepKind> kinds = {
      {"setLocalFrame",
       [&]() -> Step {
         const OvMat4<double> m = frame();
         // Captures the matrix by copy, since the local variable is gone by the time the step
         // runs. The steps below do the same with their values.
         return [m](OvTransformNode& n) { n.setLocalFrame(m); };
       }},
      {"setLocalFrame with centre",
       [&]() -> Step {
         const OvMat4<double> m = frame();
         const OvVec3<double> c = centre();
         return [m, c](OvTransformNode& n) { n.setLocalFrame(m, c); };
       }},
      {"setWorldFrame",
       [&]() -> Step {
         const OvMat4<double> m = frame();
         return [m](OvTransformNode& n) { n.setWorldFrame(m); };
       }},
      {"setWorldFrame with centre",
       [&]() -> Step {
         const OvMat4<double> m = frame();
         const OvVec3<double> c = centre();
         return [m, c](OvTransformNode& n) { n.setWorldFrame(m, c); };
       }},
      {"setPosition",
       [&]() -> Step {
         const OvVec3<double> v = vector();
         return [v](OvTransformNode& n) { n.setPosition(v); };
       }},
      {"setCenter",
       [&]() -> Step {
         const OvVec3<double> v = centre();
         return [v](OvTransformNode& n) { n.setCenter(v); };
       }},
      {"setScale",
       [&]() -> Step {
         const OvVec3<double> v(factor(random), factor(random), factor(random));
         return [v](OvTransformNode& n) { n.setScale(v); };
       }},
      {"setOrientation",
       [&]() -> Step {
         const OvQuat<double> q = rotation();
         return [q](OvTransformNode& n) { n.setOrientation(q); };
       }},
      {"setScaleOrientation",
       [&]() -> Step {
         const OvQuat<double> q = rotation();
         return [q](OvTransformNode& n) { n.setScaleOrientation(q); };
       }},
      {"read the local frame", []() -> Step { return [](OvTransformNode& n) { n.getLocalFrame(); }; }},
      {"read the centre", []() -> Step { return [](OvTransformNode& n) { n.getCenter(); }; }},
      {"write a record",
       []() -> Step { return [](OvTransformNode& n) { saveToMemory<OvFoundation::OvK3TextStream>(&n); }; }},
  };

  for (unsigned run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    OvTransformNode* early = OvTransformNode::create();
    // Left unread on purpose: asking this node for anything here would make its components as
    // well, and both nodes would then be the same case.
    OvTransformNode* late = OvTransformNode::create();
    // Asked with the components in agreement: no split, only the components made.
    EXPECT_EQ(early->getPosition(), OvVec3<double>(0, 0, 0));
    // From one to six steps, so short sequences, in which the late node may still have no
    // components at the end, turn up beside longer ones.
    const unsigned steps = 1 + random() % 6;
    std::string path;
    for (unsigned i = 0; i < steps; ++i) {
      const StepKind& kind = kinds[random() % kinds.size()];
      // Collects the names of the steps taken, so that a failure prints the sequence that led to
      // it.
      path += std::string(kind.name) + "; ";
      const Step step = kind.make();
      // The very same step object runs on both nodes, reads included, so the one difference
      // between them is the moment their components were made.
      step(*early);
      step(*late);
    }
    SCOPED_TRACE(path);
    // A clone and a loaded record of the late node, taken before anything reads it.
    OvTransformNode* clone = OvTransformNode::cast(late->clone(false));
    ASSERT_NE(clone, nullptr);
    OvTransformNode* loaded = OvTransformNode::cast(
        loadFromMemory<OvFoundation::OvK3TextStream>(saveToMemory<OvFoundation::OvK3TextStream>(late)));
    ASSERT_NE(loaded, nullptr);
    // The early node is cloned and saved in the same order as the late one. Cloning or writing may
    // itself make components, so another order would add a second difference between the nodes.
    OvTransformNode* earlyClone = OvTransformNode::cast(early->clone(false));
    OvTransformNode* earlyLoaded = OvTransformNode::cast(
        loadFromMemory<OvFoundation::OvK3TextStream>(saveToMemory<OvFoundation::OvK3TextStream>(early)));
    ASSERT_NE(earlyClone, nullptr);
    ASSERT_NE(earlyLoaded, nullptr);
    expectSameReadout(OvFrameReadout::of(*early), OvFrameReadout::of(*late));
    // Clones are compared with clones and loaded nodes with loaded nodes; a loaded node is not
    // held against its source here.
    expectSameReadout(OvFrameReadout::of(*earlyClone), OvFrameReadout::of(*clone));
    expectSameReadout(OvFrameReadout::of(*earlyLoaded), OvFrameReadout::of(*loaded));
    // The six nodes have no parent and share nothing, so each is destroyed by itself.
    for (OvTransformNode* node : {early, late, clone, loaded, earlyClone, earlyLoaded})
      node->destroy();
  }
}

TEST(OvTransformNodeTest, AFrameSplitsAboutTheLastCentreGiven)
{
  OvMat4<double> frame;
  frame.setTransform(OvVec3<double>(1, 2, 3), OvVec3<double>(0, 0, 0), cQuarterTurnZ, OvVec3<double>(2, 2, 2),
                     OvQuat<double>());
  const OvVec3<double> zero(0, 0, 0);
  const OvVec3<double> c(1, -2, 0.5);
  struct Case
  {
    const char* name;
    // The centres are given one after the other, each with the same frame; the last one must win.
    std::vector<OvVec3<double>> centres;
    bool world;
    OvVec3<double> expected;
  };
  const std::vector<Case> cases = {
      {"a centre", {c}, false, c},
      {"a centre, then none", {c, zero}, false, zero},
      {"none, then a centre", {zero, c}, false, c},
      {"none", {zero}, false, zero},
      {"a world frame with a centre", {c}, true, c},
      {"a world frame with a centre, then none", {c, zero}, true, zero},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OvTransformNode* node = OvTransformNode::create();
    // After {c, zero} the node must answer zero: a zero centre replaces an earlier one and does
    // not count as none given. Without a parent the world frame is also the local one, so both
    // branches can share the checks that follow.
    for (const OvVec3<double>& centre : k.centres) {
      if (k.world)
        node->setWorldFrame(frame, centre);
      else
        node->setLocalFrame(frame, centre);
    }
    EXPECT_EQ(node->getCenter(), k.expected);
    // The matrix was given whole and must be answered as it is, not rebuilt from components, hence
    // no tolerance.
    expectMatrix(node->getLocalFrame(), frame, 0.0);
    // Recomposed from the components split about that centre, the frame comes back.
    node->setScale(OvVec3<double>(1, 1, 1));
    node->setScale(OvVec3<double>(2, 2, 2));
    expectMatrix(node->getLocalFrame(), frame, 1e-9);
    node->destroy();
  }
}

TEST(OvTransformNodeTest, WhatAGetterAnswersFollowsTheSetters)
{
  // A fresh node answers its initial components; the answer is the node's own, and a
  // setter changes what the caller holds.
  OvTransformNode* node = OvTransformNode::create();
  // The references are taken before any setter runs, on a node that has not needed its components
  // yet. Components that were moved or replaced by a later setter would leave these references
  // behind.
  const OvVec3<double>& position = node->getPosition();
  const OvVec3<double>& scale = node->getScale();
  const OvQuat<double>& orientation = node->getOrientation();
  node->setPosition(OvVec3<double>(1, 2, 3));
  node->setScale(OvVec3<double>(2, 2, 2));
  node->setOrientation(cHalfTurnZ);
  EXPECT_EQ(position, OvVec3<double>(1, 2, 3));
  EXPECT_EQ(scale, OvVec3<double>(2, 2, 2));
  EXPECT_TRUE(orientation == cHalfTurnZ);
  node->destroy();
}

// Carries no state; it exists so that the tests below can be run once for each stream type in the
// list.
template <class Stream> class OvTransformStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream> OvTransformStreams;
TYPED_TEST_SUITE(OvTransformStreamTest, OvTransformStreams);

TYPED_TEST(OvTransformStreamTest, RecordKeepsFrameCentreAndChildren)
{
  OvTransformNode* node = OvTransformNode::create();
  // One third has no finite binary or decimal form. The exact comparison after loading therefore
  // fails if a stream writes too few digits or narrows the value to a float.
  node->setCenter(OvVec3<double>(1.0 / 3.0, 0, 0));
  node->setOrientation(OvQuat<double>(OvVec3<double>(0, 1, 0), 0.3));
  node->setPosition(OvVec3<double>(0, 0, 5));
  node->insertChild(OvNode::create(), 0);
  const std::string bytes = saveToMemory<TypeParam>(node);
  OvTransformNode* copy = OvTransformNode::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLocalFrame(), node->getLocalFrame());
  EXPECT_EQ(copy->getCenter(), node->getCenter());
  EXPECT_EQ(copy->getNbChildren(), 1u);
  copy->destroy();
  node->destroy();
}

namespace {
// Edits the text in place and answers nothing, as ASSERT_NE can be used just in functions that
// return void. When the text is not found, the assertion ends this helper but not the test that
// called it, which goes on with the text unedited.
void replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}
} // namespace

TEST(OvTransformNodeTest, OlderRecordsLoad)
{
  OvTransformNode* node = OvTransformNode::create();
  // 5 and 0.5 are exact as floats, so the older record, read in single precision, can be compared
  // without tolerance.
  node->setPosition(OvVec3<double>(0, 0, 5));
  node->setCenter(OvVec3<double>(0.5, 0, 0));
  node->setPickable(false, false);
  OvNode* child = OvNode::create();
  child->setName("kid");
  node->insertChild(child, 0);
  const std::string current = saveToMemory<OvFoundation::OvK3TextStream>(node);
  node->destroy();

  // Version 1: the same fields read as floats.
  std::string older = current;
  // The version is changed in the record's tag and in the separate entry for the class, so that
  // the reader takes the older path.
  replaceFirst(older, "OvTransformNode.2", "OvTransformNode.1");
  replaceFirst(older, "<OvTransformNode>\n2\n", "<OvTransformNode>\n1\n");
  OvTransformNode* one = OvTransformNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(older));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->getPosition(), OvVec3<double>(0, 0, 5));
  EXPECT_EQ(one->getCenter(), OvVec3<double>(0.5, 0, 0));
  EXPECT_EQ(one->getNbChildren(), 1u);
  one->destroy();

  // Version 0: the node record alone, then a single "child".
  std::string oldest = current;
  replaceFirst(oldest, "OvTransformNode.2", "OvTransformNode.0");
  replaceFirst(oldest, "<OvTransformNode>\n2\n", "<OvTransformNode>\n0\n");
  // A version 0 record has no group part, so the group's version entry goes as well; its children
  // array is turned into a single field further down.
  replaceFirst(oldest, "<OvGroupNode>\n0\n</OvGroupNode>\n", "");
  const std::string open = "<children>\n<array>\n";
  const std::string close = "</array>\n</children>\n";
  const std::size_t from = oldest.find(open);
  // Finds the first closing pair, which is the right one because the child is a plain node without
  // a children array of its own.
  const std::size_t to = oldest.find(close);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Taken before the erase below, which removes this text along with the tags around it.
  std::string kid = oldest.substr(from + open.size(), to - from - open.size());
  // Drops whatever follows the child's last tag inside the array, then ends it with one line
  // break, as a field's content needs.
  kid = kid.substr(0, kid.rfind('>') + 1) + "\n";
  // The length runs from the start of the opening tags to the end of the closing ones, so the
  // whole children field disappears.
  oldest.erase(from, to + close.size() - from);
  // The reader takes fields in order, so the single child goes right after the centre, the last of
  // the transform's own fields.
  replaceFirst(oldest, "</center>\n", "</center>\n<child>\n" + kid + "</child>\n");
  OvTransformNode* zero = OvTransformNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(oldest));
  ASSERT_NE(zero, nullptr);
  EXPECT_FALSE(zero->isPickable()) << "the node flags are read";
  EXPECT_EQ(zero->getPosition(), OvVec3<double>(0, 0, 5));
  // Asserted, not expected, because the next line would otherwise ask for a child that isn't
  // there.
  ASSERT_EQ(zero->getNbChildren(), 1u);
  EXPECT_EQ(zero->getChild(0)->getName(), "kid");
  zero->destroy();
}

namespace {
using namespace OvGraphics::Testing;
// What the classes must register: their methods with argument and result types, and each attribute
// with the getter and setter behind it. A change to the registration needs the same change here.
// typeid drops references and a const on the type itself, so a row for const OvVec3<double>& can't
// be told from one for a plain OvVec3<double>; the pointers taken from it stay valid until the
// program ends.
const std::vector<OvClassRows> gTransformRows = {
    {"OvTransformNode",
     "OvGroupNode",
     2,
     true,
     {constructor({}, typeid(OvTransformNode*), "create"), method("getPosition", {}, typeid(const OvVec3<double>&)),
      method("setPosition", {&typeid(const OvVec3<double>&)}), method("getScale", {}, typeid(const OvVec3<double>&)),
      method("setScale", {&typeid(const OvVec3<double>&)}), method("getCenter", {}, typeid(const OvVec3<double>&)),
      method("setCenter", {&typeid(const OvVec3<double>&)}),
      method("getOrientation", {}, typeid(const OvQuat<double>&)),
      method("setOrientation", {&typeid(const OvQuat<double>&)}),
      method("getScaleOrientation", {}, typeid(const OvQuat<double>&)),
      method("setScaleOrientation", {&typeid(const OvQuat<double>&)}),
      method("setLocalFrame", {&typeid(const OvMat4<double>&)}),
      method("getLocalFrame", {}, typeid(const OvMat4<double>&)),
      method("setWorldFrame", {&typeid(const OvMat4<double>&)}),
      method("getWorldFrame", {}, typeid(const OvMat4<double>&))},
     {},
     {{"Position", "getPosition", "setPosition"},
      {"Scale", "getScale", "setScale"},
      {"Center", "getCenter", "setCenter"},
      {"Orientation", "getOrientation", "setOrientation"},
      {"ScaleOrientation", "getScaleOrientation", "setScaleOrientation"}}},
    {"OvVoidGroupNode", "OvGroupNode", 0, true, {constructor({}, typeid(OvVoidGroupNode*), "create")}, {}, {}},
};
class OvTransformRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

// Runs once for each row of the table, so a failure points at one class.
TEST_P(OvTransformRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// ValuesIn copies the table's rows into parameters, and classRowsName gives each resulting test
// its name.
INSTANTIATE_TEST_SUITE_P(TransformNodes, OvTransformRegistrationTest, ::testing::ValuesIn(gTransformRows),
                         classRowsName);
