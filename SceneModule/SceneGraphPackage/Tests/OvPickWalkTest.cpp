#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

namespace {

// A leaf of a type of its own ("OvPickLeaf", registered while a scope lives) whose ray
// method hits at the centre of its box and logs its name.
class OvPickLeaf : public OvBoxNode
{
public:
  static OvPickLeaf* make(const std::string& name, const OvVec3<double>& center, std::vector<std::string>& log)
  {
    OvPickLeaf* leaf = new OvPickLeaf(center);
    leaf->setName(name);
    leaf->mTested = &log;
    leaf->initialize();
    return leaf;
  }
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }

  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
  {
    const OvPickLeaf* leaf = static_cast<const OvPickLeaf*>(node);
    leaf->mTested->push_back(leaf->getName());
    const double distance = (leaf->mCenter - visitor.getRay().getOrigin()).getLength();
    OvGraphics::OvIntersectionContext& context = visitor.editIntersectionContext();
    if (context.isNearestOnly() && !(distance < context.maxDistance))
      return;
    context.maxDistance = distance;
    OvGraphics::OvIntersected* record = OvGraphics::OvIntersected::create();
    record->setDistance(float(distance));
    visitor.editIntersectedObjects().push_back(record);
  }

  static OvFoundation::OvType* msTestType;
  std::vector<std::string>* mTested = nullptr;
  OvVec3<double> mCenter;

protected:
  explicit OvPickLeaf(const OvVec3<double>& center)
    : OvBoxNode(center, 1.0)
    , mCenter(center)
  {
  }
};
OvFoundation::OvType* OvPickLeaf::msTestType = nullptr;

class OvPickLeafTypeScope
{
public:
  OvPickLeafTypeScope()
  {
    OvPickLeaf::msTestType =
        new OvFoundation::OvType("OvPickLeaf", const_cast<OvFoundation::OvType*>(&OvNode::getType()), 0);
    OvRayIntersectVisitor::insertMethod(&OvPickLeaf::rayIntersect, *OvPickLeaf::msTestType);
  }
  ~OvPickLeafTypeScope()
  {
    OvRayIntersectVisitor::removeMethod(*OvPickLeaf::msTestType);
    delete OvPickLeaf::msTestType;
    OvPickLeaf::msTestType = nullptr;
  }
};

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
