#pragma once

namespace OvFoundation {

// A key of the cubic Hermite evaluators. The tangent is the derivative with respect to the
// normalised parameter of one interval (0 at its first key, 1 at its second), not with
// respect to time: the same tangent is steeper in a shorter interval.
template <class T, class TimeT> struct OvCubicKey
{
  OvCubicKey()
    : mTime(TimeT(0))
    , mValue()
    , mTangent()
  {
  }
  OvCubicKey(TimeT time, const T& value, const T& tangent)
    : mTime(time)
    , mValue(value)
    , mTangent(tangent)
  {
  }

  TimeT mTime;
  T mValue;
  T mTangent;
};

template <class T, class TimeT> T& getKeyValue(OvCubicKey<T, TimeT>& key)
{
  return key.mValue;
}
template <class T, class TimeT> const T& getKeyValue(const OvCubicKey<T, TimeT>& key)
{
  return key.mValue;
}

} // namespace OvFoundation
