/*
 * Drives a graphics pipe on a small device and follows commands from push through the chain of
 * stages and the sorter to the painter. What arrives is judged in three ways: by counting GL
 * calls, by reading back pixels and by comparing the collected reports. A fixture makes the
 * device, the pipe and a shape command before each of its tests and takes them down afterwards, so
 * a stage or view that lives inside a test has to be taken out of the pipe before that test ends.
 * Further tests cover how the pipe manager counts holders, a pipe without a device, the command
 * manager's single instance and the drawing of outlines.
 */
#include "OvCommandTestSupport.h"
#include "OvPipeDrawingSupport.h"

#include "GraphicsPackage/Tests/OvPrimitiveCallCounter.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ViewPackage/OvGraphicsCommandManager.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvHiddenLineRemovalPipeline.h"
#include "ViewPackage/OvLimiterPipeline.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvGraphicsPipeTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

// With 16 pixels a side, clip coordinate c lands at (c + 1) * 8 in pixels, so 0 is the border
// between columns 7 and 8. The sampled pixel positions in the tests depend on this size.
const unsigned cSize = 16;
const OvPixel cBlack = {0, 0, 0, 255};
const OvPixel cRed = {255, 0, 0, 255};

// A pipe the manager did not make.
class OvForeignPipe : public OvGraphicsPipe
{
public:
  // Constructed directly instead of through createGraphicsPipe, so the manager has no entry for
  // it.
  explicit OvForeignPipe(OvGraphicsDevice* device)
    : OvGraphicsPipe(device)
  {
  }
  ~OvForeignPipe() override = default;
};

// Records the pipes the manager announces.
class OvPipeWatcher : public OvFoundation::OvHasSlots
{
public:
  // Only pipes created or destroyed after this point are recorded. The fixture's own pipe is made
  // earlier, in SetUp, and therefore does not show up in mCreated.
  OvPipeWatcher()
  {
    typedef OvFoundation::OvSlot1<OvPipeWatcher, OvGraphicsPipe*> Slot;
    OvGraphicsPipeManager::get()->editGraphicsPipeCreatedSignal().connect(Slot(this, &OvPipeWatcher::onCreated));
    OvGraphicsPipeManager::get()->editGraphicsPipeAboutToBeDestroyedSignal().connect(
        Slot(this, &OvPipeWatcher::onDestroyed));
  }
  // Disconnects with slots built from the same object and methods as in the constructor. A watcher
  // local to a test is gone before TearDown destroys the fixture's pipe.
  ~OvPipeWatcher() override
  {
    typedef OvFoundation::OvSlot1<OvPipeWatcher, OvGraphicsPipe*> Slot;
    OvGraphicsPipeManager::get()->editGraphicsPipeCreatedSignal().disconnect(Slot(this, &OvPipeWatcher::onCreated));
    OvGraphicsPipeManager::get()->editGraphicsPipeAboutToBeDestroyedSignal().disconnect(
        Slot(this, &OvPipeWatcher::onDestroyed));
  }
  std::vector<OvGraphicsPipe*> mCreated;
  // Addresses to compare only: the pipes behind them are deleted by the time a test looks at this
  // list.
  std::vector<OvGraphicsPipe*> mDestroyed;

private:
  void onCreated(OvGraphicsPipe* pipe) { mCreated.push_back(pipe); }
  void onDestroyed(OvGraphicsPipe* pipe) { mDestroyed.push_back(pipe); }
};

