#include "ObjectPackage/OvAccumulatorPipeline.h"
#include "ObjectPackage/OvCompositePipeline.h"
#include "ObjectPackage/OvDebugPipeline.h"
#include "ObjectPackage/OvFlushFilterPipeline.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPipelineTestCases {

using namespace OvFoundation;

typedef const int Element;

// Writes every operation it receives as a word to a shared log: "push:<value>", "flush",
// "remove:<value>", "clear", each prefixed with the consumer's name.
class OvLogConsumer : public OvConsumer<Element>
{
public:
  OvLogConsumer(std::vector<std::string>& log, const std::string& name)
    : mLog(log)
    , mName(name)
  {
  }
  void push(Element* element) override { mLog.push_back(mName + " push:" + std::to_string(*element)); }
  void flush() override { mLog.push_back(mName + " flush"); }
  void remove(Element* element) override { mLog.push_back(mName + " remove:" + std::to_string(*element)); }
  void clear() override { mLog.push_back(mName + " clear"); }

private:
  std::vector<std::string>& mLog;
  std::string mName;
};

// A pass-through stage that logs what passes through it before handing it on.
class OvLogStage : public OvPipeline<Element>
{
public:
  OvLogStage(std::vector<std::string>& log, const std::string& name)
    : mLog(log)
    , mName(name)
  {
  }
  void push(Element* element) override
  {
    mLog.push_back(mName + " push:" + std::to_string(*element));
    OvPipeline<Element>::push(element);
  }

private:
  std::vector<std::string>& mLog;
  std::string mName;
};

const int cOne = 1;
const int cTwo = 2;

class OvCompositePipelineTest : public ::testing::Test
{
protected:
  OvCompositePipelineTest()
    : mEnd(mLog, "end")
    , mA(mLog, "a")
    , mB(mLog, "b")
    , mC(mLog, "c")
  {
    mComposite.attachConsumer(&mEnd);
  }

  // The stages in chain order, checking that each hands on to the next and the last one to
  // the composite's consumer.
  std::vector<OvPipeline<Element>*> chain()
  {
    std::vector<OvPipeline<Element>*> stages;
    for (int i = 0; i < mComposite.getNbPipelines(); ++i)
      stages.push_back(mComposite.getPipeline(unsigned(i)));
    for (std::size_t i = 0; i + 1 < stages.size(); ++i)
      EXPECT_EQ(stages[i]->getConsumer(), stages[i + 1]) << "stage " << i;
    if (!stages.empty()) {
      EXPECT_EQ(stages.back()->getConsumer(), &mEnd) << "the last stage";
    }
    return stages;
  }

  std::vector<std::string> mLog;
  OvLogConsumer mEnd;
  OvLogStage mA;
  OvLogStage mB;
  OvLogStage mC;
  OvCompositePipeline<Element> mComposite;
};

TEST_F(OvCompositePipelineTest, InsertingAndRemovingKeepsTheChainLinked)
{
  typedef std::vector<OvPipeline<Element>*> Chain;
  mComposite.insertPipeline(&mA, ~0u);
  mComposite.insertPipeline(&mC, 7);
  mComposite.insertPipeline(&mB, 1);
  EXPECT_EQ(chain(), (Chain{&mA, &mB, &mC}));
  mComposite.insertPipeline(nullptr, 0);
  EXPECT_EQ(chain(), (Chain{&mA, &mB, &mC})) << "a null stage is ignored";

  // Moving a stage re-links its old neighbours and its new ones; the index applies to the
  // chain without it.
  mComposite.insertPipeline(&mC, 0);
  EXPECT_EQ(chain(), (Chain{&mC, &mA, &mB}));
  mComposite.insertPipeline(&mA, 1);
  EXPECT_EQ(chain(), (Chain{&mC, &mA, &mB})) << "inserted where it stands";
  EXPECT_EQ(mComposite.getPipelineIndex(mB), 2);

  // Removing the last stage makes the one before it hand on to the consumer.
  EXPECT_EQ(mComposite.removePipeline(2), &mB);
  EXPECT_EQ(mB.getConsumer(), nullptr);
  EXPECT_EQ(chain(), (Chain{&mC, &mA}));
  EXPECT_EQ(mComposite.removePipeline(5), nullptr);
  EXPECT_EQ(mComposite.getPipeline(5), nullptr);
  EXPECT_EQ(mComposite.getPipelineIndex(mB), -1);

  mComposite.push(&cOne);
  EXPECT_EQ(mLog, (std::vector<std::string>{"c push:1", "a push:1", "end push:1"}));
}

