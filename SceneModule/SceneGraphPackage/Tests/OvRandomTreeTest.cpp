#include "OvSceneGraphTestSupport.h"

#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvQuat.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// Trees grown and cut at random (fixed seeds), read back through the engine's own answers and
// through the plain computations they stand for: a child's place is where its parent's list
// holds it, the walk is the recursive pre-order over getChild, a bound is the union of the
// leaves' geometry corners carried one by one by the product of the local frames above them,
// a geometry holds one connection for each shape of the tree that draws it (tens of shapes
// share each geometry, and a geometry's extent changes now and then under them).

// Compiled together with the other tests of the program: its names stay its own.
namespace OvRandomTreeTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

class OvRandomTreeTest : public ::testing::TestWithParam<unsigned>
{
protected:
  void SetUp() override
  {
    mRandom.seed(GetParam());
    const float spans[3][4] = {{-1, 1, -1, 1}, {0, 3, 2, 5}, {-4, -3, 0.5f, 7}};
    for (const float* span : spans) {
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(OvGraphics::Testing::makeQuad(span[0], span[1], span[2], span[3], {255, 0, 0, 255}),
                                ~0u);
      geometry->addReference();
      mGeometries.push_back(geometry);
    }
    mRoot = OvGroupNode::create();
    mGroups.push_back(mRoot);
  }
  void TearDown() override
  {
    mRoot->destroy();
    for (OvGraphics::OvGeometry* geometry : mGeometries) {
      geometry->removeReference();
      geometry->destroy();
    }
  }

