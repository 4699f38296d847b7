#pragma once

#include "AnimationPackage/OvBaseKeyFrame.h"
#include "AnimationPackage/OvCubicKey.h"
#include "AnimationPackage/OvEvaluator.h"
#include "AnimationPackage/OvEvaluatorTraits.h"
#include "AnimationPackage/OvKochanekKey.h"
#include "AnimationPackage/OvMultiLinearKey.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace OvFoundation {

// The key storage every evaluator kind shares. Keys are appended unordered and sorted by
// time lazily, at the first operation that needs order (the duration, the interval search
// and so every evaluation); appending or handing keys out for editing marks the evaluator
// dirty, removing keys does not (removal keeps sorted keys sorted).
//
// Every index must name an existing key; an index past the last key answers a default key
// (time 0, default value) and a writable reference to scratch storage, so that nothing
// outside the keys is read or written.
template <class T, class TimeT, class KeyT> class OvBaseEvaluator : public OvEvaluator<T, TimeT>
{
public:
  OvBaseEvaluator(const OvBaseEvaluator& other)
    : OvEvaluator<T, TimeT>(other)
    , mIsDirty(other.mIsDirty)
    , mDuration(other.mDuration)
    , mKeyFrames(other.mKeyFrames)
  {
  }
  OvBaseEvaluator& operator=(const OvBaseEvaluator& other)
  {
    OvEvaluator<T, TimeT>::operator=(other);
    mIsDirty = other.mIsDirty;
    mDuration = other.mDuration;
    mKeyFrames = other.mKeyFrames;
    return *this;
  }

  void addKeyFrame(const KeyT& key)
  {
    mKeyFrames.push_back(key);
    mIsDirty = true;
  }
  void addKeyFrames(const std::vector<KeyT>& keys)
  {
    for (const KeyT& key : keys)
      addKeyFrame(key);
  }
  void setKeyFrames(const std::vector<KeyT>& keys)
  {
    removeAllKeyFrames();
    addKeyFrames(keys);
  }
  void removeAllKeyFrames() override { mKeyFrames.clear(); }
  void removeKeyFrame(unsigned int index)
  {
    if (index < mKeyFrames.size())
      mKeyFrames.erase(mKeyFrames.begin() + index);
  }

  // The evaluator counts the key as changed from here on, until the next rebuild.
  KeyT& editKeyFrame(unsigned int index)
  {
    if (index >= mKeyFrames.size())
      return getScratchKey();
    mIsDirty = true;
    return mKeyFrames[index];
  }
  std::vector<KeyT>& editKeyFrames()
  {
    mIsDirty = true;
    return mKeyFrames;
  }
  // In stored order, without a rebuild.
  const KeyT& getKeyFrame(unsigned int index) const
  {
    static const KeyT cNoKey;
    return index < mKeyFrames.size() ? mKeyFrames[index] : cNoKey;
  }
  const std::vector<KeyT>& getKeyFrames() const { return mKeyFrames; }

  // A change of value alone keeps the order, so it does not mark the evaluator dirty.
  T& getData(unsigned int index) override
  {
    if (index >= mKeyFrames.size())
      return getKeyValue(getScratchKey());
    return getKeyValue(mKeyFrames[index]);
  }
  TimeT getTime(unsigned int index) const override { return getKeyFrame(index).mTime; }
  unsigned int getNbKeyFrames() const override { return static_cast<unsigned int>(mKeyFrames.size()); }

  // The first and last stored times, without a rebuild: the time range once the keys are
  // ordered. 0 without keys.
  TimeT getMinTime() const { return mKeyFrames.empty() ? TimeT(0) : mKeyFrames.front().mTime; }
  TimeT getMaxTime() const { return mKeyFrames.empty() ? TimeT(0) : mKeyFrames.back().mTime; }

  TimeT getDuration() override
  {
    update();
    return mDuration;
  }

  bool getIndex(const TimeT& time, unsigned int& index) override
  {
    update();
    const unsigned int n = getNbKeyFrames();
    // No key to use: the evaluations test the count before they search.
    if (n == 0) {
      index = 0;
      return false;
    }
    // Before the first and from the last key on cost two comparisons, no search.
    if (getTime(0) > time) {
      index = 0;
      return false;
    }
    if (!(time < getTime(n - 1))) {
      index = n - 1;
      return false;
    }
    return getIndex(0, n - 1, n / 2, time, index);
  }

  // The key's time is the way point's time divided by the argument; its value is the way
  // point's position as a T (OvEvaluatorTraits::fromPosition).
  void addKeyFrameFromWayPoint(const OvWayPoint<float>& wayPoint, float argument) override
  {
    KeyT key;
    key.mTime = TimeT(wayPoint.time / argument);
    getKeyValue(key) = OvEvaluatorTraits<T>::fromPosition(wayPoint.position);
    addKeyFrame(key);
  }

protected:
  OvBaseEvaluator()
    : mIsDirty(true)
    , mDuration(TimeT(1))
    , mKeyFrames()
  {
  }
  explicit OvBaseEvaluator(const std::vector<KeyT>& keys)
    : OvBaseEvaluator()
  {
    setKeyFrames(keys);
  }
  virtual ~OvBaseEvaluator() {}

  // Sorts the keys by time and measures their span. The sort is not stable: keys of equal
  // time keep no defined order among themselves. An empty list spans no time.
  virtual void build()
  {
    std::sort(mKeyFrames.begin(), mKeyFrames.end(), &isEarlier);
    mDuration = mKeyFrames.empty() ? TimeT(0) : TimeT(mKeyFrames.back().mTime - mKeyFrames.front().mTime);
  }

  void update()
  {
    if (mIsDirty) {
      build();
      mIsDirty = false;
    }
  }

  // Binary search for the time among keys low to high, first probing key start. True with
  // index h when the time lies strictly between keys h and h + 1 (both probed on the way),
  // false with the index of an exact hit. The public search has ruled out times before the
  // first and from the last key on.
  bool getIndex(unsigned int low, unsigned int high, unsigned int start, const TimeT& time, unsigned int& index) const
  {
    const unsigned int n = getNbKeyFrames();
    if (n == 0) {
      index = 0;
      return false;
    }
    unsigned int l = low;
    unsigned int h = std::min(high, n - 1);
    unsigned int m = std::min(start, h);
    while (l <= h) {
      const TimeT d = TimeT(mKeyFrames[m].mTime - time);
      if (d < TimeT(0)) {
        l = m + 1;
      } else if (d > TimeT(0)) {
        // Key 0 lies after the time: there is no key before it to interpolate from, and
        // h = m - 1 would wrap around.
        if (m == 0) {
          index = 0;
          return false;
        }
        h = m - 1;
      } else {
        // An exact hit, or a key time that is not a number, which compares as neither.
        index = m;
        return false;
      }
      m = l + (h - l) / 2;
    }
    index = h;
    return true;
  }

  // The parameter of the time in the interval from key index to key index + 1, 0 at the
  // first key. The search brackets only intervals of positive length; an interval without
  // one (keys whose times were changed behind the evaluator's back) answers 0, never a
  // division by zero.
  float getIntervalParameter(unsigned int index, const TimeT& time) const
  {
    const float t0 = float(getTime(index));
    const float span = float(getTime(index + 1)) - t0;
    if (!(span > 0.0f))
      return 0.0f;
    return (float(time) - t0) / span;
  }

  bool mIsDirty;
  TimeT mDuration;
  std::vector<KeyT> mKeyFrames;

private:
  // A strict weak order also when a time is not a number: those go after all others. The
  // sort would otherwise read outside the keys.
  static bool isEarlier(const KeyT& a, const KeyT& b)
  {
    if (std::isnan(b.mTime))
      return !std::isnan(a.mTime);
    return a.mTime < b.mTime;
  }

  // Where writes through an index past the last key go. Reset on every use, so that it
  // always reads as a default key.
  static KeyT& getScratchKey()
  {
    static KeyT scratch;
    scratch = KeyT();
    return scratch;
  }
};

