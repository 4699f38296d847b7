/*
 * Measures the command traffic of one graphics pipe and shows it as per-frame amounts and
 * per-second rates. Two observer stages are inserted into the pipe; as commands pass, one counts
 * them all and the other those of the displayed sorting unit. A device command closes a frame: the
 * totals go into a record, and once a refresh period has passed, rates are worked out over the
 * recent records and displayed. The combo boxes and limiter controls act the other way, changing
 * the sorter's defaults and the pipe's limiter. The observers must leave a pipe before it is
 * released or they are deleted.
 */
#include "ToolsPackage/OvQGraphicsPipeEditor.h"

#include "QtIntegration/OvQtConversions.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ObjectPackage/OvSlotBase.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvLimiterPipeline.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvSortingUnit.h"

#include <QEvent>

#include <climits>
#include <cmath>

namespace OvApplication {

namespace {

// Sort path names are engine text: the lists show them in the engine's character set and a
// chosen text is read back in it, so the name found is the one listed.
QString pipeEditorUnitText(const std::string& name)
{
  return toQString(name);
}

const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& pipeEditorSortPath(const QString& name)
{
  return OvGraphics::OvSortPath::getSortPath(toOvString(name));
}

// The integer part, truncated toward zero, as the display shows it.
void pipeEditorShowInteger(QLCDNumber* display, double value)
{
  const double whole = std::trunc(value);
  // Converting a double outside int's range is undefined in C++, so such a value goes to the
  // display as a double. A NaN fails both comparisons and takes that way too.
  if (whole >= double(INT_MIN) && whole <= double(INT_MAX))
    display->display(int(whole));
  else
    display->display(whole);
}

// The first two decimals of the value, truncated toward zero.
void pipeEditorShowDecimals(QLCDNumber* display, double value)
{
  // 60.25 leaves 0.25, which becomes 25; 12.759 gives about 75.9 and shows 75.
  display->display(int(std::trunc((value - std::trunc(value)) * 100.0)));
}

} // namespace

// One stage's pre-push slot: every command of the pipe passes through both, so each goes
// straight to its stage's counting, bound at compile time.
class OvQGraphicsPipeEditor::PushSlot final
  : public OvFoundation::OvSlotBase2<const OvGraphics::OvGraphicsCommand*, OvGraphics::OvDebugGraphicsCommandPipeline*>
{
public:
  PushSlot(OvQGraphicsPipeEditor* editor, bool painterStage)
    : mEditor(editor)
    , mPainterStage(painterStage)
  {
  }
  PushSlot(const PushSlot& other) = default;
  // The connected slot of a stage tells the editor that it is gone: the stage emits from then on.
  ~PushSlot() override
  {
    // Temporaries and clones of the slot are destroyed as well. Only the one whose address the
    // editor holds may clear the pointer, otherwise the end of a mere copy would switch the stage
    // off its direct path.
    PushSlot*& connected = mPainterStage ? mEditor->mPainterSlot : mEditor->mUnitSlot;
    if (connected == this)
      connected = nullptr;
  }

  OvFoundation::OvHasSlots* getReceiver() const override { return mEditor; }
  void operator()(const OvGraphics::OvGraphicsCommand* command,
                  OvGraphics::OvDebugGraphicsCommandPipeline* pipeline) override
  {
    // The stage a slot was made for is the one that calls it; another pipeline passed here
    // goes the way prePushed takes it.
    if (pipeline == (mPainterStage ? mEditor->mPainterObserver : mEditor->mUnitObserver)) {
      if (mPainterStage)
        mEditor->countPainterCommand(command);
      else
        mEditor->countUnitCommand(command);
    } else
      mEditor->prePushed(command, pipeline);
  }
  PushSlot* clone() const override { return new PushSlot(*this); }
  bool isEqual(const OvSlotBase2& other) const override
  {
    // The cast gives null for a slot of another class. Two push slots are equal only for the same
    // editor and the same stage, so the painter slot and the unit slot of one editor stay
    // distinct.
    const PushSlot* slot = dynamic_cast<const PushSlot*>(&other);
    return slot != nullptr && slot->mEditor == mEditor && slot->mPainterStage == mPainterStage;
  }

private:
  // Not owned, and read even in the destructor, so the editor's members must still be alive when a
  // slot is destroyed.
  OvQGraphicsPipeEditor* mEditor;
  bool mPainterStage;
};

// The editor's two stages. While the only slot on a stage's pre-push signal is the push slot
// the editor connected there, a pushed command goes to that slot's counting directly, without
// the emission's bookkeeping and calls; with any other connection, or once that slot is gone,
// the stage emits as every debug stage does. Either way the same counting sees the same
// commands, the consumer is read after it and the post-push signal follows.
template <bool cPainterStage>
class OvQGraphicsPipeEditor::ObserverStage final : public OvGraphics::OvDebugGraphicsCommandPipeline
{
public:
  explicit ObserverStage(OvQGraphicsPipeEditor& editor)
    : mEditor(editor)
  {
  }

