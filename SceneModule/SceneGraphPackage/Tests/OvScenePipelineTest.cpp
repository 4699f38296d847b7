#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

// Everything the walk did, in order.
struct OvWalkLog
{
  std::vector<std::string> rendered;
  std::vector<float> values;
};

// A group that logs its renders, can answer a fixed bound, and sets the propagated
// transition value for the children it queues.
class OvWalkGroup : public OvGroupNode
{
public:
  static OvWalkGroup* make(const std::string& name, OvWalkLog& log)
  {
    OvWalkGroup* node = new OvWalkGroup;
    node->setName(name);
    node->mLog = &log;
    node->initialize();
    return node;
  }
  const OvFoundation::OvVolume<double>& getBound() const override
  {
    return mHasFixedBound ? mFixedBound : OvGroupNode::getBound();
  }
  void traverse(OvNodeRendererContext& context) override
  {
    if (mQueuedValue >= 0.0f)
      context.editPropagateParam().mTransitionValue = mQueuedValue;
    OvGroupNode::traverse(context);
    if (mEndsPipeline != nullptr && !mEndsPipelineOnRender)
      mEndsPipeline->reset();
    if (mEndsItselfOnTraverse)
      editParent()->removeChild(*this, true);
  }
  void render(OvNodeRendererContext& context) override
  {
    mLog->rendered.push_back(getName());
    mLog->values.push_back(context.getPropagateParam().mTransitionValue);
    if (OvNodeInterface* ended = mEndsOnRender) {
      mEndsOnRender = nullptr;
      ended->editParent()->removeChild(*ended, true);
    }
    if (mEndsPipeline != nullptr && mEndsPipelineOnRender)
      mEndsPipeline->reset();
  }
  void setFixedBound(const OvFoundation::OvBox<double>& box)
  {
    mFixedBound = box;
    mHasFixedBound = true;
  }

  OvWalkLog* mLog = nullptr;
  float mQueuedValue = -1.0f;
  // Ended (taken from its parent and destroyed) by this node's next render.
  OvNodeInterface* mEndsOnRender = nullptr;
  // Taken from its parent and destroyed by its own traverse, after it queued its children.
  bool mEndsItselfOnTraverse = false;
  // The last holder of the pipeline walking this node, let go of by its traverse (after it
  // queued its children) or by its render.
  std::unique_ptr<OvScenePipeline>* mEndsPipeline = nullptr;
  bool mEndsPipelineOnRender = false;
  bool mHasFixedBound = false;
  OvFoundation::OvBox<double> mFixedBound;
};

// A shape node with a bound of its choice that logs its renders.
class OvSizedShape : public OvShapeNode
{
public:
  static OvSizedShape* make(const OvFoundation::OvVolume<double>& bound, OvWalkLog& log)
  {
    OvSizedShape* node = new OvSizedShape;
    node->mSphere = bound;
    node->mLog = &log;
    node->initialize();
    return node;
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return mSphere; }
  void render(OvNodeRendererContext&) override { mLog->rendered.push_back("shape"); }

  OvFoundation::OvSphere<double> mSphere;
  OvWalkLog* mLog = nullptr;
};

OvFoundation::OvFrustum<double> cubeFrustum(double half)
{
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -half},  {-1, 0, 0, -half}, {0, 1, 0, -half},
                                                   {0, -1, 0, -half}, {0, 0, 1, -half},  {0, 0, -1, -half}};
  return OvFoundation::OvFrustum<double>(planes);
}

class OvScenePipelineTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvNodeRendererContext context;
    context.setScenePipeline(&mPipeline);
    mPipeline.setNodeRendererContext(context);
    // No view: the culler keeps its infinite default until a test gives it a frustum.
    mPipeline.editCullingUnit().editNodeFrustumCuller().disable();
  }
  void walk(OvNodeInterface* root)
  {
    mPipeline.push(root);
    mPipeline.flush();
  }
  OvScenePipeline mPipeline;
  OvWalkLog mLog;
};

} // namespace

TEST_F(OvScenePipelineTest, WalkIsBreadthFirstAndSkipsIgnoredSubGraphs)
{
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  for (int c = 0; c < 3; ++c) {
    OvWalkGroup* child = OvWalkGroup::make("c" + std::to_string(c), mLog);
    for (int g = 0; g < 2; ++g)
      child->insertChild(OvWalkGroup::make("g" + std::to_string(c) + std::to_string(g), mLog), ~0u);
    root->insertChild(child, ~0u);
  }
  walk(root);
  EXPECT_EQ(mLog.rendered,
            (std::vector<std::string>{"root", "c0", "c1", "c2", "g00", "g01", "g10", "g11", "g20", "g21"}));
  EXPECT_EQ(mPipeline.getNbQueued(), 0u);

  mLog.rendered.clear();
  root->editChild(1)->setIgnored(true);
  walk(root);
  EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"root", "c0", "c2", "g00", "g01", "g20", "g21"}));

  // An ignored root and an empty queue draw nothing.
  mLog.rendered.clear();
  root->setIgnored(true);
  walk(root);
  mPipeline.flush();
  EXPECT_TRUE(mLog.rendered.empty());
  root->destroy();
}

