#include "ToolsPackage/OvQGraphicsPipeEditor.h"

#include "OvGraphicsEditorTestSupport.h"

#include "ObjectPackage/OvSlot.h"
#include "QtIntegration/OvQtConversions.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvLimiterPipeline.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvSortingUnit.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLCDNumber>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>

namespace OvApplication {
namespace {

using OvGraphics::OvGraphicsPipe;
using OvGraphics::OvGraphicsPipeManager;
using OvGraphics::OvSorter;
using OvGraphics::OvSortPath;
using Testing::child;
typedef OvFoundation::OvRCPointer<OvSortPath> OvPath;

// The editor with its state readable by the tests.
class OvInspectedPipeEditor : public OvQGraphicsPipeEditor
{
public:
  using OvQGraphicsPipeEditor::OvQGraphicsPipeEditor;

  double nextRefreshBase() const { return mNextRefreshBase; }
  std::size_t nbRecords() const { return mRecords.size(); }
  const OvFrameRecord* lastRecord() const { return mLastRecord; }
  const OvFrameRecord* oldestRecord() const { return mRecords.empty() ? nullptr : mRecords.back(); }
  double frameRate() const { return mFrameRate; }

  // The statistics read this clock, in milliseconds, from the first setClock on (the
  // stopwatch until then); resetCounters restarts it from its reading.
  void setClock(int64_t milliseconds)
  {
    mClockSet = true;
    mClock = milliseconds;
  }
  void advanceClock(int64_t milliseconds) { setClock(mClock + milliseconds); }
  int64_t clock() const { return mClock - mClockBase; }
  void resetCounters() override
  {
    mClockBase = mClock;
    OvQGraphicsPipeEditor::resetCounters();
  }

protected:
  int64_t getStatisticsMilliseconds() const override
  {
    return mClockSet ? clock() : OvQGraphicsPipeEditor::getStatisticsMilliseconds();
  }

private:
  bool mClockSet = false;
  int64_t mClock = 0;
  int64_t mClockBase = 0;
};

const unsigned cSize = 16;

// A pipe of the pipe manager on an off-screen EGL device; each frame opens with a device
// command (under the "Direct" unit, so it reaches the painter as it is pushed), then pushes
// full-canvas quads under "Retained" and under the default opaque unit, then flushes.
class OvQGraphicsPipeEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mTranslucentTarget = OvSorter::getDefaultTranslucentUnitTarget();
    mOpaqueTarget = OvSorter::getDefaultOpaqueUnitTarget();
    mDevice = std::make_unique<OvGraphics::Testing::OvClipSpaceDevice>(cSize);
    ASSERT_NE(mDevice->get(), nullptr);
    ASSERT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), 0u);
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    mPipe->addReference();
    mGeometry = OvGraphics::Testing::makeQuadGeometry(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255});
    mGeometry->addReference();
    mDeviceCommand.setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
    mDeviceCommand.enableMakeCurrent();
    mRetained.resize(8);
    mOpaque.resize(3);
    for (OvGraphics::OvShapeCommand& command : mRetained) {
      command.setGeometry(mGeometry);
      command.setSortPath(OvSorter::getSortPath(OvSorter::eRetained));
    }
    for (OvGraphics::OvShapeCommand& command : mOpaque) {
      command.setGeometry(mGeometry);
      command.setSortPath(OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit));
    }
  }
  void TearDown() override
  {
    mRetained.clear();
    mOpaque.clear();
    if (mPipe != nullptr)
      OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    if (mGeometry != nullptr) {
      mGeometry->removeReference();
      mGeometry->destroy(true);
    }
    mDevice.reset();
    OvSorter::setDefaultTranslucentUnitTarget(mTranslucentTarget);
    OvSorter::setDefaultOpaqueUnitTarget(mOpaqueTarget);
  }

  void renderFrame(unsigned nbRetained = 8)
  {
    mPipe->push(&mDeviceCommand);
    for (unsigned i = 0; i < nbRetained && i < mRetained.size(); ++i)
      mPipe->push(&mRetained[i]);
    for (const OvGraphics::OvShapeCommand& command : mOpaque)
      mPipe->push(&command);
    mPipe->flush();
  }
  uint32_t drawnTriangles() const { return mDevice->get()->getPrimitiveSection().getNbDrawnTriangles(); }
  // Triangles one frame of renderFrame draws, measured on the device.
  uint32_t trianglesPerFrame()
  {
    const uint32_t before = drawnTriangles();
    renderFrame();
    return drawnTriangles() - before;
  }
  // Renders frames at the rate on the editor's clock for the given time (frame n at n / rate
  // after the clock's reading, in whole milliseconds), as a host's render loop that holds its
  // pace does, without waiting; each frame calls onFrame after it was rendered.
  void renderAt(OvInspectedPipeEditor& editor, double framesPerSecond, int milliseconds,
                const std::function<void(int)>& onFrame = {})
  {
    const int64_t start = editor.clock();
    for (int frame = 0; double(frame) * 1000.0 / framesPerSecond < double(milliseconds); ++frame) {
      editor.setClock(start + int64_t(double(frame) * 1000.0 / framesPerSecond));
      renderFrame();
      if (onFrame)
        onFrame(frame);
    }
  }
  static double shown(QWidget& editor, const char* display) { return child<QLCDNumber>(editor, display)->value(); }
  static QStringList items(QComboBox* list)
  {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
      texts << list->itemText(i);
    return texts;
  }

  std::unique_ptr<OvGraphics::Testing::OvClipSpaceDevice> mDevice;
  OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvGeometry* mGeometry = nullptr;
  OvGraphics::OvDeviceCommand mDeviceCommand;
  std::vector<OvGraphics::OvShapeCommand> mRetained;
  std::vector<OvGraphics::OvShapeCommand> mOpaque;
  OvPath mTranslucentTarget;
  OvPath mOpaqueTarget;
};

