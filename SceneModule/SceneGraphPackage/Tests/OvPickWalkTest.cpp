#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

namespace {

class OvPickWalkTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mRoot = OvGroupNode::create();
    // The far leaf comes first in the graph.
    mFar = OvPickLeaf::make("far", OvVec3<double>(20, 0, 0), mTested);
    mNear = OvPickLeaf::make("near", OvVec3<double>(5, 0, 0), mTested);
    mRoot->insertChild(mFar, ~0u);
    mRoot->insertChild(mNear, ~0u);
    mVisitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0)));
  }
  void TearDown() override
  {
    mVisitor.initialize();
    mRoot->destroy();
  }
  void pick()
  {
    OvRayIntersectAction action;
    action.OvNodeAction::apply(mVisitor, mRoot);
  }

  OvPickLeafTypeScope mScope;
  std::vector<std::string> mTested;
  OvGroupNode* mRoot = nullptr;
  OvPickLeaf* mFar = nullptr;
  OvPickLeaf* mNear = nullptr;
  OvRayIntersectVisitor mVisitor;
};

} // namespace

TEST_F(OvPickWalkTest, DefaultCollectsAndStopsOnceNothingNearerRemains)
{
  pick();
  EXPECT_EQ(mTested, (std::vector<std::string>{"near"})) << "the far shape's method never runs";
  ASSERT_EQ(mVisitor.getIntersectedObjects().size(), 1u);
  EXPECT_NEAR(mVisitor.getDistance(), 5.0, 1e-6);
  EXPECT_TRUE(mVisitor.hasHit());
}

TEST_F(OvPickWalkTest, TestWhenMetKeepsEveryHitSorted)
{
  mVisitor.setAlgorithm(OvRayIntersectVisitor::eTestWhenMet);
  mVisitor.editIntersectionContext().setNearestOnly(false);
  pick();
  EXPECT_EQ(mTested, (std::vector<std::string>{"far", "near"}));
  ASSERT_EQ(mVisitor.getIntersectedObjects().size(), 2u);
  EXPECT_NEAR(mVisitor.getIntersectedObjects()[0]->getDistance(), 5.0, 1e-6);
  EXPECT_NEAR(mVisitor.getIntersectedObjects()[1]->getDistance(), 20.0, 1e-6);
}

TEST_F(OvPickWalkTest, MissedBoundsAndIgnoredNodesPruneTheirSubGraph)
{
  struct Case
  {
    const char* name;
    OvVec3<double> direction;
    bool ignoreNear;
    std::vector<std::string> tested;
  };
  const Case cases[] = {
      {"ray misses both", OvVec3<double>(0, 1, 0), false, {}},
      {"near ignored", OvVec3<double>(1, 0, 0), true, {"far"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTested.clear();
    mVisitor.initialize();
    mVisitor.editIntersectionContext().maxDistance = DBL_MAX;
    mNear->setIgnored(c.ignoreNear);
    mVisitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, 0), c.direction));
    pick();
    EXPECT_EQ(mTested, c.tested);
    EXPECT_TRUE(mVisitor.isBBCheckActivated()) << "the check is switched back on";
  }
}

