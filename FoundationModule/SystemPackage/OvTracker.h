#pragma once

#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "OvFoundationExport.h"
#include "SystemPackage/OvTime.h"
#include "SystemPackage/OvTrackerInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {

// The engine's tracker. Steps counted inside nested sub-tasks are turned into whole top-level
// steps, which are what its progress signal carries; every announcement has its own signal.
// It takes no lock: one thread uses it at a time.
class OV_FOUNDATION_API OvTracker : public OvTrackerInterface
{
public:
  enum OvTrackerState : int32_t
  {
    eRunning = 0,
    ePaused = 1,
    eCanceled = 2
  };

  // 100 top-level steps.
  OvTracker();
  explicit OvTracker(uint64_t nbSteps);
  OvTracker(const OvTracker& other);
  OvTracker& operator=(const OvTracker& other);
  ~OvTracker() override;

  void setNbSteps(uint64_t nbSteps) override;
  void progress(uint64_t nbSteps) override;
  void setPercent(float value) override;
  void setActionName(const std::string& name) override;
  void setActionReport(const std::string& report) override;
  void reset() override;
  void end() override;
  void abort() override;
  void pause() override;
  void resume() override;
  void yield() override;

  // Opens a level standing for share steps of the current one, with 100 steps of its own.
  void beginSubTask(uint64_t share);
  // Completes the innermost level and closes it; nothing at the top level.
  void endSubTask();
  // Takes back what the innermost level counted; at the top level, reset().
  void resetSubTask();

  void setNbStepsForASignal(uint64_t nbSteps) { mNbStepsForASignal = nbSteps; }

  // Makes follower mirror this tracker's top level, its overrides included.
  void connect(const OvTrackerInterface& follower);

  // A fraction of the top-level steps, not a percentage.
  float getPercent() const;
  bool isCanceled() const { return mState == eCanceled; }
  bool isPaused() const { return mState == ePaused; }
  OvTrackerState getState() const { return mState; }
  uint64_t getCurrentStep() const { return mCurrentStep; }
  uint64_t getNbSteps() const { return mLevelNbSteps.front(); }
  const std::string& getActionName() const { return mActionName; }
  const std::string& getActionReport() const { return mActionReport; }
  const OvTime& getEstimatedRemaingTime() const { return mEstimatedRemainingTime; }

  void setNbStepsSignal(uint64_t nbSteps) const { ovsignal_setNbSteps(nbSteps); }
  void progressSignal(uint64_t nbSteps) const { ovsignal_progress(nbSteps); }
  void regressSignal(uint64_t nbSteps) const { ovsignal_regress(nbSteps); }
  void setPercentSignal(float value) const { ovsignal_setPercent(value); }
  void setActionNameSignal(const std::string& name) const { ovsignal_setActionName(name); }
  void setActionReportSignal(const std::string& report) const { ovsignal_setActionReport(report); }
  void resetSignal() const { ovsignal_reset(); }
  void endSignal() const { ovsignal_end(); }
  void abortSignal() const { ovsignal_abort(); }
  void pauseSignal() const { ovsignal_pause(); }
  void resumeSignal() const { ovsignal_resume(); }
  void yieldSignal() const { ovsignal_yield(); }

protected:
  // Counts top-level steps, and takes them back.
  void progressInternal(uint64_t nbSteps);
  void regressInternal(uint64_t nbSteps);

private:
  // The scale of the innermost level computed from the top, for when it cannot be restored.
  double computeScale() const;

  OvTrackerState mState;
  uint64_t mCurrentStep;
  std::string mActionName;
  std::string mActionReport;
  uint64_t mNbStepsForASignal;
  uint64_t mStepsSinceSignal;
  // Outermost level first; both always have the same length, at least 1.
  std::vector<uint64_t> mLevelSteps;
  std::vector<uint64_t> mLevelNbSteps;
  // One entry per open sub-task: one shorter than the levels.
  std::vector<uint64_t> mSubTaskSizes;
  // Top-level steps that the whole innermost level stands for.
  double mScale;
  // Part of a top-level step computed but not yet counted.
  double mFraction;
  double mCountedSteps;
  OvTime mStartTime;
  OvTime mEstimatedRemainingTime;

public:
  // Announcements; the emitters above are const, so the signals are mutable.
  mutable OvSignal1<uint64_t> ovsignal_setNbSteps;
  mutable OvSignal1<uint64_t> ovsignal_progress;
  mutable OvSignal1<uint64_t> ovsignal_regress;
  mutable OvSignal1<float> ovsignal_setPercent;
  mutable OvSignal1<const std::string&> ovsignal_setActionName;
  mutable OvSignal1<const std::string&> ovsignal_setActionReport;
  mutable OvSignal0 ovsignal_reset;
  mutable OvSignal0 ovsignal_end;
  mutable OvSignal0 ovsignal_abort;
  mutable OvSignal0 ovsignal_pause;
  mutable OvSignal0 ovsignal_resume;
  mutable OvSignal0 ovsignal_yield;
};

} // namespace OvFoundation