// A group reads whether its children are ignored from its own copy of their flags: every
// way a flag or an entry changes keeps the copy right.
// A node queued without being read is asked whether it is ignored when its turn comes: the
// flag it has then decides, whatever it was when it was queued; the other nodes keep their
// order around it.
TEST_F(OvScenePipelineTest, ANodeQueuedUnreadIsTestedForIgnoredWhenTaken)
{
  struct Case
  {
    bool ignoredWhenQueued;
    bool ignoredWhenTaken;
  };
  const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ignoredWhenQueued << " then " << c.ignoredWhenTaken);
    OvWalkGroup* before = OvWalkGroup::make("before", mLog);
    OvWalkGroup* unread = OvWalkGroup::make("unread", mLog);
    unread->insertChild(OvWalkGroup::make("child", mLog), ~0u);
    OvWalkGroup* after = OvWalkGroup::make("after", mLog);
    mLog = OvWalkLog();
    unread->setIgnored(c.ignoredWhenQueued);
    mPipeline.pushNotIgnored(before);
    mPipeline.pushTestingIgnoredWhenTaken(unread);
    mPipeline.pushNotIgnored(after);
    EXPECT_EQ(mPipeline.getNbQueued(), 3u);
    unread->setIgnored(c.ignoredWhenTaken);
    mPipeline.flush();
    const std::vector<std::string> expected = c.ignoredWhenTaken
                                                  ? std::vector<std::string>{"before", "after"}
                                                  : std::vector<std::string>{"before", "unread", "after", "child"};
    EXPECT_EQ(mLog.rendered, expected);
    EXPECT_EQ(mPipeline.getNbQueued(), 0u);
    for (OvWalkGroup* node : {before, unread, after})
      node->destroy();
  }
}

TEST_F(OvScenePipelineTest, AGroupSeesEveryChangeOfItsChildrensIgnoredFlags)
{
  OvDecoratorTypeScope types;
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  OvWalkGroup* other = OvWalkGroup::make("other", mLog);
  std::vector<OvWalkGroup*> c;
  for (int i = 0; i < 3; ++i) {
    c.push_back(OvWalkGroup::make("c" + std::to_string(i), mLog));
    root->insertChild(c.back(), ~0u);
  }
  auto rendered = [&](OvNodeInterface* top) {
    mLog.rendered.clear();
    walk(top);
    std::string names;
    for (const std::string& name : mLog.rendered)
      names += name + " ";
    return names;
  };
  OvNodeInterface* decorator = decorate(c[1]);
  decorator->setIgnored(true);
  EXPECT_EQ(rendered(root), "root c0 c2 ") << "ignored through its decorator";
  c[1]->setIgnored(false);
  EXPECT_EQ(rendered(root), "root c0 c1 c2 ") << "the reference's own flag";
  c[1]->setIgnored(true);
  OvNodeDecorator::destroy(static_cast<OvNodeDecorator*>(decorator));
  EXPECT_EQ(rendered(root), "root c0 c2 ") << "the decorator went, the flag stays";

  root->insertChild(c[1], 0);
  EXPECT_EQ(rendered(root), "root c0 c2 ") << "moved to the front";
  root->removeChild(*c[1], false);
  c[1]->setIgnored(false);
  c[2]->setIgnored(true);
  root->insertChild(c[1], 1);
  EXPECT_EQ(rendered(root), "root c0 c1 ") << "changed while out of the group";

  OvWalkGroup* replacement = OvWalkGroup::make("r", mLog);
  replacement->setIgnored(true);
  OvNodeInterface* replaced = root->setChild(replacement, 0);
  EXPECT_EQ(rendered(root), "root c1 ") << "set in place of c0";
  replaced->setIgnored(true);
  other->insertChild(replaced, ~0u);
  other->insertChild(OvWalkGroup::make("o", mLog), ~0u);
  root->swap(other);
  EXPECT_EQ(rendered(root), "root o ");
  EXPECT_EQ(rendered(other), "other c1 ");
  replacement->setIgnored(false);
  c[2]->setIgnored(false);
  EXPECT_EQ(rendered(other), "other r c1 c2 ") << "flags follow the swapped children";
  root->destroy();
  other->destroy();
}

