/*
 * Measures elapsed time and keeps the total, the number of measures, the last one and the peak. A
 * plain counter measures from start to stop; a sections-only counter sums the startSection to
 * stopSection stretches between them, and stop records that sum as one measure.
 */
#include "SystemPackage/OvCounter.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "SystemPackage/OvPerformanceCounters.h"

#include "ObjectPackage/OvType.h"

#include <algorithm>

namespace OvFoundation {

OvCounter::OvCounter()
  : OvCounter(std::string(), 0, false)
{
}

OvCounter::OvCounter(const std::string& name, int32_t id, bool sectionsOnly)
  : mName(name)
  , mId(id)
  , mParent(nullptr)
  , mDepth(0)
  , mSectionsOnly(sectionsOnly)
  , mTotalTime(0.0)
  , mCallCount(0)
  , mPeak(0.0)
  , mStartTime(0.0)
  , mLastMeasure(0.0)
  , mSectionTime(0.0)
{
}

OvCounter::~OvCounter() {}

OvCounter* OvCounter::cast(OvObject* object)
{
  return dynamic_cast<OvCounter*>(object);
}

OvCounterType OvCounter::getCounterType() const
{
  return eBaseCounter;
}

OV_CLASS_DEFINITION(OvCounter, "OvCounter", OvObject, 0) {}

double OvCounter::now()
{
  return OvPerformanceCounters::get().getTime();
}

void OvCounter::start()
{
  if (mSectionsOnly)
    mSectionTime = 0.0;
  else
    mStartTime = now();
}

void OvCounter::stop()
{
  const double measure = mSectionsOnly ? mSectionTime : now() - mStartTime;
  // A measure of zero, below zero or NaN is dropped whole, so a sections-only counter that ran no
  // section does not pull the mean down.
  if (!(measure > 0.0))
    return;
  ++mCallCount;
  mTotalTime += measure;
  mLastMeasure = measure;
  mPeak = std::max(mPeak, measure);
}

void OvCounter::startSection()
{
  mStartTime = now();
}

void OvCounter::stopSection()
{
  // Sections add up: two of 2 and 3 make one measure of 5 at stop.
  mSectionTime += now() - mStartTime;
}

void OvCounter::reset()
{
  mCallCount = 0;
  mTotalTime = 0.0;
  mPeak = 0.0;
  mStartTime = 0.0;
  mLastMeasure = 0.0;
}

double OvCounter::getMeanTime() const
{
  return mCallCount == 0 ? 0.0 : mTotalTime / mCallCount;
}

} // namespace OvFoundation
