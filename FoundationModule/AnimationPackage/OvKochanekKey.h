#pragma once

namespace OvFoundation {

// A key of the Kochanek-Bartels evaluators. Tension, continuity and bias are used as they
// are; no range is enforced. They shape both tangents of the interval this key opens.
template <class T, class TimeT> struct OvKochanekKey
{
  OvKochanekKey()
    : mTime(TimeT(0))
    , mValue()
    , mTension(0.0f)
    , mContinuity(0.0f)
    , mBias(0.0f)
  {
  }
  OvKochanekKey(TimeT time, const T& value, float tension = 0.0f, float continuity = 0.0f, float bias = 0.0f)
    : mTime(time)
    , mValue(value)
    , mTension(tension)
    , mContinuity(continuity)
    , mBias(bias)
  {
  }

  TimeT mTime;
  T mValue;
  float mTension;
  float mContinuity;
  float mBias;
};

template <class T, class TimeT> T& getKeyValue(OvKochanekKey<T, TimeT>& key)
{
  return key.mValue;
}
template <class T, class TimeT> const T& getKeyValue(const OvKochanekKey<T, TimeT>& key)
{
  return key.mValue;
}

} // namespace OvFoundation
