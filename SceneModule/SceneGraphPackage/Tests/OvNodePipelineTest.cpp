/*
 * Checks how nodes travel through chained pipeline stages, past frustum and label culling, to the
 * renderer, and checks the recursive culled walk beside that path. Small consumers, stages and
 * nodes defined between the tests record what reaches them, and the tests compare these records
 * with expected lists or strings. In the queued walks a flush feeds the culling unit, the unit
 * feeds the renderer, and the renderer pushes children back to the queue, so a single flush runs
 * the whole graph. The recursive walk needs no pipeline: it starts at a root with a culler and a
 * state. Nodes hold plain pointers to strings owned by the tests, so a string has to outlive the
 * walk that writes to it.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvCullingUnit.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvNodeFrustumCuller.h"
#include "SceneGraphPackage/OvNodeRenderer.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVoidVolume.h"
#include "ObjectPackage/OvAccumulatorPipeline.h"
#include "ObjectPackage/OvDebugPipeline.h"
#include "ObjectPackage/OvSlot.h"

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <random>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodePipelineTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;
typedef OvFoundation::OvPipeline<OvNodeInterface> OvNodePipeline;
typedef OvFoundation::OvCompositePipeline<OvNodeInterface> OvNodeComposite;

// The end of a chain: records what reaches it.
class OvNodeLog : public OvFoundation::OvConsumer<OvNodeInterface>
{
public:
  // Bare pointers are stored and nothing is handed on, so the log neither keeps a node alive nor
  // needs a consumer of its own.
  void push(OvNodeInterface* node) override { mPushed.push_back(node); }
  void flush() override { ++mFlushes; }
  void remove(OvNodeInterface* node) override { mRemoved.push_back(node); }
  void clear() override { ++mClears; }

  std::vector<OvNodeInterface*> mPushed;
  std::vector<OvNodeInterface*> mRemoved;
  int mFlushes = 0;
  int mClears = 0;
};

// A stage that records what it sees and hands it on.
class OvRecordingStage : public OvNodePipeline
{
public:
  void push(OvNodeInterface* node) override
  {
    // Recorded before handing on, so the stage counts a node whatever the stages after it do with
    // it.
    mSeen.push_back(node);
    OvNodePipeline::push(node);
  }
  std::vector<OvNodeInterface*> mSeen;
};

// Gives the tests one plain node to push. TearDown destroys it, so a test must neither destroy it
// nor hang it under a parent that would.
class OvNodePipelineTest : public ::testing::Test
{
protected:
  void SetUp() override { mNode = OvNode::create(); }
  void TearDown() override { mNode->destroy(); }
  OvNode* mNode = nullptr;
};

TEST_F(OvNodePipelineTest, CompositeChainsItsStagesToItsConsumer)
{
  // With neither stage nor consumer there is nowhere to send anything; the four calls just have to
  // return.
  OvNodeComposite empty;
  empty.push(mNode);
  empty.flush();
  empty.remove(mNode);
  empty.clear();
  EXPECT_EQ(empty.getAttachedConsumer(), nullptr) << "an empty composite without consumer swallows everything";

  OvNodeComposite composite;
  OvRecordingStage a, b, inserted;
  OvNodeLog c;
  // The consumer is attached before any stage exists, so inserting stages has to pass it on to
  // whichever stage is last: first a, then b.
  composite.attachConsumer(&c);
  // An index of ~0u, past any position, appends. After both calls a push runs through a, b and c
  // in that order.
  composite.insertPipeline(&a, ~0u);
  composite.insertPipeline(&b, ~0u);
  EXPECT_EQ(composite.getAttachedConsumer(), &c);
  EXPECT_EQ(a.getAttachedConsumer(), &b);
  EXPECT_EQ(b.getAttachedConsumer(), &c);
  composite.push(mNode);
  EXPECT_EQ(a.mSeen.size(), 1u) << "a push enters at the first stage only";
  EXPECT_EQ(c.mPushed.size(), 1u);

  // A stage already in the composite is moved, not added twice. Here its old and new index are
  // both 1, the case where unlinking and relinking could leave b chained to itself or cut off from
  // c.
  composite.insertPipeline(&b, 1);
  EXPECT_EQ(composite.getPipeline(0), &a);
  EXPECT_EQ(composite.getPipeline(1), &b);
  EXPECT_EQ(a.getAttachedConsumer(), &b) << "re-inserting B at its own place changes nothing";
  EXPECT_EQ(b.getAttachedConsumer(), &c);

  composite.insertPipeline(&inserted, 1);
  EXPECT_EQ(a.getAttachedConsumer(), &inserted);
  EXPECT_EQ(inserted.getAttachedConsumer(), &b);
  // The stages are locals of the test, so removal hands the pointer back and must not delete it.
  // The link to b has to go as well, or the removed stage would still feed the chain.
  EXPECT_EQ(composite.removePipeline(1), &inserted);
  EXPECT_EQ(inserted.getAttachedConsumer(), nullptr);

  // The order becomes b, a. Both ends change at once: b now feeds a, and a, now last, takes over
  // the consumer c.
  composite.insertPipeline(&b, 0);
  EXPECT_EQ(composite.getPipeline(0), &b);
  EXPECT_EQ(b.getAttachedConsumer(), &a) << "B moved to the front";
  EXPECT_EQ(a.getAttachedConsumer(), &c);

  EXPECT_EQ(composite.removePipeline(0), &b);
  EXPECT_EQ(b.getAttachedConsumer(), nullptr) << "the removed stage is unchained";
  // This is the second push a sees: the first came through the chain a, b, and none was made while
  // b stood in front.
  composite.push(mNode);
  EXPECT_EQ(a.mSeen.size(), 2u) << "pushes go to the new first stage";
  // An index beyond the end yields null instead of a stage, and inserting null is ignored, so a
  // remains as the one stage counted below.
  EXPECT_EQ(composite.removePipeline(5), nullptr);
  EXPECT_EQ(composite.getPipeline(5), nullptr);
  composite.insertPipeline(nullptr, 0);
  EXPECT_EQ(composite.getNbPipelines(), 1);
}

TEST_F(OvNodePipelineTest, AccumulatorHoldsUntilFlushed)
{
  OvNode* other = OvNode::create();
  OvFoundation::OvAccumulatorPipeline<OvNodeInterface> accumulator;
  OvNodeLog log;
  accumulator.attachConsumer(&log);
  accumulator.push(mNode);
  accumulator.push(other);
  // mNode is pushed a second time around other, so that a single remove has to clear all its
  // entries: mNode, other, mNode becomes other.
  accumulator.push(mNode);
  accumulator.remove(mNode);
  ASSERT_EQ(accumulator.getElements(), std::vector<OvNodeInterface*>{other});
  EXPECT_TRUE(log.mPushed.empty());
  // A flush first pushes the held elements to the consumer, passes the flush on once, and leaves
  // the accumulator empty, so a later flush does not deliver the same nodes again.
  accumulator.flush();
  EXPECT_EQ(log.mPushed, std::vector<OvNodeInterface*>{other});
  EXPECT_EQ(log.mFlushes, 1);
  EXPECT_TRUE(accumulator.getElements().empty());

  accumulator.detachConsumer();
  accumulator.push(other);
  accumulator.flush();
  EXPECT_TRUE(accumulator.getElements().empty()) << "a flush without consumer discards";
  other->destroy();
}

TEST_F(OvNodePipelineTest, DebugPipelineAnnouncesPushesWithoutConsumer)
{
  // Receives the signals of the debug pipeline. Both watchers are declared before the pipeline and
  // so are destroyed after it, which keeps the slots' targets alive as long as the signals that
  // hold them.
  struct OvPushWatcher : public OvFoundation::OvHasSlots
  {
    void seen(OvNodeInterface* node, OvFoundation::OvDebugPipeline<OvNodeInterface>*) { mSeen.push_back(node); }
    std::vector<OvNodeInterface*> mSeen;
  } before, after;
  typedef OvFoundation::OvSlot2<OvPushWatcher, OvNodeInterface*, OvFoundation::OvDebugPipeline<OvNodeInterface>*>
      OvWatchSlot;
  OvFoundation::OvDebugPipeline<OvNodeInterface> debug;
  debug.editPrePushSignal().connect(OvWatchSlot(&before, &OvPushWatcher::seen));
  debug.editPostPushSignal().connect(OvWatchSlot(&after, &OvPushWatcher::seen));
  // No consumer is attached, yet both signals have to fire, once each, with the pushed node.
  debug.push(mNode);
  EXPECT_EQ(before.mSeen, std::vector<OvNodeInterface*>{mNode});
  EXPECT_EQ(after.mSeen, std::vector<OvNodeInterface*>{mNode});
}

TEST_F(OvNodePipelineTest, CullingUnitStartsWithItsFrustumCullerAndSwitchesIt)
{
  OvCullingUnit unit;
  OvNodeLog log;
  // The unit is a composite whose first stage is its own culler. A consumer attached to the unit
  // therefore shows up on the culler, the last stage of the chain.
  ASSERT_EQ(unit.getNbPipelines(), 1);
  EXPECT_EQ(unit.getPipeline(0), &unit.getNodeFrustumCuller());
  unit.attachConsumer(&log);
  EXPECT_EQ(unit.getNodeFrustumCuller().getAttachedConsumer(), &log);
  EXPECT_TRUE(unit.isEnabled());
  EXPECT_TRUE(unit.getNodeFrustumCuller().isEnabled());
  // Switching the unit has to reach the culler too, in both directions; the culler keeps a flag of
  // its own that can be read separately.
  unit.disable();
  EXPECT_FALSE(unit.isEnabled());
  EXPECT_FALSE(unit.getNodeFrustumCuller().isEnabled());
  unit.enable();
  EXPECT_TRUE(unit.getNodeFrustumCuller().isEnabled());
}

// A frustum that holds the box from -10 to 10 on every axis.
OvFoundation::OvFrustum<double> cubeFrustum()
{
  // Each plane is a normal and a point on it, with the normal turned inward. The first, normal (1,
  // 0, 0) through (-10, 0, 0), keeps x from -10 upward; its partner keeps x up to 10. The other
  // two pairs do the same for y and z.
  const OvFoundation::OvPlane<double> planes[6] = {
      OvFoundation::OvPlane<double>(OvVec3<double>(1, 0, 0), OvVec3<double>(-10, 0, 0)),
      OvFoundation::OvPlane<double>(OvVec3<double>(-1, 0, 0), OvVec3<double>(10, 0, 0)),
      OvFoundation::OvPlane<double>(OvVec3<double>(0, 1, 0), OvVec3<double>(0, -10, 0)),
      OvFoundation::OvPlane<double>(OvVec3<double>(0, -1, 0), OvVec3<double>(0, 10, 0)),
      OvFoundation::OvPlane<double>(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -10)),
      OvFoundation::OvPlane<double>(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, 10))};
  return OvFoundation::OvFrustum<double>(planes);
}

TEST_F(OvNodePipelineTest, FrustumCullerDropsOutsideAndRejectedLabels)
{
  OvNodeFrustumCuller culler;
  OvNodeLog log;
  culler.attachConsumer(&log);
  culler.setFrustum(cubeFrustum());
  culler.setProgramLabelId(3);
  culler.setVisibleBoundEnabled(true);
  OvBoxNode* inside = OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0);
  OvBoxNode* outside = OvBoxNode::create(OvVec3<double>(50, 0, 0), 2.0);
  OvBoxNode* rejected = OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0);
  OvGraphics::OvLabelActivation* activation = new OvGraphics::OvLabelActivation;
  // The label switched off is the one the culler was given above. The rejected node's box lies at
  // the origin, inside the frustum, so nothing but the label can keep it out.
  activation->setLabelActivation(3, false);
  rejected->setLabelActivation(activation);

  struct
  {
    const char* name;
    OvNodeInterface* node;
    // Switches the frustum test alone. The outside box passes once the culler is disabled, while
    // the node with the rejected label stays out either way.
    bool enabled;
    bool passes;
  } const cases[] = {{"inside", inside, true, true},
                     {"outside", outside, true, false},
                     {"outside, culler disabled", outside, false, true},
                     {"label rejected", rejected, true, false},
                     {"label rejected, culler disabled", rejected, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.mPushed.clear();
    culler.setEnabled(c.enabled);
    culler.push(c.node);
    EXPECT_EQ(log.mPushed.size(), c.passes ? 1u : 0u);
  }
  // The cases above have merged boxes into the visible bound and left the culler disabled; both
  // are put back before the bound is measured.
  culler.resetVisibleBound();
  culler.setEnabled(true);
  culler.push(inside);
  EXPECT_EQ(culler.getLastState(), OvFoundation::eInside);
  // A box of size 2 at the origin reaches from -1 to 1, so its maximum corner is (1, 1, 1).
  EXPECT_EQ(culler.getVisibleBound().getMaximum(), OvVec3<double>(1, 1, 1));
  culler.resetVisibleBound();
  EXPECT_TRUE(culler.getVisibleBound().isNull());
  for (OvNode* node : {static_cast<OvNode*>(inside), static_cast<OvNode*>(outside), static_cast<OvNode*>(rejected)})
    node->destroy();
}

// The culler tests a finite box on all the planes at once: its answer is the frustum's own for
// boxes inside, across one or several planes and outside, and on the planes themselves.
TEST_F(OvNodePipelineTest, FrustumCullerAnswersAsItsFrustumForAnyBox)
{
  // A fixed seed repeats the same sequence on each run, so the frustum and box numbers in a
  // failure message can be found again with the same standard library.
  std::mt19937 random(20261230u);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  OvBoxNode* node = OvBoxNode::create();
  // Counts the outside, intersecting and inside answers, in that order. Without the counts the
  // comparison could pass on boxes that all fall on one side.
  unsigned states[3] = {0, 0, 0};
  for (int f = 0; f < 40; ++f) {
    // Six planes facing the origin from random slants and distances; every fourth frustum an
    // axis-aligned box of whole units, on whose planes the faces of whole-unit boxes lie.
    OvFoundation::OvPlane<double> planes[6];
    for (int i = 0; i < 6; ++i) {
      OvVec3<double> direction(unit(random), unit(random), unit(random));
      // Lies between 2 and 10, so it stays positive and the origin is on the inner side of all six
      // planes.
      double distance = 6.0 + 4.0 * unit(random);
      if (f % 4 == 0) {
        // i / 2 picks the axis and i % 2 the sign. For i = 3 that is axis 1 and a minus, giving
        // (0, -1, 0).
        direction = OvVec3<double>(i / 2 == 0 ? 1 : 0, i / 2 == 1 ? 1 : 0, i / 2 == 2 ? 1 : 0) * (i % 2 == 0 ? 1 : -1);
        distance = std::round(distance);
      }
      // The distance is measured along this direction, so it needs unit length; otherwise the
      // plane would lie nearer or farther than drawn.
      direction.normalize();
      // The plane goes through the point at that distance and its normal points back to the
      // origin, which makes the side of the origin the inside.
      planes[i] = OvFoundation::OvPlane<double>(-direction, direction * distance);
    }
    const OvFoundation::OvFrustum<double> frustum(planes);
    ASSERT_EQ(frustum.getState(), OvFoundation::eFinite);
    OvNodeFrustumCuller culler;
    culler.setFrustum(frustum);
    for (int b = 0; b < 200; ++b) {
      OvVec3<double> center(unit(random) * 12.0, unit(random) * 12.0, unit(random) * 12.0);
      double size = 0.1 + 6.0 * std::abs(unit(random));
      if (b % 4 == 0) {
        center = OvVec3<double>(std::round(center.x), std::round(center.y), std::round(center.z));
        // Doubling a whole number keeps the half extent whole, so the faces fall on whole
        // coordinates. A size of 2.6 rounds to 3 and becomes 6; around a center at 4 the faces lie
        // at 1 and 7. A size below 0.5 becomes 0, a box shrunk to a point.
        size = 2.0 * std::round(size);
      }
      node->setBox(center, size);
      // The frustum's own answer is the measure, including for faces that lie exactly on a plane,
      // where a different rounding or comparison in the culler would show first.
      const OvFoundation::OvVolumeIntersectionState expected = frustum.intersects(node->getBound());
      EXPECT_EQ(culler.passes(*node), expected != OvFoundation::eOutside) << "frustum " << f << ", box " << b;
      // Reads the state that the call to passes just before has left in the culler, so the two
      // checks have to stay in this order.
      EXPECT_EQ(culler.getLastState(), expected) << "frustum " << f << ", box " << b;
      // Keeps an answer outside these three states from being counted as one of them.
      if (expected >= OvFoundation::eOutside && expected <= OvFoundation::eInside)
        ++states[expected == OvFoundation::eOutside ? 0 : expected == OvFoundation::eIntersecting ? 1 : 2];
    }
  }
  // Every answer came up.
  EXPECT_GT(states[0], 0u);
  EXPECT_GT(states[1], 0u);
  EXPECT_GT(states[2], 0u);
  node->destroy();
}

// A box with a coordinate or an extent that is no number lies nowhere: the culler drops it, as
// its frustum and the recursive walk's culler answer, instead of taking it for inside and
// letting its children past the frustum test. Infinite boxes get the frustum's answer too.
TEST_F(OvNodePipelineTest, FrustumCullerDropsABoxThatIsNoNumberAsItsFrustumDoes)
{
  // Comparisons with NaN are false. A test that asks only whether a box lies beyond a plane would
  // therefore never find this one there, and would end up calling it inside.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct
  {
    const char* name;
    OvVec3<double> center;
    double size;
    // Set where the frustum's answer itself has to be outside. For infinite boxes the cullers just
    // have to agree with whatever the frustum says.
    bool noNumber;
  } const cases[] = {
      {"no number as x", OvVec3<double>(nan, 0, 0), 2.0, true},
      {"no number as y", OvVec3<double>(0, nan, 0), 2.0, true},
      {"no number as z", OvVec3<double>(0, 0, nan), 2.0, true},
      {"no number as every coordinate", OvVec3<double>(nan, nan, nan), 2.0, true},
      {"no number as extent", OvVec3<double>(0, 0, 0), nan, true},
      {"infinitely far", OvVec3<double>(infinity, 0, 0), 2.0, false},
      {"infinitely far the other way", OvVec3<double>(0, -infinity, 0), 2.0, false},
      {"infinitely wide", OvVec3<double>(0, 0, 0), infinity, false},
  };
  OvNodeFrustumCuller culler;
  culler.setFrustum(cubeFrustum());
  OvNodeCuller recursive;
  recursive.setFrustum(cubeFrustum());
  OvNodeLog log;
  culler.attachConsumer(&log);
  OvBoxNode* node = OvBoxNode::create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->setBox(c.center, c.size);
    const OvFoundation::OvVolumeIntersectionState expected = cubeFrustum().intersects(node->getBound());
    if (c.noNumber) {
      EXPECT_EQ(expected, OvFoundation::eOutside);
    }
    log.mPushed.clear();
    culler.push(node);
    EXPECT_EQ(culler.getLastState(), expected);
    EXPECT_EQ(log.mPushed.size(), expected == OvFoundation::eOutside ? 0u : 1u);
    // The recursive walk's culler has the same planes and returns its state directly, so all three
    // answers are compared for one bound.
    EXPECT_EQ(recursive.cull(node->getBound()), expected);
  }
  node->destroy();
}

// A box that keeps its extent elsewhere and gives it through the volume's operations; its base
// fields stay those of a small box at the origin.
class OvRelayedBox : public OvFoundation::OvBox<double>
{
public:
  OvRelayedBox(const OvVec3<double>& center, double size)
    : OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1))
    , mRelayedCenter(center)
    , mRelayedSize(size, size, size)
  {
  }
  // Returned by reference, so the values live in members of the box. Code that asks through these
  // functions sees the relayed box; code that reads the base fields sees the small one at the
  // origin.
  const OvVec3<double>& getCenter() const override { return mRelayedCenter; }
  const OvVec3<double>& getSize() const override { return mRelayedSize; }

private:
  OvVec3<double> mRelayedCenter;
  OvVec3<double> mRelayedSize;
};

class OvRelayedBoxNode : public OvBoxNode
{
public:
  static OvRelayedBoxNode* create(const OvVec3<double>& center, double size)
  {
    OvRelayedBoxNode* node = new OvRelayedBoxNode(center, size);
    // Runs after the constructor, when the relayed box has already taken the place of the bound.
    node->initialize();
    return node;
  }

protected:
  OvRelayedBoxNode(const OvVec3<double>& center, double size)
    : OvBoxNode(OvVec3<double>(0, 0, 0), 1.0)
  {
    // The bound made by the base constructor is deleted before its pointer is overwritten, or it
    // would leak.
    delete mBound;
    mBound = new OvRelayedBox(center, size);
  }
};

// A bound of a class derived from the box is taken as it reports itself, as the frustum takes
// it: a box whose own fields lie inside while it says it lies outside is culled, and the
// other way round.
TEST_F(OvNodePipelineTest, FrustumCullerTakesADerivedBoxAsItReportsItself)
{
  const OvFoundation::OvFrustum<double> frustum = cubeFrustum();
  // With planes at 10, a box of size 2 centered at x = 10 spans 9 to 11 and crosses one, while the
  // one at 4 spans 3 to 5 and stays inside. The base fields alone would give inside for all three,
  // so the first two cases tell the two readings apart.
  struct
  {
    const char* name;
    OvVec3<double> center;
    double size;
    OvFoundation::OvVolumeIntersectionState state;
  } const cases[] = {{"reported outside", OvVec3<double>(50, 0, 0), 2.0, OvFoundation::eOutside},
                     {"reported across a plane", OvVec3<double>(10, 0, 0), 2.0, OvFoundation::eIntersecting},
                     {"reported inside", OvVec3<double>(4, 4, 4), 2.0, OvFoundation::eInside}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The relayed extent is set by the constructor alone, so each case needs a node of its own.
    OvRelayedBoxNode* node = OvRelayedBoxNode::create(c.center, c.size);
    ASSERT_EQ(frustum.intersects(node->getBound()), c.state);
    OvNodeFrustumCuller culler;
    culler.setFrustum(frustum);
    EXPECT_EQ(culler.passes(*node), c.state != OvFoundation::eOutside);
    EXPECT_EQ(culler.getLastState(), c.state);
    node->destroy();
  }
}

// A first-in first-out queue standing for the scene pipeline: a flush drains it into the
// culler, which hands on to the renderer, which queues children back.
class OvQueuePipeline : public OvNodePipeline
{
public:
  void push(OvNodeInterface* node) override { mQueue.push_back(node); }
  void flush() override
  {
    // Emptiness is checked again after each node because handing one on may append its children.
    // They are drained by the same flush, behind the nodes already waiting.
    while (!mQueue.empty()) {
      OvNodeInterface* node = mQueue.front();
      mQueue.pop_front();
      // Calls the base class to reach the consumer; the push of this class would put the node back
      // into the queue and the loop would not end.
      OvNodePipeline::push(node);
    }
  }
  std::deque<OvNodeInterface*> mQueue;
};

// Remembers the order in which nodes render.
class OvOrderNode : public OvNode
{
public:
  static OvOrderNode* create(const std::string& name, std::string* log)
  {
    OvOrderNode* node = new OvOrderNode;
    node->setName(name);
    node->mLog = log;
    return node;
  }
  void render(OvNodeRendererContext&) override { *mLog += getName() + " "; }
  // Belongs to the test and is dereferenced by render without a check, so it has to be set before
  // the node is rendered; create does that.
  std::string* mLog = nullptr;
};

class OvOrderGroup : public OvGroupNode
{
public:
  static OvOrderGroup* create(const std::string& name, std::string* log)
  {
    OvOrderGroup* node = new OvOrderGroup;
    node->setName(name);
    node->mLog = log;
    return node;
  }
  // Logs the group alone. Its children log themselves when the walk reaches them, so the string
  // shows the order of the walk.
  void render(OvNodeRendererContext&) override { *mLog += getName() + " "; }
  std::string* mLog = nullptr;
};

TEST_F(OvNodePipelineTest, RenderWalkIsBreadthFirstAndSkipsIgnoredSubgraphs)
{
  std::string log;
  OvOrderGroup* root = OvOrderGroup::create("R", &log);
  for (int i = 0; i < 3; ++i) {
    OvOrderGroup* child = OvOrderGroup::create("C" + std::to_string(i), &log);
    root->insertChild(child, ~0u);
    for (int j = 0; j < 2; ++j)
      child->insertChild(OvOrderNode::create("G" + std::to_string(i) + std::to_string(j), &log), ~0u);
  }
  OvQueuePipeline queue;
  OvCullingUnit unit;
  OvNodeRenderer renderer;
  // This test gives the culler no frustum, so the frustum test is switched off. Ignored nodes are
  // still skipped, as the second run shows.
  unit.disable();
  queue.attachConsumer(&unit);
  unit.attachConsumer(&renderer);
  // Closes the loop: the renderer pushes children to the queue, behind the nodes already there. R
  // queues C0, C1 and C2; C0 then queues G00 and G01 after C2, which makes the order breadth
  // first.
  renderer.editNodeRendererContext().setScenePipeline(&queue);

  queue.push(root);
  queue.flush();
  EXPECT_EQ(log, "R C0 C1 C2 G00 G01 G10 G11 G20 G21 ");

  log.clear();
  root->editChild(1)->setIgnored(true);
  queue.push(root);
  queue.flush();
  EXPECT_EQ(log, "R C0 C2 G00 G01 G20 G21 ") << "nothing below an ignored node is reached";
  root->destroy();
}

// A group that ends a node of its choice (takes it from its parent and destroys it) from
// its traverse or from its render, as a callback of the node would.
class OvEndingGroup : public OvOrderGroup
{
public:
  static OvEndingGroup* create(const std::string& name, std::string* log)
  {
    OvEndingGroup* node = new OvEndingGroup;
    node->setName(name);
    node->mLog = log;
    return node;
  }
  // Static, so that it can be called with a saved pointer and touch nothing of the calling node,
  // which may be gone by then. Null means there is nothing to end.
  static void end(OvNodeInterface* ended)
  {
    if (ended == nullptr)
      return;
    // A node with a parent is ended through it, so that the parent does not keep a pointer to a
    // destroyed child. A root has no parent and is destroyed directly.
    if (OvNodeInterface* parent = ended->editParent())
      parent->removeChild(*ended, true);
    else
      ended->destroy();
  }
  // Each reads what it ends first: the walk below may end this node too.
  void traverse(OvNodeRendererContext& context) override
  {
    OvNodeInterface* ended = mEndsOnTraverse;
    OvOrderGroup::traverse(context);
    end(ended);
  }
  void render(OvNodeRendererContext& context) override
  {
    OvNodeInterface* ended = mEndsOnRender;
    OvOrderGroup::render(context);
    end(ended);
  }
  // Set by the test before the walk starts; null ends nothing. The pointer does not own its node.
  OvNodeInterface* mEndsOnTraverse = nullptr;
  OvNodeInterface* mEndsOnRender = nullptr;
};

// A node ended by its own traverse or render, or by a child's or sibling's, is read no more:
// the walk that runs each node as it is pushed (traverse, then render: children first) and
// the recursive culled walk (render, then children) go on with what is left.
TEST_F(OvNodePipelineTest, WalksGoOnPastANodeThatANodeOfTheWalkEnds)
{
  enum Walk
  {
    ePushed,
    eCulled
  };
  enum When
  {
    eOnTraverse,
    eOnRender
  };
  const struct
  {
    const char* name;
    Walk walk;
    const char* ender;
    When when;
    const char* ended;
    // The string shows where each walk stops. When G10 ends R, the pushed walk has rendered C0 and
    // G10 only, since C1 and R wait for their children. The culled walk has rendered R and C1 on
    // its way down. G11 and C2 go with R and appear in neither.
    const char* rendered;
  } cases[] = {
      {"pushed: nothing ends", ePushed, "C0", eOnRender, "", "C0 G10 G11 C1 C2 R "},
      {"pushed: a group ends itself in its traverse", ePushed, "C1", eOnTraverse, "C1", "C0 G10 G11 C2 R "},
      {"pushed: a child ends its next sibling", ePushed, "C0", eOnRender, "C1", "C0 C2 R "},
      {"pushed: a child ends its previous sibling", ePushed, "C1", eOnRender, "C0", "C0 G10 G11 C1 C2 R "},
      {"pushed: a child ends its parent", ePushed, "C0", eOnRender, "R", "C0 "},
      {"pushed: a grandchild ends its grandparent", ePushed, "G10", eOnRender, "R", "C0 G10 "},
      {"culled: nothing ends", eCulled, "C0", eOnRender, "", "R C0 C1 G10 G11 C2 "},
      {"culled: a group ends itself in its render", eCulled, "C1", eOnRender, "C1", "R C0 C1 C2 "},
      {"culled: a child ends its next sibling", eCulled, "C0", eOnRender, "C1", "R C0 C2 "},
      {"culled: a child ends its previous sibling", eCulled, "C1", eOnRender, "C0", "R C0 C1 G10 G11 C2 "},
      {"culled: a child ends its parent", eCulled, "C0", eOnRender, "R", "R C0 "},
      {"culled: a grandchild ends its grandparent", eCulled, "G10", eOnRender, "R", "R C0 C1 G10 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    std::map<std::string, OvEndingGroup*> nodes;
    // Files each node under its name, so the table can say by name who ends whom. The map owns
    // nothing, and its entries for ended nodes are not to be read after the walk.
    auto make = [&](const std::string& name) { return nodes[name] = OvEndingGroup::create(name, &log); };
    OvEndingGroup* root = make("R");
    for (const char* name : {"C0", "C1", "C2"})
      root->insertChild(make(name), ~0u);
    for (const char* name : {"G10", "G11"})
      nodes["C1"]->insertChild(make(name), ~0u);
    // Worked out from the table, not from the root, which may no longer exist after the walk. It
    // keeps the root from being destroyed a second time below.
    const bool rootEnds = std::string(c.ended) == "R";
    OvNodeInterface* ended = *c.ended != 0 ? nodes[c.ended] : nullptr;
    (c.when == eOnTraverse ? nodes[c.ender]->mEndsOnTraverse : nodes[c.ender]->mEndsOnRender) = ended;

    if (c.walk == ePushed) {
      OvNodeRenderer renderer;
      // The renderer is its own scene pipeline, so a child pushed during a traverse is run at
      // once, inside its parent's push. That gives children before parents, where a queue would
      // give breadth first.
      renderer.editNodeRendererContext().setScenePipeline(&renderer);
      renderer.push(root);
    } else {
      OvNodeRendererContext context;
      OvNodeCuller culler;
      culler.setNodeRendererContext(context);
      // Starting as inside lets the nodes through without a frustum test; no frustum is set on
      // this culler.
      root->traverseAndCull(culler, OvFoundation::eInside);
    }
    EXPECT_EQ(log, c.rendered);
    if (!rootEnds)
      root->destroy();
  }
}

TEST_F(OvNodePipelineTest, CulledWalkRendersWhatTheFrustumLetsThrough)
{
  std::string log;
  OvOrderGroup* root = OvOrderGroup::create("R", &log);
  OvOrderGroup* group = OvOrderGroup::create("A", &log);
  root->insertChild(group, ~0u);
  OvBoxNode* near = OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0);
  OvBoxNode* far = OvBoxNode::create(OvVec3<double>(50, 0, 0), 2.0);
  near->setName("near");
  far->setName("far");
  near->mLog = &log;
  far->mLog = &log;
  group->insertChild(near, ~0u);
  group->insertChild(far, ~0u);
  OvNodeRendererContext context;
  OvNodeCuller culler;
  culler.setNodeRendererContext(context);
  culler.setFrustum(cubeFrustum());
  culler.setVisibleBoundEnabled(true);

  // The state handed in decides what the walk still tests. Outside and undetermined render
  // nothing. Intersecting makes nodes test their own bounds, so far, spanning 49 to 51 in x, is
  // dropped. Inside skips the tests: far is rendered too, and nothing is merged into the visible
  // bound.
  struct
  {
    const char* name;
    OvFoundation::OvVolumeIntersectionState state;
    const char* rendered;
    bool merged;
  } const cases[] = {{"outside", OvFoundation::eOutside, "", false},
                     {"not tested", OvFoundation::eUndetermined, "", false},
                     {"intersecting", OvFoundation::eIntersecting, "R A near ", true},
                     {"inside", OvFoundation::eInside, "R A near far ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    culler.resetVisibleBound();
    root->traverseAndCull(culler, c.state);
    EXPECT_EQ(log, c.rendered);
    // The boxes together reach x = 51, so a maximum of 1 shows that neither the bounds of the
    // groups nor the dropped leaf were merged.
    if (c.merged)
      EXPECT_EQ(culler.getVisibleBound().getMaximum(), OvVec3<double>(1, 1, 1)) << "only the visible leaf";
    else
      EXPECT_TRUE(culler.getVisibleBound().isNull());
  }
  root->destroy();
}

// A leaf that draws around the viewer: its bound is void, and merges into no group's.
class OvEverywhereNode : public OvOrderNode
{
public:
  static OvEverywhereNode* create(const std::string& name, std::string* log)
  {
    OvEverywhereNode* node = new OvEverywhereNode;
    node->setName(name);
    node->mLog = log;
    return node;
  }
  // Hands out a reference to a member, so the bound stays valid as long as the node.
  const OvFoundation::OvVolume<double>& getBound() const override { return mVoidBound; }
  OvFoundation::OvVoidVolume mVoidBound;
};

// A node with a void bound is drawn wherever it hangs, though the groups above it have only
// the bounds of their other children, out of the frustum or none at all; both walks test the
// children of such a group one by one. The groups follow every change below them.
TEST_F(OvNodePipelineTest, CulledWalksKeepWhatDrawsBeyondItsBound)
{
  OvDecoratorTypeScope types;
  OvNodeDecorator::registerDecorator(*OvTestDecorator::msTestType, OvNode::getType());
  std::string log;
  OvOrderGroup* root = OvOrderGroup::create("R", &log);
  OvOrderGroup* group = OvOrderGroup::create("A", &log);
  OvOrderGroup* inner = OvOrderGroup::create("B", &log);
  root->insertChild(group, ~0u);
  OvBoxNode* far = OvBoxNode::create(OvVec3<double>(50, 0, 0), 2.0);
  far->setName("far");
  far->mLog = &log;
  group->insertChild(far, ~0u);
  // Created here but hung nowhere yet: the first case runs without it, and the second gives it a
  // parent.
  OvEverywhereNode* sky = OvEverywhereNode::create("sky", &log);

  OvQueuePipeline queue;
  OvCullingUnit unit;
  OvNodeRenderer renderer;
  unit.editNodeFrustumCuller().setFrustum(cubeFrustum());
  queue.attachConsumer(&unit);
  unit.attachConsumer(&renderer);
  renderer.editNodeRendererContext().setScenePipeline(&queue);
  OvNodeRendererContext context;
  OvNodeCuller culler;
  culler.setNodeRendererContext(context);
  culler.setFrustum(cubeFrustum());

  const struct
  {
    const char* name;
    // Runs before the walks of its case and changes the graph the earlier cases left behind, so
    // the cases depend on their order.
    std::function<void()> arrange;
    const char* queued; // the pipeline walk, breadth first
    const char* culled; // the recursive walk, depth first
  } cases[] = {
      {"only the far box", [] {}, "", ""},
      {"beside the far box", [&] { group->insertChild(sky, ~0u); }, "R A sky ", "R A sky "},
      {"decorated", [&] { ASSERT_NE(decorate(sky), nullptr); }, "R A sky ", "R A sky "},
      {"one group deeper",
       [&] {
         // sky still hangs under A when B takes it. Its single appearance in the expected strings
         // shows that it does not stay in both groups.
         group->insertChild(inner, 0);
         inner->insertChild(sky, ~0u);
       },
       "R A B sky ", "R A B sky "},
      {"removed", [&] { inner->removeChild(0, true); }, "", ""},
      {"alone in the root",
       [&] {
         // Takes A out together with B and far, so the pointers to these three must not be used
         // from here on. The root is then left with no child but one whose bound is void.
         root->removeChild(0, true);
         root->insertChild(OvEverywhereNode::create("sun", &log), ~0u);
       },
       "R sun ", "R sun "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    log.clear();
    queue.push(root);
    queue.flush();
    EXPECT_EQ(log, c.queued);
    log.clear();
    // Starting as intersecting makes the root test its own bound, as the first case needs to
    // render nothing at all. Starting as inside would draw the far box untested.
    root->traverseAndCull(culler, OvFoundation::eIntersecting);
    EXPECT_EQ(log, c.culled);
  }
  root->destroy();
  // The registration is made on the class, not on a node, so it would outlast this test and reach
  // the ones after it.
  OvNodeDecorator::unregisterDecorator(*OvTestDecorator::msTestType);
}

} // namespace OvNodePipelineTestCases