// A 16 x 16 device, a pipe on it, and a shape command drawing a red quad over the left half
// of the canvas.
class OvGraphicsPipeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the device and the pipe exist, so a test that expects no reports also
    // covers what their creation would have reported.
    mReports.install(32);
    mDevice = std::make_unique<OvClipSpaceDevice>(cSize);
    ASSERT_NE(mDevice->get(), nullptr);
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    // A new pipe starts with no references. This one belongs to the fixture and is given back by
    // destroyGraphicsPipe in TearDown.
    mPipe->addReference();
    mShape.setGeometry(makeQuadGeometry(-1, 0, -1, 1, cRed));
  }
  // The pipe and the shape's geometry go while the device still exists. Reports are collected
  // until the very end.
  void TearDown() override
  {
    mCounter.uninstall();
    // Still null when the device assertion in SetUp fails, because googletest runs TearDown even
    // then.
    if (mPipe != nullptr) {
      mPipe->clear();
      OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    }
    mShape.setGeometry(nullptr);
    mDevice.reset();
    mReports.uninstall();
  }

  // Lists the stages from the one a pushed command enters first to the last, as pointers, so that
  // a test can compare both identity and order.
  std::vector<OvGraphicsCommandPipeline*> chain() const
  {
    std::vector<OvGraphicsCommandPipeline*> stages;
    for (int i = 0; i < mPipe->getNbPipelines(); ++i)
      stages.push_back(mPipe->getPipeline(unsigned(i)));
    return stages;
  }
  OvGraphicsCommandPipeline* sorter() const { return mPipe->editContext().editSorter(); }
  // The pipe owns its limiter whether or not it stands in the chain, so this address can be
  // compared after disableLimiter as well.
  OvGraphicsCommandPipeline* limiter() const { return &mPipe->editLimiter(); }
  // The second sample matters as much as the first: a quad spilling over the whole canvas would
  // also turn column 12 red.
  bool leftIsRed() { return pixelNear(mDevice->pixel(3, 8), cRed) && pixelNear(mDevice->pixel(12, 8), cBlack); }

  OvFoundation::Testing::OvReportCollector mReports;
  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvGraphicsPipe* mPipe = nullptr;
  OvShapeCommand mShape;
  OvPrimitiveCallCounter mCounter;
};

TEST_F(OvGraphicsPipeTest, ANewPipeSortsIntoItsPainterAndDrawsAtTheFlush)
{
  EXPECT_EQ(mPipe->getName(), "Unnamed GraphicsPipe");
  EXPECT_EQ(mPipe->getNbReferences(), 1u);
  EXPECT_FALSE(mPipe->isLimiterEnabled());
  ASSERT_EQ(chain(), (std::vector<OvGraphicsCommandPipeline*>{sorter()}));
  ASSERT_NE(mPipe->getContext().getPainter(), nullptr);
  // The pipe's own consumer is where the end of the chain delivers. With the sorter as the only
  // stage, both point at the same painter.
  EXPECT_EQ(mPipe->getConsumer(), mPipe->getContext().getPainter());
  EXPECT_EQ(sorter()->getConsumer(), mPipe->getContext().getPainter());
  EXPECT_EQ(mPipe->getContext().getPainter()->getGraphicsDevice(), mDevice->get());
  EXPECT_EQ(mPipe->getContext().getSorter()->getGraphicsPipe(), mPipe);

  mCounter.install();
  mPipe->push(&mShape);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 0u) << "held by the default opaque unit";
  mPipe->flush();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(leftIsRed());
  // The first flush emptied the unit, so a second one finds nothing to draw and the count stays at
  // 1.
  mPipe->flush();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u) << "drawn once per push";

  // A command of the direct unit renders at push time.
  OvCountingCommand direct("direct", "Direct");
  mPipe->push(&direct);
  EXPECT_EQ(direct.mNbRenders, 1u);
  mPipe->flush();
  EXPECT_EQ(direct.mNbRenders, 1u);
  // Covers SetUp as well as this test, since nothing has taken the reports before.
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvGraphicsPipeTest, TheLimiterStandsOnceDirectlyBeforeTheSorter)
{
  typedef std::vector<OvGraphicsCommandPipeline*> Chain;
  mPipe->enableLimiter();
  mPipe->enableLimiter();
  EXPECT_TRUE(mPipe->isLimiterEnabled());
  EXPECT_EQ(chain(), (Chain{limiter(), sorter()})) << "enabled twice, inserted once";
  EXPECT_EQ(limiter()->getConsumer(), sorter());
  EXPECT_EQ(mPipe->editLimiter().getGraphicsPipe(), mPipe);

  // Commands travel through the limiter to the device.
  mCounter.install();
  mPipe->push(&mShape);
  mPipe->flush();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  EXPECT_TRUE(leftIsRed());

  mPipe->disableLimiter();
  mPipe->disableLimiter();
  EXPECT_FALSE(mPipe->isLimiterEnabled());
  EXPECT_EQ(chain(), (Chain{sorter()}));
  // Leaving the chain also cuts the limiter's link, so it cannot go on feeding the sorter.
  EXPECT_EQ(limiter()->getConsumer(), nullptr);
  // Going in and out repeatedly must neither duplicate the limiter nor disturb the link from the
  // sorter to the painter.
  mPipe->enableLimiter();
  mPipe->disableLimiter();
  mPipe->enableLimiter();
  EXPECT_EQ(chain(), (Chain{limiter(), sorter()}));
  EXPECT_EQ(sorter()->getConsumer(), mPipe->getContext().getPainter());

  // Without the sorter in the chain, the limiter is appended.
  mPipe->disableLimiter();
  // The sorter is the only stage left, hence index 0. The limiter then becomes the last stage and
  // has to take over the painter as its consumer.
  mPipe->removePipeline(0);
  mPipe->enableLimiter();
  EXPECT_EQ(chain(), (Chain{limiter()}));
  EXPECT_EQ(limiter()->getConsumer(), mPipe->getContext().getPainter());
}

