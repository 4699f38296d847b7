#pragma once

#include <vector>

namespace OvFoundation {

// A key of the multi-linear evaluator: one array of elements, for instance all vertex
// positions of a shape. The key owns its array; every key of one evaluator holds the same
// number of elements in corresponding order.
template <class T, class TimeT> struct OvMultiLinearKey
{
  OvMultiLinearKey()
    : mTime(TimeT(0))
    , mValues()
  {
  }
  OvMultiLinearKey(TimeT time, const std::vector<T>& values)
    : mTime(time)
    , mValues(values)
  {
  }

  TimeT mTime;
  std::vector<T> mValues;
};

template <class T, class TimeT> std::vector<T>& getKeyValue(OvMultiLinearKey<T, TimeT>& key)
{
  return key.mValues;
}
template <class T, class TimeT> const std::vector<T>& getKeyValue(const OvMultiLinearKey<T, TimeT>& key)
{
  return key.mValues;
}

} // namespace OvFoundation