TEST_F(OvQGraphicsPipeEditorTest, AttachingInsertsTwoStagesAndTakesOneReference)
{
  OvGraphics::OvDebugGraphicsCommandPipeline* first = nullptr;
  {
    OvQGraphicsPipeEditor editor;
    ASSERT_EQ(editor.getGraphicsPipe(), mPipe);
    EXPECT_EQ(mPipe->getNbReferences(), 2u);
    ASSERT_EQ(mPipe->getNbPipelines(), 3);
    first = dynamic_cast<OvGraphics::OvDebugGraphicsCommandPipeline*>(mPipe->getPipeline(0));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(mPipe->getPipeline(1), mPipe->editContext().editSorter());
    EXPECT_NE(dynamic_cast<OvGraphics::OvDebugGraphicsCommandPipeline*>(mPipe->getPipeline(2)), nullptr);
    EXPECT_EQ(mPipe->getPipeline(2)->getConsumer(), mPipe->editContext().editPainter());
    // The limiter goes between the first stage and the sorter.
    mPipe->enableLimiter();
    EXPECT_EQ(mPipe->getPipeline(0), first);
    EXPECT_EQ(mPipe->getPipeline(1), &mPipe->editLimiter());
    mPipe->disableLimiter();
    // Frames still reach the device through both stages.
    renderFrame();
    EXPECT_TRUE(OvGraphics::Testing::pixelNear(mDevice->pixel(cSize / 2, cSize / 2), {255, 0, 0, 255}));
    // Detaching gives the pipe back as it was; attaching again is one reference again.
    editor.setGraphicsPipe(nullptr);
    EXPECT_EQ(editor.getGraphicsPipe(), nullptr);
    EXPECT_EQ(mPipe->getNbReferences(), 1u);
    EXPECT_EQ(mPipe->getNbPipelines(), 1);
    EXPECT_EQ(mPipe->getPipeline(0)->getConsumer(), mPipe->editContext().editPainter());
    editor.setGraphicsPipe(mPipe);
    editor.setGraphicsPipe(mPipe);
    EXPECT_EQ(mPipe->getNbReferences(), 2u);
    EXPECT_EQ(mPipe->getNbPipelines(), 3);
  }
  EXPECT_EQ(mPipe->getNbReferences(), 1u);
  ASSERT_EQ(mPipe->getNbPipelines(), 1);
  EXPECT_EQ(mPipe->getPipeline(0), mPipe->editContext().editSorter());
  EXPECT_EQ(mPipe->getPipeline(0)->getConsumer(), mPipe->editContext().editPainter());

  // Moving to another pipe releases the first; the last reference destroys a pipe.
  OvGraphicsPipe* other = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
  {
    OvQGraphicsPipeEditor editor;
    ASSERT_EQ(editor.getGraphicsPipe(), mPipe);
    editor.setGraphicsPipe(other);
    EXPECT_EQ(mPipe->getNbReferences(), 1u);
    EXPECT_EQ(mPipe->getNbPipelines(), 1);
    EXPECT_EQ(other->getNbReferences(), 1u);
    EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), 2u);
  }
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), 1u);
}

