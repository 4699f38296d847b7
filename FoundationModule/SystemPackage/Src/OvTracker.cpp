#include "SystemPackage/OvTracker.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace OvFoundation;

namespace {

const double cSecondsPerDay = 86400.0;

// The operations that a tracker announces to its followers. A follower that leads back to
// the tracker (the tracker itself, or a ring of trackers following one another) hands it the
// call it is announcing: that echo is dropped rather than applied and announced again, which
// would count its steps twice and, for the announcements that always go out, never end.
enum OvAnnounced : uint32_t
{
  eAnnouncedNbSteps = 1u << 0,
  eAnnouncedProgress = 1u << 1,
  eAnnouncedPercent = 1u << 2,
  eAnnouncedActionName = 1u << 3,
  eAnnouncedActionReport = 1u << 4,
  eAnnouncedReset = 1u << 5,
  eAnnouncedEnd = 1u << 6,
  eAnnouncedAbort = 1u << 7,
  eAnnouncedPause = 1u << 8,
  eAnnouncedResume = 1u << 9,
  eAnnouncedYield = 1u << 10
};

// Set when the thread's list of announcements has ended. A tracker ended after it (one of
// static storage at the exit of the program, or held by a thread-local object made before the
// list) announces its abort without the echo check rather than through a list that is gone.
// It has no destructor, so it is still there to be read.
thread_local bool tAnnouncingEnded = false;

struct OvAnnouncingList
{
  ~OvAnnouncingList() { tAnnouncingEnded = true; }
  std::vector<std::pair<const OvTracker*, uint32_t>> mEntries;
};

// Signals run their slots on the calling thread, so an echo comes back on the thread that
// made the call; trackers used on other threads meanwhile are not concerned.
thread_local OvAnnouncingList tAnnouncing;

class OvAnnouncementScope
{
public:
  OvAnnouncementScope(const OvTracker& tracker, OvAnnounced operation)
    : mIsListed(!tAnnouncingEnded)
    , mIsEcho(false)
  {
    if (!mIsListed)
      return;
    std::vector<std::pair<const OvTracker*, uint32_t>>& entries = tAnnouncing.mEntries;
    mIsEcho = std::find(entries.begin(), entries.end(), std::make_pair(&tracker, uint32_t(operation))) != entries.end();
    if (!mIsEcho)
      entries.emplace_back(&tracker, uint32_t(operation));
  }

  ~OvAnnouncementScope()
  {
    if (mIsListed && !mIsEcho)
      tAnnouncing.mEntries.pop_back();
  }

  OvAnnouncementScope(const OvAnnouncementScope&) = delete;
  OvAnnouncementScope& operator=(const OvAnnouncementScope&) = delete;

  bool isEcho() const { return mIsEcho; }

private:
  bool mIsListed;
  bool mIsEcho;
};

uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
  return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

// A non-negative whole number of steps as an integer; beyond 64 bits it saturates.
uint64_t toSteps(double value)
{
  if (!(value > 0.0))
    return 0;
  return value < 1.8446744073709552e19 ? uint64_t(value) : UINT64_MAX;
}

} // namespace

OvTracker::OvTracker()
  : OvTracker(100)
{
}

OvTracker::OvTracker(uint64_t nbSteps)
  : mState(eRunning)
  , mCurrentStep(0)
  , mNbStepsForASignal(1)
  , mStepsSinceSignal(0)
  , mLevelSteps(1, 0)
  , mLevelNbSteps(1, nbSteps)
  , mScale(double(nbSteps))
  , mFraction(0.0)
  , mCountedSteps(0.0)
  , mStartTime(0.0)
  , mEstimatedRemainingTime(0.0)
{
}

OvTracker::OvTracker(const OvTracker& other) = default;
OvTracker& OvTracker::operator=(const OvTracker& other) = default;
OvTracker::~OvTracker()
{
  // Ended while paused, it can never be resumed: a worker waiting for the resume would wait for
  // ever. It is aborted instead, which its listeners hear before the signals go.
  if (mState == ePaused)
    abort();
}

void OvTracker::setNbSteps(uint64_t nbSteps)
{
  const OvAnnouncementScope scope(*this, eAnnouncedNbSteps);
  if (scope.isEcho())
    return;
  uint64_t& count = mLevelNbSteps.back();
  if (count == nbSteps)
    return;
  count = nbSteps;
  if (mLevelNbSteps.size() != 1)
    return;
  mScale = double(nbSteps);
  mStartTime.setToNow();
  setNbStepsSignal(nbSteps);
}