TEST_F(OvCompositePipelineTest, OperationsEnterAtTheFirstStageOrGoStraightToTheConsumer)
{
  mComposite.push(&cOne);
  mComposite.flush();
  mComposite.remove(&cOne);
  mComposite.clear();
  EXPECT_EQ(mLog, (std::vector<std::string>{"end push:1", "end flush", "end remove:1", "end clear"}));
  mLog.clear();

  mComposite.insertPipeline(&mA, ~0u);
  mComposite.push(&cTwo);
  EXPECT_EQ(mLog, (std::vector<std::string>{"a push:2", "end push:2"}));

  // Detaching the composite's consumer leaves its last stage attached to it.
  mComposite.detachConsumer();
  EXPECT_EQ(mComposite.getConsumer(), nullptr);
  EXPECT_EQ(mA.getConsumer(), &mEnd);
  // Attaching a new one re-attaches the last stage.
  OvLogConsumer other(mLog, "other");
  mComposite.attachConsumer(&other);
  EXPECT_EQ(mA.getConsumer(), &other);

  // An empty composite without a consumer drops what it gets.
  OvCompositePipeline<Element> empty;
  mLog.clear();
  empty.push(&cOne);
  empty.flush();
  EXPECT_TRUE(mLog.empty());
}

// A stage inserted at the place where it stands changes nothing, its own link included: the
// last stage keeps handing on to the consumer that the composite let go, a stage that its
// owner linked elsewhere keeps that link.
TEST_F(OvCompositePipelineTest, AStageInsertedWhereItStandsKeepsItsLinks)
{
  OvLogConsumer other(mLog, "other");
  struct
  {
    const char* name;
    std::function<void()> before;
    OvPipeline<Element>* stage;
    unsigned index;
    std::vector<std::string> pushed;
  } const cases[] = {
      {"the last stage after the consumer was detached",
       [this] { mComposite.detachConsumer(); },
       &mB,
       1,
       {"a push:1", "b push:1", "end push:1"}},
      {"the first stage linked elsewhere by its owner",
       [this, &other] { mA.attachConsumer(&other); },
       &mA,
       0,
       {"a push:1", "other push:1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mComposite.attachConsumer(&mEnd);
    mComposite.insertPipeline(&mA, ~0u);
    mComposite.insertPipeline(&mB, ~0u);
    c.before();
    mComposite.insertPipeline(c.stage, c.index);
    EXPECT_EQ(mComposite.getPipelineIndex(*c.stage), int(c.index));
    EXPECT_EQ(mComposite.getNbPipelines(), 2);
    mLog.clear();
    mComposite.push(&cOne);
    EXPECT_EQ(mLog, c.pushed);
    mComposite.removePipeline(1);
    mComposite.removePipeline(0);
  }
}

TEST(OvAccumulatorPipelineTest, KeepsUntilTheFlushAndEmptiesItselfWithOrWithoutConsumer)
{
  std::vector<std::string> log;
  OvLogConsumer end(log, "end");
  OvAccumulatorPipeline<Element> accumulator;

  accumulator.push(&cOne);
  accumulator.push(&cTwo);
  accumulator.push(&cOne);
  accumulator.remove(&cOne);
  EXPECT_EQ(accumulator.getElements(), (std::vector<Element*>{&cTwo})) << "both copies are erased";
  accumulator.flush();
  EXPECT_TRUE(accumulator.getElements().empty()) << "flushed without a consumer";

  accumulator.attachConsumer(&end);
  accumulator.push(&cTwo);
  accumulator.push(&cOne);
  EXPECT_TRUE(log.empty()) << "nothing is handed on before the flush";
  accumulator.flush();
  EXPECT_EQ(log, (std::vector<std::string>{"end push:2", "end push:1", "end flush"}));
  EXPECT_TRUE(accumulator.getElements().empty());

  log.clear();
  accumulator.push(&cOne);
  accumulator.clear();
  accumulator.flush();
  EXPECT_EQ(log, (std::vector<std::string>{"end clear", "end flush"}));
}

// A consumer that, on receiving one chosen element, does something to the accumulator feeding it,
// as a drawn command may push into, remove from or flush the stage it came from.
class OvReentrantConsumer : public OvLogConsumer
{
public:
  OvReentrantConsumer(std::vector<std::string>& log, Element* trigger, std::function<void()> action)
    : OvLogConsumer(log, "end")
    , mTrigger(trigger)
    , mAction(std::move(action))
  {
  }
  void push(Element* element) override
  {
    OvLogConsumer::push(element);
    if (element == mTrigger && mAction) {
      std::function<void()> action;
      action.swap(mAction); // once
      action();
    }
  }

private:
  Element* mTrigger;
  std::function<void()> mAction;
};

TEST(OvAccumulatorPipelineTest, AConsumerMayPushRemoveClearAndFlushWhileItIsHandedOn)
{
  static const int cThree = 3;
  static const int cFour = 4;
  OvAccumulatorPipeline<Element> accumulator;
  std::vector<std::string> log;
  struct Case
  {
    const char* name;
    std::function<void()> action;
    std::vector<std::string> expected; // of the flush that triggers the action
    std::vector<Element*> left;        // for the next flush
  };
  const std::vector<Case> cases = {
      {"pushes many (the list grows under the walk)",
       [&] {
         for (int i = 0; i < 5000; ++i)
           accumulator.push(&cFour);
       },
       {"end push:1", "end push:2", "end push:3", "end flush"},
       std::vector<Element*>(5000, &cFour)},
      {"removes one not yet handed on",
       [&] { accumulator.remove(&cThree); },
       {"end push:1", "end remove:3", "end push:2", "end flush"},
       {}},
      {"clears", [&] { accumulator.clear(); }, {"end push:1", "end clear", "end flush"}, {}},
      {"pushes, then flushes again",
       [&] {
         accumulator.push(&cFour);
         accumulator.flush();
       },
       {"end push:1", "end push:4", "end flush", "end push:2", "end push:3", "end flush"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    OvReentrantConsumer end(log, &cOne, c.action);
    accumulator.attachConsumer(&end);
    accumulator.push(&cOne);
    accumulator.push(&cTwo);
    accumulator.push(&cThree);
    accumulator.flush();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(accumulator.getElements(), c.left);
    accumulator.detachConsumer();
    accumulator.flush();
    EXPECT_TRUE(accumulator.getElements().empty());
  }

  // Once the flush is over, a removal no longer holds anything back.
  std::vector<std::string> after;
  OvLogConsumer plain(after, "end");
  accumulator.attachConsumer(&plain);
  accumulator.push(&cThree);
  accumulator.flush();
  EXPECT_EQ(after, (std::vector<std::string>{"end push:3", "end flush"}));
}

TEST(OvFlushFilterPipelineTest, SwallowsFlushesOnlyWhileFiltering)
{
  std::vector<std::string> log;
  OvLogConsumer end(log, "end");
  OvFlushFilterPipeline<Element> filter;
  filter.attachConsumer(&end);
  EXPECT_TRUE(filter.isFlushFiltered());
  filter.push(&cOne);
  filter.flush();
  filter.setFlushFiltered(false);
  filter.flush();
  filter.clear();
  EXPECT_EQ(log, (std::vector<std::string>{"end push:1", "end flush", "end clear"}));
}

// Logs every signal of a debug pipeline it watches, and can detach the pipeline's consumer
// from the pre-push signal.
class OvDebugWatcher : public OvHasSlots
{
public:
  typedef OvDebugPipeline<Element> Debug;

  OvDebugWatcher(Debug& debug, std::vector<std::string>& log)
    : mLog(log)
  {
    typedef OvSlot2<OvDebugWatcher, Element*, Debug*> ElementSlot;
    typedef OvSlot1<OvDebugWatcher, Debug*> PipelineSlot;
    typedef OvSlot2<OvDebugWatcher, OvConsumer<Element>*, Debug*> ConsumerSlot;
    debug.editPrePushSignal().connect(ElementSlot(this, &OvDebugWatcher::onPrePush));
    debug.editPostPushSignal().connect(ElementSlot(this, &OvDebugWatcher::onPostPush));
    debug.editPreFlushSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPreFlush));
    debug.editPostFlushSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPostFlush));
    debug.editPreRemoveSignal().connect(ElementSlot(this, &OvDebugWatcher::onPreRemove));
    debug.editPostRemoveSignal().connect(ElementSlot(this, &OvDebugWatcher::onPostRemove));
    debug.editPreClearSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPreClear));
    debug.editPostClearSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPostClear));
    debug.editPreAttachConsumerSignal().connect(ConsumerSlot(this, &OvDebugWatcher::onPreAttach));
    debug.editPostAttachConsumerSignal().connect(ConsumerSlot(this, &OvDebugWatcher::onPostAttach));
    debug.editPreDetachConsumerSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPreDetach));
    debug.editPostDetachConsumerSignal().connect(PipelineSlot(this, &OvDebugWatcher::onPostDetach));
  }

  Debug* seen() const { return mSeen; }
  bool mDetachOnPrePush = false;