// Each node's bound is met by the ray once a pick, whichever part of the walk needs it: the
// walk's pruning, the candidate's distance, or both.
TEST_F(OvPickWalkTest, EachBoundIsTestedAtMostOnceAPick)
{
  struct Case
  {
    const char* name;
    OvRayIntersectVisitor::OvAlgorithm algorithm;
    bool boundCheck;
    int reads;
    std::vector<std::string> tested;
  };
  const Case cases[] = {
      {"collect, walk checks bounds (the default)", OvRayIntersectVisitor::eCollectThenTest, true, 1, {"near"}},
      {"collect, walk does not check", OvRayIntersectVisitor::eCollectThenTest, false, 1, {"near"}},
      {"test when met, walk checks bounds", OvRayIntersectVisitor::eTestWhenMet, true, 1, {"far", "near"}},
      {"test when met, no check", OvRayIntersectVisitor::eTestWhenMet, false, 0, {"far", "near"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mVisitor.initialize();
    mVisitor.editIntersectionContext().maxDistance = DBL_MAX;
    mVisitor.setAlgorithm(c.algorithm);
    mVisitor.setBBCheckActivated(c.boundCheck);
    mRoot->getBound();
    mTested.clear();
    mFar->mBoundReads = mNear->mBoundReads = 0;
    pick();
    EXPECT_EQ(mFar->mBoundReads, c.reads);
    EXPECT_EQ(mNear->mBoundReads, c.reads);
    EXPECT_EQ(mTested, c.tested);
    ASSERT_FALSE(mVisitor.getIntersectedObjects().empty());
    EXPECT_NEAR(mVisitor.getIntersectedObjects().front()->getDistance(), 5.0, 1e-6);
    EXPECT_EQ(mVisitor.isBBCheckActivated(), c.boundCheck);
  }
}

namespace {

// A leaf of a random pick scene: its name is its place in the walk's pre-order.
struct OvRandomLeaf
{
  OvPickLeaf* node;
  std::string name;
};

// Where the leaves of a random pick scene sit: x on a grid of `xStep` between xLow and xHigh
// steps, y and z on quarter units up to `across` quarters either side; the rays cross y and
// z at up to `rays` quarters either side.
struct OvPickSpread
{
  double xStep;
  int xLow;
  int xHigh;
  int across;
  int rays;
};
// Spread out: a ray meets a few leaves.
const OvPickSpread cSpreadOut = {0.5, -4, 12, 6, 8};
// Heaped together: a ray meets most leaves at nearly the same distance, so that a nearest-hit
// pick tests many of them before none is nearer than the best hit.
const OvPickSpread cHeaped = {0.25, 0, 4, 1, 2};

// A random tree of groups (up to three levels, one to four children each) over pick leaves
// whose unit boxes sit on a grid of quarter units, so that every box, union and slab
// distance is exact in binary.
OvGroupNode* makeRandomPickTree(std::mt19937& random, unsigned depth, std::vector<OvRandomLeaf>& leaves,
                                std::vector<std::string>& log, const OvPickSpread& spread = cSpreadOut)
{
  OvGroupNode* group = OvGroupNode::create();
  const unsigned children = std::uniform_int_distribution<unsigned>(1, 4)(random);
  for (unsigned i = 0; i < children; ++i) {
    if (depth > 0 && std::uniform_int_distribution<int>(0, 2)(random) == 0) {
      group->insertChild(makeRandomPickTree(random, depth - 1, leaves, log, spread), ~0u);
      continue;
    }
    const OvVec3<double> centre(spread.xStep * std::uniform_int_distribution<int>(spread.xLow, spread.xHigh)(random),
                                0.25 * std::uniform_int_distribution<int>(-spread.across, spread.across)(random),
                                0.25 * std::uniform_int_distribution<int>(-spread.across, spread.across)(random));
    const std::string name = std::to_string(leaves.size());
    OvPickLeaf* leaf = OvPickLeaf::make(name, centre, log);
    leaves.push_back({leaf, name});
    group->insertChild(leaf, ~0u);
  }
  return group;
}

// What a pick along +x from `origin` must test and find, computed plainly from the leaves
// alone: the leaves whose box the ray meets, in pre-order; with the nearest hit only, tested
// by increasing entry distance (pre-order among equals) while the entry is 0 or below the
// best hit so far. A leaf hits at the distance from the origin to its centre, never before
// its box's entry along +x.
struct OvPlainPick
{
  std::vector<std::string> tested;
  std::vector<double> distances;
};

OvPlainPick plainPick(const std::vector<OvRandomLeaf>& leaves, const OvVec3<double>& origin, bool nearestOnly)
{
  struct Met
  {
    double entry;
    std::size_t order;
    const OvRandomLeaf* leaf;
  };
  std::vector<Met> met;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const OvFoundation::OvVolume<double>& box = leaves[i].node->OvBoxNode::getBound();
    const OvVec3<double> low = box.getMinimum();
    const OvVec3<double> high = box.getMaximum();
    if (origin.y < low.y || origin.y > high.y || origin.z < low.z || origin.z > high.z || high.x - origin.x < 0.0)
      continue;
    met.push_back({std::max(0.0, low.x - origin.x), i, &leaves[i]});
  }
  OvPlainPick plain;
  const auto hit = [&](const OvRandomLeaf& leaf) { return (leaf.node->mCenter - origin).getLength(); };
  if (!nearestOnly) {
    for (const Met& m : met) {
      plain.tested.push_back(m.leaf->name);
      plain.distances.push_back(double(float(hit(*m.leaf))));
    }
    std::sort(plain.distances.begin(), plain.distances.end());
    return plain;
  }
  std::sort(met.begin(), met.end(),
            [](const Met& a, const Met& b) { return a.entry < b.entry || (a.entry == b.entry && a.order < b.order); });
  double best = DBL_MAX;
  for (const Met& m : met) {
    if (!(m.entry == 0.0 || best > m.entry))
      break;
    plain.tested.push_back(m.leaf->name);
    const double distance = hit(*m.leaf);
    if (distance < best) {
      best = distance;
      plain.distances.push_back(double(float(distance)));
    }
  }
  return plain;
}

} // namespace

// Random scenes against the plain computation above: which leaves are tested, in which
// order, and which hits are kept, for the nearest hit only (the candidates taken nearest
// bound first) and for every hit (collection order, records sorted at the end). The heaped
// scenes make nearest-hit picks that test many leaves, past the first few candidates.
TEST(OvRandomPickTest, TestsAndHitsMatchThePlainComputation)
{
  OvPickLeafTypeScope scope;
  std::mt19937 random(104);
  std::size_t mostTested = 0;
  for (unsigned scene = 0; scene < 300; ++scene) {
    const bool heaped = scene >= 200;
    const OvPickSpread& spread = heaped ? cHeaped : cSpreadOut;
    std::vector<std::string> log;
    std::vector<OvRandomLeaf> leaves;
    OvGroupNode* root = makeRandomPickTree(random, 3, leaves, log, spread);
    root->getBound();
    for (const bool nearestOnly : {true, false}) {
      for (unsigned ray = 0; ray < 4; ++ray) {
        const OvVec3<double> origin(
            -4.0, 0.25 * std::uniform_int_distribution<int>(-spread.rays, spread.rays)(random) + 0.125,
            0.25 * std::uniform_int_distribution<int>(-spread.rays, spread.rays)(random) + 0.125);
        SCOPED_TRACE("scene " + std::to_string(scene) + (heaped ? " (heaped)" : "") +
                     (nearestOnly ? ", nearest" : ", every hit") + ", ray y " + std::to_string(origin.y) + " z " +
                     std::to_string(origin.z));
        OvRayIntersectVisitor visitor;
        visitor.setRay(OvFoundation::OvRay<double>(origin, OvVec3<double>(1, 0, 0)));
        visitor.editIntersectionContext().setNearestOnly(nearestOnly);
        log.clear();
        OvRayIntersectAction action;
        action.OvNodeAction::apply(visitor, root);
        const OvPlainPick plain = plainPick(leaves, origin, nearestOnly);
        EXPECT_EQ(log, plain.tested);
        if (nearestOnly)
          mostTested = std::max(mostTested, plain.tested.size());
        std::vector<double> distances;
        for (const OvGraphics::OvIntersected* record : visitor.getIntersectedObjects())
          distances.push_back(double(record->getDistance()));
        if (nearestOnly) {
          // Each better hit appends its record: the first after the sort is the nearest.
          ASSERT_EQ(distances.empty(), plain.distances.empty());
          if (!distances.empty()) {
            EXPECT_EQ(distances.front(), *std::min_element(plain.distances.begin(), plain.distances.end()));
          }
        } else {
          EXPECT_EQ(distances, plain.distances);
        }
      }
    }
    root->destroy();
  }
  // The heaped scenes did reach nearest-hit picks of many tests.
  EXPECT_GE(mostTested, 8u);
}

TEST_F(OvPickWalkTest, WrongVisitorIsReportedAndWalksNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvLocalBoundEvaluateVisitor other;
  OvRayIntersectAction action;
  action.OvNodeAction::apply(other, mRoot);
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvRayIntersectAction::apply() : Do not use the "
                                                      "OvRayIntersectAction with anything that isn't a "
                                                      "OvRayIntersectVisitor."}));
  EXPECT_TRUE(mTested.empty());
}