TEST_F(OvQGraphicsPipeEditorTest, WithoutPipeTheListsAreFilledAndNothingIsShown)
{
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
  mPipe = nullptr;
  OvInspectedPipeEditor editor;
  EXPECT_EQ(editor.getGraphicsPipe(), nullptr);
  EXPECT_EQ(child<QComboBox>(editor, "mCBDisplayedUnit")->count(),
            int(OvSorter::getNbSortingUnits() + OvSorter::getNbVirtualSortingUnits()));
  EXPECT_EQ(editor.getDisplayedUnit(), "Direct");
  editor.updateCounters();
  EXPECT_EQ(editor.nbRecords(), 0u);
  for (QLCDNumber* display : editor.findChildren<QLCDNumber*>())
    EXPECT_EQ(display->value(), 0.0) << display->objectName().toStdString();
  // The limiter controls and the unit lists have nothing to act on.
  Testing::toggle(child<QCheckBox>(editor, "mFrontToBackSorted"));
  ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mCBDefaultOpaqueUnit"), "StateSorted"));
  EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget(), mOpaqueTarget);
  QTest::mouseClick(child<QPushButton>(editor, "mUnitApplyAllButton"), Qt::LeftButton);
  EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget(), mOpaqueTarget);
}

TEST_F(OvQGraphicsPipeEditorTest, DisplaysTheFormsInitialState)
{
  OvQGraphicsPipeEditor editor;
  EXPECT_EQ(editor.objectName(), "QGraphicsPipeEditor");
  EXPECT_EQ(editor.windowTitle(), "Graphics Pipe (Scene View)");
  const QList<QLCDNumber*> displays = editor.findChildren<QLCDNumber*>();
  EXPECT_EQ(displays.size(), 26);
  for (QLCDNumber* display : displays) {
    const bool decimals = display->objectName().endsWith("Dec");
    EXPECT_EQ(display->digitCount(), decimals ? 2 : 8) << display->objectName().toStdString();
    EXPECT_EQ(display->segmentStyle(), QLCDNumber::Flat);
    EXPECT_EQ(display->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(display->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(128, 128, 128));
  }
  QGroupBox* limiter = child<QGroupBox>(editor, "mLimiterGroupBox");
  EXPECT_TRUE(limiter->isCheckable());
  EXPECT_FALSE(limiter->isChecked());
  for (const char* name : {"mLimiterNumberOfCommands", "mLimiterNumberOfTriangles"}) {
    EXPECT_EQ(child<QSpinBox>(editor, name)->value(), 999999999);
    EXPECT_EQ(child<QSpinBox>(editor, name)->maximum(), 999999999);
  }
}

TEST_F(OvQGraphicsPipeEditorTest, DefaultListsLeaveOutTheDefaultUnits)
{
  OvQGraphicsPipeEditor editor;
  const QString translucent = QString::fromStdString(OvSorter::getDefaultTranslucentUnitName());
  const QString opaque = QString::fromStdString(OvSorter::getDefaultOpaqueUnitName());
  QComboBox* displayed = child<QComboBox>(editor, "mCBDisplayedUnit");
  QComboBox* translucentList = child<QComboBox>(editor, "mCBDefaultTransluentUnit");
  QComboBox* opaqueList = child<QComboBox>(editor, "mCBDefaultOpaqueUnit");
  EXPECT_TRUE(items(displayed).contains(translucent));
  EXPECT_TRUE(items(displayed).contains(opaque));
  for (QComboBox* list : {translucentList, opaqueList}) {
    EXPECT_FALSE(items(list).contains(translucent));
    EXPECT_FALSE(items(list).contains(opaque));
    EXPECT_EQ(list->count(), int(OvSorter::getNbSortingUnits()));
  }
  EXPECT_EQ(displayed->currentText(), "Direct");
  EXPECT_EQ(translucentList->currentText(), QString::fromStdString(mTranslucentTarget->getName()));
  EXPECT_EQ(opaqueList->currentText(), QString::fromStdString(mOpaqueTarget->getName()));
}

TEST_F(OvQGraphicsPipeEditorTest, ChoosingADefaultUnitRetargetsEverySorter)
{
  OvGraphicsPipe* other = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
  other->addReference();
  {
    OvQGraphicsPipeEditor editor;
    editor.show();
    QComboBox* opaqueList = child<QComboBox>(editor, "mCBDefaultOpaqueUnit");
    QComboBox* translucentList = child<QComboBox>(editor, "mCBDefaultTransluentUnit");
    ASSERT_TRUE(Testing::chooseItem(opaqueList, "StateSorted"));
    EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget()->getName(), "StateSorted");
    EXPECT_EQ(opaqueList->currentText(), "StateSorted");
    // The commands of the default opaque unit now reach that unit in both pipes' sorters.
    const OvPath& opaquePath = OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit);
    for (OvGraphicsPipe* pipe : {mPipe, other})
      EXPECT_EQ(pipe->editContext().editSorter()->getSortingUnitInstance(opaquePath)->getSortPath()->getName(),
                "StateSorted");
    ASSERT_TRUE(Testing::chooseItem(translucentList, "PolygonBackToFront"));
    EXPECT_EQ(OvSorter::getDefaultTranslucentUnitTarget()->getName(), "PolygonBackToFront");
    EXPECT_EQ(translucentList->currentText(), "PolygonBackToFront");
    EXPECT_EQ(opaqueList->currentText(), "StateSorted");

    // "Update All Graphics Pipe" writes both choices, changed since or not.
    OvSorter::setDefaultOpaqueUnitTarget(OvSorter::getSortPath(OvSorter::eDirect));
    OvSorter::setDefaultTranslucentUnitTarget(OvSorter::getSortPath(OvSorter::eDirect));
    QTest::mouseClick(child<QPushButton>(editor, "mUnitApplyAllButton"), Qt::LeftButton);
    EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget()->getName(), "StateSorted");
    EXPECT_EQ(OvSorter::getDefaultTranslucentUnitTarget()->getName(), "PolygonBackToFront");
  }
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*other);
}

