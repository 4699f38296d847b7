#include "SystemPackage/OvCounter.h"

#include "SystemPackage/OvPerformanceCounters.h"

#include "ObjectPackage/OvType.h"

#include <algorithm>

namespace OvFoundation {

OvType* OvCounter::msType = nullptr;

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

const OvType& OvCounter::getType()
{
  initializeType();
  return *msType;
}

const OvType& OvCounter::getObjectType() const
{
  return getType();
}

OvCounterType OvCounter::getCounterType() const
{
  return eBaseCounter;
}

void OvCounter::initializeClass()
{
  initializeType();
}

void OvCounter::finalizeClass()
{
  finalizeType();
}

void OvCounter::initializeType()
{
  if (msType)
    return;
  OvObject::initializeType();
  msType = new OvType("OvCounter", OvObject::msType, 0);
}

void OvCounter::finalizeType()
{
  delete msType;
  msType = nullptr;
}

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
