#include "SystemPackage/OvGroupCounter.h"

#include "SystemPackage/OvCounterStack.h"

#include <algorithm>

namespace OvFoundation {

OvGroupCounter::OvGroupCounter()
  : mTimed(true)
  , mStack(nullptr)
  , mStackTimeAtStart(0.0)
{
}

OvGroupCounter::OvGroupCounter(const std::string& name, int32_t id, OvCounterStack* stack, const std::string& comment)
  : OvCounter(name, id, false)
  , mTimed(true)
  , mStack(stack)
  , mStackTimeAtStart(0.0)
  , mComment(comment)
{
}

OvGroupCounter::~OvGroupCounter() {}

OvCounterType OvGroupCounter::getCounterType() const
{
  return eGroupCounter;
}

void OvGroupCounter::start()
{
  mStackTimeAtStart = mStack ? mStack->mTime : 0.0;
  if (mTimed)
    mStartTime = now();
}

void OvGroupCounter::stop()
{
  double measure = 0.0;
  if (mTimed)
    measure = now() - mStartTime;
  else if (mStack)
    measure = mStack->mTime - mStackTimeAtStart;
  if (!(measure > 0.0))
    return;
  ++mCallCount;
  mTotalTime += measure;
  mLastMeasure = measure;
  mPeak = std::max(mPeak, measure);
  // Only timed counters feed the stack, so an enclosing aggregate sees each stretch once.
  if (mTimed && mStack)
    mStack->mTime += measure;
}

} // namespace OvFoundation