  void push(const OvGraphics::OvGraphicsCommand* command) override
  {
    // Asked again for each command, so a connection added or removed between two pushes takes
    // effect with the next one.
    const OvElementSignal::SlotBaseType* slot = editPrePushSignal().getSoleSlot();
    // The null test matters: until connectPushSlot has run, the editor's slot pointer may be null
    // too, and null compared with null would pass for a match.
    if (slot == nullptr || slot != (cPainterStage ? mEditor.mPainterSlot : mEditor.mUnitSlot)) {
      emitPush(command);
      return;
    }
    // What that slot does for the stage it was made for.
    if (cPainterStage)
      mEditor.countPainterCommand(command);
    else
      mEditor.countUnitCommand(command);
    // The command is forwarded only after it was counted, so a device command closes the previous
    // frame's record before the later stages see it. Without a consumer the command goes no
    // further.
    if (OvGraphics::OvGraphicsCommandConsumer* consumer = this->mConsumer)
      consumer->push(command);
    if (!editPostPushSignal().hasNoEntries())
      postPush(command, this);
  }

private:
  // The debug stage's own push, kept off the counting's path.
  __attribute__((noinline)) void emitPush(const OvGraphics::OvGraphicsCommand* command)
  {
    OvGraphics::OvDebugGraphicsCommandPipeline::push(command);
  }

