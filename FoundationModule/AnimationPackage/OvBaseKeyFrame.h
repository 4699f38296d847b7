#pragma once

namespace OvFoundation {

// A key of the step, linear, circular and quaternion slerp evaluators: a time and the
// value that holds there. A plain value; the time always comes first.
template <class T, class TimeT> struct OvBaseKeyFrame
{
  OvBaseKeyFrame()
    : mTime(TimeT(0))
    , mValue()
  {
  }
  OvBaseKeyFrame(TimeT time, const T& value)
    : mTime(time)
    , mValue(value)
  {
  }

  TimeT mTime;
  T mValue;
};

// The value of a key, whatever the key record calls it.
template <class T, class TimeT> T& getKeyValue(OvBaseKeyFrame<T, TimeT>& key)
{
  return key.mValue;
}
template <class T, class TimeT> const T& getKeyValue(const OvBaseKeyFrame<T, TimeT>& key)
{
  return key.mValue;
}

} // namespace OvFoundation