// The first ignored child of a group, at the front, in the middle or at the end, is skipped;
// its flag keeps to it as entries before it come and go.
TEST_F(OvScenePipelineTest, TheFirstIgnoredChildOfAGroupStaysSkippedWhereverItGoes)
{
  struct Case
  {
    unsigned position;
    const char* shown;
  };
  const Case cases[] = {{0, "root n x c1 c2 "},
                        {1, "root n x c1 c2 "},
                        {2, "root n c1 x c2 "},
                        {3, "root n c1 c2 x "},
                        {~0u, "root n c1 c2 x "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    OvWalkGroup* root = OvWalkGroup::make("root", mLog);
    std::vector<OvWalkGroup*> children;
    for (int i = 0; i < 3; ++i) {
      children.push_back(OvWalkGroup::make("c" + std::to_string(i), mLog));
      root->insertChild(children.back(), ~0u);
    }
    auto rendered = [&] {
      mLog.rendered.clear();
      walk(root);
      std::string names;
      for (const std::string& name : mLog.rendered)
        names += name + " ";
      return names;
    };
    OvWalkGroup* ignored = OvWalkGroup::make("x", mLog);
    ignored->setIgnored(true);
    ASSERT_TRUE(root->insertChild(ignored, c.position));
    EXPECT_EQ(rendered(), "root c0 c1 c2 ");
    root->removeChild(*children[0], true);
    EXPECT_EQ(rendered(), "root c1 c2 ");
    root->insertChild(OvWalkGroup::make("n", mLog), 0);
    EXPECT_EQ(rendered(), "root n c1 c2 ");
    ignored->setIgnored(false);
    EXPECT_EQ(rendered(), c.shown);
    root->destroy();
  }
}

TEST_F(OvScenePipelineTest, LabelRejectedNodeIsDroppedWithTheCullerOnAndOff)
{
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  OvWalkGroup* hidden = OvWalkGroup::make("hidden", mLog);
  OvWalkGroup* shown = OvWalkGroup::make("shown", mLog);
  root->insertChild(hidden, ~0u);
  root->insertChild(shown, ~0u);
  const OvFoundation::OvBox<double> box(OvFoundation::OvVec3<double>(0, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1));
  for (OvWalkGroup* node : {root, hidden, shown})
    node->setFixedBound(box);
  OvGraphics::OvLabelActivation* activation = new OvGraphics::OvLabelActivation;
  activation->setLabelActivation(7, false);
  hidden->setLabelActivation(activation);
  mPipeline.setProgramLabelId(7);
  mPipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(cubeFrustum(100));
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "culler on" : "culler off");
    mLog.rendered.clear();
    mPipeline.editCullingUnit().editNodeFrustumCuller().setEnabled(enabled);
    walk(root);
    EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"root", "shown"}));
  }
  root->destroy();
}

TEST_F(OvScenePipelineTest, AFixedSizeShapeIsNeverCulledBySize)
{
  const float denominator[4] = {0.0f, 0.0f, 0.0f, 100.0f};
  mPipeline.editNodeRendererContext().setPixelSizeVector(denominator);
  const OvFoundation::OvSphere<double> unit(OvFoundation::OvVec3<double>(0, 0, 0), 1.0);
  OvSizedShape* shape = OvSizedShape::make(unit, mLog);
  ASSERT_TRUE(shape->editShapeModifier().connectModifier(new OvScene::OvFixedSizeModifier(true), 0));
  for (float threshold : {0.011f, 1.0f, 1e6f}) {
    SCOPED_TRACE(threshold);
    mPipeline.setPixelSizeCulling(threshold);
    EXPECT_FALSE(mPipeline.isCulledByPixelSize(*shape));
    mLog.rendered.clear();
    walk(shape);
    EXPECT_FALSE(mLog.rendered.empty());
  }
  // Without it the same shape goes.
  OvScene::OvShapeModifier* modifier = shape->editShapeModifier().editModifier(0);
  ASSERT_TRUE(shape->editShapeModifier().removeModifier(modifier));
  modifier->destroy();
  EXPECT_TRUE(mPipeline.isCulledByPixelSize(*shape));
  shape->destroy();
}

