/*
 * Runs a table of start and stop functions: start() goes through the rows in order, and stop()
 * goes through them by stop phase, backward within a phase. Each row has a started flag, so stop()
 * only undoes rows whose start was completed. The rows are not copied, so the array must outlive
 * the table.
 */
#include "SystemPackage/OvStartupTable.h"

#include <algorithm>

using namespace OvFoundation;

namespace {
OvStartupTable::OvStepObserver gGlobalObserver = nullptr;
} // namespace

OvStartupTable::OvStartupTable(const char* name, const OvStep* steps, std::size_t count)
  : mName(name)
  , mSteps(steps)
  , mCount(steps != nullptr ? count : 0)
  , mStepStarted(mCount, false)
{
  mStopOrder.reserve(mCount);
  // With stop phases 1, 0, 1 for rows 0, 1, 2, the reversed list 2, 1, 0 is sorted into 1, 2, 0.
  for (std::size_t i = mCount; i > 0; --i)
    mStopOrder.push_back(i - 1);
  // Backward within a phase: the reverse order above, kept by the stable sort.
  std::stable_sort(mStopOrder.begin(), mStopOrder.end(),
                   [this](std::size_t a, std::size_t b) { return mSteps[a].stopPhase < mSteps[b].stopPhase; });
}

OvStartupTable::OvStartupTable(const char* name)
  : OvStartupTable(name, nullptr, 0)
{
}

void OvStartupTable::setGlobalStepObserver(OvStepObserver observer)
{
  gGlobalObserver = observer;
}

void OvStartupTable::notify(const OvStep& step, bool starting) const
{
  if (mObserver != nullptr)
    mObserver(*this, step, starting);
  if (gGlobalObserver != nullptr)
    gGlobalObserver(*this, step, starting);
}

void OvStartupTable::start()
{
  if (mIsStarted)
    return;
  // Set before the rows run, so a start function that starts this table again returns at once.
  mIsStarted = true;
  for (std::size_t i = 0; i < mCount; ++i) {
    const OvStep& step = mSteps[i];
    notify(step, true);
    if (step.start != nullptr)
      step.start();
    mStepStarted[i] = true;
  }
}

void OvStartupTable::stop()
{
  if (!mIsStarted)
    return;
  mIsStarted = false;
  for (std::size_t i : mStopOrder) {
    if (!mStepStarted[i])
      continue;
    // Cleared first: a stop function that stops this table again finds the row done.
    mStepStarted[i] = false;
    const OvStep& step = mSteps[i];
    notify(step, false);
    if (step.stop != nullptr)
      step.stop();
  }
}