void OvTracker::progress(uint64_t nbSteps)
{
  const OvAnnouncementScope scope(*this, eAnnouncedProgress);
  if (scope.isEcho())
    return;
  uint64_t& done = mLevelSteps.back();
  const uint64_t count = mLevelNbSteps.back();
  const uint64_t total = saturatingAdd(done, nbSteps);
  if (total > count) {
    // A closed sub-task may already have taken the level past its count: what is left is then
    // nothing, not a negative number of steps.
    nbSteps = count > done ? count - done : 0;
    done = count;
  } else
    done = total;

  const double ratio = nbSteps == 0 ? 0.0 : double(nbSteps) / double(count);
  const double x = ratio * mScale + mFraction;
  mFraction = x;
  if (x < 1.0)
    return;
  const double whole = std::floor(x);
  mCountedSteps += whole;
  mFraction = x - whole;
  OvTime now;
  now.setToNow();
  double elapsed = (now - mStartTime).getTime();
  // Both are times of day: a work that began before midnight has run past it.
  if (elapsed < 0.0)
    elapsed += cSecondsPerDay;
  mEstimatedRemainingTime = OvTime(double(mLevelNbSteps.front()) * elapsed / mCountedSteps - elapsed);
  progressInternal(toSteps(whole));
}

void OvTracker::progressInternal(uint64_t nbSteps)
{
  const uint64_t top = mLevelNbSteps.front();
  if (mCurrentStep == top)
    return;
  mCurrentStep = std::min(top, saturatingAdd(mCurrentStep, nbSteps));
  mStepsSinceSignal = saturatingAdd(mStepsSinceSignal, nbSteps);
  if (mStepsSinceSignal >= mNbStepsForASignal) {
    const uint64_t announced = mStepsSinceSignal;
    mStepsSinceSignal = 0;
    progressSignal(announced);
  }
}

void OvTracker::regressInternal(uint64_t nbSteps)
{
  if (mCurrentStep == 0)
    return;
  nbSteps = std::min(nbSteps, mCurrentStep);
  mCurrentStep -= nbSteps;
  mStepsSinceSignal = 0;
  regressSignal(nbSteps);
}

void OvTracker::beginSubTask(uint64_t share)
{
  const uint64_t count = mLevelNbSteps.back();
  mSubTaskSizes.push_back(share);
  mScale /= double(count) / double(share);
  // Inside a level of 0 steps a sub-task stands for nothing (the quotient above is infinite).
  if (!std::isfinite(mScale))
    mScale = 0.0;
  mLevelSteps.push_back(0);
  mLevelNbSteps.push_back(100);
}

void OvTracker::endSubTask()
{
  // The top level is no sub-task: closing it would break the level invariant.
  if (mLevelNbSteps.size() == 1)
    return;
  const uint64_t done = mLevelSteps.back();
  const uint64_t count = mLevelNbSteps.back();
  if (count > done)
    progress(count - done);
  mLevelSteps.pop_back();
  mLevelNbSteps.pop_back();
  const uint64_t share = mSubTaskSizes.back();
  mSubTaskSizes.pop_back();
  mScale *= double(mLevelNbSteps.back()) / double(share);
  // A share or a level of 0 steps leaves nothing to multiply back: start again from the top.
  if (share == 0 || mLevelNbSteps.back() == 0 || !std::isfinite(mScale))
    mScale = computeScale();
  // Not clamped here: the next progress of this level clamps.
  mLevelSteps.back() = saturatingAdd(mLevelSteps.back(), share);
}

void OvTracker::resetSubTask()
{
  if (mLevelNbSteps.size() == 1) {
    reset();
    return;
  }
  uint64_t& done = mLevelSteps.back();
  const uint64_t count = mLevelNbSteps.back();
  if (done != 0 && count != 0)
    mFraction -= double(done) / double(count) * mScale;
  if (mFraction <= -1.0) {
    const double whole = std::floor(-mFraction);
    mCountedSteps -= whole;
    mFraction += whole;
    regressInternal(toSteps(whole));
  }
  done = 0;
}