TEST_F(OvScenePipelineTest, PixelSizeCullingDropsOnlySmallFiniteShapesInFront)
{
  const float denominator[4] = {0.0f, 0.0f, 0.0f, 100.0f};
  mPipeline.editNodeRendererContext().setPixelSizeVector(denominator);
  const OvFoundation::OvSphere<double> unit(OvFoundation::OvVec3<double>(0, 0, 0), 1.0);
  struct Case
  {
    const char* name;
    float threshold;
    bool culled;
  };
  const Case cases[] = {{"above the size", 0.011f, true},
                        {"at the size", 0.01f, false},
                        {"off", 0.0f, false},
                        {"negative", -1.0f, false}};
  OvSizedShape* shape = OvSizedShape::make(unit, mLog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPipeline.setPixelSizeCulling(c.threshold);
    EXPECT_EQ(mPipeline.isCulledByPixelSize(*shape), c.culled);
    mLog.rendered.clear();
    walk(shape);
    EXPECT_EQ(mLog.rendered.empty(), c.culled);
  }

  mPipeline.setPixelSizeCulling(0.011f);
  // A group of the same bound is not a shape.
  OvWalkGroup* group = OvWalkGroup::make("group", mLog);
  group->setFixedBound(
      OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1)));
  EXPECT_FALSE(mPipeline.isCulledByPixelSize(*group));
  // A centre behind the eye.
  const float behind[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  mPipeline.editNodeRendererContext().setPixelSizeVector(behind);
  shape->mSphere = OvFoundation::OvSphere<double>(OvFoundation::OvVec3<double>(0, 0, -5), 1.0);
  EXPECT_FALSE(mPipeline.isCulledByPixelSize(*shape));
  // An infinite bound.
  mPipeline.editNodeRendererContext().setPixelSizeVector(denominator);
  shape->mSphere.setInfinite();
  EXPECT_FALSE(mPipeline.isCulledByPixelSize(*shape));
  group->destroy();
  shape->destroy();
}

TEST_F(OvScenePipelineTest, ChildrenOfAFullyInsideNodeSkipTheFrustumTest)
{
  OvFoundation::OvFrustum<double> frustum = cubeFrustum(10);
  mPipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(frustum);
  mPipeline.editCullingUnit().editNodeFrustumCuller().enable();
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  root->setFixedBound(
      OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1)));
  // Outside the frustum, but below a parent that lies fully inside.
  OvWalkGroup* far = OvWalkGroup::make("far", mLog);
  far->setFixedBound(
      OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(50, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1)));
  root->insertChild(far, ~0u);
  walk(root);
  EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"root", "far"}));
  EXPECT_TRUE(mPipeline.editCullingUnit().editNodeFrustumCuller().isEnabled()) << "the culler is switched back on";

  // Alone, the far node is culled.
  mLog.rendered.clear();
  root->removeChild(*far, false);
  mPipeline.setNodeRendererContext(mPipeline.getNodeRendererContext());
  mPipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(frustum);
  walk(far);
  EXPECT_TRUE(mLog.rendered.empty());
  far->destroy();
  root->destroy();
}

TEST_F(OvScenePipelineTest, ChildrenRenderWithTheParametersTheirParentQueued)
{
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  OvWalkGroup* a = OvWalkGroup::make("a", mLog);
  OvWalkGroup* b = OvWalkGroup::make("b", mLog);
  a->mQueuedValue = 0.25f;
  b->mQueuedValue = 0.75f;
  a->insertChild(OvWalkGroup::make("a0", mLog), ~0u);
  b->insertChild(OvWalkGroup::make("b0", mLog), ~0u);
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  walk(root);
  ASSERT_EQ(mLog.rendered, (std::vector<std::string>{"root", "a", "b", "a0", "b0"}));
  // b left 0.75 in the context; a0 still sees what a queued.
  EXPECT_EQ(mLog.values[3], 0.25f);
  EXPECT_EQ(mLog.values[4], 0.75f);
  EXPECT_EQ(mLog.values[0], 1.0f);
  root->destroy();
}

TEST_F(OvScenePipelineTest, DeepChainWalksWithoutRecursion)
{
  OvWalkGroup* root = OvWalkGroup::make("n", mLog);
  OvGroupNode* tail = root;
  for (int i = 0; i < 3000; ++i) {
    OvGroupNode* next = OvGroupNode::create();
    tail->insertChild(next, 0);
    tail = next;
  }
  walk(root);
  EXPECT_EQ(mLog.rendered.size(), 1u);
  EXPECT_EQ(mPipeline.getNbQueued(), 0u);
  // Taken apart from the bottom: destruction of a deep chain is recursive.
  while (tail != root) {
    OvGroupNode* parent = static_cast<OvGroupNode*>(tail->editParent());
    tail->destroy();
    tail = parent;
  }
  root->destroy();
}

