#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"

#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvKeyFrameController.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvEmptyListEntryTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

// A holder of a list of objects whose first entry a setter emptied (scripts and editors
// replace entries by nothing through the list's setter), followed by two live entries.
class OvHolderWithAHole
{
public:
  virtual ~OvHolderWithAHole() = default;
  virtual unsigned count() const = 0;
  // Whether the entry at the index is empty.
  virtual bool isEmpty(unsigned index) const = 0;
  // The operation that walks every entry of the list; false when a live entry missed it.
  virtual bool walk() = 0;
  // Takes the entry at the index out of the list, ending it.
  virtual void removeEnding(unsigned index) = 0;
  // Takes the entry at the index out of the list without ending it: what the list hands back
  // (ended here when it is something).
  virtual const void* removeHandingBack(unsigned index) = 0;
  // Ends the holder with whatever it still lists.
  virtual void end() = 0;
  // Stores the holder and reads it back: the number of live entries the copy holds, or -1
  // when no copy came back; the copy is ended.
  virtual int roundTripLiveEntries(const OvObjectFileEncoding& encoding) const = 0;
  virtual bool stores() const { return true; }
};

// A pass group whose first pass was replaced by none.
class OvPassGroupRow : public OvHolderWithAHole
{
public:
  OvPassGroupRow()
    : mGroup(OvGraphics::OvGraphicsPassGroup::create())
  {
    mGroup->addReference();
    for (int i = 0; i < 3; ++i)
      mGroup->insertGraphicsPass(OvGraphics::OvGraphicsPass::create(), ~0u);
    mGroup->setGraphicsPass(nullptr, 0);
  }
  unsigned count() const override { return mGroup->getNbGraphicsPasses(); }
  bool isEmpty(unsigned index) const override { return mGroup->getGraphicsPass(index) == nullptr; }
  bool walk() override
  {
    mGroup->setRenderStereoLeftAndRight(false);
    for (unsigned i = 1; i < count(); ++i)
      if (mGroup->getGraphicsPass(i)->renderStereoLeftAndRight())
        return false;
    return !mGroup->renderStereoLeftAndRight();
  }
  void removeEnding(unsigned index) override { EXPECT_EQ(mGroup->removeGraphicsPass(int(index), true), nullptr); }
  const void* removeHandingBack(unsigned index) override
  {
    OvGraphics::OvGraphicsPass* pass = mGroup->removeGraphicsPass(int(index), false);
    if (pass != nullptr) {
      pass->removeReference();
      pass->destroy(true);
    }
    return pass;
  }
  void end() override
  {
    mGroup->removeReference();
    mGroup->destroy(true);
  }
  int roundTripLiveEntries(const OvObjectFileEncoding&) const override { return -1; }
  // A group's stored form holds its own fields only, not its passes.
  bool stores() const override { return false; }

private:
  OvGraphics::OvGraphicsPassGroup* mGroup;
};

OvNodeExtension* newPropertyExtension()
{
  return OvNodeExtension::cast(OvFoundation::OvObject::create("OvPropertyExtension"));
}

// A node in a scene whose first extension was overwritten by none.
class OvNodeExtensionsRow : public OvHolderWithAHole
{
public:
  OvNodeExtensionsRow()
    : mScene(OvSceneNode::create())
    , mNode(OvNode::create())
  {
    for (int i = 0; i < 3; ++i)
      mNode->insertExtension(newPropertyExtension(), ~0u);
    OvNodeExtension* overwritten = mNode->editExtension(0);
    mNode->setExtension(nullptr, 0);
    overwritten->setExtendedNode(nullptr);
    overwritten->destroy();
  }
  unsigned count() const override { return mNode->getNbExtensions(); }
  bool isEmpty(unsigned index) const override { return mNode->getExtension(index) == nullptr; }
  bool walk() override
  {
    // Joining a scene carries it to each extension; a search by type looks past the hole.
    if (!mScene->insertChild(mNode, ~0u))
      return false;
    for (unsigned i = 1; i < count(); ++i)
      if (mNode->getExtension(i)->getScene() != mScene)
        return false;
    if (mNode->findExtensionByType(mNode->getExtension(1)->getObjectType()) != mNode->getExtension(1))
      return false;
    mScene->removeChild(*mNode, false);
    return mNode->getExtension(1)->getScene() == nullptr;
  }
  void removeEnding(unsigned index) override { EXPECT_EQ(mNode->removeExtension(index, true), nullptr); }
  const void* removeHandingBack(unsigned index) override
  {
    OvNodeExtension* extension = mNode->removeExtension(index, false);
    if (extension != nullptr)
      extension->destroy();
    return extension;
  }
  void end() override
  {
    if (mNode->getParent() != nullptr)
      mScene->removeChild(*mNode, false);
    mNode->destroy();
    mScene->destroy();
  }
  int roundTripLiveEntries(const OvObjectFileEncoding& encoding) const override
  {
    OvNode* copy = OvNode::cast(encoding.load(encoding.save(mNode)));
    if (copy == nullptr)
      return -1;
    int live = 0;
    for (unsigned i = 0; i < copy->getNbExtensions(); ++i)
      live += copy->getExtension(i) != nullptr ? 1 : 0;
    copy->destroy();
    return live;
  }

private:
  OvSceneNode* mScene;
  OvNode* mNode;
};

