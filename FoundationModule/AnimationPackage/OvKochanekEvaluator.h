#pragma once

#include "AnimationPackage/OvBaseEvaluator.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <vector>

namespace OvFoundation {

// A cubic Hermite spline whose tangents follow from the neighbouring keys, shaped by the
// tension, continuity and bias of the key that opens each interval (with all three 0 and
// evenly spaced keys, a Catmull-Rom spline). The polynomial of the last interval evaluated
// is kept, so that an animation advancing in small steps computes tangents only when it
// enters another interval.
//
// At the two ends of the list the missing neighbour is taken as the mirror image of the
// inner neighbour through the end key, in time and value: the end tangents then follow
// the first and last intervals, and two keys alone interpolate linearly.
template <class T, class TimeT> class OvKochanekEvaluator : public OvBaseEvaluator<T, TimeT, OvKochanekKey<T, TimeT>>
{
  typedef OvBaseEvaluator<T, TimeT, OvKochanekKey<T, TimeT>> Base;
  typedef typename OvEvaluatorTraits<T>::Scalar Scalar;

public:
  typedef OvKochanekKey<T, TimeT> KeyType;

  // mCachedIndex when no interval is cached.
  static constexpr uint32_t cNoInterval = 0xFFFFFFFFu;

  OvKochanekEvaluator()
    : Base()
    , mCoefficients()
    , mCachedIndex(cNoInterval)
    , mCachedNbKeyFrames(0)
  {
  }
  OvKochanekEvaluator(const OvKochanekEvaluator& other)
    : Base(other)
    , mCachedIndex(other.mCachedIndex)
    , mCachedNbKeyFrames(other.mCachedNbKeyFrames)
  {
    copyCoefficients(other);
  }
  explicit OvKochanekEvaluator(const std::vector<KeyType>& keys)
    : Base(keys)
    , mCoefficients()
    , mCachedIndex(cNoInterval)
    , mCachedNbKeyFrames(0)
  {
  }
  OvKochanekEvaluator& operator=(const OvKochanekEvaluator& other)
  {
    Base::operator=(other);
    copyCoefficients(other);
    mCachedIndex = other.mCachedIndex;
    mCachedNbKeyFrames = other.mCachedNbKeyFrames;
    return *this;
  }
  virtual ~OvKochanekEvaluator() {}

  T evaluate(const TimeT& time) override
  {
    if (this->getNbKeyFrames() == 0)
      return T();
    unsigned int i = 0;
    if (!this->getIndex(time, i))
      return this->mKeyFrames[i].mValue;
    // Keys removed through the key storage that every evaluator shares pass by this class's
    // own removal; they leave fewer keys than the cached interval was computed with.
    if (i != mCachedIndex || this->getNbKeyFrames() != mCachedNbKeyFrames) {
      // Both tangents take the parameters of key i. For i = 0, i - 1 wraps around and
      // names "the key before key 0", as getTangent expects.
      const T m0 = getTangent(i - 1, false);
      const T m1 = getTangent(i - 1, true);
      const T& p0 = this->mKeyFrames[i].mValue;
      const T& p1 = this->mKeyFrames[i + 1].mValue;
      mCoefficients[0] = p0;
      mCoefficients[1] = m0;
      mCoefficients[2] = (p1 - p0) * Scalar(3) - m0 * Scalar(2) - m1;
      mCoefficients[3] = (p0 - p1) * Scalar(2) + m0 + m1;
      mCachedIndex = i;
      mCachedNbKeyFrames = this->getNbKeyFrames();
    }
    const Scalar s = Scalar(this->getIntervalParameter(i, time));
    return mCoefficients[0] + (mCoefficients[1] + (mCoefficients[2] + mCoefficients[3] * s) * s) * s;
  }

  // With incoming false, the outgoing tangent at key index + 1; with incoming true, the
  // incoming tangent at key index + 2; both with the parameters of key index + 1. Indices
  // wrap in unsigned arithmetic. A key that does not exist has a zero tangent; a missing
  // neighbour is mirrored as the class comment says.
  T getTangent(unsigned int index, bool incoming) const
  {
    const unsigned int n = this->getNbKeyFrames();
    const unsigned int k = incoming ? index + 2 : index + 1;
    const unsigned int shaper = index + 1;
    if (k >= n || n < 2)
      return OvEvaluatorTraits<T>::getZero();
    const KeyType& key = this->mKeyFrames[k];
    const KeyType& parameters = shaper < n ? this->mKeyFrames[shaper] : key;

    T before;
    T after;
    float factor = 1.0f;
    if (k == 0) {
      after = this->mKeyFrames[k + 1].mValue - key.mValue;
      before = after;
    } else if (k + 1 == n) {
      before = key.mValue - this->mKeyFrames[k - 1].mValue;
      after = before;
    } else {
      const KeyType& previous = this->mKeyFrames[k - 1];
      const KeyType& next = this->mKeyFrames[k + 1];
      before = key.mValue - previous.mValue;
      after = next.mValue - key.mValue;
      const float span = float(next.mTime) - float(previous.mTime);
      // Three keys at one time: the spacing has no meaning, take it as even.
      if (span != 0.0f) {
        const float part = incoming ? float(key.mTime) - float(previous.mTime) : float(next.mTime) - float(key.mTime);
        factor = 2.0f * part / span;
      }
    }

    const float half = 0.5f * (1.0f - parameters.mTension);
    const float c = parameters.mContinuity;
    const float b = parameters.mBias;
    const float wIn = incoming ? half * (1.0f - c) * (1.0f + b) : half * (1.0f + c) * (1.0f + b);
    const float wOut = incoming ? half * (1.0f + c) * (1.0f - b) : half * (1.0f - c) * (1.0f - b);
    const T raw = after * Scalar(wOut) + before * Scalar(wIn);
    return raw * Scalar(factor);
  }

  // Removing keys moves the later keys down: the cached interval would be taken for the
  // interval that now has its index. The keys stay as ordered, so nothing is rebuilt.
  void removeKeyFrame(unsigned int index)
  {
    Base::removeKeyFrame(index);
    mCachedIndex = cNoInterval;
  }

  // A value handed out for writing may change the curve of the cached interval (and of its
  // neighbours, through the tangents): the next evaluation computes it afresh. The order of
  // the keys stays, so nothing is rebuilt.
  T& getData(unsigned int index) override
  {
    mCachedIndex = cNoInterval;
    return Base::getData(index);
  }

  // The second argument is the key's time itself.
  void addKeyFrameFromWayPoint(const OvWayPoint<float>& wayPoint, float time) override
  {
    this->addKeyFrame(KeyType(TimeT(time), OvEvaluatorTraits<T>::fromPosition(wayPoint.position), 0.5f, 0.0f, 0.0f));
  }

protected:
  // Every change that marks the keys dirty ends in a rebuild before the next search, so
  // the cached interval is discarded here.
  void build() override
  {
    Base::build();
    mCachedIndex = cNoInterval;
  }

  T mCoefficients[4];
  uint32_t mCachedIndex;
  // The number of keys when the cached interval was computed: a removal, however it was
  // made, changes it, and every addition marks the keys for a rebuild, which drops the cache.
  uint32_t mCachedNbKeyFrames;

private:
  void copyCoefficients(const OvKochanekEvaluator& other)
  {
    for (unsigned int i = 0; i < 4; ++i)
      mCoefficients[i] = other.mCoefficients[i];
  }
};

template <class T, class TimeT> constexpr uint32_t OvKochanekEvaluator<T, TimeT>::cNoInterval;

OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvKochanekEvaluator<float, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvKochanekEvaluator<double, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvKochanekEvaluator<OvVec2<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvKochanekEvaluator<OvVec3<float>, float>);
OV_FOUNDATION_INTERNAL_EXTERN_TEMPLATE(OvKochanekEvaluator<OvVec3<double>, float>);

} // namespace OvFoundation