// Wide levels fill the queue far past one storage block, with children queued while the
// queue moves onto reused blocks: the order stays level by level, each grandchild carries
// the value its own parent queued, and nothing is lost or repeated.
TEST_F(OvScenePipelineTest, WideLevelsKeepTheirOrderAcrossTheQueueStorage)
{
  struct Case
  {
    const char* name;
    int width;
    int fanOut;
  };
  const Case cases[] = {{"one block", 5, 3}, {"exactly a block", 64, 1}, {"many blocks", 150, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog = OvWalkLog();
    OvWalkGroup* root = OvWalkGroup::make("r", mLog);
    std::vector<std::string> expected = {"r"};
    // The root renders with what the context holds when it is pushed; each child sets its
    // value in its traverse, before its own render.
    std::vector<float> values = {mPipeline.getNodeRendererContext().getPropagateParam().mTransitionValue};
    for (int i = 0; i < c.width; ++i) {
      OvWalkGroup* child = OvWalkGroup::make("c" + std::to_string(i), mLog);
      child->mQueuedValue = float(i);
      root->insertChild(child, ~0u);
      expected.push_back(child->getName());
      values.push_back(float(i));
    }
    for (int i = 0; i < c.width; ++i)
      for (int g = 0; g < c.fanOut; ++g) {
        OvWalkGroup* grandChild = OvWalkGroup::make("g" + std::to_string(i) + "." + std::to_string(g), mLog);
        root->editChild(unsigned(i))->insertChild(grandChild, ~0u);
        expected.push_back(grandChild->getName());
        values.push_back(float(i));
      }
    walk(root);
    EXPECT_EQ(mLog.rendered, expected);
    EXPECT_EQ(mLog.values, values);
    EXPECT_EQ(mPipeline.getNbQueued(), 0u);

    // Queued without a flush, then cleared: the next frame sees only its own nodes.
    for (int i = 0; i < c.width; ++i)
      mPipeline.push(root->editChild(unsigned(i)));
    EXPECT_EQ(mPipeline.getNbQueued(), std::size_t(c.width));
    mPipeline.clear();
    EXPECT_EQ(mPipeline.getNbQueued(), 0u);
    mLog = OvWalkLog();
    walk(root->editChild(0));
    EXPECT_EQ(mLog.rendered.size(), std::size_t(1 + c.fanOut));
    EXPECT_EQ(mLog.rendered.front(), "c0");
    root->destroy();
  }
}

// A node ended while it is queued, by another node's render or between a push and the flush,
// is passed by: neither it nor its queued children are read again, and the rest of the walk
// keeps its order, also with the ended node blocks of the queue away from the head.
TEST_F(OvScenePipelineTest, ANodeEndedWhileQueuedIsPassedBy)
{
  struct Case
  {
    const char* name;
    int width;
    std::string ender;
    int ended;
  };
  const Case cases[] = {
      {"a sibling queued after it", 3, "c0", 1},
      {"a node whose children are queued", 3, "g0.0", 2},
      {"a sibling blocks away", 150, "c0", 149},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog = OvWalkLog();
    OvWalkGroup* root = OvWalkGroup::make("r", mLog);
    std::vector<std::string> order = {"r"};
    std::vector<std::string> grandChildren;
    for (int i = 0; i < c.width; ++i) {
      root->insertChild(OvWalkGroup::make("c" + std::to_string(i), mLog), ~0u);
      order.push_back("c" + std::to_string(i));
      for (int g = 0; g < 2; ++g) {
        const std::string name = "g" + std::to_string(i) + "." + std::to_string(g);
        root->editChild(unsigned(i))->insertChild(OvWalkGroup::make(name, mLog), ~0u);
        grandChildren.push_back(name);
      }
    }
    order.insert(order.end(), grandChildren.begin(), grandChildren.end());
    const std::string endedName = "c" + std::to_string(c.ended);
    const std::string endedChildren = "g" + std::to_string(c.ended) + ".";
    std::vector<std::string> expected;
    bool endedYet = false;
    for (const std::string& name : order) {
      if (!endedYet || (name != endedName && name.compare(0, endedChildren.size(), endedChildren) != 0))
        expected.push_back(name);
      endedYet = endedYet || name == c.ender;
    }
    OvNodeInterface* ender = nullptr;
    for (int i = 0; i < c.width && ender == nullptr; ++i) {
      OvNodeInterface* child = root->editChild(unsigned(i));
      if (child->getName() == c.ender)
        ender = child;
      for (unsigned g = 0; g < 2 && ender == nullptr; ++g)
        if (child->editChild(g)->getName() == c.ender)
          ender = child->editChild(g);
    }
    ASSERT_NE(ender, nullptr);
    static_cast<OvWalkGroup*>(ender)->mEndsOnRender = root->editChild(unsigned(c.ended));
    walk(root);
    EXPECT_EQ(mLog.rendered, expected);
    EXPECT_EQ(mPipeline.getNbQueued(), 0u);
    root->destroy();
  }

  // Ended between the push and the flush.
  mLog = OvWalkLog();
  OvWalkGroup* kept = OvWalkGroup::make("kept", mLog);
  OvWalkGroup* ended = OvWalkGroup::make("ended", mLog);
  ended->insertChild(OvWalkGroup::make("child", mLog), ~0u);
  mPipeline.push(ended);
  mPipeline.push(kept);
  ended->destroy();
  mPipeline.flush();
  EXPECT_EQ(mLog.rendered, std::vector<std::string>{"kept"});
  // The next frame walks as usual.
  mLog = OvWalkLog();
  walk(kept);
  EXPECT_EQ(mLog.rendered, std::vector<std::string>{"kept"});
  kept->destroy();
}

// The walk asks ahead for the node each queued decorator wraps: decorated children, chains of
// two, children without decorator and a decorator wrapping nothing, queued far past that
// distance, walk in order as their nodes do, and only decorators say they are one (a copy of
// a decorator too).
TEST_F(OvScenePipelineTest, QueuedDecoratorsWalkAsTheNodesTheyWrap)
{
  OvDecoratorTypeScope types;
  OvWalkGroup* root = OvWalkGroup::make("r", mLog);
  std::vector<std::string> expected = {"r"};
  for (int i = 0; i < 40; ++i) {
    OvWalkGroup* child = OvWalkGroup::make("c" + std::to_string(i), mLog);
    root->insertChild(child, ~0u);
    for (int layer = 0; layer < i % 3; ++layer)
      ASSERT_NE(decorate(child), nullptr);
    child->insertChild(OvWalkGroup::make("g" + std::to_string(i), mLog), ~0u);
    expected.push_back(child->getName());
  }
  for (int i = 0; i < 40; ++i)
    expected.push_back("g" + std::to_string(i));
  walk(root);
  EXPECT_EQ(mLog.rendered, expected);

  // A decorator without node, queued among decorated ones, renders nothing and stops nothing.
  OvTestDecorator* bare = new OvTestDecorator;
  mLog = OvWalkLog();
  mPipeline.pushNotIgnored(bare);
  for (unsigned i = 0; i < 20; ++i)
    mPipeline.push(root->editChild(i));
  mPipeline.flush();
  ASSERT_EQ(mLog.rendered.size(), 40u);
  EXPECT_EQ(mLog.rendered.front(), "c0");
  EXPECT_EQ(mLog.rendered[19], "c19");
  EXPECT_EQ(mLog.rendered.back(), "g19");

  EXPECT_TRUE(bare->isDecoratorLayer());
  EXPECT_FALSE(root->isDecoratorLayer());
  OvNodeInterface* top = root->editChild(2);
  ASSERT_NE(top, root->getChild(2)->getReference());
  EXPECT_TRUE(top->isDecoratorLayer());
  EXPECT_TRUE(top->editDecoratedNode()->isDecoratorLayer()) << "the inner decorator of a chain of two";
  EXPECT_FALSE(top->editReference()->isDecoratorLayer());
  OvNodeInterface* copy = top->clone(true);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isDecoratorLayer());
  EXPECT_FALSE(copy->editReference()->isDecoratorLayer());
  copy->destroy();
  OvNodeDecorator::destroy(bare);
  root->destroy();
}