TEST(OvVolumePickTest, CollectsShapesWhoseBoundsMeetTheVolume)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* inside = OvShapeNode::create();
  OvShapeNode* outside = OvShapeNode::create();
  OvShapeNode* empty = OvShapeNode::create();
  for (const auto& placed : {std::make_pair(inside, 0.0f), std::make_pair(outside, 50.0f)}) {
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(placed.second, placed.second + 1, 0, 1, {255, 0, 0, 255}),
                              ~0u);
    placed.first->setGeometry(geometry);
  }
  root->insertChild(inside, ~0u);
  root->insertChild(outside, ~0u);
  root->insertChild(empty, ~0u);
  OvBoxNode* box = OvBoxNode::create(OvVec3<double>(0, 0, 0), 2.0);
  root->insertChild(box, ~0u);

  OvVolumeIntersectVisitor visitor;
  visitor.setVolume(OvFoundation::OvSphere<double>(OvVec3<double>(0, 0, 0), 10.0));
  EXPECT_EQ(visitor.getVolume().getType(), OvFoundation::eSphere);
  OvVolumeIntersectAction action;
  action.OvNodeAction::apply(visitor, root);
  // Outside the sphere, without bound, or not a shape: only the first is kept.
  EXPECT_EQ(visitor.getIntersectedShapeNodes(), (std::vector<const OvShapeNode*>{inside}));

  // A volume of an unknown kind leaves none: the one-point box at the origin stands in.
  visitor.setVolume(OvFoundation::OvVolume<double>());
  EXPECT_EQ(visitor.getVolume().getType(), OvFoundation::eBox);

  OvRayIntersectVisitor ray;
  OvVolumeIntersectAction volumeAction;
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  volumeAction.OvNodeAction::apply(ray, root);
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvVolumeIntersectAction::apply() : Do not use the "
                                                      "OvVolumeIntersectAction with anything that isn't a "
                                                      "OvVolumeIntersectVisitor."}));
  root->destroy();
}