  OvQGraphicsPipeEditor& mEditor;
};

// The direct unit is the starting choice. It has to be set before the lists are built, as
// buildSortingUnitsList selects the entry bearing this unit's name and updateEditor reads that
// entry back.
OvQGraphicsPipeEditor::OvQGraphicsPipeEditor(QWidget* parent)
  : QWidget(parent)
  , mDisplayedUnit(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eDirect))
{
  setupUi(this);
  mDisplayedUnitIsVirtual = OvGraphics::OvSorter::isSortingUnitVirtual(mDisplayedUnit);
  // These displays belong to whole-number values. updateMetrics writes no decimals for them, so
  // the blanks set here stay.
  for (QLCDNumber* display : {mNbDeviceTrianglesDec, mDeviceTextureAmountDec, mDeviceTextureAmountUsedDec,
                              mDevicePrimitiveAmountDec, mDevicePrimitiveAmountUsedDec, mNbPainterCommandsDec})
    display->display(QStringLiteral("  "));
  // Both stages must exist before setGraphicsPipe is called, since it inserts them into the pipe.
  mPainterObserver = new ObserverStage<true>(*this);
  mUnitObserver = new ObserverStage<false>(*this);
  OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get();
  // With a pipe, setGraphicsPipe fills the lists through updateEditor. Without one updateEditor
  // returns early, so the lists are built directly.
  if (manager != nullptr && manager->getNbGraphicsPipes() > 0)
    setGraphicsPipe(manager->editGraphicsPipe(0));
  else
    buildSortingUnitsList();
  connectPushSlot(*mPainterObserver, true, mPainterSlot);
  connectPushSlot(*mUnitObserver, false, mUnitSlot);
  // textActivated comes only from a choice by the user, so clearing and refilling the lists in
  // buildSortingUnitsList does not call these slots.
  connect(mCBDisplayedUnit, &QComboBox::textActivated, this, &OvQGraphicsPipeEditor::changeDisplayedUnit);
  connect(mCBDefaultTransluentUnit, &QComboBox::textActivated, this,
          &OvQGraphicsPipeEditor::changeDefaultTransluentUnit);
  connect(mCBDefaultOpaqueUnit, &QComboBox::textActivated, this, &OvQGraphicsPipeEditor::changeDefaultOpaqueUnit);
  connect(mUnitApplyAllButton, &QAbstractButton::clicked, this, &OvQGraphicsPipeEditor::applyUnitToAllDevicePipe);
  connect(mLimiterGroupBox, &QGroupBox::clicked, this, &OvQGraphicsPipeEditor::onLimiterChange);
  // Unlike the group box's clicked signal, stateChanged and valueChanged also fire when code
  // changes the control.
  connect(mFrontToBackSorted, &QCheckBox::stateChanged, this, &OvQGraphicsPipeEditor::onLimiterChange);
  connect(mLimiterNumberOfCommands, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &OvQGraphicsPipeEditor::onLimiterChange);
  connect(mLimiterNumberOfTriangles, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &OvQGraphicsPipeEditor::onLimiterChange);
}

OvQGraphicsPipeEditor::~OvQGraphicsPipeEditor()
{
  freeRecords();
  // Without the pipe manager its pipes are gone: the observed one is not touched.
  if (mGraphicsPipe != nullptr && OvGraphics::OvGraphicsPipeManager::get() != nullptr) {
    // The observers belong to the editor, not the pipe. They are taken out first, as a pipe that
    // lives on would otherwise keep pointers to the stages deleted below.
    removeUnitObserver();
    removePainterObserver();
    OvGraphics::OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mGraphicsPipe);
  }
  mGraphicsPipe = nullptr;
  // Deleted here in the body, while mPainterSlot and mUnitSlot are still live members: a push slot
  // that ends with its stage writes to them.
  delete mPainterObserver;
  mPainterObserver = nullptr;
  delete mUnitObserver;
  mUnitObserver = nullptr;
  mDisplayedUnit = OvFoundation::OvRCPointer<OvGraphics::OvSortPath>();
}

void OvQGraphicsPipeEditor::connectPushSlot(OvGraphics::OvDebugGraphicsCommandPipeline& stage, bool painterStage,
                                            PushSlot*& connected)
{
  OvGraphics::OvDebugGraphicsCommandPipeline::OvElementSignal& signal = stage.editPrePushSignal();
  // The slot passed is a temporary that ends with this condition, so its address must not be kept.
  // The pointer is taken from the signal afterwards. If the connection is refused, the stage's
  // slot pointer is left as it was.
  if (!signal.connect(PushSlot(this, painterStage)))
    return;
  // A fresh stage: the slot just connected is its only one.
  connected = static_cast<PushSlot*>(signal.getSoleSlot());
}

void OvQGraphicsPipeEditor::insertPainterObserver()
{
  // Needs a pipe: the insert and remove helpers do not test for null, their callers do.
  mGraphicsPipe->insertPipeline(mPainterObserver);
}

void OvQGraphicsPipeEditor::insertUnitObserver()
{
  // Index 0 puts this stage at the front and moves the stages already there, the painter observer
  // possibly among them, one place on.
  mGraphicsPipe->insertPipeline(mUnitObserver, 0);
}