namespace {

// A leaf whose bound is a volume the test holds.
class OvBoundLeaf : public OvNode
{
public:
  static OvBoundLeaf* make(const OvFoundation::OvVolume<double>& bound, OvWalkLog& log)
  {
    OvBoundLeaf* node = new OvBoundLeaf;
    node->mVolume = &bound;
    node->mLog = &log;
    node->initialize();
    return node;
  }
  const OvFoundation::OvVolume<double>& getBound() const override { return *mVolume; }
  void render(OvNodeRendererContext&) override { mLog->rendered.push_back("leaf"); }

  const OvFoundation::OvVolume<double>* mVolume = nullptr;
  OvWalkLog* mLog = nullptr;
};

// A stage that counts what passes through it.
class OvCountingStage : public OvFoundation::OvPipeline<OvNodeInterface>
{
public:
  void push(OvNodeInterface* node) override
  {
    ++mCount;
    OvFoundation::OvPipeline<OvNodeInterface>::push(node);
  }
  int mCount = 0;
};

OvFoundation::OvBox<double> boxAt(double x, double y, double z, double sx, double sy, double sz)
{
  return OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(x, y, z), OvFoundation::OvVec3<double>(sx, sy, sz));
}

} // namespace

TEST_F(OvScenePipelineTest, TheCullerAnswersAsItsFrustumForEveryBound)
{
  // A frustum of tilted planes: normals with negative and mixed terms.
  const double a = 0.6;
  const double b = 0.8;
  const OvFoundation::OvPlane<double> tilted[6] = {{a, 0, b, -4},  {-a, 0, b, -4}, {0, a, b, -4},
                                                   {0, -a, b, -4}, {0, 0, 1, 0.5}, {0, 0, -1, -20}};
  OvFoundation::OvFrustum<double> infinite;
  infinite.setInfinite();
  struct OvFrustumRow
  {
    const char* name;
    OvFoundation::OvFrustum<double> frustum;
  };
  const OvFrustumRow frusta[] = {{"cube", cubeFrustum(10)},
                                 {"tilted", OvFoundation::OvFrustum<double>(tilted)},
                                 {"null", OvFoundation::OvFrustum<double>()},
                                 {"infinite", infinite}};

  OvFoundation::OvBox<double> nullBox;
  OvFoundation::OvBox<double> infiniteBox;
  infiniteBox.setInfinite();
  struct OvBoundRow
  {
    const char* name;
    const OvFoundation::OvVolume<double>* bound;
  };
  const OvFoundation::OvBox<double> inside = boxAt(0, 0, 5, 1, 1, 1);
  const OvFoundation::OvBox<double> crossing = boxAt(9.5, 0, 5, 2, 2, 2);
  const OvFoundation::OvBox<double> beyond = boxAt(15, 0, 5, 1, 1, 1);
  // From 10 to 12 on x: on the cube's face from outside, which is not outside.
  const OvFoundation::OvBox<double> touching = boxAt(11, 0, 0, 2, 2, 2);
  const OvFoundation::OvBox<double> flat = boxAt(2, -3, 6, 0, 4, 0);
  const OvFoundation::OvBox<double> behind = boxAt(0, 0, -3, 1, 1, 1);
  const OvFoundation::OvSphere<double> sphereInside(OvFoundation::OvVec3<double>(0, 0, 5), 1.0);
  const OvFoundation::OvSphere<double> sphereCrossing(OvFoundation::OvVec3<double>(0, 0, 20), 2.0);
  const OvBoundRow bounds[] = {{"inside", &inside},
                               {"crossing", &crossing},
                               {"beyond", &beyond},
                               {"touching", &touching},
                               {"flat", &flat},
                               {"behind", &behind},
                               {"null box", &nullBox},
                               {"infinite box", &infiniteBox},
                               {"sphere inside", &sphereInside},
                               {"sphere crossing", &sphereCrossing}};

  OvNodeFrustumCuller& culler = mPipeline.editCullingUnit().editNodeFrustumCuller();
  culler.enable();
  std::vector<OvFoundation::OvVolumeIntersectionState> seen;
  for (const OvFrustumRow& frustum : frusta)
    for (const OvBoundRow& bound : bounds) {
      SCOPED_TRACE(std::string(frustum.name) + " frustum, " + bound.name);
      // As a pass does each frame: the last state is forgotten.
      mPipeline.setNodeRendererContext(mPipeline.getNodeRendererContext());
      culler.setFrustum(frustum.frustum);
      OvBoundLeaf* leaf = OvBoundLeaf::make(*bound.bound, mLog);
      mLog = OvWalkLog();
      walk(leaf);
      const OvFoundation::OvVolumeIntersectionState expected = frustum.frustum.intersects(*bound.bound);
      EXPECT_EQ(culler.getLastState(), expected);
      EXPECT_EQ(mLog.rendered.size(), expected == OvFoundation::eOutside ? 0u : 1u);
      seen.push_back(expected);
      leaf->destroy();
    }
  // The table reaches every answer a walk acts on.
  for (OvFoundation::OvVolumeIntersectionState state :
       {OvFoundation::eInside, OvFoundation::eIntersecting, OvFoundation::eOutside})
    EXPECT_NE(std::find(seen.begin(), seen.end(), state), seen.end()) << state;
}