TEST_F(OvGraphicsPipeTest, PipesLiveUntilTheirLastHolderLetsGo)
{
  OvPipeWatcher watcher;
  OvGraphicsPipeManager& manager = *OvGraphicsPipeManager::get();
  // The manager is shared and already holds the fixture's pipe, so counts are compared with this
  // start value. It is also the index of the next pipe, which is appended at the end.
  const unsigned before = manager.getNbGraphicsPipes();

  OvGraphicsPipe* unheld = manager.createGraphicsPipe(mDevice->get());
  EXPECT_EQ(unheld->getNbReferences(), 0u);
  EXPECT_EQ(manager.getGraphicsPipe(before), unheld);
  EXPECT_TRUE(manager.destroyGraphicsPipe(*unheld)) << "no reference: deleted at once";
  EXPECT_EQ(manager.getNbGraphicsPipes(), before);

  OvGraphicsPipe* shared = manager.createGraphicsPipe(mDevice->get());
  shared->addReference();
  shared->addReference();
  // True says that the manager holds the pipe, not that the pipe is gone. The two references drop
  // to one here, and the next call drops the last and deletes it.
  EXPECT_TRUE(manager.destroyGraphicsPipe(*shared));
  EXPECT_EQ(manager.getNbGraphicsPipes(), before + 1) << "one holder is left";
  EXPECT_EQ(shared->getNbReferences(), 1u);
  EXPECT_TRUE(manager.destroyGraphicsPipe(*shared));
  EXPECT_EQ(manager.getNbGraphicsPipes(), before);
  EXPECT_EQ(watcher.mCreated, (std::vector<OvGraphicsPipe*>{unheld, shared}));
  // The shared pipe appears once although destroyGraphicsPipe was called twice for it: the signal
  // goes out at the deletion, not when a reference is dropped.
  EXPECT_EQ(watcher.mDestroyed, (std::vector<OvGraphicsPipe*>{unheld, shared}));
  EXPECT_TRUE(mReports.take().empty());

  // A pipe the manager does not hold is not destroyed, and the call says so.
  OvForeignPipe foreign(mDevice->get());
  // Held once, to show that a refused call leaves the reference count alone: it is still 1
  // afterwards, and no destruction is announced.
  foreign.addReference();
  EXPECT_FALSE(manager.destroyGraphicsPipe(foreign));
  EXPECT_EQ(foreign.getNbReferences(), 1u);
  EXPECT_EQ(watcher.mDestroyed.size(), 2u);
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"OvGraphicsPipeManager::destroyGraphicsPipe => The graphics "
                                                       "pipe is not held by the pipe manager"}));
  EXPECT_EQ(manager.getNbGraphicsPipes(), before);
}

TEST_F(OvGraphicsPipeTest, ADebugStageInFrontOfTheSorterShowsWhatFlowsAndHandsItOn)
{
  OvDebugGraphicsCommandPipeline debug;
  // Seen through the signals: each push with the command and the stage.
  class OvRecorder : public OvFoundation::OvHasSlots
  {
  public:
    void onPush(const OvGraphicsCommand* command, OvDebugGraphicsCommandPipeline* stage)
    {
      mCommands.push_back(command);
      mStage = stage;
    }
    void onFlush(OvDebugGraphicsCommandPipeline*) { ++mNbFlushes; }
    std::vector<const OvGraphicsCommand*> mCommands;
    OvDebugGraphicsCommandPipeline* mStage = nullptr;
    unsigned mNbFlushes = 0;
  } recorder;
  debug.editPostPushSignal().connect(
      OvFoundation::OvSlot2<OvRecorder, const OvGraphicsCommand*, OvDebugGraphicsCommandPipeline*>(
          &recorder, &OvRecorder::onPush));
  debug.editPostFlushSignal().connect(
      OvFoundation::OvSlot1<OvRecorder, OvDebugGraphicsCommandPipeline*>(&recorder, &OvRecorder::onFlush));
  // Index 0 puts the stage ahead of the sorter, so it sees the command at push time, before any
  // sorting.
  mPipe->insertPipeline(&debug, 0);
  ASSERT_EQ(debug.getConsumer(), sorter());

  mPipe->push(&mShape);
  mPipe->flush();
  EXPECT_EQ(recorder.mCommands, (std::vector<const OvGraphicsCommand*>{&mShape}));
  EXPECT_EQ(recorder.mStage, &debug);
  EXPECT_EQ(recorder.mNbFlushes, 1u);
  EXPECT_TRUE(leftIsRed());
  // The stage is a local variable while the pipe lives on until TearDown clears it, so it must
  // leave the chain here.
  mPipe->removePipeline(0);
}