// An animation decorator whose first sequence was replaced by none.
class OvAnimationSequencesRow : public OvHolderWithAHole
{
public:
  OvAnimationSequencesRow()
    : mDecorator(OvAnimationDecorator::cast(OvNodeDecorator::create(OvAnimationDecorator::getType(), OvNode::create())))
  {
    for (int i = 1; i <= 3; ++i)
      mDecorator->insertSequence(new OvFoundation::OvSequence(OvFoundation::OvSequence::eSingle, float(i)), ~0u);
    OvFoundation::OvSequence* replaced = mDecorator->setSequence(nullptr, 0);
    replaced->destroy();
  }
  unsigned count() const override { return mDecorator->getNbSequences(); }
  bool isEmpty(unsigned index) const override { return mDecorator->getSequence(index) == nullptr; }
  bool walk() override
  {
    mDecorator->start();
    mDecorator->goTo(0.5f);
    mDecorator->stop();
    for (unsigned i = 1; i < count(); ++i)
      if (!OvFoundation::OvAnimationManager::get().contain(mDecorator->editSequence(i)))
        return false;
    return true;
  }
  void removeEnding(unsigned index) override { EXPECT_EQ(mDecorator->removeSequence(index, true), nullptr); }
  const void* removeHandingBack(unsigned index) override
  {
    OvFoundation::OvSequence* sequence = mDecorator->removeSequence(index, false);
    if (sequence != nullptr)
      sequence->destroy();
    return sequence;
  }
  void end() override { mDecorator->destroy(true); }
  int roundTripLiveEntries(const OvObjectFileEncoding& encoding) const override
  {
    OvAnimationDecorator* copy = OvAnimationDecorator::cast(encoding.load(encoding.save(mDecorator)));
    if (copy == nullptr)
      return -1;
    int live = 0;
    for (unsigned i = 0; i < copy->getNbSequences(); ++i)
      live += copy->getSequence(i) != nullptr ? 1 : 0;
    copy->destroy(true);
    return live;
  }

private:
  OvAnimationDecorator* mDecorator;
};

typedef OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<double>, float>>
    OvPositionController;

// A sequence of three position controllers whose first was replaced by none. The controllers
// are given their targets for the walk only: a stored controller does not store its target.
class OvSequenceControllersRow : public OvHolderWithAHole
{
public:
  OvSequenceControllersRow()
    : mSequence(new OvFoundation::OvSequence(OvFoundation::OvSequence::eSingle, 1.0f))
  {
    for (int i = 1; i <= 3; ++i) {
      const double value = i;
      auto* evaluator = new OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<double>, float>(
          {{0.0f, OvFoundation::OvVec3<double>(0, 0, 0)}, {1.0f, OvFoundation::OvVec3<double>(value, value, value)}});
      mSequence->insertController(new OvPositionController(nullptr, "Position", evaluator), ~0u);
      mTargets.push_back(OvTransformNode::create());
    }
    // The replaced controller is let go of, not ended.
    OvFoundation::OvController* replaced = mSequence->editController(0);
    mSequence->setController(nullptr, 0);
    replaced->destroy();
  }
  unsigned count() const override { return mSequence->getNbControllers(); }
  bool isEmpty(unsigned index) const override { return mSequence->getController(index) == nullptr; }
  bool walk() override
  {
    for (unsigned i = 1; i < count(); ++i)
      mSequence->editController(i)->setTarget(mTargets[i]);
    // Real-precision counterparts, a copy and two ticks: the first starts the time line, the
    // second plays the end of the keys.
    mSequence->toRealControllers();
    OvFoundation::OvSequence* copy = mSequence->clone();
    const bool copied = copy->getNbControllers() == 2;
    copy->destroy();
    mSequence->start();
    mSequence->update(10.0);
    mSequence->update(11.0);
    bool reached = copied;
    for (unsigned i = 1; i < count(); ++i) {
      const double value = i + 1;
      reached = reached && mTargets[i]->getPosition() == OvFoundation::OvVec3<double>(value, value, value);
      mSequence->editController(i)->setTarget(nullptr);
    }
    return reached;
  }
  void removeEnding(unsigned index) override { EXPECT_EQ(mSequence->removeController(index, true), nullptr); }
  const void* removeHandingBack(unsigned index) override
  {
    OvFoundation::OvController* controller = mSequence->removeController(index, false);
    if (controller != nullptr)
      controller->destroy();
    return controller;
  }
  void end() override
  {
    mSequence->destroy();
    for (OvTransformNode* target : mTargets)
      target->destroy();
  }
  int roundTripLiveEntries(const OvObjectFileEncoding& encoding) const override
  {
    OvFoundation::OvSequence* copy = OvFoundation::OvSequence::cast(encoding.load(encoding.save(mSequence)));
    if (copy == nullptr)
      return -1;
    int live = 0;
    for (unsigned i = 0; i < copy->getNbControllers(); ++i)
      live += copy->getController(i) != nullptr ? 1 : 0;
    copy->destroy();
    return live;
  }

private:
  OvFoundation::OvSequence* mSequence;
  std::vector<OvTransformNode*> mTargets;
};