namespace {

// Deletes the records a pick handed over.
void deletePickRecords(std::vector<OvGraphics::OvIntersected*>& records)
{
  for (OvGraphics::OvIntersected* record : records)
    record->destroy();
  records.clear();
}

std::vector<double> pickDistances(const std::vector<OvGraphics::OvIntersected*>& records)
{
  std::vector<double> distances;
  for (const OvGraphics::OvIntersected* record : records)
    distances.push_back(record == nullptr ? -1.0 : double(record->getDistance()));
  return distances;
}

} // namespace

// The plain form tests every candidate (no nearest-hit option), sorts the records and
// appends them after what the caller's list held.
TEST_F(OvPickWalkTest, NodePickAppendsEveryHitSorted)
{
  std::vector<OvGraphics::OvIntersected*> results = {nullptr};
  mRoot->pick(mVisitor.getRay(), results);
  EXPECT_EQ(mTested, (std::vector<std::string>{"far", "near"}));
  EXPECT_EQ(pickDistances(results), (std::vector<double>{-1.0, 5.0, 20.0}));
  EXPECT_EQ(mNear->mLastScenePass, nullptr) << "no renderer context in the plain form";
  results.erase(results.begin());
  deletePickRecords(results);
}

// A caller's visitor keeps the ray and options of the call, loses its records to the caller
// and gets its own renderer context back; the call's context names the pass while it runs.
TEST_F(OvPickWalkTest, NodePickWithPassUsesTheCallersVisitor)
{
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  OvNodeRendererContext own;
  struct Case
  {
    const char* name;
    const OvScenePass* pass;
    OvRayIntersectVisitor* visitor;
    bool bbCheckAfter;
  };
  const Case cases[] = {
      {"pass and visitor", pass, &mVisitor, false},
      {"visitor without pass", nullptr, &mVisitor, true},
      {"pass without visitor", pass, nullptr, true},
  };
  const OvFoundation::OvRay<double> ray(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTested.clear();
    mVisitor.initialize();
    mVisitor.setBBCheckActivated(true);
    mVisitor.setNodeRendererContext(&own);
    mVisitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 5, 0), OvVec3<double>(0, 0, 1)));
    // Nearest hit only: the near leaf's hit stops the walk before the far one.
    OvGraphics::OvIntersectionContext context(false, true, nullptr, false, false, DBL_MAX,
                                              OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                              OvGraphics::OvIntersectionContext::eLODCurrentLevel);
    std::vector<OvGraphics::OvIntersected*> results;
    mRoot->pick(ray, results, context, c.pass, c.visitor);
    EXPECT_EQ(mTested, (std::vector<std::string>{"near"}));
    EXPECT_EQ(pickDistances(results), (std::vector<double>{5.0}));
    EXPECT_EQ(mNear->mLastScenePass, c.pass);
    EXPECT_EQ(mNear->mLastRay.getDirection(), ray.getDirection());
    EXPECT_TRUE(mVisitor.getIntersectedObjects().empty());
    EXPECT_EQ(mVisitor.getNodeRendererContext(), &own) << "the call's context does not outlive it";
    if (c.visitor != nullptr) {
      EXPECT_EQ(mVisitor.getRay().getDirection(), ray.getDirection());
      EXPECT_FALSE(mVisitor.isBackFaceCulled());
      EXPECT_EQ(mVisitor.isBBCheckActivated(), c.bbCheckAfter);
    }
    deletePickRecords(results);
  }
  mVisitor.setNodeRendererContext(nullptr);
  pass->destroy();
}