// The displayed unit counts the commands pushed into the pipe that its sorting unit receives.
TEST_F(OvQGraphicsPipeEditorTest, UnitCommandsCountTheDisplayedUnit)
{
  const struct
  {
    const char* unit;
    double perFrame;
  } cases[] = {
      {"Direct", 1},            // the device command
      {"Retained", 8},          // the retained quads
      {"DefaultOpaqueUnit", 3}, // a virtual unit: the commands naming it
      {"FrontToBack", 0},
  };
  OvInspectedPipeEditor editor;
  editor.show();
  for (const auto& c : cases) {
    ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mCBDisplayedUnit"), c.unit)) << c.unit;
    EXPECT_EQ(editor.getDisplayedUnit(), c.unit);
    renderFrame();
    renderFrame();
    // The newest record closes the last complete frame.
    ASSERT_NE(editor.lastRecord(), nullptr);
    EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, uint32_t(c.perFrame)) << c.unit;
    EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 12u) << c.unit;
  }
  // The target of the default opaque unit receives the commands that name the virtual unit.
  ASSERT_TRUE(Testing::chooseItem(child<QComboBox>(editor, "mCBDisplayedUnit"),
                                  QString::fromStdString(mOpaqueTarget->getName())));
  renderFrame();
  renderFrame();
  EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 3u);
}

// The count follows the sorter command by command: runs of several sort paths alternate, and
// a default unit retargeted in the middle of a frame, by another caller than the editor, sends
// the rest of the frame's commands naming it to the new target.
TEST_F(OvQGraphicsPipeEditorTest, UnitCommandsFollowTheSorterWithinAFrame)
{
  ASSERT_NE(mOpaqueTarget->getName(), "StateSorted");
  OvInspectedPipeEditor editor;
  editor.setDisplayedUnit("StateSorted");
  ASSERT_EQ(editor.getDisplayedUnit(), "StateSorted");
  renderFrame();
  mPipe->push(&mDeviceCommand);
  for (unsigned i = 0; i < 4; ++i) {
    mPipe->push(&mRetained[i]);
    mPipe->push(&mOpaque[0]);
  }
  ASSERT_TRUE(OvSorter::setDefaultOpaqueUnitTarget(OvSortPath::getSortPath("StateSorted")));
  for (unsigned i = 0; i < 2; ++i) {
    mPipe->push(&mRetained[i]);
    for (const OvGraphics::OvShapeCommand& command : mOpaque)
      mPipe->push(&command);
  }
  mPipe->flush();
  renderFrame(); // its device command closes the frame above
  ASSERT_NE(editor.lastRecord(), nullptr);
  EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 6u);
  EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 17u);
  // Retargeted between frames: the frame still targeting "StateSorted" counts its 3 commands
  // naming the default unit, the next one, back on the first target, none.
  ASSERT_TRUE(OvSorter::setDefaultOpaqueUnitTarget(mOpaqueTarget));
  renderFrame();
  EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 3u);
  renderFrame();
  EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 0u);
}