TEST_F(OvScenePipelineTest, AStageAddedToTheCullingUnitSeesWhatTheCullerLetsThrough)
{
  mPipeline.editCullingUnit().editNodeFrustumCuller().setFrustum(cubeFrustum(10));
  mPipeline.editCullingUnit().editNodeFrustumCuller().enable();
  OvCountingStage stage;
  mPipeline.editCullingUnit().insertPipeline(&stage, ~0u);
  OvWalkGroup* root = OvWalkGroup::make("root", mLog);
  const OvFoundation::OvBox<double> near = boxAt(0, 0, 0, 1, 1, 1);
  const OvFoundation::OvBox<double> far = boxAt(50, 0, 0, 1, 1, 1);
  root->insertChild(OvBoundLeaf::make(near, mLog), ~0u);
  root->insertChild(OvBoundLeaf::make(far, mLog), ~0u);
  root->insertChild(OvBoundLeaf::make(near, mLog), ~0u);
  walk(root);
  EXPECT_EQ(stage.mCount, 3) << "the root and the two near leaves";
  EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"root", "leaf", "leaf"}));

  // Taken out again, the walk is the same without it.
  mPipeline.editCullingUnit().removePipeline(1);
  mLog = OvWalkLog();
  mPipeline.setNodeRendererContext(mPipeline.getNodeRendererContext());
  walk(root);
  EXPECT_EQ(stage.mCount, 3);
  EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"root", "leaf", "leaf"}));
  root->destroy();
}