namespace {

// Logs the shapes that the ray visitor tests, with the options the test ran under.
std::vector<std::string>* gShapePickLog = nullptr;
void logShapePick(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
{
  if (gShapePickLog != nullptr)
    gShapePickLog->push_back(node->getName() + (visitor.isPickModifiedNodeEnabled() ? " modified" : "") +
                             (visitor.getAlgorithm() == OvRayIntersectVisitor::eTestWhenMet ? " when met" : ""));
}

} // namespace

// Shapes whose modifier is in effect are skipped by the walk and tested afterwards, where
// they are drawn, when the pick names a pass and the shape lies below the picked node.
TEST(OvModifiedShapePickTest, ModifiedShapesAreTestedBelowThePickedNode)
{
  ASSERT_TRUE(OvShapeNode::getType().getParent() != nullptr);
  // The shape's own test gives way to the log for this test and comes back at its end.
  OvRayIntersectVisitor::removeMethod(OvShapeNode::getType());
  OvRayIntersectVisitor::insertMethod(&logShapePick, OvShapeNode::getType());
  std::vector<std::string> log;
  gShapePickLog = &log;

  OvSceneNode* scene = OvSceneNode::create();
  OvGroupNode* holder = OvGroupNode::create();
  OvGroupNode* sibling = OvGroupNode::create();
  OvShapeNode* moved = OvShapeNode::create();
  OvShapeNode* still = OvShapeNode::create();
  moved->setName("moved");
  still->setName("still");
  scene->insertChild(holder, ~0u);
  scene->insertChild(sibling, ~0u);
  holder->insertChild(moved, ~0u);
  sibling->insertChild(still, ~0u);
  ASSERT_TRUE(moved->editShapeModifier().connectModifier(new OvShapeModifier, 0));
  ASSERT_EQ(scene->getNbModifiedShapeNode(), 1u);
  // The holder shows its sub-graph only within a distance range of the pass's view.
  OvLODDecorator* range = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), holder));
  ASSERT_NE(range, nullptr);
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);

  struct Case
  {
    const char* name;
    OvNodeInterface* picked;
    const OvScenePass* pass;
    bool holderIgnored;
    bool holderOutOfRange;
    std::vector<std::string> tested;
  };
  const Case cases[] = {
      {"scene with pass", scene, pass, false, false, {"moved modified when met"}},
      {"scene without pass", scene, nullptr, false, false, {}},
      {"holder with pass", holder, pass, false, false, {"moved modified when met"}},
      {"the shape itself", moved, pass, false, false, {"moved modified when met"}},
      {"sibling with pass", sibling, pass, false, false, {}},
      {"ignored holder", scene, pass, true, false, {}},
      {"holder out of the pass's range", scene, pass, false, true, {}},
      {"the shape itself out of the pass's range", moved, pass, false, true, {}},
  };
  // The bounds of geometry-less shapes are null: only the unpruned modified pass reaches them.
  const OvFoundation::OvRay<double> ray(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    holder->setIgnored(c.holderIgnored);
    range->setRange(c.holderOutOfRange ? OvFoundation::OvVec2<double>(1e6, 2e6)
                                       : OvFoundation::OvVec2<double>(-1e30, 1e30));
    OvRayIntersectVisitor visitor;
    std::vector<OvGraphics::OvIntersected*> results;
    c.picked->pick(ray, results, visitor.getIntersectionContext(), c.pass, &visitor);
    EXPECT_EQ(log, c.tested);
    EXPECT_EQ(visitor.getAlgorithm(), OvRayIntersectVisitor::eCollectThenTest) << "the algorithm is restored";
    EXPECT_TRUE(results.empty());
  }
  gShapePickLog = nullptr;
  OvRayIntersectVisitor::removeMethod(OvShapeNode::getType());
  OvRayIntersectVisitor::insertMethod(&OvShapeNode::rayIntersect, OvShapeNode::getType());
  pass->destroy();
  scene->destroy();
}