void OvQGraphicsPipeEditor::removePainterObserver()
{
  // The position is looked up at removal because other insertions and removals shift it. A
  // negative index means the stage is not in this pipe, and nothing is removed.
  const int index = mGraphicsPipe->getPipelineIndex(*mPainterObserver);
  if (index >= 0)
    mGraphicsPipe->removePipeline(unsigned(index));
}

void OvQGraphicsPipeEditor::removeUnitObserver()
{
  const int index = mGraphicsPipe->getPipelineIndex(*mUnitObserver);
  if (index >= 0)
    mGraphicsPipe->removePipeline(unsigned(index));
}

// Moves the observation from one pipe to another. Null is allowed and only detaches: the old pipe
// is let go, the sorter is cleared and the records are dropped.
void OvQGraphicsPipeEditor::setGraphicsPipe(OvGraphics::OvGraphicsPipe* pipe)
{
  // Going on with the same pipe would give it up through destroyGraphicsPipe first and then use it
  // again.
  if (pipe == mGraphicsPipe)
    return;
  if (mGraphicsPipe != nullptr && OvGraphics::OvGraphicsPipeManager::get() != nullptr) {
    removeUnitObserver();
    removePainterObserver();
    // Gives back the reference taken by addReference when this pipe was set, so the two calls must
    // stay paired.
    OvGraphics::OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mGraphicsPipe);
  }
  mGraphicsPipe = pipe;
  mSorter = nullptr;
  // The kept answer came from the old pipe's sorter and says nothing about the new one.
  forgetCheckedUnit();
  if (mGraphicsPipe != nullptr) {
    // boundary: a pipe's count is the pipe manager's, which alone ends it (destroyGraphicsPipe).
    mGraphicsPipe->addReference();
    mSorter = mGraphicsPipe->editContext().editSorter();
    insertPainterObserver();
    insertUnitObserver();
  }
  // Comes before updateEditor, whose updateMetrics reads the last record: that must be one of the
  // new pipe.
  resetCounters();
  updateEditor();
}

inline void OvQGraphicsPipeEditor::countPainterCommand(const OvGraphics::OvGraphicsCommand* command)
{
  // Counted before the type test, so a device command belongs to the frame it closes. For the
  // sequence device, a, b, device starting from 0, the records hold 1 and 4, and the second frame
  // shows 3 commands.
  ++mPainterCommandCount;
  // Exactly a device command: it opens a frame, which closes the previous one.
  if (command != nullptr && &command->getObjectType() == &OvGraphics::OvDeviceCommand::getType())
    updateCounters();
}

inline void OvQGraphicsPipeEditor::countUnitCommand(const OvGraphics::OvGraphicsCommand* command)
{
  if (command == nullptr)
    return;
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath = command->getSortPath();
  // A virtual unit is matched by the command's own sort path. For a real unit the sorter has to be
  // asked which unit the path leads to, as several paths may end in the same one.
  if (mDisplayedUnitIsVirtual) {
    if (sortPath == mDisplayedUnit)
      ++mUnitCommandCount;
    return;
  }
  if (!sortPath)
    return;
  // The commands of a frame come in runs of one sort path: the answer for the last sort path
  // id is kept until the frame ends or the displayed unit or the sorter changes.
  if (sortPath->getId() != mUnitCheckedId && !checkUnit(sortPath))
    return;
  // Reached only with a valid answer for this sort path, either kept from an earlier command or
  // just fetched by checkUnit.
  mUnitCommandCount += mUnitCheckedIsDisplayed ? 1u : 0u;
}