private:
  void onPrePush(Element* element, Debug* debug)
  {
    mSeen = debug;
    mLog.push_back("prePush:" + std::to_string(*element));
    if (mDetachOnPrePush)
      debug->detachConsumer();
  }
  void onPostPush(Element* element, Debug*) { mLog.push_back("postPush:" + std::to_string(*element)); }
  void onPreFlush(Debug*) { mLog.push_back("preFlush"); }
  void onPostFlush(Debug*) { mLog.push_back("postFlush"); }
  void onPreRemove(Element* element, Debug*) { mLog.push_back("preRemove:" + std::to_string(*element)); }
  void onPostRemove(Element* element, Debug*) { mLog.push_back("postRemove:" + std::to_string(*element)); }
  void onPreClear(Debug*) { mLog.push_back("preClear"); }
  void onPostClear(Debug*) { mLog.push_back("postClear"); }
  void onPreAttach(OvConsumer<Element>*, Debug*) { mLog.push_back("preAttach"); }
  void onPostAttach(OvConsumer<Element>*, Debug*) { mLog.push_back("postAttach"); }
  void onPreDetach(Debug*) { mLog.push_back("preDetach"); }
  void onPostDetach(Debug*) { mLog.push_back("postDetach"); }

  std::vector<std::string>& mLog;
  Debug* mSeen = nullptr;
};

