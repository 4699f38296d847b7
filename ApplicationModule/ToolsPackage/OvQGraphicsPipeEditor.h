#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvTimer.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvSortPath.h"

#include "ui_QGraphicsPipeEditor.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <deque>

namespace OvGraphics {
class OvGraphicsCommand;
class OvGraphicsPipe;
class OvSorter;
} // namespace OvGraphics

namespace OvApplication {

// The counters of one frame of the observed pipe. The cumulative counters are read when the
// frame is recorded; each delta is the counter minus the previous record's, taken modulo 2^32
// (a counter that went down gives the wrapped difference); the deltas of a record without a
// previous one are 0.
struct OvFrameRecord
{
  double mTime = 0.0; // seconds since the statistics restarted, to the millisecond
  uint32_t mTrianglesDelta = 0;
  uint32_t mTriangles = 0;
  uint32_t mPainterCommandsDelta = 0;
  uint32_t mPainterCommands = 0;
  uint32_t mTextureBoundDelta = 0;
  uint32_t mTextureBound = 0;
  uint32_t mPrimitiveBoundDelta = 0;
  uint32_t mPrimitiveBound = 0;
  uint32_t mUnitCommandsDelta = 0;
  uint32_t mUnitCommands = 0;
};

// Watches one graphics pipe of the pipe manager while it renders: frame rate, drawn
// triangles, texture and primitive memory bound and used, the commands reaching the painter
// and those of one chosen sorting unit, refreshed once per refresh period (one second). It
// also retargets the sorters' default translucent and opaque units and switches the pipe's
// limiter with its budgets.
//
// Attached, the editor holds one reference on the pipe and has put two pass-through stages of
// its own into it: one first in the chain (every pushed command) and one after the last stage
// (every command reaching the painter); a device command reaching the painter closes a frame.
// Each stage's pre-push signal carries the editor's counting slot; while that slot is the
// signal's only connection the stage counts without emitting, otherwise it emits as any debug
// stage and every connected slot is called. It attaches to the manager's first pipe when there
// is one at construction. The host deletes the editor or detaches it (setGraphicsPipe(nullptr))
// before the pipe manager goes away.
// Everything runs on the thread that renders the pipe, the GUI thread; nothing is locked.
class OV_APPLICATION_API OvQGraphicsPipeEditor : public QWidget,
                                                 private Ui_QGraphicsPipeEditor,
                                                 public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  explicit OvQGraphicsPipeEditor(QWidget* parent = nullptr);
  ~OvQGraphicsPipeEditor() override;

  // Attaches to the pipe (or detaches with null), restarting the statistics; nothing when the
  // pipe is the one observed. The reference on the previous pipe is released through the pipe
  // manager, which destroys the pipe when it was the last.
  virtual void setGraphicsPipe(OvGraphics::OvGraphicsPipe* pipe);
  virtual OvGraphics::OvGraphicsPipe* getGraphicsPipe() { return mGraphicsPipe; }
  // Rebuilds the sorting-unit lists and redisplays; nothing without a pipe.
  virtual void updateEditor();
  // Forgets the history, restarts the time base and records a first frame.
  virtual void resetCounters();
  // Records a frame, and recomputes the rates when the newest record is more than one
  // refresh period past the refresh base (which then advances by one period).
  virtual void updateCounters();
  // Adds one record (the oldest one is reused once the history is full); nothing without a
  // pipe.
  virtual void recordFrame();
  // The name of the sorting unit whose commands are counted.
  QString getDisplayedUnit() const;
  void setDisplayedUnit(const QString& name) { changeDisplayedUnit(name); }

  // Connected to the pre-push signal of both stages of the editor.
  void prePushed(const OvGraphics::OvGraphicsCommand* command, OvGraphics::OvDebugGraphicsCommandPipeline* pipeline);

public slots:
  // Writes the limiter controls to the pipe's limiter, enabling or disabling it; only while a
  // pipe is attached.
  void onLimiterChange();
  // Counts the commands of the named sorting unit from now on; the counters are not reset.
  virtual void changeDisplayedUnit(const QString& pUnit);
  // Retarget the default opaque (translucent) virtual unit of every sorter to the named unit
  // and rebuild the lists; only while a pipe is attached.
  virtual void changeDefaultOpaqueUnit(const QString& pUnit);
  virtual void changeDefaultTransluentUnit(const QString& pUnit);
  // Writes both default-unit choices of the lists, when the pipe manager holds a pipe.
  virtual void applyUnitToAllDevicePipe();

protected:
  // A language change shows the form's texts in the new language.
  void changeEvent(QEvent* event) override;

  // Milliseconds since the statistics restarted (resetCounters): the time a record takes.
  // The editor's stopwatch; a subclass may read another clock.
  virtual int64_t getStatisticsMilliseconds() const;

  void buildSortingUnitsList();
  void updateMetrics();
  void setDisplayedSortPath(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath);

  OvGraphics::OvGraphicsPipe* mGraphicsPipe = nullptr;
  OvGraphics::OvSorter* mSorter = nullptr;
  OvGraphics::OvDebugGraphicsCommandPipeline* mPainterObserver = nullptr;
  OvGraphics::OvDebugGraphicsCommandPipeline* mUnitObserver = nullptr;
  OvFoundation::OvTimer mTimer;
  double mRefreshPeriod = 1.0;
  double mNextRefreshBase = 0.0;
  uint32_t mPainterCommandCount = 0;
  uint32_t mUnitCommandCount = 0;
  OvFrameRecord* mLastRecord = nullptr;
  double mFrameRate = 0.0;
  double mTriangleRate = 0.0;
  double mPainterCommandRate = 0.0;
  double mUnitCommandRate = 0.0;
  double mTextureBoundRate = 0.0;
  double mPrimitiveBoundRate = 0.0;
  double mTextureUsed = 0.0;
  double mPrimitiveUsed = 0.0;
  // Newest first, owned.
  std::deque<OvFrameRecord*> mRecords;
  uint32_t mMaxNbRecords = 1000;
  OvFoundation::OvRCPointer<OvGraphics::OvSortPath> mDisplayedUnit;
  bool mDisplayedUnitIsVirtual = false;
  // The last sort path id the unit stage looked up, and whether its unit is the displayed one.
  uint32_t mUnitCheckedId = OvGraphics::OvSortPath::cInvalidId;
  bool mUnitCheckedIsDisplayed = false;

private:
  class PushSlot;
  template <bool cPainterStage> class ObserverStage;

  void connectPushSlot(OvGraphics::OvDebugGraphicsCommandPipeline& stage, bool painterStage, PushSlot*& connected);
  void countPainterCommand(const OvGraphics::OvGraphicsCommand* command);
  void countUnitCommand(const OvGraphics::OvGraphicsCommand* command);
  // Looks up and keeps whether the path's unit is the displayed one; false, keeping nothing,
  // for a path without an id or without a sorter.
  // A non-null path.
  __attribute__((noinline)) bool checkUnit(const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& sortPath);
  void insertPainterObserver();
  void insertUnitObserver();
  void removePainterObserver();
  void removeUnitObserver();
  void freeRecords();
  void forgetCheckedUnit() { mUnitCheckedId = OvGraphics::OvSortPath::cInvalidId; }

  // The push slot connected to each stage, while it is connected there.
  PushSlot* mPainterSlot = nullptr;
  PushSlot* mUnitSlot = nullptr;
};

} // namespace OvApplication