// A receiver of its own on one of the editor's stages, as any caller may connect one: it keeps
// the commands its slots see and, for the post-push signal, how many the painter had drawn
// triangles for by then.
class OvStageListener : public OvFoundation::OvHasSlots
{
public:
  explicit OvStageListener(const OvGraphics::OvGraphicsDevice* device)
    : mDevice(device)
  {
  }
  void prePushed(const OvGraphics::OvGraphicsCommand* command, OvGraphics::OvDebugGraphicsCommandPipeline*)
  {
    mPrePushed.push_back(command);
  }
  void postPushed(const OvGraphics::OvGraphicsCommand* command, OvGraphics::OvDebugGraphicsCommandPipeline*)
  {
    mPostPushed.push_back(command);
    mTrianglesAtPostPush.push_back(mDevice->getPrimitiveSection().getNbDrawnTriangles());
  }

  const OvGraphics::OvGraphicsDevice* mDevice;
  std::vector<const OvGraphics::OvGraphicsCommand*> mPrePushed;
  std::vector<const OvGraphics::OvGraphicsCommand*> mPostPushed;
  std::vector<uint32_t> mTrianglesAtPostPush;
};

// Another receiver's slots on a stage's push signals are called for every command, in order,
// the post-push one after the stage handed the command on; the editor's counts stay exact
// while they are connected and after they are gone. A stage whose editor slot was taken away
// counts nothing more, as its signal no longer calls the editor.
TEST_F(OvQGraphicsPipeEditorTest, OtherSlotsOnTheStagesSeeEveryCommand)
{
  typedef OvFoundation::OvSlot2<OvStageListener, const OvGraphics::OvGraphicsCommand*,
                                OvGraphics::OvDebugGraphicsCommandPipeline*>
      OvListenerSlot;
  const struct
  {
    const char* name;
    bool painterStage;
    bool postPush;
  } cases[] = {
      {"unit stage, pre-push", false, false},
      {"unit stage, post-push", false, true},
      {"painter stage, pre-push", true, false},
      {"painter stage, post-push", true, true},
  };
  // The commands of one frame in the order each stage receives them: the sorter flushes the
  // "Retained" unit before the target of the default opaque unit.
  std::vector<const OvGraphics::OvGraphicsCommand*> pushed{&mDeviceCommand};
  for (const OvGraphics::OvShapeCommand& command : mRetained)
    pushed.push_back(&command);
  for (const OvGraphics::OvShapeCommand& command : mOpaque)
    pushed.push_back(&command);
  const uint32_t triangles = trianglesPerFrame();
  ASSERT_GT(triangles, 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvInspectedPipeEditor editor;
    editor.setDisplayedUnit("Retained");
    ASSERT_EQ(mPipe->getNbPipelines(), 3);
    auto* stage =
        dynamic_cast<OvGraphics::OvDebugGraphicsCommandPipeline*>(mPipe->getPipeline(c.painterStage ? 2u : 0u));
    ASSERT_NE(stage, nullptr);
    renderFrame();
    OvStageListener listener(mDevice->get());
    OvGraphics::OvDebugGraphicsCommandPipeline::OvElementSignal& signal =
        c.postPush ? stage->editPostPushSignal() : stage->editPrePushSignal();
    const OvListenerSlot slot(&listener, c.postPush ? &OvStageListener::postPushed : &OvStageListener::prePushed);
    ASSERT_TRUE(signal.connect(slot));
    renderFrame();
    renderFrame(); // closes the frame above
    ASSERT_NE(editor.lastRecord(), nullptr);
    EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 12u);
    EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 8u);
    std::vector<const OvGraphics::OvGraphicsCommand*> twoFrames = pushed;
    twoFrames.insert(twoFrames.end(), pushed.begin(), pushed.end());
    EXPECT_EQ(c.postPush ? listener.mPostPushed : listener.mPrePushed, twoFrames);
    EXPECT_TRUE((c.postPush ? listener.mPrePushed : listener.mPostPushed).empty());
    if (c.postPush && c.painterStage) {
      // The painter has drawn each quad when its post-push slot is called.
      ASSERT_EQ(listener.mTrianglesAtPostPush.size(), 24u);
      EXPECT_EQ(listener.mTrianglesAtPostPush[11] - listener.mTrianglesAtPostPush[0], triangles);
    }
    // Gone again: the counts go on alone.
    ASSERT_TRUE(signal.disconnect(slot));
    const std::size_t seen = listener.mPrePushed.size() + listener.mPostPushed.size();
    renderFrame();
    renderFrame();
    EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 12u);
    EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 8u);
    EXPECT_EQ(listener.mPrePushed.size() + listener.mPostPushed.size(), seen);
    // Taking the editor's own slot off the stage's pre-push signal ends that stage's count.
    OvGraphics::OvDebugGraphicsCommandPipeline::OvElementSignal& prePush = stage->editPrePushSignal();
    prePush.disconnectAll(&editor);
    editor.unlinkASignal(&prePush);
    const std::size_t records = editor.nbRecords();
    renderFrame();
    renderFrame();
    if (c.painterStage) {
      EXPECT_EQ(editor.nbRecords(), records); // no device command closes a frame any more
    } else {
      EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 12u);
      EXPECT_EQ(editor.lastRecord()->mUnitCommandsDelta, 0u);
    }
  }
}