  unsigned pick(std::size_t count)
  {
    return unsigned(std::uniform_int_distribution<std::size_t>(0, count - 1)(mRandom));
  }
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(mRandom); }

  OvMat4<double> randomFrame()
  {
    OvMat4<double> frame;
    const OvVec3<double> axis(uniform(-1, 1), uniform(-1, 1), uniform(0.1, 1));
    frame.setTranslationRotationScale(OvVec3<double>(uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)),
                                      OvFoundation::OvQuat<double>(axis * (1.0 / axis.getLength()), uniform(-3, 3)),
                                      OvVec3<double>(uniform(0.2, 3), uniform(0.2, 3), uniform(0.2, 3)));
    return frame;
  }

  OvNodeInterface* makeNode()
  {
    switch (pick(4)) {
    case 0: {
      OvGroupNode* group = OvGroupNode::create();
      mGroups.push_back(group);
      return group;
    }
    case 1: {
      OvTransformNode* transform = OvTransformNode::create();
      transform->setLocalFrame(randomFrame());
      mGroups.push_back(transform);
      return transform;
    }
    default: {
      OvShapeNode* shape = OvShapeNode::create();
      shape->setGeometry(mGeometries[pick(mGeometries.size())]);
      return shape;
    }
    }
  }

  // The groups still in the tree (a destroyed subtree takes its groups with it).
  void forgetGroupsOutside()
  {
    std::vector<OvGroupNode*> kept;
    collectGroups(mRoot, kept);
    mGroups.swap(kept);
  }
  static void collectGroups(OvNodeInterface* node, std::vector<OvGroupNode*>& groups)
  {
    if (OvGroupNode* group = OvGroupNode::cast(node->editReference()))
      groups.push_back(group);
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      collectGroups(node->editChild(i), groups);
  }

  // One random change: an insertion at a random place (often in the middle), a removal by
  // index or by node (kept or destroyed), a move to another group, a replacement, a
  // decorator put on a group, a frame changed, a leaf's geometry changed, a geometry's extent
  // changed under its shapes; or a read of one node's bound or world frame alone, deep in the
  // tree, which leaves its ancestors unread; the children of two groups exchanged (refused
  // when one lies inside the other), a transform placed by one of its components, by its
  // world frame, or moved and turned in world axes.
  void change()
  {
    OvGroupNode* group = mGroups[pick(mGroups.size())];
    const unsigned count = group->getNbChildren();
    switch (pick(16)) {
    case 12:
      group->swap(mGroups[pick(mGroups.size())]);
      break;
    case 13:
      if (OvTransformNode* transform = OvTransformNode::cast(group)) {
        const OvVec3<double> axis(uniform(-1, 1), uniform(-1, 1), uniform(0.1, 1));
        const OvFoundation::OvQuat<double> turn(axis * (1.0 / axis.getLength()), uniform(-3, 3));
        switch (pick(5)) {
        case 0:
          transform->setPosition(OvVec3<double>(uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)));
          break;
        case 1:
          transform->setOrientation(turn);
          break;
        case 2:
          transform->setScale(OvVec3<double>(uniform(0.2, 3), uniform(0.2, 3), uniform(0.2, 3)));
          break;
        case 3:
          transform->setScaleOrientation(turn);
          break;
        default:
          transform->setCenter(OvVec3<double>(uniform(-9, 9), uniform(-9, 9), uniform(-9, 9)));
          break;
        }
      }
      break;
    case 14:
      if (OvTransformNode* transform = OvTransformNode::cast(group))
        transform->setWorldFrame(randomFrame());
      break;
    case 15:
      if (OvTransformNode* transform = OvTransformNode::cast(group)) {
        if (pick(2) == 0)
          transform->translateWorld(OvVec3<double>(uniform(-9, 9), uniform(-9, 9), uniform(-9, 9)));
        else
          transform->rotateWorld(OvFoundation::OvQuat<double>(OvVec3<double>(0, 0, 1), uniform(-3, 3)));
      }
      break;
    case 11: {
      // A second quad given to a geometry, or taken back: its shapes must learn of it.
      OvGraphics::OvGeometry* geometry = mGeometries[pick(mGeometries.size())];
      if (geometry->getNbPrimitives() > 1) {
        geometry->removePrimitive(1, true);
      } else {
        const float x = float(uniform(-20, 20));
        const float y = float(uniform(-20, 20));
        geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x, x + float(uniform(0.5, 9)), y,
                                                                y + float(uniform(0.5, 9)), {0, 255, 0, 255}),
                                  ~0u);
      }
      break;
    }
    case 9:
    case 10:
      if (count > 0) {
        const OvNodeInterface* child = group->getChild(pick(count));
        if (pick(2) == 0)
          child->getBound();
        else
          child->getWorldFrame();
      }
      break;
    case 0:
    case 1:
    case 2:
      group->insertChild(makeNode(), count == 0 || pick(3) == 0 ? ~0u : pick(count + 1));
      break;
    case 3:
      if (count > 0) {
        if (pick(2) == 0)
          group->removeChild(pick(count), true);
        else
          group->removeChild(*group->editChild(pick(count)), true);
        forgetGroupsOutside();
      }
      break;
    case 4:
      if (count > 0) {
        // Kept, then given to another group (refused when that group lies inside it).
        OvNodeInterface* removed = group->removeChild(pick(count), false);
        OvGroupNode* other = mGroups[pick(mGroups.size())];
        if (removed != nullptr && !other->insertChild(removed, pick(other->getNbChildren() + 1)))
          mRoot->insertChild(removed, 0);
      }
      break;
    case 5: {
      // A move straight from one group to another place, in the same group or not.
      OvGroupNode* source = mGroups[pick(mGroups.size())];
      if (source->getNbChildren() > 0)
        group->insertChild(source->editChild(pick(source->getNbChildren())), pick(count + 1));
      break;
    }
    case 6:
      if (count > 0) {
        OvNodeInterface* replaced = group->setChild(makeNode(), pick(count));
        if (replaced != nullptr)
          replaced->destroy();
        forgetGroupsOutside();
      }
      break;
    case 7:
      if (group != mRoot && group->getTopDecorator() == group && pick(3) == 0)
        decorate(group);
      else if (OvTransformNode* transform = OvTransformNode::cast(group))
        transform->setLocalFrame(randomFrame());
      break;
    default:
      if (count > 0)
        if (OvShapeNode* shape = OvShapeNode::cast(group->editChild(pick(count))))
          shape->setGeometry(mGeometries[pick(mGeometries.size())]);
      break;
    }
  }

  // ---- The plain computations.

  static void preOrder(const OvNodeInterface* node, std::vector<const OvNodeInterface*>& order)
  {
    order.push_back(node);
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      preOrder(node->getChild(i), order);
  }

  static OvMat4<double> plainWorldFrame(const OvNodeInterface* node)
  {
    std::vector<const OvTransformNode*> transforms;
    for (const OvNodeInterface* n = node; n != nullptr; n = n->getParent())
      if (const OvTransformNode* transform = dynamic_cast<const OvTransformNode*>(n->getReference()))
        transforms.push_back(transform);
    OvMat4<double> frame;
    for (auto t = transforms.rbegin(); t != transforms.rend(); ++t)
      frame = frame * (*t)->getLocalFrame();
    return frame;
  }

  static void plainBound(const OvNodeInterface* node, OvVec3<double>& low, OvVec3<double>& high, bool& any)
  {
    if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node->getReference())) {
      const OvFoundation::OvVolume<double>& box = shape->getGeometry()->getBound();
      const OvVec3<double> lo = box.getMinimum();
      const OvVec3<double> hi = box.getMaximum();
      const OvMat4<double> frame = plainWorldFrame(node);
      for (unsigned corner = 0; corner < 8; ++corner) {
        const OvVec3<double> point((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        OvVec3<double> carried;
        frame.transformPoint(point, carried);
        low = any ? OvVec3<double>::getMinimum(low, carried) : carried;
        high = any ? OvVec3<double>::getMaximum(high, carried) : carried;
        any = true;
      }
    }
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      plainBound(node->getChild(i), low, high, any);
  }

  // Every answer checked against its plain computation; a failure names the step.
  void check(unsigned step)
  {
    std::vector<const OvNodeInterface*> order;
    preOrder(mRoot, order);

    for (const OvNodeInterface* node : order)
      for (unsigned i = 0; i < node->getNbChildren(); ++i)
        ASSERT_EQ(node->getChild(i)->getIndex(), int(i)) << "step " << step << ": a child's place in its parent's list";

    std::vector<const OvNodeInterface*> walked;
    for (OvIterator<const OvNodeInterface> it(mRoot); *it != nullptr; ++it)
      walked.push_back(*it);
    ASSERT_EQ(walked, order) << "step " << step << ": the iterator's walk is the pre-order";

    for (std::size_t i = 0; i < order.size(); i += 1 + order.size() / 16) {
      // The end of a subtree is the first later node in the order that is not inside it.
      std::size_t end = i + 1;
      std::vector<const OvNodeInterface*> subtree;
      preOrder(order[i], subtree);
      end = i + subtree.size();
      const OvNodeInterface* expected = end < order.size() ? order[end] : nullptr;
      ASSERT_EQ(OvIterator<const OvNodeInterface>(order[i]).getLeft(), expected) << "step " << step << ": getLeft";
    }

    // Every shape of the tree, and none other, is connected to its geometry's bound signal.
    std::vector<unsigned> shapes(mGeometries.size(), 0);
    for (const OvNodeInterface* node : order)
      if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node->getReference()))
        for (std::size_t g = 0; g < mGeometries.size(); ++g)
          if (shape->getGeometry() == mGeometries[g])
            ++shapes[g];
    for (std::size_t g = 0; g < mGeometries.size(); ++g)
      ASSERT_EQ(mGeometries[g]->editBoundInvalidSignal().getNbConnectedSlots(), shapes[g])
          << "step " << step << ": the connections of geometry " << g;

    // Every node's world frame is the product of the local frames of the transforms above it
    // and its own: read in a random order, so that a group answering a frame it kept shows.
    std::vector<const OvNodeInterface*> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), mRandom);
    for (const OvNodeInterface* node : shuffled) {
      const OvMat4<double> expected = plainWorldFrame(node);
      const double* want = expected.getValue();
      const double* got = node->getWorldFrame().getValue();
      for (unsigned k = 0; k < 16; ++k)
        ASSERT_NEAR(got[k], want[k], 1.0e-9 * std::max(1.0, std::fabs(want[k])))
            << "step " << step << ": a world frame, element " << k;
    }

    OvVec3<double> low, high;
    bool any = false;
    plainBound(mRoot, low, high, any);
    const OvFoundation::OvVolume<double>& bound = mRoot->getBound();
    if (!any) {
      ASSERT_EQ(bound.getState(), OvFoundation::eNull) << "step " << step;
      return;
    }
    ASSERT_EQ(bound.getState(), OvFoundation::eFinite) << "step " << step;
    const OvVec3<double> boundLow = bound.getMinimum();
    const OvVec3<double> boundHigh = bound.getMaximum();
    for (unsigned axis = 0; axis < 3; ++axis) {
      const double tolerance = 1.0e-9 * std::max(1.0, high[axis] - low[axis] + std::fabs(low[axis]));
      ASSERT_NEAR(boundLow[axis], low[axis], tolerance) << "step " << step << ": the root's bound, axis " << axis;
      ASSERT_NEAR(boundHigh[axis], high[axis], tolerance) << "step " << step << ": the root's bound, axis " << axis;
    }
  }

  std::mt19937 mRandom;
  std::vector<OvGraphics::OvGeometry*> mGeometries;
  OvGroupNode* mRoot = nullptr;
  std::vector<OvGroupNode*> mGroups;
  OvDecoratorTypeScope mDecoratorType;
};

TEST_P(OvRandomTreeTest, PlacesWalkAndBoundsAreThePlainOnesAfterEveryChange)
{
  for (unsigned step = 0; step < 1600; ++step) {
    change();
    // Read now and then only: changes pile up between two reads, as they do between frames.
    if (pick(4) == 0 || step == 1599) {
      ASSERT_NO_FATAL_FAILURE(check(step));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OvRandomTreeTest, ::testing::Values(1u, 2u, 3u, 17u, 2026u));

} // namespace OvRandomTreeTestCases