namespace {

// A ray along +x through a level-of-detail group of three levels "L0" to "L2" (pixel-size
// mode: L2 is the best resolution, L0 the lower), then a leaf "after", then a leaf "ranged"
// under an LOD decorator at the view's eye. The contexts' pipe has a perspective reference
// view; two scene passes serve as keys.
class OvLODPickTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mContext.setGraphicsPipe(mPipe);
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mView->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
    mPipe->editContext().setReferenceView(mView);
    mPass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mReferencePass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);

    mRoot = OvGroupNode::create();
    OvGroupNode* levels = OvGroupNode::create();
    for (int i = 0; i < 3; ++i)
      levels->insertChild(OvPickLeaf::make("L" + std::to_string(i), OvVec3<double>(5 + 5 * i, 0, 0), mTested), ~0u);
    mRoot->insertChild(levels, ~0u);
    mGroup = OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
    ASSERT_NE(mGroup, nullptr);
    mRoot->insertChild(OvPickLeaf::make("after", OvVec3<double>(30, 0, 0), mTested), ~0u);
    OvPickLeaf* ranged = OvPickLeaf::make("ranged", OvVec3<double>(40, 0, 0), mTested);
    mRoot->insertChild(ranged, ~0u);
    mDecorator = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), ranged));
    ASSERT_NE(mDecorator, nullptr);

    mVisitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0)));
    mVisitor.setAlgorithm(OvRayIntersectVisitor::eTestWhenMet);
  }
  void TearDown() override
  {
    mVisitor.initialize();
    mVisitor.setNodeRendererContext(nullptr);
    mRoot->destroy();
    mPass->destroy();
    mReferencePass->destroy();
    mPipe->editContext().setReferenceView(nullptr);
    mView->removeReference();
    mView->destroy();
    mContext.setGraphicsPipe(nullptr);
  }

  OvPickLeafTypeScope mScope;
  std::vector<std::string> mTested;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  // Holds the pipe; the rows set its passes.
  OvNodeRendererContext mContext;
  OvGraphics::OvView* mView = nullptr;
  OvScenePass* mPass = nullptr;
  OvScenePass* mReferencePass = nullptr;
  OvGroupNode* mRoot = nullptr;
  OvLODGroupDecorator* mGroup = nullptr;
  OvLODDecorator* mDecorator = nullptr;
  OvRayIntersectVisitor mVisitor;
};