TEST_F(OvQGraphicsPipeEditorTest, SteadySixtyFramesPerSecondShowTheFrameWork)
{
  OvInspectedPipeEditor editor;
  editor.show();
  const uint32_t triangles = trianglesPerFrame();
  ASSERT_GT(triangles, 0u);
  editor.setClock(0);
  editor.resetCounters();
  // Until then the displays keep the previous computation's rates (0 after the first attach).
  EXPECT_EQ(shown(editor, "mFramerate"), 0.0);
  bool earlyRates = false;
  renderAt(editor, 60.0, 2300, [&](int) {
    // Until a record is more than a second after the first one no rate is computed.
    if (editor.clock() <= 1000 && shown(editor, "mFramerate") != 0.0)
      earlyRates = true;
  });
  EXPECT_FALSE(earlyRates);
  const double frameRate = shown(editor, "mFramerate") + shown(editor, "mFramerateDec") / 100.0;
  EXPECT_NEAR(frameRate, 60.0, 1.0);
  EXPECT_NEAR(editor.frameRate(), 60.0, 1.0);
  EXPECT_EQ(shown(editor, "mNbDeviceTriangles"), double(triangles));
  EXPECT_EQ(shown(editor, "mNbPainterCommands"), 12.0);
  EXPECT_EQ(shown(editor, "mNbUnitCommands"), 1.0);
  const double triangleFlow = shown(editor, "mDeviceTriangleFlow") + shown(editor, "mDeviceTriangleFlowDec") / 100.0;
  EXPECT_NEAR(triangleFlow, 60.0 * triangles * 0.001, triangles * 0.001 + 0.01);
  EXPECT_NEAR(shown(editor, "mPainterCommandFlow"), 60.0 * 12, 12.0 + 1.0);
  EXPECT_NEAR(shown(editor, "mUnitCommandFlow"), 60.0, 1.0 + 1.0);
  // Blank decimal displays are never written.
  for (const char* name : {"mNbDeviceTrianglesDec", "mDeviceTextureAmountDec", "mDeviceTextureAmountUsedDec",
                           "mDevicePrimitiveAmountDec", "mDevicePrimitiveAmountUsedDec", "mNbPainterCommandsDec"})
    EXPECT_EQ(child<QLCDNumber>(editor, name)->intValue(), 0) << name;
}

TEST_F(OvQGraphicsPipeEditorTest, AfterAPauseTheRatesCatchUpOnePeriodPerFrame)
{
  OvInspectedPipeEditor editor;
  editor.setClock(0);
  editor.resetCounters();
  renderAt(editor, 60.0, 1300);
  ASSERT_GT(editor.frameRate(), 30.0);
  editor.advanceClock(3600);
  // The first frame after the pause has only itself in the window: every rate is 0.
  double base = editor.nextRefreshBase();
  renderFrame();
  EXPECT_EQ(editor.nextRefreshBase(), base + 1.0);
  EXPECT_EQ(editor.frameRate(), 0.0);
  EXPECT_EQ(shown(editor, "mFramerate"), 0.0);
  EXPECT_EQ(shown(editor, "mDeviceTriangleFlow"), 0.0);
  EXPECT_EQ(shown(editor, "mPainterCommandFlow"), 0.0);
  EXPECT_EQ(shown(editor, "mUnitCommandFlow"), 0.0);
  // Each further frame advances the refresh base by one period while it lags behind.
  int catchUps = 1;
  for (int frame = 0; frame < 20; ++frame) {
    base = editor.nextRefreshBase();
    editor.advanceClock(16);
    renderFrame();
    const bool lagging = editor.lastRecord()->mTime > base + 1.0;
    EXPECT_EQ(editor.nextRefreshBase(), lagging ? base + 1.0 : base) << frame;
    catchUps += lagging ? 1 : 0;
  }
  EXPECT_GE(catchUps, 3);
  EXPECT_LE(catchUps, 5);
  EXPECT_LE(editor.lastRecord()->mTime, editor.nextRefreshBase() + 1.0);
}