TEST(OvDebugPipelineTest, AnnouncesEveryOperationAroundTheForward)
{
  std::vector<std::string> log;
  OvLogConsumer first(log, "first");
  OvLogConsumer second(log, "second");
  std::unique_ptr<OvDebugPipeline<Element>> debug = std::make_unique<OvDebugPipeline<Element>>();
  OvDebugWatcher watcher(*debug, log);

  debug->push(&cOne);
  EXPECT_EQ(log, (std::vector<std::string>{"prePush:1", "postPush:1"})) << "without a consumer";
  EXPECT_EQ(watcher.seen(), debug.get());
  log.clear();

  debug->attachConsumer(&first);
  debug->attachConsumer(&second);
  debug->push(&cTwo);
  debug->flush();
  debug->remove(&cTwo);
  debug->clear();
  EXPECT_EQ(
      log, (std::vector<std::string>{"preAttach", "postAttach", "preAttach", "postAttach", "prePush:2", "second push:2",
                                     "postPush:2", "preFlush", "second flush", "postFlush", "preRemove:2",
                                     "second remove:2", "postRemove:2", "preClear", "second clear", "postClear"}))
      << "later pushes go to the second consumer only";
  log.clear();

  // The consumer is read after the pre-push signal.
  watcher.mDetachOnPrePush = true;
  debug->push(&cOne);
  EXPECT_EQ(log, (std::vector<std::string>{"prePush:1", "preDetach", "postDetach", "postPush:1"}));
  EXPECT_EQ(debug->getConsumer(), nullptr);
  log.clear();

  // A copy keeps the consumer; destroying an attached pipeline emits nothing.
  debug->attachConsumer(&first);
  log.clear();
  OvDebugPipeline<Element> copy(*debug);
  EXPECT_EQ(copy.getConsumer(), &first);
  debug.reset();
  EXPECT_TRUE(log.empty());
}

} // namespace OvPipelineTestCases
