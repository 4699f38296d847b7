/*
 * Tests how an animation decorator keeps an ordered list of sequences and has the global
 * OvAnimationManager run them. The fixture builds a fresh node and decorator for each test, and
 * the tests then insert, replace, remove, clone, save or destroy sequences. Results are read from
 * two sides: the decorator's own list, named by durations, and the manager's entries, which tell
 * whether a sequence runs and on which time source. Ownership runs through it all: a sequence
 * handed back belongs to the test, one still held ends with its decorator, and a test that ends
 * the fixture's decorator must set mDecorator to null.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvKeyFrameController.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvSequence.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvAnimationManager;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;
using OvFoundation::OvSequence;

namespace {

// Used by the clone test, which looks only at the controllers' targets.
typedef OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<float, float>> OvFloatController;
// The float vector controller is the one saved by the round-trip test; the double one below is the
// type expected once it has been read back.
typedef OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<float>, float>>
    OvVec3fController;
typedef OvFoundation::OvKeyFrameController<OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<double>, float>>
    OvVec3dController;

// Keeps the local times it is updated at.
class OvTimeController : public OvFoundation::OvController
{
public:
  // Only records the time and touches no target, so a test can compare the exact values that goTo
  // hands down.
  void update(float time) override { mTimes.push_back(time); }
  std::vector<float> mTimes;
};

// The time source the animation manager holds for the sequence; the sequence's own address
// when the manager does not hold it.
const void* timeSourceOf(const OvSequence* sequence)
{
  // Entries are compared by address, and a null second value is a real answer: the sequence is
  // held but has no time source.
  for (const OvAnimationManager::OvAnimation& animation : OvAnimationManager::get().getAnimations())
    if (animation.first == sequence)
      return animation.second;
  // Null cannot stand for "not held", since it already means "held without a time source". The
  // sequence's own address can be neither null nor a scene's updater, so a comparison with either
  // fails as it should.
  return sequence;
}

// Owns the decorator under test. The sequences left in it at the end of a test go with it, so
// tests destroy by hand only what was handed back or never inserted.
class OvAnimationDecoratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mNode = OvNode::create();
    // The decorator is created through its type and comes back as the base class, hence the cast.
    // When this assertion fails in the framework's own call of SetUp, the test body is not run; a
    // call made from inside a test merely returns.
    mDecorator = OvAnimationDecorator::cast(OvNodeDecorator::create(OvAnimationDecorator::getType(), mNode));
    ASSERT_NE(mDecorator, nullptr);
  }
  void TearDown() override
  {
    // Null when the test has already ended the decorator, which must not be destroyed twice.
    if (mDecorator != nullptr)
      mDecorator->destroy(true);
  }
  // Names the sequences by their durations.
  std::vector<float> durations() const
  {
    // The durations used are small whole numbers, which a float holds exactly, so the lists can be
    // compared with plain equality.
    std::vector<float> found;
    for (unsigned i = 0; i < mDecorator->getNbSequences(); ++i)
      found.push_back(mDecorator->getSequence(i)->getDuration());
    return found;
  }

  OvNode* mNode = nullptr;
  OvAnimationDecorator* mDecorator = nullptr;
};

} // namespace

TEST_F(OvAnimationDecoratorTest, InsertsBeforeTheIndexOrAppendsAndRegistersEachSequence)
{
  // Each case starts from the list 1, 2 and inserts 9. Index 2 equals the count and is the first
  // that appends; larger ones, up to the highest unsigned value, do the same.
  struct
  {
    const char* name;
    unsigned index;
    std::vector<float> expected;
  } const cases[] = {
      {"index 0 goes first", 0, {9, 1, 2}}, {"index 1 goes between", 1, {1, 9, 2}}, {"index 2 appends", 2, {1, 2, 9}},
      {"index 7 appends", 7, {1, 2, 9}},    {"~0u appends", ~0u, {1, 2, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the list left by the previous case, so that each case starts from the same two
    // sequences.
    mDecorator->removeAllSequences();
    mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, 1), ~0u);
    mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, 2), ~0u);
    OvSequence* inserted = new OvSequence(OvSequence::eSingle, 9);
    mDecorator->insertSequence(inserted, c.index);
    // Inserting null must leave the list alone: a stored null would show as a fourth place, and
    // durations() would call through it.
    mDecorator->insertSequence(nullptr, 0);
    EXPECT_EQ(durations(), c.expected);
    EXPECT_TRUE(OvAnimationManager::get().contain(inserted));
  }
  // The last case appended, so place 2 holds the sequence of duration 9.
  OvSequence* kept = mDecorator->editSequence(2);
  mDecorator->removeAllSequences();
  EXPECT_FALSE(OvAnimationManager::get().contain(kept));
}

TEST_F(OvAnimationDecoratorTest, IndicesPastTheEndAnswerNullAndChangeNothing)
{
  OvSequence* only = new OvSequence(OvSequence::eSingle, 1);
  mDecorator->insertSequence(only, ~0u);
  // Stays outside the decorator throughout: a refused setSequence must neither keep it nor start
  // it, so the test destroys it at the end.
  OvSequence* spare = new OvSequence;
  // With one sequence held, 1 is the first index past the end.
  for (unsigned index : {1u, 2u, 100u, ~0u}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(mDecorator->getSequence(index), nullptr);
    EXPECT_EQ(mDecorator->editSequence(index), nullptr);
    EXPECT_EQ(mDecorator->setSequence(spare, index), nullptr);
    // Null is also the answer to a removal that succeeds with destruction, so this line alone
    // proves nothing; the count and the check of place 0 below show that the sequence stayed.
    EXPECT_EQ(mDecorator->removeSequence(index, true), nullptr);
    EXPECT_EQ(mDecorator->getNbSequences(), 1u);
    EXPECT_EQ(mDecorator->getSequence(0), only);
    EXPECT_FALSE(OvAnimationManager::get().contain(spare));
  }
  spare->destroy();
}

TEST_F(OvAnimationDecoratorTest, SetSequenceRunsTheNewOneAndHandsBackTheOldOne)
{
  OvSequence* old = new OvSequence(OvSequence::eSingle, 1);
  mDecorator->insertSequence(old, ~0u);
  OvSequence* replacement = new OvSequence(OvSequence::eSingle, 2);
  // Replacing hands the old sequence to the caller, stopped but alive. The decorator must also
  // stop listening to it, or destroying it below could disturb the new list.
  EXPECT_EQ(mDecorator->setSequence(replacement, 0), old);
  EXPECT_EQ(mDecorator->getSequence(0), replacement);
  EXPECT_TRUE(OvAnimationManager::get().contain(replacement));
  EXPECT_FALSE(OvAnimationManager::get().contain(old)) << "the returned sequence keeps running";
  // The old one is the caller's: destroying it leaves the decorator alone.
  old->destroy();
  EXPECT_EQ(mDecorator->getNbSequences(), 1u);
  // The new one is watched: destroyed from outside, it leaves the decorator.
  replacement->destroy();
  EXPECT_EQ(mDecorator->getNbSequences(), 0u);
  // Destruction from outside has to clear both sides, the decorator's list and the manager's
  // entry.
  EXPECT_FALSE(OvAnimationManager::get().contain(replacement));
}

TEST_F(OvAnimationDecoratorTest, RemoveSequenceHandsOverOrDestroys)
{
  OvSequence* first = new OvSequence(OvSequence::eSingle, 1);
  OvSequence* second = new OvSequence(OvSequence::eSingle, 2);
  mDecorator->insertSequence(first, ~0u);
  mDecorator->insertSequence(second, ~0u);
  // With false the sequence is stopped and handed over, so the test destroys it on its last line.
  EXPECT_EQ(mDecorator->removeSequence(0, false), first);
  EXPECT_FALSE(OvAnimationManager::get().contain(first));
  EXPECT_EQ(durations(), std::vector<float>{2});
  // The second sequence has moved down to place 0, so the same index now ends it.
  EXPECT_EQ(mDecorator->removeSequence(0, true), nullptr) << "no pointer to a destroyed sequence";
  EXPECT_EQ(mDecorator->getNbSequences(), 0u);
  EXPECT_FALSE(OvAnimationManager::get().contain(second));
  first->destroy();
}

TEST_F(OvAnimationDecoratorTest, OnlyADestroyRequestTakesASequenceOut)
{
  OvSequence* sequence = new OvSequence(OvSequence::eSingle, 1);
  mDecorator->insertSequence(sequence, ~0u);
  // These signals are sent by hand while the sequence is still alive. Even the "destroyed" kind
  // must not take it out, because the decorator reacts to the destroy request alone.
  for (OvFoundation::OvObjectModificationType type :
       {OvFoundation::eObjectDestroyed, OvFoundation::eAttributeModified, OvFoundation::eComponentAdded}) {
    sequence->editModifiedSignal()(sequence, type, "Duration", 0);
    EXPECT_EQ(mDecorator->getNbSequences(), 1u) << "kind " << int(type);
  }
  // Another object's destroy request is not the sequence's.
  OvSequence* stranger = new OvSequence;
  // Sent through the sequence's own signal but naming another object, so the decorator has to
  // compare the object named and not just the kind of change.
  sequence->editModifiedSignal()(stranger, OvFoundation::eObjectDestroyRequested, "", 0);
  EXPECT_EQ(mDecorator->getNbSequences(), 1u);
  stranger->destroy();
  // A real destruction, unlike the signals sent by hand above, takes the sequence out.
  sequence->destroy();
  EXPECT_EQ(mDecorator->getNbSequences(), 0u);
  EXPECT_FALSE(OvAnimationManager::get().contain(sequence));
}

TEST_F(OvAnimationDecoratorTest, SequencesFollowTheTimeSourceOfTheNodesScene)
{
  OvSequence* sequence = new OvSequence(OvSequence::eSingle, 1);
  mDecorator->insertSequence(sequence, ~0u);
  // Null, and not the sequence's own address: the manager already holds the sequence, just without
  // a scene's time source.
  EXPECT_EQ(timeSourceOf(sequence), nullptr) << "outside a scene";

  OvSceneNode* scene = OvSceneNode::create();
  OvGroupNode* group = OvGroupNode::create();
  // The decorator hangs below a group rather than directly under the scene, so entering and
  // leaving the scene must reach it through its parent.
  ASSERT_TRUE(scene->insertChild(group, ~0u));
  ASSERT_TRUE(group->insertChild(mDecorator, ~0u));
  OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(scene);
  ASSERT_NE(manager, nullptr);
  const OvFoundation::OvTimeSource* updater = &manager->editSceneUpdater();
  EXPECT_EQ(timeSourceOf(sequence), updater);
  OvSequence* later = new OvSequence(OvSequence::eSingle, 2);
  // The other order: here the decorator is already in the scene when the sequence arrives, so the
  // insertion itself must pick up the updater.
  mDecorator->insertSequence(later, 0);
  EXPECT_EQ(timeSourceOf(later), updater) << "inserted in a scene";

  // Removed without destruction, the decorator is the fixture's again. It must be out before the
  // scene is destroyed with its children, as TearDown still destroys it.
  EXPECT_EQ(group->removeChild(*mDecorator, false), mDecorator);
  EXPECT_EQ(timeSourceOf(sequence), nullptr) << "out of the scene again";
  EXPECT_EQ(timeSourceOf(later), nullptr);
  scene->destroy(true);
}

TEST_F(OvAnimationDecoratorTest, GoToUpdatesEveryControllerAtTheFractionOfItsSequence)
{
  // Two different lengths show that goTo takes a fraction and not a time: 0.5 is 2 in the sequence
  // of 4 and 5 in the sequence of 10, and 1.0 is 4 and 10.
  OvSequence* four = new OvSequence(OvSequence::eSingle, 4);
  OvSequence* ten = new OvSequence(OvSequence::eSingle, 10);
  OvTimeController* a = new OvTimeController;
  OvTimeController* b = new OvTimeController;
  OvTimeController* c = new OvTimeController;
  four->insertController(a, ~0u);
  // A second controller in the same sequence checks that goTo does not stop at the first.
  four->insertController(b, ~0u);
  ten->insertController(c, ~0u);
  mDecorator->insertSequence(four, ~0u);
  mDecorator->insertSequence(ten, ~0u);
  mDecorator->goTo(0.5f);
  mDecorator->goTo(1.0f);
  EXPECT_EQ(a->mTimes, (std::vector<float>{2, 4}));
  EXPECT_EQ(b->mTimes, (std::vector<float>{2, 4}));
  EXPECT_EQ(c->mTimes, (std::vector<float>{5, 10}));
  // The running state stays as it was.
  EXPECT_TRUE(four->isEnabled());
  EXPECT_FALSE(four->isPaused());
  mDecorator->stop();
  mDecorator->start();
  EXPECT_TRUE(four->isEnabled());
}

// A controller whose update reaches back into the decorator, as a listener of its target
// would: goTo updates no controller of a sequence taken out meanwhile, and stops where the
// decorator ends.
TEST_F(OvAnimationDecoratorTest, GoToGoesOnPastWhatAControllerTakesOut)
{
  // Logs its name and time, then runs its action once.
  class OvReachingController : public OvFoundation::OvController
  {
  public:
    // The log is shared by reference among the controllers of a case, so it records the order
    // across sequences. It must outlive them.
    OvReachingController(const std::string& name, std::vector<std::string>& log)
      : mName(name)
      , mLog(log)
    {
    }
    void update(float time) override
    {
      // The time is cut to a whole number, so 2.0 in the controller named a is logged as "a@2".
      mLog.push_back(mName + "@" + std::to_string(int(time)));
      // The action is moved into a local before it runs. It may destroy this controller, and with
      // it mAction, while it is still executing; the swap also leaves the member empty, so it runs
      // once. Nothing may touch a member after the call.
      std::function<void()> action;
      action.swap(mAction);
      if (action)
        action();
    }
    std::function<void()> mAction;

  private:
    std::string mName;
    std::vector<std::string>& mLog;
  };
  // The first sequence holds a and b, the second holds c, and the action runs inside a's update.
  // Undisturbed, goTo(0.5) would log a@2, b@2, c@5; each case lists what is left. Taking out the
  // first sequence skips b even when it is only handed back and still alive.
  const struct
  {
    const char* name;
    std::function<void(OvAnimationDecorator*& decorator, OvSequence*& handedBack)> action;
    std::vector<std::string> log;
  } cases[] = {
      {"its own sequence ended",
       [](OvAnimationDecorator*& d, OvSequence*&) { d->removeSequence(0u, true); },
       {"a@2", "c@5"}},
      {"the next sequence ended",
       [](OvAnimationDecorator*& d, OvSequence*&) { d->removeSequence(1u, true); },
       {"a@2", "b@2"}},
      {"its own sequence handed back",
       [](OvAnimationDecorator*& d, OvSequence*& handedBack) { handedBack = d->removeSequence(0u, false); },
       {"a@2", "c@5"}},
      {"the decorator ended",
       [](OvAnimationDecorator*& d, OvSequence*&) {
         // The parameter refers to the fixture's own pointer. It is cleared before the
         // destruction, so that neither the rest of the loop nor TearDown uses the ended
         // decorator.
         OvAnimationDecorator* ended = d;
         d = nullptr;
         ended->destroy(true);
       },
       {"a@2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that ended the decorator leaves null behind; building a new one here keeps the cases
    // independent of their order.
    if (mDecorator == nullptr)
      SetUp();
    std::vector<std::string> log;
    OvSequence* four = new OvSequence(OvSequence::eSingle, 4);
    OvSequence* ten = new OvSequence(OvSequence::eSingle, 10);
    OvReachingController* a = new OvReachingController("a", log);
    four->insertController(a, ~0u);
    four->insertController(new OvReachingController("b", log), ~0u);
    ten->insertController(new OvReachingController("c", log), ~0u);
    mDecorator->insertSequence(four, ~0u);
    mDecorator->insertSequence(ten, ~0u);
    OvSequence* handedBack = nullptr;
    // The action is set only after both sequences are in place, and captures by reference so that
    // it can clear mDecorator and fill handedBack.
    a->mAction = [&] { c.action(mDecorator, handedBack); };
    mDecorator->goTo(0.5f);
    EXPECT_EQ(log, c.log);
    // A sequence handed back is no longer the decorator's to end, and it has to go before the log
    // that its controllers refer to.
    if (handedBack != nullptr)
      handedBack->destroy();
    // Ends the remaining controllers while this turn's log still exists.
    if (mDecorator != nullptr)
      mDecorator->removeAllSequences();
  }
}

TEST_F(OvAnimationDecoratorTest, CloneAimsTheCopiedControllersAtTheCopysNode)
{
  static_assert(!std::is_copy_constructible<OvAnimationDecorator>::value, "copies are made by clone");
  OvNode* elsewhere = OvNode::create();
  OvSequence* sequence = new OvSequence(OvSequence::eLoop, 3);
  // One controller targets the decorator's own node and the next a node outside it. A clone must
  // redirect the first to the copied node and leave the second as it is.
  sequence->insertController(new OvFloatController(mNode, "", new OvFoundation::OvLinearEvaluator<float, float>), ~0u);
  sequence->insertController(new OvFloatController(elsewhere, "", new OvFoundation::OvLinearEvaluator<float, float>),
                             ~0u);
  mDecorator->insertSequence(sequence, ~0u);
  // The name is how the copied node is recognised further down.
  mNode->setName("original");

  OvAnimationDecorator* copy = OvAnimationDecorator::cast(mDecorator->clone(true));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getNbSequences(), 1u);
  const OvSequence* cloned = copy->getSequence(0);
  EXPECT_NE(cloned, sequence);
  EXPECT_TRUE(OvAnimationManager::get().contain(cloned));
  EXPECT_TRUE(cloned->isLoop());
  ASSERT_EQ(cloned->getNbControllers(), 2u);
  // The clone brings a node of its own; were it still the original one, the target checks below
  // could not tell a redirected controller from an untouched one.
  ASSERT_NE(copy->getReference(), mNode);
  EXPECT_EQ(copy->getReference()->getName(), "original");
  EXPECT_EQ(cloned->getController(0)->getTarget(), copy->getReference());
  EXPECT_EQ(cloned->getController(1)->getTarget(), elsewhere);
  // Each decorator destroys its own sequences once.
  copy->destroy(true);
  // The original must keep its sequence, still running, after the copy has ended its own.
  EXPECT_EQ(mDecorator->getSequence(0), sequence);
  EXPECT_TRUE(OvAnimationManager::get().contain(sequence));
  elsewhere->destroy();
}

TEST_F(OvAnimationDecoratorTest, SequencesRoundTripAndReadControllersBecomeReal)
{
  OvSequence* single = new OvSequence(OvSequence::eSingle, 2);
  OvSequence* looped = new OvSequence(OvSequence::eLoop, 5);
  // Saved with float vectors and without a target; what matters is the type it comes back as.
  looped->insertController(
      new OvVec3fController(nullptr, "Position",
                            new OvFoundation::OvLinearEvaluator<OvFoundation::OvVec3<float>, float>),
      ~0u);
  mDecorator->insertSequence(single, ~0u);
  mDecorator->insertSequence(looped, ~0u);
  mNode->setName("animated");
  // The first turn goes through text and the second through binary, both from the same unchanged
  // decorator.
  for (int binary = 0; binary < 2; ++binary) {
    SCOPED_TRACE(binary ? "K3 binary" : "K3 text");
    OvFoundation::OvObject* object = binary
                                         ? loadFromMemory<OvK3BinaryStream>(saveToMemory<OvK3BinaryStream>(mDecorator))
                                         : loadFromMemory<OvK3TextStream>(saveToMemory<OvK3TextStream>(mDecorator));
    OvAnimationDecorator* read = OvAnimationDecorator::cast(object);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getReference(), nullptr);
    EXPECT_EQ(read->getReference()->getName(), "animated");
    ASSERT_EQ(read->getNbSequences(), 2u);
    EXPECT_TRUE(read->getSequence(0)->isSingle());
    EXPECT_EQ(read->getSequence(1)->getDuration(), 5.0f);
    ASSERT_EQ(read->getSequence(1)->getNbControllers(), 1u);
    // Compares the addresses of the type objects: the controller saved with float vectors is read
    // as the double one.
    EXPECT_EQ(&read->getSequence(1)->getController(0)->getObjectType(), &OvVec3dController::getType());
    EXPECT_TRUE(OvAnimationManager::get().contain(read->getSequence(1)));
    read->destroy(true);
  }
}

namespace {

// A sequence of a class that a newer program would know: "OvTestSequence" while the test runs,
// renamed in the stored bytes to a class that this program does not know.
class OvTestSequence : public OvSequence
{
public:
  using OvSequence::OvSequence;
  // Follows the static pointer on each call, so the type must be set before such a sequence is
  // used and must stay until the last one is gone.
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  static OvFoundation::OvType* msTestType;
};
OvFoundation::OvType* OvTestSequence::msTestType = nullptr;

} // namespace

// A sequence of a class this program does not know is passed over; the sequences after it
// are read, in every encoding.
TEST_F(OvAnimationDecoratorTest, ASequenceOfAnUnknownClassIsPassedOverAndTheOthersRead)
{
  // Derived from the sequence type, so that objects of this class pass for sequences when they are
  // saved.
  OvTestSequence::msTestType =
      new OvFoundation::OvType("OvTestSequence", const_cast<OvFoundation::OvType*>(&OvSequence::getType()), 0);
  mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, 1), ~0u);
  mDecorator->insertSequence(new OvTestSequence(OvSequence::eSingle, 2), ~0u);
  mDecorator->insertSequence(new OvSequence(OvSequence::eLoop, 3), ~0u);
  for (const OvObjectFileEncoding& encoding : cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    // Each occurrence of the name is replaced in turn. The new name no longer contains the one
    // searched for, so searching again from the start comes to an end.
    std::string bytes = encoding.save(mDecorator);
    // The same length, so that the binary sizes stay right.
    for (std::size_t at = bytes.find("OvTestSequence"); at != std::string::npos; at = bytes.find("OvTestSequence"))
      bytes.replace(at, 14, "OvXestSequence");
    OvAnimationDecorator* read = OvAnimationDecorator::cast(encoding.load(bytes));
    ASSERT_NE(read, nullptr) << bytes;
    // Durations 1, 2 and 3 were saved and the middle one has the unknown class, so 1 and 3 remain,
    // in that order. Finding the third intact shows that the reader skipped exactly the unknown
    // object.
    ASSERT_EQ(read->getNbSequences(), 2u);
    EXPECT_EQ(read->getSequence(0)->getDuration(), 1.0f);
    EXPECT_EQ(read->getSequence(1)->getDuration(), 3.0f);
    EXPECT_TRUE(read->getSequence(1)->isLoop());
    read->destroy(true);
  }

  // A K4 list of sequences that holds an element that is no identifier is not well formed:
  // the load ends instead of reading that element again and again.
  const std::string bytes = saveToMemory<OvFoundation::OvK4TextStream>(mDecorator);
  const std::size_t field = bytes.find("_sequences\":");
  ASSERT_NE(field, std::string::npos) << bytes;
  // The position just after the comma that follows the first identifier. In a list such as
  // 12,13,14 the new element goes between "12," and "13".
  const std::size_t second = bytes.find(',', bytes.find_first_of("0123456789", field)) + 1;
  // A quoted string and a bare word, each with its own comma so that the identifiers after it stay
  // separated.
  for (const char* element : {"\"s\",", "x,"}) {
    SCOPED_TRACE(element);
    std::string text = bytes;
    text.insert(second, element);
    std::vector<const OvFoundation::OvObject*> alive;
    OvFoundation::OvObject* read = loadFromMemory<OvFoundation::OvK4TextStream>(text, alive);
    // The whole load must be refused: no object is answered, and the list of those left alive
    // stays empty.
    EXPECT_EQ(read, nullptr) << text;
    EXPECT_TRUE(alive.empty());
  }
  // Ended here and not in TearDown, because the decorator still holds a sequence whose type is
  // deleted two lines below.
  mDecorator->destroy(true);
  mDecorator = nullptr;
  delete OvTestSequence::msTestType;
  OvTestSequence::msTestType = nullptr;
}

// The decorator ends each of its sequences once. Inserting one that it holds already changes
// nothing; one set in a second place stands in both, runs once, and is ended once: with its
// last place, or from outside, which takes it out of every place.
TEST_F(OvAnimationDecoratorTest, ASequenceInSeveralPlacesIsEndedOnce)
{
  // Each case starts from 1, 2, 3 and acts on the held sequence of duration 2. The first list is
  // expected after the change, the second after that sequence is destroyed from outside. Set in
  // the first place, it gives 2, 2, 3; its end then empties both places and leaves 3.
  struct
  {
    const char* name;
    // Answers the sequence that was pushed out, which the test must then destroy, or null when
    // nothing was.
    OvSequence* (*change)(OvAnimationDecorator&, OvSequence* held);
    std::vector<float> changed;
    std::vector<float> afterwards;
  } const cases[] = {
      {"inserted again at the end",
       [](OvAnimationDecorator& d, OvSequence* held) -> OvSequence* {
         d.insertSequence(held, ~0u);
         return nullptr;
       },
       {1, 2, 3},
       {1, 3}},
      {"inserted again first",
       [](OvAnimationDecorator& d, OvSequence* held) -> OvSequence* {
         d.insertSequence(held, 0);
         return nullptr;
       },
       {1, 2, 3},
       {1, 3}},
      {"inserted again in its place",
       [](OvAnimationDecorator& d, OvSequence* held) -> OvSequence* {
         d.insertSequence(held, 1);
         return nullptr;
       },
       {1, 2, 3},
       {1, 3}},
      {"set in the first place",
       [](OvAnimationDecorator& d, OvSequence* held) { return d.setSequence(held, 0); },
       {2, 2, 3},
       {3}},
      {"set in the last place",
       [](OvAnimationDecorator& d, OvSequence* held) { return d.setSequence(held, 2); },
       {1, 2, 2},
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mDecorator->removeAllSequences();
    for (float duration : {1.0f, 2.0f, 3.0f})
      mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, duration), ~0u);
    OvSequence* held = mDecorator->editSequence(1);
    if (OvSequence* replaced = c.change(*mDecorator, held)) {
      EXPECT_FALSE(OvAnimationManager::get().contain(replaced));
      replaced->destroy();
    }
    EXPECT_EQ(durations(), c.changed);
    EXPECT_TRUE(OvAnimationManager::get().contain(held));
    // One destruction has to clear every place that holds the sequence; a place left behind would
    // show up in durations().
    held->destroy();
    EXPECT_EQ(durations(), c.afterwards);
    EXPECT_FALSE(OvAnimationManager::get().contain(held));
  }

  // Removing one of its places, even with destruction, leaves it running in the other; the
  // decorator's end then ends it once.
  mDecorator->removeAllSequences();
  OvSequence* twice = new OvSequence(OvSequence::eSingle, 2);
  mDecorator->insertSequence(twice, ~0u);
  mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, 3), ~0u);
  // The replaced sequence of duration 3 is handed back and destroyed at once, leaving the same
  // sequence in both places.
  mDecorator->setSequence(twice, 1)->destroy();
  EXPECT_EQ(durations(), (std::vector<float>{2, 2}));
  // The answer is null although the sequence lives on, because another place still holds it. Null
  // here does not tell the caller that it was destroyed.
  EXPECT_EQ(mDecorator->removeSequence(0, true), nullptr);
  EXPECT_EQ(durations(), std::vector<float>{2});
  EXPECT_TRUE(OvAnimationManager::get().contain(twice));
  // Answering the sequence itself would invite the caller to destroy one that the decorator still
  // holds.
  EXPECT_EQ(mDecorator->setSequence(twice, 0), nullptr) << "already in that place";
  OvSequence* other = new OvSequence(OvSequence::eSingle, 5);
  mDecorator->insertSequence(other, ~0u);
  mDecorator->setSequence(twice, 1)->destroy();
  // The pointer is handed back while place 0 still holds the sequence, so the test must not
  // destroy it; the decorator ends it later.
  EXPECT_EQ(mDecorator->removeSequence(1, false), twice);
  EXPECT_EQ(durations(), std::vector<float>{2});
  EXPECT_TRUE(OvAnimationManager::get().contain(twice)) << "it still holds place 0";
}

// A sequence that two decorators hold runs once while either holds it: one letting it go,
// by removal or by a replacement, leaves it running for the other. The first that ends it,
// by removal or by its own end, ends it once, and the other lets go.
TEST_F(OvAnimationDecoratorTest, ASequenceInTwoDecoratorsRunsOnceAndIsEndedOnce)
{
  // Counts the entries, since contain() could not tell one from two. It compares addresses only,
  // so it may also be asked about a sequence that has already ended.
  auto entries = [](const OvSequence* sequence) {
    int count = 0;
    for (const OvAnimationManager::OvAnimation& animation : OvAnimationManager::get().getAnimations())
      count += animation.first == sequence ? 1 : 0;
    return count;
  };
  OvNode* otherNode = OvNode::create();
  OvAnimationDecorator* other =
      OvAnimationDecorator::cast(OvNodeDecorator::create(OvAnimationDecorator::getType(), otherNode));
  ASSERT_NE(other, nullptr);
  OvSequence* shared = new OvSequence(OvSequence::eSingle, 2);
  mDecorator->insertSequence(shared, ~0u);
  other->insertSequence(shared, ~0u);
  EXPECT_EQ(entries(shared), 1) << "run once";

  // Let go without an end: it runs on for the other.
  EXPECT_EQ(mDecorator->removeSequence(0, false), shared);
  EXPECT_EQ(entries(shared), 1);
  mDecorator->insertSequence(shared, ~0u);
  // Also prepares the cases below: the first decorator now holds the sequence of duration 3 in
  // place 0, so the shared one will be appended at place 1.
  EXPECT_EQ(mDecorator->setSequence(new OvSequence(OvSequence::eSingle, 3), 0), shared);
  EXPECT_EQ(entries(shared), 1);
  EXPECT_EQ(other->getSequence(0), shared);

  struct
  {
    const char* name;
    // Takes the pointer by reference, so that a case that ends the decorator can clear the
    // fixture's member.
    void (*end)(OvAnimationDecorator*& first);
  } const cases[] = {
      {"removed with its end", [](OvAnimationDecorator*& first) { first->removeSequence(1, true); }},
      {"its decorator ended",
       [](OvAnimationDecorator*& first) {
         first->destroy(true);
         first = nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (mDecorator == nullptr) {
      mNode = OvNode::create();
      mDecorator = OvAnimationDecorator::cast(OvNodeDecorator::create(OvAnimationDecorator::getType(), mNode));
      // Fills place 0 again, since the removing case expects the shared sequence at index 1.
      mDecorator->insertSequence(new OvSequence(OvSequence::eSingle, 3), ~0u);
    }
    // The previous case ended the shared sequence and emptied the other decorator, so a new one
    // takes its place, and shared is pointed at it before it goes into the first decorator too.
    if (other->getNbSequences() == 0)
      other->insertSequence(shared = new OvSequence(OvSequence::eSingle, 2), ~0u);
    mDecorator->insertSequence(shared, ~0u);
    c.end(mDecorator);
    // The end comes from the first decorator alone; the other must drop its place without ending
    // the sequence a second time.
    EXPECT_EQ(other->getNbSequences(), 0u) << "the other let go";
    EXPECT_EQ(entries(shared), 0);
  }
  other->destroy(true);
}