TEST_F(OvGraphicsPipeTest, ClearingThePipeMakesTheDeviceSendItsStateAgain)
{
  // Drawn once before counting starts, so that the next push and flush measure the cost with the
  // device state already in place.
  mPipe->push(&mShape);
  mPipe->flush();
  mCounter.install();
  mPipe->push(&mShape);
  mPipe->flush();
  // All GL calls of one draw with warm state, the yardstick for the draw after the clear.
  const uint64_t cached = OvPrimitiveCallCounter::getNbCalls();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u);
  OvPrimitiveCallCounter::reset();
  // The painter resets the device's cached state; units drop what they hold.
  mPipe->push(&mShape);
  // Two pushes surround the clear. The sorter drops the first, so the flush draws once instead of
  // twice, yet needs more calls in total than the warm draw.
  mPipe->clear();
  mPipe->push(&mShape);
  mPipe->flush();
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls("glDrawElements"), 1u) << "the command cleared is not drawn";
  EXPECT_GT(OvPrimitiveCallCounter::getNbCalls(), cached) << "the primitive's buffers are bound again";
  // Flushing or removing through the painter alone does nothing.
  OvPrimitiveCallCounter::reset();
  // The painter holds no commands of its own: it draws when it is pushed to, which leaves flush
  // and remove without work.
  OvPainter& painter = *mPipe->editContext().editPainter();
  painter.flush();
  painter.remove(&mShape);
  EXPECT_EQ(OvPrimitiveCallCounter::getNbCalls(), 0u);
}