enum OvPickContext
{
  eNoContext,
  eContextWithoutKey,
  eContextWithPass,
  eContextWithBothPasses
};

struct OvLODPickRow
{
  const char* name;
  OvPickContext context;
  int passLevel; // the level the pass shows; -2 leaves the pass without an entry
  int referencePassLevel;
  OvGraphics::OvIntersectionContext::OvLODPolicy policy;
  bool decoratorOutOfRange;
  std::vector<std::string> tested;
};

class OvLODPickRowTest : public OvLODPickTest, public ::testing::WithParamInterface<OvLODPickRow>
{
};

const OvGraphics::OvIntersectionContext::OvLODPolicy cCurrent = OvGraphics::OvIntersectionContext::eLODCurrentLevel;
const OvGraphics::OvIntersectionContext::OvLODPolicy cLower =
    OvGraphics::OvIntersectionContext::eLODLowerResolutionLevel;
const OvGraphics::OvIntersectionContext::OvLODPolicy cBest = OvGraphics::OvIntersectionContext::eLODBestResolutionLevel;

const OvLODPickRow gLODPickRows[] = {
    {"NoContextBestLevelAndEveryDecorator", eNoContext, 1, -2, cCurrent, true, {"L2", "after", "ranged"}},
    {"ContextWithoutViewOrPassBestLevel", eContextWithoutKey, 1, -2, cCurrent, true, {"L2", "after"}},
    {"PassShowsLevelOne", eContextWithPass, 1, -2, cCurrent, false, {"L1", "after", "ranged"}},
    {"PassOutOfTheDecoratorsRange", eContextWithPass, 1, -2, cCurrent, true, {"L1", "after"}},
    {"PassWithoutLevelYet", eContextWithPass, -2, -2, cCurrent, false, {"L2", "after", "ranged"}},
    {"PassLevelPastTheChildren", eContextWithPass, 7, -2, cCurrent, false, {"L2", "after", "ranged"}},
    {"ReferencePassBeforePass", eContextWithBothPasses, 1, 0, cCurrent, false, {"L0", "after", "ranged"}},
    {"LowerResolutionPolicy", eContextWithPass, 1, -2, cLower, true, {"L0", "after"}},
    {"BestResolutionPolicyWalksEveryDecorator", eContextWithPass, 1, -2, cBest, true, {"L2", "after", "ranged"}},
};

} // namespace