struct OvListRow
{
  const char* name;
  std::unique_ptr<OvHolderWithAHole> (*make)();
};

template <class Row> std::unique_ptr<OvHolderWithAHole> makeRow()
{
  return std::unique_ptr<OvHolderWithAHole>(new Row);
}

const OvListRow cListRows[] = {
    {"pass group passes", &makeRow<OvPassGroupRow>},
    {"node extensions", &makeRow<OvNodeExtensionsRow>},
    {"animation decorator sequences", &makeRow<OvAnimationSequencesRow>},
    {"sequence controllers", &makeRow<OvSequenceControllersRow>},
};

// Each holder starts as its setter left it: an empty entry, then two live ones.
std::unique_ptr<OvHolderWithAHole> holderWithAHole(const OvListRow& row)
{
  std::unique_ptr<OvHolderWithAHole> holder = row.make();
  EXPECT_EQ(holder->count(), 3u);
  EXPECT_TRUE(holder->isEmpty(0));
  EXPECT_FALSE(holder->isEmpty(1));
  EXPECT_FALSE(holder->isEmpty(2));
  return holder;
}

} // namespace

TEST(OvEmptyListEntryTest, WalksOverTheListReachEveryLiveEntryPastTheEmptyOne)
{
  for (const OvListRow& row : cListRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<OvHolderWithAHole> holder = holderWithAHole(row);
    EXPECT_TRUE(holder->walk());
    EXPECT_EQ(holder->count(), 3u) << "a walk changes no entry";
    holder->end();
  }
}

TEST(OvEmptyListEntryTest, TheEmptyEntryIsRemovedWithNothingToEndAndTheHolderEndsItsOthers)
{
  for (const OvListRow& row : cListRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<OvHolderWithAHole> holder = holderWithAHole(row);
    holder->removeEnding(0);
    ASSERT_EQ(holder->count(), 2u);
    EXPECT_FALSE(holder->isEmpty(0));
    EXPECT_FALSE(holder->isEmpty(1));
    holder->end();
  }
  // Ended with the hole still listed.
  for (const OvListRow& row : cListRows) {
    SCOPED_TRACE(std::string(row.name) + ", ended as it is");
    holderWithAHole(row)->end();
  }
}

TEST(OvEmptyListEntryTest, TheEmptyEntryTakenOutUnendedHandsBackNothing)
{
  for (const OvListRow& row : cListRows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<OvHolderWithAHole> holder = holderWithAHole(row);
    EXPECT_EQ(holder->removeHandingBack(0), nullptr);
    ASSERT_EQ(holder->count(), 2u);
    EXPECT_FALSE(holder->isEmpty(0));
    EXPECT_FALSE(holder->isEmpty(1));
    // A live entry taken out the same way is handed back.
    EXPECT_NE(holder->removeHandingBack(1), nullptr);
    EXPECT_EQ(holder->count(), 1u);
    holder->end();
  }
}

TEST(OvEmptyListEntryTest, AStoredHolderComesBackWithItsLiveEntries)
{
  for (const OvListRow& row : cListRows) {
    std::unique_ptr<OvHolderWithAHole> holder = holderWithAHole(row);
    if (holder->stores())
      for (const OvObjectFileEncoding& encoding : cObjectFileEncodings) {
        SCOPED_TRACE(std::string(row.name) + ", " + encoding.name);
        EXPECT_EQ(holder->roundTripLiveEntries(encoding), 2);
      }
    holder->end();
  }
}

} // namespace OvEmptyListEntryTestCases
