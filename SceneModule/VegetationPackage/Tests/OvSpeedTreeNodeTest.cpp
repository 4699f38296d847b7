/*
 * Follows a tree node through rendering, picking, cloning, storing and resource visits. The
 * fixture renders the node through a real pipe with a recorder as its pipeline, so a test moves
 * the parent, renders, and inspects the pushed command instead of a picture. The stream tests
 * write a node to memory, end it, and read another one back. Tree data are reference counted and
 * shared between nodes, so several tests count references; the holder in the test accounts for one
 * of them.
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvSpeedTreeNode.h"
#include "VegetationPackage/OvTreeInstance.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace OvSpeedTreeNodeTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;
using OvScene::Testing::translation;

// Keeps addresses and passes nothing on. It owns none of the commands, so a recorded address may
// be compared after its command has ended but not followed.
class OvPushRecorder : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  void push(const OvGraphics::OvGraphicsCommand* command) override { mPushed.push_back(command); }
  void remove(const OvGraphics::OvGraphicsCommand* command) override { mRemoved.push_back(command); }
  std::vector<const OvGraphics::OvGraphicsCommand*> mPushed;
  std::vector<const OvGraphics::OvGraphicsCommand*> mRemoved;
};

// A tree node under a transform, seen by a camera at the origin through a pipe whose pushes
// are recorded; the tree data has the default profile and a unit bound.
class OvSpeedTreeNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mPipe->insertPipeline(&mRecorder, 0);
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mPipe->editContext().setReferenceView(mView);
    mContext.setGraphicsPipe(mPipe);
    mData = makeTreeData();
    // A box is given by centre and size, so this one runs from (-1, 0, -1) to (1, 2, 1).
    mData->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 1, 0), OvVec3<double>(2, 2, 2));
    mRoot = OvTransformNode::create();
    mNode = OvSpeedTreeNode::create(mData.get());
    mRoot->insertChild(mNode, ~0u);
  }
  void TearDown() override
  {
    // The tree goes first, while the recorder is still in the pipe, because a node that ends takes
    // its command out of the pipe.
    mRoot->destroy();
    mPipe->removePipeline(0);
    mPipe->editContext().setReferenceView(nullptr);
    mContext.setGraphicsPipe(nullptr);
    mView->removeReference();
    mView->destroy();
  }
  // Empties the push record before rendering and returns a copy, so the result holds the pushes of
  // this one call; mRemoved is left alone.
  std::vector<const OvGraphics::OvGraphicsCommand*> render()
  {
    mRecorder.mPushed.clear();
    mNode->render(mContext);
    return mRecorder.mPushed;
  }

  OvPushRecorder mRecorder;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvView* mView = nullptr;
  OvNodeRendererContext mContext;
  OvTreeDataHolder mData;
  OvTransformNode* mRoot = nullptr;
  OvSpeedTreeNode* mNode = nullptr;
};

TEST_F(OvSpeedTreeNodeTest, DistanceDecidesWhatIsPushed)
{
  const struct
  {
    const char* name;
    double distance;
    bool pushed;
    // 0.29289323 is 1 - sqrt(0.5): half way through the 3D range the state is already below 0.5,
    // so it does not fall in a straight line. Near by it is 1, in the billboard case -1; for cases
    // that push nothing the value is not read.
    float state;
  } cases[] = {
      {"near", 50, true, 1.0f},         {"half way through the 3D levels", 250, true, 0.29289323f},
      {"billboard", 4999, true, -1.0f}, {"at the hide distance", 5000, false, 0},
      {"past it", 7000, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mRoot->setLocalFrame(translation(0, 0, -c.distance));
    const auto pushed = render();
    // At exactly the hide distance the tree is already gone: 4999 pushes one command and 5000
    // none.
    ASSERT_EQ(pushed.size(), c.pushed ? 1u : 0u);
    if (!c.pushed)
      continue;
    const OvSpeedTreeCommand* command = dynamic_cast<const OvSpeedTreeCommand*>(pushed[0]);
    ASSERT_EQ(command, mNode->getTreeCommand());
    EXPECT_FLOAT_EQ(command->getLodState(), c.state);
    EXPECT_EQ(command->getTreeInstance(), mNode->getTreeInstance());
    EXPECT_EQ(command->getTreeData(), mData.get());
    EXPECT_EQ(mNode->getTreeInstance()->getTreeData(), mData.get());
    EXPECT_EQ(mNode->getTreeInstance()->getLocalFrame(), mNode->getWorldFrame());
    EXPECT_EQ(command->getTransform()->getMatrix(), mRoot->getWorldFrame()) << "the parent's frame";
    EXPECT_EQ(command->getSortPath(), OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit"));
  }
}

// A node that ends after its render and before the pipe's flush takes its command out of the
// pipe first: no flush reaches a command that has ended.
TEST_F(OvSpeedTreeNodeTest, ANodeEndedBeforeTheFlushLeavesItsCommandInNoPipe)
{
  mRoot->setLocalFrame(translation(0, 0, -50));
  const auto pushed = render();
  ASSERT_EQ(pushed.size(), 1u);
  mRecorder.mRemoved.clear();
  mNode->destroy();
  mNode = nullptr;
  // Equality with the one pushed address also demands that the removal came exactly once.
  EXPECT_EQ(mRecorder.mRemoved, pushed);
}

TEST_F(OvSpeedTreeNodeTest, ADisabledNodeOrOneWithoutTreeDataPushesNothing)
{
  mRoot->setLocalFrame(translation(0, 0, -50));
  OvGraphics::OvEnvironment* environment = OvGraphics::OvEnvironment::create();
  environment->addReference();
  mContext.setEnvironment(environment);
  // This push proves that the tree can be seen, so the empty results that follow come from the
  // change made just before each of them.
  ASSERT_EQ(render().size(), 1u);
  EXPECT_EQ(mNode->getTreeCommand()->getEnvironment(), environment);
  mContext.setEnvironment(nullptr);
  environment->removeReference();
  environment->destroy(true);
  mNode->setEnabled(false);
  EXPECT_TRUE(render().empty());
  // Enabled again, so that the missing tree data alone is what stops the next push.
  mNode->setEnabled(true);
  mNode->setTreeData(nullptr);
  EXPECT_TRUE(render().empty());
  EXPECT_TRUE(mNode->getBound().isNull());
  OvNodeRendererContext bare;
  mNode->setTreeData(mData.get());
  // Rendered directly, with a context that has neither pipe nor view. mPushed was emptied by the
  // render() above, so an entry could come only from this call.
  mNode->render(bare);
  EXPECT_TRUE(mRecorder.mPushed.empty()) << "no pipe, no reference view";
}

TEST_F(OvSpeedTreeNodeTest, BoundFollowsTheTreeDataAndTheFrame)
{
  mRoot->setLocalFrame(translation(10, 0, 0));
  EXPECT_EQ(mNode->getBound().getCenter(), OvVec3<double>(10, 1, 0));
  // One reference is the holder's and one the node's. The node's instance and command name the
  // same tree data but add nothing to the count.
  EXPECT_EQ(mData->getNbReferences(), 2u);
  // The bound is edited without the node being told. Setting the tree data it already has changes
  // nothing, so the old centre stays until another tree data is set.
  mData->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 5, 0), OvVec3<double>(2, 2, 2));
  mNode->setTreeData(mData.get());
  EXPECT_EQ(mNode->getBound().getCenter(), OvVec3<double>(10, 1, 0)) << "the same tree data keeps the bound";
  OvTreeDataHolder other = makeTreeData();
  other->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 3, 0), OvVec3<double>(2, 2, 2));
  mNode->setTreeData(other.get());
  EXPECT_EQ(mNode->getBound().getCenter(), OvVec3<double>(10, 3, 0));
  // The swap gives back the reference to the old tree data and takes one on the new, so the counts
  // are 1 and 2.
  EXPECT_EQ(mData->getNbReferences(), 1u);
  EXPECT_EQ(other->getNbReferences(), 2u);
  EXPECT_EQ(mNode->getTreeCommand()->getTreeData(), other.get());
}

TEST_F(OvSpeedTreeNodeTest, CloneAndNodeInstanceShareTheTreeData)
{
  OvSpeedTreeNode* instance = mData->createNodeInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->getTreeData(), mData.get());
  // Holder, mNode and the new node make three. The clone below finds three again, which shows that
  // destroying this instance gave its reference back.
  EXPECT_EQ(mData->getNbReferences(), 3u);
  instance->destroy();
  OvNodeInterface* copy = mNode->clone(false);
  OvSpeedTreeNode* tree = OvSpeedTreeNode::cast(copy);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getTreeData(), mData.get());
  EXPECT_EQ(mData->getNbReferences(), 3u);
  tree->destroy();
  EXPECT_EQ(mData->getNbReferences(), 2u);
}

// A tree node written and read back carries its tree data whole (the five distances of its
// profile, its bound) and its own node settings, in every stored form.
template <class Stream> void expectTreeDataRestored(const char* fieldName)
{
  OvTreeDataHolder data = makeTreeData();
  // Five different distances, so that two fields swapped in the stream would be noticed. The box
  // with centre (1, 2, 3) and size (2, 4, 6) has its corners at (0, 0, 0) and (2, 4, 6), the
  // values checked after reading.
  data->setLodProfile(1, 2, 3, 4, 5);
  data->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(2, 4, 6));
  OvSpeedTreeNode* node = OvSpeedTreeNode::create(data.get());
  node->setEnabled(false);
  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(node);
  if (fieldName != nullptr) {
    EXPECT_NE(bytes.find(fieldName), std::string::npos) << bytes;
  }
  node->destroy();
  OvSpeedTreeNode* read = OvSpeedTreeNode::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->isEnabled());
  const OvTreeData* restored = read->getTreeData();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->getLOD3DStartDistance(), 1.0);
  EXPECT_EQ(restored->getLOD3DEndDistance(), 2.0);
  EXPECT_EQ(restored->getLODBillBoardStartDistance(), 3.0);
  EXPECT_EQ(restored->getLODBillBoardEndDistance(), 4.0);
  EXPECT_EQ(restored->getLODHideDistance(), 5.0);
  // getBound() is declared with a more general type, and the cast holds only while the stored
  // bound comes back as a box.
  const auto& bound = static_cast<const OvFoundation::OvBox<double>&>(restored->getBound());
  EXPECT_EQ(bound.getMinimum(), OvVec3<double>(0, 0, 0));
  EXPECT_EQ(bound.getMaximum(), OvVec3<double>(2, 4, 6));
  // No holder keeps the restored data, so the read node has the only reference.
  EXPECT_EQ(restored->getNbReferences(), 1u);
  read->destroy();
}

// Two tree nodes of one tree data in a group, written and read back: both come back with the
// tree data, and they share it again.
template <class Stream> void expectSharedTreeDataRestored()
{
  OvTreeDataHolder data = makeTreeData();
  data->setLodProfile(1, 2, 3, 4, 5);
  OvGroupNode* group = OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(OvSpeedTreeNode::create(data.get()), 0));
  ASSERT_TRUE(group->insertChild(OvSpeedTreeNode::create(data.get()), 1));
  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(group);
  group->destroy();
  OvGroupNode* read = OvGroupNode::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbChildren(), 2u);
  const OvTreeData* first = nullptr;
  for (unsigned i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const OvSpeedTreeNode* tree = OvSpeedTreeNode::cast(read->getChild(i));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->getTreeData(), nullptr);
    EXPECT_EQ(tree->getTreeData()->getLODHideDistance(), 5.0);
    // The first child's tree data is remembered and the second child must have the very same
    // address; two copies with equal values would fail.
    if (i == 0)
      first = tree->getTreeData();
    else
      EXPECT_EQ(tree->getTreeData(), first);
  }
  read->destroy();
}

TEST(OvSpeedTreeNodeStreamTest, TreesOfOneTreeDataShareItAgainWhenRead)
{
  {
    SCOPED_TRACE("K3 text");
    expectSharedTreeDataRestored<OvFoundation::OvK3TextStream>();
  }
  {
    SCOPED_TRACE("K3 binary");
    expectSharedTreeDataRestored<OvFoundation::OvK3BinaryStream>();
  }
  {
    SCOPED_TRACE("K4 text");
    expectSharedTreeDataRestored<OvFoundation::OvK4TextStream>();
  }
}

TEST(OvSpeedTreeNodeStreamTest, WriteAndReadRestoreTheTreeData)
{
  {
    SCOPED_TRACE("K3 text");
    expectTreeDataRestored<OvFoundation::OvK3TextStream>("<TreeDataField>");
  }
  {
    SCOPED_TRACE("K3 binary");
    expectTreeDataRestored<OvFoundation::OvK3BinaryStream>(nullptr);
  }
  {
    SCOPED_TRACE("K4 text");
    expectTreeDataRestored<OvFoundation::OvK4TextStream>("TreeDataField");
  }
}

// Two squares across the z axis, at z = 0 and z = -1 (the frond's nearer for a ray from +z).
OvTreeDataHolder makePickableTree()
{
  OvTreeDataHolder data = makeTreeData();
  // The box reaches from -1 to 1 on each axis and so encloses both squares, the one at z = -1
  // lying on its face.
  data->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2));
  auto square = [](float z) {
    return OvGraphics::Testing::createTrianglePrimitive({-1, -1, z, 1, -1, z, 1, 1, z, -1, 1, z}, {0, 1, 2, 0, 2, 3});
  };
  data->editBranchLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(0, square(-1.0f))});
  data->editFrondLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(0, square(0.0f))});
  return data;
}

TEST(OvSpeedTreeNodePickTest, RayPicksThePlacedTree)
{
  OvTreeDataHolder data = makePickableTree();
  const struct
  {
    const char* name;
    bool pickable;
    bool nearestOnly;
    OvRayIntersectVisitor::OvAlgorithm algorithm;
    size_t hits;
  } cases[] = {
      {"every hit", true, false, OvRayIntersectVisitor::eTestWhenMet, 2},
      {"first hit only, first algorithm", true, true, OvRayIntersectVisitor::eTestWhenMet, 1},
      {"first hit only, other algorithm", true, true, OvRayIntersectVisitor::eCollectThenTest, 1},
      {"not pickable", false, false, OvRayIntersectVisitor::eTestWhenMet, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTransformNode* root = OvTransformNode::create();
    root->setLocalFrame(translation(5, 0, 0));
    OvSpeedTreeNode* node = OvSpeedTreeNode::create(data.get());
    root->insertChild(node, ~0u);
    node->setPickable(c.pickable);
    OvRayIntersectVisitor visitor;
    // Under the frame moved by 5 the ray passes the tree's own point (0.2, 0.1), off the diagonal
    // the two triangles share, so it meets one triangle in each square: at distance 10 for z = 0
    // and 11 for z = -1.
    visitor.setRay(OvFoundation::OvRay<double>(OvVec3<double>(5.2, 0.1, 10), OvVec3<double>(0, 0, -1)));
    visitor.setAlgorithm(c.algorithm);
    visitor.editIntersectionContext().setNearestOnly(c.nearestOnly);
    // With back faces counted, the number of hits does not depend on the winding of the squares.
    visitor.editIntersectionContext().setBackFaceCulled(false);
    visitor.editIntersectionContext().maxDistance = DBL_MAX;
    OvSpeedTreeNode::rayIntersect(visitor, node);
    ASSERT_EQ(visitor.getIntersectedObjects().size(), c.hits);
    for (OvGraphics::OvIntersected* hit : visitor.getIntersectedObjects()) {
      const OvIntersectedNode* record = OvIntersectedNode::cast(hit);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->getNode(), node);
    }
    if (c.hits == 1) {
      // The one hit kept must be the nearer frond square; the branch square would give 11. The
      // point has the world's x = 5.2 and not the tree's own 0.2.
      EXPECT_NEAR(visitor.getIntersectedObjects()[0]->getDistance(), 10.0, 1e-6);
      EXPECT_NEAR(visitor.getIntersectedObjects()[0]->getIntersectionPoint().position.x, 5.2, 1e-6) << "in the world";
    }
    // The hit records name the node, so the visitor is reset while the node still exists.
    visitor.initialize();
    root->destroy();
  }
}

TEST(OvSpeedTreeNodePickTest, LocalBoundIsTheTreeBound_FrustumPickingNeverYieldsATree)
{
  OvTreeDataHolder data = makePickableTree();
  OvSpeedTreeNode* node = OvSpeedTreeNode::create(data.get());
  OvLocalBoundEvaluateVisitor bounds;
  OvSpeedTreeNode::localBoundEvaluate(bounds, node);
  EXPECT_EQ(bounds.editLocalBound().getRadius(), data->getBound().getRadius());
  OvFrustumIntersectVisitor frustum;
  OvSpeedTreeNode::frustumIntersect(frustum, node);
  EXPECT_TRUE(frustum.getIntersectedObjects().empty());
  node->setTreeData(nullptr);
  // The visitor is used a second time with its earlier bound still in it: a node without tree data
  // must replace that by a null bound, not leave it.
  OvSpeedTreeNode::localBoundEvaluate(bounds, node);
  EXPECT_TRUE(bounds.editLocalBound().isNull());
  node->destroy();
}

TEST(OvSpeedTreeNodeTypeTest, RegisteredTypesMakeNodesAndCommands)
{
  OvSpeedTreeNode* node = OvSpeedTreeNode::cast(OvFoundation::OvObject::create("OvSpeedTreeNode"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getTreeData(), nullptr);
  EXPECT_TRUE(node->isA("OvNode"));
  node->destroy();
  OvFoundation::OvObject* command = OvFoundation::OvObject::create("OvSpeedTreeCommand");
  ASSERT_NE(dynamic_cast<OvSpeedTreeCommand*>(command), nullptr);
  EXPECT_TRUE(command->isA("OvShapeCommand"));
  EXPECT_EQ(dynamic_cast<OvSpeedTreeCommand*>(command)->getTreeData(), nullptr);
  command->destroy();
}

} // namespace OvSpeedTreeNodeTestCases

namespace OvSpeedTreeNodeTestCases {

// The resource visitor reaches the textures of the tree data's material shaders through the
// tree node's callback that the library start registers.
TEST(OvSpeedTreeNodeResourceTest, TheVisitorReachesTheTexturesOfTheMaterials)
{
  OvTreeDataHolder data = makeTreeData();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
  OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
  state->setTexture(texture);
  shader->insertTextureUnitState(state, ~0u);
  // The first material is given no shader, and the visitor has to get past it to reach the texture
  // in the second.
  data->editMaterialContainer().emplace_back();
  data->editMaterialContainer().emplace_back(shader);
  // Both cases run on the same texture, so the second has to overwrite the policy the first has
  // left.
  const struct
  {
    const char* name;
    unsigned options;
    OvGraphics::OvCreationPolicy policy;
  } cases[] = {
      {"direct load", OvResourceVisitor::eDirectLoadOnDevice, OvGraphics::eAlways},
      {"lazy load", OvResourceVisitor::eLazyLoadOnDevice, OvGraphics::eLazy},
  };
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(OvSpeedTreeNode::create(data.get()), ~0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The visitor is ended through destroy(), so it is made with new and not on the stack.
    OvResourceVisitor& visitor = *new OvResourceVisitor(c.options);
    // The walk starts at the group, so the tree's textures are reached only if the node's callback
    // is registered.
    visitor.applyTo(root);
    visitor.destroy();
    EXPECT_EQ(texture->getCreationPolicy(), c.policy);
  }
  root->destroy();
}

} // namespace OvSpeedTreeNodeTestCases