// A ray walks one level of each LOD group, the one the pick's view shows, and LOD decorators
// only inside their range for that view.
TEST_P(OvLODPickRowTest, OneLevelAndTheDecoratorsInRange)
{
  const OvLODPickRow& row = GetParam();
  OvNodeRendererContext& context = mContext;
  if (row.context == eContextWithPass || row.context == eContextWithBothPasses)
    context.setScenePass(mPass);
  if (row.context == eContextWithBothPasses)
    context.setReferenceScenePass(mReferencePass);
  if (row.passLevel != -2)
    mGroup->setCurrentLevel(mPass, row.passLevel);
  if (row.referencePassLevel != -2)
    mGroup->setCurrentLevel(mReferencePass, row.referencePassLevel);
  if (row.decoratorOutOfRange)
    mDecorator->setRange(OvFoundation::OvVec2<double>(100, 200));
  mVisitor.setNodeRendererContext(row.context == eNoContext ? nullptr : &context);
  mVisitor.setIntersectionContext(OvGraphics::OvIntersectionContext(
      true, false, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone, row.policy));
  for (const OvRayIntersectVisitor::OvAlgorithm algorithm :
       {OvRayIntersectVisitor::eTestWhenMet, OvRayIntersectVisitor::eCollectThenTest}) {
    SCOPED_TRACE(algorithm);
    mTested.clear();
    mVisitor.initialize();
    mVisitor.setAlgorithm(algorithm);
    OvRayIntersectAction action;
    action.OvNodeAction::apply(mVisitor, mRoot);
    EXPECT_EQ(mTested, row.tested);
    EXPECT_EQ(mVisitor.getIntersectedObjects().size(), row.tested.size());
    EXPECT_TRUE(mVisitor.isBBCheckActivated()) << "the nested walk of the level restores the check";
  }
  mVisitor.setNodeRendererContext(nullptr);
  context.setScenePass(nullptr);
  context.setReferenceScenePass(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, OvLODPickRowTest, ::testing::ValuesIn(gLODPickRows),
                         [](const ::testing::TestParamInfo<OvLODPickRow>& info) { return info.param.name; });

namespace {

// Logs the groups that the ray visitor tests.
std::vector<std::string>* gGroupPickLog = nullptr;
void logGroupPick(OvRayIntersectVisitor&, const OvNodeInterface* node)
{
  if (gGroupPickLog != nullptr)
    gGroupPickLog->push_back(node->getName());
}

} // namespace

// A level-of-detail group that a decorator above it hands the visitor to was not chosen from by
// the walk: collecting, the visitor stops at the group and keeps nothing of it, the walk going
// on below it as below any decorated node; testing when met, the visitor goes on to the group
// node it decorates. Groups log their tests for this test.
TEST(OvLODGroupPickTest, AGroupHandedOnByADecoratorIsNotCollected)
{
  OvPickLeafTypeScope leaves;
  OvDecoratorTypeScope decorators;
  std::vector<std::string> log;
  gGroupPickLog = &log;
  OvRayIntersectVisitor::insertMethod(&logGroupPick, OvGroupNode::getType());

  OvGroupNode* root = OvGroupNode::create();
  root->setName("root");
  OvGroupNode* levels = OvGroupNode::create();
  levels->setName("levels");
  levels->insertChild(OvPickLeaf::make("L0", OvVec3<double>(5, 0, 0), log), ~0u);
  levels->insertChild(OvPickLeaf::make("L1", OvVec3<double>(10, 0, 0), log), ~0u);
  root->insertChild(levels, ~0u);
  OvLODGroupDecorator* group =
      OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(decorate(group), nullptr);

  struct Case
  {
    const char* name;
    OvRayIntersectVisitor::OvAlgorithm algorithm;
    std::vector<std::string> tested;
  };
  const Case cases[] = {
      {"collect, nearest first", OvRayIntersectVisitor::eCollectThenTest, {"root", "L0"}},
      {"test when met", OvRayIntersectVisitor::eTestWhenMet, {"root", "levels", "L0", "L1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    OvRayIntersectVisitor visitor;
    visitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 0, 0)));
    visitor.setAlgorithm(c.algorithm);
    OvRayIntersectAction action;
    action.OvNodeAction::apply(visitor, root);
    EXPECT_EQ(log, c.tested);
    ASSERT_FALSE(visitor.getIntersectedObjects().empty());
    EXPECT_NEAR(visitor.getDistance(), 5.0, 1e-6);
  }
  OvRayIntersectVisitor::removeMethod(OvGroupNode::getType());
  gGroupPickLog = nullptr;
  root->destroy();
}