void OvTracker::setPercent(float value)
{
  const OvAnnouncementScope scope(*this, eAnnouncedPercent);
  if (scope.isEcho())
    return;
  // NaN counts as 0.
  if (!(value >= 0.0f))
    value = 0.0f;
  else if (value > 1.0f)
    value = 1.0f;
  const uint64_t top = mLevelNbSteps.front();
  if (value == float(mCurrentStep) / float(top))
    return;
  const float steps = float(top) * value;
  // float(top) may round above the largest 64-bit value.
  mCurrentStep = std::min(top, toSteps(double(steps)));
  setPercentSignal(value);
}

void OvTracker::setActionName(const std::string& name)
{
  const OvAnnouncementScope scope(*this, eAnnouncedActionName);
  if (scope.isEcho())
    return;
  mActionName = name;
  setActionNameSignal(mActionName);
}

void OvTracker::setActionReport(const std::string& report)
{
  const OvAnnouncementScope scope(*this, eAnnouncedActionReport);
  if (scope.isEcho())
    return;
  mActionReport = report;
  setActionReportSignal(mActionReport);
}

void OvTracker::reset()
{
  const OvAnnouncementScope scope(*this, eAnnouncedReset);
  if (scope.isEcho())
    return;
  mCurrentStep = 0;
  mStepsSinceSignal = 0;
  mLevelSteps.assign(1, 0);
  mLevelNbSteps.resize(1);
  mSubTaskSizes.clear();
  mScale = double(mLevelNbSteps.front());
  mFraction = 0.0;
  mCountedSteps = 0.0;
  mStartTime = OvTime(0.0);
  mEstimatedRemainingTime = OvTime(0.0);
  mState = eRunning;
  resetSignal();
}

void OvTracker::end()
{
  const OvAnnouncementScope scope(*this, eAnnouncedEnd);
  if (scope.isEcho())
    return;
  mCurrentStep = mLevelNbSteps.front();
  endSignal();
}

void OvTracker::abort()
{
  const OvAnnouncementScope scope(*this, eAnnouncedAbort);
  if (scope.isEcho())
    return;
  if (mState == eCanceled)
    return;
  mState = eCanceled;
  abortSignal();
}

void OvTracker::pause()
{
  const OvAnnouncementScope scope(*this, eAnnouncedPause);
  if (scope.isEcho())
    return;
  if (mState != eRunning)
    return;
  mState = ePaused;
  pauseSignal();
}

void OvTracker::resume()
{
  const OvAnnouncementScope scope(*this, eAnnouncedResume);
  if (scope.isEcho())
    return;
  if (mState != ePaused)
    return;
  mState = eRunning;
  resumeSignal();
}

void OvTracker::yield()
{
  const OvAnnouncementScope scope(*this, eAnnouncedYield);
  if (scope.isEcho())
    return;
  yieldSignal();
}

double OvTracker::computeScale() const
{
  double scale = double(mLevelNbSteps.front());
  for (std::size_t i = 0; i < mSubTaskSizes.size(); ++i)
    scale /= double(mLevelNbSteps[i]) / double(mSubTaskSizes[i]);
  return std::isfinite(scale) ? scale : 0.0;
}

float OvTracker::getPercent() const
{
  // Nothing done of nothing: a tracker of no steps is at 0, not at 0 / 0.
  const uint64_t top = mLevelNbSteps.front();
  if (top == 0)
    return 0.0f;
  return float(mCurrentStep) / float(top);
}

void OvTracker::connect(const OvTrackerInterface& follower)
{
  // The follower receives calls, so it is changed through the connection.
  OvTrackerInterface* target = const_cast<OvTrackerInterface*>(&follower);
  typedef OvTrackerInterface I;
  ovsignal_setNbSteps.connect(OvSlot1<I, uint64_t>(target, &I::setNbSteps));
  ovsignal_progress.connect(OvSlot1<I, uint64_t>(target, &I::progress));
  ovsignal_setPercent.connect(OvSlot1<I, float>(target, &I::setPercent));
  ovsignal_setActionName.connect(OvSlot1<I, const std::string&>(target, &I::setActionName));
  ovsignal_setActionReport.connect(OvSlot1<I, const std::string&>(target, &I::setActionReport));
  ovsignal_reset.connect(OvSlot0<I>(target, &I::reset));
  ovsignal_end.connect(OvSlot0<I>(target, &I::end));
  ovsignal_abort.connect(OvSlot0<I>(target, &I::abort));
  ovsignal_pause.connect(OvSlot0<I>(target, &I::pause));
  ovsignal_resume.connect(OvSlot0<I>(target, &I::resume));
  ovsignal_yield.connect(OvSlot0<I>(target, &I::yield));
}