// A pipe made without a device sorts and flushes; a command that would be drawn is reported
// and not drawn, and a clear has no device state to reset.
TEST_F(OvGraphicsPipeTest, APipeWithoutDeviceReportsWhatNeedsOneAndDoesNotCrash)
{
  OvGraphicsPipe* pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  ASSERT_NE(pipe, nullptr);
  pipe->addReference();
  // Discards whatever the creation reported, so the first case starts from an empty list.
  mReports.take();
  // The cases run in order on one pipe, and each must account for its complete list of reports. A
  // command left behind by one case would be reported in the flush of a later one.
  struct Case
  {
    const char* name;
    std::function<void()> run;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"clear", [pipe]() { pipe->clear(); }, {}},
      {"push and flush",
       [pipe, this]() {
         // The push alone only parks the command in the sorter. The report comes when the flush
         // hands it to the painter.
         pipe->push(&mShape);
         pipe->flush();
       },
       {"OvPainter::push() : No graphics device - the command is not drawn."}},
      {"push and remove",
       [pipe, this]() {
         pipe->push(&mShape);
         pipe->remove(&mShape);
         pipe->flush();
       },
       {}},
      {"the limiter enabled, then clear",
       [pipe, this]() {
         // The limiter stays enabled after this case, which is why it comes last.
         pipe->enableLimiter();
         pipe->push(&mShape);
         pipe->clear();
         pipe->flush();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    EXPECT_EQ(mReports.take(), c.reports);
  }
  // Drops the only reference, so the pipe is deleted. The fixture's pipe is a different one and is
  // left to TearDown.
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

TEST(OvGraphicsCommandManagerTest, OneInstanceLivesWhileTheCommandClassesAreStarted)
{
  OvGraphicsCommandManager* manager = OvGraphicsCommandManager::get();
  ASSERT_NE(manager, nullptr);
  // Starting the class again must keep the existing instance, or pointers obtained earlier would
  // no longer match.
  OvGraphicsCommandManager::initializeClass();
  EXPECT_EQ(OvGraphicsCommandManager::get(), manager);
}

TEST_F(OvGraphicsPipeTest, TheReferenceViewStandsInForThePassView)
{
  EXPECT_EQ(mPipe->getContext().getView(), nullptr);
  EXPECT_EQ(mPipe->getContext().getReferenceView(), nullptr);
  OvView* view = OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  EXPECT_EQ(mPipe->getContext().getReferenceView(), view);
  // The context lets go of the view before the test gives up its reference and destroys it.
  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
}

// Through a real pipe: the quad collected between the steps leaves no colour, and comes back
// as its outline only; disabled, the quad is drawn filled once.
TEST_F(OvGraphicsPipeTest, HiddenLineRemovalDrawsTheOutlineOfWhatItCollects)
{
  struct OvRow
  {
    const char* name;
    bool enabled;
    OvHiddenLineRemovalPipeline::OvOption option;
    OvPixel edge;
    OvPixel inside;
    bool offWhileCollecting;
  };
  const OvRow rows[] = {
      {"constant offset", true, OvHiddenLineRemovalPipeline::eConstantOffset, cRed, cBlack, false},
      {"slope-scaled offset", true, OvHiddenLineRemovalPipeline::eSlopeScaledOffset, cRed, cBlack, false},
      // Nothing drawn in colour, no lines, and the device given back all the same.
      {"switched off while collecting", true, OvHiddenLineRemovalPipeline::eConstantOffset, cBlack, cBlack, true},
      // Filled, the quad covers the pixel centres from 4.5 to 11.5 only.
      {"disabled", false, OvHiddenLineRemovalPipeline::eConstantOffset, cBlack, cRed, false},
  };
  OvGraphicsDevice& device = *mDevice->get();
  // Off the pixel boundaries: its edges run through columns 3 and 12 and rows 3 and 12, out
  // of reach of the fill.
  OvShapeCommand quad;
  // An edge at -0.55 lies at (-0.55 + 1) * 8 = 3.6 pixels and one at 0.55 at 12.4. A line there
  // passes through columns 3 and 12, but their centres, 3.5 and 12.5, lie just outside the fill,
  // so edge pixels tell an outline from a filled quad.
  quad.setGeometry(makeQuadGeometry(-0.55f, 0.55f, -0.55f, 0.55f, cRed));
  quad.setSortPath(OvSorter::getSortPath(OvSorter::eRetained));
  OvSorter& sorter = *mPipe->editContext().editSorter();
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts on a cleared canvas, or red pixels of the row before could pass for its
    // result.
    mDevice->clear();
    glEnable(GL_DEPTH_TEST);
    OvHiddenLineRemovalPipeline lines(&device, row.option);
    lines.setEnabled(row.enabled);
    // Linked behind the sorter, the stage receives the quad when the flush hands it on, so both
    // push and flush must happen before step 3.
    lines.linkBehind(sorter);
    lines.setCurrentStep(1);
    lines.setCurrentStep(2);
    mPipe->push(&quad);
    mPipe->flush();
    // Switching off between collecting and the last step is the awkward moment: the outline is no
    // longer wanted, but the device state changed for collecting must still be restored.
    if (row.offWhileCollecting)
      lines.setEnabled(false);
    lines.setCurrentStep(3);
    // Waits until the drawing is complete before pixels are read.
    glFinish();
    // The stage ends with this loop pass while the sorter stays, so the link is removed first. The
    // draw at the end of the pass then goes through the ordinary path.
    EXPECT_TRUE(lines.unlinkFrom(sorter));
    for (const std::array<unsigned, 2>& at : std::vector<std::array<unsigned, 2>>{{3, 8}, {12, 8}, {8, 3}, {8, 12}})
      EXPECT_TRUE(pixelNear(mDevice->pixel(at[0], at[1]), row.edge)) << "edge " << at[0] << ", " << at[1];
    // These points lie on the two diagonals of the quad: (8, 8) on one, (5, 10) and (10, 5) on the
    // other. An inner edge between two triangles drawn as a line would show up here.
    for (const std::array<unsigned, 2>& at : std::vector<std::array<unsigned, 2>>{{8, 8}, {5, 10}, {10, 5}})
      EXPECT_TRUE(pixelNear(mDevice->pixel(at[0], at[1]), row.inside)) << "inside " << at[0] << ", " << at[1];
    for (const std::array<unsigned, 2>& at : std::vector<std::array<unsigned, 2>>{{1, 8}, {14, 8}, {8, 1}, {8, 14}})
      EXPECT_TRUE(pixelNear(mDevice->pixel(at[0], at[1]), cBlack)) << "outside " << at[0] << ", " << at[1];
    // The device draws filled and in colour again afterwards.
    mDevice->clear();
    // Red in the centre needs both colour writing and filled polygons, so this fails if the stage
    // left either one changed.
    mPipe->push(&quad);
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(8, 8), cRed)) << "after the collection";
  }
  // Lets go of the geometry while the device still exists, as TearDown does for the fixture's
  // shape.
  quad.setGeometry(nullptr);
}

} // namespace OvGraphicsPipeTestCases