// The five spline kinds by name, in this order: "ConstantVelocity", "Smoothed", "Timed",
// "VaryingVelocity", "Cubic". No evaluator reads it.
OV_FOUNDATION_API extern const char* const gSplineTypeNames[5];

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<bool, float, OvBaseKeyFrame<bool, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<int, float, OvBaseKeyFrame<int, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<float, float, OvBaseKeyFrame<float, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<float, float, OvCubicKey<float, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<float, float, OvKochanekKey<float, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<double, float, OvBaseKeyFrame<double, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<double, float, OvCubicKey<double, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<double, float, OvKochanekKey<double, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec2<float>, float, OvBaseKeyFrame<OvVec2<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec2<float>, float, OvCubicKey<OvVec2<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec2<float>, float, OvKochanekKey<OvVec2<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec3<float>, float, OvBaseKeyFrame<OvVec3<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec3<float>, float, OvCubicKey<OvVec3<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec3<float>, float, OvKochanekKey<OvVec3<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec3<double>, float, OvBaseKeyFrame<OvVec3<double>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvVec3<double>, float, OvKochanekKey<OvVec3<double>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvQuat<float>, float, OvBaseKeyFrame<OvQuat<float>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvBaseEvaluator<OvQuat<double>, float, OvBaseKeyFrame<OvQuat<double>, float>>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(
    OvBaseEvaluator<std::vector<OvVec3<float>>, float, OvMultiLinearKey<OvVec3<float>, float>>);

} // namespace OvFoundation