// A node that its own traverse ends is not drawn, nor are the children it queued, whether
// the pipeline's own stages carry it or a stage added to the culling unit; the rest of the
// walk keeps its order.
TEST_F(OvScenePipelineTest, ANodeEndedByItsOwnTraverseIsNotDrawn)
{
  for (bool addedStage : {false, true}) {
    SCOPED_TRACE(addedStage ? "with a stage added" : "through the own stages");
    OvCountingStage stage;
    if (addedStage)
      mPipeline.editCullingUnit().insertPipeline(&stage, ~0u);
    mLog = OvWalkLog();
    OvWalkGroup* root = OvWalkGroup::make("r", mLog);
    for (int i = 0; i < 3; ++i) {
      OvWalkGroup* child = OvWalkGroup::make("c" + std::to_string(i), mLog);
      child->insertChild(OvWalkGroup::make("g" + std::to_string(i), mLog), ~0u);
      root->insertChild(child, ~0u);
    }
    static_cast<OvWalkGroup*>(root->editChild(1))->mEndsItselfOnTraverse = true;
    walk(root);
    EXPECT_EQ(mLog.rendered, (std::vector<std::string>{"r", "c0", "c2", "g0", "g2"}));
    EXPECT_EQ(root->getNbChildren(), 2u);
    EXPECT_EQ(mPipeline.getNbQueued(), 0u);
    root->destroy();
    if (addedStage)
      mPipeline.editCullingUnit().removePipeline(1);
  }
}

// A pipeline whose last holder lets go of it during its own flush (a node's traverse or
// render ends the pass that holds it) stops walking there: the node whose traverse ended it
// is not drawn, nothing queued is read again, and the nodes end afterwards as usual.
TEST_F(OvScenePipelineTest, APipelineEndedDuringItsFlushStopsTheWalk)
{
  const struct
  {
    const char* name;
    bool onRender;
    bool addedStage;
    std::vector<std::string> rendered;
  } cases[] = {
      {"by a traverse, through the own stages", false, false, {"r", "c0"}},
      {"by a render, through the own stages", true, false, {"r", "c0", "c1"}},
      {"by a traverse, with a stage added", false, true, {"r", "c0"}},
      {"by a render, with a stage added", true, true, {"r", "c0", "c1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCountingStage stage;
    std::unique_ptr<OvScenePipeline> pipeline(new OvScenePipeline);
    OvNodeRendererContext context;
    context.setScenePipeline(pipeline.get());
    pipeline->setNodeRendererContext(context);
    pipeline->editCullingUnit().editNodeFrustumCuller().disable();
    if (c.addedStage)
      pipeline->editCullingUnit().insertPipeline(&stage, ~0u);
    mLog = OvWalkLog();
    OvWalkGroup* root = OvWalkGroup::make("r", mLog);
    for (int i = 0; i < 3; ++i) {
      OvWalkGroup* child = OvWalkGroup::make("c" + std::to_string(i), mLog);
      child->insertChild(OvWalkGroup::make("g" + std::to_string(i), mLog), ~0u);
      root->insertChild(child, ~0u);
    }
    OvWalkGroup* ender = static_cast<OvWalkGroup*>(root->editChild(1));
    ender->mEndsPipeline = &pipeline;
    ender->mEndsPipelineOnRender = c.onRender;
    pipeline->push(root);
    pipeline->flush();
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_EQ(mLog.rendered, c.rendered);
    root->destroy();
    // The next walk of another pipeline goes as usual.
    mLog = OvWalkLog();
    OvWalkGroup* next = OvWalkGroup::make("next", mLog);
    walk(next);
    EXPECT_EQ(mLog.rendered, std::vector<std::string>{"next"});
    next->destroy();
  }
}