// The result tells whether an answer could be had, not whether the unit matches; the match itself
// goes into mUnitCheckedIsDisplayed. On false the kept answer is untouched and the caller does not
// count the command.
bool OvQGraphicsPipeEditor::checkUnit(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath)
{
  const uint32_t id = sortPath->getId();
  if (id == OvGraphics::OvSortPath::cInvalidId || mSorter == nullptr)
    return false;
  const OvGraphics::OvSortingUnit* unit = mSorter->getSortingUnitInstance(sortPath);
  mUnitCheckedId = id;
  // A path without a unit is kept as "not displayed", so the following commands with the same path
  // need no new lookup.
  mUnitCheckedIsDisplayed = unit != nullptr && unit->getSortPath() == mDisplayedUnit;
  return true;
}

// The general route for a slot called with a pipeline other than its own stage. It picks the
// counting by the pipeline's address and ignores a pipeline that is neither observer.
void OvQGraphicsPipeEditor::prePushed(const OvGraphics::OvGraphicsCommand* command,
                                      OvGraphics::OvDebugGraphicsCommandPipeline* pipeline)
{
  if (pipeline == mPainterObserver)
    countPainterCommand(command);
  else if (pipeline == mUnitObserver)
    countUnitCommand(command);
}

void OvQGraphicsPipeEditor::freeRecords()
{
  for (OvFrameRecord* record : mRecords)
    delete record;
  mRecords.clear();
  // Points at one of the records just deleted. Left set, the next recordFrame would take its
  // differences from freed memory.
  mLastRecord = nullptr;
}

void OvQGraphicsPipeEditor::recordFrame()
{
  // Done even without a pipe, so the answer about a sort path never outlives the frame it was
  // fetched in.
  forgetCheckedUnit();
  if (mGraphicsPipe == nullptr)
    return;
  OvFrameRecord* record = nullptr;
  // The oldest record is reused once the list exceeds the maximum, so the list settles at one more
  // than mMaxNbRecords: with a maximum of 3 it grows to 4 records and stays there.
  if (mRecords.size() > mMaxNbRecords) {
    record = mRecords.back();
    mRecords.pop_back();
    *record = OvFrameRecord();
  } else {
    record = new OvFrameRecord;
  }
  // Newest first: updateCounters walks from the front and stops at the first record that is too
  // old.
  mRecords.push_front(record);
  record->mTime = double(getStatisticsMilliseconds()) * 0.001;
  const OvGraphics::OvPainter* painter = mGraphicsPipe->getContext().getPainter();
  // A pipe may have no painter, or a painter no device. The record then keeps its initial device
  // figures, while the command counts are still taken.
  const OvGraphics::OvGraphicsDevice* device = painter != nullptr ? painter->getGraphicsDevice() : nullptr;
  if (device != nullptr) {
    record->mTriangles = device->getPrimitiveSection().getNbDrawnTriangles();
    record->mTextureBound = device->getTextureMemoryBound();
    record->mPrimitiveBound = device->getPrimitiveSection().getPrimitiveMemoryBound();
    // Memory in use is a level, not a flow: it needs no difference or rate, so only the latest
    // value is kept, outside the record.
    mTextureUsed = double(uint32_t(device->getTextureMemoryUsed()));
    mPrimitiveUsed = double(uint32_t(device->getPrimitiveSection().getPrimitiveMemoryUsed()));
  }
  // Running totals, never set back per frame. What a frame contributed is the difference from the
  // previous record.
  record->mPainterCommands = mPainterCommandCount;
  record->mUnitCommands = mUnitCommandCount;
  if (mLastRecord != nullptr) {
    // Unsigned differences: a counter that went down (or wrapped) gives the difference modulo 2^32.
    record->mTrianglesDelta = record->mTriangles - mLastRecord->mTriangles;
    record->mPainterCommandsDelta = record->mPainterCommands - mLastRecord->mPainterCommands;
    record->mTextureBoundDelta = record->mTextureBound - mLastRecord->mTextureBound;
    record->mPrimitiveBoundDelta = record->mPrimitiveBound - mLastRecord->mPrimitiveBound;
    record->mUnitCommandsDelta = record->mUnitCommands - mLastRecord->mUnitCommands;
  }
  // Must come last, since the differences above still need the previous record.
  mLastRecord = record;
}