TEST_F(OvQGraphicsPipeEditorTest, HistoryKeepsAThousandAndOneRecords)
{
  OvInspectedPipeEditor editor;
  EXPECT_EQ(editor.nbRecords(), 1u);
  for (int frame = 0; frame < 1000; ++frame)
    renderFrame(0);
  EXPECT_EQ(editor.nbRecords(), 1001u);
  const OvFrameRecord* oldest = editor.oldestRecord();
  renderFrame(0);
  EXPECT_EQ(editor.nbRecords(), 1001u);
  EXPECT_EQ(editor.lastRecord(), oldest);
  for (int frame = 0; frame < 499; ++frame)
    renderFrame(0);
  EXPECT_EQ(editor.nbRecords(), 1001u);
  // A reused record holds the newest frame's counts, not the ones it had.
  EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 4u);
  editor.resetCounters();
  EXPECT_EQ(editor.nbRecords(), 1u);
  EXPECT_EQ(editor.lastRecord()->mPainterCommandsDelta, 0u);
}

// A counter that goes down or wraps past 2^32 gives its difference modulo 2^32, per frame and
// in the rates.
TEST_F(OvQGraphicsPipeEditorTest, CountersThatWrapGiveTheirModularDifference)
{
  OvGraphics::OvPrimitiveSection& primitives = mDevice->get()->editPrimitiveSection();
  OvInspectedPipeEditor editor;
  renderFrame();
  const uint32_t recorded = editor.lastRecord()->mPrimitiveBound;
  const uint32_t before = primitives.getPrimitiveMemoryBound();
  const uint32_t growth = before - recorded;
  ASSERT_LT(growth, 0x100000u);
  primitives.decreasePrimitiveMemoryBound(0x100000u);
  renderFrame();
  EXPECT_EQ(editor.lastRecord()->mPrimitiveBoundDelta, uint32_t(growth - 0x100000u));
  EXPECT_GE(editor.lastRecord()->mPrimitiveBoundDelta, 0xFFF00000u);

  // Each frame binds 1 024 more; the counter wraps in the middle of the first rate window.
  const uint32_t perFrame = growth + 1024u;
  primitives.increasePrimitiveMemoryBound(0xFFFFFFFFu - primitives.getPrimitiveMemoryBound() - 30u * perFrame);
  editor.setClock(0);
  editor.resetCounters();
  uint32_t measured = 0;
  uint32_t previous = primitives.getPrimitiveMemoryBound();
  renderAt(editor, 60.0, 1500, [&](int) {
    primitives.increasePrimitiveMemoryBound(1024u);
    measured = primitives.getPrimitiveMemoryBound() - previous;
    previous = primitives.getPrimitiveMemoryBound();
  });
  EXPECT_LT(primitives.getPrimitiveMemoryBound(), 0x10000000u);
  EXPECT_EQ(measured, perFrame);
  EXPECT_EQ(editor.lastRecord()->mPrimitiveBoundDelta, perFrame);
  // The flow is the frames' growth over the rate window, perFrame a frame at the frame rate of
  // the same window, whatever pace the machine held; the display cuts it to two decimals.
  ASSERT_GT(editor.frameRate(), 0.0);
  const double flow = shown(editor, "mDevicePrimitiveFlow") + shown(editor, "mDevicePrimitiveFlowDec") / 100.0;
  EXPECT_NEAR(flow, editor.frameRate() * perFrame / 1024.0 - 0.005, 0.006);
}