// Runs once per device command. A record is made each time, but rates and displays are renewed
// only after the refresh period has passed: with a base of 2.0 s and a period of 0.5 s, at the
// first frame later than 2.5 s.
void OvQGraphicsPipeEditor::updateCounters()
{
  recordFrame();
  if (mLastRecord == nullptr || !(mLastRecord->mTime > mNextRefreshBase + mRefreshPeriod))
    return;
  // Finds the oldest record younger than one period. With a period of 1 s and records at 10.0,
  // 9.75, 9.5, 9.25 and 9.0 s, the last one is out, so count is 4 and base is the record at 9.25
  // s.
  unsigned count = 0;
  const OvFrameRecord* base = mLastRecord;
  for (const OvFrameRecord* record : mRecords) {
    if (!(record->mTime > mLastRecord->mTime - mRefreshPeriod))
      break;
    ++count;
    base = record;
  }
  const double span = mLastRecord->mTime - base->mTime;
  // A lone record, or several within the same millisecond, gives a span of 0, which must not be
  // divided by.
  if (span > 0.0) {
    // The subtraction stays in 32 bits, so a total that wrapped between the two records still
    // gives the right amount: from 4294967290 to 5 is 11.
    const auto rate = [span](uint32_t newest, uint32_t oldest) { return double(uint32_t(newest - oldest)) / span; };
    // The records bound one interval fewer than their number: 4 records over 0.75 s are 3 frames,
    // or 4 per second. A positive span implies at least two records, so count - 1 cannot wrap.
    mFrameRate = double(count - 1) / span;
    mTriangleRate = rate(mLastRecord->mTriangles, base->mTriangles);
    mPainterCommandRate = rate(mLastRecord->mPainterCommands, base->mPainterCommands);
    mUnitCommandRate = rate(mLastRecord->mUnitCommands, base->mUnitCommands);
    mTextureBoundRate = rate(mLastRecord->mTextureBound, base->mTextureBound);
    mPrimitiveBoundRate = rate(mLastRecord->mPrimitiveBound, base->mPrimitiveBound);
  } else {
    mFrameRate = mTriangleRate = mPainterCommandRate = mUnitCommandRate = mTextureBoundRate = mPrimitiveBoundRate = 0.0;
  }
  // Moves on by exactly one period rather than to the current time, so a late frame does not shift
  // the refreshes that follow.
  mNextRefreshBase += mRefreshPeriod;
  updateMetrics();
}

void OvQGraphicsPipeEditor::updateMetrics()
{
  if (mGraphicsPipe == nullptr || mLastRecord == nullptr)
    return;
  // Ties each value to its displays. Rates are scaled here only: triangles to thousands per
  // second, memory to units of 1024 per second. A triangle rate of 12345.6 becomes 12.3456 and
  // shows as 12 and 34.
  const struct
  {
    QLCDNumber* integer;
    QLCDNumber* decimals; // null: the value has no decimals, the display stays as it is
    double value;
  } rows[] = {{mFramerate, mFramerateDec, mFrameRate},
              {mNbDeviceTriangles, nullptr, double(mLastRecord->mTrianglesDelta)},
              {mDeviceTriangleFlow, mDeviceTriangleFlowDec, mTriangleRate * 0.001},
              {mDeviceTextureAmount, nullptr, double(mLastRecord->mTextureBoundDelta)},
              {mDeviceTextureFlow, mDeviceTextureFlowDec, mTextureBoundRate / 1024.0},
              {mDeviceTextureAmountUsed, nullptr, mTextureUsed},
              {mDevicePrimitiveAmount, nullptr, double(mLastRecord->mPrimitiveBoundDelta)},
              {mDevicePrimitiveFlow, mDevicePrimitiveFlowDec, mPrimitiveBoundRate / 1024.0},
              {mDevicePrimitiveAmountUsed, nullptr, mPrimitiveUsed},
              {mNbPainterCommands, nullptr, double(mLastRecord->mPainterCommandsDelta)},
              {mPainterCommandFlow, mPainterCommandFlowDec, mPainterCommandRate},
              {mNbUnitCommands, nullptr, double(mLastRecord->mUnitCommandsDelta)},
              {mUnitCommandFlow, mUnitCommandFlowDec, mUnitCommandRate}};
  for (const auto& row : rows) {
    pipeEditorShowInteger(row.integer, row.value);
    if (row.decimals != nullptr)
      pipeEditorShowDecimals(row.decimals, row.value);
  }
}

void OvQGraphicsPipeEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange)
    retranslateUi(this);
  QWidget::changeEvent(event);
}

int64_t OvQGraphicsPipeEditor::getStatisticsMilliseconds() const
{
  // The timer restarts in resetCounters, so record times count from the last reset and cannot be
  // compared across it.
  return mTimer.getElapsedTime();
}

void OvQGraphicsPipeEditor::resetCounters()
{
  // The old records must go before the timer restarts, as their times would lie ahead of the new
  // ones. The command totals run on; the record made below takes them as the baseline for the next
  // differences.
  freeRecords();
  mTimer.start();
  recordFrame();
  // Puts the first refresh one period after the reset. Without a pipe recordFrame makes no record,
  // and the base stays as it was.
  if (mLastRecord != nullptr)
    mNextRefreshBase = mLastRecord->mTime;
}

void OvQGraphicsPipeEditor::buildSortingUnitsList()
{
  mCBDisplayedUnit->clear();
  mCBDefaultTransluentUnit->clear();
  mCBDefaultOpaqueUnit->clear();
  // Real units are offered in all three lists, as any of them can be displayed or serve as a
  // default's target.
  for (unsigned id = 0; id < OvGraphics::OvSorter::getNbSortingUnits(); ++id) {
    const QString name = pipeEditorUnitText(OvGraphics::OvSorter::getSortingUnitSortPath(id)->getName());
    mCBDisplayedUnit->addItem(name);
    mCBDefaultTransluentUnit->addItem(name);
    mCBDefaultOpaqueUnit->addItem(name);
  }
  const std::string translucentUnit = OvGraphics::OvSorter::getDefaultTranslucentUnitName();
  const std::string opaqueUnit = OvGraphics::OvSorter::getDefaultOpaqueUnitName();
  for (unsigned i = 0; i < OvGraphics::OvSorter::getNbVirtualSortingUnits(); ++i) {
    const std::string& name = OvGraphics::OvSorter::getVirtualSortingUnitSortPath(i)->getName();
    mCBDisplayedUnit->addItem(pipeEditorUnitText(name));
    // The two default units are themselves virtual. They can be displayed, but are kept out of the
    // target lists so that a default cannot be pointed at itself or at the other one.
    if (name != translucentUnit && name != opaqueUnit) {
      mCBDefaultTransluentUnit->addItem(pipeEditorUnitText(name));
      mCBDefaultOpaqueUnit->addItem(pipeEditorUnitText(name));
    }
  }
  const auto select = [](QComboBox* list, const std::string& name) {
    // findText gives -1 for a name that is not listed, and setCurrentIndex then leaves the list
    // without a selection.
    list->setCurrentIndex(list->findText(pipeEditorUnitText(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
  };
  select(mCBDisplayedUnit, mDisplayedUnit ? mDisplayedUnit->getName() : std::string());
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& translucent =
      OvGraphics::OvSorter::getDefaultTranslucentUnitTarget();
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& opaque = OvGraphics::OvSorter::getDefaultOpaqueUnitTarget();
  select(mCBDefaultTransluentUnit, translucent ? translucent->getName() : std::string());
  select(mCBDefaultOpaqueUnit, opaque ? opaque->getName() : std::string());
}

void OvQGraphicsPipeEditor::updateEditor()
{
  if (mGraphicsPipe == nullptr)
    return;
  buildSortingUnitsList();
  // Reads back the entry buildSortingUnitsList has just selected, so the unit being counted is the
  // one the list shows. The rebuild therefore has to come first.
  setDisplayedSortPath(pipeEditorSortPath(mCBDisplayedUnit->currentText()));
  updateMetrics();
}

// The unit, its virtual flag and the kept sorter answer depend on each other. Changing the unit
// through this method keeps countUnitCommand from testing against a stale flag or answer.
void OvQGraphicsPipeEditor::setDisplayedSortPath(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath)
{
  mDisplayedUnit = sortPath;
  mDisplayedUnitIsVirtual = OvGraphics::OvSorter::isSortingUnitVirtual(mDisplayedUnit);
  forgetCheckedUnit();
}

QString OvQGraphicsPipeEditor::getDisplayedUnit() const
{
  return mDisplayedUnit ? pipeEditorUnitText(mDisplayedUnit->getName()) : QString();
}

void OvQGraphicsPipeEditor::changeDisplayedUnit(const QString& pUnit)
{
  // Needs no pipe, as only the editor's own choice changes, not the sorter's.
  setDisplayedSortPath(pipeEditorSortPath(pUnit));
}

void OvQGraphicsPipeEditor::changeDefaultOpaqueUnit(const QString& pUnit)
{
  if (mGraphicsPipe == nullptr)
    return;
  // The target is set on the sorter class, not on this pipe's sorter, so it is not limited to the
  // observed pipe.
  OvGraphics::OvSorter::setDefaultOpaqueUnitTarget(pipeEditorSortPath(pUnit));
  // With another target the sorter may lead the same sort path to another unit.
  forgetCheckedUnit();
  updateEditor();
}

void OvQGraphicsPipeEditor::changeDefaultTransluentUnit(const QString& pUnit)
{
  if (mGraphicsPipe == nullptr)
    return;
  OvGraphics::OvSorter::setDefaultTranslucentUnitTarget(pipeEditorSortPath(pUnit));
  forgetCheckedUnit();
  updateEditor();
}

// Writes both defaults as the lists show them. The setters take no pipe, so there is no loop over
// pipes: the manager is asked only whether at least one exists.
void OvQGraphicsPipeEditor::applyUnitToAllDevicePipe()
{
  OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get();
  if (manager == nullptr || manager->getNbGraphicsPipes() == 0)
    return;
  OvGraphics::OvSorter::setDefaultTranslucentUnitTarget(pipeEditorSortPath(mCBDefaultTransluentUnit->currentText()));
  OvGraphics::OvSorter::setDefaultOpaqueUnitTarget(pipeEditorSortPath(mCBDefaultOpaqueUnit->currentText()));
  forgetCheckedUnit();
}

// Shared by the four limiter controls. Whichever one changed, the whole group is written, so the
// limiter always matches the form after a change.
void OvQGraphicsPipeEditor::onLimiterChange()
{
  if (mGraphicsPipe == nullptr)
    return;
  if (mLimiterGroupBox->isChecked())
    mGraphicsPipe->enableLimiter();
  else
    mGraphicsPipe->disableLimiter();
  // The settings are written even when the limiter has just been disabled, so they are already in
  // place when it is enabled again.
  OvGraphics::OvLimiterPipeline& limiter = mGraphicsPipe->editLimiter();
  limiter.setFrontToBackSortingEnabled(mFrontToBackSorted->isChecked());
  // The spin boxes give signed values; the casts keep the number only while the boxes' ranges do
  // not go below zero.
  limiter.setNumberOfCommandsLimit(uint32_t(mLimiterNumberOfCommands->value()));
  limiter.setNumberOfTrianglesLimit(uint32_t(mLimiterNumberOfTriangles->value()));
}

} // namespace OvApplication