TEST_F(OvQGraphicsPipeEditorTest, LimiterControlsDriveThePipesLimiter)
{
  const uint32_t trianglesPerQuad = trianglesPerFrame() / 11u;
  ASSERT_GT(trianglesPerQuad, 0u);
  OvGraphics::OvLimiterPipeline& limiter = mPipe->editLimiter();
  limiter.setNumberOfCommandsLimit(77);
  mPipe->enableLimiter();
  OvInspectedPipeEditor editor;
  editor.show();
  // Attaching neither reads nor writes the limiter.
  EXPECT_TRUE(mPipe->isLimiterEnabled());
  EXPECT_EQ(limiter.getNumberOfCommandsLimit(), 77u);
  mPipe->disableLimiter();

  QGroupBox* group = child<QGroupBox>(editor, "mLimiterGroupBox");
  group->setFocus();
  QTest::keyClick(group, Qt::Key_Space);
  ASSERT_TRUE(group->isChecked());
  EXPECT_TRUE(mPipe->isLimiterEnabled());
  EXPECT_EQ(limiter.getNumberOfCommandsLimit(), 999999999u);
  EXPECT_EQ(limiter.getNumberOfTrianglesLimit(), 999999999u);
  EXPECT_FALSE(limiter.isFrontToBackSortingEnabled());

  // The budget of 2 shape commands reaches the frames drawn.
  Testing::typeInto(child<QSpinBox>(editor, "mLimiterNumberOfCommands"), "2");
  EXPECT_EQ(limiter.getNumberOfCommandsLimit(), 2u);
  renderFrame();
  renderFrame();
  EXPECT_EQ(editor.lastRecord()->mTrianglesDelta, 2u * trianglesPerQuad);
  Testing::toggle(child<QCheckBox>(editor, "mFrontToBackSorted"));
  EXPECT_TRUE(limiter.isFrontToBackSortingEnabled());
  Testing::typeInto(child<QSpinBox>(editor, "mLimiterNumberOfTriangles"), "5");
  EXPECT_EQ(limiter.getNumberOfTrianglesLimit(), 5u);

  // Unchecking disables the limiter and still writes the three values.
  limiter.setNumberOfCommandsLimit(1);
  limiter.setNumberOfTrianglesLimit(1);
  limiter.setFrontToBackSortingEnabled(false);
  QTest::keyClick(group, Qt::Key_Space);
  EXPECT_FALSE(group->isChecked());
  EXPECT_FALSE(mPipe->isLimiterEnabled());
  EXPECT_EQ(limiter.getNumberOfCommandsLimit(), 2u);
  EXPECT_EQ(limiter.getNumberOfTrianglesLimit(), 5u);
  EXPECT_TRUE(limiter.isFrontToBackSortingEnabled());
  EXPECT_EQ(mPipe->getNbPipelines(), 3);
}

// A sorting unit's name is engine text: the lists show it in the engine's character set
// (a unit of a Greek scene in UTF-8, a French one in Latin-1), and the unit chosen under that
// text is displayed and becomes the default target under its own name. The lists read the
// names as UTF-8 whatever the set, so in Latin-1 the chosen text named no unit.
TEST_F(OvQGraphicsPipeEditorTest, AUnitNamedInAnotherScriptIsChosenByItsName)
{
  // The set in use before is back however the test ends.
  const std::unique_ptr<const int, void (*)(const int*)> previous(new int(getDefaultCharSet()), [](const int* mib) {
    setDefaultCharSet(*mib);
    delete mib;
  });
  const struct
  {
    int charSet;
    const char* name;
    const char* shown; // UTF-8
  } rows[] = {
      {106, "\xce\x9c\xce\xbf\xce\xbd\xce\xac\xce\xb4\xce\xb1 \xce\xb4\xce\xbf\xce\xba\xce\xb9\xce\xbc\xce\xae\xcf\x82",
       "\xce\x9c\xce\xbf\xce\xbd\xce\xac\xce\xb4\xce\xb1 \xce\xb4\xce\xbf\xce\xba\xce\xb9\xce\xbc\xce\xae\xcf\x82"},
      {4, "Unit\xe9 d'essai", "Unit\xc3\xa9 d'essai"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.charSet);
    setDefaultCharSet(row.charSet);
    const std::string unitName = row.name;
    const OvPath path = OvSortPath::getSortPath(unitName);
    if (path->getId() == OvSortPath::cInvalidId) {
      ASSERT_TRUE(OvSorter::insertSortingUnit(&OvGraphics::OvRetainedSortingUnit::create, path, 7.5f));
    }
    const QString name = QString::fromUtf8(row.shown);
    OvQGraphicsPipeEditor editor;
    editor.show();
    QComboBox* displayed = child<QComboBox>(editor, "mCBDisplayedUnit");
    ASSERT_TRUE(Testing::chooseItem(displayed, name)) << items(displayed).join(", ").toStdString();
    EXPECT_EQ(editor.getDisplayedUnit(), name);
    QComboBox* opaqueList = child<QComboBox>(editor, "mCBDefaultOpaqueUnit");
    ASSERT_TRUE(Testing::chooseItem(opaqueList, name));
    EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget()->getName(), unitName);
    EXPECT_EQ(opaqueList->currentText(), name);
    OvSorter::setDefaultOpaqueUnitTarget(mOpaqueTarget);
  }
}

} // namespace
} // namespace OvApplication
